#pragma once

#include <JuceHeader.h>

#include "core/utils/PX_CallbackGate.h"

/** A message listener whose messages reach its owner only through a gate (PX_CallbackGate).

    An object that a host may build or delete on a thread of its own derives from this
    instead of juce::MessageListener and posts to itself with postThroughGate: its message,
    handleGatedMessage, then never runs while the gate is closed, and a close on another
    thread waits for a message under way. A message the closed gate turns away is dropped,
    and so is one delivered after the owner is gone: it holds the gate's token, not the
    owner. The framework's handleMessage is final here: a message the framework delivers
    passes the gate too. Message thread; postThroughGate from any thread. */
class PX_GatedMessageListener : public juce::MessageListener
{
public:
    /** The gate may be a member of the owner, built after this base: only the messages use
        it, and the owner closes it before it goes. */
    explicit PX_GatedMessageListener (const PX_CallbackGate& gate) noexcept;

    /** Enters the gate, then calls handleGatedMessage. */
    void handleMessage (const juce::Message& message) final;

protected:
    /** Takes ownership and hands the message to handleGatedMessage on the message thread
        while the gate lets it in. Not the framework's postMessage: its check that the
        listener still exists is made on the message thread while a host's thread may be
        deleting the owner, whose members go long before its listener base does. Any
        thread; never waits for the message thread. */
    void postThroughGate (juce::Message* message) const;

    /** The owner's message, run inside the gate. */
    virtual void handleGatedMessage (const juce::Message& message) = 0;

private:
    const PX_CallbackGate& messageGate;

    JUCE_DECLARE_NON_COPYABLE (PX_GatedMessageListener)
};
