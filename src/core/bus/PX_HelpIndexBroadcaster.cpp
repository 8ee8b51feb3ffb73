#include "core/bus/PX_HelpIndexBroadcaster.h"

void PX_HelpIndexBroadcaster::sendHelpTextIndex()
{
    sendHelpTextIndex (helpIndex);
}

void PX_HelpIndexBroadcaster::sendHelpTextIndex (int index)
{
    const auto now = getMillisecondCounter();

    // Unsigned arithmetic, so the first call after construction (last time 0) sends at once.
    if (now > (juce::uint32) (lastSendTime + 100u))
    {
        sendIntValueMessage (index);
        lastSendTime = getMillisecondCounter();
    }
}
