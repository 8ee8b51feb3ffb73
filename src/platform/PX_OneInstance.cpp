// Built apart from the other sources, with the framework's declarations of the X window
// system (JUCE_GUI_BASICS_INCLUDE_XHEADERS, CMakeLists.txt), which it keeps out of every
// other unit.
#include <JuceHeader.h>

#include "platform/PX_OneInstance.h"

#include <optional>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** What stands at the path, judged from its own entry (a link is not followed). */
    PX_OneInstance::PipeFault oneInstancePipeFault (const struct stat& info)
    {
        using Fault = PX_OneInstance::PipeFault;

        if (S_ISLNK (info.st_mode))
            return Fault::symbolicLink;
        if (S_ISREG (info.st_mode))
            return Fault::file;
        if (S_ISDIR (info.st_mode))
            return Fault::folder;
        if (! S_ISFIFO (info.st_mode))
            return Fault::notAPipe;
        if (info.st_uid != ::geteuid())
            return Fault::otherOwner;
        if ((info.st_mode & 077) != 0)
            return Fault::openToOthers;

        return Fault::none;
    }

    /** Opens the user's own named pipe at the path, for the flags given: the entry is
        checked, and the pipe opened is checked to be that same entry, so that nothing put in
        its place meanwhile is opened or written. -1 (and the fault) otherwise. */
    int oneInstanceOpenOwnPipe (const juce::File& path, int flags, PX_OneInstance::PipeFault& fault)
    {
        struct stat entry {};

        if (::lstat (path.getFullPathName().toRawUTF8(), &entry) != 0)
        {
            fault = PX_OneInstance::PipeFault::missing;
            return -1;
        }

        if (fault = oneInstancePipeFault (entry); fault != PX_OneInstance::PipeFault::none)
            return -1;

        const int fd = ::open (path.getFullPathName().toRawUTF8(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);

        if (fd < 0)
        {
            // A pipe that nobody reads refuses a writer.
            fault = errno == ENXIO ? PX_OneInstance::PipeFault::noListener : PX_OneInstance::PipeFault::missing;
            return -1;
        }

        struct stat opened {};

        if (::fstat (fd, &opened) != 0 || opened.st_dev != entry.st_dev || opened.st_ino != entry.st_ino
            || oneInstancePipeFault (opened) != PX_OneInstance::PipeFault::none)
        {
            ::close (fd);
            fault = PX_OneInstance::PipeFault::missing;
            return -1;
        }

        return fd;
    }

#if JUCE_LINUX || JUCE_BSD
    /** A number the window manager keeps in a property of the window, if it keeps it. */
    std::optional<unsigned long> oneInstanceCardinal (::Display* display, ::Window window, const char* name)
    {
        const auto atom = juce::XWindowSystemUtilities::Atoms::getIfExists (display, name);

        if (atom == None)
            return std::nullopt;

        juce::XWindowSystemUtilities::GetXProperty property (display, window, atom, 0, 1, false, XA_CARDINAL);

        if (! property.success || property.numItems != 1 || property.actualFormat != 32)
            return std::nullopt;

        return *reinterpret_cast<const unsigned long*> (property.data);
    }
#endif
}

PX_OneInstance::PX_OneInstance (const juce::File& folder, const PX_MillisecondClock& c)
    : lockFile (folder.getChildFile ("HolvarinVST.instance.lock")),
      pipeFile (folder.getChildFile ("HolvarinVST.front")),
      clock (c)
{
    folder.createDirectory();
    lockDescriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    // A lock file that cannot be had at all (a folder that cannot be written) cannot tell of
    // another program: this one runs, as before.
    if (lockDescriptor >= 0 && ::flock (lockDescriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    {
        anotherRuns = true;
        return;
    }

    // Whose the lock is, for a later program to name when this one does not answer it.
    if (lockDescriptor >= 0 && ::ftruncate (lockDescriptor, 0) == 0)
    {
        const auto process = juce::String (::getpid()) + "\n";
        [[maybe_unused]] const auto written = ::pwrite (lockDescriptor, process.toRawUTF8(), process.getNumBytesAsUTF8(), 0);
    }

    // The pipe at once: a later program that finds the lock taken finds the pipe too, even
    // while this one still starts. Whatever else stands in its place (left behind, or put
    // there) makes way; a folder cannot, and then no one is called to the front.
    const auto path = pipeFile.getFullPathName().toRawUTF8();

    if (struct stat entry {}; ::lstat (path, &entry) != 0 || oneInstancePipeFault (entry) != PipeFault::none)
    {
        ::unlink (path);
        ::mkfifo (path, 0600);
    }

    // Opened for writing too, so that a caller that closes its end leaves no end of file
    // behind to wake the loop again and again.
    PipeFault fault = PipeFault::none;
    pipeDescriptor = oneInstanceOpenOwnPipe (pipeFile, O_RDWR, fault);
}

PX_OneInstance::~PX_OneInstance()
{
    if (listening)
        juce::LinuxEventLoop::unregisterFdCallback (pipeDescriptor);

    if (pipeDescriptor >= 0)
        ::close (pipeDescriptor);

    if (lockDescriptor >= 0)
        ::close (lockDescriptor);   // the lock goes with it
}

void PX_OneInstance::listen (juce::Component& window)
{
    if (pipeDescriptor < 0 || listening)
        return;

    listening = true;
    juce::Component::SafePointer<juce::Component> shown (&window);

    juce::LinuxEventLoop::registerFdCallback (pipeDescriptor, [shown] (int fd) {
        char words[64];
        bool called = false;

        while (::read (fd, words, sizeof (words)) > 0)
            called = true;

        if (! called || shown == nullptr)
            return;

        if (auto* peer = shown->getPeer())
            peer->setMinimised (false);

        shown->setVisible (true);
        // Onto the user's workspace first: asked to activate a window on another one, a
        // window manager may only mark it, or take the user away to it.
        moveToCurrentWorkspace (*shown);
        shown->toFront (true);
    });
}

PX_OneInstance::Call PX_OneInstance::callTheFirst() const
{
    Call call;
    call.firstProcess = findLockHolder();
    const auto start = clock.getMillisecondCounter();
    const auto waited = [this, start] { return (int) (clock.getMillisecondCounter() - start); };
    int fd = -1;

    // The first makes its pipe right after it takes the lock: a moment at most.
    while ((fd = oneInstanceOpenOwnPipe (pipeFile, O_WRONLY, call.fault)) < 0)
    {
        if (waited() > pipePatienceMs)
            return call;

        juce::Thread::sleep (20);
    }

    // A pipe still full of unread calls takes no more; the first reads them all at once.
    const char word = 'f';
    [[maybe_unused]] const auto written = ::write (fd, &word, 1);

    // The first has answered once it read the call; it reads calls once its window is open.
    for (;;)
    {
        int unread = 0;

        if (::ioctl (fd, FIONREAD, &unread) != 0 || unread == 0)
        {
            call.answered = true;
            break;
        }

        if (waited() > answerPatienceMs)
            break;

        juce::Thread::sleep (20);
    }

    ::close (fd);
    return call;
}

int PX_OneInstance::findLockHolder() const
{
    // The holder wrote its process number into the lock file as it took the lock.
    char text[32] {};
    const auto length = lockDescriptor >= 0 ? ::pread (lockDescriptor, text, sizeof (text) - 1, 0) : -1;
    const auto process = length > 0 ? juce::String (text).trim() : juce::String();

    if (! process.containsOnly ("0123456789") || process.length() > 9)
        return 0;

    // A number left by a program that ended (the lock went with it) names no one.
    const int holder = process.getIntValue();
    return holder > 0 && (::kill (holder, 0) == 0 || errno == EPERM) ? holder : 0;
}

void PX_OneInstance::moveToCurrentWorkspace (juce::Component& window)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr || window.getPeer() == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto handle = (::Window) window.getWindowHandle();
    const auto root = x.xRootWindow (display, x.xDefaultScreen (display));
    const auto current = oneInstanceCardinal (display, root, "_NET_CURRENT_DESKTOP");
    const auto own = oneInstanceCardinal (display, handle, "_NET_WM_DESKTOP");
    constexpr unsigned long onEveryWorkspace = 0xffffffff;

    if (! current.has_value() || (own.has_value() && (*own == *current || *own == onEveryWorkspace)))
        return;

    // The window manager moves it, as the user asked for it (2: on the user's own request,
    // as a pager asks).
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = handle;
    event.xclient.message_type = juce::XWindowSystemUtilities::Atoms::getCreating (display, "_NET_WM_DESKTOP");
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) *current;
    event.xclient.data.l[1] = 2;
    x.xSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x.xFlush (display);
#else
    juce::ignoreUnused (window);
#endif
}
