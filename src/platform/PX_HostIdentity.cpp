/*
 * Keeps just one fact from JUCE's host detection: whether it is Ableton Live.
 */
#include "platform/PX_HostIdentity.h"

PX_HostIdentity PX_HostIdentity::detect()
{
    return PX_HostIdentity (juce::PluginHostType().isAbletonLive());
}
