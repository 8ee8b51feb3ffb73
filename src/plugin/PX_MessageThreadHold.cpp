#include "plugin/PX_MessageThreadHold.h"

PX_MessageThreadHold::PX_MessageThreadHold()
{
    holdMessageThread();
}

PX_MessageThreadHold::~PX_MessageThreadHold()
{
    releaseMessageThread();
}

void PX_MessageThreadHold::releaseMessageThread() noexcept
{
    messageThreadLock.reset();
}

void PX_MessageThreadHold::holdMessageThread()
{
    if (messageThreadLock != nullptr)
        return;

    // The message thread itself needs no hold, and a thread that has the message manager
    // locked already (a host's own lock) keeps it for as long as this object needs it.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (! messageManager->currentThreadHasLockedMessageManager())
            messageThreadLock = std::make_unique<juce::MessageManagerLock>();
}
