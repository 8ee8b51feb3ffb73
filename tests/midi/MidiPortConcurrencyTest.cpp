/*
 * Puts the output port and the status broadcaster under real thread contention and checks what
 * comes out. The first test has three message producers and one block producer feed the same port,
 * joins them, waits until the virtual device holds the full count, and then checks the order per
 * channel. The second has a writer alternate two kinds of status text while the test thread reads
 * until the writer is done.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "midi/PX_MidiOutput.h"
#include "midi/PX_StatusBroadcaster.h"
#include "support/VirtualMidi.h"

TEST (MidiOutputConcurrency, EveryProducerIsSentOnceAndInItsOwnOrder)
{
    VirtualMidi midi ({}, { "Synth In" });
    PX_MidiOutput port (midi.backend, midi.backend.getOutputDevices());
    ASSERT_TRUE (port.openOutput (0));

    constexpr int producers = 3, perProducer = 200, blocks = 50;

    // Producer p sends controller p with values 0, 1, 2 ... (wrapping at 128) on channel p + 1.
    std::vector<std::thread> threads;

    for (int p = 0; p < producers; ++p)
        threads.emplace_back ([&port, p] {
            for (int i = 0; i < perProducer; ++i)
                port.sendMidiMessageNow (juce::MidiMessage::controllerEvent (p + 1, 20, i % 128));
        });

    // The audio thread queues clock blocks at the same time.
    threads.emplace_back ([&port] {
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer block;
            block.addEvent (juce::MidiMessage::midiClock(), 0);
            block.addEvent (juce::MidiMessage::midiClock(), 10);
            port.sendBlockOfMidiMessages (block, 48000);
        }
    });

    for (auto& t : threads)
        t.join();

    const size_t expected = producers * perProducer + blocks * 2;
    ASSERT_TRUE (midi.backend.waitForSentMessages ("Synth In", expected));
    // The wait above ends as soon as the count is reached, so this pause gives a surplus message
    // time to arrive before the exact size is checked.
    juce::Thread::sleep (VirtualMidiRecorder::strayMessageWindowMs);

    const auto sent = midi.backend.getSentMessages ("Synth In");
    ASSERT_EQ (sent.size(), expected);

    // next[p] counts what has been seen from producer p, so a lost, repeated or swapped message no
    // longer matches its value modulo 128.
    std::vector<int> next ((size_t) producers, 0);
    int clocks = 0;

    for (const auto& s : sent)
    {
        if (s.message.isMidiClock())
        {
            ++clocks;
            continue;
        }

        const auto p = (size_t) (s.message.getChannel() - 1);
        // A message without a channel reports channel 0, which wraps to a huge index here and
        // stops the test before next is read out of bounds.
        ASSERT_LT (p, next.size());
        EXPECT_EQ (s.message.getControllerValue(), next[p] % 128);
        ++next[p];
    }

    EXPECT_EQ (clocks, blocks * 2);

    for (int count : next)
        EXPECT_EQ (count, perProducer);
}

TEST (StatusBroadcasterConcurrency, ReaderAlwaysSeesOneWholeMessage)
{
    PX_StatusBroadcaster status;
    std::atomic<bool> done { false };

    std::thread writer ([&] {
        std::vector<juce::uint8> longDump (267, 0x11);
        longDump.front() = 0xF0;
        longDump.back() = 0xF7;

        for (int i = 0; i < 5000; ++i)
        {
            if ((i & 1) == 0)
                status.updateStatusInformation (juce::MidiMessage::controllerEvent (1, 7, i % 128));
            else
                status.updateStatusInformation (longDump.data(), (int) longDump.size());
        }

        done = true;
    });

    int reads = 0;

    // The second condition forces one read even when the writer finishes before the loop starts.
    while (! done || reads == 0)
    {
        juce::String text;
        status.getStatusInformation (text);

        // A read can come before the writer's first update, so an empty text is accepted.
        if (text.isNotEmpty())
        {
            EXPECT_TRUE (text.startsWith ("Control Message: 7 | Channel: 1 | Value: ")
                         || text == "Long SysEx Dump (267 Bytes)...")
                << text;
        }

        ++reads;
    }

    writer.join();

    juce::String last;
    status.getStatusInformation (last);
    // The writer's last i is 4999, which is odd, so the long dump is the final update.
    EXPECT_EQ (last, "Long SysEx Dump (267 Bytes)...");
}
