#pragma once

#include <JuceHeader.h>

/** The name the operating system gives a thread of the plug-in, as debuggers, profilers and
    the process list show it.

    Linux keeps at most 15 bytes of a thread's name and refuses a longer one whole, so a
    thread named "File Reader Thread" would go by the name of the host thread that started
    it. A thread calls nameThisThread with its own name as the first step of its run. */
class PX_ThreadName
{
public:
    /** The system's form of a name: the name itself when it fits; else without a trailing
        " Thread", which every thread has anyway; cut to the bound at a character's start
        when still too long. */
    static juce::String systemFormOf (const juce::String& name);

    /** Gives the calling thread the system's form of name. */
    static void nameThisThread (const juce::String& name);

    static constexpr size_t maxSystemNameBytes = 15;

private:
    PX_ThreadName() = delete;
};
