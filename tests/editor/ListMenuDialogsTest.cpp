// A program list's popup menu and the dialogs it opens, reached as the user reaches them:
// the window on the virtual screen, a right click on a row through the window's peer, the
// menu entry clicked by its text through the menu's own peer, and the keys and the dialog's
// OK through the window's peer again.

#include <gtest/gtest.h>
#include <memory>

#include "controls/buttons/PX_ShapeButton.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_InfoBox.h"
#include "core/texts/lumoHLStringDefs.h"
#include "support/ComponentLookup.h"
#include "support/JobReports.h"
#include "support/ProcessorHarness.h"
#include "support/SysexJobBarrier.h"
#include "support/VirtualMidi.h"
#include "support/WindowInput.h"

namespace
{
    /** The window on the virtual screen over an instance with no MIDI port chosen. */
    struct ListMenuWindow
    {
        ProcessorHarness harness;
        std::unique_ptr<PX_Editor> window;
        WindowInput input;

        ListMenuWindow()
        {
            harness.manager().setEditMode (0);
            window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
            window->addToDesktop (0);
            window->setVisible (true);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->isShowing() && window->getPeer() != nullptr; }));
        }

        ~ListMenuWindow()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            dialogs().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
            ProcessorHarness::pump (10);
        }

        PX_AudioProcessor& processor() { return harness.processor(); }
        PX_DialogHandler& dialogs() { return processor().getDialogHandler(); }
        PX_ProgramManagerListBox& list() { return *window->getProgramManagerListBox(); }

        /** The row clicked, as the user picks it, then right-clicked for its menu. The first
            click also gives the window the focus, which a menu opened before it would lose. */
        void rightClickRow (int row)
        {
            list().scrollToEnsureRowIsOnscreen (row);
            const auto spot = list().getRowPosition (row, true).getCentre();
            ASSERT_TRUE (input.click (list(), spot));
            ASSERT_TRUE (input.rightClick (list(), spot));
        }

        /** Clicks into a field until it has the keyboard focus, as a user clicks again into a
            field that shows no caret: while a popup menu's window goes away, the window system
            may move the focus once more after the first click. The caret then stands where
            the click put it, or the whole text is selected when the click gave the field its
            focus. */
        void clickIntoField (juce::Component& field, juce::Point<int> local)
        {
            for (int attempt = 0; attempt == 0 || (attempt < 5 && ! field.hasKeyboardFocus (true)); ++attempt)
            {
                ASSERT_TRUE (input.click (field, local));
                ProcessorHarness::comesWithin ([&] { return field.hasKeyboardFocus (true); }, 1000);
            }

            ASSERT_TRUE (field.hasKeyboardFocus (true));
        }

        /** The browser taken to the folder, and the file type's button clicked: the list's
            menu then offers to save that type there. */
        void showFilesOfType (const juce::File& folder, const char* typeButton)
        {
            processor().getFileManager().setRoot (folder);
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return processor().getFileManager().getCurrentFolder() == folder; }));
            ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (*window, typeButton)));
        }

        /** The rows from first to last picked (a click, then a click with shift on the last),
            then the first right-clicked for the list's menu. */
        void rightClickRun (int first, int last)
        {
            list().scrollToEnsureRowIsOnscreen (first);
            const auto spot = list().getRowPosition (first, true).getCentre();
            ASSERT_TRUE (input.click (list(), spot));
            list().scrollToEnsureRowIsOnscreen (last);
            ASSERT_TRUE (input.click (list(), list().getRowPosition (last, true).getCentre(), juce::ModifierKeys::shiftModifier));
            ASSERT_EQ (list().getNumSelectedRows(), last - first + 1);
            list().scrollToEnsureRowIsOnscreen (first);
            ASSERT_TRUE (input.rightClick (list(), list().getRowPosition (first, true).getCentre()));
        }

        /** The writer's question once a file it was to write exists: the file's name in the
            name field, the text saying so, and the action label to choose from. Null when it
            does not come. */
        PX_Dialog* existsQuestion (const juce::String& fileName)
        {
            PX_Dialog* dialog = nullptr;
            const bool shown = ProcessorHarness::pumpUntil ([&] {
                dialog = dynamic_cast<PX_Dialog*> (dialogs().getDialogComponent());
                return dialog != nullptr && dialog->isShowing() && dialog->getNameEditor().getText() == fileName
                       && dialog->getActionLabel().isShowing() && dialog->getNameEditor().isShowing();
            });
            if (! shown)
            {
                ADD_FAILURE() << "no question with the action choice about " << fileName
                              << (dialog != nullptr ? " (the dialog shows \"" + dialog->getNameEditor().getText() + "\")" : juce::String());
                return nullptr;
            }

            EXPECT_EQ (componentLookup::named<juce::Label> (*dialog, "Info").getText(), lumoHLStringDefs::gFileExistsError.replace ("NAME", fileName));
            return dialog;
        }

        /** The action label clicked, its menu offering the entries expected, and the answer
            chosen from it; the label then names the answer. */
        void chooseAction (PX_Dialog& dialog, const juce::StringArray& offered, const juce::String& answer)
        {
            EXPECT_EQ (dialog.getActionLabel().getText(), "Action to apply to file: Click here");
            ASSERT_TRUE (input.click (dialog.getActionLabel()));
            ASSERT_TRUE (WindowInput::waitForMenu());
            EXPECT_EQ (WindowInput::menuEntries(), offered);
            ASSERT_TRUE (input.chooseFromMenu ({ answer }));
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialog.getActionLabel().getText() == "Action to apply to file: " + answer; }))
                << dialog.getActionLabel().getText();
        }

        /** Clicks into the field until it has the keyboard focus, marks its text with ctrl + A
            and types the text over it. */
        void typeOver (juce::TextEditor& field, const juce::String& text)
        {
            clickIntoField (field, field.getLocalBounds().getCentre());
            ASSERT_TRUE (input.press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)));
            ASSERT_TRUE (input.type (text));
            EXPECT_EQ (field.getText(), text);
        }

        bool dialogClosed()
        {
            return ProcessorHarness::pumpUntil ([&] { return ! dialogs().isDialogUpOrPending(); });
        }

        PX_Dialog* openDialog()
        {
            PX_Dialog* dialog = nullptr;
            ProcessorHarness::pumpUntil ([&] {
                dialog = dynamic_cast<PX_Dialog*> (dialogs().getDialogComponent());
                return dialog != nullptr && dialog->isShowing();
            });
            return dialog;
        }

        /** The session saved from the Session files' list menu into that folder under the
            name of a file already there ("Other.ssn"): the writer's question about it, or null
            when it does not come. */
        PX_Dialog* saveSessionOverOther (const juce::File& folder)
        {
            showFilesOfType (folder, "btnShowSession");
            rightClickRow (3);

            if (! input.chooseFromMenu ({ "Save Session file" }))
            {
                ADD_FAILURE() << "no \"Save Session file\" entry";
                return nullptr;
            }

            auto* dialog = openDialog();

            if (dialog == nullptr)
            {
                ADD_FAILURE() << "no name dialog";
                return nullptr;
            }

            typeOver (dialog->getNameEditor(), "Other");

            if (! input.click (*dialog->getOkButton()))
            {
                ADD_FAILURE() << "OK could not be clicked";
                return nullptr;
            }

            return existsQuestion ("Other.ssn");
        }
    };
}

// The synthesizer's names fill their ten characters with spaces. The rename field shows the
// name without them, so typing at its end appends; OK on the name as shown changes nothing.
TEST (ListMenuDialogs, RenameShowsTheNameWithoutItsPaddingSoTypingAppends)
{
    ListMenuWindow w;
    auto& banjo = w.processor().getSingleProgram (5);
    auto& flute = w.processor().getSingleProgram (6);
    banjo.setName ("Banjo     ");
    flute.setName ("Flute     ");
    ProcessorHarness::pump (0);   // the list hears of the new names (posted notices) before the user looks

    w.rightClickRow (5);
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Edit name or comment" }));
    auto* dialog = w.openDialog();
    ASSERT_NE (dialog, nullptr);
    auto& field = dialog->getNameEditor();
    EXPECT_EQ (field.getText(), "Banjo");

    // Into the field, to its end, and "2" lands after the name. (A click that gives the
    // field the focus selects its whole text; the End key ends the selection at the end.)
    w.clickIntoField (field, { field.getWidth() - 3, field.getHeight() / 2 });
    ASSERT_TRUE (w.input.press (juce::KeyPress (juce::KeyPress::endKey)));
    ASSERT_TRUE (w.input.type ("2"));
    EXPECT_EQ (field.getText(), "Banjo2");
    ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return banjo.getName() == "Banjo2"; })) << banjo.getName();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.dialogs().getDialogComponent() == nullptr; }));

    // OK on a name left as shown keeps the program as it was: no change, no undo entry.
    const int undoBefore = w.processor().getUndoCore().getNumUndoActions (6);
    w.rightClickRow (6);
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Edit name or comment" }));
    dialog = w.openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getNameEditor().getText(), "Flute");
    ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.dialogs().getDialogComponent() == nullptr; }));
    EXPECT_EQ (flute.getName(), "Flute     ");
    EXPECT_EQ (w.processor().getUndoCore().getNumUndoActions (6), undoBefore);
}

// Without a data output nothing can reach the synthesizer: the download asks no question that
// leads nowhere, says so and where to choose the port, and leaves no job behind.
TEST (ListMenuDialogs, DownloadWithoutADataPortSaysWhereToChooseOne)
{
    ListMenuWindow w;
    auto& dumps = w.processor().getSysexDumpManager();
    ASSERT_LT (w.processor().getSettings().getDataMidiOutputId(), 0) << "no port is chosen";
    JobReports reports (dumps.getJobThread());

    w.rightClickRow (3);
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Download patch from hardware" }));

    PX_InfoBox* box = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (box = dynamic_cast<PX_InfoBox*> (w.dialogs().getDialogComponent())) != nullptr; }))
        << "the user is told";
    const auto shown = componentLookup::named<juce::Label> (*box, "Info").getText();
    EXPECT_EQ (shown, lumoHLStringDefs::gNoDataOutputError.replace ("\r", "\n")) << "the text with its line breaks";
    EXPECT_TRUE (shown.contains ("Settings page"));

    // Nothing ran: once the job thread has worked off all it was given, the only report is
    // that of the job that marks the end of it.
    ASSERT_TRUE (sysexJobBarrier::waitForQueuedJobs (dumps, VirtualMidiRecorder::drainMarkerMessage()));
    ASSERT_EQ (reports.done.size(), 1u);
    EXPECT_EQ (reports.done[0].getText(), sysexJobBarrier::markerText);
    EXPECT_TRUE (reports.failed.empty());
    EXPECT_EQ (reports.allDone, 1);

    // No job stays behind: once a port is chosen, a start finds nothing to ask about.
    w.dialogs().killDialog();
    auto& devices = w.processor().getMidiDeviceManager();
    ASSERT_TRUE (w.harness.manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0));
    dumps.startProgramDownloadJobs (true);
    EXPECT_EQ (dumps.getNumJobsAwaitingAnswer(), 0);
    EXPECT_FALSE (w.dialogs().isDialogUpOrPending());
}

namespace
{
    /** Whether the file's bytes hold the text (a program's name in its data, say). */
    bool fileHolds (const juce::File& file, const juce::String& text)
    {
        juce::MemoryBlock bytes;
        return file.loadFileAsData (bytes) && std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()).find (text.toStdString()) != std::string::npos;
    }
}

// Singles saved into a folder that holds some of their files already: the run stops at each
// such file and asks what to do with it, with the file's name and the choice of actions; each
// answer does what it says, and the next file that exists asks again. Two names that make the
// same file name never share one file.
TEST (ListMenuDialogs, SavingSinglesOverExistingFilesAsksAtEachAndDoesWhatTheUserChose)
{
    ListMenuWindow w;
    const auto folder = w.harness.folder().getChildFile ("singles");
    ASSERT_TRUE (folder.createDirectory());
    const auto keep = folder.getChildFile ("Keep.sng"), pad = folder.getChildFile ("Pad_1.sng"), padToo = folder.getChildFile ("Pad_1 (2).sng");
    ASSERT_TRUE (keep.replaceWithText ("old") && pad.replaceWithText ("old"));
    w.processor().getSingleProgram (20).setName ("Keep");
    w.processor().getSingleProgram (21).setName ("Pad/1");
    w.processor().getSingleProgram (22).setName ("Pad:1");
    ProcessorHarness::pump (0);

    w.showFilesOfType (folder, "btnShowSingle");
    w.rightClickRun (20, 22);
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Save Single file" }));
    auto* question = w.openDialog();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (componentLookup::named<juce::Label> (*question, "Info").getText(), "Save selection as 'Single' files to disk?");
    ASSERT_TRUE (w.input.click (*question->getOkButton()));

    const juce::StringArray everyAction { "Overwrite", "Overwrite all", "Skip", "Skip all" };
    auto* dialog = w.existsQuestion ("Keep.sng");
    ASSERT_NE (dialog, nullptr);
    w.chooseAction (*dialog, everyAction, "Skip");
    ASSERT_TRUE (w.input.click (*dialog->getOkButton()));

    // "Skip" answered for that file only: the next one that exists asks again.
    dialog = w.existsQuestion ("Pad_1.sng");
    ASSERT_NE (dialog, nullptr);
    w.chooseAction (*dialog, everyAction, "Overwrite");
    ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
    ASSERT_TRUE (w.dialogClosed());

    EXPECT_EQ (keep.loadFileAsString(), "old");
    EXPECT_TRUE (fileHolds (pad, "Pad/1"));
    EXPECT_TRUE (fileHolds (padToo, "Pad:1"));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 3);
}

// Three Singles saved where the first and the last file exist, the middle one not: an answer
// for every file, given at the first, holds for the last as well and asks no more.
TEST (ListMenuDialogs, AnAnswerForAllFilesHoldsAtEachLaterFileThatExists)
{
    ListMenuWindow w;
    const char* names[] = { "First", "Middle", "Last" };

    struct Case
    {
        const char* answer;
        bool overwrites;
    };
    const Case cases[] = { { "Skip all", false }, { "Overwrite all", true } };

    for (int i = 0; i < (int) std::size (names); ++i)
        w.processor().getSingleProgram (30 + i).setName (names[i]);

    ProcessorHarness::pump (0);

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.answer);
        const auto folder = w.harness.folder().getChildFile ("all " + juce::String (i));
        ASSERT_TRUE (folder.createDirectory());
        const auto first = folder.getChildFile ("First.sng"), middle = folder.getChildFile ("Middle.sng"), last = folder.getChildFile ("Last.sng");
        ASSERT_TRUE (first.replaceWithText ("old") && last.replaceWithText ("old"));

        w.showFilesOfType (folder, "btnShowSingle");
        w.rightClickRun (30, 32);
        ASSERT_TRUE (w.input.chooseFromMenu ({ "Save Single file" }));
        auto* question = w.openDialog();
        ASSERT_NE (question, nullptr);
        ASSERT_TRUE (w.input.click (*question->getOkButton()));

        auto* dialog = w.existsQuestion ("First.sng");
        ASSERT_NE (dialog, nullptr);
        w.chooseAction (*dialog, { "Overwrite", "Overwrite all", "Skip", "Skip all" }, c.answer);
        ASSERT_TRUE (w.input.click (*dialog->getOkButton()));

        // The run ends, or stops to ask about the last file again.
        bool askedAgain = false;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            auto* shown = dynamic_cast<PX_Dialog*> (w.dialogs().getDialogComponent());
            askedAgain = shown != nullptr && shown->getNameEditor().getText() == "Last.sng";
            return askedAgain || ! w.dialogs().isDialogUpOrPending();
        }));
        EXPECT_FALSE (askedAgain) << "\"" << c.answer << "\" was asked again at the last file";
        if (askedAgain)
            if (auto* again = w.openDialog(); again != nullptr)
                ASSERT_TRUE (w.input.click (*again->getCancelButton()));

        ASSERT_TRUE (w.dialogClosed());

        EXPECT_EQ (fileHolds (first, "First"), c.overwrites);
        EXPECT_TRUE (fileHolds (middle, "Middle"));
        EXPECT_EQ (fileHolds (last, "Last"), c.overwrites);
        EXPECT_EQ (first.loadFileAsString() == "old", ! c.overwrites);
        EXPECT_EQ (last.loadFileAsString() == "old", ! c.overwrites);
    }
}

// A file the user names (here the session) that exists already: the question comes back with
// the choice of actions, which for one file is "Overwrite" or "Skip". Each does what it says;
// a new name typed instead writes that file and leaves the other as it was. OK with neither
// says that nothing was saved and what to do.
TEST (ListMenuDialogs, SavingTheSessionUnderAnExistingNameOffersOverwriteSkipOrAnotherName)
{
    ListMenuWindow w;

    struct Case
    {
        const char* what;
        const char* answer;          // empty: a new name typed
        const char* typedAfterwards; // the new name
        bool okWithoutAnswerFirst;
        const char* savedAs;         // empty: nothing written
    };
    const Case cases[] = {
        { "Overwrite chosen", "Overwrite", "", false, "Other" },
        { "Skip chosen after OK with no answer", "Skip", "", true, "" },
        { "another name typed", "", "Fresh", false, "Fresh" },
    };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.what);
        const auto folder = w.harness.folder().getChildFile ("sessions " + juce::String (i));
        ASSERT_TRUE (folder.createDirectory());
        const auto other = folder.getChildFile ("Other.ssn");
        ASSERT_TRUE (other.replaceWithText ("old"));
        const auto mark = "Mark " + juce::String (i);
        w.processor().getSingleProgram (3).setName (mark);
        const auto sessionBefore = w.harness.manager().getActiveSessionName();

        auto* dialog = w.saveSessionOverOther (folder);
        ASSERT_NE (dialog, nullptr);

        if (c.okWithoutAnswerFirst)
        {
            ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
            const auto told = lumoHLStringDefs::gFileExistsError.replace ("NAME", "Other.ssn")
                              + "\n\nNothing was saved: type another name, or click 'Action to apply to file' below and choose what "
                                "to do with this file, then press OK.";
            auto& info = componentLookup::named<juce::Label> (*dialog, "Info");
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return info.getText() == told; })) << info.getText();
            EXPECT_EQ (w.openDialog(), dialog) << "the question stays up";
            EXPECT_EQ (other.loadFileAsString(), "old");
        }

        if (juce::String (c.answer).isNotEmpty())
            w.chooseAction (*dialog, { "Overwrite", "Skip" }, c.answer);
        else
            w.typeOver (dialog->getNameEditor(), c.typedAfterwards);

        ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
        ASSERT_TRUE (w.dialogClosed());

        if (juce::String (c.savedAs).isEmpty())
        {
            EXPECT_EQ (other.loadFileAsString(), "old");
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
            EXPECT_EQ (w.harness.manager().getActiveSessionName(), sessionBefore);
            continue;
        }

        const auto written = folder.getChildFile (juce::String (c.savedAs) + ".ssn");
        EXPECT_TRUE (fileHolds (written, mark)) << written.getFileName() << " holds the session";
        EXPECT_EQ (other.loadFileAsString() == "old", written != other);
        EXPECT_EQ (w.harness.manager().getActiveSessionName(), c.savedAs);
    }
}

// What the question says after each failed save: only OK again with neither an answer nor
// another name adds that nothing was saved and what to do; every other failure says what
// failed and nothing more.
TEST (ListMenuDialogs, OnlyOkAgainWithoutAnAnswerSaysThatNothingWasSaved)
{
    ListMenuWindow w;
    const juce::String nothingSaved = "\n\nNothing was saved: type another name, or click 'Action to apply to file' below and "
                                      "choose what to do with this file, then press OK.";
    const auto exists = [] (const char* name) { return lumoHLStringDefs::gFileExistsError.replace ("NAME", name); };

    enum class Then
    {
        nothing,
        okAgain,
        anotherExistingName,
        newNameInAFolderGone
    };
    struct Case
    {
        const char* what;
        Then then;
        juce::String told;
    };
    const Case cases[] = {
        { "the first OK at an existing name", Then::nothing, exists ("Other.ssn") },
        { "another existing name typed", Then::anotherExistingName, exists ("Second.ssn") },
        { "a new name in a folder gone meanwhile", Then::newNameInAFolderGone,
          lumoHLStringDefs::gSaveFileError.replace ("NAME", "Fresh.ssn") },
        { "OK again with no answer", Then::okAgain, exists ("Other.ssn") + nothingSaved },
    };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.what);
        const auto folder = w.harness.folder().getChildFile ("failed saves " + juce::String (i));
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("Other.ssn").replaceWithText ("old"));
        ASSERT_TRUE (folder.getChildFile ("Second.ssn").replaceWithText ("old"));

        auto* dialog = w.saveSessionOverOther (folder);
        ASSERT_NE (dialog, nullptr);
        auto& info = componentLookup::named<juce::Label> (*dialog, "Info");

        if (c.then == Then::nothing)
        {
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return info.getText() == c.told; })) << info.getText();
        }
        else
        {
            // The first failure's text shows before the next OK, so the text looked at below
            // is the next failure's.
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return info.getText() == exists ("Other.ssn"); })) << info.getText();

            if (c.then == Then::anotherExistingName)
                w.typeOver (dialog->getNameEditor(), "Second");
            else if (c.then == Then::newNameInAFolderGone)
            {
                ASSERT_TRUE (folder.deleteRecursively());
                w.typeOver (dialog->getNameEditor(), "Fresh");
            }

            ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return info.getText() == c.told; })) << info.getText();
        }

        EXPECT_EQ (w.openDialog(), dialog) << "the question stays up";
        ASSERT_TRUE (w.input.click (*dialog->getCancelButton()));
        ASSERT_TRUE (w.dialogClosed());
    }
}
