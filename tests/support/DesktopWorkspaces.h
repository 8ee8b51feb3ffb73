#pragma once

#include <JuceHeader.h>
#include <vector>

/** A desktop's workspaces as its window manager keeps them on the screen's root window: the
    count (_NET_NUMBER_OF_DESKTOPS), the one the user is on (_NET_CURRENT_DESKTOP) and each
    window's own (_NET_WM_DESKTOP); and the requests programs send the window manager, as
    client messages to the root window, as it hears them. For a virtual X server that has
    no window manager, over a connection of its own; the root's properties go again when
    this goes. Message thread only. */
class DesktopWorkspaces
{
public:
    DesktopWorkspaces (int count, int current);
    ~DesktopWorkspaces();

    /** False without a display. */
    bool isReady() const noexcept { return display != nullptr; }

    /** Records the shown window as on that workspace, as the window manager does. */
    bool putOn (juce::Component& window, int workspace);

    /** A request a program sent the window manager. */
    struct Request
    {
        juce::String name;   // the message's type: "_NET_WM_DESKTOP", "_NET_ACTIVE_WINDOW", ...
        long first = 0, second = 0;
    };

    /** The requests about the window heard since this began, the first sent first. */
    std::vector<Request> requestsFor (juce::Component& window);

private:
    void* display = nullptr;
    std::vector<std::pair<unsigned long, Request>> heard;

    JUCE_DECLARE_NON_COPYABLE (DesktopWorkspaces)
};
