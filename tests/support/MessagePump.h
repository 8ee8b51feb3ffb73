#pragma once

#include <JuceHeader.h>

namespace juce
{
    // The framework's own step of its message loop (juce_linux_Messaging.cpp).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Runs the message loop on the message thread for that long, delivering posted messages
    and timers. The plug-in is built without modal loops (a host may delete it while one
    runs), so the framework's runDispatchLoopUntil does not exist; tests and benchmarks
    drive the loop with this instead. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::currentTimeMillis() + milliseconds;

    for (;;)
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

        if (juce::Time::currentTimeMillis() >= end)
            break;
    }
}
