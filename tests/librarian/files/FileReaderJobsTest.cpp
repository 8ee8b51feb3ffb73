/*
 * Tests how the file reader accepts, asks about, runs and reports load jobs, and how settings and
 * Defineables files reach the processor. Queued jobs go through createAndAddFileReadJob and, where
 * no question starts them, a start call; the test then pumps the message loop until JobReports
 * counts an allDone or the loaded state shows. Other loads use the fixture's load(), which runs
 * the job on the calling thread and returns its failure text. JobReports hears only what happens
 * after it is created, so the place where a test creates it decides which runs it counts.
 */
#include "librarian/files/FileReaderFixture.h"

#include "core/programs/PX_SettingsState.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "services/dialogs/PX_Dialog.h"
#include "core/texts/HL_StringResources.h"
#include "support/ComponentLookup.h"
#include "support/DialogOnScreen.h"
#include "support/InfoTexts.h"
#include "support/JobReports.h"
#include "support/QueueBarrier.h"
#include "support/WindowInput.h"

#include <limits>

using namespace fileFixtures;

TEST_F (FileReaderTest, FilesAreCheckedAgainstTheTargetAndTheEditMode)
{
    auto& m = processor().getApplicationManager();
    const auto f = harness.folder().getChildFile ("any");

    // id is the file filter id handed to the reader, and text the index of the string that must be
    // waiting for the user after the refusal.
    struct Case
    {
        const char* name;
        PX_ProgramManager* target;
        int id;
        int editMode;
        int text;
    };
    const Case cases[] = {
        { "Single file on the Multi list", &multis(), 7, 0, 17 },
        { "Multi file on the Single list", &singles(), 8, 0, 19 },
        { "Multi file on the Multipart list", &parts(), 8, 1, 21 },
        { "collection on the Multi list", &multis(), 15, 0, 23 },
        { "block on the Single list in Multi mode", &singles(), 0, 1, 26 },
        { "Defineables on the Single list in MultiSingle mode", &singles(), 10, 2, 26 },
        { "channel strip on the Single list", &singles(), 11, 0, 35 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Takes away whatever dialog the previous row left, so each row starts without one.
        processor().getDialogHandler().killDialog();
        m.setEditMode (c.editMode);
        // The file is never created, so the expected text can only come from checking target, id
        // and edit mode, not from reading.
        reader().createAndAddFileReadJob (c.target, { f }, c.id);
        EXPECT_TRUE (infoTexts::waiting (processor()).contains (infoTexts::asShown (processor().getStringResources().getIndexedText (c.text))));
    }

    // Nothing of the refused ones was queued: starting runs no job.
    JobReports reports (reader());
    reader().startFileReadJobs (false);
    // allDone is reported even when the queue is empty, which gives the wait an end although no
    // job runs.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }));
    EXPECT_TRUE (reports.done.empty());
    EXPECT_TRUE (reports.failed.empty());
}

TEST_F (FileReaderTest, ExplanationsNameTheTargetAndTheFileType)
{
    using Kind = PX_HL_FileReader::TargetKind;
    EXPECT_TRUE (PX_HL_FileReader::getExplanation (Kind::clipboard, "SysEx").startsWith ("You've selected the Clipboard as target!"));
    EXPECT_TRUE (PX_HL_FileReader::getExplanation (Kind::singleList, "Midi").contains ("The Midi file may contain Multiprograms"));

    // Runs all eight pairs of target and file type, because the sentence about Multiprograms has
    // to read correctly in each explanation.
    for (const auto kind : { Kind::singleList, Kind::multiList, Kind::multipartList, Kind::clipboard })
        for (const char* type : { "SysEx", "Midi" })
        {
            const auto text = PX_HL_FileReader::getExplanation (kind, type);
            EXPECT_TRUE (text.contains ("may contain Multiprograms") && ! text.contains ("may contains")) << text;
        }
    EXPECT_TRUE (PX_HL_FileReader::getExplanation (Kind::multiList, "SysEx").contains ("initialize its Multiparts!"));
}

TEST_F (FileReaderTest, ALoadThatNeedsTheUsersOkNeverRunsWithoutIt)
{
    // No window: the question cannot be shown, so the SysEx load is not queued at all.
    select (singles(), 3);
    const auto d = dump (0x10, 9);
    // Row 3 is the selected row and so the place where the dump would land; its data is the
    // evidence that nothing was loaded.
    const auto before = dataOf (processor().getSingleProgram (3));
    JobReports reports (reader());
    reader().createAndAddFileReadJob (&singles(), { write ("ask.syx", d) }, 12);
    reader().startFileReadJobs (false);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }));
    EXPECT_TRUE (reports.done.empty() && reports.failed.empty()) << "the start ran no job";
    EXPECT_EQ (before, dataOf (processor().getSingleProgram (3)));
    // Exactly one text is left waiting for the user in place of the question that could not be
    // shown.
    EXPECT_EQ (1, infoTexts::waiting (processor()).size());

    // Without a target nothing is asked and nothing is applied.
    reports.clear();
    reader().createAndAddFileReadJob (nullptr, { write ("none.syx", d) }, 12);
    reader().startFileReadJobs (false);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }));
    // Whether the job ends as done or failed is left open; what counts is that exactly one ran and
    // row 3 stayed as it was.
    EXPECT_EQ (reports.done.size() + reports.failed.size(), 1u) << "the load ran";
    EXPECT_EQ (before, dataOf (processor().getSingleProgram (3)));
}

TEST_F (FileReaderTest, AFailedLoadWithoutAWindowNeverBlocksTheNextOnes)
{
    // Both jobs aim at row 20. The first names a file that doesn't exist, so the row can only get
    // its data from the second job, after the first has failed.
    select (singles(), 20);
    JobReports reports (reader());
    reader().createAndAddFileReadJob (&singles(), { harness.folder().getChildFile ("gone.sng") }, 7);
    reader().createAndAddFileReadJob (&singles(), { write ("here.sng", singleFile (500, program (77), "")) }, 7);
    reader().startFileReadJobs (false);

    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }));
    EXPECT_EQ (dataOf (processor().getSingleProgram (20)), program (77));
    EXPECT_EQ (reports.failed.size(), 1u);
    EXPECT_EQ (reports.done.size(), 1u);
    const auto texts = infoTexts::waiting (processor());
    ASSERT_EQ (texts.size(), 1);
    // The failure text begins with the file's name, which tells the user which of several queued
    // files it belongs to.
    EXPECT_TRUE (texts[0].startsWith ("gone.sng - ")) << texts[0];
}

TEST_F (FileReaderTest, SettingsFilesSetTheRecordAndRenameIt)
{
    auto& settings = processor().getSettings();
    FileBytes b;
    b.i32 (500);
    // With the version before them and the five flag bytes after them, these 22 values make 4 + 88
    // + 5 = 97 bytes. The sixth value, 2, comes back as the Single manager's row height, the
    // eleventh, -7, as the file manager's, and the last four begin with MIDI channel 5, device id
    // 9 and clock offset 200.
    const int ints[] = { -1, -1, -1, -1, -1, 2, 3, 4, 5, 6, -7, 1, 3, 0, 0, 0, 0, 0, 5, 9, 200, -300 };
    for (int v : ints)
        b.i32 (v);
    b.u8 (1).u8 (0).u8 (1).u8 (0).u8 (1);

    const auto base = write ("studio.set", b);
    // Set to a value the file doesn't carry, so a load that touched the panel destination would
    // show.
    settings.setPanelDestination (2);
    reader().createAndAddFileReadJob (nullptr, { base }, 17);
    reader().startSettingsReadJob();
    // The settings take the file's name without its extension, and its arrival is the sign that
    // the queued load has been applied.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return settings.getSettingsName() == "studio"; }));
    EXPECT_EQ (5, settings.getGlobalMidiChannel());
    EXPECT_EQ (9, settings.getDeviceId());
    EXPECT_EQ (2, settings.getSingleManagerRowHeight());
    EXPECT_EQ (-7, settings.getFileManagerRowHeight());
    EXPECT_EQ (200, settings.getMidiClockOffset());
    EXPECT_EQ (2, settings.getPanelDestination());   // a 97-byte file leaves it alone

    // Appended to the same 97 bytes, giving 105. The first of the two new values is the panel
    // destination, which now changes from 2 to 1.
    b.i32 (1).i32 (0);
    ASSERT_EQ (juce::String(), load (nullptr, { write ("panel.set", b) }, 17));
    EXPECT_EQ (1, settings.getPanelDestination());

    // A version 350 file with a single value after the version still loads and renames the
    // settings, but leaves the MIDI channel at the 5 set earlier.
    FileBytes old;
    old.i32 (350).i32 (7);
    ASSERT_EQ (juce::String(), load (nullptr, { write ("older.set", old) }, 17));
    EXPECT_EQ (juce::String ("older"), settings.getSettingsName());
    EXPECT_EQ (5, settings.getGlobalMidiChannel());
}

TEST_F (FileReaderTest, SettingsFilesOpenThePortsWithTheFilterBitsThePortsKnow)
{
    // The filter words travel to the ports as a float: a word beyond the float's exact range
    // (let alone the int's) must neither be undefined nor lose the bits that mean something.
    auto& settings = processor().getSettings();
    FileBytes b;
    b.i32 (500);
    // Same 97-byte layout as in the test above. The second value, 0, selects the data input, and
    // the largest int is the word whose bits are looked for: 0x7fffffff & 0x0f is 0x0f. The
    // smallest int would give 0 and 0x40000005 would give 5, so the result also tells the words
    // apart.
    const int ints[] = { -1, 0, -1, -1, -1, 2, 3, 4, 5, 6, 7, 1, 3, 0, 0, std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max(), 0x40000005, 5, 9, 0, 0 };
    for (int v : ints)
        b.i32 (v);
    b.u8 (0).u8 (0).u8 (0).u8 (0).u8 (0);

    ASSERT_EQ (juce::String(), load (nullptr, { write ("filters.set", b) }, 17));
    // Bits 0 to 3 are every kind of message a port can drop.
    auto& devices = processor().getMidiDeviceManager();
    // A plain conversion to float would round 0x7fffffff up to 0x80000000, whose low four bits are
    // 0, so 0x0f shows that the bits survived. The check is pumped for, since the port may open
    // after load() has returned.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return settings.getDataMidiInputId() == 0 && devices.getInputDeviceFilter (0) == 0x0f; }))
        << "data input " << settings.getDataMidiInputId() << ", filter " << devices.getInputDeviceFilter (0);
}

TEST_F (FileReaderTest, DefineablesFilesSetTheSettingsAndTheActiveProgram)
{
    auto& settings = processor().getSettings();
    FileBytes b;
    // After the version come mode, value, global and MIDI value for each of the two Defineables:
    // 1, 40, 41, 100 and then 2, 50, 51, 60.
    b.i32 (500).i32 (1).i32 (40).i32 (41).i32 (100).i32 (2).i32 (50).i32 (51).i32 (60);
    ASSERT_EQ (juce::String(), load (nullptr, { write ("d.def", b) }, 10));
    EXPECT_EQ (1, settings.getDef1Mode());
    EXPECT_EQ (51, settings.getDef2Global());
    EXPECT_EQ (60, settings.getDef2Midi());

    // Ends after the first mode, so the file has to be refused with a text that begins with its
    // name.
    FileBytes cut;
    cut.i32 (500).i32 (1);
    EXPECT_TRUE (load (nullptr, { write ("cut.def", cut) }, 10).startsWith ("cut.def - "));
}

// From a fuzzing finding: the values of a Defineables file reach the active Single through
// the value queue's thread, after the load returns. Once they are there, the writer's file
// of what was read loads as the same values and changes nothing.
TEST_F (FileReaderTest, ADefineablesFileAndTheWritersFileOfItSetTheSameValues)
{
    // Version, then mode, value, global and MIDI value of each Defineable, as found.
    FileBytes found;
    // The two values are 0 and 16, expected in bytes 190 and 191 of the Single. The second global
    // value, 0x00fd0c00, is far out of range and is expected back as 111.
    found.i32 (500).i32 (0x28080100).i32 (0).i32 (41).i32 (1).i32 (0x2c000029).i32 (16).i32 (0x00fd0c00).i32 (0x3200);
    auto* queue = processor().getApplicationManager().getValueQueue();
    ASSERT_NE (queue, nullptr);
    // The program's change notices are delivered first: one still on its way would refill the
    // queue from the program while an event is half handled, and the refill discards the
    // events still queued behind it.
    const auto settled = [&] {
        ProcessorHarness::pump (0);
        return queueBarrier::waitUntilHandled (*queue);
    };

    auto single = dataOf (processor().getSingleProgram (0));
    // 77 and 78 differ from the 0 and 16 in the file, so finding those afterwards proves that the
    // load wrote them.
    single[190] = 77;
    single[191] = 78;
    processor().getSingleProgram (0).replaceDataBlock (single, true);
    // Defineables go to the active Single, so program 0 is activated after its data is replaced.
    // Waiting here keeps events from the activation from mixing with those of the load.
    processor().getApplicationManager().activateSingleProgram (0);
    ASSERT_TRUE (settled());

    ASSERT_EQ (juce::String(), load (nullptr, { write ("found.def", found) }, 10));
    // load() returns before the queue's thread has handled the values; reading the program without
    // this wait could still find 77 and 78.
    ASSERT_TRUE (settled());
    const auto loaded = dataOf (processor().getSingleProgram (0));
    EXPECT_EQ ((int) loaded[190], 0);
    EXPECT_EQ ((int) loaded[191], 16);
    EXPECT_EQ (processor().getSettings().getDef2Global(), 111);

    // Parses the original bytes again and has the writer make a file of the result. Loading that
    // file must leave the program's data exactly as the first load did, so reader and writer agree
    // even on values that were out of range.
    PX_SmallFileFormat::DefineablesFile read;
    ASSERT_EQ (juce::String(), PX_SmallFileFormat::readDefineablesFile (found.data(), found.size(), read));
    ASSERT_EQ (juce::String(), load (nullptr, { write ("again.def", PX_FileWriteFormat::writeDefineablesFile (read)) }, 10));
    ASSERT_TRUE (settled());
    EXPECT_EQ (dataOf (processor().getSingleProgram (0)), loaded);
}

TEST_F (FileReaderTest, SysExLoadsAskFirstAndLoadOnlyOnOk)
{
    // The question needs an editor window on screen; without one the load would not be queued, as
    // the test without a window shows.
    std::unique_ptr<juce::AudioProcessorEditor> window (processor().createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    auto& dialogs = processor().getDialogHandler();
    select (singles(), 8);
    const auto d = dump (0x10, 4);
    const auto before = dataOf (processor().getSingleProgram (8));

    // Cancel has to come first. After Ok the row holds the dump, and the check that nothing has
    // loaded while the question is up would fail on a second pass.
    for (const bool ok : { false, true })
    {
        SCOPED_TRACE (ok ? "Ok" : "Cancel");
        reader().createAndAddFileReadJob (&singles(), { write ("ask.syx", d) }, 12);
        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent())) != nullptr; }));

        // The first run only asks: the explanation and the file name show, nothing loads.
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            // The dialog is looked up again at each poll, because pumping messages may replace or
            // remove the component found before. The file name may also be filled in later than
            // the dialog appears, hence the second wait.
            dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent());
            return dialog != nullptr && dialog->getNameEditor().getText() == "ask.syx";
        }));
        EXPECT_TRUE (componentLookup::named<juce::Label> (*dialog, "Info").getText().startsWith ("You've selected the Singleprogram manager as target!"));
        EXPECT_EQ (before, dataOf (processor().getSingleProgram (8)));

        // The asking run has ended with its question: what ends the answer's run is heard.
        JobReports reports (reader());
        WindowInput input;
        ASSERT_TRUE (input.click (*(ok ? dialog->getOkButton() : dialog->getCancelButton())));
        // Waiting for the dialog to go as well keeps the next pass from taking this one for its
        // own question.
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0 && ! dialogs.isDialogUpOrPending(); }));
        EXPECT_EQ (reports.done.size(), ok ? 1u : 0u);
        EXPECT_TRUE (reports.failed.empty());
        // dumpData drops the 9 bytes of header and takes the 256 data bytes after them, which is
        // what the row holds after Ok.
        EXPECT_EQ (ok ? dumpData (d) : before, dataOf (processor().getSingleProgram (8)));
    }

    // The processor has to let go of the editor before the unique_ptr deletes it at the end of the
    // scope.
    processor().editorBeingDeleted (window.get());
}

TEST_F (FileReaderTest, AQuestionClosedWithoutAnAnswerNeverLoadsLater)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (processor().createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    // Two dumps would fill rows 30 and 31. Row 30 is overwritten by the next load anyway, so only
    // row 31 can show whether the unanswered one ran later.
    const auto before = dataOf (processor().getSingleProgram (31));
    select (singles(), 30);
    juce::MemoryBlock twoDumps (dump (0x10, 4));
    twoDumps.append (dump (0x10, 5).getData(), 267);
    reader().createAndAddFileReadJob (&singles(), { write ("unanswered.syx", twoDumps) }, 12);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        auto* dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent());
        return dialog != nullptr && dialog->getNameEditor().getText() == "unanswered.syx";
    }));

    // The dialog goes as it does when the window closes; the next load runs alone.
    processor().getDialogHandler().killDialog();
    reader().createAndAddFileReadJob (&singles(), { write ("next.sng", singleFile (500, program (77), "")) }, 7);
    // Heard from here on: the drop of the unanswered question has reported already.
    JobReports reports (reader());
    reader().startFileReadJobs (false);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }));
    EXPECT_EQ (dataOf (processor().getSingleProgram (30)), program (77));
    EXPECT_EQ (reports.done.size(), 1u) << "only the next load ran";
    EXPECT_TRUE (reports.failed.empty());
    EXPECT_EQ (before, dataOf (processor().getSingleProgram (31)));
    processor().editorBeingDeleted (window.get());
}

TEST_F (FileReaderTest, TheSessionQuestionChoosesWhetherMultisLoad)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (processor().createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    // The session is captured with these two texts and both are changed afterwards, so each one
    // shows on its own whether its part of the file was loaded.
    processor().getSingleProgram (12).setComment ("before save");
    processor().getMultiProgram (3).setName ("Saved");
    juce::MemoryBlock binary;
    processor().getApplicationManager().getSessionDataAsBinary (binary);
    FileBytes file;
    // A session file here is the version, one zero byte and then the binary taken from the
    // application manager.
    file.i32 (500).u8 (0).raw (binary);
    const auto f = write ("s.ssn", file);
    processor().getSingleProgram (12).setComment ("changed");
    processor().getMultiProgram (3).setName ("Changed");

    reader().createAndAddFileReadJob (nullptr, { f }, 9);
    // Session loads have their own start call. It leads to the question first, and the load goes
    // on only once a button is clicked.
    reader().startSessionReadJob();
    PX_Dialog* dialog = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent())) != nullptr; }));
    WindowInput input;
    ASSERT_TRUE (input.click (*dialog->getNoButton()));
    // The session's name comes from the file name and is set by the load, so it marks the point
    // from which the Singles and Multis can be compared.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return processor().getApplicationManager().getActiveSessionName() == "s"; }));
    EXPECT_EQ (processor().getSingleProgram (12).getComment(), juce::String ("before save"));
    EXPECT_EQ (processor().getMultiProgram (3).getName().trimEnd(), juce::String ("Changed")) << "No keeps the Multis";
    processor().editorBeingDeleted (window.get());
}
