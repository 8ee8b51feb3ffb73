// Built apart from the other sources, with the framework's declarations of the X window
// system (JUCE_GUI_BASICS_INCLUDE_XHEADERS, CMakeLists.txt), which it keeps out of every
// other unit.
#include <JuceHeader.h>

#include "platform/PX_QueuedWindowEvents.h"

#if JUCE_LINUX || JUCE_BSD
    #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace
{
    /** How long an event read in that way waits at most: shorter than a user notices. */
    constexpr int queuedWindowEventsCheckMs = 20;
}

PX_QueuedWindowEvents::PX_QueuedWindowEvents()
{
    startTimer (queuedWindowEventsCheckMs);
}

PX_QueuedWindowEvents::~PX_QueuedWindowEvents()
{
    stopTimer();
}

void PX_QueuedWindowEvents::timerCallback()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    int waiting = 0;
    int connection = -1;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // What the library holds, and what it can read without waiting: events in the
        // connection's own buffers are as unseen by the message loop as those in the queue.
        waiting = x.xEventsQueued (display, QueuedAfterReading);
        connection = x.xConnectionNumber (display);
    }

    // The framework's own handler, as when the connection becomes readable: it handles
    // everything waiting, in order.
    if (waiting > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
#else
    stopTimer();
#endif
}
