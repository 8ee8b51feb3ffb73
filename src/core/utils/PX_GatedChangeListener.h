#pragma once

#include <JuceHeader.h>

#include "core/utils/PX_CallbackGate.h"

/** A change listener whose notices reach its owner only through a gate (PX_CallbackGate).

    An object that a host may build or delete on a thread of its own derives from this
    instead of juce::ChangeListener: its notice, gatedChangeListenerCallback, then never runs
    while the gate is closed, and a close on another thread waits for a notice under way.
    That matters most where the owner cannot take back its registration: the framework's
    broadcasters take listeners off on the message thread only, so an owner deleted on
    another thread stays registered until the broadcaster goes. A notice the closed gate
    turns away is dropped. The framework's changeListenerCallback is final here: no notice
    can reach the owner past the gate. Message thread. */
class PX_GatedChangeListener : public juce::ChangeListener
{
public:
    /** The gate may be a member of the owner, built after this base: only the notices use
        it, and the owner closes it before it goes. */
    explicit PX_GatedChangeListener (const PX_CallbackGate& gate) noexcept;

    /** Enters the gate, then calls gatedChangeListenerCallback. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) final;

protected:
    /** The owner's notice, run inside the gate. */
    virtual void gatedChangeListenerCallback (juce::ChangeBroadcaster* source) = 0;

private:
    const PX_CallbackGate& noticeGate;

    JUCE_DECLARE_NON_COPYABLE (PX_GatedChangeListener)
};
