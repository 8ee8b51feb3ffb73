#include "platform/PX_InterProcessLock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

struct PX_InterProcessLock::SharedState
{
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;     // the holding thread, or the one acquiring the file lock
    int depth = 0;             // enters of the owner not yet matched by an exit
    int fileDescriptor = -1;   // open while the lock is held
    bool holderStuck = false;  // a bounded wait ran out, and the lock was not had since
};

namespace
{
    std::mutex registryLock;
    std::map<juce::String, std::weak_ptr<PX_InterProcessLock::SharedState>> registry;   // by lock file

    std::shared_ptr<PX_InterProcessLock::SharedState> getSharedState (const juce::File& lockFile)
    {
        std::lock_guard<std::mutex> guard (registryLock);
        auto& entry = registry[lockFile.getFullPathName()];

        if (auto existing = entry.lock())
            return existing;

        auto created = std::make_shared<PX_InterProcessLock::SharedState>();
        entry = created;
        return created;
    }

    constexpr int lockFileCannotBeOpened = -1;
    constexpr int lockFileHeldElsewhere = -2;

    /** Opens and locks the lock file: its descriptor, lockFileCannotBeOpened, or
        lockFileHeldElsewhere when the time ran out. */
    int openAndLock (const juce::File& file, int timeOutMillisecs)
    {
        file.getParentDirectory().createDirectory();

        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

        if (fd < 0)
            return lockFileCannotBeOpened;

        if (timeOutMillisecs < 0)
        {
            for (;;)
            {
                if (::flock (fd, LOCK_EX) == 0)
                    return fd;

                if (errno != EINTR)
                    break;
            }
        }
        else
        {
            const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeOutMillisecs;

            for (;;)
            {
                if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                    return fd;

                if (errno != EWOULDBLOCK && errno != EINTR)
                    break;

                if (juce::Time::getMillisecondCounterHiRes() >= deadline)
                {
                    ::close (fd);
                    return lockFileHeldElsewhere;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        ::close (fd);
        return lockFileCannotBeOpened;
    }
}

PX_InterProcessLock::PX_InterProcessLock (const juce::String& lockName, const juce::File& folder)
    : lockFile (folder.getChildFile (juce::File::createLegalFileName (lockName) + ".lock")),
      state (getSharedState (lockFile))
{
}

PX_InterProcessLock::~PX_InterProcessLock()
{
    std::unique_lock<std::mutex> guard (state->mutex);

    if (enteredHere > 0 && state->owner == std::this_thread::get_id())
    {
        guard.unlock();

        for (int levels = enteredHere; --levels >= 0;)
            exit();
    }
}

bool PX_InterProcessLock::enter (int timeOutMillisecs)
{
    return acquire (timeOutMillisecs) == Entry::entered;
}

PX_InterProcessLock::Entry PX_InterProcessLock::enterWithin (int maxWaitMillisecs)
{
    bool stuck = false;

    {
        std::lock_guard<std::mutex> guard (state->mutex);
        stuck = state->holderStuck;
    }

    const auto entry = acquire (stuck ? 0 : juce::jmax (0, maxWaitMillisecs));

    std::lock_guard<std::mutex> guard (state->mutex);

    if (entry == Entry::busy)
        state->holderStuck = true;
    else if (entry == Entry::entered)
        state->holderStuck = false;

    return entry;
}

PX_InterProcessLock::Entry PX_InterProcessLock::acquire (int timeOutMillisecs)
{
    const auto me = std::this_thread::get_id();
    const auto start = std::chrono::steady_clock::now();

    {
        std::unique_lock<std::mutex> guard (state->mutex);

        if (state->depth > 0 && state->owner == me)
        {
            ++state->depth;
            ++enteredHere;
            return Entry::entered;
        }

        auto isFree = [this] { return state->depth == 0; };

        if (timeOutMillisecs < 0)
            state->released.wait (guard, isFree);
        else if (! state->released.wait_until (guard, start + std::chrono::milliseconds (timeOutMillisecs), isFree))
            return Entry::busy;

        // Claim it for this thread while the file lock is taken without the mutex held.
        state->owner = me;
        state->depth = 1;
    }

    int remaining = timeOutMillisecs;

    if (timeOutMillisecs >= 0)
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
        remaining = juce::jmax (0, timeOutMillisecs - (int) elapsed);
    }

    const int fd = openAndLock (lockFile, remaining);

    std::lock_guard<std::mutex> guard (state->mutex);

    if (fd < 0)
    {
        state->owner = {};
        state->depth = 0;
        state->released.notify_all();
        return fd == lockFileHeldElsewhere ? Entry::busy : Entry::unavailable;
    }

    state->fileDescriptor = fd;
    ++enteredHere;
    return Entry::entered;
}

void PX_InterProcessLock::exit()
{
    std::lock_guard<std::mutex> guard (state->mutex);

    // Leaving a lock that this thread does not hold is a caller's fault; it changes nothing.
    if (state->depth == 0 || state->owner != std::this_thread::get_id())
    {
        jassertfalse;
        return;
    }

    // Another object of the same name may have entered on this thread; count it there.
    if (enteredHere > 0)
        --enteredHere;

    if (--state->depth > 0)
        return;

    ::flock (state->fileDescriptor, LOCK_UN);
    ::close (state->fileDescriptor);
    state->fileDescriptor = -1;
    state->owner = {};
    state->released.notify_all();
}
