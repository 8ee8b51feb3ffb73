/*
 * Writes MIDI time code into a block by walking its samples and sending a quarter frame wherever a
 * numbered slot on the song timeline falls. Each block first compares its start with lastPosition,
 * where the previous one ended, to tell steady playback from a jump; a jump usually gets a full
 * frame, which also restarts the eight-piece cycle. The slot count, the current piece and the
 * latched time carry over between blocks, so blocks must be passed in playing order.
 */
#include "midi/PX_MidiTimecode.h"

#include <cmath>

#include "midi/PX_MidiTimeMath.h"

namespace
{
    using namespace midiTimeMath;

    struct Rate
    {
        int fps;
        juce::MidiMessage::SmpteTimecodeType type;
    };

    // Play head types 2, 4, 5 and 99 end up in the default too and run at 24.
    Rate rateOf (int rateType) noexcept
    {
        switch (rateType)
        {
            // clang-format off
            case 1:  return { 25, juce::MidiMessage::fps25 };
            case 3:  return { 30, juce::MidiMessage::fps30 };
            // clang-format on
            default: return { 24, juce::MidiMessage::fps24 };
        }
    }
}

PX_MidiTimecode::PX_MidiTimecode() = default;

PX_MidiTimecode::Time PX_MidiTimecode::timeOf (double quarterNotes, double tempo, int fps) noexcept
{
    Time time;

    // Written as a negated comparison so that a NaN tempo is refused as well.
    if (! (tempo > 0.0) || fps <= 0)
        return time;

    const auto seconds = quarterNotes * 60.0 / tempo;

    if (! (seconds > 0.0) || ! std::isfinite (seconds))
        return time;

    // The tiny allowance keeps a position computed exactly on a frame boundary from
    // falling into the frame before it through rounding error.
    const auto totalFrames = (juce::int64) std::floor (seconds * fps + 1.0e-7);
    // At 25 fps, 61.5 s is 1537 whole frames: 1537 / 25 gives 61 seconds, shown as 1 minute and 1
    // second, with 12 frames left.
    const auto totalSeconds = totalFrames / fps;

    time.frames = (int) (totalFrames % fps);
    time.seconds = (int) (totalSeconds % 60);
    time.minutes = (int) ((totalSeconds / 60) % 60);
    time.hours = (int) ((totalSeconds / 3600) % 24);
    return time;
}

int PX_MidiTimecode::legacyFrameRateType (juce::AudioPlayHead::FrameRateType type) noexcept
{
    using T = juce::AudioPlayHead::FrameRateType;

    switch (type)
    {
        // clang-format off
        case T::fps24:          return 0;
        case T::fps25:          return 1;
        case T::fps2997:        return 2;
        case T::fps30:          return 3;
        case T::fps2997drop:    return 4;
        case T::fps30drop:      return 5;
        // clang-format on
        case T::fps23976:
        case T::fps60:
        case T::fps60drop:
        case T::fpsUnknown:
        default: return 99;
    }
}

void PX_MidiTimecode::addFullFrame (juce::MidiBuffer& buffer, double quarterNotes, double tempo, int fps,
                                    juce::MidiMessage::SmpteTimecodeType rateType)
{
    const auto time = timeOf (quarterNotes, tempo, fps);
    const juce::uint8 bytes[10] { 0xf0, 0x7f, 0x7f, 0x01, 0x01,
                                  (juce::uint8) ((time.hours & 0x1f) | (rateType << 5)),
                                  (juce::uint8) time.minutes, (juce::uint8) time.seconds, (juce::uint8) time.frames,
                                  0xf7 };
    buffer.addEvent (bytes, 10, 0);
    // The next quarter frame starts a new group, with a time latched afresh after the jump.
    piece = 0;
}

void PX_MidiTimecode::sendQuarterFrameMessage (double position, double tempo, double fps, int sample,
                                               juce::MidiMessage::SmpteTimecodeType rateType, juce::MidiBuffer* buffer)
{
    if (buffer == nullptr)
        return;

    if (piece == 0)
        latched = timeOf (position, tempo, juce::roundToInt (fps));

    int data = 0;

    // Each time field is split into two nibbles, the low one first: frame 19 (0x13) sends 3, then
    // 1. The last piece packs the rate above the top hour bit, so 25 fps at hour 17 gives (1 << 1)
    // | 1 = 3.
    switch (piece)
    {
            // clang-format off
        case 0:  data = latched.frames & 0x0f; break;
        case 1:  data = (latched.frames >> 4) & 0x0f; break;
        case 2:  data = latched.seconds & 0x0f; break;
        case 3:  data = (latched.seconds >> 4) & 0x0f; break;
        case 4:  data = latched.minutes & 0x0f; break;
        case 5:  data = (latched.minutes >> 4) & 0x0f; break;
        case 6:  data = latched.hours & 0x0f; break;
        // clang-format on
        default: data = (((int) rateType) << 1) | ((latched.hours >> 4) & 0x01); break;
    }

    const juce::uint8 bytes[2] { 0xf1, (juce::uint8) ((piece << 4) | data) };
    buffer->addEvent (bytes, 2, sample);
    piece = (piece + 1) % 8;
}

void PX_MidiTimecode::generateMidiTimecode (juce::AudioPlayHead::CurrentPositionInfo& position,
                                            juce::MidiBuffer* buffer, int numSamples, double sampleRate, int rateType)
{
    const auto tempo = position.bpm;

    if (buffer == nullptr || numSamples <= 0 || ! (sampleRate > 0.0) || ! (tempo > 0.0)
        || ! std::isfinite (tempo) || ! std::isfinite (sampleRate))
        return;

    const auto rate = rateOf (rateType);
    const auto slotSpacing = sampleRate / (4.0 * rate.fps);
    // At 48000 Hz and 25 fps a slot is 480 samples, so the margin is 14400 samples or 0.3 s.
    const auto loopMargin = 30.0 * slotSpacing;
    const auto samplesPerQuarter = 60.0 / tempo * sampleRate;
    const auto slotsPerQuarter = 60.0 / tempo * 4.0 * rate.fps;
    const auto q = tempo / 60.0 / sampleRate;
    const auto p = getOffset() * q + position.ppqPosition;

    if (slotSpacing < 1.0 || ! (std::abs (p) < maxQuarterNotes))
        return;

    // One millisecond in quarter notes, 0.002 at 120 bpm. A block that follows on starts just one
    // sample after lastPosition and stays inside it.
    const auto d = tolerance * sampleRate * q;
    const bool moved = p < lastPosition - d || p > lastPosition + d;
    const bool follows = getFollowsSong();

    if (! (position.isPlaying || position.isRecording))
    {
        if (running || moved)
            addFullFrame (*buffer, p, tempo, rate.fps, rate.type);

        lastPosition = p;
        running = false;
        return;
    }

    bool continuesLastBlock = running && lastSlotFps == rate.fps;

    if (! running)
    {
        // Quarter frames wait for the next sixteenth note: a start at 2.1 holds them until 2.25.
        nextStart = std::ceil (4.0 * p) / 4.0;
        // A new start is judged afresh: a loop end reached before the stop must not keep
        // the time code silent when playback resumes elsewhere or without the loop.
        loopEndReached = false;

        if (moved)
            addFullFrame (*buffer, p, tempo, rate.fps, rate.type);
    }
    else if (moved)
    {
        continuesLastBlock = false;
        nextStart = std::ceil (4.0 * p) / 4.0;

        if (! loopEndReached || follows)
            addFullFrame (*buffer, p, tempo, rate.fps, rate.type);

        loopEndReached = false;
    }

    const auto sampleOfSlot = [p, q, slotsPerQuarter] (juce::int64 j) {
        return roundHalfUp (((double) j / slotsPerQuarter - p) / q);
    };

    // After a tempo drop the old slot index can lie far behind this block; counting on from it
    // would send the overdue slots in a burst at sample 0.
    if (continuesLastBlock && sampleOfSlot (lastSlot + 1) < -slotSpacing)
        continuesLastBlock = false;

    // Half a sample of slack matches the rounding in sampleOfSlot, so a slot just before the block
    // start still lands on sample 0.
    auto slot = continuesLastBlock ? lastSlot + 1 : (juce::int64) std::ceil (slotsPerQuarter * (p - 0.5 * q));
    auto slotSample = sampleOfSlot (slot);

    const bool loops = position.isLooping && position.ppqLoopStart != position.ppqLoopEnd;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto samplePosition = q * i + p;
        lastPosition = samplePosition;
        const bool started = samplePosition >= nextStart;

        if (started && loops
            && roundHalfUp (samplesPerQuarter * std::abs (position.ppqLoopEnd - samplePosition)) <= loopMargin)
            loopEndReached = true;

        while (slotSample <= (double) i)
        {
            if (started && ! (loopEndReached && follows))
                sendQuarterFrameMessage ((double) slot / slotsPerQuarter, tempo, rate.fps, i, rate.type, buffer);

            // Slots are counted even while nothing is sent, so the numbering still fits the song
            // when sending resumes.
            lastSlot = slot++;
            slotSample = sampleOfSlot (slot);
        }
    }

    lastSlotFps = rate.fps;
    running = true;
}
