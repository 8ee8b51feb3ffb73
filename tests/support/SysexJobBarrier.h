#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <functional>
#include <memory>

#include "core/jobs/PX_CallbackThreadListener.h"
#include "midi/PX_SysexDumpManager.h"
#include "midi/PX_SysexTransferJobs.h"
#include "support/MessagePump.h"
#include "support/TestDeadline.h"

/** Waits until an instance's SysEx job thread has worked off every job queued before the
    wait and its reports have reached their listeners, through what the thread itself shows:
    it runs its jobs one after the other in the order they were queued, and reports the end
    of a run after the run's last job.

    A job that sends a marker message, with a progress text no other job has, is queued last
    and started. Its report shows that every job queued before it has run; the all-jobs-done
    report after it ends the thread's last run, so nothing is left to report. A start asked
    for earlier whose run had not yet begun takes the marker job into that run. The marker
    message leaves on the data output (when one is open) behind every message the jobs before
    it sent there. The thread's reports to the other listeners are delivered too before the
    wait ends, the marker job's own and that last all-jobs-done report among them.

    Runs the message loop; not for a thread with a reset on its way, which drops the marker.
    False when the thread did not get there within the test-wide deadline. */
namespace sysexJobBarrier
{
    inline const juce::String markerText { "(job barrier)" };

    inline bool waitForQueuedJobs (PX_SysexDumpManager& dumps, const juce::MidiMessage& marker)
    {
        struct Watch : public PX_CallbackThreadListener
        {
            void jobDoneMessageCallback (void*, PX_JobInfo info) override
            {
                if (info.getText() == markerText)
                    markerDone = true;
            }

            void allJobsDoneMessageCallback (void*) override
            {
                if (markerDone)
                    lastRunEnded = true;
            }

            bool markerDone = false, lastRunEnded = false;
        };

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
        const auto runLoopUntil = [deadline] (const std::function<bool()>& condition) {
            while (! condition())
            {
                if (juce::Time::getMillisecondCounter() > deadline)
                    return false;

                runMessageLoopFor (2);
            }

            return true;
        };

        auto& thread = dumps.getJobThread();
        Watch watch;
        thread.addCallbackThreadListener (&watch);

        auto* job = new PX_MidiMessageSendJob (marker);
        job->progressText = markerText;
        thread.addJob (job);
        dumps.startMidiMessageSendJobs();

        const bool ended = runLoopUntil ([&] { return watch.lastRunEnded; });
        thread.removeCallbackThreadListener (&watch);

        // Each report is posted to every listener before any listener gets it, so a message
        // posted now arrives after that last report has reached all of them.
        auto flushed = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([flushed] { flushed->store (true); });

        return runLoopUntil ([&] { return flushed->load(); }) && ended;
    }
}
