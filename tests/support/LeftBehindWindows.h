#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <memory>

/** Every test starts from the desktop a user's new window meets: no window of an earlier test
    on the screen and no component of one left modal. A component left modal takes the input
    of every later test (the framework sends it their clicks instead), and a window left on
    the screen may lie over theirs, so a later test would fail far from the cause. The unit
    tests' main adds the listener below: the test that leaves either behind fails, naming
    them, and they are closed before the next test. Message thread only. */
namespace leftBehindWindows
{
    /** The modal components and the visible windows on the desktop once everything posted so
        far has been delivered, one a line; empty when there are none. */
    juce::String describe();

    /** Ends every modal state, closes every menu, takes every window off the screen, and
        delivers what that posts. The components themselves stay their owners'. */
    void close();

    /** A component as a failure names it: its type and, where it has one, its name, and when
        it is or lies in a dialog, the dialog's texts; "nothing" for none. */
    juce::String nameOf (const juce::Component* c);

    /** A test event listener that fails each test ending with something left behind, and
        closes it. */
    std::unique_ptr<::testing::TestEventListener> makeListener();
}
