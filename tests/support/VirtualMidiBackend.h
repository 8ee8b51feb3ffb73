#pragma once

#include "platform/PX_MidiBackend.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

/** An in-process MIDI system of named devices, on which the tests, the benchmarks and the fuzz
    targets run the plug-in without hardware (the ports and the instance are built with it).

    Outputs record what is sent to them (bytes, time, sending thread) and may hand each
    message to a listener, which is how a simulated synthesizer hears the plug-in. Input
    messages are delivered on the backend's own thread ("Virtual MIDI Input"), at once or
    at a chosen time. A device can be made to refuse opening, and it can vanish: it leaves
    the lists, cannot be opened again, and its open ends go dead (sends are lost, nothing
    arrives).

    Threads: every operation may be called from any thread; one mutex guards the devices,
    and the input thread calls the callbacks without holding it.
*/
class VirtualMidiBackend final : public PX_MidiBackend
{
public:
    /** One message as an output device received it. */
    struct SentMessage
    {
        juce::MidiMessage message;
        double timeMs = 0.0;        // the framework's high-resolution millisecond counter
        juce::String threadName;    // empty when the sender was not a juce::Thread
    };

    using OutputListener = std::function<void (const juce::MidiMessage&)>;

    VirtualMidiBackend();
    ~VirtualMidiBackend() override;

    /** Adds a device at the end of its list; names are unique per list. */
    void addInputDevice (const juce::String& name);
    void addOutputDevice (const juce::String& name);

    /** While set, opening the input or output of that name fails. */
    void setOpenFails (const juce::String& name, bool shouldFail);

    /** The device of that name (input and output) disappears from the system. */
    void removeDevice (const juce::String& name);

    bool isInputOpen (const juce::String& name) const;
    bool isOutputOpen (const juce::String& name) const;
    /** How often the device was opened successfully since it was added. */
    int getNumInputOpens (const juce::String& name) const;
    int getNumOutputOpens (const juce::String& name) const;

    /** Delivers a message on the input thread to every started input of that device,
        after the delay (milliseconds), or at the given high-resolution counter time.
        Messages due at the same time arrive in the order they were given. */
    void deliverInput (const juce::String& name, const juce::MidiMessage& message, double delayMs = 0.0);
    void deliverInputAt (const juce::String& name, const juce::MidiMessage& message, double timeMs);

    /** Waits until every scheduled input message has been delivered: false only when they
        were not within the test-wide deadline (support/TestDeadline.h). */
    bool waitUntilInputDelivered();

    /** What the output device of that name received, oldest first. */
    std::vector<SentMessage> getSentMessages (const juce::String& name) const;
    void clearSentMessages (const juce::String& name);
    /** Waits until the output of that name has received at least count messages: false
        only when it had not within the test-wide deadline. */
    bool waitForSentMessages (const juce::String& name, size_t count) const;

    /** Called on the sending thread with every message the output of that name receives. */
    void setOutputListener (const juce::String& name, OutputListener listener);

    // PX_MidiBackend
    juce::Array<PX_MidiDeviceInfo> getInputDevices() override;
    juce::Array<PX_MidiDeviceInfo> getOutputDevices() override;
    std::unique_ptr<Input> openInput (const juce::String& identifier,
                                      juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

private:
    class VirtualInput;
    class VirtualOutput;
    class DeliveryThread;

    struct Device
    {
        juce::String name, identifier;
        bool isInput = false;
        bool present = true;
        bool openFails = false;
        int numOpens = 0;
        int numOpenNow = 0;
        std::vector<SentMessage> sent;
        std::shared_ptr<OutputListener> listener;
        std::vector<VirtualInput*> startedInputs;
    };

    struct PendingInput
    {
        juce::String name;
        juce::MidiMessage message;
    };

    Device* findDevice (const juce::String& name, bool isInput);
    const Device* findDevice (const juce::String& name, bool isInput) const;
    Device* findDeviceById (const juce::String& identifier);
    void addDevice (const juce::String& name, bool isInput);
    void deliverDueMessages();
    void record (const juce::String& identifier, const juce::MidiMessage& message);
    void inputStarted (VirtualInput& input, bool isStarted);
    void inputClosed (const juce::String& identifier);
    void outputClosed (const juce::String& identifier);

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<std::unique_ptr<Device>> devices;
    std::multimap<double, PendingInput> pending;
    int nextIdentifier = 1;
    bool delivering = false;

    // Held while callbacks run, so that a stopped input is never called afterwards.
    std::recursive_mutex deliveryLock;
    std::unique_ptr<DeliveryThread> deliveryThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualMidiBackend)
};
