#pragma once

#include <JuceHeader.h>
#include <memory>

/** One MIDI device as the system lists it: the name shown to the user and the identifier
    that opens exactly this device, even after other devices came or went. */
struct PX_MidiDeviceInfo
{
    juce::String name;
    juce::String identifier;
};

/** The system's MIDI devices, as the ports see them.

    The ports never talk to a MIDI API directly; they are built with a backend, which must
    outlive them. The plug-in passes system(), the framework's system MIDI; tests pass an
    in-process backend with named devices. The device lists are read only once, when the
    device manager is built.
*/
class PX_MidiBackend
{
public:
    /** An open input device; it delivers whole messages to its callback once started. */
    class Input
    {
    public:
        virtual ~Input() = default;
        virtual void start() = 0;
        /** After stop returns, the callback is not called again. */
        virtual void stop() = 0;
    };

    /** An open output device. */
    class Output
    {
    public:
        virtual ~Output() = default;
        /** Sends at once, on the calling thread. */
        virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    };

    virtual ~PX_MidiBackend() = default;

    /** The system's MIDI inputs and outputs in system order. */
    virtual juce::Array<PX_MidiDeviceInfo> getInputDevices() = 0;
    virtual juce::Array<PX_MidiDeviceInfo> getOutputDevices() = 0;

    /** Opens the device with this identifier; null when it cannot be opened or is gone.
        The callback gets every message of the device on the backend's input thread. */
    virtual std::unique_ptr<Input> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback& callback) = 0;
    virtual std::unique_ptr<Output> openOutput (const juce::String& identifier) = 0;

    /** The framework's system MIDI (PX_JuceMidiBackend); it lasts as long as the program. */
    static PX_MidiBackend& system();
};
