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

    The ports never talk to a MIDI API directly; they ask the current backend. In the
    plug-in that is the framework's system MIDI; tests install an in-process backend with
    named devices before the device manager is built, because the device lists are read
    only once, at construction.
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

    /** The backend the ports use: the framework's system MIDI unless a ScopedCurrent
        has installed another. */
    static PX_MidiBackend& getCurrent();

    /** Installs a backend for its lifetime and restores the previous one afterwards.
        Install it before anything that lists devices is built, and keep the backend
        alive until every port opened on it is gone. */
    class ScopedCurrent
    {
    public:
        explicit ScopedCurrent (PX_MidiBackend& backend);
        ~ScopedCurrent();

    private:
        PX_MidiBackend* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedCurrent)
    };
};
