#pragma once

#include <JuceHeader.h>

/** Hands the framework the window-system events that wait, read but unhandled, in the X
    library's queue.

    The framework handles window-system events when their connection becomes readable. A
    call that waits for the window system's answer (the pointer's position, which the
    framework asks for whenever a text editor or a list comes or goes, as while a window
    paints; the check for a finished picture) reads every event that came before the answer
    into the library's queue. Made outside the framework's event handler, such a call leaves
    those events there with nothing left to read on the connection: they wait, unhandled,
    until more traffic arrives, and a desktop's close request (logout, "close all") is then
    never heard. This looks for such events a few times a second and hands them to the
    framework's handler.

    Message thread only. Without a window system it does nothing. */
class PX_QueuedWindowEvents : private juce::Timer
{
public:
    PX_QueuedWindowEvents();
    ~PX_QueuedWindowEvents() override;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_QueuedWindowEvents)
};
