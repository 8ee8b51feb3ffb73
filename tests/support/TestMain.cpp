#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <iostream>

#include "support/FrameworkAssertions.h"

#if JUCE_LINUX
    #include <dlfcn.h>
#endif

namespace
{
#if JUCE_LINUX
    /** The framework looks up the window manager's atoms without creating them and then
        sets window properties with them; on a bare virtual X server (no window manager,
        no other client) they do not exist yet, the property request carries atom 0 and
        the X error ends the whole test run. Creating them first, on a connection that
        stays open so the server does not reset and forget them, lets tests open real
        windows. Without a display this does nothing. */
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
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

        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                if (auto closeDisplay = (int (*) (void*)) dlsym (library, "XCloseDisplay"))
                    closeDisplay (display);

            if (library != nullptr)
                dlclose (library);
        }

        void* library = nullptr;
        void* display = nullptr;
    };
#else
    struct WindowManagerAtoms
    {};
#endif

    // Every assertion raised, and how many ExpectedFrameworkAssertions scopes are open.
    std::atomic<int> assertionsRaised { 0 }, expectedAssertionScopes { 0 };

    /** The framework's assertions (jassert) only print, so a test could pass while it or the
        code under it misused the framework. Each assertion reaches the framework's logger in
        a Debug build; this logger still prints it, and fails the test that is running with
        the assertion's place and the stack that raised it. An assertion from a thread of a
        test that has already ended fails the test then running. One outside any test (while
        the framework starts or stops) fails the whole run through the exit code. The stack
        is printed as addresses in the test program, which addr2line turns into places. */
    class AssertionsFailTests final : public juce::Logger
    {
    public:
        AssertionsFailTests() { juce::Logger::setCurrentLogger (this); }
        ~AssertionsFailTests() override { juce::Logger::setCurrentLogger (nullptr); }

        int getNumOutsideTests() const noexcept { return outsideTests.load(); }

    private:
        void logMessage (const juce::String& message) override
        {
            juce::Logger::outputDebugString (message);

            if (! message.startsWith ("JUCE Assertion failure"))
                return;

            ++assertionsRaised;

            if (expectedAssertionScopes.load() > 0)
                return;

            if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
                ADD_FAILURE() << message << "\n"
                              << juce::SystemStats::getStackBacktrace();
            else
                ++outsideTests;
        }

        std::atomic<int> outsideTests { 0 };
    };
}

ExpectedFrameworkAssertions::ExpectedFrameworkAssertions()
    : countAtStart (assertionsRaised.load())
{
    ++expectedAssertionScopes;
}

ExpectedFrameworkAssertions::~ExpectedFrameworkAssertions()
{
    --expectedAssertionScopes;
}

int ExpectedFrameworkAssertions::getCount() const noexcept
{
    return assertionsRaised.load() - countAtStart;
}

// One framework context for the whole test run: message manager, timers and posted
// messages work in every test; nothing needs a display unless a test opens a window.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    AssertionsFailTests assertions;
    WindowManagerAtoms atoms;
    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    if (assertions.getNumOutsideTests() > 0)
    {
        std::cerr << assertions.getNumOutsideTests() << " framework assertion(s) outside any test" << std::endl;
        return 1;
    }

    return result;
}
