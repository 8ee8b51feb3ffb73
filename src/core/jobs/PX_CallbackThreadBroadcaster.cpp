/*
 * Turns each report into one queued message per registered listener, so a worker thread can send
 * without running listener code itself. Broadcaster and messages share a state block holding the
 * sorted listener list, the gate and the sender's address. Messages refer to it weakly and go
 * through the gate function when the message thread runs them, so registration matters at delivery
 * as well as at sending.
 */
#include "core/jobs/PX_CallbackThreadBroadcaster.h"

#include <algorithm>

namespace
{
    /** One report to one listener; delivered only while its sender and the registration live. */
    template <typename Deliver>
    class PX_JobMessage final : public juce::CallbackMessage
    {
    public:
        PX_JobMessage (std::weak_ptr<PX_CallbackThreadBroadcaster::SharedState> s,
                       PX_CallbackThreadListener* l, Deliver d)
            : sender (std::move (s)), target (l), deliver (std::move (d)) {}

        void messageCallback() override
        {
            // The sender's address is set before its first report is posted and never changes.
            deliverThroughGate (sender, target, [this] (const auto& s) { deliver (*target, s.sender); });
        }

    private:
        std::weak_ptr<PX_CallbackThreadBroadcaster::SharedState> sender;
        PX_CallbackThreadListener* target;
        Deliver deliver;
    };
}

bool PX_CallbackThreadBroadcaster::SharedState::contains (PX_CallbackThreadListener* listener) const
{
    // Takes no lock itself, so hold the state's lock around the call; the binary search relies on
    // the pointer order that adding and removing preserve.
    return std::binary_search (listeners.begin(), listeners.end(), listener);
}

PX_CallbackThreadBroadcaster::PX_CallbackThreadBroadcaster()
    : state (std::make_shared<SharedState>())
{
    state->sender = this;
}

PX_CallbackThreadBroadcaster::~PX_CallbackThreadBroadcaster()
{
    // Code that has already turned its weak pointer into a shared one keeps the state past this
    // destructor; alive then tells it that the sender is gone.
    const juce::ScopedLock sl (state->lock);
    state->alive = false;
    state->listeners.clear();
}

void PX_CallbackThreadBroadcaster::setDeliveryGate (PX_CallbackGate::Token gate)
{
    const juce::ScopedLock sl (state->lock);
    state->gate = std::move (gate);
}

void PX_CallbackThreadBroadcaster::addCallbackThreadListener (PX_CallbackThreadListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (state->lock);
    auto& ls = state->listeners;
    // One search gives both the duplicate test and the insertion point: with addresses 10 and 30
    // registered, 20 lands before 30.
    auto pos = std::lower_bound (ls.begin(), ls.end(), listener);
    if (pos == ls.end() || *pos != listener)
        ls.insert (pos, listener);
}

void PX_CallbackThreadBroadcaster::removeCallbackThreadListener (PX_CallbackThreadListener* listener)
{
    const juce::ScopedLock sl (state->lock);
    auto& ls = state->listeners;
    auto pos = std::lower_bound (ls.begin(), ls.end(), listener);
    // The search returns the next larger pointer when the listener is absent, so without the
    // equality test a neighbour would be erased.
    if (pos != ls.end() && *pos == listener)
        ls.erase (pos);
}

void PX_CallbackThreadBroadcaster::removeAllCallbackThreadListeners()
{
    const juce::ScopedLock sl (state->lock);
    state->listeners.clear();
}

template <typename Deliver>
void PX_CallbackThreadBroadcaster::postToEachListener (Deliver&& deliver) const
{
    const juce::ScopedLock sl (state->lock);
    const auto& ls = state->listeners;

    // Counts down with an unsigned index, hence i - 1: three listeners are posted to as 2, 1, 0,
    // and an empty list posts nothing.
    for (auto i = ls.size(); i > 0; --i)
        (new PX_JobMessage<std::decay_t<Deliver>> (state, ls[i - 1], deliver))->post();
}

void PX_CallbackThreadBroadcaster::sendJobDoneMessage (const PX_JobInfo& info) const
{
    // The info is captured by value because the caller's object may be gone by the time the
    // message runs.
    postToEachListener ([info] (PX_CallbackThreadListener& l, void* s) { l.jobDoneMessageCallback (s, info); });
}

void PX_CallbackThreadBroadcaster::sendJobFailedMessage (const PX_JobInfo& info) const
{
    postToEachListener ([info] (PX_CallbackThreadListener& l, void* s) { l.jobFailedMessageCallback (s, info); });
}

void PX_CallbackThreadBroadcaster::sendAllJobsDoneMessage() const
{
    postToEachListener ([] (PX_CallbackThreadListener& l, void* s) { l.allJobsDoneMessageCallback (s); });
}
