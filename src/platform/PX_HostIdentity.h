#pragma once

#include <JuceHeader.h>

/** Who hosts the plug-in, as far as the plug-in's behaviour depends on it: a value the
    instance is built with. The plug-in's factory passes detect(); tests pass the host they
    play. */
class PX_HostIdentity
{
public:
    explicit constexpr PX_HostIdentity (bool hostIsAbletonLive) noexcept : abletonLive (hostIsAbletonLive) {}

    /** The host this program runs in, as the framework's host detection tells it. */
    static PX_HostIdentity detect();

    /** True in any version of Ableton Live. */
    constexpr bool isAbletonLive() const noexcept { return abletonLive; }

private:
    bool abletonLive;
};
