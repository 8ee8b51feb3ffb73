#pragma once

#include <JuceHeader.h>

#include "platform/PX_MillisecondClock.h"

/** One Standalone program per user. The first holds a file lock beside the settings file
    for its whole run, writes its process number into the lock file and listens on a named
    pipe there, made as soon as it holds the lock (both the user's own, in the user's own
    folder); a program started while it runs only tells it to come to the front, through
    that pipe, and ends, having read and written nothing. Two programs on one settings file
    would each save the whole state, the later one dropping the other's.

    A call is answered once the first has read it: the caller sees the pipe emptied. A first
    program that is stopped, or whose pipe is gone or replaced by something that is not the
    user's own named pipe, does not answer; the caller learns why, to tell the user. */
class PX_OneInstance
{
public:
    /** Takes the lock in that folder, unless another program holds it; then makes the pipe
        (anything else in its place is replaced, when it can be). A caller's waits for the
        first are measured on the clock given, which must outlive this. */
    explicit PX_OneInstance (const juce::File& folder, const PX_MillisecondClock& clock = PX_MillisecondClock::system());
    ~PX_OneInstance();

    bool isAnotherRunning() const noexcept { return anotherRuns; }

    /** The first program listens: each call of a later one brings the window to the front,
        onto the workspace the user is on, and makes it the active window. Once, with the
        window that lives as long as this. Message thread. */
    void listen (juce::Component& window);

    /** What stands at the pipe's path, when it is not the user's own named pipe. */
    enum class PipeFault
    {
        none,
        missing,
        symbolicLink,
        file,
        folder,
        notAPipe,
        otherOwner,
        openToOthers,
        noListener
    };

    /** How a later program's call went. */
    struct Call
    {
        bool answered = false;
        PipeFault fault = PipeFault::none;   // none when the call was made but not read
        int firstProcess = 0;                // the lock holder's process, 0 when unknown
    };

    /** A later program calls the first to the front. The first makes its pipe right after
        it takes the lock, and reads the call once its window is open: this waits a moment
        for the pipe, and longer for the read. */
    Call callTheFirst() const;

    const juce::File& getPipeFile() const noexcept { return pipeFile; }

    /** The window, with its peer, on the workspace the window manager shows now, as the
        user's request: nothing when the window manager keeps no workspaces or the window is
        there already (or on all of them). Message thread. */
    static void moveToCurrentWorkspace (juce::Component& window);

    /** How long a caller waits for the first's pipe, and then for the first to read the call. */
    static constexpr int pipePatienceMs = 2000;
    static constexpr int answerPatienceMs = 10000;

private:
    /** The process holding the lock, as it wrote itself into the lock file; 0 when unknown. */
    int findLockHolder() const;

    const juce::File lockFile, pipeFile;
    const PX_MillisecondClock& clock;
    int lockDescriptor = -1, pipeDescriptor = -1;
    bool anotherRuns = false, listening = false;

    JUCE_DECLARE_NON_COPYABLE (PX_OneInstance)
};
