#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "services/DialogListener.h"
#include "services/PX_Dialog.h"
#include "services/PX_DialogHandler.h"
#include "services/PX_DialogParent.h"
#include "support/ProcessorHarness.h"

namespace
{
    struct Owner : DialogListener {};
}

TEST (DialogHandler, WithoutAWindowNothingIsShownAndInfoTextsWaitOnce)
{
    ProcessorHarness harness;
    auto& dialogs = harness.processor().getDialogHandler();
    Owner owner;
    PX_MessageBroadcaster jobBus;

    EXPECT_EQ (dialogs.showUserDialog ("Title", "Text", 3), nullptr);
    EXPECT_EQ (dialogs.showUserDialog ("Title", "Text", 3, owner, &jobBus), nullptr);
    EXPECT_EQ (owner.getDialog(), nullptr);

    dialogs.showInfoDialog ("first");
    dialogs.showInfoDialog ("second");
    dialogs.showInfoDialog ("first");
    dialogs.showInfoDialog ({});
    ProcessorHarness::pump (20);

    EXPECT_EQ (dialogs.getQueuedMessages(), juce::StringArray ({ "first", "second" }));
    EXPECT_EQ (dialogs.getDialogState(), PX_DialogHandler::stateIdle);
    EXPECT_EQ (dialogs.getDialogComponent(), nullptr);

    dialogs.closeDialog (20);    // no overlay: the waiting texts stay
    EXPECT_EQ (dialogs.getQueuedMessages().size(), 2);
    dialogs.killDialog();        // nor does ending a dialog at once drop them
    EXPECT_EQ (dialogs.getQueuedMessages().size(), 2);
}

TEST (DialogHandler, ErrorTextsOfTheSettingsRecordJoinTheQueue)
{
    ProcessorHarness harness;
    auto& dialogs = harness.processor().getDialogHandler();
    auto& settings = harness.processor().getSettings();

    dialogs.showInfoDialog ("Error while opening MIDI input!");
    settings.addErrorMessage ("Error while opening MIDI input!");
    settings.addErrorMessage ("Device 'X' might be in use!");
    dialogs.checkForNewInfoMessages();

    EXPECT_EQ (dialogs.getQueuedMessages(), juce::StringArray ({ "Error while opening MIDI input!", "Device 'X' might be in use!" }));
    EXPECT_EQ (settings.getNumErrorMessages(), 0);
}

TEST (DialogHandler, WithAWindowOneDialogAtATimeWithQueuedTextsOffered)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& dialogs = processor.getDialogHandler();

    dialogs.showInfoDialog ("one");
    dialogs.showInfoDialog ("two");

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    dialogs.showInfoDialog ("three");
    EXPECT_EQ (dialogs.getDialogState(), PX_DialogHandler::stateInfoBox);
    EXPECT_EQ (dialogs.showUserDialog ("Refused", "while the info box is up", 3), nullptr);

    ProcessorHarness::pump (30);
    auto* overlay = dialogs.getOverlay();
    ASSERT_NE (overlay, nullptr);
    auto* box = dynamic_cast<PX_InfoBox*> (dialogs.getDialogComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getInfoText(), juce::String ("three"));
    EXPECT_EQ (overlay->getCountLabel().getText(), juce::String ("2 more  messages available"));
    EXPECT_TRUE (overlay->getNextButton().isVisible());

    dialogs.buttonClicked (&overlay->getNextButton());
    EXPECT_EQ (dialogs.getMessageIndex(), 1);
    EXPECT_EQ (box->getInfoText(), juce::String ("two"));
    dialogs.buttonClicked (&overlay->getNextButton());
    dialogs.buttonClicked (&overlay->getNextButton());
    EXPECT_EQ (dialogs.getMessageIndex(), 2);
    dialogs.buttonClicked (&overlay->getPrevButton());
    EXPECT_EQ (box->getInfoText(), juce::String ("two"));

    dialogs.buttonClicked (box->getOkButton());
    EXPECT_EQ (dialogs.getDialogState(), PX_DialogHandler::stateIdle);
    EXPECT_TRUE (dialogs.getQueuedMessages().isEmpty());
    EXPECT_EQ (dialogs.getDialogComponent(), nullptr);

    Owner owner;
    PX_MessageBroadcaster jobBus;
    auto* dialog = dialogs.showUserDialog ("Upload", "Send programs?", 3, owner, &jobBus);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (owner.getDialog(), dialog);
    ProcessorHarness::pump (30);
    EXPECT_EQ (dialogs.getDialogComponent(), dialog);

    dialogs.showInfoDialog ("waits");
    dialogs.closeDialog (20);
    EXPECT_EQ (owner.getDialog(), nullptr);
    EXPECT_EQ (dialogs.getQueuedMessages(), juce::StringArray ({ "waits" })) << "no close drops a queued text";
    ProcessorHarness::pump (30);
    auto* shownNext = dynamic_cast<PX_InfoBox*> (dialogs.getDialogComponent());
    ASSERT_NE (shownNext, nullptr) << "the text that waited is shown once the job dialog has gone";
    EXPECT_EQ (shownNext->getInfoText(), juce::String ("waits"));
    dialogs.buttonClicked (shownNext->getOkButton());
    EXPECT_TRUE (dialogs.getQueuedMessages().isEmpty()) << "the user's OK empties the queue";

    window.reset();
    EXPECT_EQ (dialogs.getDialogState(), PX_DialogHandler::stateIdle);
}

TEST (DialogHandler, APanelThatFindsNoWindowDoesNotBlockLaterDialogs)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& dialogs = processor.getDialogHandler();

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    ASSERT_NE (dialogs.showUserDialog ("Name", "Edit name or comment...", 5), nullptr);
    window.reset();
    ProcessorHarness::pump (30);
    EXPECT_EQ (dialogs.getDialogState(), PX_DialogHandler::stateIdle);

    window.reset (processor.createEditorIfNeeded());
    EXPECT_NE (dialogs.showUserDialog ("Name", "again", 5), nullptr);
    window.reset();
}
