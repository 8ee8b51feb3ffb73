/*
 * Drives the dialog handler through its two kinds of dialog: questions, which a caller opens and
 * closes, and info boxes, which offer a queue of texts. There is one dialog slot; a show call
 * takes it at once, while the message thread puts the dialog on screen, so tests pump messages
 * before they look. Info texts sent while a question holds the slot wait and are offered after it
 * closes. Job threads may ask too and block until the message thread has served them. Texts nobody
 * has read outlive the window and wait for the next one.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "core/programs/PX_SettingsState.h"
#include "core/interfaces/DialogListener.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_DialogParent.h"
#include "support/ComponentLookup.h"
#include "support/DialogOnScreen.h"
#include "support/InfoTexts.h"
#include "support/ProcessorHarness.h"
#include "support/TestDeadline.h"
#include "support/WindowInput.h"

namespace
{
    /** A job owner that records which of its dialog's buttons it heard. */
    struct Owner : DialogListener
    {
        // getDialog() is null once the handler has closed this owner's dialog, so a later click is
        // not recorded. Buttons are told apart by address.
        void buttonClicked (juce::Button* button) override
        {
            auto* dialog = getDialog();
            if (dialog == nullptr)
                return;
            if (button == dialog->getOkButton())
                heard.add ("ok");
            else if (button == dialog->getNoButton())
                heard.add ("no");
            else if (button == dialog->getCancelButton())
                heard.add ("cancel");
        }

        juce::StringArray heard;
    };

    /** A headless instance with its window open. */
    struct DialogWindowFixture
    {
        DialogWindowFixture() : window (harness.processor().createEditorIfNeeded()) { ProcessorHarness::pump (10); }
        ~DialogWindowFixture() { closeWindow(); }

        // May run twice: a test can close the window early to see what the queue keeps, and the
        // destructor then finds null and does nothing. The processor has to forget the editor
        // before the editor is deleted.
        void closeWindow()
        {
            if (window != nullptr)
            {
                harness.processor().editorBeingDeleted (window.get());
                window.reset();
            }
        }

        PX_DialogHandler& dialogs() { return harness.processor().getDialogHandler(); }
        // Null when nothing is shown, and also when the dialog shown is a question, because the
        // cast then fails.
        PX_InfoBox* infoBox() { return dynamic_cast<PX_InfoBox*> (dialogs().getDialogComponent()); }
        void pump() { ProcessorHarness::pump (30); }

        // Must stay before the window: the constructor needs the processor to create the editor,
        // and members are destroyed in reverse order.
        ProcessorHarness harness;
        std::unique_ptr<juce::AudioProcessorEditor> window;
    };

    juce::KeyPress key (int code) { return juce::KeyPress (code); }

    /** The panel the dialog shown sits in, with the queue's Prev and Next buttons and count. */
    PX_DialogParent* overlayOf (PX_DialogHandler& dialogs)
    {
        // The result is null without a dialog and also when the dialog's parent is of another
        // type.
        auto* dialog = dialogs.getDialogComponent();
        return dialog != nullptr ? dynamic_cast<PX_DialogParent*> (dialog->getParentComponent()) : nullptr;
    }
}

TEST (DialogHandler, WithoutAWindowNothingIsShownAndInfoTextsWaitForTheNextWindow)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& dialogs = processor.getDialogHandler();
    Owner owner;
    PX_MessageBroadcaster jobBus;

    // A question without a window is refused at once with null, not queued, and the owner is tied
    // to no dialog. Info texts sent in the same state are kept.
    EXPECT_EQ (dialogs.showUserDialog ("Title", "Text", 3), nullptr);
    EXPECT_EQ (dialogs.showUserDialog ("Title", "Text", 3, owner, &jobBus), nullptr);
    EXPECT_EQ (owner.getDialog(), nullptr);

    // Four calls leave two texts: the second "first" equals one already waiting, and an empty text
    // is not queued.
    dialogs.showInfoDialog ("first");
    dialogs.showInfoDialog ("second");
    dialogs.showInfoDialog ("first");
    dialogs.showInfoDialog ({});
    ProcessorHarness::pump (20);

    // Texts that merely wait do not take the dialog slot, so this is false with two of them
    // queued.
    EXPECT_FALSE (dialogs.isDialogUpOrPending());
    EXPECT_EQ (dialogs.getDialogComponent(), nullptr);
    EXPECT_EQ (infoTexts::waiting (processor), juce::StringArray ({ "first", "second" }));

    dialogs.closeDialog (20);
    dialogs.killDialog();
    EXPECT_EQ (infoTexts::waiting (processor).size(), 2) << "closing drops no waiting text";

    // The next window offers what waited, without anybody sending a new text.
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() != nullptr; }));
    auto* box = dynamic_cast<PX_InfoBox*> (dialogs.getDialogComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (componentLookup::named<juce::Label> (*box, "Info").getText(), juce::String ("first"));
    // Two texts, one of them in the box, leave a count of 1. The double space is part of the
    // expected label.
    EXPECT_EQ (componentLookup::named<juce::Label> (*overlayOf (dialogs), "lblNumMessages").getText(), juce::String ("1 more  messages available"));
    processor.editorBeingDeleted (window.get());
    window.reset();
    EXPECT_FALSE (dialogs.isDialogUpOrPending());
}

TEST (DialogHandler, ErrorTextsOfTheSettingsRecordJoinTheQueue)
{
    ProcessorHarness harness;
    auto& dialogs = harness.processor().getDialogHandler();
    auto& settings = harness.processor().getSettings();

    // Direct texts and those of the settings record end in one queue. The repeated text is kept
    // once, so three entries become two, in their order of arrival.
    dialogs.showInfoDialog ("Error while opening MIDI input!");
    settings.addErrorMessage ("Error while opening MIDI input!");
    settings.addErrorMessage ("Device 'X' might be in use!");
    dialogs.checkForNewInfoMessages();

    juce::StringArray left;
    EXPECT_FALSE (settings.getErrorMessages (left)) << "the queue took the record's texts";
    EXPECT_EQ (infoTexts::waiting (harness.processor()), juce::StringArray ({ "Error while opening MIDI input!", "Device 'X' might be in use!" }));
}

TEST (DialogHandler, InfoBoxOffersTheQueueThroughPrevAndNextAndItsOkReadsThem)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& dialogs = processor.getDialogHandler();

    dialogs.showInfoDialog ("one");
    dialogs.showInfoDialog ("two");

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    WindowInput input;
    dialogs.showInfoDialog ("three");
    // The info box holds the one slot, so a question asked now gets null instead of replacing the
    // box.
    EXPECT_TRUE (dialogs.isDialogUpOrPending());
    EXPECT_EQ (dialogs.showUserDialog ("Refused", "while the info box is up", 3), nullptr);

    ProcessorHarness::pump (30);
    auto* overlay = overlayOf (dialogs);
    ASSERT_NE (overlay, nullptr);
    auto* box = dynamic_cast<PX_InfoBox*> (dialogs.getDialogComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_NE (componentLookup::findShowing<juce::Label> (*box, "Information..."), nullptr) << "the title";
    EXPECT_EQ (componentLookup::named<juce::Label> (*box, "Info").getText(), juce::String ("three"));
    // Three texts are offered and one is in the box, which leaves 2.
    EXPECT_EQ (componentLookup::named<juce::Label> (*overlay, "lblNumMessages").getText(), juce::String ("2 more  messages available"));
    EXPECT_TRUE (overlay->getNextButton().isVisible());
    EXPECT_TRUE (overlay->getPrevButton().isVisible());

    // Clicked as a user would: at the buttons' place on the screen.
    ASSERT_TRUE (input.click (overlay->getNextButton()));
    // The expected texts fit a walk through one, two, three that begins at the first place: Next
    // gives two, then three, then stays there, and Prev goes back to two.
    EXPECT_EQ (componentLookup::named<juce::Label> (*box, "Info").getText(), juce::String ("two"));
    ASSERT_TRUE (input.click (overlay->getNextButton()));
    ASSERT_TRUE (input.click (overlay->getNextButton()));
    EXPECT_EQ (componentLookup::named<juce::Label> (*box, "Info").getText(), juce::String ("three")) << "Next stops at the last";
    ASSERT_TRUE (input.click (overlay->getPrevButton()));
    EXPECT_EQ (componentLookup::named<juce::Label> (*box, "Info").getText(), juce::String ("two"));

    // A text that arrives while the box is up is counted and reachable, not lost.
    dialogs.showInfoDialog ("four");
    // The repeated text adds nothing: of four texts one is in the box, so the count rises from 2
    // to 3.
    dialogs.showInfoDialog ("four");
    ProcessorHarness::pump (30);
    EXPECT_EQ (componentLookup::named<juce::Label> (*overlay, "lblNumMessages").getText(), juce::String ("3 more  messages available"));

    ASSERT_TRUE (input.click (*box->getOkButton()));
    EXPECT_FALSE (dialogs.isDialogUpOrPending());
    EXPECT_EQ (dialogs.getDialogComponent(), nullptr);

    processor.editorBeingDeleted (window.get());
    window.reset();
    // Checked after the window is gone, since a text left unread would still be waiting then. One
    // OK covers all four texts, whichever of them was on display.
    EXPECT_TRUE (infoTexts::waiting (processor).isEmpty()) << "OK read every text the box offered";
}

TEST (DialogHandler, TextsArrivingDuringAQuestionAreKeptAndOfferedWhenItCloses)
{
    DialogWindowFixture f;
    ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
    WindowInput input;
    Owner owner;
    PX_MessageBroadcaster jobBus;

    // This box is opened and answered first; unless it gives the slot back, the question that
    // follows is refused.
    f.dialogs().showInfoDialog ("early");
    f.pump();
    ASSERT_NE (f.infoBox(), nullptr);
    ASSERT_TRUE (input.click (*f.infoBox()->getOkButton()));

    auto* dialog = f.dialogs().showUserDialog ("Upload", "Send programs?", 3, owner, &jobBus);
    ASSERT_NE (dialog, nullptr);
    // The owner knows its dialog as soon as the call returns; only the display in the window needs
    // pumped messages.
    EXPECT_EQ (owner.getDialog(), dialog);
    f.pump();
    EXPECT_EQ (f.dialogs().getDialogComponent(), dialog);

    f.dialogs().showInfoDialog ("waits 1");
    f.dialogs().showInfoDialog ("waits 2");
    f.pump();

    // Prev and Next belong to info boxes: the question keeps its text and shows no count.
    auto* overlay = overlayOf (f.dialogs());
    EXPECT_FALSE (overlay->getNextButton().isVisible());
    // The buttons are hidden, so the handler is called directly. Even then the question must keep
    // its text.
    f.dialogs().buttonClicked (&overlay->getNextButton());
    f.dialogs().buttonClicked (&overlay->getPrevButton());
    EXPECT_EQ (componentLookup::named<juce::Label> (*dialog, "Info").getText(), juce::String ("Send programs?"));

    ASSERT_TRUE (input.click (*dialog->getOkButton()));
    EXPECT_EQ (owner.heard, juce::StringArray ({ "ok" }));
    // The click only told the owner. The question stays up until it is closed here, which also
    // clears the owner's pointer.
    f.dialogs().closeDialog (20, dialog);
    EXPECT_EQ (owner.getDialog(), nullptr);

    f.pump();
    ASSERT_NE (f.infoBox(), nullptr);
    EXPECT_EQ (componentLookup::named<juce::Label> (*f.infoBox(), "Info").getText(), juce::String ("waits 1"));
    EXPECT_EQ (componentLookup::named<juce::Label> (*overlayOf (f.dialogs()), "lblNumMessages").getText(), juce::String ("1 more  messages available"));
    EXPECT_EQ (infoTexts::readBox (f.dialogs()), juce::StringArray ({ "waits 1", "waits 2" }));
}

TEST (DialogHandler, AJobOwnerClosesOnlyTheDialogItOpened)
{
    DialogWindowFixture f;
    Owner first, second;

    auto* firstDialog = f.dialogs().showUserDialog ("Download", "first", 3, first, nullptr);
    ASSERT_NE (firstDialog, nullptr);
    f.pump();
    // The second argument limits the call to one dialog. When it is passed as null, as happens
    // below once the first owner's dialog is gone, nothing closes. The call without that argument,
    // used in the name editor test, closes the dialog shown.
    f.dialogs().closeDialog (20, first.getDialog());
    EXPECT_EQ (first.getDialog(), nullptr);

    auto* secondDialog = f.dialogs().showUserDialog ("Rename", "second", 5, second, nullptr);
    ASSERT_NE (secondDialog, nullptr);
    f.pump();

    // The first owner's late "all jobs done" finds its dialog gone and closes nothing.
    f.dialogs().closeDialog (20, first.getDialog());
    EXPECT_EQ (f.dialogs().getDialogComponent(), secondDialog);
    EXPECT_EQ (second.getDialog(), secondDialog);

    // Closing a dialog that is still waiting for the message thread works the same way.
    f.dialogs().closeDialog (20, secondDialog);
    auto* pending = f.dialogs().showUserDialog ("Q", "pending", 3, first, nullptr);
    ASSERT_NE (pending, nullptr);
    // No message was pumped since the question was asked, so it is not on screen yet. Closing it
    // has to free the slot at once and also prevent a later appearance, which the pump then
    // checks.
    f.dialogs().closeDialog (20, pending);
    EXPECT_FALSE (f.dialogs().isDialogUpOrPending());
    f.pump();
    EXPECT_EQ (f.dialogs().getDialogComponent(), nullptr);
}

TEST (DialogHandler, EveryStyleIsAnsweredByItsButtonsAndKeysThroughTheListener)
{
    struct Case
    {
        int style;
        const char* okText;
        const char* escapeAnswer;
        bool returnClicksOk;
    };
    // Each row holds the style, the OK button's label, the answer Escape gives and whether Return
    // clicks OK. Style 1 answers Escape with OK, and in style 2 Return does nothing; styles 3 to
    // 10 cancel on Escape and accept on Return.
    const Case cases[] = {
        { 1, "OK", "ok", true },
        { 2, "Ok", "cancel", false },
        { 3, "OK", "cancel", true },
        { 4, "Yes", "cancel", true },
        { 5, "OK", "cancel", true },
        { 6, "OK", "cancel", true },
        { 7, "OK", "cancel", true },
        { 8, "OK", "cancel", true },
        { 9, "OK", "cancel", true },
        { 10, "OK", "cancel", true },
    };

    DialogWindowFixture f;
    ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
    WindowInput input;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);

        // Buttons: every visible one, clicked at its place, reaches the listener.
        {
            // Each block has an owner of its own and closes the dialog before the block ends,
            // because the dialog reports to that owner as long as it is up.
            Owner owner;
            auto* dialog = f.dialogs().showUserDialog ("Title", "Text", c.style, owner, nullptr);
            ASSERT_NE (dialog, nullptr);
            f.pump();
            EXPECT_EQ (dialog->getOkButton()->getButtonText(), juce::String (c.okText));

            juce::StringArray expected;
            // The click order must match the order in which the expected list is filled, since the
            // arrays are compared element by element: with Cancel and OK visible both hold cancel,
            // ok. One dialog can take all the clicks because a click does not close a dialog that
            // has an owner.
            for (auto* b : { dialog->getNoButton(), dialog->getCancelButton(), dialog->getOkButton() })
                if (b->isVisible())
                {
                    EXPECT_TRUE (input.click (*b));
                }
            // clang-format off
            if (dialog->getNoButton()->isVisible())     expected.add ("no");
            if (dialog->getCancelButton()->isVisible()) expected.add ("cancel");
            if (dialog->getOkButton()->isVisible())     expected.add ("ok");
            // clang-format on
            EXPECT_EQ (owner.heard, expected);
            f.dialogs().closeDialog (20, owner.getDialog());
        }

        // Escape on the overlay (the user clicked beside the dialog) tells the listener, as
        // Cancel does.
        {
            Owner owner;
            ASSERT_NE (f.dialogs().showUserDialog ("Title", "Text", c.style, owner, nullptr), nullptr);
            f.pump();
            ASSERT_TRUE (dialogOnScreen::clickBeside (f.dialogs(), input));
            ASSERT_TRUE (input.press (key (juce::KeyPress::escapeKey)));
            EXPECT_EQ (owner.heard, juce::StringArray ({ c.escapeAnswer }));
            f.dialogs().closeDialog (20, owner.getDialog());
        }

        // Return in the name editor clicks OK, exactly as the mouse would.
        {
            Owner owner;
            auto* dialog = f.dialogs().showUserDialog ("Title", "Text", c.style, owner, nullptr);
            ASSERT_NE (dialog, nullptr);
            f.pump();
            // Handed straight to the handler with the name editor as its source, so the result
            // does not depend on the keyboard focus. For style 2 the owner must hear nothing.
            f.dialogs().keyPressed (key (juce::KeyPress::returnKey), &dialog->getNameEditor());
            EXPECT_EQ (owner.heard, c.returnClicksOk ? juce::StringArray ({ "ok" }) : juce::StringArray());
            f.dialogs().closeDialog (20, owner.getDialog());
        }
    }
    EXPECT_FALSE (f.dialogs().isDialogUpOrPending());
}

TEST (DialogHandler, EscapeInARenameEditorUndoesTheEditAndNeverLeavesTheDialogStuck)
{
    DialogWindowFixture f;
    ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
    WindowInput input;

    // Opened without an owner. The listener set below only records the answer, so the handler
    // itself has to close the dialog after Escape.
    auto* dialog = f.dialogs().showUserDialog ("Edit name or comment...", "", 5);
    ASSERT_NE (dialog, nullptr);
    dialog->setNameText ("Pad");
    f.pump();

    // Copies the name inside the callback, because the dialog is closed right after the answer and
    // its editor can no longer be read then.
    struct CallerListener : juce::Button::Listener
    {
        explicit CallerListener (PX_Dialog& d) : dialog (d) {}
        void buttonClicked (juce::Button* b) override
        {
            clicked = b;
            nameAtAnswer = dialog.getNameEditor().getText();
        }
        PX_Dialog& dialog;
        juce::Button* clicked = nullptr;
        juce::String nameAtAnswer;
    } caller (*dialog);
    dialog->setButtonListener (&caller);
    // Fetched while the dialog is up; after Escape it serves only as an address to compare with.
    auto* cancel = dialog->getCancelButton();

    // The user clicks into the name, goes to its end and types.
    auto& editor = dialog->getNameEditor();
    // Sets a known start without sending a change message. The typed X is then the one edit to
    // take back: PadX becomes Pad before the listener hears Cancel.
    editor.setText ("Pad", false);
    ASSERT_TRUE (input.click (editor));
    ASSERT_TRUE (input.press (key (juce::KeyPress::endKey)));
    ASSERT_TRUE (input.type ("X"));
    ASSERT_EQ (editor.getText(), juce::String ("PadX"));

    ASSERT_TRUE (input.press (key (juce::KeyPress::escapeKey)));
    EXPECT_EQ (caller.clicked, cancel);
    EXPECT_EQ (caller.nameAtAnswer, juce::String ("Pad")) << "the last edit is undone first";
    EXPECT_EQ (f.dialogs().getDialogComponent(), nullptr) << "the caller did not close it, the presenter did";
    EXPECT_FALSE (f.dialogs().isDialogUpOrPending());
}

TEST (DialogHandler, NameEditorRestrictionsFollowTheStyle)
{
    DialogWindowFixture f;
    // 600 characters, 200 of them "~". Styles 5 and 8 first drop the "~", which leaves 400, and
    // then cut to 10 and 256. Cutting first would leave style 5 with 7 characters. Style 6 keeps
    // the "~" and cuts to 256; style 7 takes all 600.
    const juce::String longName = juce::String::repeatedString ("ab~", 200); // "~" is no program-name character

    struct Case
    {
        int style;
        int expectedLength;
    };
    for (auto c : { Case { 5, 10 }, Case { 6, 256 }, Case { 7, 600 }, Case { 8, 256 } })
    {
        SCOPED_TRACE (c.style);
        auto* dialog = f.dialogs().showUserDialog ("Name", "", c.style);
        ASSERT_NE (dialog, nullptr);
        f.pump();
        auto& editor = dialog->getNameEditor();
        editor.setText ({}, false);
        // Inserting at the caret passes the text through the editor's input filter, as typing
        // does, and that filter applies the limits. setText serves only to empty the editor.
        editor.insertTextAtCaret (longName);
        EXPECT_EQ (editor.getText().length(), c.expectedLength);
        EXPECT_EQ (editor.getText().containsChar ('~'), c.style == 6 || c.style == 7);
        f.dialogs().closeDialog (20);
    }
}

TEST (DialogHandler, AShowFromAJobThreadIsBuiltOnTheMessageThread)
{
    DialogWindowFixture f;
    ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
    Owner owner;
    PX_MessageBroadcaster jobBus;

    // Written by the job thread and read by this one. result is stored before returned, so once
    // returned is true the dialog pointer can be read.
    std::atomic<PX_Dialog*> result { nullptr };
    std::atomic<bool> returned { false };
    std::atomic<bool> builtOnMessageThread { false };

    struct Asker : juce::Thread
    {
        Asker (std::function<void()> f) : juce::Thread ("asker"), work (std::move (f)) {}
        void run() override { work(); }
        std::function<void()> work;
    };

    Asker asker ([&] {
        result = f.dialogs().showUserDialog ("Download", "asked from a job thread", 3, owner, &jobBus);
        returned = true;
    });
    asker.startThread();

    // The job's call blocks until the message thread serves it. This test runs on the message
    // thread, so it has to pump; sleeping here would hold up both sides.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return returned.load(); }));
    ASSERT_NE (result.load(), nullptr);
    // Holds whether the owner was given the same dialog that the job thread got back.
    builtOnMessageThread = owner.getDialog() == result.load();
    EXPECT_TRUE (builtOnMessageThread.load());
    ProcessorHarness::pump (30);
    EXPECT_EQ (f.dialogs().getDialogComponent(), result.load());
    asker.stopThread (testDeadline::eventMs);

    WindowInput input;
    ASSERT_TRUE (input.click (*result.load()->getCancelButton()));
    EXPECT_EQ (owner.heard, juce::StringArray ({ "cancel" }));
    f.dialogs().closeDialog (20, owner.getDialog());

    // A job thread asked to stop while it waits gets null, and nothing stays reserved.
    Owner late;
    std::atomic<bool> lateReturned { false };
    // Starts as a marker that is not null and is never dereferenced, so a null at the end proves
    // that the call returned it and that the variable was not simply left untouched.
    PX_Dialog* lateResult = reinterpret_cast<PX_Dialog*> (1);
    Asker stopped ([&] {
        lateResult = f.dialogs().showUserDialog ("Download", "never served", 3, late, nullptr);
        lateReturned = true;
    });
    stopped.startThread();
    // The message loop stays unserved on purpose: the request can only be withdrawn.
    const auto askedBy = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
    // Waits for the request to be registered. A stop signal sent earlier could end the thread
    // before it asked, and then no withdrawal would be tested.
    while (! f.dialogs().isDialogUpOrPending() && juce::Time::getMillisecondCounter() < askedBy)
        juce::Thread::sleep (5);
    ASSERT_TRUE (f.dialogs().isDialogUpOrPending()) << "the job thread's question never came";
    stopped.signalThreadShouldExit();
    // Sleeps without pumping, because a pumped message could serve the question. The plain pointer
    // lateResult is read only after this atomic flag is seen as true.
    while (! lateReturned)
        juce::Thread::sleep (5);
    stopped.stopThread (testDeadline::eventMs);
    EXPECT_EQ (lateResult, nullptr);
    EXPECT_FALSE (f.dialogs().isDialogUpOrPending());
    // Pumping afterwards shows that no message left over from the withdrawn request still builds a
    // dialog.
    ProcessorHarness::pump (30);
    EXPECT_EQ (f.dialogs().getDialogComponent(), nullptr);
    EXPECT_EQ (late.getDialog(), nullptr);
}

TEST (DialogHandler, InfoQueueUnderConcurrentProducersLosesNothing)
{
    DialogWindowFixture f;
    // 4 times 25 makes 100 texts, exactly as many as the flood test expects the queue to keep, so
    // none is dropped even if no box is read in between. With a larger product the test could lose
    // texts.
    constexpr int producers = 4, textsEach = 25;

    struct Producer : juce::Thread
    {
        Producer (PX_DialogHandler& d, int n) : juce::Thread ("producer " + juce::String (n)), dialogs (d), number (n) {}
        void run() override
        {
            for (int i = 0; i < textsEach; ++i)
            {
                // Producer and index make each text unique, from "text 0.0" to "text 3.24". Equal
                // texts would be merged while waiting, and the final count would fall short.
                dialogs.showInfoDialog ("text " + juce::String (number) + "." + juce::String (i));
                if (i % 5 == 0)
                    juce::Thread::yield();
            }
        }
        PX_DialogHandler& dialogs;
        int number;
    };

    // Declared after the fixture, so the threads are destroyed before the handler they refer to.
    juce::OwnedArray<Producer> threads;
    for (int n = 0; n < producers; ++n)
        threads.add (new Producer (f.dialogs(), n))->startThread();

    // The user reads every box: each offers the queue (its text and all behind Next).
    ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
    WindowInput input;
    // A set, because one box may be read in several passes before its OK is clicked.
    std::set<juce::String> offered;
    const auto readBoxes = [&] {
        if (auto* box = f.infoBox())
        {
            const auto texts = infoTexts::readBox (f.dialogs());
            for (auto& t : texts)
                offered.insert (t);

            // OK takes what the box offers now: only once all of that was read.
            const auto& count = componentLookup::named<juce::Label> (*overlayOf (f.dialogs()), "lblNumMessages");
            // If the label starts with 3, four texts must have been read; a hidden label counts as
            // 0, so one text is enough. When another text arrived in between, the numbers differ,
            // the box stays up and the next pass reads it again.
            if (texts.size() == 1 + (count.isVisible() ? count.getText().getIntValue() : 0))
            {
                EXPECT_TRUE (input.click (*box->getOkButton()));
            }
        }
        return false;
    };

    const auto allStopped = [&] {
        for (auto* t : threads)
            if (t->isThreadRunning())
                return false;
        return true;
    };

    // Two phases are needed: while producers run, the handler may be idle for a moment between two
    // texts, so being idle means the end only after all threads have stopped.
    ProcessorHarness::pumpUntil ([&] { readBoxes(); return allStopped(); });
    // With the window open a text left waiting is always offered: idle means all were read.
    ProcessorHarness::pumpUntil ([&] { readBoxes(); return ! f.dialogs().isDialogUpOrPending(); });

    EXPECT_EQ ((int) offered.size(), producers * textsEach);
    f.closeWindow();
    EXPECT_TRUE (infoTexts::waiting (f.harness.processor()).isEmpty());
}

TEST (DialogHandler, APanelThatFindsNoWindowDoesNotBlockLaterDialogs)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& dialogs = processor.getDialogHandler();

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    // The question is accepted while the window exists, but no message is pumped before the window
    // goes away, so it never gets on screen. The slot has to come free again, or each later dialog
    // would be refused.
    ASSERT_NE (dialogs.showUserDialog ("Name", "Edit name or comment...", 5), nullptr);
    processor.editorBeingDeleted (window.get());
    window.reset();
    ProcessorHarness::pump (30);
    EXPECT_FALSE (dialogs.isDialogUpOrPending());

    dialogs.showInfoDialog ("while closed");
    window.reset (processor.createEditorIfNeeded());
    ProcessorHarness::pump (30);
    EXPECT_NE (dialogs.getDialogComponent(), nullptr) << "the waiting text is shown in the new window";
    processor.editorBeingDeleted (window.get());
    window.reset();
    EXPECT_FALSE (dialogs.isDialogUpOrPending());
    // Closing the window does not count as reading: without an OK the text goes on waiting for the
    // next window.
    EXPECT_EQ (infoTexts::waiting (processor), juce::StringArray ({ "while closed" }));
}

TEST (DialogHandler, EscapeOnAnInfoBoxReadsItLikeItsOkButton)
{
    DialogWindowFixture f;
    ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
    WindowInput input;
    f.dialogs().showInfoDialog ("one");
    f.dialogs().showInfoDialog ("two");
    f.pump();
    ASSERT_NE (f.infoBox(), nullptr);

    // The click beside the box lets the overlay receive the Escape. Only one of the two texts is
    // on display, yet the answer counts for both.
    ASSERT_TRUE (dialogOnScreen::clickBeside (f.dialogs(), input));
    ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (f.dialogs().getDialogComponent(), nullptr);
    f.pump();
    EXPECT_EQ (f.dialogs().getDialogComponent(), nullptr) << "nothing left to offer";
    f.closeWindow();
    EXPECT_TRUE (infoTexts::waiting (f.harness.processor()).isEmpty());
}

TEST (DialogHandler, AFloodOfTextsKeepsTheMostRecentAndCountsTheRest)
{
    ProcessorHarness harness;
    auto& dialogs = harness.processor().getDialogHandler();
    auto& settings = harness.processor().getSettings();

    // The numbers keep the texts distinct, so merging equal ones cannot shrink the flood.
    for (int i = 0; i < 1000; ++i)
        settings.addErrorMessage ("Damaged dump " + juce::String (i));
    dialogs.checkForNewInfoMessages();
    for (int i = 0; i < 1000; ++i)
        dialogs.showInfoDialog ("Checksum error " + juce::String (i));

    const auto queued = infoTexts::waiting (harness.processor());
    // The extra entry is the notice about dropped texts, which stands first. Texts 900 to 999
    // follow it, so 100 kept texts and the notice make 101 entries.
    ASSERT_EQ (queued.size(), PX_DialogHandler::maxQueuedTexts + 1);
    EXPECT_EQ (queued[0], "1000 earlier messages were not kept.");
    EXPECT_EQ (queued[1], "Checksum error 900");
    EXPECT_EQ (queued[queued.size() - 1], "Checksum error 999");
}

TEST (DialogHandler, AJobThreadWaitsForItsQuestionHoweverLongTheMessageThreadIsBusy)
{
    DialogWindowFixture f;
    // The owner, the bus and the two atomics are declared before the thread that uses them by
    // reference, so they outlive it.
    Owner owner;
    PX_MessageBroadcaster jobBus;
    std::atomic<PX_Dialog*> result { nullptr };
    std::atomic<bool> returned { false };

    struct QuestionAsker : juce::Thread
    {
        QuestionAsker (std::function<void()> f) : juce::Thread ("question asker"), work (std::move (f)) {}
        void run() override { work(); }
        std::function<void()> work;
    };

    QuestionAsker asker ([&] {
        result = f.dialogs().showUserDialog ("Download", "asked while the message thread is busy", 3, owner, &jobBus);
        returned = true;
    });
    asker.startThread();

    // The message thread (this test) stays busy well past any patience a timeout would
    // allow: the question must still be waiting, not given up. A window that shows that
    // something does not happen, which a slow machine only makes harder to pass wrongly.
    constexpr juce::uint32 givesUpTooSoonWithin = 4500;
    const auto busyUntil = juce::Time::getMillisecondCounter() + givesUpTooSoonWithin;
    while (juce::Time::getMillisecondCounter() < busyUntil && ! returned)
        juce::Thread::sleep (20);
    EXPECT_FALSE (returned.load()) << "the job gave up on its question";

    // Once the message thread is free the question comes up and the job gets it.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return returned.load(); }));
    EXPECT_NE (result.load(), nullptr);
    ProcessorHarness::pump (30);
    EXPECT_EQ (f.dialogs().getDialogComponent(), result.load());
    asker.stopThread (testDeadline::eventMs);
    f.dialogs().closeDialog (20, owner.getDialog());
}
