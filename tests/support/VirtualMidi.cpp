#include "support/VirtualMidi.h"
#include "support/MessagePump.h"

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

    std::vector<Bytes> sentBytes (const PX_VirtualMidiBackend& backend, const juce::String& outputName)
    {
        std::vector<Bytes> result;

        for (const auto& sent : backend.getSentMessages (outputName))
            result.push_back (bytesOf (sent.message));

        return result;
    }

    bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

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
