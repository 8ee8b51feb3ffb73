#pragma once

#include <JuceHeader.h>

/** Who hosts the plug-in, as far as the plug-in's behaviour depends on it. */
class PX_HostIdentity
{
public:
    /** True in any version of Ableton Live (the framework's host detection), or what a
        ScopedOverride says. */
    static bool isAbletonLive();

    /** Makes isAbletonLive report the given answer for its lifetime. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (bool isAbletonLive);
        ~ScopedOverride();

    private:
        int previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};
