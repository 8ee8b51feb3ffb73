/*
 * Adapts JUCE's MIDI devices to the backend interface. Listings are copied into name and
 * identifier pairs, and such an identifier opens a device. An opened device is owned by a small
 * wrapper, so destroying the wrapper closes the device.
 */
#include "platform/PX_JuceMidiBackend.h"

namespace
{
    // Keeps the framework's order; no devices gives an empty array.
    juce::Array<PX_MidiDeviceInfo> toDeviceInfos (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::Array<PX_MidiDeviceInfo> result;

        for (const auto& device : devices)
            result.add ({ device.name, device.identifier });

        return result;
    }

    class SystemInput final : public PX_MidiBackend::Input
    {
    public:
        explicit SystemInput (std::unique_ptr<juce::MidiInput> d) : device (std::move (d)) {}
        // Needs no null check: openInput wraps only a device that did open.
        ~SystemInput() override { device->stop(); }

        void start() override { device->start(); }
        void stop() override { device->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> device;
    };

    class SystemOutput final : public PX_MidiBackend::Output
    {
    public:
        explicit SystemOutput (std::unique_ptr<juce::MidiOutput> d) : device (std::move (d)) {}

        void sendMessageNow (const juce::MidiMessage& message) override { device->sendMessageNow (message); }

    private:
        std::unique_ptr<juce::MidiOutput> device;
    };
}

juce::Array<PX_MidiDeviceInfo> PX_JuceMidiBackend::getInputDevices()
{
    return toDeviceInfos (juce::MidiInput::getAvailableDevices());
}

juce::Array<PX_MidiDeviceInfo> PX_JuceMidiBackend::getOutputDevices()
{
    return toDeviceInfos (juce::MidiOutput::getAvailableDevices());
}

// Nothing is delivered until start is called on the result. The callback is handed on by address,
// so it must outlive the returned input.
std::unique_ptr<PX_MidiBackend::Input> PX_JuceMidiBackend::openInput (const juce::String& identifier,
                                                                      juce::MidiInputCallback& callback)
{
    if (auto device = juce::MidiInput::openDevice (identifier, &callback))
        return std::make_unique<SystemInput> (std::move (device));

    return nullptr;
}

// A failed open gives null instead of an empty wrapper, so sendMessageNow can use its device
// unchecked.
std::unique_ptr<PX_MidiBackend::Output> PX_JuceMidiBackend::openOutput (const juce::String& identifier)
{
    if (auto device = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<SystemOutput> (std::move (device));

    return nullptr;
}
