#pragma once

#include <JuceHeader.h>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <utility>
#include <vector>

#include "platform/PX_FolderSource.h"
#include "support/ProcessorHarness.h"

/** The folders of the file browser's listings, read from the system; once a test holds
    them, each listing waits on its thread before it reads its folder until the test lets it
    go: the test changes the folder or the file type while a listing is still under way,
    with no clock involved. The read thread takes one listing at a time, so the next one
    comes to the gate only after the held one went on (landed or dropped).

    The harness builds its instances with one, open until the test calls holdEach, and opens
    it for good before an instance goes. */
class ListingGate : public PX_FolderSource
{
public:
    bool read (const juce::File& folder, const std::function<bool (PX_FolderReader::Entry&&)>& take) const override
    {
        hold (folder);
        return PX_FolderSource::system().read (folder, take);
    }

    /** Holds each listing from now on, until release or openForGood. */
    void holdEach()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        open = false;
    }

    /** Waits (delivering messages meanwhile) until a listing comes to the gate after the
        one last returned, and returns its folder; an empty file when none comes. */
    juce::File waitForNext()
    {
        const bool came = ProcessorHarness::pumpUntil ([this] {
            const std::lock_guard<std::mutex> lock (mutex);
            return arrived > taken;
        });

        const std::lock_guard<std::mutex> lock (mutex);

        if (! came)
            return {};

        return folders[taken++];
    }

    /** Lets the listing held now go on (the one waitForNext returned last). */
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            ++released;
        }

        changed.notify_all();
    }

    /** The name the system (and so a debugger) gives the thread that brought the listing
        waitForNext returned last, and the name the thread was started with. */
    std::pair<juce::String, juce::String> threadNamesOfTaken() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return taken > 0 ? threadNames[(size_t) taken - 1] : std::pair<juce::String, juce::String>();
    }

    /** Lets every listing through from now on. */
    void openForGood()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            open = true;
        }

        changed.notify_all();
    }

private:
    void hold (const juce::File& folder) const
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (open)
            return;

        folders.add (folder);
        char systemName[64] = {};
        pthread_getname_np (pthread_self(), systemName, sizeof (systemName));
        auto* thread = juce::Thread::getCurrentThread();
        threadNames.push_back ({ systemName, thread != nullptr ? thread->getThreadName() : juce::String() });
        const int number = ++arrived;
        changed.wait (lock, [&] { return open || released >= number; });
    }

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable juce::Array<juce::File> folders;
    mutable std::vector<std::pair<juce::String, juce::String>> threadNames;
    mutable int arrived = 0;
    int taken = 0, released = 0;
    bool open = true;
};
