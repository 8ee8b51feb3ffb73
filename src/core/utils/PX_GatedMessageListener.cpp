/*
 * Hands the owner its messages inside a gate entry, both those the framework delivers and those
 * postThroughGate queues.
 */
#include "core/utils/PX_GatedMessageListener.h"

PX_GatedMessageListener::PX_GatedMessageListener (const PX_CallbackGate& gate) noexcept : messageGate (gate)
{
}

void PX_GatedMessageListener::handleMessage (const juce::Message& message)
{
    if (const PX_CallbackGate::Entry entry { messageGate })
        handleGatedMessage (message);
}

void PX_GatedMessageListener::postThroughGate (juce::Message* message) const
{
    const juce::Message::Ptr owned (message);
    auto* self = const_cast<PX_GatedMessageListener*> (this);

    // The captured token keeps the gate's state alive, so it can be tested before self is touched.
    juce::MessageManager::callAsync ([self, owned, token = messageGate.getToken()] {
        if (const PX_CallbackGate::Entry entry { token })
            self->handleGatedMessage (*owned);
    });
}
