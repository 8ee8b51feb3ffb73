#pragma once

#include <JuceHeader.h>
#include <condition_variable>
#include <mutex>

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
        const int number = ++arrived;
        changed.wait (lock, [&] { return open || released >= number; });
    }

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable juce::Array<juce::File> folders;
    mutable int arrived = 0;
    int taken = 0, released = 0;
    bool open = true;
};
