/*
 * Carries typed notices from a broadcaster to its listeners through the JUCE message queue. Each
 * send method gives postToEachListener a small factory, which builds and posts one message per
 * listener. The message thread later runs messageCallback, which passes through deliverThroughGate
 * to the listener callback that fits the type. Listener list, alive flag, gate and meter levels
 * sit in a shared state changed under its lock. Messages refer to that state weakly, so one still
 * in the queue does not depend on the broadcaster's lifetime.
 */
#include "core/bus/PX_MessageBroadcaster.h"

#include <algorithm>

namespace
{
    /** The common part of every bus message: a weak reference to the sender's state and
        the target listener. The callback delivers only while both are still there. */
    class PX_BusMessage : public juce::CallbackMessage
    {
    public:
        PX_BusMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, PX_MessageListener* l)
            : sender (std::move (s)), target (l) {}

        void messageCallback() override
        {
            // The target may be gone by now, so its pointer is dereferenced only inside the
            // lambda, which runs once the gate lets the delivery through.
            deliverThroughGate (sender, target, [this] (const auto&) { deliver (*target); });
        }

        virtual void deliver (PX_MessageListener& listener) = 0;

    private:
        std::weak_ptr<PX_MessageBroadcaster::SharedState> sender;
        // Not owned. Until delivery it serves only as an address to look up in the listener list.
        PX_MessageListener* target;
    };

    // Like the other plain messages it copies its values when sent, so the listener gets them as
    // they were then. Only the meter message reads its value at delivery.
    class PX_ActionMessage final : public PX_BusMessage
    {
    public:
        PX_ActionMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, void* p, int a, int b, PX_MessageListener* l)
            : PX_BusMessage (std::move (s), l), pointer (p), value1 (a), value2 (b) {}
        void deliver (PX_MessageListener& l) override { l.actionMessageCallback (pointer, value1, value2); }
    private:
        // Passed on untouched and not owned: whatever it points to must stay valid until the
        // message has been delivered.
        void* pointer;
        int value1, value2;
    };

    class PX_ControllerMessage final : public PX_BusMessage
    {
    public:
        PX_ControllerMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, int a, int b, int c, PX_MessageListener* l)
            : PX_BusMessage (std::move (s), l), parameter (a), part (b), pageCode (c) {}
        void deliver (PX_MessageListener& l) override { l.controllerMessageCallback (parameter, part, pageCode); }
    private:
        int parameter, part, pageCode;
    };

    class PX_TextMessage final : public PX_BusMessage
    {
    public:
        PX_TextMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, const juce::String& t, PX_MessageListener* l)
            : PX_BusMessage (std::move (s), l), text (t) {}
        void deliver (PX_MessageListener& l) override { l.textMessageCallback (text); }
    private:
        juce::String text;
    };

    class PX_DoubleValueMessage final : public PX_BusMessage
    {
    public:
        PX_DoubleValueMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, double v, PX_MessageListener* l)
            : PX_BusMessage (std::move (s), l), value (v) {}
        void deliver (PX_MessageListener& l) override { l.doubleValueMessageCallback (value); }
    private:
        double value;
    };

    class PX_IntValueMessage final : public PX_BusMessage
    {
    public:
        PX_IntValueMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, int v, PX_MessageListener* l)
            : PX_BusMessage (std::move (s), l), value (v) {}
        void deliver (PX_MessageListener& l) override { l.intValueMessageCallback (value); }
    private:
        int value;
    };

    class PX_BoolMessage final : public PX_BusMessage
    {
    public:
        PX_BoolMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, bool v, PX_MessageListener* l)
            : PX_BusMessage (std::move (s), l), value (v) {}
        void deliver (PX_MessageListener& l) override { l.boolMessageCallback (value); }
    private:
        bool value;
    };

    class PX_MidiActivityMessage final : public PX_BusMessage
    {
    public:
        PX_MidiActivityMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, float in, float out,
                                const juce::String& t, PX_MessageListener* l)
            : PX_BusMessage (std::move (s), l), inLevel (in), outLevel (out), text (t) {}
        void deliver (PX_MessageListener& l) override { l.midiActivityMessageCallback (inLevel, outLevel, text); }
    private:
        float inLevel, outLevel;
        juce::String text;
    };

    /** Carries the part's latest level, read when it is delivered; while it is on its way,
        further sends for the part only change that level (see sendSetMeterMessage). */
    class PX_SetMeterMessage final : public PX_BusMessage
    {
    public:
        // The base class is initialised first, so it gets a copy of the reference and only the
        // member takes the original. Moving it into the base would leave meters empty, and the
        // destructor could no longer count the message down.
        PX_SetMeterMessage (std::weak_ptr<PX_MessageBroadcaster::SharedState> s, int p, PX_MessageListener* l)
            : PX_BusMessage (s, l), meters (std::move (s)), part (p) {}

        // Delivered or dropped, the message is gone once it is destroyed: the next send for
        // the part posts again.
        ~PX_SetMeterMessage() override
        {
            // If the state is already gone there is no count left to correct.
            if (auto s = meters.lock())
            {
                const juce::ScopedLock sl (s->lock);
                // Looked up with find, because the index operator would create an entry for a part
                // that has none.
                if (auto it = s->meters.find (part); it != s->meters.end())
                    --it->second.messagesOnTheirWay;
            }
        }

        void deliver (PX_MessageListener& l) override
        {
            float level = 0.0f;

            // The level is copied out in this inner scope, so the lock taken here is released
            // before the listener is called.
            if (auto s = meters.lock())
            {
                const juce::ScopedLock sl (s->lock);
                if (auto it = s->meters.find (part); it != s->meters.end())
                    level = it->second.level;
            }

            l.meterMessageCallback (part, level);
        }

    private:
        std::weak_ptr<PX_MessageBroadcaster::SharedState> meters;
        int part;
    };

} // namespace

//==============================================================================
bool PX_MessageBroadcaster::SharedState::contains (PX_MessageListener* listener) const
{
    // The search relies on the list being sorted with the same std::less, which orders even
    // unrelated pointers consistently. Only addresses are compared, so the argument may point to a
    // listener that no longer exists. No lock is taken here: the caller must hold the state's
    // lock.
    return std::binary_search (listeners.begin(), listeners.end(), listener, std::less<PX_MessageListener*>());
}

// A live state is not enough, since a message being delivered can hold the state for a moment
// longer than its broadcaster exists. The flag settles that case. The answer holds only for the
// moment at which it was read.
bool PX_MessageBroadcaster::isAlive (const std::weak_ptr<SharedState>& reference)
{
    auto s = reference.lock();
    if (s == nullptr)
        return false;

    const juce::ScopedLock sl (s->lock);
    return s->alive;
}

PX_MessageBroadcaster::PX_MessageBroadcaster()
    : state (std::make_shared<SharedState>())
{
}

PX_MessageBroadcaster::~PX_MessageBroadcaster()
{
    // Waits for a send or a lookup in progress on another thread. The state member itself is
    // destroyed after this body, so the lock is released while it still exists.
    const juce::ScopedLock sl (state->lock);
    state->alive = false;
    state->listeners.clear();
    // Clearing keeps the capacity, and the state can outlive the broadcaster, so the memory is
    // handed back here.
    state->listeners.shrink_to_fit();
}

void PX_MessageBroadcaster::setDeliveryGate (PX_CallbackGate::Token gate)
{
    const juce::ScopedLock sl (state->lock);
    state->gate = std::move (gate);
}

// Inserts at the sorted position, which contains and removeMessageListener depend on. Null is
// ignored, and a listener added twice is stored once, so it gets one message per send and a single
// removal is enough. The list holds plain pointers, so a listener must be removed before it is
// destroyed.
void PX_MessageBroadcaster::addMessageListener (PX_MessageListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (state->lock);
    auto& ls = state->listeners;
    auto it = std::lower_bound (ls.begin(), ls.end(), listener, std::less<PX_MessageListener*>());
    if (it == ls.end() || *it != listener)
        ls.insert (it, listener);
}

void PX_MessageBroadcaster::removeMessageListener (PX_MessageListener* listener)
{
    const juce::ScopedLock sl (state->lock);
    auto& ls = state->listeners;
    auto it = std::lower_bound (ls.begin(), ls.end(), listener, std::less<PX_MessageListener*>());
    // For an unknown listener lower_bound gives the end or a neighbour, and comparing the pointer
    // keeps that neighbour from being erased.
    if (it != ls.end() && *it == listener)
        ls.erase (it);
}

// The lock is held for the whole walk, so no other thread can change the list under it. The
// factory returns a message made with new, and post hands it over to JUCE.
template <typename MakeMessage>
void PX_MessageBroadcaster::postToEachListener (MakeMessage&& make) const
{
    const juce::ScopedLock sl (state->lock);
    auto& ls = state->listeners;

    // Counts down from the size and uses i - 1, which keeps the unsigned index from wrapping:
    // three listeners give 2, 1, 0, and an empty list gives no pass.
    for (auto i = ls.size(); i > 0; --i)
    {
        make (std::weak_ptr<SharedState> (state), ls[i - 1])->post();
    }
}

void PX_MessageBroadcaster::sendActionMessage (void* pointer, int value1, int value2) const
{
    // Capturing by reference is fine, as the factory runs before this method returns and the
    // message copies what it needs.
    postToEachListener ([&] (auto s, auto* l) { return new PX_ActionMessage (std::move (s), pointer, value1, value2, l); });
}

void PX_MessageBroadcaster::sendControllerMessage (int parameter, int part, int pageCode) const
{
    postToEachListener ([&] (auto s, auto* l) { return new PX_ControllerMessage (std::move (s), parameter, part, pageCode, l); });
}

void PX_MessageBroadcaster::sendTextMessage (const juce::String& text) const
{
    postToEachListener ([&] (auto s, auto* l) { return new PX_TextMessage (std::move (s), text, l); });
}

void PX_MessageBroadcaster::sendDoubleValueMessage (double value) const
{
    postToEachListener ([&] (auto s, auto* l) { return new PX_DoubleValueMessage (std::move (s), value, l); });
}

void PX_MessageBroadcaster::sendIntValueMessage (int value) const
{
    postToEachListener ([&] (auto s, auto* l) { return new PX_IntValueMessage (std::move (s), value, l); });
}

void PX_MessageBroadcaster::sendBoolMessage (bool value) const
{
    postToEachListener ([&] (auto s, auto* l) { return new PX_BoolMessage (std::move (s), value, l); });
}

void PX_MessageBroadcaster::sendMidiActivityMessage (float inLevel, float outLevel, const juce::String& text) const
{
    postToEachListener ([&] (auto s, auto* l) { return new PX_MidiActivityMessage (std::move (s), inLevel, outLevel, text, l); });
}

void PX_MessageBroadcaster::sendSetMeterMessage (int part, float level) const
{
    // A meter shows the latest level, and a host or a synthesizer may send a part's events
    // far faster than the message thread takes one message each: while the part's messages
    // are on their way they take the new level, and nothing more is posted.
    const juce::ScopedLock sl (state->lock);
    // The first send for a part creates its entry. The level is stored before the test below, so a
    // waiting message picks it up: with one listener, levels 0.2, 0.7 and 0.5 sent before delivery
    // reach it as a single callback with 0.5.
    auto& meter = state->meters[part];
    meter.level = level;

    if (meter.messagesOnTheirWay > 0)
        return;

    // Set before posting, because a message that cannot be queued is destroyed at once and counts
    // itself down. Setting the number afterwards would overwrite that, and the part would stay
    // blocked. With no listeners it is 0, so the next send tries again.
    meter.messagesOnTheirWay = (int) state->listeners.size();
    // This takes the state's lock a second time on the same thread, which juce::CriticalSection
    // allows. Keeping the outer lock stops two threads from both finding a count of 0 and both
    // posting.
    postToEachListener ([&] (auto s, auto* l) { return new PX_SetMeterMessage (std::move (s), part, l); });
}
