/*
 * Wraps the framework's millisecond counter in a clock without state, so one shared object can
 * serve every caller.
 */
#include "platform/PX_MillisecondClock.h"

namespace
{
    class SystemMillisecondClock final : public PX_MillisecondClock
    {
    public:
        juce::uint32 getMillisecondCounter() const noexcept override { return juce::Time::getMillisecondCounter(); }
    };
}

const PX_MillisecondClock& PX_MillisecondClock::system() noexcept
{
    static const SystemMillisecondClock clock;
    return clock;
}
