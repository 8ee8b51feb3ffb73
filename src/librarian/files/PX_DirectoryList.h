#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "platform/PX_FolderSource.h"

/** The file browser's listing of the shown folder: its sub-folders and files that the
    filter keeps, sorted by name as people count ("take 2" before "take 10"), read on
    "DirList Reader" and handed to the message thread as a whole (a large folder
    in parts, the listing so far every batchIntervalMs, then the whole).

    Every new folder and every refresh starts a new listing, and a listing lands only while
    it is the newest and the filter it was read with is still the one wanted: one for a
    folder or a filter no longer shown is dropped, so the rows always belong to the folder
    and the file type shown. A new folder, or a new filter, empties the rows at once; a
    refresh of the same folder and filter keeps them until the new listing lands. Each
    landing and each emptying is announced as a change.

    Names that are not valid text are listed too (PX_FolderReader): FileInfo::filename
    holds such a name escaped, and getFile gives a file that reaches it.

    Threads: everything on the message thread, except getDirectory, getFile, getNumFiles and
    getFileInfo, which any thread may call (the folder and the rows have a lock); the
    filter's isFileSuitable and isDirectorySuitable on the read thread, which starts with
    the first listing and then waits, without waking, for the next one until stop. */
class PX_DirectoryList : public juce::ChangeBroadcaster,
                         private juce::AsyncUpdater
{
public:
    using FileInfo = juce::DirectoryContentsList::FileInfo;

    /** filter decides on the read thread which entries are listed; filterKey, asked on the
        message thread, names the filter wanted now, so a listing read with another one is
        dropped (and read again). The folders are read from source, which outlives the list. */
    PX_DirectoryList (const juce::FileFilter& filter, std::function<juce::String()> filterKey, const PX_FolderSource& source);
    ~PX_DirectoryList() override;

    /** Shows the folder when it differs from the one shown: empties the rows, announces it
        and reads the folder. A folder that does not exist is kept and lists nothing. */
    void setDirectory (const juce::File& folder);
    /** Reads the shown folder anew (its files or the filter changed). */
    void refresh();
    /** Ends the read thread and lands nothing more; later requests are ignored. */
    void stop();

    juce::File getDirectory() const;
    int getNumFiles() const;
    /** False when the index is past the rows (while the list is being refilled). */
    bool getFileInfo (int index, FileInfo& result) const;
    /** The file of the row, an empty file past the rows. */
    juce::File getFile (int index) const;

    static constexpr int batchIntervalMs = 250;
    static constexpr int stopTimeoutMs = 5000;

private:
    struct Request
    {
        juce::uint64 generation = 0;
        juce::File folder;
        juce::String key;
    };

    struct Landing
    {
        juce::uint64 generation = 0;
        juce::String key;
        std::vector<FileInfo> rows;
    };

    class ReadThread : public juce::Thread
    {
    public:
        // At most 15 characters: Linux refuses a longer thread name whole, and the thread
        // would go by the name of the one that started it.
        explicit ReadThread (PX_DirectoryList& list) : juce::Thread ("DirList Reader"), owner (list) {}
        void run() override;

    private:
        PX_DirectoryList& owner;
    };

    /** Starts a listing of the shown folder; keepRows keeps the rows while the filter
        stays the same. Returns whether the rows were emptied. */
    bool request (bool keepRows);
    void handleAsyncUpdate() override;

    // Read thread.
    void readListing (const Request& r);
    bool isStale (const Request& r) const;

    const juce::FileFilter& fileFilter;
    const std::function<juce::String()> filterKey;
    const PX_FolderSource& folderSource;

    // The shown folder and its rows: written on the message thread, read on any.
    mutable juce::CriticalSection rowsLock;
    juce::File root;
    std::vector<FileInfo> rows;

    // Message thread.
    juce::String shownKey;
    bool stopped = false;

    std::atomic<juce::uint64> generation { 0 };

    // The request waiting for the read thread and the listing waiting for the message
    // thread: one lock, held only to swap them.
    juce::CriticalSection handOverLock;
    std::optional<Request> pendingRequest;
    std::optional<Landing> pendingLanding;

    ReadThread thread { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_DirectoryList)
};
