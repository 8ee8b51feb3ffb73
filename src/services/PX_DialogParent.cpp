/*
 * Shows a dialog panel in the centre of its area and, on request, a row of message controls at the
 * bottom left. The controls are children from construction on but stay hidden until
 * showMessageButtons is called. A null panel is accepted and leaves only those controls.
 */
#include "services/PX_DialogParent.h"
#include "controls/HL_LookAndFeel.h"
#include "core/appmanager/IfcAppManager.h"

PX_DialogParent::PX_DialogParent (IfcProcessor& p, IfcAppManager& m, std::unique_ptr<juce::Component> panel)
    : processor (p), manager (m), dialogPanel (std::move (panel))
{
    juce::ignoreUnused (processor);

    if (dialogPanel != nullptr)
        addAndMakeVisible (*dialogPanel);

    prevButton.setName ("btnPrevMsg");
    nextButton.setName ("btnNextMsg");
    countLabel.setName ("lblNumMessages");
    countLabel.setJustificationType (juce::Justification::centred);
    countLabel.setEditable (false);

    // Counting starts at 1 because JUCE reads a focus order of 0 as no explicit order.
    int order = 1;
    for (auto* b : { &prevButton, &nextButton })
    {
        b->setWantsKeyboardFocus (true);
        b->setExplicitFocusOrder (order++);
        addChildComponent (b);
    }
    addChildComponent (countLabel);
}

PX_DialogParent::~PX_DialogParent() = default;

void PX_DialogParent::showMessageButtons (bool show, int count)
{
    prevButton.setVisible (show);
    nextButton.setVisible (show);
    countLabel.setVisible (show);
    countLabel.setText (juce::String (count) + " more  messages available", juce::dontSendNotification);
}

void PX_DialogParent::paint (juce::Graphics& g)
{
    g.fillAll (manager.getHLLookAndFeel().findColour (38));
}

void PX_DialogParent::resized()
{
    const auto h = getHeight();

    // Only the position is set, so the panel keeps its own size.
    if (dialogPanel != nullptr)
        dialogPanel->setCentrePosition (getLocalBounds().getCentre());

    prevButton.setBounds (50, h - 50, 100, 20);
    nextButton.setBounds (160, h - 50, 100, 20);
    // The width of 210 spans both buttons, from x = 50 to 260.
    countLabel.setBounds (50, h - 75, 210, 20);
}
