#include "core/jobs/PX_CallbackThread.h"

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

    if (isThreadRunning() && ! runEnding)
    {
        // The run goes on and takes the new jobs at its next pass, even when a reset had
        // asked it to end once its callback returns.
        stopRunRequested = false;
        return;
    }

    // A worker that has decided to end takes no lock any more, so this wait is short.
    if (isThreadRunning())
        waitForThreadToExit (-1);

    runEnding = false;
    stopRunRequested = false;
    startThread (toPriority (jobPriority));
}

int PX_CallbackThread::getNumJobs() const
{
    const juce::ScopedLock al (activeLock);
    return activeJobs.size();
}

bool PX_CallbackThread::isRunning() const
{
    return isThreadRunning();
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

        if (isThreadRunning() && ! runEnding)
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
    int waitTime = 0;

    for (;;)
    {
        if (threadShouldExit())
            return;

        PX_CallbackThreadJob* job = nullptr;
        bool endByReset = false;

        {
            const juce::ScopedLock pl (pendingLock);
            const juce::ScopedLock al (activeLock);

            if (stopRunRequested)
            {
                endByReset = true;
                runEnding = true;
            }
            else
            {
                if (pendingJobs.size() > 0)
                {
                    while (pendingJobs.size() > 0)
                        activeJobs.add (pendingJobs.removeAndReturn (0));

                    total = activeJobs.size();
                }

                if (activeJobs.isEmpty())
                {
                    runEnding = true; // decided under the pending lock: startJobs restarts us
                }
                else
                {
                    // In hand from here on: reset leaves it to this thread instead of deleting it.
                    job = activeJobs.getFirst();
                    jobInHand = job;
                    jobInHandDropped = false;
                }
            }
        }

        if (endByReset)
            return; // reset has reported all jobs done already

        if (job == nullptr)
        {
            sendAllJobsDoneMessage();
            return;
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
        {
            const juce::ScopedLock cl (confirmationLock);
            const juce::ScopedLock al (activeLock);

            if (jobInHandDropped)
            {
                // Reset between picking the job and running it: it is ours to delete.
                jobInHand = nullptr;
                jobInHandDropped = false;
                delete job;
                continue;
            }

            needsConfirmation = job->needsConfirmation;

            // Only a confirmation that comes from now on belongs to this execution.
            confirmationEvent.reset();
            acceptingConfirmation = needsConfirmation;
        }

        const auto result = cb->executeJob (job);

        // Results the framework does not know end the run like a failure instead of looping.
        const auto r = (result >= JobResult::done && result <= JobResult::abortAll) ? result : JobResult::failed;

        bool confirmed = false;

        if ((r == JobResult::done || r == JobResult::sent) && needsConfirmation)
        {
            bool dropped;
            {
                const juce::ScopedLock al (activeLock);
                dropped = jobInHandDropped;
            }

            if (! dropped && ! threadShouldExit())
                confirmed = waitForConfirmation (confirmationTimeout.load());

        }

        juce::String confirmation;
        {
            const juce::ScopedLock cl (confirmationLock);
            confirmation = confirmationText;
        }

        // From here the job is either still first in the active list, or was dropped by reset.
        PX_JobInfo report;
        enum class Next { loop, loopAfterFailure, endQuietly, endAfterFailure, endAfterAbort, endAfterTimeout } next = Next::loop;
        bool wasDropped = false;

        {
            const juce::ScopedLock pl (pendingLock);
            const juce::ScopedLock al (activeLock);

            acceptingConfirmation = false;
            jobInHand = nullptr;
            wasDropped = jobInHandDropped;
            jobInHandDropped = false;

            if (wasDropped || threadShouldExit())
            {
                if (wasDropped)
                    delete job; // taken out of the lists by reset while its callback ran

                runEnding = stopRunRequested || threadShouldExit();
                next = runEnding ? Next::endQuietly : Next::loop;
                waitTime = 0;
            }
            else if (r == JobResult::done || r == JobResult::sent)
            {
                waitTime = job->waitAfterJob;
                const auto denominator = juce::jmax (1, total);

                if (! needsConfirmation || confirmed)
                {
                    const auto progressText = job->progressText;
                    const auto secondText = job->secondText;
                    activeJobs.removeObject (job, true);
                    report = PX_JobInfo ((double) (total - activeJobs.size()) / denominator,
                                         needsConfirmation ? confirmation : progressText, secondText);
                }
                else
                {
                    report = PX_JobInfo ((double) (total - activeJobs.size()) / denominator, job->progressText, {});
                    if (r == JobResult::done)
                    {
                        next = Next::endAfterTimeout;
                        runEnding = true;
                    }
                }
            }
            else if (r == JobResult::failed && continueAfterFailure.load())
            {
                // The failed job goes; the ones behind it still run.
                waitTime = job->waitAfterJob;
                const auto progressText = job->progressText;
                const auto secondText = job->secondText;
                activeJobs.removeObject (job, true);
                report = PX_JobInfo ((double) (total - activeJobs.size()) / juce::jmax (1, total),
                                     progressText, secondText);
                next = Next::loopAfterFailure;
            }
            else if (r == JobResult::failed)
            {
                report = PX_JobInfo ((double) (total - activeJobs.size()) / juce::jmax (1, total),
                                     job->progressText, job->secondText);
                next = Next::endAfterFailure;
                runEnding = true;
            }
            else // JobResult::abortAll
            {
                pendingJobs.clear();
                activeJobs.clear();
                total = 0;
                next = Next::endAfterAbort;
                runEnding = true;
            }
        }

        switch (next)
        {
            case Next::endQuietly:
                return;

            case Next::endAfterFailure:
                sendJobFailedMessage (report);
                return;

            case Next::endAfterAbort:
                sendAllJobsDoneMessage();
                return;

            case Next::endAfterTimeout:
                sendJobDoneMessage (report);
                return;

            case Next::loopAfterFailure:
                sendJobFailedMessage (report);
                break;

            case Next::loop:
                if (! wasDropped)
                    sendJobDoneMessage (report);
                break;
        }

        if (waitTime > 0)
            pauseAfterJob (waitTime);
    }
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
