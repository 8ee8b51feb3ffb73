/*
 * Feeds blocks of audio and MIDI to a plug-in instance as a host would, then checks what the block
 * carries back and what went out of the MIDI port. Tests set the sample rate and block size, put
 * the transport into the harness's play head, run blocks, and read either the block's own MIDI
 * buffer or the messages recorded for the synth port. Results that depend on a timer or the
 * message loop need pumping between blocks. Tests that count messages first drain what start-up
 * left queued, or it would be counted too.
 */
#include <algorithm>
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    // Copies the raw bytes of each event in buffer order and drops the time stamps, so tests can
    // compare whole messages with plain byte lists. The copies stay valid after the buffer is
    // gone.
    std::vector<Bytes> eventsOf (const juce::MidiBuffer& buffer)
    {
        std::vector<Bytes> result;
        for (const auto metadata : buffer)
            result.push_back ({ metadata.data, metadata.data + metadata.numBytes });
        return result;
    }

    /** A play head that cannot tell where the host is. */
    struct SilentPlayHead : juce::AudioPlayHead
    {
        // An empty Optional is a different case from a null play head: here there is a head to
        // ask, but it gives no answer.
        juce::Optional<PositionInfo> getPosition() const override { return {}; }
    };

    // One host callback with its own stereo audio and MIDI buffers. A fresh Block starts with no
    // MIDI, so any event found after a run without added events came from the processor.
    struct Block
    {
        explicit Block (PX_AudioProcessor& p, int numSamples = 512) : processor (p), audio (2, numSamples)
        {
            // An AudioBuffer's constructor does not zero its samples, so without this the block
            // would start with arbitrary audio.
            audio.clear();
        }

        // The MIDI buffer serves both ways: events added before the call are the host's input, and
        // what it holds afterwards is the output to the host.
        void run() { processor.processBlock (audio, midi); }

        PX_AudioProcessor& processor;
        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;
    };

    std::vector<Bytes> sentTo (ProcessorHarness& harness)
    {
        std::vector<Bytes> result;
        for (auto& sent : harness.midi().getSentMessages (ProcessorHarness::synthPortName))
            result.push_back ({ sent.message.getRawData(), sent.message.getRawData() + sent.message.getRawDataSize() });
        return result;
    }

    /** Runs blocks until what the instance queued for the host at start-up has gone out. */
    void drainHostQueue (PX_AudioProcessor& processor)
    {
        // The first block that comes back empty ends the drain. The limit of 20 keeps a processor
        // that goes on producing MIDI from hanging the test; reaching it is not reported as a
        // failure.
        for (int i = 0; i < 20; ++i)
        {
            Block block (processor);
            block.run();

            if (block.midi.isEmpty())
                return;
        }
    }

    // Compares the whole first byte, channel bits included, so a channel message would be counted
    // for one channel only. Clock and quarter frames have no channel.
    int count (const std::vector<Bytes>& messages, juce::uint8 status)
    {
        int n = 0;
        for (auto& m : messages)
            n += (! m.empty() && m[0] == status) ? 1 : 0;
        return n;
    }
}

TEST (AudioBlock, WithoutAPositionMidiStillFlowsButNoClockOrTempo)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.setSendMidiclock (true);
    SilentPlayHead silent;

    // The casts give both list entries one type, which a braced list in a range-for needs.
    for (juce::AudioPlayHead* head : { (juce::AudioPlayHead*) nullptr, (juce::AudioPlayHead*) &silent })
    {
        SCOPED_TRACE (head == nullptr ? "no play head" : "no position");
        processor.setPlayHead (head);
        Block block (processor);
        block.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 7);
        // The block was cleared on construction, so one non-zero sample is needed for the silence
        // check below to prove anything.
        block.audio.setSample (0, 3, 0.25f);
        block.run();

        // The host's note passes on and what waited for the host goes out with it (an
        // automation echo must reach a host that sends no position); nothing needs the clock.
        // The audio goes back silent on this early way out too.
        const auto events = eventsOf (block.midi);
        // Searches rather than compares the whole list, since queued events may share the block. A
        // note-on for channel 1 has status 0x90, then note 60 and velocity 100.
        EXPECT_NE (std::find (events.begin(), events.end(), Bytes { 0x90, 60, 100 }), events.end());
        for (const auto& e : events)
            EXPECT_NE (e.front(), 0xF8);
        EXPECT_EQ (block.audio.getMagnitude (0, block.audio.getNumSamples()), 0.0f);
    }
}

TEST (AudioBlock, EveryBlockGoesBackSilentBypassedOrNotAndThePlayingFlagFollowsTheHost)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setRateAndBufferSizeDetails (48000.0, 256);

    // Playing, stopped, playing again: the flag has to change in both directions, not just keep
    // its first value.
    for (bool playing : { true, false, true })
    {
        for (bool bypassed : { false, true })
        {
            SCOPED_TRACE (juce::String (playing ? "playing" : "stopped") + (bypassed ? ", bypassed" : ""));
            harness.playHead().position.setIsPlaying (playing);

            // Whatever the host's buffer held before the block.
            Block block (processor, 256);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 256; ++i)
                    block.audio.setSample (channel, i, 0.5f + (float) i / 256.0f);

            if (bypassed)
                processor.processBlockBypassed (block.audio, block.midi);
            else
                block.run();

            if (! bypassed)
            {
                EXPECT_EQ (processor.isProcessorPlayingOrRecording(), playing);
            }

            for (int channel = 0; channel < 2; ++channel)
                EXPECT_EQ (block.audio.getMagnitude (channel, 0, 256), 0.0f) << "channel " << channel;
        }
    }
}

TEST (AudioBlock, ClockAndTimeCodeReachTheirChosenOutput)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setRateAndBufferSizeDetails (48000.0, 480);
    // Opening an output also switches its sending on, as the two assertions confirm; neither flag
    // is set by hand here.
    harness.manager().openMidiClockOutput (0);
    harness.manager().openMTCOutput (0);
    ASSERT_TRUE (processor.getSendMidiclock());
    ASSERT_TRUE (processor.getSendMTC());

    auto& position = harness.playHead().position;
    position.setFrameRate (juce::AudioPlayHead::fps25);
    // Start-up output has to be gone before counting. The drain takes the host's share, the pump
    // lets pending sends reach the port, and clearing the record then starts the counts at zero.
    drainHostQueue (processor);
    ProcessorHarness::pump (50);
    harness.midi().clearSentMessages (ProcessorHarness::synthPortName);
    position.setIsPlaying (true);

    for (int b = 0; b < 100; ++b)                    // one second at 120 bpm: 48 clocks
    {
        // A block of 480 samples lasts 10 ms, and at two quarter notes per second the position
        // moves 0.02 per block. The 100 blocks cover two quarter notes, at 24 clocks each.
        position.setPpqPosition (b * 480 * 2.0 / 48000.0);
        Block block (processor, 480);
        block.run();
        EXPECT_TRUE (block.midi.isEmpty()) << "clock and time code go to the port, not to the host";
    }

    ASSERT_TRUE (harness.midi().waitForSentMessages (ProcessorHarness::synthPortName, 48 + 100 + 1));
    const auto sent = sentTo (harness);
    EXPECT_EQ (count (sent, 0xf8), 48);
    EXPECT_EQ (count (sent, 0xf1), 100);            // 25 frames per second, four quarter frames each
    int pieceSevens = 0;
    for (auto& m : sent)
    {
        // In a quarter frame the data byte's upper four bits give the piece number, 0 to 7, and
        // the lower four its content.
        if (m[0] == 0xf1 && (m[1] >> 4) == 7)
        {
            // The low half, 0010, holds the rate code 01 for 25 frames in its middle bits and a
            // zero hour bit at the end.
            EXPECT_EQ (m[1], 0x72) << "piece 7 carries the host's 25 frames per second";
            ++pieceSevens;
        }
    }
    // Integer division: 100 quarter frames make 12 full rounds of eight pieces, and the last four
    // do not get as far as piece 7.
    EXPECT_EQ (pieceSevens, 100 / 8);
}

TEST (AudioBlock, FrameRateSettingOverridesTheHostsUnless99)
{
    struct Case
    {
        // 99 leaves the rate to the host; the other settings used here are themselves the rate
        // code that must be sent.
        int setting;
        juce::AudioPlayHead::FrameRateType host;
        int rateCode;
    };
    // With 99, a host at 30 gives code 3 and one at 23.976 shares code 0 with 24. Settings 1 and 3
    // win although the host says 30 and 24.
    const Case cases[] = { { 99, juce::AudioPlayHead::fps30, 3 }, { 99, juce::AudioPlayHead::fps23976, 0 }, { 1, juce::AudioPlayHead::fps30, 1 }, { 3, juce::AudioPlayHead::fps24, 3 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.setting);
        // A new instance per case makes its block the first one again, which is what triggers the
        // full frame.
        ProcessorHarness harness;
        auto& processor = harness.processor();
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        harness.manager().openMTCOutput (0);
        processor.setFrameRate (c.setting);
        harness.playHead().position.setFrameRate (c.host);

        Block block (processor);
        block.run();                                  // the first block relocates: a full frame

        ASSERT_TRUE (harness.midi().waitForSentMessages (ProcessorHarness::synthPortName, 1));
        const auto sent = sentTo (harness);
        ASSERT_EQ (sent[0].size(), 10u);
        // Byte 5 of the ten-byte full frame holds the rate code above five hour bits. At hour
        // zero, 25 frames gives 0x20, and 0x20 >> 5 is 1.
        EXPECT_EQ (sent[0][5] >> 5, c.rateCode);
    }
}

TEST (AudioBlock, KeepAliveGoesOnlyIntoAnEmptyBlockAfterATimerTick)
{
    ProcessorHarness::Options options;
    options.abletonLive = true;
    ProcessorHarness harness (options);
    auto& processor = harness.processor();
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    // Pumping may let the message loop queue more for the host, so a second drain follows the
    // first.
    drainHostQueue (processor);
    ProcessorHarness::pump (10);
    drainHostQueue (processor);

    // The timer ticks only while the message loop runs, never between two blocks run here
    // one after the other: a keep-alive in the block without MIDI that follows a block with
    // MIDI is a tick that came before both, which the block with MIDI left waiting.
    const auto carriesKeepAlive = [] (const juce::MidiBuffer& midi) {
        const auto events = eventsOf (midi);
        return std::find (events.begin(), events.end(), Bytes { 0xf0, 0xf7 }) != events.end();
    };
    bool busyCarried = false;
    std::vector<Bytes> firstEvents;
    int firstTime = -1;
    // Each attempt runs a busy block and then an empty one with no pumping between them. An empty
    // result means no tick has come yet, so the loop is pumped and the pair is tried again.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
        Block busy (processor);
        busy.midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);
        busy.run();
        busyCarried = busyCarried || carriesKeepAlive (busy.midi);

        Block first (processor);
        first.run();
        if (first.midi.isEmpty())
            return false;
        firstEvents = eventsOf (first.midi);
        firstTime = first.midi.getFirstEventTime();
        return true;
    }))
        << "no keep-alive in Ableton Live";
    EXPECT_FALSE (busyCarried) << "a block carrying MIDI gets no keep-alive";
    EXPECT_EQ (firstEvents, (std::vector<Bytes> { { 0xf0, 0xf7 } }));
    EXPECT_EQ (firstTime, 0);

    // One tick pays for one keep-alive: with no pumping since the last block, this one must stay
    // empty.
    Block second (processor);
    second.run();
    EXPECT_TRUE (second.midi.isEmpty());
}

TEST (AudioBlock, OtherHostsNeverGetAKeepAlive)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setRateAndBufferSizeDetails (48000.0, 512);

    drainHostQueue (processor);
    // Gives a timer time to tick, so that the empty block below is not just a block that came too
    // early.
    ProcessorHarness::pump (400);
    Block block (processor);
    block.run();
    EXPECT_TRUE (block.midi.isEmpty());
}

TEST (AudioBlock, TheActiveProgramFollowsTheHostTempo)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.setStateInformation (nullptr, 0);      // activates Single 0, which starts the queue

    harness.playHead().position.setBpm (133.4);
    Block block (processor);
    block.run();
    // The tempo arrives through the message loop, hence the polling. The fraction of 133.4 is
    // lost, and a whole number can be compared exactly.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return harness.manager().getTempo() == 133.0; }));
}
