#pragma once

#include "platform/PX_MidiBackend.h"

/** The system's MIDI devices through the framework (ALSA on Linux, CoreMIDI on macOS). */
class PX_JuceMidiBackend final : public PX_MidiBackend
{
public:
    PX_JuceMidiBackend() = default;

    juce::Array<PX_MidiDeviceInfo> getInputDevices() override;
    juce::Array<PX_MidiDeviceInfo> getOutputDevices() override;
    std::unique_ptr<Input> openInput (const juce::String& identifier,
                                      juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_JuceMidiBackend)
};
