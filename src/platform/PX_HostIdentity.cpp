#include "platform/PX_HostIdentity.h"

#include <atomic>

namespace
{
    // -1: ask the framework; 0 or 1: the answer a test set.
    std::atomic<int> overriddenAnswer { -1 };
}

bool PX_HostIdentity::isAbletonLive()
{
    const auto answer = overriddenAnswer.load();

    if (answer >= 0)
        return answer != 0;

    return juce::PluginHostType().isAbletonLive();
}

PX_HostIdentity::ScopedOverride::ScopedOverride (bool isAbletonLive)
    : previous (overriddenAnswer.exchange (isAbletonLive ? 1 : 0))
{
}

PX_HostIdentity::ScopedOverride::~ScopedOverride()
{
    overriddenAnswer.store (previous);
}
