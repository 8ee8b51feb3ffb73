#pragma once

#include <JuceHeader.h>
#include <memory>

#include "platform/PX_MillisecondClock.h"

/** A named lock that excludes other threads of this process and other processes alike.

    It is re-entrant: the thread that holds it may enter again and must exit as often.
    Every lock object of one lock file in this process shares one state, so two plug-in
    instances in one host exclude each other too. Across processes a file lock on
    "<name>.lock" is held while the lock is held, in the folder given: for a lock that guards
    a file, that file's own folder, so every process that reaches the file, from whatever
    home, meets the same lock. When that file cannot be opened, entering fails instead of
    pretending success.

    Shaped like juce::InterProcessLock (enter, exit, ScopedLockType).
*/
class PX_InterProcessLock
{
public:
    /** A lock whose file lies in that folder. A bounded wait measures its time on that clock,
        which must outlive the lock: it is read only once the lock was found taken. */
    PX_InterProcessLock (const juce::String& name, const juce::File& folder,
                         const PX_MillisecondClock& clock = PX_MillisecondClock::system());
    /** Leaves whatever this object still holds, so that other processes are not locked out. */
    ~PX_InterProcessLock();

    /** Waits for the lock: for ever with a negative time-out, else at most that many
        milliseconds. True when this thread now holds it. */
    bool enter (int timeOutMillisecs = -1);

    /** How a bounded entry ended. */
    enum class Entry
    {
        entered,      // this thread now holds the lock
        busy,         // another holder kept it for the whole wait
        unavailable   // its file cannot be opened
    };

    /** Waits at most that many milliseconds for the lock, for a caller that a user or a host
        waits on. Once such a wait for this lock file ran out in this process, later ones,
        through any lock object of the file made before or after, only try, without waiting,
        while that hold goes on: a holder that hangs or was stopped costs one wait, not one
        for every caller after it. The hold counts as over once the lock is had, or seen free
        by a light look every few milliseconds meanwhile: the next holder, even the same
        program taking the lock again, is waited for, so its short hold delays an entry but
        does not fail it. Who holds the file is never asked. */
    Entry enterWithin (int maxWaitMillisecs);

    /** The next enterWithin of this lock file waits its full time even while the hold it
        gave up on goes on: the user asked to wait for that holder again. */
    void waitAgainForItsHolder();

    /** Whether a wait of this process gave up on the present hold of this lock file, so that
        entries only try until the lock is seen free. */
    bool isHeldElsewhereGivenUpOn() const;

    /** Whether an entry of this process waits for this lock file now, having found it taken. */
    bool isWaitedFor() const;

    /** Leaves one level of a successful enter; on the last level the lock is free. */
    void exit();

    /** The file held locked while the lock is held. */
    const juce::File& getLockFile() const noexcept { return lockFile; }

    /** Enters the lock for its lifetime: waiting for ever, or as enterWithin when a longest
        wait is given. */
    class ScopedLockType
    {
    public:
        explicit ScopedLockType (PX_InterProcessLock& l) : lock (l), entry (l.enter() ? Entry::entered : Entry::unavailable) {}
        ScopedLockType (PX_InterProcessLock& l, int maxWaitMillisecs) : lock (l), entry (l.enterWithin (maxWaitMillisecs)) {}
        ~ScopedLockType()
        {
            if (isLocked()) lock.exit();
        }

        bool isLocked() const noexcept { return entry == Entry::entered; }
        Entry getEntry() const noexcept { return entry; }

    private:
        PX_InterProcessLock& lock;
        const Entry entry;

        JUCE_DECLARE_NON_COPYABLE (ScopedLockType)
    };

    struct SharedState;

private:
    Entry acquire (int timeOutMillisecs);

    const juce::File lockFile;
    const PX_MillisecondClock& clock;
    std::shared_ptr<SharedState> state;
    int enteredHere = 0;   // levels entered through this object, so that its end can leave them

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_InterProcessLock)
};
