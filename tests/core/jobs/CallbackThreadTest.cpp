/*
 * Exercises the job worker from both sides: a scripted callback runs on the worker thread and
 * decides each job's result, while a recorder collects the reports that the worker posts to the
 * message thread. Reports reach the recorder only while the test runs the message loop, so a test
 * can tell what was posted from what was delivered. Tests that must know when a run is over wait
 * on the worker itself, since a missing report proves nothing until the run has ended and the loop
 * has been pumped. The callback is declared before the thread that uses it, so it outlives the
 * worker.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/jobs/PX_CallbackThread.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"
#include "support/TestDeadline.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    struct NamedJob : public PX_CallbackThreadJob
    {
        // Both texts are derived from the id, so id 0 gives "job 0" and "second 0", and a report
        // can be traced to its job by text alone. The deletion counter is optional and must
        // outlive the job.
        NamedJob (int id, int wait, bool confirm, std::atomic<int>* deletions = nullptr)
            : PX_CallbackThreadJob (wait, confirm, "job " + juce::String (id), "second " + juce::String (id)),
              jobId (id),
              deleted (deletions) {}
        ~NamedJob() override
        {
            // The counter is atomic because a job may be deleted on the worker after it ran, or on
            // the test's thread by a reset.
            if (deleted != nullptr) ++*deleted;
        }

        int jobId;
        std::atomic<int>* deleted;
    };

    /** Answers each execution through a script; records the order of executions. */
    struct ScriptedCallback : public PX_ThreadCallback
    {
        // Called on the worker with the zero-based number of the call, counted over the jobs
        // together and not per job. Unless a test replaces it, it answers 0, so jobs succeed.
        std::function<int (NamedJob&, int callNumber)> script = [] (NamedJob&, int) { return 0; };

        // The scripts answer with the result's number, so a table can also hold numbers
        // outside the enumeration.
        JobResult executeJob (PX_CallbackThreadJob* job) override
        {
            // A job of another type gives null here: it is recorded as -1 and answered with 3, the
            // result that aborts the run.
            auto* named = dynamic_cast<NamedJob*> (job);
            int n;
            {
                // The lock covers only the bookkeeping and is released before the script runs. A
                // script that blocks would otherwise also block a test calling executions().
                const std::lock_guard<std::mutex> l (lock);
                n = (int) executed.size();
                executed.push_back (named != nullptr ? named->jobId : -1);
            }
            return static_cast<JobResult> (named != nullptr ? script (*named, n) : 3);
        }

        // Returns a copy taken under the lock, because the worker may append, and so reallocate
        // the vector, while the test compares.
        std::vector<int> executions()
        {
            const std::lock_guard<std::mutex> l (lock);
            return executed;
        }

        std::mutex lock;
        std::vector<int> executed;
    };

    // One listener call flattened into a value, so that the three kinds share one list and their
    // relative order can be checked.
    struct Report
    {
        enum Kind
        {
            done,
            failed,
            allDone
        } kind;
        double progress;
        juce::String text, second;
    };

    /** Collects the reports, which arrive on the message thread. */
    struct JobReportRecorder : public PX_CallbackThreadListener
    {
        void jobDoneMessageCallback (void* s, PX_JobInfo info) override
        {
            sender = s;
            reports.push_back ({ Report::done, info.getProgress(), info.getText(), info.getSecondText() });
        }
        void jobFailedMessageCallback (void* s, PX_JobInfo info) override
        {
            sender = s;
            reports.push_back ({ Report::failed, info.getProgress(), info.getText(), info.getSecondText() });
        }
        void allJobsDoneMessageCallback (void* s) override
        {
            sender = s;
            // This call brings no job info, so the progress of 1.0 and the empty texts are fillers
            // set here, not values sent by the thread.
            reports.push_back ({ Report::allDone, 1.0, {}, {} });
        }

        // Needs no lock: the reports are appended on the message thread, which is also the thread
        // that pumps the loop and calls this.
        int count (Report::Kind k) const
        {
            int n = 0;
            for (auto& r : reports) n += r.kind == k ? 1 : 0;
            return n;
        }

        std::vector<Report> reports;
        // The sender of the latest report only; each callback overwrites it.
        void* sender = nullptr;
    };

    /** Counts the runs its worker has ended, at the moment after each run when the worker has
        posted all of that run's reports. Told to, it holds the worker there at the end of its
        first run until released, so that a start can be asked for exactly while that run is
        ending, every time. */
    struct WatchedThread : public PX_CallbackThread
    {
        WatchedThread (const juce::String& name, PX_ThreadCallback* cb, bool holdFirstRunEnd = false)
            : PX_CallbackThread (name, cb),
              holdsFirstRunEnd (holdFirstRunEnd) {}

        ~WatchedThread() override
        {
            // The worker calls into this object: it ends before this part of it goes.
            release.signal();
            // The exit flag is set before the notify, so a worker woken from its wait finds it.
            // The wait for its end has no limit, because the members that runEnded() uses are
            // destroyed as soon as this body returns.
            signalThreadShouldExit();
            notify();
            waitForThreadToExit (-1);
        }

        // Runs on the worker thread, so whatever it does delays the worker's search for the next
        // start. The count is raised and announced before the optional hold, which lets
        // waitForRunsEnded (1) succeed even while the worker is held.
        void runEnded() override
        {
            // Keeps this run's own number for the check below, which happens after the lock is
            // released.
            int ended;
            {
                const std::lock_guard<std::mutex> l (lock);
                ended = ++runsEnded;
            }
            changed.notify_all();

            if (ended == 1 && holdsFirstRunEnd)
            {
                firstRunEnded.signal();
                // Waits without limit, so a test that holds the worker must signal release; the
                // destructor does so too, in case an assertion left the test early. A signal sent
                // before this wait starts is kept by the event and not lost.
                release.wait (-1);
            }
        }

        /** Waits, without running the message loop, until the worker has ended that many runs. */
        bool waitForRunsEnded (int count)
        {
            std::unique_lock<std::mutex> l (lock);
            // The predicate is checked before sleeping, so runs that ended before the call count
            // as well, and spurious wake-ups are ignored. It compares with >=, as the worker may
            // already be further on.
            return changed.wait_for (l, testDeadline::event, [&] { return runsEnded >= count; });
        }

        int getRunsEnded()
        {
            const std::lock_guard<std::mutex> l (lock);
            return runsEnded;
        }

        const bool holdsFirstRunEnd;
        std::mutex lock;
        std::condition_variable changed;
        int runsEnded = 0;
        juce::WaitableEvent firstRunEnded, release;
    };

    /** Runs the message loop until the condition holds: false only when it did not within
        the test-wide deadline. */
    bool pumpUntil (std::function<bool()> condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
        // The condition is tested before the clock, so one that already holds returns true without
        // delivering any message.
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            // Short slices let posted reports arrive between two checks of the condition, and keep
            // the delay after it becomes true to a few milliseconds.
            runMessageLoopFor (2);
        }
        return true;
    }

    void pumpFor (int ms) { ProcessorHarness::pump (ms); }

    /** Delivers every report posted so far. */
    void deliverPosted() { ProcessorHarness::pump (0); }
}

// A start with an empty queue is still a whole run: it posts one all-done report and ends without
// calling the callback.
TEST (CallbackThreadConcurrency, StartWithoutJobsReportsAllDoneAndEnds)
{
    ScriptedCallback cb;
    WatchedThread thread ("Test Job Thread", &cb);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);

    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 1; }));
    // The sender is the address of the broadcaster base, which can differ from the address of the
    // whole thread object. Both casts are needed to compare the same pointer.
    EXPECT_EQ (listener.sender, static_cast<void*> (static_cast<PX_CallbackThreadBroadcaster*> (&thread)));
    // The all-done report can be delivered before the worker has left the run, so seeing it is not
    // enough to know that the run is over.
    ASSERT_TRUE (thread.waitForRunsEnded (1)) << "the run ends";

    // The next start begins a run of its own, which runs the job added meanwhile.
    thread.addJob (new NamedJob (0, 0, false));
    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 2; }));
    EXPECT_EQ (cb.executions(), (std::vector<int> { 0 }));
    EXPECT_TRUE (thread.waitForRunsEnded (2));
}

TEST (CallbackThreadConcurrency, ReportsProgressForEachDoneJobThenAllDone)
{
    ScriptedCallback cb;
    PX_CallbackThread thread ("Test Job Thread", &cb);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);

    for (int i = 0; i < 4; ++i)
        thread.addJob (new NamedJob (i, 0, false));

    // Added jobs wait in a pending list and enter the count only when a run takes them over.
    EXPECT_EQ (thread.getNumJobs(), 0) << "pending jobs are not counted";
    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 1; }));

    // Progress is the share of finished jobs in the finished and remaining ones: after the first
    // of four it is 1 / (1 + 3) = 0.25, after the last 4 / 4 = 1.0.
    const std::vector<double> expected = { 0.25, 0.5, 0.75, 1.0 };
    // Four done reports and the closing all-done one. The size is asserted before the loop indexes
    // the list.
    ASSERT_EQ (listener.reports.size(), 5u);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (listener.reports[(size_t) i].kind, Report::done);
        EXPECT_DOUBLE_EQ (listener.reports[(size_t) i].progress, expected[(size_t) i]);
        EXPECT_EQ (listener.reports[(size_t) i].text, "job " + juce::String (i));
        EXPECT_EQ (listener.reports[(size_t) i].second, "second " + juce::String (i));
    }
    EXPECT_EQ (cb.executions(), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (thread.getNumJobs(), 0);
}

// Queues three jobs per row and lets only job 0 answer with the row's result. A stop keeps the
// jobs, including the one that failed, while an abort deletes them and still reports all done.
TEST (CallbackThreadConcurrency, ResultsDecideWhatHappensToTheQueue)
{
    struct Case
    {
        const char* name;
        int firstResult;
        int executionsOfFirst;
        int jobsLeft;
        int done;
        int failed;
        int allDone;
    };
    const Case cases[] = {
        // clang-format off
        { "0 done: the rest runs",            0, 1, 0, 3, 0, 1 },
        { "1 failed: stops, keeps all",       1, 1, 3, 0, 1, 0 },
        { "3 abort: everything deleted",      3, 1, 0, 0, 0, 1 },
        // clang-format on
        { "unknown result: ends as a failure", 9, 1, 3, 0, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::atomic<int> deleted { 0 };
        ScriptedCallback cb;
        // Jobs 1 and 2 answer 0, so what happens to them follows from the first job's result
        // alone.
        cb.script = [&] (NamedJob& job, int) { return job.jobId == 0 ? c.firstResult : 0; };

        WatchedThread thread ("Test Job Thread", &cb);
        JobReportRecorder listener;
        thread.addCallbackThreadListener (&listener);

        for (int i = 0; i < 3; ++i)
            thread.addJob (new NamedJob (i, 0, false, &deleted));

        thread.startJobs (3);
        // Waits for the run's end and only then delivers what was posted. In this order a count of
        // zero means that the report was not sent, not that it is still on its way.
        ASSERT_TRUE (thread.waitForRunsEnded (1));
        deliverPosted();

        EXPECT_EQ (thread.getNumJobs(), c.jobsLeft);
        EXPECT_EQ (listener.count (Report::done), c.done);
        EXPECT_EQ (listener.count (Report::failed), c.failed);
        EXPECT_EQ (listener.count (Report::allDone), c.allDone);
        // A job is either still held or deleted: with 3 left none may be gone, with 0 left the
        // counter must read 3.
        EXPECT_EQ (deleted.load(), 3 - c.jobsLeft);

        if (c.failed > 0)
        {
            EXPECT_EQ (listener.reports.back().text, "job 0");
            EXPECT_EQ (listener.reports.back().second, "second 0");
            // The failed job stays in the queue and does not count as finished, so progress is 0
            // of 3.
            EXPECT_DOUBLE_EQ (listener.reports.back().progress, 0.0);
        }
    }
}

TEST (CallbackThreadConcurrency, AFailedJobRunsAgainAtTheNextStart)
{
    ScriptedCallback cb;
    // Job 1 fails only when it is the second call overall. Its repeat is call 2 and succeeds, so
    // the second start can finish the queue.
    cb.script = [] (NamedJob& job, int call) { return (job.jobId == 1 && call == 1) ? 1 : 0; };

    WatchedThread thread ("Test Job Thread", &cb);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);
    for (int i = 0; i < 3; ++i)
        thread.addJob (new NamedJob (i, 0, false));

    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::failed) == 1; }));
    ASSERT_TRUE (thread.waitForRunsEnded (1)) << "the failure ends the run";
    // Job 0 was done and deleted; jobs 1 and 2 remain, and the next start takes them up in the
    // same order without adding them again.
    EXPECT_EQ (thread.getNumJobs(), 2) << "the failed job and the one behind it stay";

    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 1; }));
    EXPECT_EQ (cb.executions(), (std::vector<int> { 0, 1, 1, 2 }));
}

TEST (CallbackThreadConcurrency, ConfirmationWithinTheTimeOutReportsItsText)
{
    ScriptedCallback cb;
    // The script needs the thread, but the thread is built with the callback, so the pointer is
    // filled in afterwards. It must be set before startJobs(), when the worker may begin to read
    // it.
    PX_CallbackThread* threadPtr = nullptr;
    cb.script = [&] (NamedJob& job, int) {
        if (job.jobId == 0)
        {
            // The answer arrives from another thread shortly after the request went out.
            juce::Thread::launch ([threadPtr] { juce::Thread::sleep (30); threadPtr->confirmExecution ("Singleprogram A005: 'X' downloaded..."); });
        }
        // Answering 2 leaves the outcome open until confirmExecution() is called or the time-out
        // passes.
        return 2;
    };

    PX_CallbackThread thread ("Test Job Thread", &cb);
    threadPtr = &thread;
    // Longer than the test waits for the run's end: a run that sat it out fails the wait.
    thread.setConfimationTimeout (2 * testDeadline::eventMs);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);
    thread.addJob (new NamedJob (0, 0, true));

    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 1; })) << "sat out the time-out";
    ASSERT_EQ (listener.reports.size(), 2u);
    // The confirmation's text takes the place of the job's own "job 0", while the second text
    // still comes from the job.
    EXPECT_EQ (listener.reports[0].text, "Singleprogram A005: 'X' downloaded...");
    EXPECT_EQ (listener.reports[0].second, "second 0");
    EXPECT_DOUBLE_EQ (listener.reports[0].progress, 1.0);
}

// Here the confirmation comes before the callback has returned, and so before the worker can have
// started to wait. It must be remembered for this job, or the worker would wait out the full
// time-out.
TEST (CallbackThreadConcurrency, ConfirmationDuringTheCallbackEndsTheWaitAtOnce)
{
    ScriptedCallback cb;
    PX_CallbackThread* threadPtr = nullptr;
    cb.script = [&] (NamedJob&, int) { threadPtr->confirmExecution ("fast"); return 2; };

    PX_CallbackThread thread ("Test Job Thread", &cb);
    threadPtr = &thread;
    thread.setConfimationTimeout (30000);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);
    thread.addJob (new NamedJob (0, 0, true));

    const auto start = juce::Time::getMillisecondCounter();
    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 1; }));
    // The limit of 10 s lies well below the 30 s time-out, so a slow machine passes but a lost
    // confirmation does not.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 10000u);
    EXPECT_EQ (listener.reports[0].text, "fast");
}

TEST (CallbackThreadConcurrency, AConfirmationWithNoJobWaitingIsNotKeptForTheNext)
{
    ScriptedCallback cb;
    PX_CallbackThread thread ("Test Job Thread", &cb);
    thread.setConfimationTimeout (100);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);

    thread.confirmExecution ("unsolicited"); // nobody waits: must not confirm the job below
    // The first two calls ask for a confirmation that never comes, and the third fails to end the
    // run. Without that third answer the job would be tried again after each time-out.
    cb.script = [] (NamedJob&, int call) { return call < 2 ? 2 : 1; };
    thread.addJob (new NamedJob (0, 10, true));
    thread.startJobs (3);

    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::failed) == 1; }));
    ASSERT_EQ (listener.count (Report::done), 2) << "two time-outs, each reported";
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (listener.reports[(size_t) i].text, "job 0");
        // A time-out is reported as done but with an empty second text, which sets it apart from a
        // confirmed job. Progress stays at 0 of 1, because the job remains queued.
        EXPECT_EQ (listener.reports[(size_t) i].second, "");
        EXPECT_DOUBLE_EQ (listener.reports[(size_t) i].progress, 0.0) << "the waiting job still counts";
    }
    EXPECT_EQ (cb.executions().size(), 3u);
}

// The job asks for confirmation but its callback answers 0. After the 50 ms time-out it is
// reported once, yet the run ends there: no repeat as after an answer of 2, no all-done report,
// and both jobs stay.
TEST (CallbackThreadConcurrency, TimedOutJobThatReturnedDoneEndsTheRunKeepingItsJobs)
{
    ScriptedCallback cb;
    WatchedThread thread ("Test Job Thread", &cb);
    thread.setConfimationTimeout (50);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);
    thread.addJob (new NamedJob (0, 0, true));
    thread.addJob (new NamedJob (1, 0, false));

    thread.startJobs (3);
    ASSERT_TRUE (thread.waitForRunsEnded (1));
    deliverPosted();
    EXPECT_EQ (listener.count (Report::done), 1);
    EXPECT_EQ (listener.count (Report::allDone), 0);
    EXPECT_EQ (thread.getNumJobs(), 2);
}

TEST (CallbackThreadConcurrency, ResetOfAStoppedThreadEmptiesBothListsAndReportsAllDone)
{
    std::atomic<int> deleted { 0 };
    ScriptedCallback cb;
    // The failure stops the run with job 0 still in the running list, so the job added afterwards
    // is the only one in the pending list, and reset has both lists to empty.
    cb.script = [] (NamedJob&, int) { return 1; };
    WatchedThread thread ("Test Job Thread", &cb);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);

    thread.addJob (new NamedJob (0, 0, false, &deleted));
    thread.startJobs (3);
    ASSERT_TRUE (thread.waitForRunsEnded (1));
    thread.addJob (new NamedJob (1, 0, false, &deleted)); // pending

    thread.reset();
    // Checked straight after reset, without pumping: on a stopped thread the jobs are deleted
    // before the call returns. Only the all-done report needs the message loop.
    EXPECT_EQ (thread.getNumJobs(), 0);
    EXPECT_EQ (deleted.load(), 2);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 1; }));

    // Nothing left to run at the next start.
    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 2; }));
    // The single execution is the one that failed before the reset.
    EXPECT_EQ (cb.executions().size(), 1u);
}

TEST (CallbackThreadConcurrency, ResetNeverDeletesTheJobWhoseCallbackRuns)
{
    std::atomic<int> deleted { 0 };
    // These flags are the handshake between the worker, the test and the watchdog: the callback
    // announces itself, then stays inside until it is released.
    std::atomic<bool> inCallback { false }, release { false };
    std::atomic<bool> jobIntactAfterReset { false };

    ScriptedCallback cb;
    cb.script = [&] (NamedJob& job, int) {
        inCallback = true;
        while (! release.load())
            juce::Thread::sleep (1);
        // Evaluated after reset returned, while the callback still uses its job. Job 1 must be
        // gone, making the count 1, and job 0 must still have its text.
        jobIntactAfterReset = job.progressText == "job 0" && deleted.load() == 1; // only the pending one went
        return 2;
    };

    WatchedThread thread ("Test Job Thread", &cb);
    thread.setConfimationTimeout (5000);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);
    thread.addJob (new NamedJob (0, 300, true, &deleted));
    thread.addJob (new NamedJob (1, 0, false, &deleted));
    thread.startJobs (3);
    // Reset must hit the worker inside the callback. Called earlier, it could delete both jobs
    // before either was running.
    while (! inCallback.load())
        juce::Thread::sleep (1);

    // The callback is released only after reset returns, or by this watchdog: a reset that
    // waited for the callback would take the watchdog's 20 s instead of an instant.
    std::thread watchdog ([&] { for (int i = 0; i < 2000 && ! release.load(); ++i) juce::Thread::sleep (10); release = true; });
    const auto start = juce::Time::getMillisecondCounter();
    thread.reset(); // the Cancel button: must not wait for the callback
    const auto resetTook = juce::Time::getMillisecondCounter() - start;
    // Read before the next line sets the flag, since afterwards nobody could tell who had released
    // the callback.
    const bool releasedByWatchdog = release.load();
    release = true;
    // The watchdog uses this function's locals, so it must end before they go. With the flag set
    // it leaves its loop within one 10 ms step.
    watchdog.join();
    EXPECT_FALSE (releasedByWatchdog) << "reset waited for the callback (" << resetTook << " ms)";
    // The cancelled job no longer counts, although its object lives on until the callback returns.
    EXPECT_EQ (thread.getNumJobs(), 0);

    // The worker lets the cancelled job go once its callback returns, and the run ends.
    ASSERT_TRUE (thread.waitForRunsEnded (1));
    deliverPosted();

    EXPECT_TRUE (jobIntactAfterReset.load());
    EXPECT_EQ (deleted.load(), 2);
    EXPECT_EQ (listener.count (Report::done), 0) << "a cancelled job is never reported done";
    EXPECT_EQ (listener.count (Report::allDone), 1);
}

// Starts fifty times without waiting, so a start can fall before, during or after the end of a
// run. How many runs result depends on timing, so the test checks the executions and done reports
// but not the number of all-done reports.
TEST (CallbackThreadConcurrency, JobsAddedAfterTheRunEndedRunAtTheNextStart)
{
    ScriptedCallback cb;
    PX_CallbackThread thread ("Test Job Thread", &cb);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);

    for (int round = 0; round < 50; ++round)
    {
        thread.addJob (new NamedJob (round, 0, false));
        thread.startJobs (3);
    }

    // Every job ran and was reported, and the last run ended with its report.
    ASSERT_TRUE (pumpUntil ([&] {
        // back() needs a non-empty list; the two counts of 50 before it guarantee that, as &&
        // stops at the first false.
        return cb.executions().size() == 50u && listener.count (Report::done) == 50
               && listener.reports.back().kind == Report::allDone;
    }));
    auto executed = cb.executions();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (executed[(size_t) i], i);
}

TEST (CallbackThreadConcurrency, WaitsAfterEachJobAndIdlesWithoutACallback)
{
    ScriptedCallback cb;
    // The thread starts without a callback, so the worker has a run to do but nobody to give the
    // jobs to.
    WatchedThread thread ("Test Job Thread", nullptr);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);
    thread.addJob (new NamedJob (0, 100, false));
    thread.addJob (new NamedJob (1, 100, false));

    thread.startJobs (3);
    pumpFor (50);
    EXPECT_EQ (thread.getRunsEnded(), 0) << "waits for a callback instead of ending";
    EXPECT_EQ (listener.reports.size(), 0u);

    // The run that waited goes on with the callback: no new start is needed.
    const auto start = juce::Time::getMillisecondCounter();
    thread.setCallback (&cb);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 1; }));
    // Two jobs with 100 ms each make 200 ms; the bound of 190 leaves room for timer rounding. One
    // wait alone would stay below it, so the wait after the last job also comes before the
    // all-done report.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 190u) << "the wait after each job";
    EXPECT_EQ (cb.executions(), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (listener.count (Report::done), 2);
}

TEST (CallbackThreadConcurrency, RemovedListenerGetsNoLateMessage)
{
    ScriptedCallback cb;
    WatchedThread thread ("Test Job Thread", &cb);
    JobReportRecorder stays, leaves;
    thread.addCallbackThreadListener (&stays);
    thread.addCallbackThreadListener (&leaves);
    // Registers the same listener a second time, so that the single removal below must undo both
    // calls.
    thread.addCallbackThreadListener (&leaves);

    thread.addJob (new NamedJob (0, 0, false));
    thread.startJobs (3);
    // Wait without running the message loop: the messages are posted but not yet delivered.
    ASSERT_TRUE (thread.waitForRunsEnded (1));
    // The reports are already in the message queue, so leaving the list must take effect at
    // delivery and not only when a report is posted.
    thread.removeCallbackThreadListener (&leaves);

    // The other listener's all-done report proves that the messages were delivered, so the empty
    // list below is not just a matter of time.
    ASSERT_TRUE (pumpUntil ([&] { return stays.count (Report::allDone) == 1; }));
    EXPECT_EQ (stays.reports.size(), 2u) << "registered twice, delivered once";
    EXPECT_TRUE (leaves.reports.empty());
}

TEST (CallbackThreadConcurrency, DestroyingTheThreadWhileAJobWaitsEndsPromptly)
{
    ScriptedCallback cb;
    cb.script = [] (NamedJob&, int) { return 2; };
    std::atomic<int> deleted { 0 };
    // Longer than the test-wide deadline, within which the destruction must end.
    constexpr int confirmationTimeoutMs = 2 * testDeadline::eventMs;
    // Lives outside the block because the measurement ends only after the thread's destructor has
    // run.
    juce::uint32 start = 0;
    {
        PX_CallbackThread thread ("Test Job Thread", &cb);
        thread.setConfimationTimeout (confirmationTimeoutMs);
        thread.addJob (new NamedJob (0, 0, true, &deleted));
        thread.startJobs (3);
        // The job has asked; its wait for the answer begins right after.
        ASSERT_TRUE (pumpUntil ([&] { return cb.executions().size() == 1; }));
        start = juce::Time::getMillisecondCounter();
    }
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, (juce::uint32) testDeadline::eventMs) << "sat out the time-out";
    // The job that was still waiting for its confirmation is deleted along with the thread.
    EXPECT_EQ (deleted.load(), 1);
}

TEST (CallbackThreadConcurrency, AnOwnerCanLetTheRunGoOnPastAFailedJob)
{
    std::atomic<int> deleted { 0 };
    ScriptedCallback cb;
    cb.script = [] (NamedJob& job, int) { return job.jobId == 1 ? 1 : 0; };

    PX_CallbackThread thread ("Test Job Thread", &cb);
    // With this set, a failed job is reported, removed and deleted, and the run goes on with the
    // next one instead of stopping.
    thread.setContinueAfterFailure (true);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);
    for (int i = 0; i < 3; ++i)
        thread.addJob (new NamedJob (i, 0, false, &deleted));

    thread.startJobs (3);
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 1; }));

    EXPECT_EQ (cb.executions(), (std::vector<int> { 0, 1, 2 }));
    ASSERT_EQ (listener.reports.size(), 4u);
    EXPECT_EQ (listener.reports[1].kind, Report::failed);
    EXPECT_EQ (listener.reports[1].second, "second 1");
    // Job 0 is done and job 1 dropped, which makes 2 of 3 finished at the time of the failure
    // report.
    EXPECT_DOUBLE_EQ (listener.reports[1].progress, 2.0 / 3.0) << "the dropped job counts as finished";
    EXPECT_EQ (deleted.load(), 3);
    EXPECT_EQ (thread.getNumJobs(), 0);
}

// Resets at varying moments, so jobs may be pending, queued, running or finished when they are
// cancelled. Over 300 rounds 1200 jobs are created, and each has to be deleted by either the
// worker or the reset.
TEST (CallbackThreadConcurrency, ResetRacingTheWorkerDeletesEveryJobExactlyOnce)
{
    std::atomic<int> deleted { 0 };
    int created = 0;
    {
        ScriptedCallback cb;
        // Giving up the time slice in every third job shifts the worker against the resetting
        // thread and varies where the two meet.
        cb.script = [] (NamedJob& job, int) { if (job.jobId % 3 == 0) juce::Thread::yield(); return 0; };
        PX_CallbackThread thread ("Test Job Thread", &cb);

        // The fixed seed repeats the same pattern of yields on this side; the scheduling of the
        // threads still differs between runs.
        juce::Random random (42);
        for (int round = 0; round < 300; ++round)
        {
            for (int i = 0; i < 4; ++i, ++created)
                thread.addJob (new NamedJob (created, 0, false, &deleted));

            thread.startJobs (3);
            if (random.nextBool())
                juce::Thread::yield();
            thread.reset();
        }
    }

    // Compared only after the block has destroyed the thread, when no deletion can be outstanding.
    // A smaller count would mean a leaked job, a larger one a job deleted twice.
    EXPECT_EQ (deleted.load(), created);
}

TEST (CallbackThreadConcurrency, AStartAskedForWhileTheRunEndsBeginsTheNextRun)
{
    ScriptedCallback cb;
    WatchedThread thread ("Test Job Thread", &cb, true);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);

    thread.addJob (new NamedJob (0, 0, false));
    thread.startJobs (3);
    // From here until release is signalled the worker stands still inside runEnded(), so the add
    // and the start below fall into that gap each time.
    ASSERT_TRUE (thread.firstRunEnded.wait (testDeadline::eventMs));

    // The worker has found no job left and ended its run, but has not yet looked for the
    // next start: this is the last start of the session, which no later one would rescue.
    thread.addJob (new NamedJob (1, 0, false));
    thread.startJobs (3);
    thread.release.signal();

    ASSERT_TRUE (thread.waitForRunsEnded (2)) << "no run began for the start asked for while the run ended";
    ASSERT_EQ (cb.executions(), (std::vector<int> { 0, 1 })) << "the job of the start asked for while the run ended never ran";
    // The loop is pumped here for the first time, so the reports of both runs arrive together.
    ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == 2; }));
    EXPECT_EQ (listener.count (Report::done), 2);
}

TEST (CallbackThreadConcurrency, RunsOneAfterAnotherShareOneWorkerThatWaitsBetweenThem)
{
    ScriptedCallback cb;
    std::mutex idLock;
    std::vector<juce::Thread::ThreadID> workers;
    cb.script = [&] (NamedJob&, int) {
        const std::lock_guard<std::mutex> l (idLock);
        // Records which thread ran the callback. The lock is needed because the test reads the
        // list while the worker is still alive.
        workers.push_back (juce::Thread::getCurrentThreadId());
        return 0;
    };

    WatchedThread thread ("Test Job Thread", &cb);
    JobReportRecorder listener;
    thread.addCallbackThreadListener (&listener);

    for (int round = 1; round <= 20; ++round)
    {
        thread.addJob (new NamedJob (round, 0, false));
        thread.startJobs (3);
        ASSERT_TRUE (pumpUntil ([&] { return listener.count (Report::allDone) == round; })) << round;
        // Waiting for the run's end as well as its report keeps the next job out of this run, so
        // rounds and runs stay one to one.
        ASSERT_TRUE (thread.waitForRunsEnded (round)) << round;
    }

    // Each run was reported whole, and all of them ran on the one worker, which is still
    // there, waiting for the next run.
    EXPECT_EQ (listener.count (Report::done), 20);
    EXPECT_EQ (thread.getRunsEnded(), 20);
    const std::lock_guard<std::mutex> l (idLock);
    ASSERT_EQ (workers.size(), 20u);
    for (auto id : workers)
        EXPECT_EQ (id, workers.front());
    // Twenty equal ids alone would not show that the worker outlives its last run; this does.
    EXPECT_TRUE (thread.isThreadRunning());
}
