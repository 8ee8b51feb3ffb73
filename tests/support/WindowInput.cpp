#include "support/WindowInput.h"

#include <functional>
#include <vector>

#include "support/LeftBehindWindows.h"
#include "support/ProcessorHarness.h"
#include "support/WindowSystemSync.h"

namespace
{
    using juce::ComponentPeer;
    using juce::ModifierKeys;
    using testing::AssertionFailure;
    using testing::AssertionResult;
    using testing::AssertionSuccess;

    /** A menu ignores a release of the button within 250 ms of opening (the release of the
        click that opened it); counted from when the test first saw the menu, which is later. */
    constexpr juce::uint32 menuSettleMs = 260;
    /** How long a test waits for a window, a menu or a focus that must come. It only
        bounds a failing test: a loaded machine may take many seconds. */
    constexpr int waitMs = windowSystemSync::longestWaitMs;

    juce::String describe (const juce::Component* c) { return leftBehindWindows::nameOf (c); }

    /** The window on screen that takes a click at that place: the frontmost desktop
        window there that does not let clicks through. */
    juce::Component* windowAt (juce::Point<int> screen)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
        {
            auto* c = desktop.getComponent (i);

            if (c == nullptr || ! c->isVisible() || c->getPeer() == nullptr)
                continue;

            if ((c->getPeer()->getStyleFlags() & ComponentPeer::windowIgnoresMouseClicks) != 0)
                continue;

            if (c->getScreenBounds().contains (screen))
                return c;
        }

        return nullptr;
    }

    /** What the user reads in a row of a popup menu: the row's title, which a row the
        program draws itself carries as well. */
    juce::String entryText (juce::Component& row)
    {
        if (auto* handler = row.getAccessibilityHandler())
            return handler->getTitle();

        return {};
    }

    /** Whether the framework lets the user choose the row (an enabled entry or a submenu). */
    bool canBeChosen (juce::Component& row)
    {
        auto* handler = row.getAccessibilityHandler();
        return handler != nullptr && handler->getActions().contains (juce::AccessibilityActionType::press);
    }

    /** The rows of a menu window, top to bottom, without separators. */
    std::vector<juce::Component*> rowsOf (juce::Component& menu)
    {
        std::vector<juce::Component*> rows;

        for (auto* child : menu.getChildren())
            if (child->isVisible() && child->getHeight() > 0 && entryText (*child).isNotEmpty())
                rows.push_back (child);

        return rows;
    }

    juce::String listOf (juce::Component& menu)
    {
        juce::StringArray texts;

        for (auto* row : rowsOf (menu))
            texts.add (canBeChosen (*row) ? entryText (*row) : "(" + entryText (*row) + ")");

        return "'" + texts.joinIntoString ("', '") + "'";
    }

    /** The framework's first popup menu in a process takes far longer to open than every
        later one (it sets up what all its menu windows share). A menu takes the release of
        the click that opened it as the choice of the row under the pointer once it has
        been open 250 ms; so on a slow machine the first right click of a process chose the
        menu's first row instead of leaving the menu open, which every later click does.
        Opened and closed once, out of the way, before any test's click, that cost is paid
        by nobody's click, whichever test comes first. */
    void openTheProcessFirstMenu()
    {
        static bool opened = false;

        if (opened)
            return;

        opened = true;
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

        if (display == nullptr)
            return;

        const auto corner = display->userArea.getBottomRight() - juce::Point<int> (2, 2);
        juce::PopupMenu menu;
        menu.addItem (1, "-");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ corner.x, corner.y, 1, 1 }));
        ProcessorHarness::pumpUntil ([] { return ! WindowInput::openMenus().isEmpty(); }, waitMs);
        juce::PopupMenu::dismissAllActiveMenus();
        ProcessorHarness::pumpUntil ([] { return WindowInput::openMenus().isEmpty(); }, waitMs);
    }
}

WindowInput::WindowInput() : pointerAtStart (juce::Desktop::getMousePosition())
{
    openTheProcessFirstMenu();
}

WindowInput::~WindowInput()
{
    // A test that failed with a menu open closes it before its window goes.
    if (! openMenus().isEmpty())
    {
        juce::PopupMenu::dismissAllActiveMenus();
        ProcessorHarness::pumpUntil ([] { return openMenus().isEmpty(); }, waitMs);
    }

    ModifierKeys::currentModifiers = {};

    // The screen's pointer goes back where it was, so the next test finds it there.
    movePointer (pointerAtStart);
}

juce::int64 WindowInput::nextStamp (bool newGesture)
{
    // Event times only go forward, and two gestures lie further apart than a double click,
    // whatever the clock did in between. Within a gesture the times follow the hand, not the
    // machine: a busy machine that handles the first click of a double click slowly still
    // gets both clicks stamped close together, as the window system stamps them.
    lastStamp = newGesture ? juce::jmax (juce::Time::currentTimeMillis(), lastStamp + juce::MouseEvent::getDoubleClickTimeout() + 100)
                           : lastStamp + 20;
    return lastStamp;
}

void WindowInput::deliverPosted()
{
    ProcessorHarness::pump (0);
}

testing::AssertionResult WindowInput::pressButton (juce::ComponentPeer& peer, const std::function<void()>& buttonDown)
{
    // A press brings its window to the front with the focus, as the window system does; the
    // windows hear that the focus moved before the button goes down. The button's own down
    // and up then follow each other as a hand's quick click: a menu that opens under the
    // pointer on the press takes a release it sees long after (on a busy machine, a wait for
    // the window system) as the choice of the row under the pointer.
    juce::Component::SafePointer<juce::Component> window (&peer.getComponent());
    const bool focusMoves = ! peer.isFocused();
    peer.toFront (true);

    if (focusMoves && ! windowSystemSync::waitForEverythingSent())
        return AssertionFailure() << "the window system did not answer";

    if (window == nullptr || window->getPeer() != &peer)
        return AssertionFailure() << "the window went away before the button went down";

    buttonDown();

    if (window == nullptr || window->getPeer() != &peer)
        return AssertionFailure() << "the window went away while the button was down";

    return AssertionSuccess();
}

/** Moves the screen's pointer there and waits until the windows have heard of the move. */
testing::AssertionResult WindowInput::movePointer (juce::Point<int> screen)
{
    if (juce::Desktop::getMousePosition() == screen)
        return AssertionSuccess();

    juce::Desktop::setMousePosition (screen);

    // The position is asked of the window system after the move, which it handles in turn.
    if (juce::Desktop::getMousePosition() != screen)
        return AssertionFailure() << "the pointer did not move to " << screen.toString();

    if (! windowSystemSync::waitForEverythingSent())
        return AssertionFailure() << "the window system did not answer after the pointer moved to " << screen.toString();

    return AssertionSuccess();
}

/** Moves the screen's pointer to that place, where components ask whether the mouse is over
    them, and finds the window whose peer takes the mouse there: the target must be what the
    mouse meets, or hold it. */
testing::AssertionResult WindowInput::pointAt (juce::Component& target, juce::Point<int> screen, juce::ComponentPeer*& peer)
{
    if (auto moved = movePointer (screen); ! moved)
        return moved;

    auto* window = windowAt (screen);

    if (window == nullptr)
        return AssertionFailure() << "no window lies at " << screen.toString() << " on screen";

    auto* hit = window->getComponentAt (window->getLocalPoint (nullptr, screen));

    if (hit != &target && ! target.isParentOf (hit))
        return AssertionFailure() << "at " << screen.toString() << " on screen the mouse meets " << describe (hit)
                                  << ", not " << describe (&target);

    peer = window->getPeer();
    return AssertionSuccess();
}

//==============================================================================
testing::AssertionResult WindowInput::mouseAction (juce::Component& target, juce::Point<int> at, Keys buttonAndKeys, int clicks, int holdMs,
                                                   bool deliverAfter)
{
    if (! target.isShowing())
        return AssertionFailure() << describe (&target) << " is not showing";

    const auto screen = target.localPointToGlobal (at);
    juce::ComponentPeer* peer = nullptr;

    if (auto reached = pointAt (target, screen, peer); ! reached)
        return reached;

    auto position = peer->globalToLocal (screen.toFloat());
    const auto keys = buttonAndKeys.withoutMouseButtons().withFlags (heldKeys.getRawFlags());
    const auto button = buttonAndKeys.withOnlyMouseButtons().isAnyMouseButtonDown() ? buttonAndKeys.withOnlyMouseButtons()
                                                                                    : ModifierKeys (ModifierKeys::leftButtonModifier);
    const auto send = [&] (ModifierKeys mods, juce::int64 stamp) {
        ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, stamp);
    };

    // The pointer arrives, then each press brings the window to the front and gives it the
    // focus, as the window system does on a press.
    send (keys, nextStamp (true));

    for (int i = 0; i < clicks; ++i)
    {
        if (auto pressed = pressButton (*peer, [&] { send (keys.withFlags (button.getRawFlags()), nextStamp (false)); }); ! pressed)
            return pressed;

        if (holdMs > 0)
        {
            const auto pressedAt = juce::Time::getMillisecondCounter();
            deliverPosted();
            position += { 0.0f, 1.0f };
            send (keys.withFlags (button.getRawFlags()), nextStamp (false));
            ProcessorHarness::pumpUntil ([&] { return juce::Time::getMillisecondCounter() - pressedAt > (juce::uint32) holdMs; }, waitMs);
        }

        send (keys, nextStamp (false));
    }

    ModifierKeys::currentModifiers = heldKeys;

    if (deliverAfter)
        deliverPosted();

    return AssertionSuccess();
}

testing::AssertionResult WindowInput::click (juce::Component& target, Keys keys)
{
    return click (target, target.getLocalBounds().getCentre(), keys);
}

testing::AssertionResult WindowInput::click (juce::Component& target, juce::Point<int> at, Keys keys)
{
    return mouseAction (target, at, keys, 1);
}

testing::AssertionResult WindowInput::doubleClick (juce::Component& target, juce::Point<int> at)
{
    return mouseAction (target, at, {}, 2);
}

testing::AssertionResult WindowInput::doubleClick (juce::Component& target)
{
    return doubleClick (target, target.getLocalBounds().getCentre());
}

testing::AssertionResult WindowInput::rightClick (juce::Component& target, juce::Point<int> at, int holdMs)
{
    return mouseAction (target, at, Keys (ModifierKeys::rightButtonModifier), 1, holdMs);
}

testing::AssertionResult WindowInput::rightClick (juce::Component& target)
{
    return rightClick (target, target.getLocalBounds().getCentre());
}

testing::AssertionResult WindowInput::drag (juce::Component& from, juce::Point<int> fromAt, juce::Component& to, juce::Point<int> toAt,
                                            Keys keys, int steps, const std::function<void (int step)>& afterStep)
{
    if (! from.isShowing() || ! to.isShowing())
        return AssertionFailure() << "the drag's ends are not showing: " << describe (&from) << ", " << describe (&to);

    // The screen's pointer stays where the press was: the window system would tell a moved
    // pointer without the button the test holds.
    const auto start = from.localPointToGlobal (fromAt);
    const auto end = to.localPointToGlobal (toAt);

    // The window that takes the press gets every event until the release, wherever the
    // mouse goes (the window system's implicit grab).
    juce::ComponentPeer* peer = nullptr;

    if (auto reached = pointAt (from, start, peer); ! reached)
        return reached;

    keys = keys.withoutMouseButtons().withFlags (heldKeys.getRawFlags());
    const auto held = keys.withFlags (ModifierKeys::leftButtonModifier);
    // The framework asks the window system for the buttons once a drag's picture covers the
    // window (it looks for a drag out to another program), and hears that none is down: the
    // test never presses the screen's own pointer. The hand's buttons stay as they are after
    // each event, or a window-system event read in before the next one would end the drag
    // early, over the list it started from.
    const auto send = [&] (juce::Point<int> screen, ModifierKeys mods, juce::int64 stamp) {
        ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen.toFloat()), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, stamp);
        ModifierKeys::currentModifiers = mods;
    };

    send (start, keys, nextStamp (true));

    if (auto pressed = pressButton (*peer, [&] { send (start, held, nextStamp (false)); }); ! pressed)
        return pressed;

    deliverPosted();

    steps = juce::jmax (1, steps);

    for (int i = 1; i <= steps; ++i)
    {
        const auto t = (float) i / (float) steps;
        send (start + ((end - start).toFloat() * t).roundToInt(), held, nextStamp (false));
        deliverPosted();

        if (afterStep != nullptr)
        {
            afterStep (i);
            ModifierKeys::currentModifiers = held;   // the button is still down, whatever the rest asked the window system
        }
    }

    send (end, keys, nextStamp (false));
    ModifierKeys::currentModifiers = heldKeys;
    deliverPosted();

    // The dragged picture fades out before the window takes the next drag.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&from))
        if (! ProcessorHarness::pumpUntil ([container] { return ! container->isDragAndDropActive(); }, waitMs))
            return AssertionFailure() << "the drag did not end";

    return AssertionSuccess();
}

testing::AssertionResult WindowInput::moveTo (juce::Component& target, juce::Point<int> at)
{
    return mouseAction (target, at, {}, 0);
}

testing::AssertionResult WindowInput::wheel (juce::Component& target, juce::Point<int> at, float deltaY)
{
    if (! target.isShowing())
        return AssertionFailure() << describe (&target) << " is not showing";

    const auto screen = target.localPointToGlobal (at);

    if (auto moved = movePointer (screen); ! moved)
        return moved;

    auto* window = windowAt (screen);
    auto* hit = window != nullptr ? window->getComponentAt (window->getLocalPoint (nullptr, screen)) : nullptr;

    if (hit != &target && ! target.isParentOf (hit))
        return AssertionFailure() << "at " << screen.toString() << " on screen the wheel meets " << describe (hit)
                                  << ", not " << describe (&target);

    auto* peer = window->getPeer();
    const auto position = peer->globalToLocal (screen.toFloat());
    ModifierKeys::currentModifiers = heldKeys;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, heldKeys, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, nextStamp (true));

    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, nextStamp (false), details);
    deliverPosted();
    return AssertionSuccess();
}

//==============================================================================
juce::Array<juce::Component*> WindowInput::openMenus()
{
    juce::Array<juce::Component*> menus;
    auto& desktop = juce::Desktop::getInstance();

    // The framework's menu windows are named so; a submenu's comes after its parent's.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
            menus.add (c);

    return menus;
}

juce::StringArray WindowInput::menuEntries()
{
    juce::StringArray texts;
    const auto menus = openMenus();

    if (! menus.isEmpty())
        for (auto* row : rowsOf (*menus.getLast()))
            texts.add (canBeChosen (*row) ? entryText (*row) : "(" + entryText (*row) + ")");

    return texts;
}

testing::AssertionResult WindowInput::waitForMenu()
{
    if (ProcessorHarness::pumpUntil ([] { return ! openMenus().isEmpty(); }, waitMs))
        return AssertionSuccess();

    // What stood in the menu's way: a window or a modal component over the program's, or the
    // program no longer the active one (a menu closes itself when its program loses the focus).
    const auto desktop = leftBehindWindows::describe();
    return AssertionFailure() << "no menu opened (" << (juce::Process::isForegroundProcess() ? "the program is active" : "the program is not active")
                              << "; on the desktop: " << (desktop.isEmpty() ? juce::String ("nothing") : desktop.replace ("\n", ", ")) << ")";
}

testing::AssertionResult WindowInput::chooseFromMenu (const juce::StringArray& path)
{
    if (auto shown = waitForMenu(); ! shown)
        return shown << " to choose '" << path.joinIntoString (" > ") << "' from";

    // The open menus form a chain from the first: the path starts there, and each entry
    // before the last opens the next menu. (A submenu may show already, opened by the menu's
    // timer where the pointer rests.)
    for (int level = 0; level < path.size(); ++level)
    {
        const auto menus = openMenus();

        if (level >= menus.size())
            return AssertionFailure() << "the menu closed before '" << path[level] << "' could be chosen";

        auto* menu = menus[level];

        if (menu != menuSeen.getComponent())
        {
            menuSeen = menu;
            menuSeenAt = juce::Time::getMillisecondCounter();
        }

        if (auto chosen = chooseIn (*menu, path[level], level == path.size() - 1); ! chosen)
            return chosen;
    }

    if (! ProcessorHarness::pumpUntil ([] { return openMenus().isEmpty(); }, waitMs))
        return AssertionFailure() << "'" << path.joinIntoString (" > ") << "' was chosen, but the menu stays open";

    return AssertionSuccess();
}

testing::AssertionResult WindowInput::chooseIn (juce::Component& menu, const juce::String& text, bool last)
{
    juce::Component* row = nullptr;

    for (auto* r : rowsOf (menu))
        if (entryText (*r) == text)
            row = r;

    if (row == nullptr)
        return AssertionFailure() << "the menu offers no '" << text << "'; it offers " << listOf (menu);

    if (! canBeChosen (*row))
        return AssertionFailure() << "the menu offers '" << text << "' disabled";

    auto* peer = menu.getPeer();

    if (peer == nullptr)
        return AssertionFailure() << "the menu has no window";

    // A menu taller than the screen shows part of its rows: the wheel over it brings the
    // row into view, clear of the strips at the edges that scroll while the mouse rests there.
    // A strip shows only while rows lie beyond its edge: scrolled to its end, the menu's
    // last row lies where the strip was.
    constexpr int scrollStrip = 30;

    const auto shown = [&] {
        const auto area = menu.getScreenBounds();
        bool rowsAbove = false, rowsBelow = false;

        for (auto* r : rowsOf (menu))
        {
            rowsAbove = rowsAbove || r->getScreenBounds().getY() < area.getY();
            rowsBelow = rowsBelow || r->getScreenBounds().getBottom() > area.getBottom();
        }

        return area.withTrimmedTop (rowsAbove ? scrollStrip : 0)
            .withTrimmedBottom (rowsBelow ? scrollStrip : 0)
            .contains (row->getScreenBounds().getCentre());
    };

    for (int notch = 0; notch < 200 && ! shown(); ++notch)
    {
        const auto below = row->getScreenBounds().getCentreY() > menu.getScreenBounds().getCentreY();
        const auto middle = menu.getScreenBounds().getCentre();

        if (auto moved = movePointer (middle); ! moved)
            return moved;

        juce::MouseWheelDetails details {};
        details.deltaY = below ? -0.1f : 0.1f;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (middle.toFloat()), nextStamp (false), details);
        deliverPosted();
    }

    if (! shown())
        return AssertionFailure() << "'" << text << "' cannot be scrolled into view in the menu";

    // The menu follows the screen's pointer on its own timer as well as the events: the
    // pointer goes where the mouse is.
    const auto screen = row->getScreenBounds().getCentre();

    if (auto moved = movePointer (screen); ! moved)
        return moved;

    const auto position = peer->globalToLocal (screen.toFloat());
    const auto send = [&] (ModifierKeys mods, juce::int64 stamp) {
        mods = mods.withFlags (heldKeys.getRawFlags());
        ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, stamp);
    };

    send ({}, nextStamp (true));

    if (! last)
    {
        // A submenu opens when the mouse rests on its row. The menu's timer reads the screen's
        // pointer as well as its events: on a busy machine it may open the submenu while the
        // pointer's move above still waits for the window system, before the event just sent.
        // So the submenu counts once a menu shows after this one, however early it came. (Moved
        // onto this row, the pointer hides the submenu of a row it rested on before, unless
        // the move heads into that submenu.)
        juce::Component::SafePointer<juce::Component> parent (&menu);
        const auto submenuShows = [&parent] {
            const auto menus = openMenus();
            const auto at = menus.indexOf (parent.getComponent());
            return parent == nullptr || (at >= 0 && at < menus.size() - 1);
        };

        if (! ProcessorHarness::pumpUntil (submenuShows, waitMs))
            return AssertionFailure() << "'" << text << "' opened no submenu (" << openMenus().size() << " menus open, the focus "
                                      << (focusedPeer() != nullptr ? "in " + describe (&focusedPeer()->getComponent()) : juce::String ("nowhere"))
                                      << ")";

        if (parent == nullptr)
            return AssertionFailure() << "the menu closed while the mouse rested on '" << text << "'";

        return AssertionSuccess();
    }

    const auto seenAt = menuSeenAt;
    ProcessorHarness::pumpUntil ([seenAt] { return juce::Time::getMillisecondCounter() - seenAt > menuSettleMs; }, waitMs);

    if (auto pressed = pressButton (*peer, [&] { send (ModifierKeys (ModifierKeys::leftButtonModifier), nextStamp (false)); }); ! pressed)
        return pressed;

    send ({}, nextStamp (false));
    ModifierKeys::currentModifiers = heldKeys;
    deliverPosted();
    return AssertionSuccess();
}

testing::AssertionResult WindowInput::dismissMenu()
{
    if (openMenus().isEmpty())
        return AssertionFailure() << "no menu is open";

    if (auto pressed = press (juce::KeyPress (juce::KeyPress::escapeKey)); ! pressed)
        return pressed;

    if (! ProcessorHarness::pumpUntil ([] { return openMenus().isEmpty(); }, waitMs))
        return AssertionFailure() << "the menu stays open after Escape";

    return AssertionSuccess();
}

//==============================================================================
juce::ComponentPeer* WindowInput::focusedPeer()
{
    for (int i = 0; i < ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = ComponentPeer::getPeer (i); peer != nullptr && peer->isFocused())
            return peer;

    return nullptr;
}

testing::AssertionResult WindowInput::press (const juce::KeyPress& key)
{
    // The user types after the window has shown what came before: the window system hands
    // the key on after everything it sent before it.
    if (! windowSystemSync::waitForEverythingSent())
        return AssertionFailure() << "the window system did not answer";

    deliverPosted();

    // The key goes where the window system sends it, as a hand's key does: to the window
    // that has the keyboard focus of the window system, and there to whatever the framework
    // sends keys to. The test neither chooses the window nor gives it the focus.
    if (const auto pressed = windowSystemSync::pressOnTheKeyboard (key, heldKeys); pressed.failed())
        return AssertionFailure() << "'" << key.getTextDescription() << "': " << pressed.getErrorMessage();

    ModifierKeys::currentModifiers = heldKeys;
    deliverPosted();
    return AssertionSuccess();
}

testing::AssertionResult WindowInput::hold (Keys keys)
{
    heldKeys = keys.withoutMouseButtons();
    ModifierKeys::currentModifiers = heldKeys;

    // The window system tells the window that has the keyboard focus, after everything it
    // sent before; the framework hands the change to the component under the mouse.
    if (! windowSystemSync::waitForEverythingSent())
        return AssertionFailure() << "the window system did not answer";

    deliverPosted();
    auto* peer = focusedPeer();

    if (peer == nullptr)
        return AssertionFailure() << "no window has the keyboard focus: the held keys reach nobody";

    peer->handleModifierKeysChange();
    deliverPosted();
    return AssertionSuccess();
}

testing::AssertionResult WindowInput::type (const juce::String& text)
{
    for (auto c : text)
    {
        const auto shifted = juce::CharacterFunctions::isUpperCase (c);
        if (auto pressed = press (juce::KeyPress ((int) c, shifted ? ModifierKeys::shiftModifier : 0, c)); ! pressed)
            return pressed;
    }

    return AssertionSuccess();
}

void WindowInput::sendKeys (juce::ComponentPeer& peer, const juce::String& text)
{
    juce::Component::SafePointer<juce::Component> window (&peer.getComponent());

    for (auto c : text)
    {
        if (window == nullptr)
            return;

        const juce::KeyPress key ((int) c, juce::CharacterFunctions::isUpperCase (c) ? ModifierKeys::shiftModifier : 0, c);
        ModifierKeys::currentModifiers = key.getModifiers();
        peer.handleKeyUpOrDown (true);
        peer.handleKeyPress (key);

        if (window != nullptr)
            peer.handleKeyUpOrDown (false);
    }

    ModifierKeys::currentModifiers = {};
}

testing::AssertionResult WindowInput::clickThenType (juce::Component& target, const juce::String& text)
{
    if (auto clicked = mouseAction (target, target.getLocalBounds().getCentre(), {}, 1, 0, false); ! clicked)
        return clicked;

    auto* peer = focusedPeer();

    if (peer == nullptr)
        return AssertionFailure() << "no window has the keyboard focus after the click: '" << text << "' goes nowhere";

    sendKeys (*peer, text);
    deliverPosted();
    return AssertionSuccess();
}

testing::AssertionResult WindowInput::typeAsFocusReturns (const juce::String& text)
{
    auto* peer = focusedPeer();

    if (peer == nullptr)
        return AssertionFailure() << "no window has the keyboard focus: '" << text << "' goes nowhere";

    peer->handleFocusGain();
    sendKeys (*peer, text);
    deliverPosted();
    return AssertionSuccess();
}
