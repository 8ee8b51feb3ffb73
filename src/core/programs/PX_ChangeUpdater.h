#pragma once

#include <JuceHeader.h>

/** A program's change broadcaster. A listener tells which program changed by comparing
    the broadcaster it hears with the ones of the programs it subscribed to. */
class PX_ChangeUpdater : public juce::ChangeBroadcaster
{
public:
    PX_ChangeUpdater() = default;

    JUCE_DECLARE_NON_COPYABLE (PX_ChangeUpdater)
};
