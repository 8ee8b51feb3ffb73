/*
 * Checks the MIDI time code generator: the spacing and content of quarter frames, the full frames
 * sent on stops and jumps, and the handling of loops, odd rates and unusable input. Most tests run
 * a simulated host transport block by block, which advances the song position, collects the
 * generated messages with absolute sample positions and lets the test change tempo, loop or
 * position between blocks. Eight successive quarter frames are decoded back into a frame count to
 * prove that they describe one consistent time. Two tests call the generator's static conversions
 * directly, and one sends single quarter frames.
 */
#include "midi/PX_MidiTimecode.h"
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    struct TimecodeEvent
    {
        juce::int64 songSample;
        std::vector<juce::uint8> bytes;
        // A quarter frame is the status 0xF1 and one data byte, with the piece number in its high
        // half and four bits of the time in its low half.
        bool isQuarterFrame() const { return bytes.size() == 2 && bytes[0] == 0xf1; }
        // A full frame is a ten-byte SysEx that carries the whole time at once; byte 4 set to 0x01
        // marks it as time code.
        bool isFullFrame() const { return bytes.size() == 10 && bytes[0] == 0xf0 && bytes[4] == 0x01; }
    };

    /** A host transport that plays in blocks and records what the time code sends. */
    struct TimecodeTransport
    {
        explicit TimecodeTransport (double rate = 48000.0, double bpm = 120.0, int type = 3)
            : sampleRate (rate), rateType (type)
        {
            info.bpm = bpm;
            buffer.ensureSize (2048);
        }

        // Runs one host block. Events are stored relative to hostSample before it moves on, and
        // the song position advances after generating, so info describes the start of the block.
        // hostSample also runs while stopped and ignores jumps of the song position, which keeps
        // the recorded positions rising.
        void block (int numSamples)
        {
            buffer.clear();
            timecode.generateMidiTimecode (info, &buffer, numSamples, sampleRate, rateType);

            for (const auto metadata : buffer)
                events.push_back ({ hostSample + metadata.samplePosition, { metadata.data, metadata.data + metadata.numBytes } });

            hostSample += numSamples;

            // Samples become quarter notes: 512 samples at 48000 Hz and 120 bpm are 512 * 2 /
            // 48000, about 0.0213 quarters.
            if (info.isPlaying)
                info.ppqPosition += numSamples * info.bpm / 60.0 / sampleRate;
        }

        void play (int totalSamples, int blockSize)
        {
            info.isPlaying = true;
            // The last block is cut to what is left, so exactly totalSamples are played: 48000 in
            // blocks of 512 ends with one of 384.
            for (int done = 0; done < totalSamples; done += blockSize)
                block (juce::jmin (blockSize, totalSamples - done));
        }

        std::vector<TimecodeEvent> quarterFrames() const
        {
            std::vector<TimecodeEvent> result;
            for (auto& e : events)
                if (e.isQuarterFrame())
                    result.push_back (e);
            return result;
        }

        int countFullFrames() const
        {
            int n = 0;
            for (auto& e : events)
                n += e.isFullFrame() ? 1 : 0;
            return n;
        }

        PX_MidiTimecode timecode;
        juce::AudioPlayHead::CurrentPositionInfo info;
        juce::MidiBuffer buffer;
        double sampleRate;
        int rateType;
        juce::int64 hostSample = 0;
        std::vector<TimecodeEvent> events;
    };

    /** Frame count of the time carried by eight quarter frames starting at piece 0. */
    juce::int64 decodeFrames (const std::vector<TimecodeEvent>& qf, size_t first, int fps)
    {
        // The caller must have eight quarter frames from first on. Pieces come in pairs, low half
        // before high half, for frames, seconds, minutes and hours.
        int nibble[8] {};
        for (int k = 0; k < 8; ++k)
        {
            const auto& bytes = qf[first + (size_t) k].bytes;
            EXPECT_EQ (bytes[1] >> 4, k);
            nibble[k] = bytes[1] & 0x0f;
        }

        const int frames = nibble[0] | (nibble[1] << 4);
        const int seconds = nibble[2] | (nibble[3] << 4);
        const int minutes = nibble[4] | (nibble[5] << 4);
        // Just the lowest bit of piece 7 belongs to the hour; the bits above it hold the rate code
        // and must be masked off.
        const int hours = nibble[6] | ((nibble[7] & 1) << 4);
        // At 25 fps, 00:01:02:03 gives 62 * 25 + 3 = 1553 frames.
        return (((juce::int64) hours * 60 + minutes) * 60 + seconds) * fps + frames;
    }
}

TEST (MidiTimecode, QuarterFramesComeAtAQuarterOfAFrame)
{
    struct Case
    {
        double sampleRate;
        int rateType;
        int fps;
    };
    const Case cases[] = { { 44100.0, 1, 25 }, { 48000.0, 3, 30 }, { 48000.0, 0, 24 }, { 44100.0, 0, 24 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.fps);
        TimecodeTransport transport (c.sampleRate, 120.0, c.rateType);
        transport.play ((int) c.sampleRate * 2, 512);

        const auto qf = transport.quarterFrames();
        // Two seconds with four quarter frames per frame: 200 at 25 fps, 240 at 30 and 192 at 24.
        ASSERT_EQ (qf.size(), (size_t) (2 * 4 * c.fps));
        const auto spacing = c.sampleRate / (4.0 * c.fps);         // 441 at 44.1 kHz and 25 fps
        for (size_t j = 0; j < qf.size(); ++j)
        {
            // At 44.1 kHz and 24 fps the spacing is 459.375 samples, so an event can only sit on
            // the nearest sample. Comparing with j * spacing instead of the previous event shows
            // that the rounding does not add up.
            EXPECT_LE (std::abs ((double) qf[j].songSample - (double) j * spacing), 0.5) << j;
            EXPECT_EQ (qf[j].bytes[1] >> 4, (int) (j % 8));
        }
        EXPECT_EQ (transport.countFullFrames(), 1);               // the first block relocates from nowhere
    }
}

TEST (MidiTimecode, FramePairsCountUpWithoutJumpingBackOrTearing)
{
    // Odd block sizes and a rate whose quarter-frame spacing is not a whole number of
    // samples (44.1 kHz at 24 and 30 fps) exercise every boundary.
    struct Case
    {
        double sampleRate;
        int rateType;
        int fps;
        int blockSize;
        double bpm;
    };
    const Case cases[] = { { 44100.0, 0, 24, 333, 120.0 }, { 44100.0, 3, 30, 512, 97.0 }, { 48000.0, 1, 25, 64, 133.3 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.fps);
        TimecodeTransport transport (c.sampleRate, c.bpm, c.rateType);
        transport.info.ppqPosition = 3.0;           // starts on a sixteenth, quarter frames at once
        // The song starts at 3 quarters, 1.5 seconds in at 120 bpm, so 70 seconds of playing
        // carries seconds over into minutes.
        transport.play ((int) c.sampleRate * 70, c.blockSize);   // over a minute boundary

        const auto qf = transport.quarterFrames();
        ASSERT_GE (qf.size(), 16u);
        juce::int64 previous = -1;
        for (size_t first = 0; first + 8 <= qf.size(); first += 8)
        {
            const auto frames = decodeFrames (qf, first, c.fps);
            if (previous >= 0)
            {
                // Eight quarter frames last two frames, so each decoded time is two frames after
                // the one before. A time that changed between its pieces would break this step.
                EXPECT_EQ (frames, previous + 2) << "frame pair at quarter frame " << first;
            }
            previous = frames;
        }
    }
}

TEST (MidiTimecode, TimeOfAPositionIsCutToWholeFrames)
{
    struct Case
    {
        double quarters;
        double bpm;
        int fps;
        PX_MidiTimecode::Time time;
    };
    // Seconds are quarters * 60 / bpm, and the rest is cut, not rounded. 0.99 s at 25 fps is 24.75
    // frames, so 24; 3725.5 s at 24 fps is 1 h 2 min 5 s and 12 frames. A tempo of 0 has to give
    // zero time rather than a division by zero.
    const Case cases[] = {
        { 0.99, 60.0, 25, { 0, 0, 0, 24 } },         // not 0:00:00:00 (a frame rounded up into the next second)
        { 59.999, 60.0, 30, { 0, 0, 59, 29 } },
        { 1.0, 60.0, 30, { 0, 0, 1, 0 } },
        { 3725.5, 60.0, 24, { 1, 2, 5, 12 } },
        { 2.0 / 3.0, 40.0, 30, { 0, 0, 1, 0 } },     // a boundary reached through rounding error
        { -2.0, 120.0, 25, { 0, 0, 0, 0 } },         // before the song's start
        { 10.0, 0.0, 25, { 0, 0, 0, 0 } },
    };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.quarters);
        const auto time = PX_MidiTimecode::timeOf (c.quarters, c.bpm, c.fps);
        EXPECT_EQ (time.hours, c.time.hours);
        EXPECT_EQ (time.minutes, c.time.minutes);
        EXPECT_EQ (time.seconds, c.time.seconds);
        EXPECT_EQ (time.frames, c.time.frames);
    }
}

TEST (MidiTimecode, PieceSevenCarriesTheRateAndTheHighHourBit)
{
    struct Case
    {
        double hours;
        juce::MidiMessage::SmpteTimecodeType type;
        int fps;
        int data;
    };
    // The data is the rate code shifted left by one, plus bit 4 of the hour. Hour 17 is 0x11, so
    // at 30 fps (code 3) it gives 6 + 1 = 7, and at 24 fps (code 0) it gives 1; hour 2 at 25 fps
    // (code 1) gives 2.
    const Case cases[] = { { 17.0, juce::MidiMessage::fps30, 30, 0x7 }, { 2.0, juce::MidiMessage::fps25, 25, 0x2 }, { 17.0, juce::MidiMessage::fps24, 24, 0x1 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.fps);
        PX_MidiTimecode timecode;
        juce::MidiBuffer buffer;
        // At 60 bpm a quarter note is a second, so hours * 3600 is the position in quarters. Each
        // piece is sent 10 ms after the last.
        for (int k = 0; k < 8; ++k)
            timecode.sendQuarterFrameMessage (c.hours * 3600.0 + k * 0.01, 60.0, c.fps, k, c.type, &buffer);

        std::vector<int> bytes;
        for (const auto metadata : buffer)
            bytes.push_back (metadata.data[1]);
        ASSERT_EQ (bytes.size(), 8u);
        EXPECT_EQ (bytes[7], 0x70 | c.data);
        // Piece 6 has the low four bits of the hour: 17 leaves 1, so the byte is 0x61.
        EXPECT_EQ (bytes[6], 0x60 | ((int) c.hours & 0x0f));

        // The eighth piece closes the frame pair: the next quarter frame is piece 0 again.
        buffer.clear();
        timecode.sendQuarterFrameMessage (c.hours * 3600.0 + 0.08, 60.0, c.fps, 8, c.type, &buffer);
        ASSERT_EQ (buffer.getNumEvents(), 1);
        EXPECT_EQ ((*buffer.begin()).data[1] >> 4, 0);
    }
}

TEST (MidiTimecode, UnsupportedRatesRunAt24FramesPerSecond)
{
    for (int rateType : { 2, 4, 5, 99, -1 })
    {
        SCOPED_TRACE (rateType);
        TimecodeTransport transport (48000.0, 120.0, rateType);
        transport.play (48000, 500);

        // One full frame and eight quarter frames must exist, or the accesses to events[0] and
        // qf[7] below would run past the end.
        ASSERT_GE (transport.events.size(), 9u);
        EXPECT_TRUE (transport.events[0].isFullFrame());
        // In a full frame the rate code shares byte 5 with the hour and starts at bit 5.
        EXPECT_EQ (transport.events[0].bytes[5] >> 5, 0);          // rate code 0 in the full frame
        const auto qf = transport.quarterFrames();
        EXPECT_EQ (qf.size(), 96u);
        EXPECT_EQ (qf[7].bytes[1], 0x70);                          // piece 7: rate code 0, hour 0
    }
}

TEST (MidiTimecode, PlayHeadFrameRatesMapOntoTheClassicNumbers)
{
    using T = juce::AudioPlayHead::FrameRateType;
    struct Case
    {
        T type;
        int legacy;
    };
    // Rates without a classic number map to 99, which the generator then runs at 24 frames per
    // second like its other unsupported types.
    const Case cases[] = { { T::fps24, 0 }, { T::fps25, 1 }, { T::fps2997, 2 }, { T::fps30, 3 }, { T::fps2997drop, 4 }, { T::fps30drop, 5 }, { T::fps23976, 99 }, { T::fps60, 99 }, { T::fps60drop, 99 }, { T::fpsUnknown, 99 } };

    for (auto c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        EXPECT_EQ (PX_MidiTimecode::legacyFrameRateType (c.type), c.legacy);
    }
}

TEST (MidiTimecode, StopAndRelocationSendAFullFrame)
{
    // 60 bpm makes one quarter note one second, and type 1 is 25 fps, so positions below read
    // directly as seconds.
    TimecodeTransport transport (48000.0, 60.0, 1);
    transport.play (48000, 512);
    transport.events.clear();

    transport.info.isPlaying = false;
    transport.block (512);                             // stop: full frame
    transport.block (512);                             // still: nothing
    ASSERT_EQ (transport.events.size(), 1u);
    EXPECT_TRUE (transport.events[0].isFullFrame());

    transport.events.clear();
    // 125.5 s is 2 min 5 s and half a second; 0.5 * 25 = 12.5 frames is cut to 12.
    transport.info.ppqPosition = 125.5;                // relocate while stopped: 00:02:05:12
    transport.block (512);
    ASSERT_EQ (transport.events.size(), 1u);
    // 0x20 is rate code 1 (25 fps) at bit 5 with hour 0 below it.
    EXPECT_EQ (transport.events[0].bytes, (std::vector<juce::uint8> { 0xf0, 0x7f, 0x7f, 0x01, 0x01, 0x20, 2, 5, 12, 0xf7 }));

    // Played from there, the quarter frames start at piece 0.
    transport.events.clear();
    transport.play (4096, 512);
    const auto pieces = transport.quarterFrames();
    ASSERT_FALSE (pieces.empty());
    EXPECT_EQ (pieces.front().bytes[1] >> 4, 0);
}

TEST (MidiTimecode, FollowingTheLoopPausesBeforeTheEndAndRelocatesAtTheJump)
{
    for (bool follows : { true, false })
    {
        SCOPED_TRACE (follows);
        TimecodeTransport transport (48000.0, 120.0, 3);
        transport.timecode.setFollowsSong (follows);
        transport.info.isLooping = true;
        transport.info.ppqLoopStart = 0.0;
        // Four quarters at 120 bpm are 2 seconds or 96000 samples. At 30 fps a quarter frame is
        // 400 samples, so each block of 400 covers one and the whole loop holds 240.
        transport.info.ppqLoopEnd = 4.0;
        transport.play (96000, 400);                   // exactly to the loop end
        const auto qfBeforeJump = transport.quarterFrames().size();
        const auto fullFramesBeforeJump = transport.countFullFrames();

        // Plays the host's part at the loop end: the position jumps back while the transport keeps
        // running.
        transport.info.ppqPosition = 0.0;
        transport.play (4000, 400);

        // The margin is 30 quarter frames: with follows song on they pause for it.
        EXPECT_EQ (qfBeforeJump, follows ? 240u - 30u : 240u);
        // A generator that does not follow the song passes the jump without a full frame; quarter
        // frames must go on in both cases.
        EXPECT_EQ (transport.countFullFrames() - fullFramesBeforeJump, follows ? 1 : 0);
        EXPECT_GT (transport.quarterFrames().size(), qfBeforeJump);
    }
}

TEST (MidiTimecode, PlaybackRestartedAfterAStopNearTheLoopEndSendsTimeCode)
{
    TimecodeTransport transport (48000.0, 120.0, 3);
    transport.timecode.setFollowsSong (true);
    transport.info.isLooping = true;
    transport.info.ppqLoopStart = 0.0;
    transport.info.ppqLoopEnd = 4.0;
    // The margin of 30 quarter frames is 12000 samples, so the pause begins at 84000 and is in
    // force when playing ends at 95000.
    transport.play (95000, 500);                        // inside the margin before the loop end

    transport.info.isPlaying = false;
    transport.block (500);
    transport.info.ppqPosition = 1.0;                   // the user moves back and turns the loop off
    transport.info.isLooping = false;
    transport.block (500);
    transport.events.clear();

    transport.play (24000, 500);
    // Half a second at 120 quarter frames a second gives 60. A pause left over from before the
    // stop would lower this count.
    EXPECT_EQ (transport.quarterFrames().size(), 60u);
}

TEST (MidiTimecode, UnusableInputSendsNothing)
{
    TimecodeTransport transport;
    transport.info.isPlaying = true;
    // With no buffer there is nothing to inspect; the call just has to return.
    transport.timecode.generateMidiTimecode (transport.info, nullptr, 512, 48000.0, 3);

    // NaN is listed apart because it compares false with any number, so a plain test for bpm <= 0
    // lets it through.
    for (double bpm : { 0.0, -1.0, std::nan ("") })
    {
        transport.info.bpm = bpm;
        transport.block (512);
    }

    transport.info.bpm = 120.0;
    transport.timecode.generateMidiTimecode (transport.info, &transport.buffer, 512, 0.0, 3);
    transport.block (0);
    EXPECT_TRUE (transport.events.empty());
}

TEST (MidiTimecode, ASampleRateChangeWhilePlayingKeepsTheSpacingInTime)
{
    struct Case
    {
        double from, to;
        int rateType;
        int fps;
    };
    const Case cases[] = { { 48000.0, 96000.0, 3, 30 }, { 96000.0, 44100.0, 1, 25 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.fps);
        TimecodeTransport transport (c.from, 120.0, c.rateType);
        transport.info.isPlaying = true;

        // Event times are kept in seconds, since samples before and after the switch differ in
        // length and cannot be compared.
        std::vector<double> seconds;
        std::vector<int> pieces;
        double blockStartSeconds = 0.0;

        for (int b = 0; b < 400; ++b)
        {
            if (b == 200)
                transport.sampleRate = c.to;            // the host switches while the transport plays

            const auto before = transport.events.size();
            const auto blockStartSample = transport.hostSample;
            transport.block (512);

            for (auto i = before; i < transport.events.size(); ++i)
            {
                const auto& e = transport.events[i];
                // The first block may open with a full frame. After that one would mean that the
                // rate change was mistaken for a jump of the song.
                if (b > 0)
                {
                    EXPECT_FALSE (e.isFullFrame()) << "no relocation at block " << b;
                }
                if (e.isQuarterFrame())
                {
                    // Just the offset inside the block is divided by the current rate; the time of
                    // earlier blocks is already summed in blockStartSeconds at the rate each had.
                    seconds.push_back (blockStartSeconds + (double) (e.songSample - blockStartSample) / transport.sampleRate);
                    pieces.push_back (e.bytes[1] >> 4);
                }
            }

            blockStartSeconds += 512.0 / transport.sampleRate;
        }

        // No burst and no gap, at the switch or anywhere: every spacing is a quarter frame within a sample.
        ASSERT_GT (seconds.size(), 100u);
        const auto spacing = 1.0 / (4.0 * c.fps);
        for (size_t k = 1; k < seconds.size(); ++k)
        {
            // The tolerance is one sample at the lower of the two rates, the longer sample, as
            // events are placed on whole samples.
            ASSERT_NEAR (seconds[k] - seconds[k - 1], spacing, 1.0 / juce::jmin (c.from, c.to)) << "quarter frame " << k;
            ASSERT_EQ (pieces[k], (pieces[k - 1] + 1) % 8) << "quarter frame " << k;
        }

        // The total must fit the elapsed time: 200 blocks at 48 kHz and 200 at 96 kHz last 3.2 s,
        // about 384 quarter frames at 30 fps.
        EXPECT_NEAR ((double) seconds.size(), blockStartSeconds / spacing, 1.0);
    }
}
