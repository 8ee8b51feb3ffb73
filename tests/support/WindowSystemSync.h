#pragma once

#include <JuceHeader.h>

/** Waits until the window system has delivered, and the framework handled, every event it
    sent the program before the call: a window's focus given or taken by a click, the
    pointer's moves. The window system sends its events on its own time; a test that acts
    on a window's state after an action that changes the focus or the pointer waits for
    them so. Without a display it returns at once. Message thread only. */
namespace windowSystemSync
{
    /** How long a test waits for the window system's answer, or for anything on the screen
        that must come: only a test that already went wrong waits that long. A loaded machine
        may take many seconds for one answer; a test fails on a wrong result, never because
        the machine was slow. */
    constexpr int longestWaitMs = 10 * 60 * 1000;

    bool waitForEverythingSent (int timeoutMs = longestWaitMs);

    /** Presses the key on the screen's keyboard as the user's hand does (the window system's
        XTEST extension), with the modifier keys it names and those held held down around it:
        the window system hands it to the window that has its keyboard focus (or, while none
        has, to the one under the pointer), whatever the program or the test thinks has the
        focus. Returns once the framework has handled the key and its release; an error text
        when the window system does not answer or cannot type the key. Message thread only. */
    juce::Result pressOnTheKeyboard (const juce::KeyPress& key, juce::ModifierKeys held);

    /** Sends the shown top-level window the desktop's close request, as the window manager
        does when the user closes it (its title bar's close button, a logout); the framework
        reads it from the window system with the window's other events. False without a
        display or while the window does not show. */
    bool requestClose (juce::Component& window);

    /** What the window system shows at the component's place now, as the user sees it: the
        pixels of its window, read back from the window system (what the framework has not
        painted yet is not in them). An invalid image without a display or while the
        component shows in no window. */
    juce::Image pictureOnScreen (juce::Component& component);

    /** What the screen shows in that area (screen pixels) now, as the user sees it, read
        from the window system over a connection of its own, so that nothing the framework
        has still to hear is touched. An invalid image without a display. */
    juce::Image screenPixels (juce::Rectangle<int> area);

    /** Takes the window system's requests to repaint parts of the window (its expose events)
        that wait in the program's connection out of it, unread: as they stay when the
        framework read them in with a reply of its own and no later event wakes it to look
        (they then wait until the mouse moves). Returns how many it took. */
    int withholdRepaintRequests (juce::Component& window);

    /** Sends the component's window a close request as a desktop does (logout, "close all"),
        over a connection of its own, and returns once the window system has passed it on to
        the program: it then waits in the program's connection, not yet read. False without
        a display or while the component has no window. */
    bool sendCloseRequestAsTheDesktop (juce::Component& window);

    /** Sends the component's window a press of the key 'a', as the window system hands a
        key to the window that has the keyboard, over a connection of its own, and returns
        once the window system has passed it on: it then waits in the program's connection,
        not yet read. False without a display or while the component has no window. */
    bool sendKeyPressToTheWindow (juce::Component& window);
}
