// Built apart from the other test sources, with the framework's declarations of the X window
// system (JUCE_GUI_BASICS_INCLUDE_XHEADERS, tests/CMakeLists.txt), which it keeps out of every
// other unit.
#include <JuceHeader.h>

#include "support/MessagePump.h"
#include "support/WindowSystemSync.h"

#include <utility>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
    #include <dlfcn.h>
#endif

namespace
{
    /** An unshown window of the framework's own that counts the close requests it gets. */
    struct SyncMarker : juce::Component
    {
        void userTriedToCloseWindow() override { ++heard; }
        int heard = 0;
    };

#if JUCE_LINUX || JUCE_BSD
    /** The window manager's close request (WM_DELETE_WINDOW), sent to the window over the
        connection given (the framework's own, or one of the desktop's), as a desktop sends
        it when the user closes the window. False when the request could not be sent. */
    bool sendCloseRequestTo (::Display* display, ::Window window)
    {
        auto& x = *juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = x.xInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) x.xInternAtom (display, "WM_DELETE_WINDOW", False);
        const bool sent = x.xSendEvent (display, window, False, NoEventMask, &event) != 0;
        x.xFlush (display);
        return sent;
    }

    /** The pixels of the area of a window (or of the screen's root) as the window system
        gives them, each channel where the screen's format puts it, scaled to 8 bits; empty
        when it gives none. */
    juce::Image pictureOf (::Display* display, ::Drawable drawable, juce::Rectangle<int> area)
    {
        auto& x11 = *juce::X11Symbols::getInstance();
        auto* shown = x11.xGetImage (display, drawable, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                     (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

        if (shown == nullptr)
            return {};

        const int width = area.getWidth(), height = area.getHeight();

        const auto channel = [] (unsigned long value, unsigned long mask) {
            if (mask == 0)
                return (juce::uint8) 0;

            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;

            const auto top = mask >> shift;
            return (juce::uint8) (((value & mask) >> shift) * 255 / top);
        };

        juce::Image picture (juce::Image::RGB, width, height, false);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto value = shown->f.get_pixel (shown, x, y);
                picture.setPixelAt (x, y, juce::Colour (channel (value, shown->red_mask), channel (value, shown->green_mask), channel (value, shown->blue_mask)));
            }

        x11.xDestroyImage (shown);
        return picture;
    }

    /** The window system's own keyboard of tests (the XTEST extension), reached as the
        framework reaches the window system's library: loaded when first asked for. Null
        when the library or the server lacks it. */
    using FakeKeyEvent = int (*) (::Display*, unsigned int, int, unsigned long);

    FakeKeyEvent theKeyboardOfTests (::Display* display)
    {
        using QueryExtension = int (*) (::Display*, int*, int*, int*, int*);
        static void* const library = [] {
            auto* handle = ::dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
            return handle != nullptr ? handle : ::dlopen ("libXtst.so", RTLD_LAZY | RTLD_LOCAL);
        }();

        if (library == nullptr)
            return nullptr;

        auto query = reinterpret_cast<QueryExtension> (::dlsym (library, "XTestQueryExtension"));
        auto fake = reinterpret_cast<FakeKeyEvent> (::dlsym (library, "XTestFakeKeyEvent"));
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;

        if (query == nullptr || fake == nullptr || ! query (display, &eventBase, &errorBase, &major, &minor))
            return nullptr;

        return fake;
    }

    /** The key symbol of the window system for the framework's key code, 0 for none. */
    KeySym keySymbolOf (int keyCode)
    {
        using juce::KeyPress;
        const std::pair<int, KeySym> named[] = {
            { KeyPress::spaceKey, XK_space },
            { KeyPress::escapeKey, XK_Escape },
            { KeyPress::returnKey, XK_Return },
            { KeyPress::tabKey, XK_Tab },
            { KeyPress::deleteKey, XK_Delete },
            { KeyPress::backspaceKey, XK_BackSpace },
            { KeyPress::insertKey, XK_Insert },
            { KeyPress::upKey, XK_Up },
            { KeyPress::downKey, XK_Down },
            { KeyPress::leftKey, XK_Left },
            { KeyPress::rightKey, XK_Right },
            { KeyPress::pageUpKey, XK_Page_Up },
            { KeyPress::pageDownKey, XK_Page_Down },
            { KeyPress::homeKey, XK_Home },
            { KeyPress::endKey, XK_End },
            { KeyPress::F1Key, XK_F1 },
            { KeyPress::F2Key, XK_F2 },
            { KeyPress::F3Key, XK_F3 },
            { KeyPress::F4Key, XK_F4 },
            { KeyPress::F5Key, XK_F5 },
            { KeyPress::F6Key, XK_F6 },
            { KeyPress::F7Key, XK_F7 },
            { KeyPress::F8Key, XK_F8 },
            { KeyPress::F9Key, XK_F9 },
            { KeyPress::F10Key, XK_F10 },
            { KeyPress::F11Key, XK_F11 },
            { KeyPress::F12Key, XK_F12 },
        };

        for (const auto& [code, symbol] : named)
            if (code == keyCode)
                return symbol;

        // The printable characters of Latin-1 are their own key symbols.
        if ((keyCode > 0x20 && keyCode < 0x7f) || (keyCode >= 0xa0 && keyCode <= 0xff))
            return (KeySym) keyCode;

        return 0;
    }
#endif
}

bool windowSystemSync::waitForEverythingSent (int timeoutMs)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return true;

    SyncMarker marker;
    marker.addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses
                         | juce::ComponentPeer::windowIgnoresMouseClicks);
    const auto window = (::Window) marker.getWindowHandle();

    // A close request sent to the marker window now comes back after every event the window
    // system sent before it. It is sent again while it has not come: an event the framework
    // read in with some reply of its own waits for the next traffic on the connection.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (marker.heard == 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        sendCloseRequestTo (display, window);
        runMessageLoopFor (2);
    }
#else
    juce::ignoreUnused (timeoutMs);
#endif

    return true;
}

juce::Result windowSystemSync::pressOnTheKeyboard (const juce::KeyPress& key, juce::ModifierKeys held)
{
#if JUCE_LINUX || JUCE_BSD
    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return juce::Result::fail ("the program has no window system");

    auto& x = *juce::X11Symbols::getInstance();
    auto* keyboard = x.xOpenDisplay (nullptr);

    if (keyboard == nullptr)
        return juce::Result::fail ("the window system cannot be reached");

    const auto result = [&] {
        auto fake = theKeyboardOfTests (keyboard);

        if (fake == nullptr)
            return juce::Result::fail ("the window system has no keyboard for tests (the XTEST extension)");

        const auto symbol = keySymbolOf (key.getKeyCode());
        const ::KeyCode code = symbol != 0 ? x.xKeysymToKeycode (keyboard, symbol) : (::KeyCode) 0;

        if (code == 0)
            return juce::Result::fail ("the keyboard has no key for '" + key.getTextDescription() + "'");

        auto mods = key.getModifiers().withFlags (held.withoutMouseButtons().getRawFlags());

        // A character on the second level of its key (an upper-case letter, '!') comes with shift.
        if (x.xkbKeycodeToKeysym (keyboard, code, 0, 0) != symbol && x.xkbKeycodeToKeysym (keyboard, code, 0, 1) == symbol)
            mods = mods.withFlags (juce::ModifierKeys::shiftModifier);

        std::vector<unsigned int> modifierKeys;

        // Alt goes down before shift: the keyboard's layout gives the alt key another symbol
        // while shift is down, which the framework does not take for alt.
        for (const auto& [flag, symbolOfModifier] : { std::pair<int, KeySym> { juce::ModifierKeys::ctrlModifier, XK_Control_L },
                                                      std::pair<int, KeySym> { juce::ModifierKeys::altModifier, XK_Alt_L },
                                                      std::pair<int, KeySym> { juce::ModifierKeys::shiftModifier, XK_Shift_L } })
            if (mods.testFlags (flag))
                if (const auto modifierCode = x.xKeysymToKeycode (keyboard, symbolOfModifier); modifierCode != 0)
                    modifierKeys.push_back (modifierCode);

        // As a hand types: the modifier keys go down and the program hears them, then the key
        // goes down and up at once (a key held while the program is slow would repeat), then
        // the modifier keys go up. Each step waits until the program has handled what the
        // window system sent it.
        const auto send = [&] (const std::vector<std::pair<unsigned int, bool>>& steps) {
            for (const auto& [keyCode, down] : steps)
                fake (keyboard, keyCode, down ? True : False, CurrentTime);

            // A round trip: the server has handed the events on before it answers.
            x.xSync (keyboard, False);
            return waitForEverythingSent();
        };

        std::vector<std::pair<unsigned int, bool>> modifiersDown, modifiersUp;

        for (auto modifierCode : modifierKeys)
        {
            modifiersDown.emplace_back (modifierCode, true);
            modifiersUp.emplace_back (modifierCode, false);
        }

        const bool pressed = (modifiersDown.empty() || send (modifiersDown)) && send ({ { code, true }, { code, false } });
        const bool released = modifiersUp.empty() || send (modifiersUp);

        if (! pressed || ! released)
            return juce::Result::fail ("the window system did not answer");

        return juce::Result::ok();
    }();

    x.xCloseDisplay (keyboard);
    return result;
#else
    juce::ignoreUnused (key, held);
    return juce::Result::fail ("there is no window system of tests here");
#endif
}

bool windowSystemSync::requestClose (juce::Component& window)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr || window.getPeer() == nullptr || ! window.isShowing())
        return false;

    sendCloseRequestTo (display, (::Window) window.getWindowHandle());
    return true;
#else
    juce::ignoreUnused (window);
    return false;
#endif
}

juce::Image windowSystemSync::pictureOnScreen (juce::Component& component)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    auto* peer = component.getPeer();

    if (display == nullptr || peer == nullptr || ! component.isShowing())
        return {};

    const auto scale = peer->getPlatformScaleFactor();
    const auto area = (peer->getComponent().getLocalArea (&component, component.getLocalBounds()).toDouble() * scale)
                          .getSmallestIntegerContainer();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // A round trip: whatever the framework sent to be painted before is on the screen.
    return pictureOf (display, (::Window) peer->getNativeHandle(), area);
#else
    juce::ignoreUnused (component);
    return {};
#endif
}

bool windowSystemSync::sendKeyPressToTheWindow (juce::Component& window)
{
#if JUCE_LINUX || JUCE_BSD
    if (window.getPeer() == nullptr || juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    auto* other = x.xOpenDisplay (nullptr);

    if (other == nullptr)
        return false;

    const auto handle = (::Window) window.getWindowHandle();
    XEvent event {};
    event.xkey.type = 2; // the key press; the framework takes the library's name for it back
    event.xkey.display = other;
    event.xkey.window = handle;
    event.xkey.root = x.xRootWindow (other, x.xDefaultScreen (other));
    event.xkey.time = CurrentTime;
    event.xkey.x = event.xkey.y = 10;
    event.xkey.same_screen = True;
    event.xkey.keycode = x.xKeysymToKeycode (other, XK_a);
    const bool sent = event.xkey.keycode != 0 && x.xSendEvent (other, handle, True, KeyPressMask, &event) != 0;
    // A round trip: the server has written the event out to the program before it answers.
    x.xSync (other, False);
    x.xCloseDisplay (other);
    return sent;
#else
    juce::ignoreUnused (window);
    return false;
#endif
}

juce::Image windowSystemSync::screenPixels (juce::Rectangle<int> area)
{
#if JUCE_LINUX || JUCE_BSD
    if (area.isEmpty() || juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return {};

    auto& x = *juce::X11Symbols::getInstance();
    auto* display = x.xOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    const auto pixels = pictureOf (display, x.xRootWindow (display, x.xDefaultScreen (display)), area);
    x.xCloseDisplay (display);
    return pixels;
#else
    juce::ignoreUnused (area);
    return {};
#endif
}

int windowSystemSync::withholdRepaintRequests (juce::Component& window)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr || window.getPeer() == nullptr)
        return 0;

    auto& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event {};
    int taken = 0;

    while (x.xCheckTypedWindowEvent (display, (::Window) window.getWindowHandle(), Expose, &event))
        ++taken;

    return taken;
#else
    juce::ignoreUnused (window);
    return 0;
#endif
}

bool windowSystemSync::sendCloseRequestAsTheDesktop (juce::Component& window)
{
#if JUCE_LINUX || JUCE_BSD
    if (window.getPeer() == nullptr || juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    auto* desktop = x.xOpenDisplay (nullptr);

    if (desktop == nullptr)
        return false;

    const bool sent = sendCloseRequestTo (desktop, (::Window) window.getWindowHandle());
    // A round trip: the server has handled the request, and so written the event out to the
    // program, before it answers.
    x.xSync (desktop, False);
    x.xCloseDisplay (desktop);
    return sent;
#else
    juce::ignoreUnused (window);
    return false;
#endif
}
