#include "platform/PX_InterProcessLock.h"
#include "platform/PX_ThreadName.h"

#include <atomic>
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
    std::atomic<int> boundedWaits { 0 };   // entries that found it taken and wait a while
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

    /** The lock files a bounded wait of this process gave up on while their hold goes on:
        later entries only try. Kept for the whole process, past every lock object of the
        file, so an instance made later does not wait for that hold again. A light look at
        each of them, every freeLookIntervalMs on a thread of its own, ends the mark as soon
        as the lock is seen free: the next holder, even the same program taking it again, is
        waited for. Nothing here asks who holds the file, which a file system or a PID
        namespace can hide. */
    class LockGivenUpOnMarks
    {
    public:
        static constexpr int freeLookIntervalMs = 20;

        ~LockGivenUpOnMarks()
        {
            {
                std::lock_guard<std::mutex> guard (mutex);
                stopping = true;
            }

            changed.notify_all();

            if (looker.joinable())
                looker.join();
        }

        bool isMarked (const juce::String& key)
        {
            std::lock_guard<std::mutex> guard (mutex);
            return marks.count (key) != 0;
        }

        void mark (const juce::String& key, const juce::File& lockFile, std::shared_ptr<PX_InterProcessLock::SharedState> state)
        {
            std::lock_guard<std::mutex> guard (mutex);
            marks[key] = { lockFile, std::move (state) };

            if (! looking && ! stopping)
            {
                if (looker.joinable())
                    looker.join();   // it ended, or is about to: it found no marks left

                looking = true;
                looker = std::thread ([this] { lookForFreeLocks(); });
            }
        }

        void clear (const juce::String& key)
        {
            std::lock_guard<std::mutex> guard (mutex);
            marks.erase (key);
        }

    private:
        struct Marked
        {
            juce::File lockFile;
            std::shared_ptr<PX_InterProcessLock::SharedState> state;
        };

        /** Whether no one holds the lock now: this process neither holds it nor is taking it,
            and it can be had for an instant. Under the state's mutex, so no thread of this
            process meets the look. */
        static bool isFree (const Marked& marked)
        {
            std::lock_guard<std::mutex> guard (marked.state->mutex);

            if (marked.state->depth > 0)
                return false;

            const int fd = ::open (marked.lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);

            if (fd < 0)
                return false;

            const bool free = ::flock (fd, LOCK_EX | LOCK_NB) == 0;

            if (free)
                ::flock (fd, LOCK_UN);

            ::close (fd);
            return free;
        }

        void lookForFreeLocks()
        {
            PX_ThreadName::nameThisThread ("Lock Look Thread");
            std::unique_lock<std::mutex> guard (mutex);

            while (! stopping && ! marks.empty())
            {
                changed.wait_for (guard, std::chrono::milliseconds (freeLookIntervalMs), [this] { return stopping; });

                auto toLookAt = marks;
                guard.unlock();
                juce::StringArray seenFree;

                for (const auto& [key, marked] : toLookAt)
                    if (isFree (marked))
                        seenFree.add (key);

                guard.lock();

                for (const auto& key : seenFree)
                    marks.erase (key);
            }

            looking = false;
        }

        std::mutex mutex;
        std::condition_variable changed;
        std::map<juce::String, Marked> marks;   // by lock file
        std::thread looker;
        bool looking = false;
        bool stopping = false;
    };

    LockGivenUpOnMarks& lockGivenUpOnMarks()
    {
        static LockGivenUpOnMarks marks;
        return marks;
    }

    constexpr int lockFileCannotBeOpened = -1;
    constexpr int lockFileHeldElsewhere = -2;

    /** The end of one bounded wait, on the lock's clock. The clock is first read when the
        lock is found taken, so an entry that finds it free reads no clock at all; from then
        until the wait ends, the wait is counted in waits. */
    class WaitDeadline
    {
    public:
        WaitDeadline (const PX_MillisecondClock& c, int timeOutMillisecs, std::atomic<int>& w) : clock (c), limit (timeOutMillisecs), waits (w) {}

        ~WaitDeadline()
        {
            if (counted)
                --waits;
        }

        bool isForEver() const noexcept { return limit < 0; }

        /** True once the time given has gone by since the first call. */
        bool hasPassed() noexcept
        {
            if (limit < 0)
                return false;

            const auto now = clock.getMillisecondCounter();

            if (! started)
            {
                start = now;
                started = true;

                if (limit > 0)
                {
                    ++waits;
                    counted = true;
                }
            }

            return now - start >= (juce::uint32) limit;
        }

    private:
        const PX_MillisecondClock& clock;
        const int limit;
        std::atomic<int>& waits;
        bool started = false, counted = false;
        juce::uint32 start = 0;

        JUCE_DECLARE_NON_COPYABLE (WaitDeadline)
    };

    /** Opens and locks the lock file: its descriptor, lockFileCannotBeOpened, or
        lockFileHeldElsewhere when the time ran out. */
    int openAndLock (const juce::File& file, WaitDeadline& deadline)
    {
        file.getParentDirectory().createDirectory();

        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

        if (fd < 0)
            return lockFileCannotBeOpened;

        if (deadline.isForEver())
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
            for (;;)
            {
                if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                    return fd;

                if (errno != EWOULDBLOCK && errno != EINTR)
                    break;

                if (deadline.hasPassed())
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

PX_InterProcessLock::PX_InterProcessLock (const juce::String& lockName, const juce::File& folder, const PX_MillisecondClock& c)
    : lockFile (folder.getChildFile (juce::File::createLegalFileName (lockName) + ".lock")),
      clock (c),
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
    const auto key = lockFile.getFullPathName();
    auto& marks = lockGivenUpOnMarks();

    // The hold a wait gave up on goes on, as far as this process saw: only the try.
    const auto entry = acquire (marks.isMarked (key) ? 0 : juce::jmax (0, maxWaitMillisecs));

    if (entry == Entry::busy)
        marks.mark (key, lockFile, state);
    else if (entry == Entry::entered)
        marks.clear (key);

    return entry;
}

bool PX_InterProcessLock::isHeldElsewhereGivenUpOn() const
{
    return lockGivenUpOnMarks().isMarked (lockFile.getFullPathName());
}

bool PX_InterProcessLock::isWaitedFor() const
{
    return state->boundedWaits.load() > 0;
}

void PX_InterProcessLock::waitAgainForItsHolder()
{
    lockGivenUpOnMarks().clear (lockFile.getFullPathName());
}

PX_InterProcessLock::Entry PX_InterProcessLock::acquire (int timeOutMillisecs)
{
    const auto me = std::this_thread::get_id();
    WaitDeadline deadline (clock, timeOutMillisecs, state->boundedWaits);

    {
        std::unique_lock<std::mutex> guard (state->mutex);

        if (state->depth > 0 && state->owner == me)
        {
            ++state->depth;
            ++enteredHere;
            return Entry::entered;
        }

        auto isFree = [this] { return state->depth == 0; };

        if (deadline.isForEver())
        {
            state->released.wait (guard, isFree);
        }
        else
        {
            // A release wakes the wait at once; the slices only let the clock be read.
            while (! isFree())
            {
                if (deadline.hasPassed())
                    return Entry::busy;

                state->released.wait_for (guard, std::chrono::milliseconds (2), isFree);
            }
        }

        // Claim it for this thread while the file lock is taken without the mutex held.
        state->owner = me;
        state->depth = 1;
    }

    // The same wait goes on for the file lock: what waiting for another thread took is gone.
    const int fd = openAndLock (lockFile, deadline);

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
