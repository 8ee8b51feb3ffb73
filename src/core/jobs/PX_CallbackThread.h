#pragma once

#include <JuceHeader.h>
#include <atomic>

#include "core/jobs/PX_CallbackThreadBroadcaster.h"
#include "core/jobs/PX_CallbackThreadJob.h"
#include "core/jobs/PX_ThreadCallback.h"

/** A named worker that runs queued jobs one after the other through a PX_ThreadCallback
    and reports each finished job, a failure and the end of all jobs as posted messages.

    A job that needs confirmation waits after running until another thread calls
    confirmExecution, at most the confirmation time-out; without one it runs again
    (result 2) or the run ends (result 0).

    The worker thread starts with the first run and stays, parked without a time-out (so it
    never wakes while idle), until the destructor or the owner tells it to exit.

    Threads: addJob, startJobs, reset and getNumJobs on the message thread (or any owner
    thread), confirmExecution on any thread, run on the worker alone. Pending jobs, active
    jobs and the confirmation text have a lock each; the pending lock is always taken before
    the active lock, and the callback runs with none of them held.

    Neither reset nor the destructor ever deletes a job while its callback runs: reset takes
    every job out of the lists at once and leaves the one in hand to the worker, which deletes
    it, unreported, when the callback returns. The destructor waits at most 5000 ms for a
    callback in hand, then logs what it leaves behind.
*/
class PX_CallbackThread : public juce::Thread,
                          public PX_CallbackThreadBroadcaster
{
public:
    PX_CallbackThread (const juce::String& threadName, PX_ThreadCallback* callback);
    ~PX_CallbackThread() override;

    void setCallback (PX_ThreadCallback* callback);

    /** Appends the job to the pending jobs and takes ownership; nothing starts. Null is ignored. */
    void addJob (PX_CallbackThreadJob* job);

    /** Starts a run when none is going on; a running thread takes new jobs at its next pass.
        The priority is on the 0 to 10 scale (every owner passes 3); the first run's holds. */
    void startJobs (int priority);

    /** The jobs of the current run, the failed one included; pending jobs are not counted. */
    int getNumJobs() const;

    /** When set, a job that fails is reported, deleted, and the run goes on with the jobs
        behind it; otherwise the run ends and keeps the failed job and the rest. */
    void setContinueAfterFailure (bool shouldContinue) noexcept;

    /** Longest wait for a confirmation (name spelled so). */
    void setConfimationTimeout (int milliseconds) noexcept;

    /** Confirms the job that waits now, or the one whose callback runs now; the text is reported
        with it. A confirmation that comes while no such job exists is not kept for a later one. */
    void confirmExecution (const juce::String& text);

    /** Ends the run, reports all jobs done and deletes every pending and active job; a job whose
        callback runs now is dropped unreported as soon as it returns. Never waits for the callback. */
    void reset();

    /** The destructor's longest wait for the worker to end. */
    static constexpr int stopTimeoutMs = 5000;

protected:
    /** Called on the worker each time a run has ended, before it looks for a start asked for
        meanwhile: the moment at which a start must begin the next run rather than join the
        ending one. Does nothing here; a subclass that holds the worker in it makes that
        moment last (a subclass must not be destroyed while the worker is in it). */
    virtual void runEnded() {}

private:
    void run() override;
    /** One run: the jobs worked off until none is left, a reset or a failure ends it. */
    void workOffRun();

    // The steps of one pass of the run: pick the first job, run its callback, wait for its
    // confirmation, settle it in the lists, tell the listeners, pause.
    enum class Pick
    {
        job,
        noJobsLeft,
        endByReset
    };
    enum class Next
    {
        loop,
        loopAfterFailure,
        endQuietly,
        endAfterFailure,
        endAfterAbort,
        endAfterTimeout
    };

    struct Outcome
    {
        Next next = Next::loop;
        PX_JobInfo report;
        int pauseMs = 0;
        bool wasDropped = false;
    };

    Pick takeNextJob (PX_CallbackThreadJob*& job);
    /** False when reset dropped the job before its callback ran (it is deleted then). */
    bool prepareExecution (PX_CallbackThreadJob* job, bool& needsConfirmation);
    bool awaitConfirmation();
    Outcome settleJob (PX_CallbackThreadJob* job, JobResult result, bool needsConfirmation, bool confirmed);
    /** Tells the listeners; false when the run ends. */
    bool reportOutcome (const Outcome& outcome);
    /** Lets go of the job in hand; deletes it and returns true when reset had dropped it. */
    bool releaseJobInHand (PX_CallbackThreadJob* job);
    static juce::Thread::Priority toPriority (int priority) noexcept;
    bool waitForConfirmation (int milliseconds);
    void pauseAfterJob (int milliseconds);

    std::atomic<PX_ThreadCallback*> callback { nullptr };

    juce::CriticalSection pendingLock;
    juce::OwnedArray<PX_CallbackThreadJob> pendingJobs;

    mutable juce::CriticalSection activeLock;
    juce::OwnedArray<PX_CallbackThreadJob> activeJobs;
    int total = 0;

    std::atomic<int> confirmationTimeout { 500 };
    std::atomic<bool> continueAfterFailure { false };
    std::atomic<int> resetCount { 0 }; // ends a pause between jobs early
    juce::CriticalSection confirmationLock;
    juce::String confirmationText;
    juce::WaitableEvent confirmationEvent;

    // Under activeLock: the job whose callback or confirmation wait is in hand, and whether
    // reset has taken it out of the lists (the worker then owns and deletes it).
    PX_CallbackThreadJob* jobInHand = nullptr;
    bool jobInHandDropped = false;
    bool acceptingConfirmation = false;

    // Under pendingLock: the worker has decided to end its run; a reset asked it to end;
    // a run goes on; startJobs asked the parked worker for a run.
    bool runEnding = false;
    bool stopRunRequested = false;
    bool runActive = false;
    bool startRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_CallbackThread)
};
