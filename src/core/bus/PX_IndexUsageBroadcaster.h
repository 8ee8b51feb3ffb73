#pragma once

#include <JuceHeader.h>
#include "core/bus/PX_MessageBroadcaster.h"

/** Announces a control moved on the synthesizer as a controller message (parameter
    number, part, page code), once per burst: a control turned continuously is announced
    at its first move after a pause longer than the interval, so the edit pages jump to it
    once instead of on every step. Callable from any thread. */
class PX_IndexUsageBroadcaster : public PX_MessageBroadcaster
{
public:
    explicit PX_IndexUsageBroadcaster (juce::uint32 intervalMs);
    ~PX_IndexUsageBroadcaster() override = default;

    void recordIndexUsage (int parameter, int part, int pageCode);

protected:
    /** The millisecond clock the burst detection reads; tests put a clock of their own here. */
    virtual juce::uint32 getMillisecondCounter() const { return juce::Time::getMillisecondCounter(); }

private:
    juce::CriticalSection lock;
    juce::uint32 lastCallTime = 0;
    juce::uint32 interval;

    JUCE_DECLARE_NON_COPYABLE (PX_IndexUsageBroadcaster)
};
