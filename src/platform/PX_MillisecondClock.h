#pragma once

#include <JuceHeader.h>

/** The millisecond counter a part measures its own intervals on: the undo engine's
    stillness before it commits a move, the quick tips' half second between two texts, the
    longest wait for the settings file's lock.

    The part's owner builds it with one and keeps it alive longer than the part: the plug-in
    passes system(), the framework's counter, so the intervals a part waits for follow the
    time a user sees rather than how soon its thread came round. Read on any thread. */
class PX_MillisecondClock
{
public:
    virtual ~PX_MillisecondClock() = default;

    /** Milliseconds since some start, wrapping at 2^32 as the framework's counter does; a
        part compares two readings by their unsigned difference. */
    virtual juce::uint32 getMillisecondCounter() const noexcept = 0;

    /** juce::Time::getMillisecondCounter; it lasts as long as the program. */
    static const PX_MillisecondClock& system() noexcept;
};
