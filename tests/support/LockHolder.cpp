/*
 * Forks a child that keeps an exclusive flock on the file while the parent steers it over two
 * pipes, one for words to the child and one for its reports. The constructor blocks until the
 * first report. After that each word gets one answer, and closing the word pipe ends the child and
 * with it the lock.
 */
#include "support/LockHolder.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

LockHolder::LockHolder (const juce::File& lockFile)
{
    lockFile.getParentDirectory().createDirectory();
    const juce::String path = lockFile.getFullPathName();
    // Made before the fork, because the child must not allocate memory.
    const char* const rawPath = path.toRawUTF8();

    int releasePipe[2], statusPipe[2];

    if (::pipe2 (releasePipe, O_CLOEXEC) != 0)
        return;

    if (::pipe2 (statusPipe, O_CLOEXEC) != 0)
    {
        ::close (releasePipe[0]);
        ::close (releasePipe[1]);
        return;
    }

    child = ::fork();

    // The child closes its copy of the release pipe's write end, or it would never see the end
    // when the test closes its own.
    if (child == 0)
    {
        // Only calls that are safe after a fork of a program with threads.
        ::close (releasePipe[1]);
        ::close (statusPipe[0]);
        // Opened in the child, so the parent shares no descriptor that could keep the lock alive.
        const int fd = ::open (rawPath, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const bool held = fd >= 0 && ::flock (fd, LOCK_EX) == 0;
        const char report = held ? 'h' : 'x';
        [[maybe_unused]] auto written = ::write (statusPipe[1], &report, 1);

        // Holds until the test closes its end (or ends), or until the safety bound; on the
        // test's word it lets go ('u') and takes the lock again ('t'), answering each.
        for (;;)
        {
            pollfd wait { releasePipe[0], POLLIN, 0 };
            int ready = -1;

            do
                ready = ::poll (&wait, 1, safetySeconds * 1000);
            while (ready < 0 && errno == EINTR);

            // The bound starts anew after each word.
            if (ready == 0)
            {
                const char lettingGo = 'r';
                written = ::write (statusPipe[1], &lettingGo, 1);
                break;
            }

            char word = 0;

            // A read of 0 bytes means the test closed its end.
            if (ready < 0 || ::read (releasePipe[0], &word, 1) != 1)
                break;

            char answer = 'x';

            if (word == 'u' && fd >= 0 && ::flock (fd, LOCK_UN) == 0)
                answer = 'u';
            else if (word == 't' && fd >= 0 && ::flock (fd, LOCK_EX) == 0)
                answer = 'h';

            written = ::write (statusPipe[1], &answer, 1);
        }

        ::_exit (0);   // the lock goes with the process
    }

    ::close (releasePipe[0]);
    ::close (statusPipe[1]);
    // With the parent's copy of the write end closed, reading from a child that is gone returns 0
    // instead of blocking.
    releaseWrite = releasePipe[1];
    statusRead = statusPipe[0];

    if (child < 0)
    {
        release();
        return;
    }

    char report = 0;
    ssize_t got = -1;

    do
        got = ::read (statusRead, &report, 1);
    while (got < 0 && errno == EINTR);

    took = got == 1 && report == 'h';
}

LockHolder::~LockHolder()
{
    release();
}

bool LockHolder::tell (char word, char expected)
{
    if (child <= 0 || releaseWrite < 0 || statusRead < 0 || ::write (releaseWrite, &word, 1) != 1)
        return false;

    char answer = 0;
    ssize_t got = -1;

    do
        got = ::read (statusRead, &answer, 1);
    while (got < 0 && errno == EINTR);

    return got == 1 && answer == expected;
}

bool LockHolder::letGoForNow()
{
    if (! took || ! tell ('u', 'u'))
        return false;

    took = false;
    return true;
}

bool LockHolder::takeAgain()
{
    // The child's flock blocks, so this waits while someone else has the lock.
    took = ! took && tell ('t', 'h');
    return took;
}

bool LockHolder::holds() const
{
    if (! took || child <= 0 || statusRead < 0)
        return false;

    // Anything more to read (its report, or the end when it is gone) means it let go.
    pollfd check { statusRead, POLLIN, 0 };
    // A zero timeout only looks: the byte stays unread, so later calls give the same result.
    return ::poll (&check, 1, 0) == 0;
}

void LockHolder::release()
{
    // Closed before the wait below, which would otherwise last until the child's safety bound.
    if (releaseWrite >= 0)
    {
        ::close (releaseWrite);
        releaseWrite = -1;
    }

    if (child > 0)
    {
        int status = 0;

        while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
        {}

        // Resetting each member lets the destructor call this again after an explicit release.
        child = -1;
    }

    if (statusRead >= 0)
    {
        ::close (statusRead);
        statusRead = -1;
    }
}
