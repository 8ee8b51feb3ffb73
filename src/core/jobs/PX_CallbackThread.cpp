#include "core/jobs/PX_CallbackThread.h"
#include "platform/PX_ThreadName.h"

#include <cmath>

PX_CallbackThread::PX_CallbackThread (const juce::String& name, PX_ThreadCallback* cb)
    : juce::Thread (name),
      callback (cb),
      confirmationEvent (false)
{
}

PX_CallbackThread::~PX_CallbackThread()
{
    {
        const juce::ScopedLock pl (pendingLock);
        stopRunRequested = true;
    }

    signalThreadShouldExit();
    notify();
    confirmationEvent.signal();

    // A callback in hand finishes, then the worker sees the request and ends; one that hangs
    // must not hang the owner's destruction (the host unloading the plug-in) with it.
    if (! waitForThreadToExit (stopTimeoutMs))
    {
        juce::String jobText;
        {
            const juce::ScopedLock al (activeLock);
            if (jobInHand != nullptr)
                jobText = " (job in hand: \"" + jobInHand->progressText + "\")";
        }

        juce::Logger::writeToLog ("PX_CallbackThread: \"" + getThreadName() + "\" did not end within "
                                  + juce::String (stopTimeoutMs) + " ms" + jobText + "; it is left to the system");
        stopThread (1);
    }

    const juce::ScopedLock pl (pendingLock);
    const juce::ScopedLock al (activeLock);
    activeJobs.clear();
    pendingJobs.clear();
}

juce::Thread::Priority PX_CallbackThread::toPriority (int priority) noexcept
{
    if (priority >= 8) return juce::Thread::Priority::high;
    if (priority >= 5) return juce::Thread::Priority::normal;
    if (priority >= 2) return juce::Thread::Priority::low;
    return juce::Thread::Priority::background;
}

void PX_CallbackThread::setCallback (PX_ThreadCallback* cb)
{
    callback.store (cb);
    notify(); // a run that waits for a callback goes on
}

void PX_CallbackThread::addJob (PX_CallbackThreadJob* job)
{
    if (job == nullptr)
        return;

    const juce::ScopedLock pl (pendingLock);
    pendingJobs.add (job);
}

void PX_CallbackThread::startJobs (int jobPriority)
{
    const juce::ScopedLock pl (pendingLock);

    if (runActive && ! runEnding)
    {
        // The run goes on and takes the new jobs at its next pass, even when a reset had
        // asked it to end once its callback returns.
        stopRunRequested = false;
        return;
    }

    // A worker whose run is ending begins the next one once it has reported the last.
    runEnding = false;
    stopRunRequested = false;
    startRequested = true;

    if (isThreadRunning())
        notify();
    else
        startThread (toPriority (jobPriority));
}

int PX_CallbackThread::getNumJobs() const
{
    const juce::ScopedLock al (activeLock);
    return activeJobs.size();
}

void PX_CallbackThread::setContinueAfterFailure (bool shouldContinue) noexcept
{
    continueAfterFailure.store (shouldContinue);
}

void PX_CallbackThread::setConfimationTimeout (int milliseconds) noexcept
{
    confirmationTimeout.store (juce::jmax (0, milliseconds));
}

void PX_CallbackThread::confirmExecution (const juce::String& text)
{
    const juce::ScopedLock cl (confirmationLock);
    const juce::ScopedLock al (activeLock);

    if (! acceptingConfirmation)
        return;

    confirmationText = text;
    confirmationEvent.signal();
}

void PX_CallbackThread::reset()
{
    {
        const juce::ScopedLock pl (pendingLock);
        const juce::ScopedLock al (activeLock);

        pendingJobs.clear();

        if (jobInHand != nullptr && activeJobs.contains (jobInHand))
        {
            activeJobs.removeObject (jobInHand, false); // the worker deletes it when its callback returns
            jobInHandDropped = true;
        }

        activeJobs.clear();
        total = 0;
        acceptingConfirmation = false;

        if ((runActive || startRequested) && ! runEnding)
            stopRunRequested = true;
    }

    ++resetCount;
    notify();
    confirmationEvent.signal();
    sendAllJobsDoneMessage();
}

bool PX_CallbackThread::releaseJobInHand (PX_CallbackThreadJob* job)
{
    const juce::ScopedLock al (activeLock);
    const bool dropped = jobInHandDropped;
    jobInHand = nullptr;
    jobInHandDropped = false;

    if (dropped)
        delete job;

    return dropped;
}

void PX_CallbackThread::run()
{
    PX_ThreadName::nameThisThread (getThreadName());

    // The worker stays between runs, parked without a time-out until startJobs asks for the
    // next: a thread started for each run cost a bank load a quarter of its time.
    while (! threadShouldExit())
    {
        bool start;
        {
            const juce::ScopedLock pl (pendingLock);
            start = startRequested;
            startRequested = false;
            runActive = start;
        }

        if (start)
        {
            workOffRun();
            runEnded();
        }
        else
            wait (-1);
    }
}

void PX_CallbackThread::workOffRun()
{
    for (;;)
    {
        if (threadShouldExit())
            return;

        PX_CallbackThreadJob* job = nullptr;

        switch (takeNextJob (job))
        {
            case Pick::endByReset:
                return; // reset has reported all jobs done already

            case Pick::noJobsLeft:
                sendAllJobsDoneMessage();
                return;

            case Pick::job:
                break;
        }

        auto* cb = callback.load();
        if (cb == nullptr)
        {
            if (releaseJobInHand (job))
                continue;

            wait (-1); // no busy loop: setCallback, reset or the destructor wakes us
            continue;
        }

        bool needsConfirmation = false;
        if (! prepareExecution (job, needsConfirmation))
            continue;

        const auto result = cb->executeJob (job);

        // Results the framework does not know end the run like a failure instead of looping.
        const auto r = (result >= JobResult::done && result <= JobResult::abortAll) ? result : JobResult::failed;

        const bool confirmed = (r == JobResult::done || r == JobResult::sent) && needsConfirmation
                               && awaitConfirmation();

        const auto outcome = settleJob (job, r, needsConfirmation, confirmed);

        if (! reportOutcome (outcome))
            return;

        if (outcome.pauseMs > 0)
            pauseAfterJob (outcome.pauseMs);
    }
}

PX_CallbackThread::Pick PX_CallbackThread::takeNextJob (PX_CallbackThreadJob*& job)
{
    const juce::ScopedLock pl (pendingLock);
    const juce::ScopedLock al (activeLock);

    if (stopRunRequested)
    {
        runEnding = true;
        return Pick::endByReset;
    }

    if (pendingJobs.size() > 0)
    {
        while (pendingJobs.size() > 0)
            activeJobs.add (pendingJobs.removeAndReturn (0));

        total = activeJobs.size();
    }

    if (activeJobs.isEmpty())
    {
        runEnding = true; // decided under the pending lock: startJobs restarts us
        return Pick::noJobsLeft;
    }

    // In hand from here on: reset leaves it to this thread instead of deleting it.
    job = activeJobs.getFirst();
    jobInHand = job;
    jobInHandDropped = false;
    return Pick::job;
}

bool PX_CallbackThread::prepareExecution (PX_CallbackThreadJob* job, bool& needsConfirmation)
{
    const juce::ScopedLock cl (confirmationLock);
    const juce::ScopedLock al (activeLock);

    if (jobInHandDropped)
    {
        // Reset between picking the job and running it: it is ours to delete.
        jobInHand = nullptr;
        jobInHandDropped = false;
        delete job;
        return false;
    }

    needsConfirmation = job->needsConfirmation;

    // Only a confirmation that comes from now on belongs to this execution.
    confirmationEvent.reset();
    acceptingConfirmation = needsConfirmation;
    return true;
}

bool PX_CallbackThread::awaitConfirmation()
{
    bool dropped;
    {
        const juce::ScopedLock al (activeLock);
        dropped = jobInHandDropped;
    }

    return ! dropped && ! threadShouldExit() && waitForConfirmation (confirmationTimeout.load());
}

PX_CallbackThread::Outcome PX_CallbackThread::settleJob (PX_CallbackThreadJob* job, JobResult r,
                                                         bool needsConfirmation, bool confirmed)
{
    juce::String confirmation;
    {
        const juce::ScopedLock cl (confirmationLock);
        confirmation = confirmationText;
    }

    // From here the job is either still first in the active list, or was dropped by reset.
    Outcome outcome;

    const juce::ScopedLock pl (pendingLock);
    const juce::ScopedLock al (activeLock);

    acceptingConfirmation = false;
    jobInHand = nullptr;
    outcome.wasDropped = jobInHandDropped;
    jobInHandDropped = false;

    auto progress = [this] { return (double) (total - activeJobs.size()) / juce::jmax (1, total); };

    if (outcome.wasDropped || threadShouldExit())
    {
        if (outcome.wasDropped)
            delete job; // taken out of the lists by reset while its callback ran

        runEnding = stopRunRequested || threadShouldExit();
        outcome.next = runEnding ? Next::endQuietly : Next::loop;
    }
    else if (r == JobResult::done || r == JobResult::sent)
    {
        outcome.pauseMs = job->waitAfterJob;

        if (! needsConfirmation || confirmed)
        {
            const auto progressText = job->progressText;
            const auto secondText = job->secondText;
            activeJobs.removeObject (job, true);
            outcome.report = PX_JobInfo (progress(), needsConfirmation ? confirmation : progressText, secondText);
        }
        else
        {
            outcome.report = PX_JobInfo (progress(), job->progressText, {});
            if (r == JobResult::done)
            {
                outcome.next = Next::endAfterTimeout;
                runEnding = true;
            }
        }
    }
    else if (r == JobResult::failed && continueAfterFailure.load())
    {
        // The failed job goes; the ones behind it still run.
        outcome.pauseMs = job->waitAfterJob;
        const auto progressText = job->progressText;
        const auto secondText = job->secondText;
        activeJobs.removeObject (job, true);
        outcome.report = PX_JobInfo (progress(), progressText, secondText);
        outcome.next = Next::loopAfterFailure;
    }
    else if (r == JobResult::failed)
    {
        outcome.report = PX_JobInfo (progress(), job->progressText, job->secondText);
        outcome.next = Next::endAfterFailure;
        runEnding = true;
    }
    else // JobResult::abortAll
    {
        pendingJobs.clear();
        activeJobs.clear();
        total = 0;
        outcome.next = Next::endAfterAbort;
        runEnding = true;
    }

    return outcome;
}

bool PX_CallbackThread::reportOutcome (const Outcome& outcome)
{
    switch (outcome.next)
    {
        case Next::endQuietly:
            return false;

        case Next::endAfterFailure:
            sendJobFailedMessage (outcome.report);
            return false;

        case Next::endAfterAbort:
            sendAllJobsDoneMessage();
            return false;

        case Next::endAfterTimeout:
            sendJobDoneMessage (outcome.report);
            return false;

        case Next::loopAfterFailure:
            sendJobFailedMessage (outcome.report);
            return true;

        case Next::loop:
            if (! outcome.wasDropped)
                sendJobDoneMessage (outcome.report);
            return true;
    }

    return false;
}

bool PX_CallbackThread::waitForConfirmation (int milliseconds)
{
    // A timed wait may wake a little early; the answer gets its whole time all the same.
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    for (;;)
    {
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0.0)
            return false;

        if (confirmationEvent.wait (juce::jmax (1, (int) std::ceil (left))))
            return true;
    }
}

void PX_CallbackThread::pauseAfterJob (int milliseconds)
{
    // The pause is what the receiver needs between two messages, so it is measured on the clock
    // the messages are stamped with: a timed wait may wake a little early, and then waits the rest.
    // A reset or the destructor ends it at once.
    const auto resetsBefore = resetCount.load();
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    for (;;)
    {
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0.0 || threadShouldExit() || resetCount.load() != resetsBefore)
            return;

        wait (juce::jmax (1, (int) std::ceil (left)));
    }
}
