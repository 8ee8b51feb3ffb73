#pragma once

#include <JuceHeader.h>
#include <map>
#include <memory>
#include <vector>

#include "core/bus/PX_MessageListener.h"
#include "core/utils/PX_CallbackGate.h"

/** Sender of the typed event bus.

    Each send posts one message per registered listener to the message thread, from the
    last listener of the pointer-sorted set to the first. A message is delivered only
    while its broadcaster still exists and the listener is still registered, so a listener
    that unregisters, or a broadcaster that is destroyed, never gets a late call. Meter
    messages are the exception to one message a send: while a part's meter messages are on
    their way, a send for that part only changes the level they deliver.

    Sends may come from any thread and never wait for the message thread; the listener set
    is read and changed under the broadcaster's lock. Callbacks run outside that lock, so
    a callback may send on the same bus or take locks that senders hold. */
class PX_MessageBroadcaster
{
public:
    PX_MessageBroadcaster();
    virtual ~PX_MessageBroadcaster();

    /** Null is ignored; a listener already registered stays registered once. */
    void addMessageListener (PX_MessageListener* listener);
    void removeMessageListener (PX_MessageListener* listener);

    void sendActionMessage (void* pointer, int value1, int value2) const;
    void sendControllerMessage (int parameter, int part, int pageCode) const;
    void sendTextMessage (const juce::String& text) const;
    void sendDoubleValueMessage (double value) const;
    void sendIntValueMessage (int value) const;
    void sendBoolMessage (bool value) const;
    void sendMidiActivityMessage (float inLevel, float outLevel, const juce::String& text) const;
    void sendSetMeterMessage (int part, float level) const;

    /** Messages from now on, and those still on their way, are delivered only through the
        gate, and not at all while it is closed: the owner of a broadcaster that a host may
        delete on its own thread closes it before anything goes. Any thread. */
    void setDeliveryGate (PX_CallbackGate::Token gate);

    struct SharedState;
    /** A weak reference to this broadcaster's state: it expires, or reports not alive,
        once the broadcaster is destroyed. */
    std::weak_ptr<SharedState> getWeakReference() const { return state; }
    /** Whether the broadcaster that a weak reference names still exists. */
    static bool isAlive (const std::weak_ptr<SharedState>& reference);

    /** What a posted message holds of its sender: the listener set and whether the
        sender still exists. */
    struct SharedState
    {
        juce::CriticalSection lock;
        std::vector<PX_MessageListener*> listeners; // sorted by pointer value
        bool alive = true;
        PX_CallbackGate::Token gate;                // null: delivered without one

        /** A part's meter: its latest level and how many of its messages are posted and
            not yet destroyed. */
        struct Meter
        {
            float level = 0.0f;
            int messagesOnTheirWay = 0;
        };
        std::map<int, Meter> meters;

        bool contains (PX_MessageListener* listener) const;
    };

private:
    template <typename MakeMessage>
    void postToEachListener (MakeMessage&& make) const;

    std::shared_ptr<SharedState> state;

    JUCE_DECLARE_NON_COPYABLE (PX_MessageBroadcaster)
};
