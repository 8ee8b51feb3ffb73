#include "platform/PX_InterProcessLock.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if JUCE_LINUX
    #include <sys/sysmacros.h>
#endif

struct PX_InterProcessLock::SharedState
{
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;     // the holding thread, or the one acquiring the file lock
    int depth = 0;             // enters of the owner not yet matched by an exit
    int fileDescriptor = -1;   // open while the lock is held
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

    /** Who holds a lock file, as the system tells it: the holding process and the file.
        All zero when it cannot be told (no holder, or a system that does not say). */
    struct LockFileHold
    {
        long pid = 0;
        unsigned long deviceMajor = 0, deviceMinor = 0;
        unsigned long long inode = 0;

        bool operator== (const LockFileHold& other) const noexcept
        {
            return pid == other.pid && deviceMajor == other.deviceMajor && deviceMinor == other.deviceMinor && inode == other.inode;
        }
    };

    /** The holder of the file lock on that file now. Linux lists every file lock in
        /proc/locks ("1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF", hex
        device numbers; a waiter's line carries "->"); elsewhere the holder stays unknown. */
    LockFileHold findLockFileHold (const juce::File& file)
    {
#if JUCE_LINUX
        struct stat info {};

        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return {};

        // Read as a stream: the file shows a size of 0, so a reader that trusts the size reads nothing.
        std::ifstream listing ("/proc/locks");

        for (std::string text; std::getline (listing, text);)
        {
            auto fields = juce::StringArray::fromTokens (juce::String (text), " ", "");
            fields.removeEmptyStrings();   // the columns are padded with more than one space

            if (fields.size() < 6 || fields[1] != "FLOCK")
                continue;

            const auto place = juce::StringArray::fromTokens (fields[5], ":", "");

            if (place.size() != 3)
                continue;

            LockFileHold hold;
            hold.pid = (long) fields[4].getLargeIntValue();
            hold.deviceMajor = (unsigned long) place[0].getHexValue64();
            hold.deviceMinor = (unsigned long) place[1].getHexValue64();
            hold.inode = (unsigned long long) place[2].getLargeIntValue();

            // A holder of another PID namespace shows as 0 or less: it cannot be told apart.
            if (hold.inode == (unsigned long long) info.st_ino && hold.deviceMajor == (unsigned long) major (info.st_dev)
                && hold.deviceMinor == (unsigned long) minor (info.st_dev))
                return hold.pid > 0 ? hold : LockFileHold {};
        }
#else
        juce::ignoreUnused (file);
#endif
        return {};
    }

    /** For each lock file, the hold that a bounded wait of this process gave up on, and
        whether one did. Kept for the whole process, past every lock object of the file: an
        instance made later while that hold goes on does not wait for it again. */
    struct HoldGivenUpOn
    {
        bool marked = false;
        LockFileHold hold;
    };

    std::mutex holdsGivenUpOnLock;
    std::map<juce::String, HoldGivenUpOn> holdsGivenUpOn;   // by lock file

    constexpr int lockFileCannotBeOpened = -1;
    constexpr int lockFileHeldElsewhere = -2;

    /** The end of one bounded wait, on the lock's clock. The clock is first read when the
        lock is found taken, so an entry that finds it free reads no clock at all. */
    class WaitDeadline
    {
    public:
        WaitDeadline (const PX_MillisecondClock& c, int timeOutMillisecs) : clock (c), limit (timeOutMillisecs) {}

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
            }

            return now - start >= (juce::uint32) limit;
        }

    private:
        const PX_MillisecondClock& clock;
        const int limit;
        bool started = false;
        juce::uint32 start = 0;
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
    HoldGivenUpOn givenUpOn;

    {
        std::lock_guard<std::mutex> guard (holdsGivenUpOnLock);
        givenUpOn = holdsGivenUpOn[key];
    }

    auto note = [&key] (const HoldGivenUpOn& mark) {
        std::lock_guard<std::mutex> guard (holdsGivenUpOnLock);
        holdsGivenUpOn[key] = mark;
    };

    if (givenUpOn.marked)
    {
        const auto tried = acquire (0);

        if (tried != Entry::busy)
        {
            if (tried == Entry::entered)
                note ({});

            return tried;
        }

        // The same hold goes on (or no holder can be told, as before): only the try. A holder
        // that let go is not that hold any more; whoever holds now is waited for.
        if (findLockFileHold (lockFile) == givenUpOn.hold)
            return Entry::busy;
    }

    const auto entry = acquire (juce::jmax (0, maxWaitMillisecs));

    if (entry == Entry::busy)
        note ({ true, findLockFileHold (lockFile) });
    else if (entry == Entry::entered)
        note ({});

    return entry;
}

void PX_InterProcessLock::waitAgainForItsHolder()
{
    std::lock_guard<std::mutex> guard (holdsGivenUpOnLock);
    holdsGivenUpOn.erase (lockFile.getFullPathName());
}

PX_InterProcessLock::Entry PX_InterProcessLock::acquire (int timeOutMillisecs)
{
    const auto me = std::this_thread::get_id();
    WaitDeadline deadline (clock, timeOutMillisecs);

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
