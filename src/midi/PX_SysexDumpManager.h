#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <functional>
#include <set>

#include "core/bus/PX_MessageBroadcaster.h"
#include "core/jobs/PX_CallbackThread.h"
#include "core/jobs/PX_ThreadCallback.h"
#include "core/programs/PX_ProgramKinds.h"
#include "midi/PX_SysexTransferJobs.h"
#include "core/interfaces/DialogListener.h"

class IfcProcessor;
class IfcAppManager;
class IfcDialogHandler;
class IfcProgramList;
class PX_Program;

/** Moves programs between the plug-in and the synthesizer, and does the program work that
    belongs with such transfers, as jobs that the "SysEx Job Thread" runs one after the
    other: requests with confirmation and ten attempts, uploads, initialisations, the copy of
    linked Singles into Multis, the search for equal Singles, and single setup messages.

    Jobs are queued with the add operations and wait in the manager until a start operation
    takes them: at once, or after the user answered OK in a question dialog. While a question
    is open its jobs wait apart, so no other start (a setup message, say) runs them early;
    Cancel discards them and ends the running jobs.

    A waiting request is confirmed only by the dump it asked for (kind, bank and program), so
    a late or unsolicited dump never completes another job's wait. A request that stays
    unanswered after its attempts is dropped with its failure text shown (queued while no
    window is open) and the independent jobs behind it still run; a copy of linked Singles
    into a Multi's parts that depends on a failed request fails too and overwrites nothing.

    The manager closes only the dialog it opened, once its jobs are all done.

    Threads: add and start operations on the message thread (addMidiMessageSendJob and
    startMidiMessageSendJobs also on the application manager's threads), confirmExecution on
    the MIDI input thread that handled the dump, executeJob on the job thread, the dialog
    listener on the message thread. The manager lock guards the waiting job lists and the
    awaited dump; it is never held while a job runs. */
class PX_SysexDumpManager : public PX_ThreadCallback,
                            public PX_MessageBroadcaster
{
public:
    /** Forgets the undo history of a Single (isMulti false) or a Multi by its index. */
    using UndoClearing = std::function<void (int programIndex, bool isMulti)>;

    /** The undo clearing is handed down by the owner of the undo history: an initialised
        program starts a fresh history. */
    PX_SysexDumpManager (IfcProcessor& processor, IfcAppManager& manager, IfcDialogHandler& dialogHandler,
                         UndoClearing clearUndo);
    ~PX_SysexDumpManager() override;

    //==============================================================================
    /** The jobs address the rows of the list's kind; a list of no kind gets jobs that abort. */
    void addProgramDownloadJobs (IfcProgramList* list, const juce::SparseSet<int>& selection, bool editBuffer);
    void addProgramUploadJobs (IfcProgramList* list, const juce::SparseSet<int>& selection, bool editBuffer);
    void addProgramInitJobs (IfcProgramList* list, const juce::SparseSet<int>& selection, bool editBuffer);
    /** The Multi list and its selected Multis. */
    void addLinkedSinglesRequestJobs (IfcProgramList* multiList, const juce::SparseSet<int>& selection);
    void addInitMultiFromSinglesJobs (IfcProgramList* multiList, int multiIndex);
    /** One job for each selected Single of the list (the first once more with clearing first). */
    void addFindSingleDoubleJobs (IfcProgramList* singleList, bool clearFirst);
    /** The same with the Singles given; what the list's selection provides otherwise. */
    void addFindSingleDoubleJobs (const juce::SparseSet<int>& singles, bool clearFirst);
    void addMidiMessageSendJob (const juce::MidiMessage& message);

    //==============================================================================
    /** With ask, an OK/Cancel question comes first (a non-empty title replaces the default);
        without a window, or while another dialog is up, the jobs stay queued. Transfers that
        need the synthesizer (downloads, uploads, the sync, arrangements) asked for while no
        data output port is chosen are dropped, and an info dialog says where to choose one. */
    void startProgramDownloadJobs (bool ask, const juce::String& title = {});
    void startProgramUploadJobs (bool ask, const juce::String& title = {});
    void startProgramInitJobs (bool ask, const juce::String& title = {});
    void startSyncSoftwareJobs (bool ask);
    void startInitMultiFromSinglesJobs (bool ask);
    void startFindSingleDoublesJobs (bool ask);
    /** Starts the setup messages (and jobs the user already agreed to); never asks. */
    void startMidiMessageSendJobs();

    //==============================================================================
    void setConfimationTimeout (int milliseconds);

    /** The job thread's pause after each program request or send, for the jobs added from
        now on: the synthesizer's time to take in a dump or answer. Its owner sets it with the
        time-out; 300 ms until then. */
    void setTransferPause (int milliseconds) noexcept;

    /** The dump of a waiting request has arrived: kind 0x10 (Single) or 0x11 (Multi), bank and
        program as in the dump. Confirms the request only when it asked for exactly that dump. */
    void confirmExecution (const juce::String& text, int dumpType, int bank, int program);


    JobResult executeJob (PX_CallbackThreadJob* job) override;

    //==============================================================================
    PX_CallbackThread& getJobThread() noexcept { return jobThread; }
    int getNumJobsAwaitingAnswer() const;

    /** The dialog's answer: OK starts the jobs that waited for it, Cancel discards them and
        ends the running jobs. The dialog listener calls it for the dialog's buttons. */
    void handleDialogAnswer (bool ok);

    /** The listener of the question and progress dialog and of the job thread's reports. */
    class SysexDumpManagerListener : public DialogListener
    {
    public:
        explicit SysexDumpManagerListener (PX_SysexDumpManager& owner) : manager (owner) {}

        void buttonClicked (juce::Button* button) override;
        void jobDoneMessageCallback (void* sender, PX_JobInfo info) override;
        void jobFailedMessageCallback (void* sender, PX_JobInfo info) override;
        void allJobsDoneMessageCallback (void* sender) override;
        void mouseDown (const juce::MouseEvent&) override {}
        void textEditorTextChanged (juce::TextEditor&) override {}

    private:
        PX_SysexDumpManager& manager;
        juce::StringArray failureTexts; // shown once the progress dialog has closed
    };

private:
    /** Hears the question dialog go away, however it closes (the window closing, another
        close), so the jobs that waited for its answer are never stranded. */
    struct QuestionWatcher : public juce::ComponentListener
    {
        explicit QuestionWatcher (PX_SysexDumpManager& owner) : manager (owner) {}
        void componentBeingDeleted (juce::Component& dialog) override;
        void watch (juce::Component* dialog);
        void stopWatching();

        PX_SysexDumpManager& manager;
        juce::Component::SafePointer<juce::Component> watched;
    };

    /** The question closed without an answer: its jobs are discarded as by Cancel. */
    void releaseJobsAwaitingAnswer();

    struct AwaitedDump
    {
        bool active = false;
        int type = 0, bank = 0, program = 0;
        juce::int64 serial = 0;    // the request job that waits
        bool arrived = false;      // its dump came, perhaps after the wait had timed out
        juce::String text;
    };

    void startJobs (bool ask, const juce::String& title, const juce::String& text);
    /** A transfer the user asked for (ask) without a data output port can neither ask nor
        send: its jobs are dropped and the user is told where to choose the port. */
    bool refusedWithoutDataOutput (bool ask);
    void stage (PX_CallbackThreadJob* job);
    /** The job with the pause set for transfers; returns it. */
    PX_ProgramTransferJob* withTransferPause (PX_ProgramTransferJob* job) const noexcept;
    void moveToThread (juce::OwnedArray<PX_CallbackThreadJob>& jobs);

    int dataOutputId() const;
    bool hasDataOutput() const;
    int deviceId() const;
    void send (const juce::MidiMessage& message);

    JobResult executeRequest (PX_ProgramRequestJob& job);
    JobResult executeLinkedSinglesRequest (PX_LinkedSinglesRequestJob& job);
    JobResult executeSend (PX_ProgramSendJob& job);
    JobResult executeInit (PX_ProgramInitJob& job);
    JobResult executeInitMultiFromSingles (PX_InitMultiFromSinglesJob& job);
    JobResult executeFindDoubles (PX_FindDoubleSinglesJob& job);

    /** The program of a list row of the kind; null outside the list. */
    PX_Program* programOfKind (ProgramKind kind, int index);

    PX_CallbackThread jobThread;
    IfcProcessor& processor;
    IfcAppManager& appManager;
    IfcDialogHandler& dialogHandler;
    const UndoClearing clearUndo;
    juce::CriticalSection managerLock;
    SysexDumpManagerListener listener;
    QuestionWatcher questionWatcher { *this };

    juce::OwnedArray<PX_CallbackThreadJob> stagedJobs;          // under managerLock
    juce::OwnedArray<PX_CallbackThreadJob> jobsAwaitingAnswer;  // under managerLock
    std::set<int> failedDownloads;   // Singles whose requests failed; under managerLock
    AwaitedDump awaited;                                        // under managerLock
    std::atomic<int> transferPause { PX_ProgramTransferJob::transferPauseMs };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_SysexDumpManager)
};
