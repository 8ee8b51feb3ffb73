#pragma once

#include <JuceHeader.h>

#include "core/utils/PX_CallbackGate.h"

/** An async updater whose updates reach its owner only through a gate (PX_CallbackGate).

    An object that a host may build or delete on a thread of its own derives from this
    instead of juce::AsyncUpdater: its update, handleGatedAsyncUpdate, then never runs while
    the gate is closed, and a close on another thread waits for an update under way. An
    update the closed gate turns away is dropped. The framework's handleAsyncUpdate is final
    here: no update can reach the owner past the gate. Updates are triggered from any thread
    and handled on the message thread, as with juce::AsyncUpdater. */
class PX_GatedAsyncUpdater : public juce::AsyncUpdater
{
public:
    /** The gate may be a member of the owner, built after this base: only the updates use
        it, and the owner closes it and cancels a pending update before it goes. */
    explicit PX_GatedAsyncUpdater (const PX_CallbackGate& gate) noexcept;

    /** Enters the gate, then calls handleGatedAsyncUpdate. */
    void handleAsyncUpdate() final;

protected:
    /** The owner's update, run inside the gate. */
    virtual void handleGatedAsyncUpdate() = 0;

private:
    const PX_CallbackGate& updateGate;

    JUCE_DECLARE_NON_COPYABLE (PX_GatedAsyncUpdater)
};
