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
}

bool windowSystemSync::waitForEverythingSent (int timeoutMs)
{
   #if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return true;

    auto& x = *juce::X11Symbols::getInstance();
    SyncMarker marker;
    marker.addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses
                         | juce::ComponentPeer::windowIgnoresMouseClicks);
    const auto window = (::Window) marker.getWindowHandle();
    ::Atom protocols = 0, closeRequest = 0;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        protocols = x.xInternAtom (display, "WM_PROTOCOLS", False);
        closeRequest = x.xInternAtom (display, "WM_DELETE_WINDOW", False);
    }

    // A close request sent to the marker window now comes back after every event the window
    // system sent before it. It is sent again while it has not come: an event the framework
    // read in with some reply of its own waits for the next traffic on the connection.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (marker.heard == 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.display = display;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) closeRequest;
            x.xSendEvent (display, window, False, NoEventMask, &event);
            x.xFlush (display);
        }

        runMessageLoopFor (2);
    }
   #else
    juce::ignoreUnused (timeoutMs);
   #endif

    return true;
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
    auto& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // A round trip: whatever the framework sent to be painted before is on the screen.
    auto* shot = x.xGetImage (display, (::Window) peer->getNativeHandle(), area.getX(), area.getY(),
                              (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (shot == nullptr)
        return {};

    const auto channel = [] (unsigned long pixel, unsigned long mask) {
        if (mask == 0)
            return (juce::uint8) 0;

        while ((mask & 1) == 0)
        {
            mask >>= 1;
            pixel >>= 1;
        }

        return (juce::uint8) ((pixel & mask) * 255 / mask);
    };

    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int py = 0; py < area.getHeight(); ++py)
        for (int px = 0; px < area.getWidth(); ++px)
        {
            const auto pixel = shot->f.get_pixel (shot, px, py);
            picture.setPixelAt (px, py, juce::Colour (channel (pixel, shot->red_mask), channel (pixel, shot->green_mask),
                                                      channel (pixel, shot->blue_mask)));
        }

    x.xDestroyImage (shot);
    return picture;
   #else
    juce::ignoreUnused (component);
    return {};
   #endif
}
