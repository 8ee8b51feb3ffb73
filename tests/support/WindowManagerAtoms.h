#pragma once

/** The framework looks up the window manager's atoms without creating them and then
    sets window properties with them; on a bare virtual X server (no window manager,
    no other client) they do not exist yet, the property request carries atom 0 and
    the X error ends the whole test run. Creating them first, on a connection that
    stays open so the server does not reset and forget them, lets tests open real
    windows. Each test program's main keeps one for its whole run. Without a display (or
    off Linux) this does nothing. */
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();

private:
    void* library = nullptr;
    void* display = nullptr;

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;
};
