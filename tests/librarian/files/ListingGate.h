#pragma once

#include <JuceHeader.h>
#include <condition_variable>
#include <mutex>

#include "librarian/files/PX_DirectoryList.h"
#include "support/ProcessorHarness.h"

/** Holds the file browser's listings on their thread, one after the other, each until the
    test lets it go: the test changes the folder or the file type while a listing is still
    being read, with no clock involved. The read thread takes one listing at a time, so the
    next one comes to the gate only after the held one went on (landed or dropped).

    Built on the message thread over the model's directory list; destroyed before it (it
    lets everything through and takes its hook away). */
class ListingGate
{
public:
    explicit ListingGate (PX_DirectoryList& l) : list (l)
    {
        list.setListingHook ([this] (const juce::File& folder) { hold (folder); });
    }

    ~ListingGate()
    {
        openForGood();
        list.setListingHook (nullptr);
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
    void hold (const juce::File& folder)
    {
        std::unique_lock<std::mutex> lock (mutex);
        folders.add (folder);
        const int number = ++arrived;
        changed.wait (lock, [&] { return open || released >= number; });
    }

    PX_DirectoryList& list;
    std::mutex mutex;
    std::condition_variable changed;
    juce::Array<juce::File> folders;
    int arrived = 0, taken = 0, released = 0;
    bool open = false;
};
