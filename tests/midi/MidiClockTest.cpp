/*
 * Drives a MIDI clock generator with a simulated host transport and checks which bytes it sends
 * and on which sample. Transport runs one block at a time, stamps the events with a running sample
 * count and then advances the song position. A test sets tempo, position or loop in info, runs
 * blocks and queries the recorded events, clearing them where set-up messages would get in the
 * way. Expected clock positions follow from 24 clocks per quarter note: at 120 bpm and 48 kHz, one
 * every 1000 samples.
 */
#include "midi/PX_MidiClock.h"
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    struct Event
    {
        juce::int64 songSample;     // sample on the host's timeline
        int blockSample;
        std::vector<juce::uint8> bytes;
    };

    /** A host transport that plays in blocks and records what the clock sends. */
    struct Transport
    {
        explicit Transport (double rate = 48000.0, double bpm = 120.0)
            : sampleRate (rate)
        {
            info.bpm = bpm;
            buffer.ensureSize (2048);
        }

        // The generator must see the position of the block's first sample, so the position
        // advances last. hostSample grows even while stopped, ppqPosition only during play: 512
        // samples at 120 bpm and 48 kHz add 512 * 2 / 48000 = 0.0213 quarter notes.
        void block (int numSamples)
        {
            buffer.clear();
            clock.generateMidiclock (info, &buffer, numSamples, sampleRate);

            for (const auto metadata : buffer)
                events.push_back ({ hostSample + metadata.samplePosition, metadata.samplePosition, { metadata.data, metadata.data + metadata.numBytes } });

            hostSample += numSamples;

            if (info.isPlaying)
                info.ppqPosition += numSamples * info.bpm / 60.0 / sampleRate;
        }

        void play (int totalSamples, int blockSize)
        {
            info.isPlaying = true;
            for (int done = 0; done < totalSamples; done += blockSize)
                block (juce::jmin (blockSize, totalSamples - done));
        }

        std::vector<juce::int64> clockSamples() const
        {
            std::vector<juce::int64> result;
            for (auto& e : events)
                if (e.bytes == std::vector<juce::uint8> { 0xf8 })
                    result.push_back (e.songSample);
            return result;
        }

        std::vector<std::vector<juce::uint8>> nonClockMessages() const
        {
            std::vector<std::vector<juce::uint8>> result;
            for (auto& e : events)
                if (e.bytes != std::vector<juce::uint8> { 0xf8 })
                    result.push_back (e.bytes);
            return result;
        }

        // Gives the earliest event with this status byte, or null if there is none. The pointer
        // goes into events, so running another block or clearing the list can leave it dangling.
        const Event* firstWith (juce::uint8 status) const
        {
            for (auto& e : events)
                if (e.bytes[0] == status)
                    return &e;
            return nullptr;
        }

        PX_MidiClock clock;
        juce::AudioPlayHead::CurrentPositionInfo info;
        juce::MidiBuffer buffer;
        double sampleRate;
        juce::int64 hostSample = 0;
        std::vector<Event> events;
    };

    using Bytes = std::vector<juce::uint8>;
    const Bytes stopBytes { 0xfc }, continueBytes { 0xfb };
    // The position counts sixteenths in 14 bits, low seven first: 5 becomes f2 05 00 and 16383
    // becomes f2 7f 7f. beats must lie in 0 to 16383.
    Bytes spp (int beats) { return { 0xf2, (juce::uint8) (beats & 0x7f), (juce::uint8) (beats >> 7) }; }
}

TEST (MidiClock, ClocksFallOnTheSongTimelineWhateverTheBlockSize)
{
    // Blocks of 1000 put each clock on a block's first sample, while 4096 puts several into one
    // block. The clocks fall on 0 to 47000; the one due at 48000 belongs to the block after the
    // last.
    for (int blockSize : { 1000, 512, 64, 333, 4096 })
    {
        SCOPED_TRACE (blockSize);
        Transport transport;                 // 120 bpm at 48 kHz: one clock every 1000 samples
        transport.play (48000, blockSize);

        const auto clocks = transport.clockSamples();
        ASSERT_EQ (clocks.size(), 48u);
        for (size_t k = 0; k < clocks.size(); ++k)
            EXPECT_EQ (clocks[k], (juce::int64) k * 1000);
    }
}

TEST (MidiClock, FractionalTickSpacingDoesNotDrift)
{
    // 44.1 kHz at 120 bpm: 918.75 samples per clock. Rounding the spacing to 919 would put
    // clock 96 (two seconds in) 24 samples late.
    for (int blockSize : { 512, 441, 1024 })
    {
        SCOPED_TRACE (blockSize);
        Transport transport (44100.0, 120.0);
        transport.play (44100 * 10, blockSize);

        // Ten seconds at 48 clocks a second make 480. Rounding each ideal position to its nearest
        // sample costs half a sample at most: clock 1, due at 918.75, may fall on 919 but not on
        // 918.
        const auto clocks = transport.clockSamples();
        ASSERT_EQ (clocks.size(), 480u);
        for (size_t k = 0; k < clocks.size(); ++k)
            EXPECT_LE (std::abs ((double) clocks[k] - (double) k * 918.75), 0.5) << "clock " << k;
    }
}

TEST (MidiClock, TempoChangesNeitherDropNorDoubleAClock)
{
    Transport transport (48000.0, 120.0);
    transport.info.isPlaying = true;
    const double tempos[] = { 120.0, 97.3, 180.0, 61.0, 140.5 };

    for (int b = 0; b < 500; ++b)
    {
        transport.info.bpm = tempos[(b / 37) % 5];
        transport.block (480);
    }

    // One clock per 1/24 quarter note reached, counting the one at position 0.
    const auto expected = (size_t) std::floor (24.0 * transport.info.ppqPosition - 1.0e-9) + 1;
    // The small subtraction above leaves out a clock due exactly at the final position, which the
    // next block would send: at 2.0 quarters the count is 48, not 49.
    const auto clocks = transport.clockSamples();
    EXPECT_NEAR ((double) clocks.size(), (double) expected, 1.0);
    for (size_t k = 1; k < clocks.size(); ++k)
        EXPECT_GT (clocks[k], clocks[k - 1]);
}

TEST (MidiClock, OffsetMovesTheClockAgainstTheHost)
{
    Transport transport;
    // A positive offset sends clocks earlier, so the one due at 1000 comes at 700. The clock for
    // position 0 would fall at -300, before the first block, and is missing.
    transport.clock.setOffset (300);
    transport.play (4000, 512);

    const auto clocks = transport.clockSamples();
    ASSERT_GE (clocks.size(), 3u);
    EXPECT_EQ (clocks[0], 700);
    EXPECT_EQ (clocks[1], 1700);
    EXPECT_EQ (clocks[2], 2700);
}

TEST (MidiClock, StartFromAStopSendsContinueAtTheNextSixteenth)
{
    Transport transport;
    // 1.1 quarters are 4.4 sixteenths, rounded up to 5. Continue must therefore wait until the
    // host reaches sixteenth 5, at 1.25 quarters.
    transport.info.ppqPosition = 1.1;
    transport.block (512);                 // stopped: first block sends Stop and SPP
    EXPECT_EQ (transport.nonClockMessages(), (std::vector<Bytes> { stopBytes, spp (5) }));

    transport.events.clear();
    transport.play (48000, 512);

    // No SPP at the start (the position did not move), Continue at the first sample at or
    // past 1.25 quarter notes, clocks before it.
    const auto* cont = transport.firstWith (0xfb);
    ASSERT_NE (cont, nullptr);
    EXPECT_EQ (transport.firstWith (0xf2), nullptr);
    const auto continueSample = (juce::int64) std::ceil ((1.25 - 1.1) * 24000.0 - 1.0e-6) + 512;
    // From 1.1 to 1.25 are 3600 samples, and the stopped block adds 512, so Continue is due at
    // 4112. The 1.0e-6 keeps a tiny floating-point excess from making ceil() give 3601.
    EXPECT_NEAR ((double) cont->songSample, (double) continueSample, 1.0);
    ASSERT_FALSE (transport.clockSamples().empty());
    EXPECT_LT (transport.clockSamples().front(), cont->songSample);
}

TEST (MidiClock, RelocationWhileStoppedSendsStopAndSongPosition)
{
    struct Case
    {
        double position;
        int beats;
    };
    const Case cases[] = { { 2.0, 8 }, { 2.01, 9 }, { 0.0, 0 }, { -3.0, 0 }, { 5000.0, 16383 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.position);
        Transport transport;
        transport.info.ppqPosition = 10.0;
        transport.block (256);
        transport.block (256);
        EXPECT_EQ (transport.events.size(), 2u) << "a still transport sends nothing again";

        transport.events.clear();
        transport.info.ppqPosition = c.position;
        transport.block (256);
        EXPECT_EQ (transport.nonClockMessages(), (std::vector<Bytes> { stopBytes, spp (c.beats) }));
        EXPECT_EQ (transport.events[0].blockSample, 0);
    }
}

TEST (MidiClock, SongPositionIsNeverNegativeOrWrapped)
{
    struct Case
    {
        double quarters;
        int beats;
    };
    // 4095.75 quarters are exactly 16383 sixteenths, the last count that fits. 4096 quarters would
    // give 16384, whose low 14 bits are 0, sending the receiver back to the start without the
    // upper limit.
    const Case cases[] = { { -0.2, 0 }, { -100.0, 0 }, { 0.0, 0 }, { 0.01, 1 }, { 4095.75, 16383 }, { 4096.0, 16383 }, { 1.0e9, 16383 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.quarters);
        EXPECT_EQ (PX_MidiClock::songPositionOf (c.quarters), c.beats);
    }
}

TEST (MidiClock, FollowingTheLoopStopsBeforeTheEndAndContinuesAfterTheJump)
{
    for (bool follows : { true, false })
    {
        SCOPED_TRACE (follows);
        Transport transport;
        transport.clock.setFollowsSong (follows);
        transport.info.isLooping = true;
        transport.info.ppqLoopStart = 1.0;
        transport.info.ppqLoopEnd = 2.0;
        // These two blocks use up the messages that a start from rest brings, so what firstWith()
        // finds later belongs to the loop.
        transport.block (512);              // stopped at 0: Stop and SPP
        transport.info.isPlaying = true;
        transport.block (512);              // started: Continue
        transport.events.clear();

        // Play up to the loop end, jump back to the loop start, play on.
        while (transport.info.ppqPosition + 512.0 / 24000.0 <= 2.0)
            transport.block (512);
        // The position can jump only between blocks, so a short block has to end exactly on the
        // loop end. After 93 played blocks the position is 1.984, which leaves 0.016 * 24000 = 384
        // samples.
        const auto loopEndSample = transport.hostSample + (juce::int64) std::llround ((2.0 - transport.info.ppqPosition) * 24000.0);
        transport.block ((int) (loopEndSample - transport.hostSample));
        const auto jumpSample = transport.hostSample;
        transport.info.ppqPosition = 1.0;
        transport.play (24000, 512);

        const auto* stop = transport.firstWith (0xfc);
        const auto* songPosition = transport.firstWith (0xf2);
        const auto* cont = transport.firstWith (0xfb);

        if (follows)
        {
            ASSERT_NE (stop, nullptr);
            EXPECT_LE (loopEndSample - stop->songSample, 1000);     // within one tick
            EXPECT_GE (loopEndSample - stop->songSample, 0);
            ASSERT_NE (songPosition, nullptr);
            EXPECT_EQ (songPosition->songSample, jumpSample);
            EXPECT_EQ (songPosition->bytes, spp (4));
            ASSERT_NE (cont, nullptr);
            EXPECT_EQ (cont->songSample, jumpSample);               // 1.0 is already a sixteenth
        }
        else
        {
            EXPECT_EQ (transport.nonClockMessages().size(), 0u);
        }

        // Clocks run on throughout either way.
        const auto clocks = transport.clockSamples();
        // The loop is 24 clocks long, so the clock at its start follows the last one before its
        // end by the usual 1000 samples. The jump must open no larger gap.
        for (size_t k = 1; k < clocks.size(); ++k)
            EXPECT_LE (clocks[k] - clocks[k - 1], 1000);
    }
}

TEST (MidiClock, UnusableInputSendsNothing)
{
    Transport transport;
    transport.info.isPlaying = true;

    transport.clock.generateMidiclock (transport.info, nullptr, 512, 48000.0);

    for (double bpm : { 0.0, -10.0, std::nan (""), 1.0e9 })
    {
        transport.info.bpm = bpm;
        transport.block (512);
    }

    transport.info.bpm = 120.0;
    transport.block (0);
    transport.clock.generateMidiclock (transport.info, &transport.buffer, 512, 0.0);
    // events holds just what block() recorded, so anything the direct call above wrote would show
    // up only in buffer.
    EXPECT_TRUE (transport.events.empty());
    EXPECT_TRUE (transport.buffer.isEmpty());
}

TEST (MidiClock, ASampleRateChangeWhilePlayingKeepsTheSpacingInTime)
{
    Transport transport (48000.0, 120.0); // a clock every 1/48 s: 1000 samples, then 2000
    transport.info.isPlaying = true;

    std::vector<double> seconds;
    double blockStartSeconds = 0.0;

    for (int b = 0; b < 400; ++b)
    {
        if (b == 200)
            transport.sampleRate = 96000.0; // the host switches while the transport plays

        // A sample count means a different time after the switch, so clocks are turned into
        // seconds at the rate their own block ran with. before marks where this block's events
        // begin.
        const auto before = transport.events.size();
        transport.block (512);

        for (auto i = before; i < transport.events.size(); ++i)
            if (transport.events[i].bytes == Bytes { 0xf8 })
                seconds.push_back (blockStartSeconds + transport.events[i].blockSample / transport.sampleRate);

        blockStartSeconds += 512.0 / transport.sampleRate;
    }

    // No burst and no gap, at the switch or anywhere: every spacing is 1/48 s within a sample.
    ASSERT_GT (seconds.size(), 100u);
    for (size_t k = 1; k < seconds.size(); ++k)
        ASSERT_NEAR (seconds[k] - seconds[k - 1], 1.0 / 48.0, 1.0 / 48000.0) << "clock " << k;

    const auto expected = (size_t) std::floor (24.0 * transport.info.ppqPosition - 1.0e-9) + 1;
    // 200 blocks at each rate last 2.133 and 1.067 seconds, together 3.2 seconds or 6.4 quarters.
    // 24 * 6.4 = 153.6, so clocks 0 to 153 make 154.
    EXPECT_NEAR ((double) seconds.size(), (double) expected, 1.0);
}
