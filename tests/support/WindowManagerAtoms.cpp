#include "support/WindowManagerAtoms.h"

// Shared by the unit tests and the host tests; it uses no part of the framework.

#if defined(__linux__)
    #include <dlfcn.h>
    #include <initializer_list>

WindowManagerAtoms::WindowManagerAtoms()
{
    // The framework opens and closes these libraries itself. Kept loaded to the end,
    // what they allocate for themselves and never free stays attributed to them, so
    // the leak check of the sanitizer run can tell it from ours.
    for (auto* name : { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1",
                        "libXrandr.so.2", "libXrender.so.1" })
        dlopen (name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);

    library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (library == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using Flush = int (*) (void*);
    auto openDisplay = (OpenDisplay) dlsym (library, "XOpenDisplay");
    auto internAtom = (InternAtom) dlsym (library, "XInternAtom");
    auto flush = (Flush) dlsym (library, "XFlush");

    if (openDisplay == nullptr || internAtom == nullptr || flush == nullptr)
        return;

    display = openDisplay (nullptr);

    if (display == nullptr)
        return;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                        "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                        "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                        "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS" })
        internAtom (display, name, 0);

    flush (display);
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    if (display != nullptr)
        if (auto closeDisplay = (int (*) (void*)) dlsym (library, "XCloseDisplay"))
            closeDisplay (display);

    if (library != nullptr)
        dlclose (library);
}
#else
WindowManagerAtoms::WindowManagerAtoms() = default;
WindowManagerAtoms::~WindowManagerAtoms() = default;
#endif
