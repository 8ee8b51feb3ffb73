#pragma once

#include <JuceHeader.h>
#include <functional>
#include <vector>

#include "support/TestDeadline.h"
#include "support/VirtualMidiBackend.h"

class PX_MidiDeviceManager;

/** A virtual MIDI system with named devices, for the ports and the device manager a test
    builds on its backend. Build it before them and let it outlive them. */
struct VirtualMidi
{
    VirtualMidi (const juce::StringArray& inputNames, const juce::StringArray& outputNames)
    {
        for (const auto& name : inputNames)
            backend.addInputDevice (name);

        for (const auto& name : outputNames)
            backend.addOutputDevice (name);
    }

    VirtualMidiBackend backend;
};

namespace VirtualMidiRecorder
{
    using Bytes = std::vector<juce::uint8>;

    /** How long a test gives a message that must NOT come (a copy too many, an echo) to
        arrive after the ones it waited for, before it counts them. A window that shows an
        absence: a slow machine only makes such a message less likely to show up in time,
        never fails a test that is right. */
    constexpr int strayMessageWindowMs = 20;

    Bytes bytesOf (const juce::MidiMessage& message);
    Bytes bytes (std::initializer_list<int> values);

    /** The bytes of every message the output of that name received, oldest first; the
        markers of drainOutput are left out. */
    std::vector<Bytes> sentBytes (const VirtualMidiBackend& backend, const juce::String& outputName);
    /** The same with the time and the sending thread of each message. */
    std::vector<VirtualMidiBackend::SentMessage> sentMessages (const VirtualMidiBackend& backend, const juce::String& outputName);

    /** The marker drainOutput hands to a port, which sentBytes and sentMessages leave out:
        a test may send it along another path to the same port. */
    juce::MidiMessage drainMarkerMessage();

    /** Hands a marker to the plug-in's output port of that name, behind everything the
        plug-in queued there, and runs the message loop until the virtual device received it:
        all the port held before the call has then arrived, and the device's listener (a
        simulated synthesizer) has heard it. The port sends on a thread of its own, which a
        busy machine may hold up for any time. The marker is a SysEx of the non-commercial
        maker id that nobody answers. False when it does not arrive within the test-wide
        deadline (support/TestDeadline.h). */
    bool drainOutput (PX_MidiDeviceManager& devices, const VirtualMidiBackend& backend, const juce::String& outputName);

    /** Runs the message loop until the condition holds: false when it never came within the
        test-wide deadline. */
    bool pumpMessagesUntil (const std::function<bool()>& condition);

    /** Runs the message loop for that long, so that posted messages arrive. */
    void pumpMessages (int milliseconds);
}
