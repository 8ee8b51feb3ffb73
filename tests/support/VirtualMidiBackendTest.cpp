/*
 * Checks the virtual MIDI backend that stands in for hardware, and which backend the system
 * accessor returns. The first two tests build a backend with named devices, look up identifiers,
 * open ports and then inspect what arrived or was sent. Input arrives asynchronously, so they wait
 * for delivery before looking at the recording callback's results.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <mutex>

#include "platform/PX_JuceMidiBackend.h"
#include "support/VirtualMidi.h"

namespace
{
    struct RecordingMidiInput : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            std::lock_guard<std::mutex> g (lock);
            received.push_back (VirtualMidiRecorder::bytesOf (m));
            // getCurrentThread() gives null on a thread not created through juce::Thread; the
            // empty name added then keeps threadNames index for index with received.
            threadNames.add (juce::Thread::getCurrentThread() != nullptr ? juce::Thread::getCurrentThread()->getThreadName() : "");
        }

        std::mutex lock;
        std::vector<VirtualMidiRecorder::Bytes> received;
        juce::StringArray threadNames;
    };
}

TEST (VirtualMidiBackend, DeliversInputOnItsOwnThreadInTimeOrder)
{
    VirtualMidi midi ({ "Synth Out" }, {});
    // Declared before the input, so the input is destroyed first and does not outlive its
    // callback.
    RecordingMidiInput callback;

    auto devices = midi.backend.getInputDevices();
    ASSERT_EQ (devices.size(), 1);
    auto input = midi.backend.openInput (devices[0].identifier, callback);
    ASSERT_NE (input, nullptr);
    input->start();

    // Posted first but expected last: the values go in as 3, 1, 2 and must come out as 1, 2, 3,
    // because 40.0 places this one later. Byte 2 of a controller message is its value.
    midi.backend.deliverInput ("Synth Out", juce::MidiMessage::controllerEvent (1, 7, 3), 40.0);
    midi.backend.deliverInput ("Synth Out", juce::MidiMessage::controllerEvent (1, 7, 1));
    midi.backend.deliverInput ("Synth Out", juce::MidiMessage::controllerEvent (1, 7, 2));
    ASSERT_TRUE (midi.backend.waitUntilInputDelivered());

    std::lock_guard<std::mutex> g (callback.lock);
    ASSERT_EQ (callback.received.size(), 3u);
    EXPECT_EQ (callback.received[0][2], 1);
    EXPECT_EQ (callback.received[1][2], 2);
    EXPECT_EQ (callback.received[2][2], 3);
    EXPECT_EQ (callback.threadNames[0], "Virtual MIDI Input");
}

TEST (VirtualMidiBackend, StoppedOrVanishedDevicesDeliverAndRecordNothing)
{
    VirtualMidi midi ({ "In" }, { "Out" });
    RecordingMidiInput callback;

    auto input = midi.backend.openInput (midi.backend.getInputDevices()[0].identifier, callback);
    // Kept while the device is still listed, since the list is empty once "Out" is removed.
    const auto outputId = midi.backend.getOutputDevices()[0].identifier;
    auto output = midi.backend.openOutput (outputId);
    ASSERT_NE (input, nullptr);
    ASSERT_NE (output, nullptr);

    midi.backend.deliverInput ("In", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));   // not started
    // Without this wait, an empty recording could just mean that delivery was still pending.
    ASSERT_TRUE (midi.backend.waitUntilInputDelivered());

    output->sendMessageNow (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100));
    midi.backend.removeDevice ("Out");
    output->sendMessageNow (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100));

    EXPECT_TRUE (callback.received.empty());
    // Only note 61 counts; note 62 went out after the removal.
    EXPECT_EQ (midi.backend.getSentMessages ("Out").size(), 1u);
    EXPECT_TRUE (midi.backend.getOutputDevices().isEmpty());
    EXPECT_EQ (midi.backend.openOutput (outputId), nullptr);

    // "In" is still listed, so the null result comes from the forced failure, not from an unknown
    // identifier.
    midi.backend.setOpenFails ("In", true);
    EXPECT_EQ (midi.backend.openInput (midi.backend.getInputDevices()[0].identifier, callback), nullptr);
}

TEST (MidiBackend, SystemBackendIsTheFrameworksMidi)
{
    auto& system = PX_MidiBackend::system();
    EXPECT_NE (dynamic_cast<PX_JuceMidiBackend*> (&system), nullptr);
    EXPECT_EQ (&PX_MidiBackend::system(), &system) << "one system backend for every instance";

    // The system's devices, whatever this machine has; an identifier it never listed opens nothing.
    for (const auto& device : system.getOutputDevices())
        EXPECT_TRUE (device.name.isNotEmpty());

    EXPECT_EQ (system.openOutput ("no such device"), nullptr);
}
