#include "editor/PX_Editor.h"

#include "controls/HL_LookAndFeel.h"
#include "core/appmanager/IfcAppManager.h"
#include "core/processor/PX_AudioProcessor.h"
#include "services/PX_DialogHandler.h"

PX_Editor::PX_Editor (PX_AudioProcessor* p, IfcAppManager& m)
    : juce::AudioProcessorEditor (p), owner (*p), manager (m)
{
    setLookAndFeel (&manager.getHLLookAndFeel());
    setSize (windowWidth, windowHeight);

    // Info texts that arrived while no window was open are shown once this one is up.
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<PX_Editor> (this)]
    {
        if (window != nullptr)
            window->owner.getDialogHandler().checkForNewInfoMessages();
    });
}

PX_Editor::~PX_Editor()
{
    // A dialog that is up when the window closes can never be answered.
    owner.getDialogHandler().killDialog();
    setLookAndFeel (nullptr);
}

void PX_Editor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (36));
}
