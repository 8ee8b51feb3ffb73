/*
 * Simulates MIDI devices in memory. A message to an output goes through record, which stores it
 * and then calls the output's listener on the sending thread. A message to an input waits in
 * pending, ordered by due time, until the delivery thread passes it to the inputs started on that
 * device. The mutex guards the devices and the queue, and changed wakes whoever waits on either;
 * deliveryLock is held around the input callbacks and is taken before the mutex wherever both are
 * needed. A removed device is only marked as not present, so its identifier still resolves and its
 * record stays readable.
 */
#include "support/VirtualMidiBackend.h"
#include "support/TestDeadline.h"

#include <chrono>

//==============================================================================
class VirtualMidiBackend::VirtualInput final : public PX_MidiBackend::Input
{
public:
    VirtualInput (VirtualMidiBackend& b, juce::String id, juce::MidiInputCallback& cb)
        : backend (b), identifier (std::move (id)), callback (cb) {}

    ~VirtualInput() override
    {
        // Stopping waits for a delivery round running on another thread, so its callbacks are over
        // before this object goes.
        stop();
        backend.inputClosed (identifier);
    }

    void start() override { backend.inputStarted (*this, true); }
    void stop() override { backend.inputStarted (*this, false); }

    VirtualMidiBackend& backend;
    const juce::String identifier;
    juce::MidiInputCallback& callback;
};

// Sends synchronously on the caller's thread. Like VirtualInput, it calls the backend from its
// destructor, so the backend must outlive it.
class VirtualMidiBackend::VirtualOutput final : public PX_MidiBackend::Output
{
public:
    VirtualOutput (VirtualMidiBackend& b, juce::String id) : backend (b), identifier (std::move (id)) {}
    ~VirtualOutput() override { backend.outputClosed (identifier); }

    void sendMessageNow (const juce::MidiMessage& message) override { backend.record (identifier, message); }

private:
    VirtualMidiBackend& backend;
    const juce::String identifier;
};

class VirtualMidiBackend::DeliveryThread final : public juce::Thread
{
public:
    explicit DeliveryThread (VirtualMidiBackend& b) : juce::Thread ("Virtual MIDI Input"), backend (b) {}

    void run() override { backend.deliverDueMessages(); }

private:
    VirtualMidiBackend& backend;
};

//==============================================================================
VirtualMidiBackend::VirtualMidiBackend()
    : deliveryThread (std::make_unique<DeliveryThread> (*this))
{
    // Started only here because run reads the deliveryThread member, which has to be set by then.
    deliveryThread->startThread();
}

VirtualMidiBackend::~VirtualMidiBackend()
{
    {
        // The exit flag is raised under the mutex so that it cannot fall between the thread's
        // check and its wait. Otherwise the notification could be lost, and a thread with an empty
        // queue would sleep on.
        std::lock_guard<std::mutex> guard (lock);
        deliveryThread->signalThreadShouldExit();
        changed.notify_all();
    }
    // The mutex is released by now, since the thread needs it to wake up and see the flag.
    deliveryThread->stopThread (testDeadline::eventMs);
}

void VirtualMidiBackend::addInputDevice (const juce::String& name) { addDevice (name, true); }
void VirtualMidiBackend::addOutputDevice (const juce::String& name) { addDevice (name, false); }

void VirtualMidiBackend::addDevice (const juce::String& name, bool isInput)
{
    std::lock_guard<std::mutex> guard (lock);
    // An input and an output may share a name; only two of the same kind may not.
    jassert (findDevice (name, isInput) == nullptr);

    auto device = std::make_unique<Device>();
    device->name = name;
    device->isInput = isInput;
    // Both kinds draw on one counter: an input added first and an output added second become
    // virtual-in-1 and virtual-out-2.
    device->identifier = juce::String (isInput ? "virtual-in-" : "virtual-out-") + juce::String (nextIdentifier++);
    devices.push_back (std::move (device));
}

// The caller must hold the mutex. The pointer stays valid when the vector grows, because each
// device is allocated on its own.
VirtualMidiBackend::Device* VirtualMidiBackend::findDevice (const juce::String& name, bool isInput)
{
    for (auto& device : devices)
        if (device->isInput == isInput && device->name == name)
            return device.get();

    return nullptr;
}

const VirtualMidiBackend::Device* VirtualMidiBackend::findDevice (const juce::String& name, bool isInput) const
{
    return const_cast<VirtualMidiBackend*> (this)->findDevice (name, isInput);
}

VirtualMidiBackend::Device* VirtualMidiBackend::findDeviceById (const juce::String& identifier)
{
    for (auto& device : devices)
        if (device->identifier == identifier)
            return device.get();

    return nullptr;
}

void VirtualMidiBackend::setOpenFails (const juce::String& name, bool shouldFail)
{
    // Only later opens are affected; ends that are already open carry on.
    std::lock_guard<std::mutex> guard (lock);

    for (auto& device : devices)
        if (device->name == name)
            device->openFails = shouldFail;
}

void VirtualMidiBackend::removeDevice (const juce::String& name)
{
    // Waits for a delivery round on another thread to finish, so that none is still using the
    // inputs about to be cleared.
    std::lock_guard<std::recursive_mutex> delivery (deliveryLock);
    std::lock_guard<std::mutex> guard (lock);

    for (auto& device : devices)
    {
        if (device->name == name)
        {
            device->present = false;
            device->startedInputs.clear();
        }
    }
}

bool VirtualMidiBackend::isInputOpen (const juce::String& name) const
{
    std::lock_guard<std::mutex> guard (lock);
    auto* device = findDevice (name, true);
    // Counts the ends not yet destroyed, so a removed device still reads as open until its holder
    // lets go.
    return device != nullptr && device->numOpenNow > 0;
}

bool VirtualMidiBackend::isOutputOpen (const juce::String& name) const
{
    std::lock_guard<std::mutex> guard (lock);
    auto* device = findDevice (name, false);
    return device != nullptr && device->numOpenNow > 0;
}

int VirtualMidiBackend::getNumInputOpens (const juce::String& name) const
{
    std::lock_guard<std::mutex> guard (lock);
    auto* device = findDevice (name, true);
    return device != nullptr ? device->numOpens : 0;
}

int VirtualMidiBackend::getNumOutputOpens (const juce::String& name) const
{
    std::lock_guard<std::mutex> guard (lock);
    auto* device = findDevice (name, false);
    return device != nullptr ? device->numOpens : 0;
}

//==============================================================================
void VirtualMidiBackend::deliverInput (const juce::String& name, const juce::MidiMessage& message, double delayMs)
{
    deliverInputAt (name, message, juce::Time::getMillisecondCounterHiRes() + juce::jmax (0.0, delayMs));
}

void VirtualMidiBackend::deliverInputAt (const juce::String& name, const juce::MidiMessage& message, double timeMs)
{
    std::lock_guard<std::mutex> guard (lock);
    // Equal keys keep their order of insertion in a multimap. The name is looked up at delivery,
    // so a message for an unknown or removed device is dropped there.
    pending.emplace (timeMs, PendingInput { name, message });
    changed.notify_all();
}

bool VirtualMidiBackend::waitUntilInputDelivered()
{
    std::unique_lock<std::mutex> guard (lock);
    // An empty queue is not enough: messages taken out of it may still be on their way to the
    // callbacks, which delivering shows. An input callback must not wait here, as the flag stays
    // set until it has returned.
    return changed.wait_for (guard, testDeadline::event, [this] { return pending.empty() && ! delivering; });
}

// Each round sleeps until a message is due, takes all due ones, delivers them without the mutex
// and then reports that it is done.
void VirtualMidiBackend::deliverDueMessages()
{
    for (;;)
    {
        std::vector<PendingInput> due;

        {
            std::unique_lock<std::mutex> guard (lock);

            for (;;)
            {
                // Checked again after every wake-up; messages still pending at exit are discarded.
                if (deliveryThread->threadShouldExit())
                    return;

                if (! pending.empty())
                {
                    const auto wait = pending.begin()->first - juce::Time::getMillisecondCounterHiRes();

                    if (wait <= 0.0)
                        break;

                    // With 2.5 ms left this waits 2501 microseconds; the extra one makes up for
                    // the fraction cut off. A newly queued message ends the wait early, and the
                    // time is worked out afresh in case it is due sooner.
                    changed.wait_for (guard, std::chrono::microseconds ((juce::int64) (wait * 1000.0) + 1));
                }
                else
                {
                    changed.wait (guard);
                }
            }

            const auto now = juce::Time::getMillisecondCounterHiRes();

            // With messages due at 10, 12 and 30 and the counter at 12.3, the first two are taken,
            // in that order.
            while (! pending.empty() && pending.begin()->first <= now)
            {
                due.push_back (std::move (pending.begin()->second));
                pending.erase (pending.begin());
            }

            // Set under the same lock that emptied the queue, so waitUntilInputDelivered cannot
            // find both conditions met in between.
            delivering = true;
        }

        {
            std::lock_guard<std::recursive_mutex> delivery (deliveryLock);

            for (auto& item : due)
            {
                std::vector<VirtualInput*> targets;

                {
                    // The mutex is held just long enough to copy the targets: it is not recursive,
                    // so a callback that sends to an output or queues more input would deadlock.
                    // Looking them up anew for each message leaves out inputs that an earlier
                    // callback in this round stopped.
                    std::lock_guard<std::mutex> guard (lock);

                    if (auto* device = findDevice (item.name, true))
                        if (device->present)
                            targets = device->startedInputs;
                }

                auto message = item.message;
                // The stamp is the actual delivery time in seconds, not the scheduled one: a
                // counter of 1500 ms gives 1.5.
                message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);

                for (auto* input : targets)
                    input->callback.handleIncomingMidiMessage (nullptr, message);
            }
        }

        std::lock_guard<std::mutex> guard (lock);
        delivering = false;
        changed.notify_all();
    }
}

void VirtualMidiBackend::inputStarted (VirtualInput& input, bool isStarted)
{
    // Recursive, so that a callback may stop its own input; a call from another thread waits until
    // the round is over.
    std::lock_guard<std::recursive_mutex> delivery (deliveryLock);
    std::lock_guard<std::mutex> guard (lock);

    if (auto* device = findDeviceById (input.identifier))
    {
        auto& started = device->startedInputs;
        // Taken out before it is added again, so an input started twice is listed once and gets
        // each message once.
        started.erase (std::remove (started.begin(), started.end(), &input), started.end());

        if (isStarted && device->present)
            started.push_back (&input);
    }
}

void VirtualMidiBackend::inputClosed (const juce::String& identifier)
{
    std::lock_guard<std::mutex> guard (lock);

    if (auto* device = findDeviceById (identifier))
        --device->numOpenNow;
}

void VirtualMidiBackend::outputClosed (const juce::String& identifier)
{
    std::lock_guard<std::mutex> guard (lock);

    if (auto* device = findDeviceById (identifier))
        --device->numOpenNow;

    changed.notify_all();
}

//==============================================================================
void VirtualMidiBackend::record (const juce::String& identifier, const juce::MidiMessage& message)
{
    // A shared copy keeps the function alive during the call even if setOutputListener replaces it
    // meanwhile.
    std::shared_ptr<OutputListener> listener;

    {
        std::lock_guard<std::mutex> guard (lock);
        auto* device = findDeviceById (identifier);

        if (device == nullptr || ! device->present)
            return;

        auto* thread = juce::Thread::getCurrentThread();
        device->sent.push_back ({ message, juce::Time::getMillisecondCounterHiRes(),
                                  thread != nullptr ? thread->getThreadName() : juce::String() });
        listener = device->listener;
        changed.notify_all();
    }

    // Called without the mutex, so the listener may answer through deliverInput. The message is
    // already recorded by then, so waitForSentMessages can return before the listener has
    // finished.
    if (listener != nullptr && *listener)
        (*listener) (message);
}

std::vector<VirtualMidiBackend::SentMessage> VirtualMidiBackend::getSentMessages (const juce::String& name) const
{
    std::lock_guard<std::mutex> guard (lock);
    auto* device = findDevice (name, false);
    return device != nullptr ? device->sent : std::vector<SentMessage>();
}

void VirtualMidiBackend::clearSentMessages (const juce::String& name)
{
    std::lock_guard<std::mutex> guard (lock);

    if (auto* device = findDevice (name, false))
        device->sent.clear();
}

bool VirtualMidiBackend::waitForSentMessages (const juce::String& name, size_t count) const
{
    std::unique_lock<std::mutex> guard (lock);
    // Counts everything since the last clear, drain markers included. An unknown name waits out
    // the whole deadline and gives false.
    return changed.wait_for (guard, testDeadline::event, [&] {
        auto* device = findDevice (name, false);
        return device != nullptr && device->sent.size() >= count;
    });
}

void VirtualMidiBackend::setOutputListener (const juce::String& name, OutputListener listener)
{
    std::lock_guard<std::mutex> guard (lock);

    // An empty function is stored too and silences the output, as record tests the function as
    // well as the pointer.
    if (auto* device = findDevice (name, false))
        device->listener = std::make_shared<OutputListener> (std::move (listener));
}

//==============================================================================
juce::Array<PX_MidiDeviceInfo> VirtualMidiBackend::getInputDevices()
{
    std::lock_guard<std::mutex> guard (lock);
    juce::Array<PX_MidiDeviceInfo> result;

    for (auto& device : devices)
        if (device->isInput && device->present)
            result.add ({ device->name, device->identifier });

    return result;
}

juce::Array<PX_MidiDeviceInfo> VirtualMidiBackend::getOutputDevices()
{
    std::lock_guard<std::mutex> guard (lock);
    juce::Array<PX_MidiDeviceInfo> result;

    for (auto& device : devices)
        if (! device->isInput && device->present)
            result.add ({ device->name, device->identifier });

    return result;
}

std::unique_ptr<PX_MidiBackend::Input> VirtualMidiBackend::openInput (const juce::String& identifier,
                                                                      juce::MidiInputCallback& callback)
{
    std::lock_guard<std::mutex> guard (lock);
    auto* device = findDeviceById (identifier);

    // The lookup covers both kinds, so the identifier of an output has to be turned down here.
    if (device == nullptr || ! device->isInput || ! device->present || device->openFails)
        return nullptr;

    // Only successful opens are counted; the destructor of the returned input takes numOpenNow
    // down again. Nothing arrives until start is called.
    ++device->numOpens;
    ++device->numOpenNow;
    return std::make_unique<VirtualInput> (*this, identifier, callback);
}

std::unique_ptr<PX_MidiBackend::Output> VirtualMidiBackend::openOutput (const juce::String& identifier)
{
    std::lock_guard<std::mutex> guard (lock);
    auto* device = findDeviceById (identifier);

    if (device == nullptr || device->isInput || ! device->present || device->openFails)
        return nullptr;

    ++device->numOpens;
    ++device->numOpenNow;
    return std::make_unique<VirtualOutput> (*this, identifier);
}
