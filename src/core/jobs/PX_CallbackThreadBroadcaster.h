#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "core/jobs/PX_CallbackThreadListener.h"
#include "core/utils/PX_CallbackGate.h"

/** Sender of a job thread's reports. Each send posts one message per registered listener
    (from the last of the pointer-sorted set to the first); a message is delivered on the
    message thread only while the broadcaster still exists and the listener is still
    registered. Sends may come from any thread and never wait for the message thread. */
class PX_CallbackThreadBroadcaster
{
public:
    PX_CallbackThreadBroadcaster();
    virtual ~PX_CallbackThreadBroadcaster();

    /** Null is ignored; a listener already registered stays registered once. */
    void addCallbackThreadListener (PX_CallbackThreadListener* listener);
    void removeCallbackThreadListener (PX_CallbackThreadListener* listener);
    void removeAllCallbackThreadListeners();

    /** Reports from now on, and those still on their way, are delivered only through the
        gate, and not at all while it is closed: the owner of a job thread that a host may
        delete on its own thread closes it before anything goes. Any thread. */
    void setDeliveryGate (PX_CallbackGate::Token gate);

    void sendJobDoneMessage (const PX_JobInfo& info) const;
    void sendJobFailedMessage (const PX_JobInfo& info) const;
    void sendAllJobsDoneMessage() const;

    /** What a posted message keeps of its sender. */
    struct SharedState
    {
        juce::CriticalSection lock;
        std::vector<PX_CallbackThreadListener*> listeners; // sorted by pointer value
        bool alive = true;
        void* sender = nullptr;
        PX_CallbackGate::Token gate;                       // null: delivered without one

        bool contains (PX_CallbackThreadListener* listener) const;
    };

private:
    template <typename Deliver>
    void postToEachListener (Deliver&& deliver) const;

    std::shared_ptr<SharedState> state;

    JUCE_DECLARE_NON_COPYABLE (PX_CallbackThreadBroadcaster)
};
