#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_InfoBox.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

/** The info texts as the user reads them: in the info box over an open window, stepped
    through with its Prev and Next buttons clicked through the window's peer. Message
    thread only. */
namespace infoTexts
{
    /** A text as the info box shows it: its label breaks lines at a newline. */
    inline juce::String asShown (const juce::String& text)
    {
        return text.replace ("\r\n", "\n").replace ("\r", "\n");
    }

    /** Every text the info box up over a window on the screen offers, in the order they
        arrived: Prev clicked back to the first, then Next to the last, each read from the
        box. Empty when no info box is up. Reading takes none of them away (only OK does). */
    inline juce::StringArray readBox (PX_DialogHandler& dialogs)
    {
        auto* box = dynamic_cast<PX_InfoBox*> (dialogs.getDialogComponent());

        if (box == nullptr || box->getParentComponent() == nullptr)
            return {};

        auto& overlay = *box->getParentComponent();
        auto& info = componentLookup::named<juce::Label> (*box, "Info");
        auto& count = componentLookup::named<juce::Label> (overlay, "lblNumMessages");
        const int more = count.isVisible() ? count.getText().getIntValue() : 0;

        WindowInput input;
        for (int i = 0; i < more; ++i)
            EXPECT_TRUE (input.click (componentLookup::named<juce::Button> (overlay, "btnPrevMsg")));

        juce::StringArray texts { info.getText() };
        for (int i = 0; i < more; ++i)
        {
            EXPECT_TRUE (input.click (componentLookup::named<juce::Button> (overlay, "btnNextMsg")));
            texts.add (info.getText());
        }

        return texts;
    }

    /** The info texts waiting for a window while none is open: opens one the way a host
        does, reads its info box and closes the window again, which keeps the texts waiting. */
    inline juce::StringArray waiting (PX_AudioProcessor& processor)
    {
        auto& dialogs = processor.getDialogHandler();
        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());

        if (window == nullptr)
        {
            ADD_FAILURE() << "no window opened";
            return {};
        }

        window->addToDesktop (0);
        window->setVisible (true);

        // The new window offers what waited from a message it posted while it was built:
        // one posted now arrives after it.
        auto offered = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([offered] { offered->store (true); });
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return offered->load(); }));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! dialogs.isDialogUpOrPending() || dialogs.getDialogComponent() != nullptr; }));

        auto texts = readBox (dialogs);
        processor.editorBeingDeleted (window.get());
        window.reset();
        return texts;
    }
}
