#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PX_InterProcessLock.h"
#include "support/LockHolder.h"
#include "support/TestDeadline.h"

namespace
{
    /** The folder the test's locks keep their files in. */
    struct LockFolder
    {
        juce::TemporaryFile root;

        LockFolder() { root.getFile().createDirectory(); }
        ~LockFolder() { root.getFile().deleteRecursively(); }
        juce::File get() const { return root.getFile(); }
    };

    /** Lets the holder go once an entry of this process waits for the lock (or once told to
        stop): a short hold that the entry must sit out, however slow the machine. */
    struct LetGoOnceWaitedFor
    {
        LetGoOnceWaitedFor (const PX_InterProcessLock& lock, std::function<void()> letGo)
            : watcher ([this, &lock, letGo] {
                  while (! stop)
                  {
                      if (lock.isWaitedFor())
                      {
                          letGo();
                          return;
                      }

                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                  }
              })
        {
        }

        ~LetGoOnceWaitedFor()
        {
            stop = true;
            watcher.join();
        }

        std::atomic<bool> stop { false };
        std::thread watcher;
    };

    /** Until the condition holds, or the test-wide deadline passes. */
    bool lockTestWaitUntil (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }
}

TEST (InterProcessLockConcurrency, IsReentrantForItsThreadAndExcludesOthers)
{
    LockFolder folder;
    PX_InterProcessLock lock ("SettingsFileProcessLock", folder.get());
    PX_InterProcessLock sameNameElsewhere ("SettingsFileProcessLock", folder.get());

    ASSERT_TRUE (lock.enter());
    ASSERT_TRUE (lock.enter (0));   // again on the same thread

    std::atomic<int> otherResult { -1 };
    std::thread other ([&] { otherResult = sameNameElsewhere.enter (50) ? 1 : 0; });
    other.join();
    EXPECT_EQ (otherResult.load(), 0) << "another thread of the process got in";

    lock.exit();
    std::thread stillHeld ([&] { otherResult = sameNameElsewhere.enter (20) ? 1 : 0; });
    stillHeld.join();
    EXPECT_EQ (otherResult.load(), 0) << "one exit of two released the lock";

    lock.exit();
    std::thread afterRelease ([&] {
        otherResult = sameNameElsewhere.enter (testDeadline::eventMs) ? 1 : 0;

        if (otherResult == 1)
            sameNameElsewhere.exit();
    });
    afterRelease.join();
    EXPECT_EQ (otherResult.load(), 1);
}

TEST (InterProcessLockConcurrency, ThreadsNeverOverlapInsideTheLock)
{
    LockFolder folder;
    std::atomic<int> inside { 0 };
    std::atomic<int> overlaps { 0 };
    std::atomic<int> entries { 0 };

    auto worker = [&] {
        PX_InterProcessLock lock ("SettingsFileProcessLock", folder.get());

        for (int i = 0; i < 50; ++i)
        {
            PX_InterProcessLock::ScopedLockType scoped (lock);
            ASSERT_TRUE (scoped.isLocked());

            if (inside.fetch_add (1) != 0)
                ++overlaps;

            ++entries;
            std::this_thread::yield();
            inside.fetch_sub (1);
        }
    };

    std::thread a (worker), b (worker), c (worker);
    a.join();
    b.join();
    c.join();

    EXPECT_EQ (overlaps.load(), 0);
    EXPECT_EQ (entries.load(), 150);
}

TEST (InterProcessLock, ExcludesAnotherProcessUntilItLeaves)
{
    LockFolder folder;
    PX_InterProcessLock lock ("SettingsFileProcessLock", folder.get());

    // Two pipes: the child reports that it holds the lock; the parent tells it to leave.
    // Each side closes the ends it does not use, so a side that dies ends the other's read
    // (end of file) instead of blocking it.
    int ready[2], release[2];
    ASSERT_EQ (::pipe (ready), 0);
    ASSERT_EQ (::pipe (release), 0);

    const pid_t child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        ::close (ready[0]);
        ::close (release[1]);
        PX_InterProcessLock childLock ("SettingsFileProcessLock", folder.get());
        const char ok = childLock.enter (testDeadline::eventMs) ? '1' : '0';
        [[maybe_unused]] auto written = ::write (ready[1], &ok, 1);

        // Holds the lock until the parent says so (or dies), then a while longer, so the
        // parent's wait below is measurable however the two are scheduled.
        char go = 0;
        [[maybe_unused]] auto got = ::read (release[0], &go, 1);
        ::usleep (200 * 1000);

        if (ok == '1')
            childLock.exit();

        ::_exit (0);
    }

    ::close (ready[1]);
    ::close (release[0]);

    char childGotIt = 0;
    const auto gotReport = ::read (ready[0], &childGotIt, 1);
    EXPECT_EQ (gotReport, 1) << "the child ended without a report";
    EXPECT_EQ (childGotIt, '1');

    if (gotReport == 1)
    {
        EXPECT_FALSE (lock.enter (50)) << "entered while another process holds the lock";
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const char go = 'g';
    [[maybe_unused]] auto written = ::write (release[1], &go, 1);
    ::close (release[1]);
    EXPECT_TRUE (lock.enter());   // waits for the child to leave
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 150.0);
    lock.exit();

    int status = 0;
    ::waitpid (child, &status, 0);
    ::close (ready[0]);
}

TEST (InterProcessLock, AHolderThatKeepsItPastABoundedWaitIsNotWaitedForAgain)
{
    using Entry = PX_InterProcessLock::Entry;
    LockFolder folder;
    auto lock = std::make_unique<PX_InterProcessLock> ("SettingsFileProcessLock", folder.get());
    auto sameNameElsewhere = std::make_unique<PX_InterProcessLock> ("SettingsFileProcessLock", folder.get());

    // Another program takes the lock and hangs.
    LockHolder holder (lock->getLockFile());
    ASSERT_TRUE (holder.tookIt());

    EXPECT_EQ (lock->enterWithin (50), Entry::busy);

    // Every later caller of the process, on any thread and through any lock object, only
    // tries: each returns while the holder still holds, though it would wait longer than
    // the holder ever holds.
    const int longerThanTheHolderHolds = (LockHolder::safetySeconds + 5) * 1000;
    EXPECT_EQ (lock->enterWithin (longerThanTheHolderHolds), Entry::busy);
    std::atomic<int> otherEntry { -1 };
    std::thread other ([&] { otherEntry = (int) sameNameElsewhere->enterWithin (longerThanTheHolderHolds); });
    other.join();
    EXPECT_EQ (otherEntry.load(), (int) Entry::busy);
    EXPECT_TRUE (holder.holds()) << "a caller waited for the holder that hangs";

    // So does a lock object made once every one before it is gone, as a host builds the
    // next instance after deleting the last.
    lock.reset();
    sameNameElsewhere.reset();
    PX_InterProcessLock madeLater ("SettingsFileProcessLock", folder.get());
    EXPECT_EQ (madeLater.enterWithin (longerThanTheHolderHolds), Entry::busy);
    EXPECT_TRUE (holder.holds()) << "a lock made later waited for the holder that hangs";

    // Once it is gone, the lock is had at the next try.
    holder.release();
    EXPECT_EQ (madeLater.enterWithin (longerThanTheHolderHolds), Entry::entered);
    madeLater.exit();
}

TEST (InterProcessLock, AfterABoundedWaitRanOutTheNextHolderIsWaitedFor)
{
    using Entry = PX_InterProcessLock::Entry;
    LockFolder folder;
    PX_InterProcessLock lock ("SettingsFileProcessLock", folder.get());
    const int longerThanAHolderHolds = (LockHolder::safetySeconds + 5) * 1000;

    // A holder that hangs costs one wait...
    auto hanging = std::make_unique<LockHolder> (lock.getLockFile());
    ASSERT_TRUE (hanging->tookIt());
    EXPECT_EQ (lock.enterWithin (50), Entry::busy);

    enum class Then
    {
        anotherHolds,                // it lets go and another program holds the lock for a moment
        itTakesItAgain,              // it lets go and, once that was seen, takes the lock again itself
        thisProcessEntersInBetween,  // it lets go, this process enters and leaves, it holds again
        userAsksToWaitAgain          // it goes on holding and the user asks to wait for it again
    };
    struct Case
    {
        const char* name;
        Then then;
    };

    for (const auto& c : { Case { "it lets go and another program holds the lock for a moment", Then::anotherHolds },
                           Case { "it lets go and takes the lock again itself", Then::itTakesItAgain },
                           Case { "it lets go, this process enters and leaves, and it holds the lock again", Then::thisProcessEntersInBetween },
                           Case { "it goes on holding and the user asks to wait for it again", Then::userAsksToWaitAgain } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (lock.isHeldElsewhereGivenUpOn());

        // ...and then holds the lock (or another program does) for a moment, as a save of
        // its own takes it: the entry waits for it and gets the lock.
        switch (c.then)
        {
            case Then::anotherHolds:
                hanging.reset();
                ASSERT_TRUE (lockTestWaitUntil ([&] { return ! lock.isHeldElsewhereGivenUpOn(); }))
                    << "the lock was free, but the hold given up on counts as going on";
                hanging = std::make_unique<LockHolder> (lock.getLockFile());
                ASSERT_TRUE (hanging->tookIt());
                break;

            case Then::itTakesItAgain:
                // The same process, the same file: nothing tells this hold from the last but
                // the moment the lock was free.
                ASSERT_TRUE (hanging->letGoForNow());
                ASSERT_TRUE (lockTestWaitUntil ([&] { return ! lock.isHeldElsewhereGivenUpOn(); }))
                    << "the lock was free, but the hold given up on counts as going on";
                ASSERT_TRUE (hanging->takeAgain());
                break;

            case Then::thisProcessEntersInBetween:
            {
                ASSERT_TRUE (hanging->letGoForNow());
                const auto between = lock.enterWithin (longerThanAHolderHolds);
                ASSERT_EQ (between, Entry::entered);
                EXPECT_FALSE (lock.isHeldElsewhereGivenUpOn()) << "having the lock did not end the hold given up on";
                lock.exit();
                ASSERT_TRUE (hanging->takeAgain());
                break;
            }

            case Then::userAsksToWaitAgain:
                EXPECT_EQ (lock.enterWithin (longerThanAHolderHolds), Entry::busy);
                lock.waitAgainForItsHolder();
                break;
        }

        auto entry = Entry::unavailable;
        {
            LetGoOnceWaitedFor letGo (lock, [&] { hanging->release(); });
            entry = lock.enterWithin (longerThanAHolderHolds);
        }
        EXPECT_EQ (entry, Entry::entered);
        EXPECT_FALSE (hanging->holds());

        if (entry == Entry::entered)
            lock.exit();

        // The holder for the next case: one that hangs, given up on after one wait.
        hanging.reset();
        hanging = std::make_unique<LockHolder> (lock.getLockFile());
        ASSERT_TRUE (hanging->tookIt());
        EXPECT_EQ (lock.enterWithin (50), Entry::busy);
    }
}

TEST (InterProcessLock, FailsWhenItsFileCannotBeOpened)
{
    juce::TemporaryFile root;
    // A file where the lock's folder should be: nothing can be created below it.
    ASSERT_TRUE (root.getFile().replaceWithText ("not a folder"));

    PX_InterProcessLock lock ("SettingsFileProcessLock", root.getFile());
    EXPECT_FALSE (lock.enter (100));
    // told apart from a lock another holder keeps
    EXPECT_EQ (lock.enterWithin (50), PX_InterProcessLock::Entry::unavailable);

    PX_InterProcessLock::ScopedLockType scoped (lock);
    EXPECT_FALSE (scoped.isLocked());
}

TEST (InterProcessLockConcurrency, DestroyedHolderFreesTheLock)
{
    LockFolder folder;

    {
        PX_InterProcessLock forgetful ("SettingsFileProcessLock", folder.get());
        ASSERT_TRUE (forgetful.enter());
        ASSERT_TRUE (forgetful.enter());
    }

    std::atomic<int> result { -1 };
    std::thread other ([&] {
        PX_InterProcessLock lock ("SettingsFileProcessLock", folder.get());
        result = lock.enter (testDeadline::eventMs) ? 1 : 0;

        if (result == 1)
            lock.exit();
    });
    other.join();
    EXPECT_EQ (result.load(), 1);
}
