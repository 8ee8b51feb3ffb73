/*
 * Reads back what a virtual output received and runs the message loop until something has
 * happened. The drain marker ties the two together: drainOutput sends it through the device
 * manager and watches for one more copy in the backend's record, while sentMessages, and sentBytes
 * through it, filter it out, so that a test compares only the other messages.
 */
#include "support/VirtualMidi.h"
#include "support/MessagePump.h"

#include "midi/PX_MidiDeviceManager.h"

#include <algorithm>
#include <cstring>

namespace
{
    const juce::uint8 drainMarker[] = { 0xF0, 0x7D, 0x64, 0x72, 0x61, 0x69, 0x6E, 0xF7 };

    bool isDrainMarker (const juce::MidiMessage& message)
    {
        // The sizes are compared first, so memcmp never reads past the end of a shorter message.
        return message.getRawDataSize() == (int) sizeof (drainMarker)
               && std::memcmp (message.getRawData(), drainMarker, sizeof (drainMarker)) == 0;
    }

    size_t countDrainMarkers (const VirtualMidiBackend& backend, const juce::String& outputName)
    {
        size_t n = 0;

        for (const auto& sent : backend.getSentMessages (outputName))
            if (isDrainMarker (sent.message))
                ++n;

        return n;
    }
}

namespace VirtualMidiRecorder
{
    Bytes bytesOf (const juce::MidiMessage& message)
    {
        const auto* data = message.getRawData();
        return Bytes (data, data + message.getRawDataSize());
    }

    Bytes bytes (std::initializer_list<int> values)
    {
        Bytes result;

        for (auto v : values)
            result.push_back ((juce::uint8) v);

        return result;
    }

    std::vector<Bytes> sentBytes (const VirtualMidiBackend& backend, const juce::String& outputName)
    {
        std::vector<Bytes> result;

        for (const auto& sent : sentMessages (backend, outputName))
            result.push_back (bytesOf (sent.message));

        return result;
    }

    std::vector<VirtualMidiBackend::SentMessage> sentMessages (const VirtualMidiBackend& backend, const juce::String& outputName)
    {
        auto all = backend.getSentMessages (outputName);
        all.erase (std::remove_if (all.begin(), all.end(), [] (const auto& sent) { return isDrainMarker (sent.message); }), all.end());
        return all;
    }

    juce::MidiMessage drainMarkerMessage()
    {
        return juce::MidiMessage (drainMarker, (int) sizeof (drainMarker));
    }

    bool drainOutput (PX_MidiDeviceManager& devices, const VirtualMidiBackend& backend, const juce::String& outputName)
    {
        // Counted before the send: with two markers left from earlier drains, the wait ends at the
        // third. Counted afterwards, a marker that had already arrived would be missed and the
        // wait would run into its deadline.
        const auto before = countDrainMarkers (backend, outputName);
        devices.sendMessageToOutDevice (drainMarkerMessage(), devices.getOutputId (outputName));
        return pumpMessagesUntil ([&] { return countDrainMarkers (backend, outputName) > before; });
    }

    bool pumpMessagesUntil (const std::function<bool()>& condition)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;

        // The condition is tested before the loop first runs, so one that already holds returns
        // true without dispatching anything.
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            runMessageLoopFor (5);
        }

        return true;
    }

    void pumpMessages (int milliseconds)
    {
        runMessageLoopFor (milliseconds);
    }
}
