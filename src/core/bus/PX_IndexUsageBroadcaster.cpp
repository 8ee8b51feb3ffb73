#include "core/bus/PX_IndexUsageBroadcaster.h"

PX_IndexUsageBroadcaster::PX_IndexUsageBroadcaster (juce::uint32 intervalMs)
    : interval (intervalMs)
{
}

void PX_IndexUsageBroadcaster::recordIndexUsage (int parameter, int part, int pageCode)
{
    const juce::ScopedLock sl (lock);

    // unsigned difference, so the counter wrapping around does not matter
    if (getMillisecondCounter() - lastCallTime > interval)
        sendControllerMessage (parameter, part, pageCode);

    lastCallTime = getMillisecondCounter();
}
