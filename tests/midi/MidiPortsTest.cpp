/*
 * Drives the MIDI input, output and host output ports against a virtual backend and checks which
 * messages pass, in what order, with which time stamps and with which status text. Input tests
 * deliver messages through a device, a host block or the on-screen keyboard and read them back
 * from a recording callback. Output tests queue messages and wait for the backend to report them
 * as sent. One input test uses doors to hold the hand-off thread at chosen points, so that an
 * otherwise rare interleaving happens on each run.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/queue/PX_MidiHandOff.h"
#include "midi/PX_HostMidiOutput.h"
#include "midi/PX_MidiInput.h"
#include "midi/PX_MidiOutput.h"
#include "support/VirtualMidi.h"
#include "support/TestDeadline.h"

using namespace VirtualMidiRecorder;

namespace
{
    // Keeps what a port hands on, in order of arrival. The callback can run on another thread than
    // the test, so both methods take the lock, and get() returns a copy that later arrivals cannot
    // change.
    struct RecordingInputCallback : PX_MidiInputCallback
    {
        struct Received
        {
            PX_MidiInput* source;
            Bytes bytes;
            double timeStamp;
        };

        void handleMidiInputMessages (PX_MidiInput* source, const juce::MidiMessage& message) override
        {
            std::lock_guard<std::mutex> g (lock);
            received.push_back ({ source, bytesOf (message), message.getTimeStamp() });
        }

        std::vector<Received> get()
        {
            std::lock_guard<std::mutex> g (lock);
            return received;
        }

        std::mutex lock;
        std::vector<Received> received;
    };

    /** A door one thread waits at until another opens it; opened once, it stays open. */
    class HandOffDoor
    {
    public:
        void open()
        {
            {
                // The flag changes under the lock so that a waiter cannot test it, find it false
                // and then miss the notification before it sleeps. The lock is released before
                // notifying, so a woken thread need not block on it again.
                const std::lock_guard<std::mutex> g (lock);
                isOpen = true;
            }
            changed.notify_all();
        }

        /** False when it was not opened within the test-wide deadline, which only ends a
            failing test. */
        bool waitOpen()
        {
            std::unique_lock<std::mutex> g (lock);
            // The predicate is tested before sleeping as well, so a door opened earlier lets its
            // waiter straight through, and a spurious wake-up does not count as opening.
            return changed.wait_for (g, testDeadline::event, [this] { return isOpen; });
        }

    private:
        std::mutex lock;
        std::condition_variable changed;
        bool isOpen = false;
    };

    juce::String statusOf (const PX_StatusBroadcaster& port)
    {
        juce::String text;
        port.getStatusInformation (text);
        return text;
    }
}

TEST (MidiInputPort, SystemInputHandsOnWhatPassesItsFilter)
{
    VirtualMidi midi ({ "Synth Out", "Keys" }, {});
    RecordingInputCallback callback;
    PX_MidiInput port (&callback, midi.backend, midi.backend.getInputDevices());

    ASSERT_TRUE (port.openInput (0));
    port.setCtrlFilter (true);

    // One of these four messages gets through: the controller is filtered, 0xFE is not handed on,
    // and the note from "Keys" comes from a device this port has not opened.
    midi.backend.deliverInput ("Synth Out", juce::MidiMessage::controllerEvent (1, 7, 100));
    midi.backend.deliverInput ("Synth Out", juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90));
    midi.backend.deliverInput ("Synth Out", juce::MidiMessage (0xFE));
    midi.backend.deliverInput ("Keys", juce::MidiMessage::noteOn (3, 61, (juce::uint8) 90));
    ASSERT_TRUE (midi.backend.waitUntilInputDelivered());

    const auto received = callback.get();
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].source, &port);
    // Channel 2 is stored as 1 in the low half of the status byte, hence 0x91.
    EXPECT_EQ (received[0].bytes, bytes ({ 0x91, 60, 90 }));
    EXPECT_EQ (statusOf (port), "Note C3 On | Channel: 2 | Velocity: 90");
}

TEST (MidiInputPort, OpeningDisabledOrOutsideTheListKeepsTheDevice)
{
    VirtualMidi midi ({ "A", "B" }, {});
    RecordingInputCallback callback;
    PX_MidiInput port (&callback, midi.backend, midi.backend.getInputDevices());

    ASSERT_TRUE (port.openInput (1));

    // The devices are 0 and 1, so 2 is the disabled entry right behind them and the rest lie
    // outside the list. Unlike the output port, which closes its device on the disabled index, the
    // input keeps the old one.
    for (int index : { 2, 3, -1, 99 })
    {
        SCOPED_TRACE (index);
        EXPECT_FALSE (port.openInput (index));
        EXPECT_TRUE (port.isOpen());
        EXPECT_TRUE (midi.backend.isInputOpen ("B"));
    }

    // Index 0 is valid, but its device refuses to open. The port must not give up "B" before the
    // replacement is known to work.
    midi.backend.setOpenFails ("A", true);
    EXPECT_FALSE (port.openInput (0));
    EXPECT_TRUE (midi.backend.isInputOpen ("B"));

    port.closeInput();
    EXPECT_FALSE (midi.backend.isInputOpen ("B"));
}

TEST (MidiInputPort, HostBlockLosesDroppedEventsAndStampsTheRestWithTheirSample)
{
    VirtualMidi midi ({}, {});
    RecordingInputCallback callback;
    PX_MidiInput hostInput (&callback, midi.backend, midi.backend.getInputDevices());
    hostInput.setCtrlFilter (true);

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 10);
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 10);
    block.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), 200);

    // The block is changed in place: the filtered controller disappears from the caller's buffer
    // too, which is checked further down.
    hostInput.handleBlockOfMessagesFromHost (block);

    // No hand-off was set up for this port, so the callbacks have already run when the call
    // returns and no wait is needed.
    const auto received = callback.get();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].bytes, bytes ({ 0x90, 60, 90 }));
    // The time stamp is the event's sample position inside the block, not a clock time.
    EXPECT_EQ (received[0].timeStamp, 10.0);
    EXPECT_EQ (received[1].timeStamp, 200.0);

    ASSERT_EQ (block.getNumEvents(), 2);
    auto it = block.begin();
    EXPECT_EQ ((*it).samplePosition, 10);
    EXPECT_TRUE ((*it).getMessage().isNoteOn());
    ++it;
    EXPECT_EQ ((*it).samplePosition, 200);
    EXPECT_EQ (statusOf (hostInput), "Note C3 Off | Channel: 1 | Velocity: 0");
}

// The host input's thread takes what waits, reports what the block lost, then waits for the
// next block. A block that comes once the thread found nothing more to take, while it still
// reports the loss, is handed on at once: it does not wait for a block after it.
TEST (MidiInputPort, AHostBlockThatComesWhileTheHandOffReportsALossIsHandedOnAtOnce)
{
    // The first message waits until the whole flood is in, however early the thread woke.
    struct FirstWaitsForTheFlood : RecordingInputCallback
    {
        void handleMidiInputMessages (PX_MidiInput* source, const juce::MidiMessage& message) override
        {
            // exchange returns the previous value, so the first message waits at the door and the
            // later ones go straight on.
            if (! waited.exchange (true))
                floodIn.waitOpen();

            RecordingInputCallback::handleMidiInputMessages (source, message);
        }

        HandOffDoor floodIn;
        std::atomic<bool> waited { false };
    };

    VirtualMidi midi ({}, {});
    FirstWaitsForTheFlood callback;
    // Declared before the port, so the doors and the counter still exist while the port's
    // destructor ends the thread that uses them.
    HandOffDoor reporting, nextBlockSent;
    std::atomic<int> reports { 0 };
    PX_MidiInput hostInput (&callback, midi.backend, midi.backend.getInputDevices());

    hostInput.handOffHostBlocks ([&] (int) {
        // Only the first report is held. A later one returns at once, so the thread cannot get
        // stuck on a second loss.
        if (reports++ > 0)
            return;

        reporting.open();
        nextBlockSent.waitOpen();
    });

    // Opened before the port stops its thread, whatever failed: the thread must not wait at a
    // door then.
    struct OpenAtEnd
    {
        HandOffDoor& first;
        HandOffDoor& second;
        // Locals are destroyed in reverse order. Being declared after hostInput, this object runs
        // its destructor first, also when an ASSERT leaves the test early.
        ~OpenAtEnd()
        {
            first.open();
            second.open();
        }
    } const openAtEnd { callback.floodIn, nextBlockSent };

    // More than the hand-off holds, so some of it is lost.
    juce::MidiBuffer flood;
    constexpr int floodEvents = PX_MidiHandOff::numRecords + 10;

    // Positions repeat after 512 events, so the buffer interleaves the controllers by sample. That
    // does no harm, as the flood is judged by its count alone.
    for (int i = 0; i < floodEvents; ++i)
        flood.addEvent (juce::MidiMessage::controllerEvent (1, 7, i % 128), i % 512);

    hostInput.handleBlockOfMessagesFromHost (flood);
    // Until now the thread was stuck in its first message and could not make room, so the overflow
    // does not depend on scheduling.
    callback.floodIn.open();
    ASSERT_TRUE (reporting.waitOpen()) << "the flood lost nothing";
    // The thread now waits inside the loss report with nothing left to take, so this count stays
    // still until the next block.
    const auto handedOn = callback.get().size();

    juce::MidiBuffer next;
    next.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
    // Sent while the report is still being held. If the thread went from the report to waiting
    // without looking again, this note would stay behind.
    hostInput.handleBlockOfMessagesFromHost (next);
    nextBlockSent.open();

    const auto noteHandedOn = [&] {
        const auto received = callback.get();
        return ! received.empty() && received.back().bytes == bytes ({ 0x90, 60, 90 });
    };
    const auto deadline = std::chrono::steady_clock::now() + testDeadline::event;

    // Polls up to a deadline, so a note that is left waiting fails the test instead of hanging it.
    while (! noteHandedOn() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();

    EXPECT_TRUE (noteHandedOn()) << "the note waits for another block";
    EXPECT_LT (handedOn, (size_t) floodEvents);
    // One more than before: the note arrived once and nothing of the lost flood turned up later.
    EXPECT_EQ (callback.get().size(), handedOn + 1);
}

TEST (MidiInputPort, KeyboardNotesOnlyFromTheMessageThreadAndWithoutStatus)
{
    VirtualMidi midi ({}, {});
    RecordingInputCallback callback;
    PX_MidiInput keyboard (&callback, midi.backend, midi.backend.getInputDevices());

    // Any thread but the message thread is refused. Joining first makes the empty result final
    // rather than merely early.
    std::thread other ([&] { keyboard.injectNoteOnFromOSKeyboard (1, 64, 1.0f); });
    other.join();
    EXPECT_TRUE (callback.get().empty());

    keyboard.injectNoteOnFromOSKeyboard (2, 64, 1.0f);
    keyboard.injectNoteOffFromOSKeyboard (2, 64);
    // From here notes are filtered, so the third keyboard note, 65, is missing from the two
    // expected below.
    keyboard.setNoteFilter (true);
    keyboard.injectNoteOnFromOSKeyboard (2, 65, 1.0f);

    const auto received = callback.get();
    ASSERT_EQ (received.size(), 2u);
    // Velocity 1.0 becomes the full MIDI value 127.
    EXPECT_EQ (received[0].bytes, bytes ({ 0x91, 64, 127 }));
    EXPECT_EQ (received[1].bytes, bytes ({ 0x81, 64, 0 }));
    EXPECT_GT (received[0].timeStamp, 0.0);
    EXPECT_EQ (statusOf (keyboard), "");
}

TEST (MidiOutputPort, SendsQueuedMessagesInOrderOnItsOwnThread)
{
    VirtualMidi midi ({}, { "Synth In" });
    PX_MidiOutput port (midi.backend, midi.backend.getOutputDevices());
    ASSERT_TRUE (port.openOutput (0));

    // Number and value wrap at different lengths, so no two of the 200 messages are equal.
    // Messages 0 and 128 share controller 0 but carry values 0 and 28.
    for (int i = 0; i < 200; ++i)
        port.sendMidiMessageNow (juce::MidiMessage::controllerEvent (1, i % 128, i % 100));

    ASSERT_TRUE (midi.backend.waitForSentMessages ("Synth In", 200));
    const auto sent = midi.backend.getSentMessages ("Synth In");
    ASSERT_EQ (sent.size(), 200u);

    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ (sent[(size_t) i].message.getControllerNumber(), i % 128);
        EXPECT_EQ (sent[(size_t) i].message.getControllerValue(), i % 100);
        // The name proves that the port's own thread did the sending, not the caller.
        EXPECT_EQ (sent[(size_t) i].threadName, "Midi Output Thread");
    }
}

TEST (MidiOutputPort, BlocksBypassTheFilterAndMessagesDoNot)
{
    VirtualMidi midi ({}, { "Clock Out" });
    PX_MidiOutput port (midi.backend, midi.backend.getOutputDevices());
    ASSERT_TRUE (port.openOutput (0));
    port.setRealTimeFilter (true);

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::midiClock(), 0);
    block.addEvent (juce::MidiMessage::midiClock(), 100);
    // Four messages are offered and three expected: both clocks of the block pass in spite of the
    // filter, while the single clock sent after it is dropped.
    port.sendBlockOfMidiMessages (block, 44100);
    port.sendMidiMessageNow (juce::MidiMessage::midiClock());
    port.sendMidiMessageNow (juce::MidiMessage::controllerEvent (1, 1, 1));

    ASSERT_TRUE (midi.backend.waitForSentMessages ("Clock Out", 3));
    juce::Thread::sleep (VirtualMidiRecorder::strayMessageWindowMs);
    // The block's second clock is due 100 samples later, the controller at once: which
    // leaves first depends on the output thread's timing, what leaves does not.
    auto sent = sentBytes (midi.backend, "Clock Out");
    std::sort (sent.begin(), sent.end());
    EXPECT_EQ (sent, (std::vector<Bytes> { bytes ({ 0xB0, 1, 1 }), bytes ({ 0xF8 }), bytes ({ 0xF8 }) }));
    // The status shows the controller, so neither the block's clocks nor the filtered one replaced
    // it.
    EXPECT_EQ (statusOf (port), "Control Message: 1 | Channel: 1 | Value: 1");
}

TEST (MidiOutputPort, DisabledIndexClosesTheDeviceAndClosedPortsDropButShowStatus)
{
    VirtualMidi midi ({}, { "A" });
    PX_MidiOutput port (midi.backend, midi.backend.getOutputDevices());
    ASSERT_TRUE (port.openOutput (0));
    // With one device, index 1 is the disabled entry. The call returns false although it takes
    // effect, because no device is open afterwards.
    EXPECT_FALSE (port.openOutput (1));
    EXPECT_FALSE (midi.backend.isOutputOpen ("A"));
    EXPECT_FALSE (port.openOutput (-1));

    port.sendMidiMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return statusOf (port).isNotEmpty(); }));
    EXPECT_TRUE (midi.backend.getSentMessages ("A").empty());
}

TEST (HostMidiOutput, SpreadsQueuedMessagesOverTheBlock)
{
    struct Case
    {
        int queued;
        int numSamples;
        int expectedStep;
    };
    // The step is numSamples / queued in whole numbers. 512 / 3 gives 170, so the events sit at 0,
    // 170 and 340; 512 / 600 gives 0, so all share sample 0; a lone message sits at 0 whatever the
    // step.
    const Case cases[] = { { 3, 512, 170 }, { 600, 512, 0 }, { 1, 64, 64 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.queued);
        PX_HostMidiOutput host;

        for (int i = 0; i < c.queued; ++i)
            host.addMessageToHostQueue (juce::MidiMessage::controllerEvent (1, 1, i % 128));

        juce::MidiBuffer buffer;
        host.getMessagesForHost (buffer, c.numSamples);

        ASSERT_EQ (buffer.getNumEvents(), c.queued);
        int i = 0;

        for (const auto metadata : buffer)
        {
            EXPECT_EQ (metadata.samplePosition, i * c.expectedStep);
            EXPECT_EQ (metadata.getMessage().getControllerValue(), i % 128);
            ++i;
        }
    }
}

TEST (HostMidiOutput, FilterRemovesFromTheWholeBufferAndFromTheQueue)
{
    PX_HostMidiOutput host;
    host.setSysExFilter (true);

    const std::vector<juce::uint8> sysEx { 0xF0, 0x01, 0xF7 };
    host.addMessageToHostQueue (juce::MidiMessage (sysEx.data(), 3));
    host.addMessageToHostQueue (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));

    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage (sysEx.data(), 3), 5);   // from the host's input
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 2, 3), 5);
    // Two SysEx messages go in, one by the buffer and one by the queue, and neither may come out.
    host.getMessagesForHost (buffer, 256);

    ASSERT_EQ (buffer.getNumEvents(), 2);
    for (const auto metadata : buffer)
        EXPECT_NE (metadata.data[0], 0xF0);

    juce::String status;
    host.getStatusInformation (status);
    // The status shows the controller that was already in the buffer, not the note that came from
    // the queue.
    EXPECT_EQ (status, "Control Message: 2 | Channel: 1 | Value: 3");
}
