#pragma once

#include <JuceHeader.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/PX_FolderSource.h"
#include "support/ProcessorHarness.h"
#include "support/TestDeadline.h"
#include "support/TestHelpers.h"

/** The folders of the file browser's listings, read from the system; once a test holds
    them, each listing waits on its thread before it reads its folder until the test lets it
    go: the test changes the folder or the file type while a listing is still under way,
    with no clock involved. The read thread takes one listing at a time, so the next one
    comes to the gate only after the held one went on (landed or dropped). A test may also
    stop each listing right after it took its first entry, where what it handed over by then
    waits for the message thread.

    The harness builds its instances with one, open until the test calls holdEach, and opens
    it for good before an instance goes. */
class ListingGate : public PX_FolderSource
{
public:
    bool read (const juce::File& folder, const std::function<bool (PX_FolderReader::Entry&&)>& take) const override
    {
        hold (folder);
        bool first = true;

        return PX_FolderSource::system().read (folder, [&] (PX_FolderReader::Entry&& entry) {
            const bool goOn = take (std::move (entry));

            if (first)
            {
                first = false;
                holdAfterEntry();
            }

            return goOn;
        });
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

    /** Lets every listing through from now on, past the stops after entries too. */
    void openForGood()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            open = true;
            stopAfterEntry = false;
        }

        changed.notify_all();
    }

    /** When the last listing came to the gate (the framework's millisecond counter). */
    juce::uint32 lastArrivalTime() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return arrivedAt;
    }

    /** Stops each listing from now on right after its first entry, until releaseEntry. */
    void stopEachAfterFirstEntry()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopAfterEntry = true;
    }

    /** Waits, delivering no message (what the listing posted stays posted), until a listing
        stops after its first entry, past the ones let go; false when none does within the
        test-wide deadline. */
    bool waitForStopAfterEntry()
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, testDeadline::event, [this] { return entryStops > entryReleases; });
    }

    /** Lets the listing stopped after its entry go on. */
    void releaseEntry()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            ++entryReleases;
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
        arrivedAt = juce::Time::getMillisecondCounter();
        const auto systemName = testHelpers::systemNameOfThisThread();
        auto* thread = juce::Thread::getCurrentThread();
        threadNames.push_back ({ systemName, thread != nullptr ? thread->getThreadName() : juce::String() });
        const int number = ++arrived;
        changed.notify_all();
        changed.wait (lock, [&] { return open || released >= number; });
    }

    void holdAfterEntry() const
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (! stopAfterEntry)
            return;

        const int number = ++entryStops;
        changed.notify_all();
        changed.wait (lock, [&] { return ! stopAfterEntry || entryReleases >= number; });
    }

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable juce::Array<juce::File> folders;
    mutable std::vector<std::pair<juce::String, juce::String>> threadNames;
    mutable int arrived = 0, entryStops = 0;
    mutable juce::uint32 arrivedAt = 0;
    int taken = 0, released = 0, entryReleases = 0;
    bool open = true, stopAfterEntry = false;
};
