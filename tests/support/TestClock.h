#pragma once

#include <JuceHeader.h>
#include <atomic>

#include "platform/PX_MillisecondClock.h"

/** A millisecond clock for the parts a test builds: it follows the framework's counter until
    the test holds it, and from then on stands still except when the test moves it, so what
    a part decides by time does not depend on how fast a loaded machine runs. Any thread. */
class TestClock : public PX_MillisecondClock
{
public:
    TestClock() = default;
    explicit TestClock (juce::uint32 heldAt) { hold (heldAt); }

    juce::uint32 getMillisecondCounter() const noexcept override
    {
        return byHand.load() ? heldTime.load() : juce::Time::getMillisecondCounter();
    }

    /** Stops the clock at that time. */
    void hold (juce::uint32 at) noexcept
    {
        heldTime.store (at);
        byHand.store (true);
    }

    /** Moves a held clock on. */
    void advance (juce::uint32 ms) noexcept { heldTime += ms; }

    /** Lets the clock follow the framework's counter again. */
    void release() noexcept { byHand.store (false); }

private:
    std::atomic<juce::uint32> heldTime { 0 };
    std::atomic<bool> byHand { false };
};
