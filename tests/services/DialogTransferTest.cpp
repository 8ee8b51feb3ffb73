/*
 * Runs program transfers through the real window, from the question dialog to a simulated
 * synthesizer and back. TransferWindow opens the data ports, attaches a report listener and
 * creates the editor, in that order. The tests queue jobs, start them with or without a question,
 * answer by click or key, and pump messages until the listener has heard that all jobs are done.
 * They then check what the synthesizer was asked for and which dialog is left.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <vector>

#include "librarian/lists/PX_SingleProgramManager.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_DialogParent.h"
#include "support/ComponentLookup.h"
#include "support/DialogOnScreen.h"
#include "support/JobReports.h"
#include "support/ProcessorHarness.h"
#include "support/ShownState.h"
#include "support/SimulatedSynth.h"
#include "support/SysexJobBarrier.h"
#include "support/TestHelpers.h"
#include "support/VirtualMidi.h"
#include "support/WindowInput.h"

namespace
{
    using testHelpers::rows;

    /** A window open over an instance whose data ports reach a simulated synthesizer. */
    struct TransferWindow
    {
        // The members are initialised before this body runs, so the ports are already open and the
        // listener attached when the window is created.
        TransferWindow()
        {
            EXPECT_TRUE (portsOpened);
            dumps().setConfimationTimeout (SimulatedSynth::answerArrivesWithinMs);
            window.reset (harness.processor().createEditorIfNeeded());
            ProcessorHarness::pump (20);
        }

        // The processor has to be told before its editor is deleted, and the editor has to go
        // before the harness that owns the processor, so this cannot be left to the members' own
        // destruction.
        ~TransferWindow()
        {
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
        }

        /** Opens the data ports and waits until the setup messages that opening them sends
            have gone out and been reported, before the test's listener is attached. */
        bool openSynthPorts()
        {
            // Runs while the members are still being initialised, so it may use harness and synth,
            // which are declared before portsOpened, but not reports or window. The chain stops at
            // the first step that fails, and the constructor reports it.
            auto& devices = ifc().getMidiDeviceManager();
            return harness.manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0)
                   && harness.manager().openDataMidiInput (devices.getInputId (ProcessorHarness::synthPortName), 0)
                   && sysexJobBarrier::waitForQueuedJobs (dumps(), VirtualMidiRecorder::drainMarkerMessage());
        }

        PX_AudioProcessor& ifc() { return harness.processor(); }
        PX_SysexDumpManager& dumps() { return ifc().getSysexDumpManager(); }
        PX_DialogHandler& dialogs() { return ifc().getDialogHandler(); }
        // Null when no dialog is up, and also when the one that is up is not a PX_Dialog.
        PX_Dialog* shownDialog() { return dynamic_cast<PX_Dialog*> (dialogs().getDialogComponent()); }

        // The order of these members matters: the synthesizer needs the harness's MIDI, the ports
        // are opened once the synthesizer exists, and the listener comes after that so it does not
        // count the setup messages.
        ProcessorHarness harness;
        SimulatedSynth synth { harness.midi(), ProcessorHarness::synthPortName, ProcessorHarness::synthPortName, 0 };
        const bool portsOpened = openSynthPorts();
        JobReports reports { dumps().getJobThread() };
        std::unique_ptr<juce::AudioProcessorEditor> window;
    };
}

TEST (DialogTransfer, DownloadAskedWithTheWindowOpenRunsOnOkWithItsProgressUntilAllJobsDone)
{
    TransferWindow f;
    ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
    WindowInput input;
    // The real pause between the jobs, so the bar's steps stay on screen long enough to be seen.
    f.dumps().setTransferPause (PX_AudioProcessor::sysExTransferPauseMs);
    // Queues three jobs, which is the number that the awaiting, request, report and picture counts
    // below all come back to.
    f.dumps().addProgramDownloadJobs (&f.ifc().getSingleProgramManager(), rows ({ 5, 6, 7 }), false);
    f.dumps().startProgramDownloadJobs (true);
    f.dialogs().showInfoDialog ("arrives while the question is up");
    ProcessorHarness::pump (30);

    auto* question = f.shownDialog();
    ASSERT_NE (question, nullptr);
    EXPECT_NE (componentLookup::findShowing<juce::Label> (*question, "Download"), nullptr) << "the title";
    EXPECT_TRUE (showsState (*question, [&] { question->setStyle (3); }, [&] { question->setStyle (8); })) << "OK and Cancel";
    auto& bar = componentLookup::first<lumoDialog::DialogProgressBar> (*question);
    EXPECT_FALSE (bar.isVisible()) << "no progress to show before the answer";
    EXPECT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 3);
    EXPECT_TRUE (f.synth.getRequests().empty()) << "nothing is sent before the answer";

    // The bar as it shows whenever a job's report reaches the test: each report goes to the
    // dialog too, in the order the jobs ended, so by the last report the bar shows the jobs
    // before it, however late the message thread came round.
    struct BarAtEachReport : JobReports
    {
        using JobReports::JobReports;

        // Records the report first and then pictures the bar. The bar pointer turns null when the
        // dialog is deleted, so a report that arrives later is still recorded but takes no
        // picture.
        void jobDoneMessageCallback (void* sender, PX_JobInfo info) override
        {
            JobReports::jobDoneMessageCallback (sender, info);

            if (bar != nullptr)
                pictures.push_back (bar->createComponentSnapshot (bar->getLocalBounds()));
        }

        juce::Component::SafePointer<lumoDialog::DialogProgressBar> bar;
        std::vector<juce::Image> pictures;
    } barAtEachReport (f.dumps().getJobThread());
    barAtEachReport.bar = &bar;
    // Set up before the click, because the dialog deletes its bar when it closes and the plain
    // reference is then no longer valid. This pointer turning null is how the test sees the
    // closing.
    juce::Component::SafePointer<lumoDialog::DialogProgressBar> watched (&bar);
    ASSERT_TRUE (input.click (*question->getOkButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.reports.allDone > 0; }));

    EXPECT_EQ (f.synth.getRequests().size(), 3u);
    EXPECT_EQ (f.reports.done.size(), 3u);
    ASSERT_EQ (barAtEachReport.pictures.size(), 3u) << "the dialog is up while the jobs run";
    EXPECT_GT (testHelpers::differingPixels (barAtEachReport.pictures.front(), barAtEachReport.pictures.back()), 0)
        << "the dialog's bar follows the jobs";
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return watched == nullptr; })) << "the job dialog closes when all jobs are done";

    // The info text that waited during the run is offered now, not dropped.
    PX_InfoBox* box = nullptr;
    // The predicate also stores the box it finds, so the check below uses the very one that ended
    // the wait.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (box = dynamic_cast<PX_InfoBox*> (f.dialogs().getDialogComponent())) != nullptr; }));
    EXPECT_EQ (componentLookup::named<juce::Label> (*box, "Info").getText(), juce::String ("arrives while the question is up"));
}

TEST (DialogTransfer, ASecondTransferStartedWhileTheFirstQuestionIsUpWaitsAndCannotCloseIt)
{
    TransferWindow f;
    ASSERT_TRUE (dialogOnScreen::showWindow (*f.window));
    WindowInput input;
    auto* singles = &f.ifc().getSingleProgramManager();

    // Rows 1 and 2 are queued separately, so that the counts tell which of the two transfers an
    // answer applies to.
    f.dumps().addProgramDownloadJobs (singles, rows ({ 1 }), false);
    f.dumps().startProgramDownloadJobs (true);
    ProcessorHarness::pump (30);
    auto* first = f.shownDialog();
    ASSERT_NE (first, nullptr);

    f.dumps().addProgramDownloadJobs (singles, rows ({ 2 }), false);
    f.dumps().startProgramUploadJobs (true);
    ProcessorHarness::pump (30);
    EXPECT_EQ (f.shownDialog(), first) << "one question at a time";
    // The count stays at 1, so the second job does not join the question already on screen; the
    // single request after OK confirms it.
    EXPECT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 1);

    ASSERT_TRUE (input.click (*first->getOkButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.reports.allDone > 0; }));
    EXPECT_EQ (f.synth.getRequests().size(), 1u);
    // Waits for the first dialog to go, so the question found further down can only be the new
    // one.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.dialogs().getDialogComponent() == nullptr; }));

    // The job that waited is asked about again and answered by Escape, as Cancel.
    f.dumps().startProgramDownloadJobs (true);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.shownDialog() != nullptr && f.shownDialog()->isShowing(); }));
    ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The result is ignored on purpose of the checks below, which repeat each condition and so
    // show which one was not met.
    ProcessorHarness::pumpUntil ([&] { return f.dumps().getNumJobsAwaitingAnswer() == 0 && ! f.dialogs().isDialogUpOrPending(); });
    EXPECT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 0);
    EXPECT_EQ (f.dialogs().getDialogComponent(), nullptr);
    EXPECT_FALSE (f.dialogs().isDialogUpOrPending());
}

TEST (DialogTransfer, AFinishedRunLeavesADialogItDidNotOpenUp)
{
    TransferWindow f;
    f.dumps().addProgramDownloadJobs (&f.ifc().getSingleProgramManager(), rows ({ 9 }), false);
    f.dumps().startProgramDownloadJobs (false); // no question: the run has no dialog of its own

    // Opened before messages are pumped again, so the dialog is already up when the end of the run
    // is reported to the listener.
    auto* rename = f.dialogs().showUserDialog ("Edit name or comment...", "", 5);
    ASSERT_NE (rename, nullptr);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.reports.allDone > 0; }));
    // Gives a close request that follows the last report time to arrive, or the check could pass
    // too early. The pointer is merely compared, so it does no harm if the dialog has gone.
    ProcessorHarness::pump (30);
    EXPECT_EQ (f.dialogs().getDialogComponent(), rename);
}
