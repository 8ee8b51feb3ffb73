#pragma once

#include <JuceHeader.h>
#include <sys/types.h>

#include "support/TestDeadline.h"

/** Another process that holds a file lock on a file (flock, exclusive, as the program's own
    lock takes it) until the test lets it go: the holder that hangs, or that was stopped, as a
    user meets it. The test asks whether it still holds after the call under test returned,
    which shows that the call did not wait for it, however fast the machine.

    The holder lets go by itself after safetySeconds, only so that code which waits for
    ever ends the test in a failure instead of hanging it; holds() is false from then on.
    That is the test-wide deadline: a test on a loaded machine may hold it for minutes. */
class LockHolder
{
public:
    static constexpr int safetySeconds = testDeadline::eventSeconds;

    /** Returns once the other process holds the lock on that file (its folder is made). */
    explicit LockHolder (const juce::File& lockFile);
    /** Lets go, if it still holds, and waits for the process to end. */
    ~LockHolder();

    /** Whether the other process took the lock at all. */
    bool tookIt() const noexcept { return took; }
    /** True while the other process still holds the lock: it has not let go by itself. */
    bool holds() const;
    /** Lets go and waits for the process to end; the lock is free when it returns. */
    void release();
    /** Lets go, the process going on: the lock is free when it returns true. */
    bool letGoForNow();
    /** Takes the lock again after letGoForNow, as the same process: true once it holds it. */
    bool takeAgain();

private:
    /** Sends the word and reads the answer: whether it is the one expected. */
    bool tell (char word, char expected);

    pid_t child = -1;
    int releaseWrite = -1;   // closed by the test to let go
    int statusRead = -1;     // 'h' once held, 'r' just before it lets go by itself, the answer to each word
    bool took = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockHolder)
};
