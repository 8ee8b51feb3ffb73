// Built apart from the other sources, with the framework's declarations of the X window
// system (JUCE_GUI_BASICS_INCLUDE_XHEADERS, CMakeLists.txt), which it keeps out of every
// other unit.
#include <JuceHeader.h>

#include "platform/PX_QueuedWindowEvents.h"

#if JUCE_LINUX || JUCE_BSD
    #include <juce_events/native/juce_linux_EventLoopInternal.h>
    #include <X11/Xproto.h>

    #include <array>
    #include <atomic>
#endif

#if JUCE_LINUX || JUCE_BSD
namespace
{
    /** The library's converter of one kind of event from the connection's bytes into its
        queue; it answers whether the event is kept. */
    using EventReader = Bool (*) (Display*, XEvent*, xEvent*);
    using EventReaderSetter = EventReader (*) (Display*, int, EventReader);

    /** The core protocol's events: every kind a window of the framework's gets. The first
        two numbers are the replies' and errors' (the first event, the key press, is 2: the
        framework takes its name back from the library's headers), the generic event goes
        another way. */
    constexpr int firstCoreEvent = 2;
    constexpr int lastCoreEvent = GenericEvent - 1;

    /** What the library's reading and the posted check share. The library reads on whichever
        thread makes a call, with the connection locked; the check runs on the message thread.
        Kept for the whole program: the library may hold a converter of ours until its
        connection closes, and that converter only forwards once the watch is over. */
    struct QueuedEventsWatch
    {
        std::atomic<Display*> display { nullptr };
        std::array<std::atomic<EventReader>, LASTEvent> libraryReaders {};
        std::atomic<bool> checkPosted { false };
        std::function<void()> checked; // message thread only
        EventReaderSetter setReader = nullptr;
        juce::DynamicLibrary library;
    };

    QueuedEventsWatch& queuedEventsWatch()
    {
        static QueuedEventsWatch watch;
        return watch;
    }

    void checkEventsReadBehindTheLoop();

    /** Reads the event as the library does, and asks for one check once the call that read
        it is over. No call of the library's here: the connection is locked. */
    Bool readEventAndPostCheck (Display* display, XEvent* event, xEvent* wire)
    {
        auto& watch = queuedEventsWatch();
        const auto reader = watch.libraryReaders[(size_t) (wire->u.u.type & 0x7f)].load();
        const Bool kept = reader != nullptr ? reader (display, event, wire) : False;

        if (kept && display == watch.display.load() && ! watch.checkPosted.exchange (true))
            if (! juce::MessageManager::callAsync (checkEventsReadBehindTheLoop))
                watch.checkPosted = false;

        return kept;
    }

    /** Runs as a message of its own, after whatever call read the events: what the
        framework's handler has not taken by then waits with nothing to wake the loop. */
    void checkEventsReadBehindTheLoop()
    {
        auto& watch = queuedEventsWatch();
        auto* display = watch.display.load();

        if (display == nullptr)
        {
            watch.checkPosted = false;
            return;
        }

        if (watch.checked)
            watch.checked();

        auto& x = *juce::X11Symbols::getInstance();
        int waiting = 0;
        int connection = -1;

        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            // What the library holds, and what it can read without waiting: events in the
            // connection's own buffers are as unseen by the message loop as those in the
            // queue. Those it reads in now are handled just below, so they post no check.
            waiting = x.xEventsQueued (display, QueuedAfterReading);
            connection = x.xConnectionNumber (display);
        }

        // From here on an event read in may come after the handler's last look.
        watch.checkPosted = false;

        // The framework's own handler, as when the connection becomes readable: it handles
        // everything waiting, in order.
        if (waiting > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    }

    /** The framework's connection to the window system, if it has one. */
    Display* frameworkDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }
}
#endif

PX_QueuedWindowEvents::PX_QueuedWindowEvents (std::function<void()> checked)
{
#if JUCE_LINUX || JUCE_BSD
    auto& watch = queuedEventsWatch();
    auto* display = frameworkDisplay();

    // One watch at a time: the library's converters have no room for more.
    jassert (watch.display.load() == nullptr);

    if (display == nullptr || watch.display.load() != nullptr)
        return;

    // The framework opened the library by this name; this is the same one, already loaded.
    if (watch.setReader == nullptr && watch.library.open ("libX11.so.6"))
        watch.setReader = reinterpret_cast<EventReaderSetter> (watch.library.getFunction ("XESetWireToEvent"));

    if (watch.setReader == nullptr)
        return;

    // Locked, no other thread reads an event until every converter is in place.
    juce::XWindowSystemUtilities::ScopedXLock lock;

    // The library's converters are the same for every connection; one kept from an earlier
    // watch stays.
    for (int type = firstCoreEvent; type <= lastCoreEvent; ++type)
        if (auto* before = watch.setReader (display, type, readEventAndPostCheck);
            before != readEventAndPostCheck && watch.libraryReaders[(size_t) type].load() == nullptr)
            watch.libraryReaders[(size_t) type] = before;

    watch.checked = std::move (checked);
    watch.display = display;
    watching = true;

    // Whatever the window's opening read in before now is looked at once.
    if (! watch.checkPosted.exchange (true) && ! juce::MessageManager::callAsync (checkEventsReadBehindTheLoop))
        watch.checkPosted = false;
#else
    juce::ignoreUnused (checked, watching);
#endif
}

PX_QueuedWindowEvents::~PX_QueuedWindowEvents()
{
#if JUCE_LINUX || JUCE_BSD
    if (! watching)
        return;

    auto& watch = queuedEventsWatch();
    auto* display = watch.display.exchange (nullptr);
    watch.checked = nullptr;

    // The library's own converters go back, unless the connection has gone meanwhile.
    if (display == nullptr || display != frameworkDisplay())
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;

    for (int type = firstCoreEvent; type <= lastCoreEvent; ++type)
        if (auto* reader = watch.libraryReaders[(size_t) type].load())
            if (auto* current = watch.setReader (display, type, reader); current != readEventAndPostCheck)
                watch.setReader (display, type, current); // someone else's now: left to them
#endif
}
