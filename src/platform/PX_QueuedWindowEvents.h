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
    never heard.

    So the library tells this class each event it reads in, whoever's call read it; the first
    one posts a single check to the message thread, which runs once the call that read it is
    over and hands what then still waits to the framework's handler. Nothing is looked at on
    a timer: while no event arrives, the message thread sleeps as a plain window's does.

    Made on the message thread once the window system's connection is open (the program's
    window shown); one at a time. Without a window system it does nothing. */
class PX_QueuedWindowEvents
{
public:
    /** checked, when given, is called on the message thread at each check, for whoever
        counts how often the message thread runs one. */
    explicit PX_QueuedWindowEvents (std::function<void()> checked = {});
    ~PX_QueuedWindowEvents();

private:
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_QueuedWindowEvents)
};
