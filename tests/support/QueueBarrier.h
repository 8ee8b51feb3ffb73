#pragma once

#include <JuceHeader.h>
#include <thread>

#include "core/queue/PX_LockFreeValueQueue.h"
#include "support/TestDeadline.h"

/** Waits until an instance's value queue has handled every event offered before the wait,
    through what the queue itself shows: it handles one producer's events in the order they
    were offered (and every producer's in time-stamp order), so a marker offered last is
    handled last.

    The marker is an event the handling refuses and does nothing else for (a number that is
    no event type), on a queued control no host parameter carries. While it is on its way the
    control shows the marker's value, which no control ever holds; once it is handled the
    control shows its accepted value again, which the marker never touched. The last value
    offered for the control is put back afterwards, as an event the handling refuses too.

    Runs no message loop: what the handling posts to the message thread is still on its way
    when this returns. */
namespace queueBarrier
{
    /** The first queued control past the host parameters: the host is told the values
        offered for those, never for this one. */
    constexpr juce::uint32 markerControl = 10;
    constexpr int noEventType = -1;

    /** False when the marker was not handled within the test-wide deadline (or there is no
        control for it); true at once for a stopped queue, which has discarded what it held. */
    inline bool waitUntilHandled (PX_LockFreeValueQueue& queue)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
        const auto timedOut = [deadline] { return juce::Time::getMillisecondCounter() > deadline; };

        if ((int) markerControl >= queue.getNumValues())
            return false;

        const int offered = queue.getInputCacheValue (markerControl);
        const int marker = offered + 1000; // beyond every byte value a control can hold

        for (;;)
        {
            if (! queue.isAcceptingEvents())
                return true;

            // A full lane takes the marker a moment later.
            if (! queue.setValue (markerControl, marker, noEventType, true))
            {
                if (timedOut())
                    return false;

                std::this_thread::yield();
                continue;
            }

            // Another value offered for the control meanwhile hides the marker: offered again.
            while (queue.getInputCacheValue (markerControl) == marker && queue.getShownValue (markerControl) == marker)
            {
                if (timedOut())
                    return false;

                std::this_thread::yield();
            }

            if (queue.getInputCacheValue (markerControl) == marker)
                break;
        }

        queue.setValue (markerControl, offered, noEventType, true);
        return true;
    }
}
