#pragma once

#include <JuceHeader.h>
#include <memory>

/** Keeps the message thread out of an object while another thread builds or destroys it.

    A host may build and delete a plug-in instance on a thread of its own while the
    framework's message thread runs (on Linux it always does: the framework gives each
    plug-in binary a message thread of its own). Without a hold, anything that runs there
    (a timer, a change notice, a posted message, a bus or job message) could reach members
    not built yet or already destroyed, and the framework's own rule that listeners are
    added and removed only with the message thread locked would be broken.

    Declared as the first base class, the hold is taken before anything else of the object
    is built and given back when the constructor calls releaseMessageThread() as its last
    step; the destructor calls holdMessageThread() as its first, and the hold then lasts
    until the last base class is gone, so not even a message already posted to the object
    is delivered half-way through. While it is held the message thread waits between two
    messages. On the message thread itself, or without a message thread, it does nothing.

    The owner must not wait, while holding, for anything that only the message thread can
    give it. */
class PX_MessageThreadHold
{
protected:
    PX_MessageThreadHold();
    ~PX_MessageThreadHold();

    /** Lets the message thread run again; the constructor's last step. */
    void releaseMessageThread() noexcept;
    /** Keeps the message thread out until this object is gone; the destructor's first step. */
    void holdMessageThread();

private:
    std::unique_ptr<juce::MessageManagerLock> messageThreadLock;

    JUCE_DECLARE_NON_COPYABLE (PX_MessageThreadHold)
};
