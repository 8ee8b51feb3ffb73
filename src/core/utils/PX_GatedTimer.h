#pragma once

#include <JuceHeader.h>

#include "core/utils/PX_CallbackGate.h"

/** A timer whose ticks reach its owner only through a gate (PX_CallbackGate).

    An object that a host may build or delete on a thread of its own derives from this
    instead of juce::Timer: its tick, gatedTimerCallback, then never runs while the gate is
    closed, and a close on another thread waits for a tick under way. A tick that the closed
    gate turns away stops the timer, so a timer the owner could not stop in time does not go
    on waking the message thread. The framework's timerCallback is final here: no tick can
    reach the owner past the gate. Message thread, as juce::Timer. */
class PX_GatedTimer : public juce::Timer
{
public:
    /** The gate may be a member of the owner, built after this base: only the ticks use it,
        and the owner closes it and stops the timer before it goes. */
    explicit PX_GatedTimer (const PX_CallbackGate& gate) noexcept;

    /** Enters the gate, then calls gatedTimerCallback. */
    void timerCallback() final;

protected:
    /** The owner's tick, run inside the gate. */
    virtual void gatedTimerCallback() = 0;

private:
    const PX_CallbackGate& tickGate;

    JUCE_DECLARE_NON_COPYABLE (PX_GatedTimer)
};
