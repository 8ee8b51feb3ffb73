#pragma once

#include <JuceHeader.h>
#include <atomic>

/** Turns the host's play position into MIDI time code: a full-frame message at every
    relocation and quarter frames at 24, 25 or 30 frames per second, each placed at an
    exact sample of the block.

    Runs only on the audio thread, once per block while time code is being sent. The
    follows-song flag and the offset are written on the message thread and read here once
    per block, so they are atomics; every other field belongs to the audio thread.

    The time of a position is cut to whole frames once and every field derives from that
    count, and the eight quarter frames of one frame pair all carry the time taken at
    piece 0, so a receiver never sees the time step back or a frame torn between two
    times. */
class PX_MidiTimecode
{
public:
    PX_MidiTimecode();

    /** Adds this block's time-code messages to the buffer. rateType uses the play head's
        classic numbering: 1 runs at 25 frames per second, 3 at 30, every other value at
        24 (see legacyFrameRateType). */
    void generateMidiTimecode (juce::AudioPlayHead::CurrentPositionInfo& position,
                               juce::MidiBuffer* buffer, int numSamples, double sampleRate, int rateType);

    /** Adds the quarter frame of the current piece at the sample and advances the piece;
        piece 0 takes the time of the position, the other pieces repeat that time. */
    void sendQuarterFrameMessage (double position, double tempo, double fps, int sample,
                                  juce::MidiMessage::SmpteTimecodeType rateType, juce::MidiBuffer* buffer);

    /** When on, quarter frames pause near the host's loop end and a full frame follows the
        jump back; when off the time code runs on through the loop. */
    // clang-format off
    void setFollowsSong (bool follows) noexcept     { followsSong.store (follows, std::memory_order_relaxed); }
    bool getFollowsSong() const noexcept            { return followsSong.load (std::memory_order_relaxed); }
    // clang-format on

    /** Moves the time code's timeline against the host's, in samples. */
    // clang-format off
    void setOffset (int samples) noexcept           { offset.store (samples, std::memory_order_relaxed); }
    int getOffset() const noexcept                  { return offset.load (std::memory_order_relaxed); }
    // clang-format on

    struct Time
    {
        int hours = 0, minutes = 0, seconds = 0, frames = 0;
    };

    /** Time of a position in quarter notes at a tempo: cut to whole frames, every field from
        that one count; positions before the song's start give 00:00:00:00. */
    static Time timeOf (double quarterNotes, double tempo, int fps) noexcept;

    /** Maps the play head's frame rate onto the classic numbering that the frame rate
        setting uses (0 = 24, 1 = 25, 2 = 29.97, 3 = 30, 4 = 29.97 drop, 5 = 30 drop frames
        per second); every other rate, and no rate at all, gives 99 (unknown). */
    static int legacyFrameRateType (juce::AudioPlayHead::FrameRateType type) noexcept;

private:
    void addFullFrame (juce::MidiBuffer& buffer, double quarterNotes, double tempo, int fps,
                       juce::MidiMessage::SmpteTimecodeType rateType);

    int piece = 0;
    bool running = false;
    double lastPosition = -999.0;
    const double tolerance = 0.001;
    double nextStart = 0.0;
    std::atomic<bool> followsSong { true };
    bool loopEndReached = false;
    std::atomic<int> offset { 0 };

    // The time latched at piece 0 for the rest of the frame pair.
    Time latched;
    // Index of the last quarter-frame slot passed on the song timeline (slot j lies at
    // j / (4 x fps) seconds), and the rate it was counted at.
    juce::int64 lastSlot = 0;
    int lastSlotFps = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MidiTimecode)
};
