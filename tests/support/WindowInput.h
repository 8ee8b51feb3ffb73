#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <functional>

/** The user's mouse and keyboard on windows shown on the (virtual) screen. Each mouse event
    enters through the peer of the window that lies at that place, as the window system
    hands it over, so the framework itself finds the component under the mouse, grabs the
    focus, counts double clicks and starts drags: whatever covers or blocks the place on
    screen gets the event, as it would for the user. Keys are typed on the window system's
    own keyboard, which hands them to the window that has its keyboard focus; the framework
    routes them there to the focused component and its parents. Popup menus are found on the desktop and their entries chosen by their
    text with the mouse, through the menu's own window; a menu that no longer offers an
    entry, or offers it disabled, fails the choice.

    Each call returns whether it could do what it says, with the reason when not; use it
    with ASSERT_TRUE. Each action ends with the messages it posted delivered, nothing
    more: a test waits for its effects with ProcessorHarness::pumpUntil. Message thread
    only. */
class WindowInput
{
public:
    WindowInput();
    ~WindowInput();

    /** Mouse buttons and keys held with them. */
    using Keys = juce::ModifierKeys;

    //==============================================================================
    /** A click of the left button (or the one named in keys) on the place of the component,
        its centre when none is given. */
    testing::AssertionResult click (juce::Component& target, Keys keys = {});
    testing::AssertionResult click (juce::Component& target, juce::Point<int> at, Keys keys = {});
    testing::AssertionResult doubleClick (juce::Component& target, juce::Point<int> at);
    testing::AssertionResult doubleClick (juce::Component& target);
    /** A right click, which opens a component's popup menu. With holdMs the button stays
        down that long, the hand trembling by a pixel and the windows' messages delivered
        meanwhile, as a slow hand clicks. */
    testing::AssertionResult rightClick (juce::Component& target, juce::Point<int> at, int holdMs = 0);
    testing::AssertionResult rightClick (juce::Component& target);

    /** The left button pressed on one place, the mouse moved in steps to another (the
        messages of each step delivered, as a hand moves) and released there. afterStep, when
        given, runs after each step (1 to steps) with the button still down: a hand that
        rests halfway. */
    testing::AssertionResult drag (juce::Component& from, juce::Point<int> fromAt, juce::Component& to, juce::Point<int> toAt,
                                   Keys keys = {}, int steps = 8, const std::function<void (int step)>& afterStep = {});

    /** The mouse moved onto the place without a button: the component there hears that the
        mouse entered it, the one it leaves that the mouse left. */
    testing::AssertionResult moveTo (juce::Component& target, juce::Point<int> at);

    /** One notch of the wheel over the place; negative turns down. */
    testing::AssertionResult wheel (juce::Component& target, juce::Point<int> at, float deltaY);

    //==============================================================================
    /** Waits for the popup menu to show and chooses the entry with that text, going through
        the submenus named before it: { "Select...", "all" }. */
    testing::AssertionResult chooseFromMenu (const juce::StringArray& path);
    /** Closes the open menu as the Escape key does, choosing nothing. */
    testing::AssertionResult dismissMenu();
    /** The texts of the open menu's entries, disabled ones in brackets; empty when none is
        open. */
    static juce::StringArray menuEntries();
    /** The open menu windows, the first opened first. */
    static juce::Array<juce::Component*> openMenus();
    /** Waits until a menu shows. */
    static testing::AssertionResult waitForMenu();

    //==============================================================================
    /** A key pressed and released on the window system's keyboard, with the keys held: the
        window system hands it to the window that has its keyboard focus (the one the last
        click brought to the front, or the one that took the focus as it opened), and the
        framework there to whatever it sends keys to. */
    testing::AssertionResult press (const juce::KeyPress& key);
    /** The characters typed one by one, as keys. */
    testing::AssertionResult type (const juce::String& text);
    /** Keys (shift, ctrl, alt) held down from now on, or none to let them go: the window
        under the mouse hears of the change as the window system tells it, and the clicks,
        drags and keys that follow carry them until they are let go. */
    testing::AssertionResult hold (Keys keys);
    /** The window whose peer has the keyboard focus now, or null. */
    static juce::ComponentPeer* focusedPeer();

    /** A left click on the centre of the component and the characters typed right after
        it, before the program has delivered the messages the click posted to itself: a
        quick hand while the program is still busy with the click. */
    testing::AssertionResult clickThenType (juce::Component& target, const juce::String& text);
    /** The window system tells the window that has its focus so once more and, in the same
        breath, hands it the characters typed: its notice of the focus can come late, with
        the first key, after the program has given the focus to a component of its own. */
    testing::AssertionResult typeAsFocusReturns (const juce::String& text);

private:
    testing::AssertionResult mouseAction (juce::Component& target, juce::Point<int> at, Keys buttonAndKeys, int clicks, int holdMs = 0,
                                          bool deliverAfter = true);
    /** The characters as keys to the peer at once, without waiting for anything. */
    static void sendKeys (juce::ComponentPeer& peer, const juce::String& text);
    testing::AssertionResult chooseIn (juce::Component& menu, const juce::String& text, bool last);
    testing::AssertionResult pressButton (juce::ComponentPeer& peer, const std::function<void()>& buttonDown);
    static testing::AssertionResult movePointer (juce::Point<int> screen);
    static testing::AssertionResult pointAt (juce::Component& target, juce::Point<int> screen, juce::ComponentPeer*& peer);
    juce::int64 nextStamp (bool newGesture);
    static void deliverPosted();

    juce::Point<int> pointerAtStart;
    Keys heldKeys;
    juce::int64 lastStamp = 0;
    juce::uint32 menuSeenAt = 0;
    juce::Component::SafePointer<juce::Component> menuSeen;
};
