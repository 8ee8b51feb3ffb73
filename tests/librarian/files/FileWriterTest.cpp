/*
 * Runs the file writer's jobs inside a full processor and checks what ends up on disk, mostly by
 * loading the files into a second processor and comparing programs. A test queues jobs, starts
 * them and waits in runJobs for the report that ends the run; some calls queue and start in one
 * step. Where a job asks for a name or a confirmation, an editor window must be on screen first,
 * because the answer is a real click on the dialog. The writer keeps its queue, file name and
 * chosen action between calls, so tests that run several cases set these anew or reset them. Files
 * go into the harness's folder, and the target rows are selected before a load.
 */
#include "librarian/files/FileReaderFixture.h"

#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "platform/PX_FileNameBytes.h"
#include "plugin/PX_ApplicationManager.h"
#include "services/dialogs/PX_Dialog.h"
#include "support/ComponentLookup.h"
#include "support/DialogOnScreen.h"
#include "support/FileSizeLimit.h"
#include "support/JobReports.h"
#include "support/WindowInput.h"

#include <optional>

using namespace fileFixtures;

namespace
{
    // The numbers are the file filter ids given to the read job, and they must fit the file's
    // type: 7 for .sng, 8 for .mul, 15 for .col, 12 for .syx and 16 for .mid.
    constexpr int singleFilter = 7, multiFilter = 8, collectionFilter = 15, sysExFilter = 12, midiFilter = 16;
}

/** Writes with one instance and reads back with a fresh one, as a user opening the files
    in another session would. */
class FileWriterTest : public FileReaderTest
{
protected:
    // GoogleTest builds a new fixture for each test, so this second processor has seen nothing of
    // what the first one holds except through the files.
    ProcessorHarness other;

    PX_HL_FileWriter& writer() { return processor().getFileWriter(); }
    juce::String folder() { return harness.folder().getFullPathName(); }

    // Returns an empty text on success and otherwise the job's error text, so a failed check
    // prints the reason. The list may be null for a session file, which is not loaded into
    // selected rows.
    juce::String loadInto (ProcessorHarness& target, PX_ProgramManager* list, const juce::File& file, int filter)
    {
        // The job is run directly instead of being queued, so it can live on the stack and its
        // result is there when the call returns.
        PX_FileReadJob job (list, filter, false, 0);
        job.addFile (file);
        return target.processor().getFileReader().executeJob (&job) == JobResult::done ? juce::String() : job.secondText;
    }

    /** Does what starts (or drops) the writer's jobs, then waits for the report that ends
        it: all jobs done, or the failure that stopped the run. */
    template <typename Start>
    void runJobs (Start&& start)
    {
        // The reports are set up before start() runs, so that a run which ends at once is still
        // counted.
        JobReports reports (writer());
        start();
        // A failure ends the wait too, because a stopped run may not report that all is done.
        // ASSERT_TRUE needs a void function and leaves only this one.
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0 || ! reports.failed.empty(); }));
        // Pumps once more, so that messages still waiting after the report are handled before the
        // caller looks at the result.
        ProcessorHarness::pump();
    }

    // Turns row numbers into a selection. A range excludes its end, so row 3 is added as 3 to 4;
    // rows 3, 4 and 5 together cover 3 to 6.
    static juce::SparseSet<int> rows (std::initializer_list<int> list)
    {
        juce::SparseSet<int> set;
        for (auto r : list)
            set.addRange ({ r, r + 1 });
        return set;
    }

    void setSingle (int row, int offset, const juce::String& name, const juce::String& comment, bool bookmark)
    {
        auto& p = processor().getSingleProgram (row);
        // The data goes in first, so nothing it brings along can replace the name, comment and
        // bookmark set after it.
        p.replaceDataBlock (program (offset), false);
        p.setName (name);
        p.setComment (comment);
        p.setBookmark (bookmark);
    }

    /** Answers the named file's question with a click on its OK button, over the window on
        the screen. */
    void answerOk()
    {
        // The wait condition fills this pointer. The cast gives null while no dialog, or some
        // other component, is up, so the wait goes on until a PX_Dialog is there.
        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent())) != nullptr; }));
        WindowInput input;
        // The click is what sets the jobs going, so it has to happen inside runJobs, where the
        // reports are already being counted.
        runJobs ([&] { EXPECT_TRUE (input.click (*dialog->getOkButton())); });
    }
};

TEST_F (FileWriterTest, SinglesRoundTripAndEqualNamesNeverOverwriteEachOther)
{
    // Rows 3 and 4 share a name, and row 5 has one that would lead out of the folder if it were
    // used as a path. The files expected are "Bass.sng", "Bass (2).sng" and "_up.sng", all
    // directly in the folder.
    setSingle (3, 10, "Bass", "first", true);
    setSingle (4, 20, "Bass", juce::String::fromUTF8 ("second \xe2\x99\xab"), false);
    setSingle (5, 30, "../up", "third", true);

    ASSERT_TRUE (writer().addSingleProgramsToSave (folder(), &singles(), rows ({ 3, 4, 5 })));
    runJobs ([&] { writer().startSaveFileJob (false, {}); });

    const auto first = harness.folder().getChildFile ("Bass.sng");
    const auto second = harness.folder().getChildFile ("Bass (2).sng");
    const auto third = harness.folder().getChildFile ("_up.sng");
    ASSERT_TRUE (first.existsAsFile() && second.existsAsFile() && third.existsAsFile());

    struct Case
    {
        juce::File file;
        int row;
    };
    for (auto& c : { Case { first, 3 }, Case { second, 4 }, Case { third, 5 } })
    {
        SCOPED_TRACE (c.file.getFileName());
        auto& target = other.processor().getSingleProgramManager();
        // Each file goes into row 100, a row none of the programs came from, and replaces what the
        // turn before loaded there.
        select (target, 100);
        ASSERT_EQ (loadInto (other, &target, c.file, singleFilter), "");
        const auto& written = processor().getSingleProgram (c.row);
        const auto& read = other.processor().getSingleProgram (100);
        EXPECT_EQ (dataOf (read), dataOf (written));
        EXPECT_EQ (read.getName(), written.getName());
        EXPECT_EQ (read.getRawComment(), written.getRawComment());
    }
}

TEST_F (FileWriterTest, AnExistingFileStopsTheRunUntilTheUserChooses)
{
    struct Case
    {
        int action;
        bool firstWritten;
        bool secondWritten;
    };
    // A and C exist and B does not. With no action the run stops at A, so B is not written either;
    // with skip it passes A, writes B and stops at C; with overwriteAll it writes all three.
    const Case cases[] = {
        { PX_HL_FileWriter::actionNone, false, false },
        { PX_HL_FileWriter::skip, false, true },
        { PX_HL_FileWriter::overwriteAll, true, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        // The files are put back on every turn, because the case before may have written them. The
        // text "old" marks a file the writer has not touched.
        harness.folder().getChildFile ("A.sng").replaceWithText ("old");
        harness.folder().getChildFile ("B.sng").deleteFile();
        harness.folder().getChildFile ("C.sng").replaceWithText ("old");
        setSingle (0, 1, "A", {}, false);
        setSingle (1, 2, "B", {}, false);
        setSingle (2, 3, "C", {}, false);

        writer().addSingleProgramsToSave (folder(), &singles(), rows ({ 0, 1, 2 }));
        // The action is set before the start, so it is already there when the run meets the
        // existing A.sng.
        writer().setAction (c.action);
        runJobs ([&] { writer().startSaveFileJob (false, {}); });

        // The first file exists: without an answer the run stops there, the jobs wait.
        EXPECT_EQ (harness.folder().getChildFile ("A.sng").loadFileAsString() != "old", c.firstWritten);
        EXPECT_EQ (harness.folder().getChildFile ("B.sng").existsAsFile(), c.secondWritten);
        // "Skip" answers for one file: the next existing one asks again.
        if (c.action == PX_HL_FileWriter::skip)
        {
            EXPECT_EQ (harness.folder().getChildFile ("C.sng").loadFileAsString(), "old");
        }
        if (c.action == PX_HL_FileWriter::overwriteAll)
        {
            EXPECT_NE (harness.folder().getChildFile ("C.sng").loadFileAsString(), "old");
        }

        // Drops the jobs left waiting by a stopped run, which would otherwise run along with those
        // of the next case, and clears the chosen action.
        writer().reset();
        ProcessorHarness::pump();
        EXPECT_EQ (writer().getAction(), PX_HL_FileWriter::actionNone);
    }
}

// "Skip" on a session file that exists leaves the session as it was: not renamed after the
// file it did not write, and still marked as edited. "Overwrite" writes it and takes both.
TEST_F (FileWriterTest, SkippingOrFailingToOverwriteASessionFileKeepsTheSessionsNameAndEditedMark)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (processor().createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    auto& manager = processor().getApplicationManager();
    const auto existing = harness.folder().getChildFile ("Other.ssn");

    // One row gives the answer to the existing file, whether the disk lets the save through, and
    // whether the file should have been written. The session's name and edited mark are both
    // expected to follow from that last field.
    struct Case
    {
        const char* name;
        int action;
        bool diskFull;   // a real short write: the system cuts the file at 1 KiB
        bool written;
    };
    for (const auto& c : { Case { "skipped", PX_HL_FileWriter::skip, false, false },
                           Case { "overwritten", PX_HL_FileWriter::overwrite, false, true },
                           Case { "overwritten on a full disk", PX_HL_FileWriter::overwrite, true, false } })
    {
        SCOPED_TRACE (c.name);
        existing.replaceWithText ("old");
        // Name and mark are set again on each turn, since a successful save changes both.
        manager.setActiveSessionName ("Live");
        manager.setSessionEditState (true);

        // With false the writer asks for the file name in a dialog; the tests that pass true save
        // without one.
        writer().addSessionFileToSave (folder(), false);
        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent())) != nullptr; }));
        dialog->getNameEditor().setText ("Other", true);
        // The writer gets the name directly as well, so the job does not depend on when the text
        // editor passes its change on.
        writer().setFileName ("Other");
        writer().setAction (c.action);
        // Held as an optional so that the limit starts just before the save and can be lifted on
        // this turn; files written during the setup above are not affected.
        std::optional<FileSizeLimit> full;

        if (c.diskFull)
            ASSERT_TRUE (full.emplace (1024).isSet());

        answerOk();

        // The save that failed says so, and the user ends the run.
        if (c.diskFull)
        {
            // runJobs has returned on the failure report and pumped once more, so the message must
            // already be up; there is no further wait.
            auto* told = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent());
            ASSERT_NE (told, nullptr) << "the save failed without a word";
            const auto said = componentLookup::named<juce::Label> (*told, "Info").getText();
            EXPECT_TRUE (said.contains ("Could not save file 'Other.ssn'")) << said;
            WindowInput input;
            ASSERT_TRUE (input.click (*told->getCancelButton()));
        }

        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! processor().getDialogHandler().isDialogUpOrPending(); }));
        // Lifted once the dialog is gone and the run is over, so the next case can write its files
        // in full.
        full.reset();

        // In the full disk case the old content must survive: a save cut short may not leave the
        // existing file damaged.
        EXPECT_EQ (existing.loadFileAsString() != "old", c.written);
        EXPECT_EQ (manager.getActiveSessionName(), c.written ? "Other" : "Live");
        EXPECT_EQ (manager.isSessionEdited(), ! c.written);
    }

    // The processor keeps track of its open editor and has to be told before the unique_ptr
    // deletes it; JUCE asserts on an editor that is deleted while still registered.
    processor().editorBeingDeleted (window.get());
}

// The save key writes the session back to the file whose name gave the session its name, and
// to no other file that merely looks like it; when two files give the same name, which one
// the session came from is not known, and neither is touched.
TEST_F (FileWriterTest, TheSaveKeyWritesOnlyTheFileTheSessionNameCameFrom)
{
    auto& manager = processor().getApplicationManager();
    const auto beyond = juce::String::fromUTF8 ("Gig \xf4\x90\x80\x80 set"), beyondToo = juce::String::fromUTF8 ("Gig \xf4\x90\x80\x81 set");
    const auto standIns = juce::String::repeatedString (juce::String::charToString (PX_FileNameBytes::standIn), 4);

    // The files in present start out as "old". The one named in written must hold new content
    // afterwards, whether or not it was there before.
    struct Case
    {
        const char* what;
        juce::StringArray present;
        juce::String sessionName;
        juce::String written;
    };
    const Case cases[] = {
        { "the look-alike file is another session", { "a:b.ssn", "a_b.ssn" }, "a:b", "a:b.ssn" },
        { "a clean name finds its own file", { "Song #1.ssn", "Song 1.ssn" }, "Song #1", "Song #1.ssn" },
        // The browser shows one stand-in for each of the four bytes that are no text.
        { "two files give the same cleaned name", { beyond + ".ssn", beyondToo + ".ssn" }, "Gig " + standIns + " set", "Gig " + standIns + " set.ssn" },
        { "no file gives the name", { "Other.ssn" }, "Fresh", "Fresh.ssn" },
        { "a file of another type gives the name", { "Live.syx" }, "Live", "Live.ssn" },
    };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.what);
        // Each case has a folder of its own, "quick 0" and so on, so files from one case cannot
        // match the session name of another.
        const auto dir = harness.folder().getChildFile ("quick " + juce::String (i));
        ASSERT_TRUE (dir.createDirectory());

        for (const auto& name : c.present)
            ASSERT_TRUE (dir.getChildFile (name).replaceWithText ("old"));

        manager.setActiveSessionName (c.sessionName);
        // Makes sure the name was taken over unchanged, since the search for the file starts from
        // it.
        ASSERT_EQ (manager.getActiveSessionName(), c.sessionName);
        // With true, adding the session also starts the job, so no separate start call follows.
        runJobs ([&] { writer().addSessionFileToSave (dir.getFullPathName(), true); });

        EXPECT_TRUE (dir.getChildFile (c.written).existsAsFile());
        EXPECT_NE (dir.getChildFile (c.written).loadFileAsString(), "old");

        for (const auto& name : c.present)
            EXPECT_TRUE (name == c.written || dir.getChildFile (name).loadFileAsString() == "old") << name;

        EXPECT_EQ (dir.findChildFiles (juce::File::findFiles, false).size(), c.present.size() + (c.present.contains (c.written) ? 0 : 1));
        EXPECT_EQ (manager.getActiveSessionName(), c.sessionName);
    }
}

TEST_F (FileWriterTest, MultiFileRoundTripKeepsPartsAndSplitter)
{
    auto& multi = processor().getMultiProgram (2);
    multi.replaceDataBlock (program (50), false);
    multi.setName ("Split Me");
    multi.setComment ("multi comment");
    multi.getMidiChannelSplitter().addTargetPart (1);
    multi.getMidiChannelSplitter().addTargetPart (4);
    multi.getMidiChannelSplitter().setMessageType (3);
    // The part index comes first and the Multi second. Parts 0 to 15 get offsets 60 to 75, apart
    // from the Multi's own 50, so data mixed up between them can be noticed.
    for (int p = 0; p < 16; ++p)
    {
        processor().getMultipartProgram (p, 2).replaceDataBlock (program (60 + p), false);
        processor().getMultipartProgram (p, 2).setComment ("part " + juce::String (p));
    }

    ASSERT_TRUE (writer().addMultiProgramToSave (folder(), rows ({ 2 })));
    runJobs ([&] { writer().startSaveFileJob (false, {}); });

    const auto file = harness.folder().getChildFile ("Split Me.mul");
    ASSERT_TRUE (file.existsAsFile());
    auto& target = other.processor().getMultiProgramManager();
    // Row 7 differs from the source's row 2, so the load has to follow the selection and not a
    // position remembered from writing.
    select (target, 7);
    ASSERT_EQ (loadInto (other, &target, file, multiFilter), "");

    const auto& read = other.processor().getMultiProgram (7);
    EXPECT_EQ (dataOf (read), dataOf (multi));
    EXPECT_EQ (read.getRawComment(), "multi comment");
    EXPECT_EQ (read.getMidiChannelSplitter().getNumTargetParts(), 2);
    EXPECT_EQ (read.getMidiChannelSplitter().getMessageType(), 3);
    for (int p = 0; p < 16; ++p)
    {
        EXPECT_EQ (dataOf (other.processor().getMultipartProgram (p, 7)), dataOf (processor().getMultipartProgram (p, 2)));
        EXPECT_EQ (other.processor().getMultipartProgram (p, 7).getRawComment(), "part " + juce::String (p));
    }
}

TEST_F (FileWriterTest, SessionRoundTripRestoresEveryProgram)
{
    // The first and last Single and the last Multi are used because a session that is cut short or
    // shifted would go wrong at the ends of the lists.
    setSingle (0, 5, "First", "c0", true);
    setSingle (1023, 9, "Last", "c1023", false);
    processor().getMultiProgram (127).setComment ("last multi");

    runJobs ([&] { writer().addSessionFileToSave (folder(), true); });
    // No session name was set in this test, and the file is expected under the name "newSession".
    const auto file = harness.folder().getChildFile ("newSession.ssn");
    ASSERT_TRUE (file.existsAsFile());

    // A session replaces the whole content, so there is no target list to give; 9 is the filter id
    // for session files.
    ASSERT_EQ (loadInto (other, nullptr, file, 9), "");
    for (int row : { 0, 1023 })
    {
        EXPECT_EQ (dataOf (other.processor().getSingleProgram (row)), dataOf (processor().getSingleProgram (row)));
        EXPECT_EQ (other.processor().getSingleProgram (row).getRawComment(), processor().getSingleProgram (row).getRawComment());
        EXPECT_EQ (other.processor().getSingleProgram (row).getBookmark(), processor().getSingleProgram (row).getBookmark());
    }
    EXPECT_EQ (other.processor().getMultiProgram (127).getRawComment(), "last multi");
}

TEST_F (FileWriterTest, NamedFilesAskForANameAndRoundTrip)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (processor().createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    setSingle (10, 11, "One", "x", false);
    setSingle (11, 22, "Two", "y", false);

    struct Case
    {
        int filter;
        const char* typed;
        const char* expected;
    };
    // The first typed name holds a slash, which must become an underscore instead of naming a
    // subfolder. "bank" is used twice and gives two files, since the extension follows the kind of
    // file.
    const Case cases[] = {
        { collectionFilter, "my/col", "my_col.col" },
        { sysExFilter, "bank", "bank.syx" },
        { midiFilter, "bank", "bank.mid" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        // clang-format off
        if (c.filter == collectionFilter)  writer().addCollectionFileToSave (folder(), &singles(), rows ({ 10, 11 }));
        if (c.filter == sysExFilter)       writer().addSysExFileToSave (folder(), &singles(), rows ({ 10, 11 }));
        if (c.filter == midiFilter)        writer().addMidiFileToSave (folder(), &singles(), rows ({ 10, 11 }));
        // clang-format on

        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent())) != nullptr; }));
        // The proposed name is checked before it is replaced: rows 10 and 11 of the Singles appear
        // as A010 and A011.
        EXPECT_EQ (dialog->getNameEditor().getText(), "Singles A010-A011") << "two programs: the list and its rows";
        dialog->getNameEditor().setText (c.typed, true);
        writer().setFileName (c.typed);
        answerOk();
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! processor().getDialogHandler().isDialogUpOrPending(); }));

        const auto file = harness.folder().getChildFile (c.expected);
        ASSERT_TRUE (file.existsAsFile());

        auto& target = other.processor().getSingleProgramManager();
        juce::SparseSet<int> two;
        // The range excludes its end, so this selects rows 200 and 201, one for each program in
        // the file.
        two.addRange ({ 200, 202 });
        target.setSelectedItems (two);
        ASSERT_EQ (loadInto (other, &target, file, c.filter), "");
        EXPECT_EQ (dataOf (other.processor().getSingleProgram (200)), dataOf (processor().getSingleProgram (10)));
        EXPECT_EQ (dataOf (other.processor().getSingleProgram (201)), dataOf (processor().getSingleProgram (11)));
        // The comment is compared for the collection alone; a dump consists of its head, data,
        // checksum and end byte.
        if (c.filter == collectionFilter)
        {
            EXPECT_EQ (other.processor().getSingleProgram (201).getRawComment(), "y");
        }

        if (c.filter == sysExFilter)
        {
            // Every message is one whole dump with the synthesizer's checksum.
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            ASSERT_EQ (bytes.getSize(), 2 * PX_SysExFileFormat::shortDumpLength);
            // A Single dump is 9 head bytes, 256 data bytes, a checksum and an end byte, 267 in
            // total, so the second message starts at byte 267.
            for (size_t m = 0; m < 2; ++m)
                EXPECT_TRUE (processor().getApplicationManager().checkCheckSum (static_cast<const juce::uint8*> (bytes.getData()) + m * 267, 267));
        }
    }

    processor().editorBeingDeleted (window.get());
}

TEST_F (FileWriterTest, CancelDropsEveryQueuedJob)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (processor().createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    setSingle (0, 1, "Kept Out", {}, false);
    writer().addSingleProgramsToSave (folder(), &singles(), rows ({ 0 }));
    // With true the writer puts the given question on screen first, so the queued job waits for
    // the click.
    writer().startSaveFileJob (true, "Save?");
    PX_Dialog* dialog = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent())) != nullptr; }));
    WindowInput input;
    // Cancelling is expected to end the run with a report as well, which is what runJobs waits for
    // here.
    runJobs ([&] { EXPECT_TRUE (input.click (*dialog->getCancelButton())); });
    // Starts the writer again with nothing added. A job that outlived Cancel would be written now,
    // and the file check below would find it.
    runJobs ([&] { writer().startSaveFileJob (false, {}); });
    EXPECT_FALSE (harness.folder().getChildFile ("Kept Out.sng").exists());
    EXPECT_EQ (writer().getAction(), PX_HL_FileWriter::actionNone);
    processor().editorBeingDeleted (window.get());
}

TEST_F (FileWriterTest, RenameFolderAndDeleteJobs)
{
    // The calls for a new folder name no parent, so the file manager's root is pointed at the
    // test's folder, where "Presets" is expected.
    processor().getFileManager().setRoot (harness.folder());
    const auto file = harness.folder().getChildFile ("old.sng");
    file.replaceWithText ("x");

    // The typed name has no extension and holds a slash; the renamed file keeps .sng, and the
    // slash becomes an underscore.
    writer().setFileName ("new/name");
    runJobs ([&] { writer().addAndStartFileRenameJob (file, false); });
    EXPECT_FALSE (file.exists());
    const auto renamed = harness.folder().getChildFile ("new_name.sng");
    EXPECT_TRUE (renamed.existsAsFile());

    writer().setFileName ("Presets");
    runJobs ([&] { writer().addAndStartCreateFolderJob (false); });
    EXPECT_TRUE (harness.folder().getChildFile ("Presets").isDirectory());

    // Deleting for good always asks: without a window nothing is deleted.
    writer().addFileToDelete (renamed, false);
    // The run still has to end with a report although there is nobody to answer the question.
    runJobs ([&] { writer().startFileDeleteJobs (false); });
    EXPECT_TRUE (renamed.existsAsFile());

    // Through the question, Ok deletes.
    std::unique_ptr<juce::AudioProcessorEditor> window (processor().createEditorIfNeeded());
    ASSERT_TRUE (dialogOnScreen::showWindow (*window));
    writer().addFileToDelete (renamed, false);
    // Started outside runJobs, because the question holds the run up until the click; answerOk
    // does the waiting.
    writer().startFileDeleteJobs (false);
    answerOk();
    EXPECT_FALSE (renamed.exists());
    processor().editorBeingDeleted (window.get());
}

TEST_F (FileWriterTest, BlockFileCarriesThePageIntoAnotherSingle)
{
    constexpr int oscillatorBlock = 0;
    // The writer is not told which block to save, so the active filter id has to be set before the
    // job is added.
    harness.manager().setActiveFileFilterId (oscillatorBlock);
    setSingle (20, 33, "Osc Src", {}, false);

    ASSERT_TRUE (writer().addBlockFileToSave (folder(), &singles(), rows ({ 20 })));
    runJobs ([&] { writer().startSaveFileJob (false, {}); });

    juce::Array<juce::File> written;
    // The pattern leaves the rest of the name open, and exactly one match shows that one row gave
    // one file.
    harness.folder().findChildFiles (written, juce::File::findFiles, false, "Osc Src*");
    ASSERT_EQ (written.size(), 1);

    juce::MemoryBlock bytes;
    written[0].loadFileAsData (bytes);
    PX_SmallFileFormat::BlockFile block;
    ASSERT_EQ (PX_SmallFileFormat::readBlockFile (bytes.getData(), bytes.getSize(), block), "");
    // With no pairs the comparison loop at the end would pass without checking anything.
    ASSERT_FALSE (block.pairs.empty());

    // Loaded into the other instance's active Single, the page's bytes equal the source's.
    auto& targetList = other.processor().getSingleProgramManager();
    const int active = other.manager().getActiveSingleProgramId();
    // The id is used as an index below, so a negative one must stop the test here.
    ASSERT_GE (active, 0);
    ASSERT_EQ (loadInto (other, &targetList, written[0], oscillatorBlock), "");
    // Compares just the parameters stored in the file, because the rest of the target Single is
    // not part of the block.
    for (auto& pair : block.pairs)
        EXPECT_EQ (other.processor().getSingleProgram (active).getParameter (pair.parameter),
                   processor().getSingleProgram (20).getParameter (pair.parameter))
            << pair.parameter;
}
