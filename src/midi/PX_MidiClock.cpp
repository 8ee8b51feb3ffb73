#include "midi/PX_MidiClock.h"

#include <cmath>

#include "midi/PX_MidiTimeMath.h"

using namespace midiTimeMath;

PX_MidiClock::PX_MidiClock() = default;

int PX_MidiClock::songPositionOf (double quarterNotes) noexcept
{
    const auto sixteenths = std::ceil (4.0 * quarterNotes);

    if (! (sixteenths > 0.0))
        return 0;

    return sixteenths >= 16383.0 ? 16383 : (int) sixteenths;
}

void PX_MidiClock::addMessage (juce::MidiBuffer& buffer, const juce::uint8* bytes, int numBytes, int sample)
{
    buffer.addEvent (bytes, numBytes, sample);
}

void PX_MidiClock::addSongPosition (juce::MidiBuffer& buffer, double quarterNotes)
{
    const auto beats = songPositionOf (quarterNotes);
    const juce::uint8 bytes[3] { 0xf2, (juce::uint8) (beats & 0x7f), (juce::uint8) ((beats >> 7) & 0x7f) };
    addMessage (buffer, bytes, 3, 0);
}

void PX_MidiClock::generateMidiclock (juce::AudioPlayHead::CurrentPositionInfo& position,
                                      juce::MidiBuffer* buffer, int numSamples, double sampleRate)
{
    const auto tempo = position.bpm;

    if (buffer == nullptr || numSamples <= 0 || ! (sampleRate > 0.0) || ! (tempo > 0.0)
        || ! std::isfinite (tempo) || ! std::isfinite (sampleRate))
        return;

    const auto samplesPerQuarter = 60.0 / tempo * sampleRate;
    const auto tickSpacing = samplesPerQuarter / 24.0;
    const auto q = tempo / 60.0 / sampleRate;
    const auto p = getOffset() * q + position.ppqPosition;

    // More than one clock per sample, or a position that cannot be counted in ticks, has
    // no meaningful clock.
    if (tickSpacing < 1.0 || ! (std::abs (p) < maxQuarterNotes))
        return;

    const auto d = tolerance * sampleRate * q;
    const bool moved = p < lastPosition - d || p > lastPosition + d;
    const bool follows = getFollowsSong();

    if (! (position.isPlaying || position.isRecording))
    {
        if (running || moved)
        {
            addMessage (*buffer, stopMessage, 1, 0);
            addSongPosition (*buffer, p);
        }

        lastPosition = p;
        state = continueDue;
        running = false;
        return;
    }

    bool continuesLastBlock = running;

    if (! running)
    {
        nextStart = std::ceil (4.0 * p) / 4.0;

        if (moved)
            addSongPosition (*buffer, p);
    }
    else if (moved)
    {
        continuesLastBlock = false;
        nextStart = std::ceil (4.0 * p) / 4.0;

        if (state == 0)
        {
            addMessage (*buffer, stopMessage, 1, 0);
            addSongPosition (*buffer, p);
            state = continueDue;
        }
        else if (! follows)
        {
            state = 0;
        }
        else
        {
            addSongPosition (*buffer, p);
            state = continueDue;
        }
    }

    // Sample (within this block) nearest to the exact time of clock k.
    const auto sampleOfTick = [p, q] (juce::int64 k) { return roundHalfUp (((double) k / 24.0 - p) / q); };

    // A block that carries on from the last one continues with the clock after the last
    // one sent (late by a fraction of a sample at most, then it goes out at sample 0);
    // otherwise the first clock is the one whose nearest sample is in this block.
    // A clock more than one spacing overdue means the timeline was left (a block the
    // clock could not follow); it restarts from this block rather than bursting.
    if (continuesLastBlock && sampleOfTick (lastTick + 1) < -tickSpacing)
        continuesLastBlock = false;

    auto tick = continuesLastBlock ? lastTick + 1 : (juce::int64) std::ceil (24.0 * (p - 0.5 * q));
    auto tickSample = sampleOfTick (tick);

    const bool loops = position.isLooping && position.ppqLoopStart != position.ppqLoopEnd;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto samplePosition = q * i + p;
        lastPosition = samplePosition;

        if (samplePosition >= nextStart)
        {
            if ((state & continueDue) != 0)
            {
                addMessage (*buffer, continueMessage, 1, i);
                state = (juce::uint8) (state & ~continueDue);
            }

            if (loops && (state & loopEndHandled) == 0)
            {
                const auto samplesToLoopEnd = roundHalfUp (samplesPerQuarter * std::abs (position.ppqLoopEnd - samplePosition));

                if (samplesToLoopEnd <= tickSpacing)
                {
                    if (follows)
                        addMessage (*buffer, stopMessage, 1, i);

                    state = (juce::uint8) (state | loopEndHandled);
                }
            }
        }

        while (tickSample <= (double) i)
        {
            addMessage (*buffer, clockMessage, 1, i);
            lastTick = tick++;
            tickSample = sampleOfTick (tick);
        }
    }

    running = true;
}
