#pragma once

#include <JuceHeader.h>

/** Keeps the message thread standing still between two messages for as long as it lives,
    so that objects the message thread delivers to can be taken apart on another thread.

    A gate keeps the message thread out of an object's own callbacks, but the framework's
    delivery around them (a change broadcaster walking its listeners, an async update about
    to be called) still touches the object for a moment after the callback left or before it
    came in. Once the message thread stands still here, no such delivery is under way, and
    none begins until the hold goes.

    Built on the message thread, or on a thread that already holds the message thread, it has
    nothing to wait for. Elsewhere it waits at most the bound for the message thread to come
    by: a host may keep its message thread waiting for the thread that deletes, and then the
    message thread is inside the host, not in a delivery of ours, and the work goes on
    without the hold. Destroyed on the thread that built it. */
class PX_MessageThreadHold
{
public:
    explicit PX_MessageThreadHold (int boundMs);
    ~PX_MessageThreadHold();

private:
    juce::MessageManager::Lock lock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (PX_MessageThreadHold)
};
