// The Standalone program closed by its desktop: the built program on a virtual screen of its
// own, the window system asking it to repaint its window (as when a window above it closes)
// and the desktop's close request arriving while it paints, as at a logout or a "close all".
// The program must end, with its state saved.

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <sys/syscall.h>

#include <cstring>
#include <memory>

#include "support/TestDeadline.h"

namespace
{
    /** A virtual X server of the test's own: no window manager and no other program, so
        that nothing but the test sends the program an event; and no shared-memory pictures,
        whose completion events would reach the program after it paints and, by chance, make
        it look at its connection again. */
    struct StandaloneScreen
    {
        StandaloneScreen()
        {
            if (! server.start (juce::StringArray { "Xvfb", "-displayfd", "1", "-screen", "0", "1400x1000x24", "-nolisten", "tcp", "-noreset", "-extension", "MIT-SHM" },
                                juce::ChildProcess::wantStdOut))
                return;

            // The server writes its display number once it takes connections.
            juce::String number;
            char c = 0;
            while (server.readProcessOutput (&c, 1) == 1 && c != '\n')
                number += juce::String::charToString (c);

            name = ":" + number.trim();
            display = number.trim().containsOnly ("0123456789") ? XOpenDisplay (name.toRawUTF8()) : nullptr;

            // The framework looks the close request's atoms up without making them, and only
            // then asks the window system for close requests.
            if (display != nullptr)
                for (auto* atom : { "WM_PROTOCOLS", "WM_DELETE_WINDOW" })
                    XInternAtom (display, atom, False);
        }

        ~StandaloneScreen()
        {
            if (display != nullptr)
                XCloseDisplay (display);
            server.kill();
        }

        /** The program's window once it shows: the top-level window of that name. */
        Window findShown (const char* title)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            Window found = 0;

            if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
                return 0;

            for (unsigned int i = 0; i < count && found == 0; ++i)
            {
                XWindowAttributes attributes {};
                XTextProperty text {};

                if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                    && XGetWMName (display, children[i], &text) != 0 && text.value != nullptr)
                {
                    if (juce::String::fromUTF8 ((const char*) text.value, (int) text.nitems) == title)
                        found = children[i];
                    XFree (text.value);
                }
            }

            if (children != nullptr)
                XFree (children);
            return found;
        }

        /** The process that owns the window, as the framework names it. */
        int ownerOf (Window window)
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            int pid = 0;

            if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                                    &items, &after, &data)
                    == Success
                && data != nullptr)
            {
                if (items == 1 && format == 32)
                    pid = (int) *reinterpret_cast<unsigned long*> (data);
                XFree (data);
            }

            return pid;
        }

        juce::ChildProcess server;
        juce::String name;
        Display* display = nullptr;
    };

    /** What the program's main thread waits in, read from the system: the descriptors of its
        message loop (idle: its X connection, its wake-up pipe and the pipe a second program
        of the user calls it to the front through), or its X connection alone, as the X
        library waits for the server's answer to a request. */
    enum class MainThreadWait
    {
        other,
        messageLoop,
        serverAnswer
    };

    MainThreadWait mainThreadWait (int pid)
    {
        const auto line = juce::File ("/proc/" + juce::String (pid) + "/syscall").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (line, " \n", "");

        if (fields.size() < 4)
            return MainThreadWait::other;

        const auto number = fields[0].getLargeIntValue();
        const auto descriptors = fields[2].fromFirstOccurrenceOf ("0x", false, false).getHexValue64();
        const auto third = fields[3].fromFirstOccurrenceOf ("0x", false, false).getHexValue64();

#ifdef SYS_poll
        // poll (fds, count, timeout): a timeout of -1 waits for ever.
        if (number == SYS_poll)
            return descriptors >= 2                                             ? MainThreadWait::messageLoop
                   : descriptors == 1 && (third == -1 || third == 0xffffffffLL) ? MainThreadWait::serverAnswer
                                                                                : MainThreadWait::other;
#endif
        // ppoll (fds, count, timeout, mask): no timeout waits for ever.
        if (number == SYS_ppoll)
            return descriptors >= 2                 ? MainThreadWait::messageLoop
                   : descriptors == 1 && third == 0 ? MainThreadWait::serverAnswer
                                                    : MainThreadWait::other;

        return MainThreadWait::other;
    }

    /** Until the main thread is seen waiting in that way at that many looks in a row, one
        every interval; false when the time runs out first. */
    bool waitsSteadily (int pid, MainThreadWait wait, int looks, int intervalMs, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (int seen = 0; seen < looks; juce::Thread::sleep (intervalMs))
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            seen = mainThreadWait (pid) == wait ? seen + 1 : 0;
        }

        return true;
    }

    /** A window of the program's that went meanwhile is no failure of the test's: the X
        library's errors are ignored while it lives (the handler before is put back). */
    struct ScopedErrorsIgnored
    {
        ScopedErrorsIgnored() : before (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; })) {}
        ~ScopedErrorsIgnored() { XSetErrorHandler (before); }

        XErrorHandler before;
    };

    /** Lets the server serve other programs again however the test ends. */
    struct ServerGrab
    {
        explicit ServerGrab (Display* d) : display (d) { XGrabServer (display); }
        ~ServerGrab() { release(); }

        void release()
        {
            if (display != nullptr)
            {
                XUngrabServer (display);
                XSync (display, False);
                display = nullptr;
            }
        }

        Display* display;
    };
}

TEST (StandaloneClose, ACloseRequestThatArrivesWhileTheWindowPaintsEndsTheProgramWithItsStateSaved)
{
    StandaloneScreen screen;
    ASSERT_NE (screen.display, nullptr) << "no virtual X server";
    auto* display = screen.display;
    const auto root = DefaultRootWindow (display);

    // The pointer off the window: no event of the pointer's reaches the program.
    XWarpPointer (display, None, root, 0, 0, 0, 0, 1, 1);
    XSync (display, False);

    // A home of the program's own, inside the test program's own (which goes with it).
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("standalone-close");
    home.deleteRecursively();
    ASSERT_TRUE (home.createDirectory());
    const auto program = juce::File (HOLVARIN_ARTEFACTS_DIR).getChildFile ("Standalone/HolvarinVST");
    ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();

    juce::ChildProcess standalone;
    // However the test ends, no program of its own outlives it.
    const auto stop = std::unique_ptr<juce::ChildProcess, void (*) (juce::ChildProcess*)> (&standalone, [] (juce::ChildProcess* p) {
        if (p->isRunning())
            p->kill();
    });
    ASSERT_TRUE (standalone.start (juce::StringArray { "/usr/bin/env", "DISPLAY=" + screen.name, "HOME=" + home.getFullPathName(),
                                                       program.getFullPathName() },
                                   0));

    // The framework may make the window anew as it starts: the one to close is the one
    // shown once the program has settled into its message loop. Its timers wake it now and
    // then; twenty looks in a row find it waiting.
    const ScopedErrorsIgnored errorsIgnored;
    int pid = 0;
    const auto shownBy = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
    while (standalone.isRunning() && juce::Time::getMillisecondCounter() < shownBy)
    {
        if (const auto first = screen.findShown ("HolvarinVST"); first != 0 && (pid = screen.ownerOf (first)) > 0)
            break;
        juce::Thread::sleep (20);
    }
    ASSERT_GT (pid, 0) << "the program's window never showed";
    ASSERT_TRUE (waitsSteadily (pid, MainThreadWait::messageLoop, 20, 20, testDeadline::eventMs)) << "the program never settled";
    const auto window = screen.findShown ("HolvarinVST");
    ASSERT_NE (window, 0u);

    // Another window over the program's, closed once the program has settled again, as a
    // desktop closes one: the program repaints what it covered.
    XWindowAttributes shown {};
    ASSERT_NE (XGetWindowAttributes (display, window, &shown), 0);
    XSetWindowAttributes plain {};
    plain.override_redirect = True;
    const auto other = XCreateWindow (display, root, shown.x, shown.y, (unsigned int) shown.width, (unsigned int) shown.height, 0,
                                      CopyFromParent, InputOutput, nullptr, CWOverrideRedirect, &plain);
    XMapRaised (display, other);
    XSync (display, False);
    ASSERT_TRUE (waitsSteadily (pid, MainThreadWait::messageLoop, 20, 20, testDeadline::eventMs)) << "the program never settled";
    XDestroyWindow (display, other);
    XSync (display, False);
    ASSERT_TRUE (waitsSteadily (pid, MainThreadWait::messageLoop, 20, 20, testDeadline::eventMs)) << "the program never settled";

    // Then the window system asks it to repaint the whole window again, and the server serves
    // the test alone for now: the program stops in its first request while it paints, and the
    // desktop's close request is already on its way when the answer comes.
    bool caughtPainting = false;
    {
        ServerGrab grab (display);
        XClearArea (display, window, 0, 0, 0, 0, True);
        XSync (display, False);
        // Without it the event is simply handled at once: the run then shows nothing of the
        // fault, and is reported as skipped rather than passed.
        caughtPainting = waitsSteadily (pid, MainThreadWait::serverAnswer, 300, 1, 20000);

        XEvent close {};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &close);
        XSync (display, False);
    }

    // Nothing else reaches the program now: it ends from that request or not at all. The
    // test-wide deadline only ends a hung run.
    const bool ended = standalone.waitForProcessToFinish (testDeadline::eventMs);
    ASSERT_TRUE (ended) << "the program went on running after the close request";
    EXPECT_EQ (standalone.getExitCode(), 0u);

    const auto settings = home.getChildFile (".config/HolvarinVST.settings");
    EXPECT_TRUE (settings.loadFileAsString().contains ("filterState")) << "the state was not saved to " << settings.getFullPathName();

    if (! caughtPainting)
        GTEST_SKIP() << "the program was never seen waiting for the server while it painted";
}
