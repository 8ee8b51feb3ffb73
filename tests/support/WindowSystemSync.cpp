// Built apart from the other test sources, with the framework's declarations of the X window
// system (JUCE_GUI_BASICS_INCLUDE_XHEADERS, tests/CMakeLists.txt), which it keeps out of every
// other unit.
#include <JuceHeader.h>

#include "support/MessagePump.h"
#include "support/WindowSystemSync.h"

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
