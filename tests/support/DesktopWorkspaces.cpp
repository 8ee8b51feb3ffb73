// Built apart from the other test sources, with the framework's declarations of the X window
// system (JUCE_GUI_BASICS_INCLUDE_XHEADERS, tests/CMakeLists.txt), which it keeps out of every
// other unit.
#include <JuceHeader.h>

#include "support/DesktopWorkspaces.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
    ::Display* workspacesDisplay (void* display)
    {
        return static_cast<::Display*> (display);
    }

    // A property of format 32 is handed to Xlib as an array of C long, whatever the width of a
    // long, so the value must stay an unsigned long: through the address of an int, Xlib would
    // read past it on a 64-bit system.
    void workspacesSetCardinal (::Display* display, ::Window window, const char* name, unsigned long value)
    {
        auto& x = *juce::X11Symbols::getInstance();
        x.xChangeProperty (display, window, x.xInternAtom (display, name, False), XA_CARDINAL, 32, PropModeReplace,
                           reinterpret_cast<const unsigned char*> (&value), 1);
    }
}

DesktopWorkspaces::DesktopWorkspaces (int count, int current)
{
    // Leaving here keeps display null, which isReady and the other methods take as "no
    // workspaces".
    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    auto* own = x.xOpenDisplay (nullptr);

    if (own == nullptr)
        return;

    display = own;
    const auto root = x.xRootWindow (own, x.xDefaultScreen (own));
    workspacesSetCardinal (own, root, "_NET_NUMBER_OF_DESKTOPS", (unsigned long) count);
    workspacesSetCardinal (own, root, "_NET_CURRENT_DESKTOP", (unsigned long) current);
    // Client messages sent to the root for the window manager reach every connection that
    // listens to the root's children, as a window manager does.
    x.xSelectInput (own, root, SubstructureNotifyMask);
    // Waits until the server has handled the properties and the event selection, so a request sent
    // after the constructor returns is heard.
    x.xSync (own, False);
}

DesktopWorkspaces::~DesktopWorkspaces()
{
    if (display == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    auto* own = workspacesDisplay (display);
    const auto root = x.xRootWindow (own, x.xDefaultScreen (own));

    for (auto* name : { "_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP" })
        x.xDeleteProperty (own, root, x.xInternAtom (own, name, False));

    x.xSync (own, False);
    x.xCloseDisplay (own);
}

bool DesktopWorkspaces::putOn (juce::Component& window, int workspace)
{
    // A component has a window handle only while it is on the desktop.
    if (display == nullptr || window.getWindowHandle() == nullptr)
        return false;

    auto* own = workspacesDisplay (display);
    workspacesSetCardinal (own, (::Window) window.getWindowHandle(), "_NET_WM_DESKTOP", (unsigned long) workspace);
    juce::X11Symbols::getInstance()->xSync (own, False);
    return true;
}

std::vector<DesktopWorkspaces::Request> DesktopWorkspaces::requestsFor (juce::Component& window)
{
    std::vector<Request> requests;

    if (display == nullptr)
        return requests;

    auto& x = *juce::X11Symbols::getInstance();
    auto* own = workspacesDisplay (display);
    // The round trip brings in the events the server has already sent here; False keeps them
    // queued, where True would throw them away.
    x.xSync (own, False);

    // xNextEvent blocks on an empty queue, so it is called only while something is pending.
    while (x.xPending (own) > 0)
    {
        XEvent event {};
        x.xNextEvent (own, &event);

        // The root's event mask also brings notices of windows created, moved or mapped; only
        // format 32 fills data.l, read below.
        if (event.type != ClientMessage || event.xclient.format != 32)
            continue;

        Request request;

        if (auto* name = x.xGetAtomName (own, event.xclient.message_type))
        {
            request.name = name;
            x.xFree (name);
        }

        request.first = event.xclient.data.l[0];
        request.second = event.xclient.data.l[1];
        // Reading empties the queue, so requests about every window are kept: one for window B
        // read while asking about A is still there when B is asked for, and a repeated call
        // returns the earlier ones again.
        heard.emplace_back (event.xclient.window, request);
    }

    for (const auto& [target, request] : heard)
        if (target == (unsigned long) (juce::pointer_sized_uint) window.getWindowHandle())
            requests.push_back (request);

    return requests;
}
#else
// Without X11 display stays null, so isReady is false.
DesktopWorkspaces::DesktopWorkspaces (int, int) {}
DesktopWorkspaces::~DesktopWorkspaces() = default;
bool DesktopWorkspaces::putOn (juce::Component&, int) { return false; }
std::vector<DesktopWorkspaces::Request> DesktopWorkspaces::requestsFor (juce::Component&) { return {}; }
#endif
