/*
 * Runs each tick inside a gate entry, or stops the timer when entry is refused.
 */
#include "core/utils/PX_GatedTimer.h"

PX_GatedTimer::PX_GatedTimer (const PX_CallbackGate& gate) noexcept : tickGate (gate)
{
}

void PX_GatedTimer::timerCallback()
{
    const PX_CallbackGate::Entry entry (tickGate);

    if (! entry)
    {
        stopTimer();
        return;
    }

    gatedTimerCallback();
}
