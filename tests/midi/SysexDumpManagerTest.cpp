/*
 * Exercises the queued program jobs of PX_SysexDumpManager, mainly against a simulated synthesizer
 * on virtual MIDI ports. The usual path is to add jobs for some list rows, start them, pump until
 * the job thread reports that all is done, drain the port, and then compare requests, program
 * bytes and report texts. SysexTransferFixture holds the shared pieces, and its time-out decides
 * how soon an unanswered request is repeated. Reports and recorded requests pile up within a
 * fixture, so a test with several runs must clear the reports or count on from the earlier ones.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "catalogue/PX_HLControls.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/InfoTexts.h"
#include "support/JobReports.h"
#include "support/ProcessorHarness.h"
#include "support/SimulatedSynth.h"
#include "support/SysexJobBarrier.h"
#include "support/TestHelpers.h"
#include "support/VirtualMidi.h"

namespace
{
    using Bytes = std::vector<juce::uint8>;

    using testHelpers::rows;

    // Copies the program's data block into a vector, so that whole programs can be compared with
    // one EXPECT_EQ, both with each other and with the synthesizer's dumps.
    Bytes dataBytesOf (const PX_Program& program)
    {
        juce::MemoryBlock block;
        program.getDataBlock (block);
        auto* b = static_cast<const juce::uint8*> (block.getData());
        return Bytes (b, b + block.getSize());
    }

    /** The time-out for a test that asks the synthesizer for a silence or a refused answer
        before it answers: the window after which that silence ends a wait, and within which
        the answer after it must still arrive (through the port's thread and the input's). */
    constexpr int silenceWindowMs = 3000;
    /** Keeps the time-out the processor gives its transfers. */
    constexpr int processorsOwnTimeout = -1;

    /** A headless instance wired to a simulated synthesizer on its data ports. */
    struct SysexTransferFixture
    {
        // The members are initialised before this body runs, so the ports are already open and the
        // setup messages worked off here. The check is an EXPECT because googletest's ASSERT
        // macros return from the function, which a constructor does not allow.
        explicit SysexTransferFixture (int timeoutMs = SimulatedSynth::answerArrivesWithinMs)
        {
            EXPECT_TRUE (portsOpened);
            // Set only after the ports are open, so a very short time-out chosen by a test applies
            // to the test's own transfers and not to the setup run.
            if (timeoutMs != processorsOwnTimeout)
                dumps().setConfimationTimeout (timeoutMs);
        }

        PX_AudioProcessor& ifc() { return harness.processor(); }
        PX_SysexDumpManager& dumps() { return ifc().getSysexDumpManager(); }
        PX_ProgramManager* singles() { return &ifc().getSingleProgramManager(); }
        PX_ProgramManager* multis() { return &ifc().getMultiProgramManager(); }

        /** Opens the data ports and lets the setup messages that opening the output queues
            go out and be reported first, before the test's listener is attached; what the
            synthesizer received of them is forgotten. */
        bool openSynthPorts()
        {
            auto& devices = ifc().getMidiDeviceManager();
            // The chain stops at the first failure, so the wait for the setup jobs happens only
            // with both ports open. This runs while the fixture is still being constructed, before
            // reports exists, which is why it waits with workOffEverything() and not with
            // runUntilAllDone().
            const bool opened = harness.manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0)
                                && harness.manager().openDataMidiInput (devices.getInputId (ProcessorHarness::synthPortName), 0)
                                && workOffEverything();
            harness.midi().clearSentMessages (ProcessorHarness::synthPortName);
            return opened;
        }

        /** Waits for the job thread's report that all its jobs are done, and until all it
            sent has reached the synthesizer. The test starts one run at a time, and clears
            the reports of the one before. */
        bool runUntilAllDone()
        {
            // The drain has to come second: until the jobs are done, more messages can still be
            // handed to the port. As allDone is a running count, a value left over from an earlier
            // run would end this wait at once.
            return ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }) && drainSynth();
        }

        /** Waits until the job thread has worked off every job started so far, in however
            many runs, and all it sent has reached the synthesizer. */
        bool workOffEverything()
        {
            return sysexJobBarrier::waitForQueuedJobs (dumps(), VirtualMidiRecorder::drainMarkerMessage()) && drainSynth();
        }

        bool drainSynth()
        {
            return VirtualMidiRecorder::drainOutput (ifc().getMidiDeviceManager(), harness.midi(), ProcessorHarness::synthPortName);
        }

        std::vector<Bytes> sentToSynth()
        {
            // Holds what was sent since the ports were opened, over all runs of the test, because
            // only openSynthPorts() clears the record.
            return VirtualMidiRecorder::sentBytes (harness.midi(), ProcessorHarness::synthPortName);
        }

        // The order of these four members matters. The synthesizer needs the harness's MIDI ports,
        // portsOpened calls into the harness and must find the synthesizer attached, and reports
        // comes last so that it does not count the setup run. Destruction goes the other way
        // round, so the harness outlives everything that refers to it.
        ProcessorHarness harness;
        SimulatedSynth synth { harness.midi(), ProcessorHarness::synthPortName, ProcessorHarness::synthPortName, 0 };
        const bool portsOpened = openSynthPorts();
        JobReports reports { dumps().getJobThread() };
    };
}

TEST (SysexDumpManager, DownloadsSinglesWithOneRequestEach)
{
    SysexTransferFixture f;
    // Rows count from 0 in banks of 128, while the bank byte of a request counts from 1. Row 5 is
    // therefore bank 1, program 5, and row 300 = 2 * 128 + 44 is bank 3, program 44 (0x2C).
    f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 5, 300 }), false);
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());

    const auto sent = f.sentToSynth();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0], VirtualMidiRecorder::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x30, 0x01, 0x05, 0xF7 }));
    EXPECT_EQ (sent[1], VirtualMidiRecorder::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x30, 0x03, 0x2C, 0xF7 }));

    EXPECT_EQ (dataBytesOf (f.ifc().getSingleProgram (5)), SimulatedSynth::makeInitialSingle (1, 5));
    EXPECT_EQ (dataBytesOf (f.ifc().getSingleProgram (300)), SimulatedSynth::makeInitialSingle (3, 44));

    ASSERT_EQ (f.reports.done.size(), 2u);
    // The texts give the bank as a letter and the program with three digits, so row 300 reads
    // C044.
    EXPECT_TRUE (f.reports.done[0].getText().startsWith ("Singleprogram A005: ")) << f.reports.done[0].getText();
    EXPECT_TRUE (f.reports.done[1].getText().startsWith ("Singleprogram C044: ")) << f.reports.done[1].getText();
    // Progress is relative to the whole run: it reaches 1.0 with the last of the two jobs.
    EXPECT_DOUBLE_EQ (f.reports.done[1].getProgress(), 1.0);
}

TEST (SysexDumpManager, EditBufferAndMultiRequestsAskForTheirBanks)
{
    struct Case
    {
        const char* name;
        bool multiList;
        bool editBuffer;
        int row;
        // The part of a request that getRequests() keeps: the three bytes that stand before the
        // closing 0xF7 in the full messages of the test above, namely the kind of dump, the bank
        // and the program.
        Bytes request;
    };
    const Case cases[] = {
        // clang-format off
        { "Single edit buffer", false, true,  0, { 0x30, 0x00, 0x40 } },
        { "Multi edit buffer",  true,  true,  0, { 0x31, 0x00, 0x00 } },
        { "Multi 7",            true,  false, 7, { 0x31, 0x01, 0x07 } },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new fixture for each case, so the counts of requests and reports start from zero.
        SysexTransferFixture f;
        f.dumps().addProgramDownloadJobs (c.multiList ? f.multis() : f.singles(), rows ({ c.row }), c.editBuffer);
        f.dumps().startProgramDownloadJobs (false);
        ASSERT_TRUE (f.runUntilAllDone());

        const auto requests = f.synth.getRequests();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0], c.request);
        EXPECT_EQ (f.reports.done.size(), 1u);
        EXPECT_TRUE (f.reports.failed.empty());
    }
}

TEST (SysexDumpManager, RetriesUntilTheSynthesizerAnswers)
{
    struct Case
    {
        const char* name;
        int silent;
        int badChecksums;
        int truncated;
        double delayMs;
        // Each silent, damaged or cut-off answer costs one attempt, so this is their sum plus one.
        // A delay within the time-out costs none.
        int expectedRequests;
    };
    const Case cases[] = {
        // clang-format off
        { "answers after a short delay",     0, 0, 0, 60.0, 1 },
        { "silent for the first 2 requests", 2, 0, 0, 0.0,  3 },
        { "bad checksum first",              0, 1, 0, 0.0,  2 },
        { "truncated dump first",            0, 0, 1, 0.0,  2 },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cases with a repeat must sit out the full time-out for each lost answer, so they get the
        // shorter window: two silent requests take about 2 * 3000 ms. The delayed case loses no
        // answer and can afford the generous one.
        SysexTransferFixture f (c.expectedRequests > 1 ? silenceWindowMs : SimulatedSynth::answerArrivesWithinMs);
        f.synth.setSilentForNextRequests (c.silent);
        f.synth.setBadChecksumForNextAnswers (c.badChecksums);
        f.synth.setTruncateNextAnswers (c.truncated);
        f.synth.setAnswerDelayMs (c.delayMs);

        f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 9 }), false);
        f.dumps().startProgramDownloadJobs (false);
        ASSERT_TRUE (f.runUntilAllDone());

        EXPECT_EQ ((int) f.synth.getRequests().size(), c.expectedRequests);
        // Checks that the data came from the good answer: a dump with a bad checksum or a missing
        // end must not be what ends up in the program.
        EXPECT_EQ (dataBytesOf (f.ifc().getSingleProgram (9)), SimulatedSynth::makeInitialSingle (1, 9));

        // One report per unanswered attempt, with one more dot each, then the confirmation.
        ASSERT_EQ ((int) f.reports.done.size(), c.expectedRequests);
        // With three expected requests this checks reports 0 and 1, which end in one and two dots,
        // and leaves report 2 for the confirmation. With one expected request the body does not
        // run. Progress stays at 0.0 because a repeated job has not been completed.
        for (int i = 0; i + 1 < c.expectedRequests; ++i)
        {
            EXPECT_EQ (f.reports.done[(size_t) i].getText(), "Expected Sysex dump missing! Next attempt" + juce::String::repeatedString (".", i + 1));
            EXPECT_DOUBLE_EQ (f.reports.done[(size_t) i].getProgress(), 0.0);
        }
        EXPECT_TRUE (f.reports.done.back().getText().contains ("downloaded"));
        EXPECT_TRUE (f.reports.failed.empty());
    }
}

TEST (SysexDumpManager, UnansweredRequestIsDroppedWithItsTextAndTheRestStillRuns)
{
    // The answered job's reply travels through the virtual MIDI thread; on a loaded machine
    // it may miss a short time-out once, so a repeated request of that job is allowed.
    SysexTransferFixture f (150);
    f.synth.setSilentForNextRequests (10); // the first job's ten attempts all go unanswered

    f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 1, 2 }), false);
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());

    const auto requests = f.synth.getRequests();
    // Ten attempts for row 1 and at least one for row 2. The count has no upper bound here because
    // a slow answer may cause row 2 to be asked for again.
    ASSERT_GE (requests.size(), 11u);
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ (requests[i], (Bytes { 0x30, 0x01, (juce::uint8) (i < 10 ? 0x01 : 0x02) }))
            << "ten attempts for the first job, the eleventh execution sends nothing; request " << i;

    ASSERT_EQ (f.reports.failed.size(), 1u);
    EXPECT_EQ (f.reports.failed[0].getSecondText(), "Program download failed! Please check Midi input and synthesizer settings!");
    // Index 9 is the report of the tenth attempt, so the text ends in ten dots. The job is given
    // up only after that, and its failure goes to the failed list instead of adding another report
    // here.
    EXPECT_EQ (f.reports.done[9].getText(), "Expected Sysex dump missing! Next attempt..........");

    // Without this check the test could not tell a dropped job from one whose data arrived
    // unnoticed.
    EXPECT_NE (dataBytesOf (f.ifc().getSingleProgram (1)), SimulatedSynth::makeInitialSingle (1, 1)) << "never arrived";
    EXPECT_EQ (dataBytesOf (f.ifc().getSingleProgram (2)), SimulatedSynth::makeInitialSingle (1, 2));
    EXPECT_TRUE (f.reports.done.back().getText().startsWith ("Singleprogram A002"));

    // Without a window the failure text waits for the next one.
    EXPECT_TRUE (infoTexts::waiting (f.ifc()).contains ("Program download failed! Please check Midi input and synthesizer settings!"));
}

TEST (SysexDumpManager, ADumpThatWasNotAskedForNeverEndsAnotherJobsWait)
{
    SysexTransferFixture f (200);
    // Silences only the answers to requests. The two dumps below are sent by explicit calls, so
    // they are the only ones that reach the plugin.
    f.synth.setAlwaysSilent (true);
    f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 5 }), false);
    f.dumps().startProgramDownloadJobs (false);

    // The dumps must arrive while the job is waiting, so the test first makes sure that its
    // request has gone out.
    ASSERT_TRUE (f.synth.waitForRequests (1));
    f.synth.sendUnsolicitedSingleDump (2, 7);  // another Single
    f.synth.sendUnsolicitedMultiDump (1, 5);   // another kind

    // The job must still be waiting: its second attempt goes out after the time-out.
    ASSERT_TRUE (f.synth.waitForRequests (2));
    // Gives reports still on their way time to arrive, so that a wrong confirmation would be in
    // the list when it is searched.
    ProcessorHarness::pump (20);
    for (const auto& info : f.reports.done)
        EXPECT_FALSE (info.getText().contains ("downloaded")) << info.getText();

    // The unsolicited dumps still replaced their own targets.
    EXPECT_EQ (dataBytesOf (f.ifc().getSingleProgram (128 + 7)), SimulatedSynth::makeInitialSingle (2, 7));

    // The job would go on repeating its request, so the run is ended by hand. The count is taken
    // first to tell the end caused by the reset from an earlier one.
    const int allDoneBefore = f.reports.allDone;
    f.dumps().getJobThread().reset();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.reports.allDone > allDoneBefore; })) << "the reset ends the run";
}

TEST (SysexDumpManager, LateAnswersConfirmOnlyTheirOwnRequest)
{
    SysexTransferFixture f (100);
    // Leaving pauses aside, the first request for A010 goes out at 0 ms and is repeated at 100 ms,
    // and the answer at 160 ms confirms it during the second wait. The answer to the repeat then
    // comes in while the job for A011 is waiting, and must not be taken for that job's own.
    f.synth.setAnswerDelayMs (160); // later than the time-out: each answer lands during the next wait

    f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 10, 11, 12 }), false);
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());

    // Keeps only the program's name from each confirmation. The "Next attempt" reports in between
    // are left out, because their number depends on timing.
    std::vector<juce::String> confirmations;
    for (const auto& info : f.reports.done)
        if (info.getText().contains ("downloaded"))
            confirmations.push_back (info.getText().upToFirstOccurrenceOf (":", false, false));

    ASSERT_EQ (confirmations.size(), 3u);
    EXPECT_EQ (confirmations[0], "Singleprogram A010");
    EXPECT_EQ (confirmations[1], "Singleprogram A011");
    EXPECT_EQ (confirmations[2], "Singleprogram A012");
    EXPECT_TRUE (f.reports.failed.empty());
}

TEST (SysexDumpManager, UploadsSendChecksummedDumpsWithTheirProgressTexts)
{
    SysexTransferFixture f;
    f.ifc().getMultiProgram (7).setName ("Stage 7");
    f.ifc().getSingleProgram (5).setName ("Lead 5");

    f.dumps().addProgramUploadJobs (f.multis(), rows ({ 7 }), false);
    f.dumps().addProgramUploadJobs (f.singles(), rows ({ 5 }), false);
    // Multipart rows run through the parts of one Multi after the other, 16 to a Multi, so 5 * 16
    // + 3 = 83 is part 3 of Multi 5. getMultipartProgram() takes the part first and the Multi
    // second.
    f.dumps().addProgramUploadJobs (&f.ifc().getMultipartManager(), rows ({ 5 * 16 + 3 }), false);
    f.dumps().startProgramUploadJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());

    // The job thread being done only says that the messages were sent. The synthesizer's memory is
    // read once it has counted all three uploads.
    ASSERT_TRUE (f.synth.waitForUploads (3));
    EXPECT_EQ (f.synth.getNumRejectedUploads(), 0) << "every checksum was right";
    EXPECT_EQ (f.synth.getMulti (1, 7), dataBytesOf (f.ifc().getMultiProgram (7)));
    EXPECT_EQ (f.synth.getSingle (1, 5), dataBytesOf (f.ifc().getSingleProgram (5)));
    // A part is uploaded to bank 0 under its part number. The number of its Multi does not appear
    // in the target.
    EXPECT_EQ (f.synth.getSingle (0, 3), dataBytesOf (f.ifc().getMultipartProgram (3, 5)));

    // The three lists share one queue and are worked off in the order they were added, which fixes
    // the index of each text.
    ASSERT_EQ (f.reports.done.size(), 3u);
    EXPECT_EQ (f.reports.done[0].getText(), "Uploading Multiprogram 7 'Stage 7'");
    EXPECT_EQ (f.reports.done[1].getText(), "Uploading Singleprogram A005 'Lead 5'");
    EXPECT_TRUE (f.reports.done[2].getText().startsWith ("Uploading Multipart Program 3 '"));
}

TEST (SysexDumpManager, WithoutADataOutputTransfersAbortEverything)
{
    // Uses the bare harness instead of the fixture, because the fixture would open the data ports.
    ProcessorHarness harness;
    auto& dumps = harness.processor().getSysexDumpManager();
    JobReports reports (dumps.getJobThread());

    dumps.addProgramDownloadJobs (&harness.processor().getSingleProgramManager(), rows ({ 1, 2 }), false);
    dumps.startProgramDownloadJobs (false);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }));

    // Aborted jobs are reported neither as done nor as failed. The end of the run is still
    // announced, which is what the wait above relies on.
    EXPECT_TRUE (reports.done.empty());
    EXPECT_TRUE (reports.failed.empty());
    EXPECT_EQ (dumps.getJobThread().getNumJobs(), 0);
}

TEST (SysexDumpManager, InitialisationResetsProgramsWithoutSendingAnything)
{
    SysexTransferFixture f;
    auto& single = f.ifc().getSingleProgram (3);
    // Moves the Single and the part away from their initial values first, so that the expectations
    // below can only be met by a real reset.
    single.setComment ("kept?");
    single.setBookmark (true);
    single.setParameter (20, 99);
    auto& part = f.ifc().getMultipartProgram (2, 4);
    part.setComment ("part comment");
    part.setEditState (1);

    f.dumps().addProgramInitJobs (f.singles(), rows ({ 3 }), false);
    // Row 4 * 16 + 2 = 66 is part 2 of Multi 4, the program changed above.
    f.dumps().addProgramInitJobs (&f.ifc().getMultipartManager(), rows ({ 4 * 16 + 2 }), false);
    f.dumps().startProgramInitJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());

    juce::MemoryBlock init = f.ifc().getControls().initSingleData;
    EXPECT_EQ (dataBytesOf (single), Bytes (static_cast<const juce::uint8*> (init.getData()), static_cast<const juce::uint8*> (init.getData()) + init.getSize()));
    EXPECT_EQ (single.getComment(), "No Comment");
    EXPECT_FALSE (single.getBookmark());
    // The two kinds end differently: the Single is left at edit state 1 with one undo level, while
    // the part goes back from 1 to 0.
    EXPECT_EQ (single.getEditState(), 1);
    EXPECT_EQ (single.getUndoLevel(), 1);
    EXPECT_EQ (part.getComment(), "No Comment");
    EXPECT_EQ (part.getEditState(), 0);
    EXPECT_TRUE (f.sentToSynth().empty());
    ASSERT_EQ (f.reports.done.size(), 2u);
    EXPECT_TRUE (f.reports.done[0].getText().startsWith ("Initializing Singleprogram A003 '"));
    EXPECT_TRUE (f.reports.done[1].getText().startsWith ("Initializing Multipart Program 2 '"));
}

TEST (SysexDumpManager, InitialisingASingleForgetsItsUndoHistory)
{
    ProcessorHarness harness;
    auto& p = harness.processor();
    auto& undo = p.getUndoCore();
    // An untouched Single supplies the count that belongs to an empty history, so the test does
    // not depend on what that number is.
    const int fresh = undo.getNumUndoActions (500);

    juce::MemoryBlock changed;
    p.getSingleProgram (3).getDataBlock (changed);
    // Only this copy is altered. The exchange needs a block that differs from the current one, and
    // a single byte is enough.
    static_cast<juce::uint8*> (changed.getData())[30] = 99;
    undo.recordSingleProgramExchange (3, changed, "No Comment", "changed");
    // Makes sure there is a history to forget. Without it, the last check would hold even if
    // initialising left the history alone.
    ASSERT_GT (undo.getNumUndoActions (3), fresh);

    auto& dumps = p.getSysexDumpManager();
    JobReports reports (dumps.getJobThread());
    dumps.addProgramInitJobs (&p.getSingleProgramManager(), rows ({ 3 }), false);
    dumps.startProgramInitJobs (false);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }));
    EXPECT_EQ (reports.done.size(), 1u);

    EXPECT_EQ (undo.getNumUndoActions (3), fresh);
}

TEST (SysexDumpManager, FindDoublesBookmarksEqualSinglesOnly)
{
    SysexTransferFixture f;
    auto& singles = f.ifc().getSingleProgs();
    // Gives each Single a name of its own, so that programs which start out alike do not count as
    // doubles and Single 40 has no partner.
    for (size_t i = 0; i < singles.size(); ++i)
        singles[i].setName ("S" + juce::String ((int) i));

    juce::MemoryBlock block;
    // Makes Single 9 equal to Single 3 in data, name included, and also in comment.
    f.ifc().getSingleProgram (3).getDataBlock (block);
    f.ifc().getSingleProgram (9).replaceDataBlock (block, false);
    f.ifc().getSingleProgram (9).setComment (f.ifc().getSingleProgram (3).getComment());
    f.ifc().getSingleProgram (700).setBookmark (true); // cleared by the first job

    f.dumps().addFindSingleDoubleJobs (rows ({ 3, 9, 40 }), true);
    f.dumps().startFindSingleDoublesJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());

    // The clearing of old bookmarks is a job of its own, so three rows give four reports.
    EXPECT_EQ (f.reports.done.size(), 4u) << "Single 3 with clearing, then 3, 9 and 40";
    EXPECT_TRUE (f.ifc().getSingleProgram (3).getBookmark());
    EXPECT_TRUE (f.ifc().getSingleProgram (9).getBookmark());
    EXPECT_FALSE (f.ifc().getSingleProgram (40).getBookmark()) << "no equal program, so not bookmarked";
    EXPECT_FALSE (f.ifc().getSingleProgram (700).getBookmark());
    EXPECT_EQ (f.reports.done[0].getText(), "Searching for doubles of 'S3'...");
}

TEST (SysexDumpManager, QuestionsWaitApartUntilAnsweredAndStayQueuedWithoutAWindow)
{
    SysexTransferFixture f;
    f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 5 }), false);
    // The jobs are set aside instead of run, yet they do not count as awaiting an answer, because
    // no question could be shown.
    f.dumps().startProgramDownloadJobs (true); // no window: nobody can be asked
    EXPECT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 0);

    // A setup message started meanwhile must not take the download with it.
    f.dumps().addMidiMessageSendJob (juce::MidiMessage::controllerEvent (1, 7, 100));
    f.dumps().startMidiMessageSendJobs();
    ASSERT_TRUE (f.runUntilAllDone());
    // One message in all and no request among the recorded ones: the start of the setup message
    // ran that message alone.
    EXPECT_TRUE (f.synth.getRequests().empty());
    ASSERT_EQ (f.sentToSynth().size(), 1u);

    // A start without asking runs what waited.
    f.reports.clear();
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());
    EXPECT_EQ (f.synth.getRequests().size(), 1u);

    // Nothing waits any more: the next start runs nothing.
    f.reports.clear();
    // Gives this start something to run, since without a job there might be no report for
    // runUntilAllDone() to wait for. The request count stays at 1 because the synthesizer counts
    // over the whole test.
    f.dumps().addMidiMessageSendJob (juce::MidiMessage::controllerEvent (1, 7, 101));
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());
    EXPECT_EQ (f.synth.getRequests().size(), 1u);
}

TEST (SysexDumpManager, CancelDiscardsTheJobsAndNeverReportsTheWaitingOneDone)
{
    // Long enough for the cancel to fall into the first wait, so that a second request could not
    // be explained by a time-out.
    SysexTransferFixture f (5000);
    f.synth.setAlwaysSilent (true);
    f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 5, 6 }), false);
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.synth.waitForRequests (1));

    f.dumps().handleDialogAnswer (false); // the Cancel button's path
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.reports.allDone == 1; })) << "the cancel ends the run at once";
    EXPECT_EQ (f.dumps().getJobThread().getNumJobs(), 0);

    // A setup message started now runs once the thread has let the cancelled request go: its
    // run's reports come after anything the cancelled one could still report.
    f.dumps().addMidiMessageSendJob (juce::MidiMessage::controllerEvent (1, 7, 100));
    f.dumps().startMidiMessageSendJobs();
    // The reports are not cleared between the runs: the cancel brought the count to 1, and the
    // setup run brings it to 2.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.reports.allDone == 2; }));
    ASSERT_TRUE (f.drainSynth());

    EXPECT_EQ (f.reports.done.size(), 1u) << "only the setup message's job: the cancelled request is never reported done";
    EXPECT_TRUE (f.reports.failed.empty());
    EXPECT_EQ (f.synth.getRequests().size(), 1u) << "neither the cancelled request nor the one behind it goes out again";
    // The first download request and the setup message.
    EXPECT_EQ (f.sentToSynth().size(), 2u);
}

TEST (SysexDumpManager, EndToEndDownloadWithTheRealTimeOut)
{
    // The processor's own time-out and pause: the synthesizer gets 2000 ms to answer.
    SysexTransferFixture f (processorsOwnTimeout);
    f.dumps().setTransferPause (PX_AudioProcessor::sysExTransferPauseMs);
    f.synth.setSilentForNextRequests (1);
    f.synth.setPaceAtWireSpeed (true);

    const auto start = juce::Time::getMillisecondCounter();
    f.dumps().addProgramDownloadJobs (f.multis(), rows ({ 3 }), false);
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());
    // Taken over the whole run, from before the jobs are added, so the paced answer and the load
    // of the machine add to it. That is why only a lower bound is checked: 2000 + 300 - 50 = 2250
    // ms.
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_GE (elapsed, 2000u + 300u - 50u) << "one full time-out and pause before the second attempt (less a margin for stamps on a loaded machine)";
    EXPECT_EQ (dataBytesOf (f.ifc().getMultiProgram (3)), SimulatedSynth::makeInitialMulti (1, 3));
    // Report 0 is the notice of the next attempt after the silent request, and report 1 is the
    // confirmation.
    ASSERT_EQ (f.reports.done.size(), 2u);
    EXPECT_TRUE (f.reports.done[1].getText().startsWith ("Multiprogram A003: "));
}

TEST (SysexDumpManager, ThePauseSetSeparatesEachRequestAndEachSend)
{
    struct Case
    {
        const char* name;
        bool download;
    };
    for (const Case c : { Case { "requests", true }, Case { "sends", false } })
    {
        SCOPED_TRACE (c.name);
        SysexTransferFixture f;
        // The 200 ms extra must stay well above the 50 ms of tolerance used below. As it is, the
        // smallest gap accepted is still 150 ms longer than the default pause, so falling back to
        // the default would fail the test.
        constexpr int pauseMs = PX_ProgramTransferJob::transferPauseMs + 200; // longer than a job's own
        f.dumps().setTransferPause (pauseMs);

        // The linked-Singles job queues its own requests, for A009 and A010, which its parts name.
        if (c.download)
        {
            auto& multi = f.ifc().getMultiProgram (4);
            for (int part = 0; part < f.ifc().getNumMultiparts(); ++part)
            {
                multi.setPartLinkedProgramBank (part, 0);
                // Parts 0 to 7 name A009 and the others A010. The job asks for each Single once,
                // however many parts name it, so together with the request for row 1 three
                // messages go out, as many as in the upload case.
                multi.setPartLinkedProgramId (part, part < 8 ? 9 : 10);
            }

            f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 1 }), false);
            f.dumps().addLinkedSinglesRequestJobs (&f.ifc().getMultiProgramManager(), rows ({ 4 }));
            f.dumps().startProgramDownloadJobs (false);
        }
        else
        {
            f.dumps().addProgramUploadJobs (f.singles(), rows ({ 1, 2, 3 }), false);
            f.dumps().startProgramUploadJobs (false);
        }

        ASSERT_TRUE (f.runUntilAllDone());
        // Takes the messages rather than their bytes, because the gaps are read from their time
        // stamps, which are in milliseconds.
        const auto sent = VirtualMidiRecorder::sentMessages (f.harness.midi(), ProcessorHarness::synthPortName);
        ASSERT_EQ (sent.size(), 3u);

        // The gap must show the pause set, not the default one. It is measured where the job
        // thread hands each message to the port (the message's stamp): the port's own thread
        // may be held up by a loaded machine for one message and not the next.
        static_assert (pauseMs - 50 > PX_ProgramTransferJob::transferPauseMs);
        for (size_t i = 1; i < sent.size(); ++i)
            EXPECT_GE (sent[i].message.getTimeStamp() - sent[i - 1].message.getTimeStamp(), pauseMs - 50.0) << "message " << i;
    }
}

TEST (SysexDumpManager, ARunOfSetupMessagesNeverClosesAQuestionOrAnInfoBox)
{
    SysexTransferFixture f;
    auto& dialogs = f.ifc().getDialogHandler();
    // With a window open, a question can be shown, so the jobs started below wait for its answer.
    std::unique_ptr<juce::AudioProcessorEditor> window (f.harness.processor().createEditorIfNeeded());

    // An ASSERT in here leaves only the lambda, not the test. The pump at the end gives a dialog
    // that was wrongly told to close the time to disappear before the caller looks.
    auto runSetupMessages = [&] {
        f.reports.clear();
        f.dumps().addMidiMessageSendJob (juce::MidiMessage::controllerEvent (1, 7, 100));
        f.dumps().startMidiMessageSendJobs();
        ASSERT_TRUE (f.runUntilAllDone());
        ProcessorHarness::pump (40);
    };

    {
        SCOPED_TRACE ("a Download question waiting for its answer");
        f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 5 }), false);
        f.dumps().startProgramDownloadJobs (true);
        ProcessorHarness::pump (30);
        // The pointer is kept as the dialog's identity: the same address afterwards shows that the
        // question was neither closed nor replaced.
        auto* question = dialogs.getDialogComponent();
        ASSERT_NE (question, nullptr);

        runSetupMessages();
        EXPECT_EQ (dialogs.getDialogComponent(), question);
        EXPECT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 1);

        f.reports.clear();
        // Answering yes releases the download that was waiting. Its single request shows that the
        // setup run in between had not already taken it along.
        f.dumps().handleDialogAnswer (true);
        ASSERT_TRUE (f.runUntilAllDone());
        EXPECT_EQ (f.synth.getRequests().size(), 1u);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() == nullptr; })) << "its own dialog closes when its jobs are done";
    }

    {
        SCOPED_TRACE ("an info box with two queued texts");
        dialogs.showInfoDialog ("first error");
        dialogs.showInfoDialog ("second error");
        ProcessorHarness::pump (30);
        auto* box = dialogs.getDialogComponent();
        ASSERT_NE (box, nullptr);

        runSetupMessages();
        EXPECT_EQ (dialogs.getDialogComponent(), box);
        window->addToDesktop (0);
        window->setVisible (true);
        // Both texts must still be there in their order, so the run has neither closed the box nor
        // moved it on to the next text.
        EXPECT_EQ (infoTexts::readBox (dialogs), juce::StringArray ({ "first error", "second error" }));
    }

    // The dialog goes first, while the window it was opened in still exists.
    dialogs.killDialog();
    f.harness.processor().editorBeingDeleted (window.get());   // as a host does before deleting it
    window.reset();
}

TEST (SysexDumpManager, JobsOfAQuestionThatClosesWithoutAnAnswerNeverRun)
{
    SysexTransferFixture f;
    auto& dialogs = f.ifc().getDialogHandler();
    std::unique_ptr<juce::AudioProcessorEditor> window (f.harness.processor().createEditorIfNeeded());

    // Both closes capture window by reference, so the second one leaves it null and the loop can
    // see that. The processor has to be told before the editor is deleted, because JUCE hands out
    // the active editor again from createEditorIfNeeded() until then.
    const std::vector<std::pair<const char*, std::function<void()>>> closes {
        { "another close", [&] { dialogs.closeDialog (20); } },
        { "the window closing", [&] { f.harness.processor().editorBeingDeleted (window.get()); window.reset(); } },
    };

    for (const auto& [name, close] : closes)
    {
        SCOPED_TRACE (name);
        // Keeps the loop independent of the order of the cases: whichever close ran before, a
        // window is there to show the question.
        if (window == nullptr)
            window.reset (f.harness.processor().createEditorIfNeeded());

        f.dumps().addProgramDownloadJobs (f.singles(), rows ({ 5 }), false);
        f.dumps().startProgramDownloadJobs (true);
        ProcessorHarness::pump (30);
        ASSERT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 1);

        close();
        ProcessorHarness::pump (30);
        EXPECT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 0) << "released as by Cancel";

        // Whatever starts later, the download never runs without the user's OK.
        if (window == nullptr)
            window.reset (f.harness.processor().createEditorIfNeeded());
        f.dumps().addMidiMessageSendJob (juce::MidiMessage::controllerEvent (1, 7, 100));
        f.dumps().startMidiMessageSendJobs();
        // A start without asking would also run a download that had merely been set aside, so this
        // shows that the jobs were really discarded.
        f.dumps().startProgramDownloadJobs (false);
        // Two starts may give one run or two, so the test waits for the queue itself and not for a
        // single report of all done.
        ASSERT_TRUE (f.workOffEverything());
        EXPECT_TRUE (f.synth.getRequests().empty());
    }

    dialogs.killDialog();
    f.harness.processor().editorBeingDeleted (window.get());   // as a host does before deleting it
    window.reset();
}

TEST (SysexDumpManager, ACopyOfLinkedSinglesThatFailedToDownloadOverwritesNothing)
{
    // Ten unanswered attempts take only about 200 ms of waiting at this time-out.
    SysexTransferFixture f (20);
    auto& multi = f.ifc().getMultiProgram (4);
    for (int part = 0; part < f.ifc().getNumMultiparts(); ++part)
    {
        multi.setPartLinkedProgramBank (part, 0);
        multi.setPartLinkedProgramId (part, 9); // every part names Single A009
    }

    // The parts hold something other than the Single they name.
    for (int part = 0; part < f.ifc().getNumMultiparts(); ++part)
        f.ifc().getMultipartProgram (part, 4).setName ("Part" + juce::String (part));
    std::vector<Bytes> before;
    for (int part = 0; part < f.ifc().getNumMultiparts(); ++part)
        before.push_back (dataBytesOf (f.ifc().getMultipartProgram (part, 4)));

    f.synth.setAlwaysSilent (true);
    f.dumps().addLinkedSinglesRequestJobs (&f.ifc().getMultiProgramManager(), rows ({ 4 }));
    f.dumps().startInitMultiFromSinglesJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());

    // All parts name the same Single, so there is one request job, and these are its ten attempts.
    EXPECT_EQ (f.synth.getRequests().size(), 10u);
    for (int part = 0; part < f.ifc().getNumMultiparts(); ++part)
        EXPECT_EQ (dataBytesOf (f.ifc().getMultipartProgram (part, 4)), before[(size_t) part]) << "part " << part;

    ASSERT_EQ (f.reports.failed.size(), 2u) << "the request and the copy that needed it";
    EXPECT_EQ (f.reports.failed[1].getSecondText(), "Program download failed! Please check Midi input and synthesizer settings!");

    // With the synthesizer answering, the same copy goes through.
    f.synth.setAlwaysSilent (false);
    // 20 ms was chosen for silence and could be too short for a real answer, so the time-out is
    // raised before the synthesizer speaks again.
    f.dumps().setConfimationTimeout (SimulatedSynth::answerArrivesWithinMs);
    f.reports.clear();
    f.dumps().addLinkedSinglesRequestJobs (&f.ifc().getMultiProgramManager(), rows ({ 4 }));
    f.dumps().startInitMultiFromSinglesJobs (false);
    ASSERT_TRUE (f.runUntilAllDone());
    EXPECT_TRUE (f.reports.failed.empty());
    // The links set at the start still hold, so the second run copies A009 into the parts. Part 7
    // is looked at as an example.
    EXPECT_EQ (dataBytesOf (f.ifc().getMultipartProgram (7, 4)), dataBytesOf (f.ifc().getSingleProgram (9)));

    // The first run's failure text still waits for a window.
    EXPECT_TRUE (infoTexts::waiting (f.ifc()).contains ("Program download failed! Please check Midi input and synthesizer settings!"));
}
