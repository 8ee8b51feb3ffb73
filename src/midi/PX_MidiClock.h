#pragma once

#include <JuceHeader.h>
#include <atomic>

/** Turns the host's play position into MIDI clock (24 per quarter note), Song Position
    Pointer, Continue and Stop, each placed at an exact sample of the block.

    Runs only on the audio thread, once per block while clock is being sent. The follows-song
    flag and the offset are written on the message thread and read here once per block, so
    they are atomics; every other field belongs to the audio thread.

    Each clock lands on the sample nearest its exact time: the tick spacing keeps its
    fraction, so the clock never drifts against the host's tempo however the sample rate
    and the tempo divide. */
class PX_MidiClock
{
public:
    PX_MidiClock();

    /** Adds this block's clock messages to the buffer at their sample positions; a null
        buffer, an empty block, a tempo or sample rate of 0 or less add nothing. */
    void generateMidiclock (juce::AudioPlayHead::CurrentPositionInfo& position,
                            juce::MidiBuffer* buffer, int numSamples, double sampleRate);

    /** When on, the clock stops at the host's loop end and relocates with Song Position
        Pointer and Continue at the jump; when off it keeps clocking through the loop. */
    // clang-format off
    void setFollowsSong (bool follows) noexcept     { followsSong.store (follows, std::memory_order_relaxed); }
    bool getFollowsSong() const noexcept            { return followsSong.load (std::memory_order_relaxed); }
    // clang-format on

    /** Moves the clock's timeline against the host's, in samples. */
    // clang-format off
    void setOffset (int samples) noexcept           { offset.store (samples, std::memory_order_relaxed); }
    int getOffset() const noexcept                  { return offset.load (std::memory_order_relaxed); }
    // clang-format on

    /** The Song Position Pointer, in sixteenth notes, of a position in quarter notes: the
        next whole sixteenth, kept inside the message's 14-bit range (a negative position
        gives 0). */
    static int songPositionOf (double quarterNotes) noexcept;

private:
    void addMessage (juce::MidiBuffer& buffer, const juce::uint8* bytes, int numBytes, int sample);
    void addSongPosition (juce::MidiBuffer& buffer, double quarterNotes);

    enum : juce::uint8
    {
        loopEndHandled = 1,
        continueDue = 2
    };

    bool running = false;
    double lastPosition = -999.0;
    const double tolerance = 0.001;
    double nextStart = 0.0;
    std::atomic<bool> followsSong { true };
    juce::uint8 state = 0;
    std::atomic<int> offset { 0 };

    // Index of the last clock sent on the song timeline (clock k lies at k / 24 quarter
    // notes); lets a block that continues the previous one pick up exactly the next clock.
    juce::int64 lastTick = 0;

    // clang-format off
    const juce::uint8 clockMessage[1]    { 0xf8 };
    const juce::uint8 continueMessage[1] { 0xfb };
    const juce::uint8 stopMessage[1]     { 0xfc };
    // clang-format on

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MidiClock)
};
