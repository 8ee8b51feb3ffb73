/*
 * Lists a folder on a background thread and publishes the rows through an async update. A request
 * carries the folder, the filter's key and a new generation number; the thread takes it from a
 * one-place slot, reads and filters the entries, and leaves sorted rows in a second slot. The
 * async update shows them only if generation and key still match, so a superseded listing is
 * dropped. handOverLock guards the two slots, rowsLock the folder and the rows on show.
 */
#include "librarian/files/PX_DirectoryList.h"

#include "platform/PX_FolderReader.h"

#include <algorithm>

namespace
{
    void sortListingByName (std::vector<PX_DirectoryList::FileInfo>& rows)
    {
        // Runs of digits compare as numbers, so "take2" comes before "take10". Folders are sorted
        // in among the files.
        std::sort (rows.begin(), rows.end(), [] (const auto& a, const auto& b) { return a.filename.compareNatural (b.filename) < 0; });
    }
}

PX_DirectoryList::PX_DirectoryList (const juce::FileFilter& filter, std::function<juce::String()> key, const PX_FolderSource& source)
    : fileFilter (filter), filterKey (std::move (key)), folderSource (source)
{
}

PX_DirectoryList::~PX_DirectoryList()
{
    stop();
}

void PX_DirectoryList::stop()
{
    // Set first, so that a later request() is refused and cannot start the thread again.
    stopped = true;
    generation.fetch_add (1);   // a listing under way ends at its next entry
    thread.signalThreadShouldExit();
    // Wakes the thread out of its endless wait so that it sees the exit signal.
    thread.notify();
    thread.stopThread (stopTimeoutMs);
    // Comes last because the thread can trigger an update for as long as it runs.
    cancelPendingUpdate();
}

//==============================================================================
void PX_DirectoryList::setDirectory (const juce::File& folder)
{
    if (folder == getDirectory())
        return;

    {
        const juce::ScopedLock sl (rowsLock);
        root = folder;
    }

    // The new folder has to be stored by now, since request() reads it back through
    // getDirectory().
    request (false);
    sendChangeMessage();
}

void PX_DirectoryList::refresh()
{
    if (request (true))
        sendChangeMessage();
}

bool PX_DirectoryList::request (bool keepRows)
{
    if (stopped)
        return false;

    Request r;
    r.key = filterKey();
    r.folder = getDirectory();
    // fetch_add returns the old value: from 4, the counter becomes 5 and the request carries 5,
    // which makes the listings numbered 4 and below stale.
    r.generation = generation.fetch_add (1) + 1;

    // A refresh keeps the old rows on show until new ones land, unless the filter has changed and
    // they no longer fit it.
    const bool empties = ! keepRows || r.key != shownKey;
    shownKey = r.key;

    if (empties)
    {
        const juce::ScopedLock sl (rowsLock);
        rows.clear();
    }

    {
        const juce::ScopedLock sl (handOverLock);
        // Replaces a request the thread has not taken yet, so only the newest is read. It is
        // stored before the thread is started or notified, so the thread finds it on waking.
        pendingRequest = std::move (r);
    }

    if (! thread.isThreadRunning())
        thread.startThread (juce::Thread::Priority::low);

    thread.notify();
    return empties;
}

void PX_DirectoryList::handleAsyncUpdate()
{
    std::optional<Landing> landing;

    {
        const juce::ScopedLock sl (handOverLock);
        landing.swap (pendingLanding);
    }

    // A listing for a folder or a filter no longer shown: its rows belong to nothing shown.
    if (! landing.has_value() || stopped || landing->generation != generation.load())
        return;

    // The filter changed without a refresh (yet): the rows would not be the wanted ones.
    if (landing->key != filterKey())
    {
        // The changed key makes request() empty the rows, so listeners are told at once and again
        // when the new listing lands.
        refresh();
        return;
    }

    {
        const juce::ScopedLock sl (rowsLock);
        rows = std::move (landing->rows);
    }

    sendChangeMessage();
}

//==============================================================================
void PX_DirectoryList::ReadThread::run()
{
    while (! threadShouldExit())
    {
        std::optional<Request> r;

        {
            const juce::ScopedLock sl (owner.handOverLock);
            r.swap (owner.pendingRequest);
        }

        if (r.has_value())
            owner.readListing (*r);
        else
            wait (-1);
    }
}

bool PX_DirectoryList::isStale (const Request& r) const
{
    return thread.threadShouldExit() || generation.load() != r.generation;
}

void PX_DirectoryList::readListing (const Request& r)
{
    std::vector<FileInfo> found;
    auto lastHandOver = juce::Time::getMillisecondCounter();

    const auto handOver = [&] (bool complete) {
        if (isStale (r))
            return;

        Landing landing;
        landing.generation = r.generation;
        landing.key = r.key;
        // An interim hand-over copies, because found goes on growing; the final one may move it.
        // Each landing holds the whole listing so far, so overwriting one not yet collected loses
        // nothing.
        landing.rows = complete ? std::move (found) : found;
        sortListingByName (landing.rows);

        {
            const juce::ScopedLock sl (handOverLock);
            pendingLanding = std::move (landing);
        }

        triggerAsyncUpdate();
        lastHandOver = juce::Time::getMillisecondCounter();
    };

    folderSource.read (r.folder, [&] (PX_FolderReader::Entry&& entry) {
        if (isStale (r))
            return false;

        const auto file = PX_FolderReader::childOf (r.folder, entry.name);

        // The filter is asked on the read thread, so its tests must not depend on running on the
        // message thread.
        if (entry.isFolder ? fileFilter.isDirectorySuitable (file) : fileFilter.isFileSuitable (file))
        {
            FileInfo info;
            info.filename = entry.name;
            info.fileSize = entry.size;
            info.modificationTime = entry.modified;
            info.creationTime = entry.created;
            info.isDirectory = entry.isFolder;
            info.isReadOnly = entry.isReadOnly;
            found.push_back (std::move (info));
        }

        // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to
        // 10 is 16.
        if (juce::Time::getMillisecondCounter() - lastHandOver >= (juce::uint32) batchIntervalMs)
            handOver (false);

        return true;
    });

    // A folder that cannot be read lands as an empty listing.
    if (! isStale (r))
        handOver (true);
}

//==============================================================================
juce::File PX_DirectoryList::getDirectory() const
{
    const juce::ScopedLock sl (rowsLock);
    return root;
}

int PX_DirectoryList::getNumFiles() const
{
    const juce::ScopedLock sl (rowsLock);
    return (int) rows.size();
}

bool PX_DirectoryList::getFileInfo (int index, FileInfo& result) const
{
    const juce::ScopedLock sl (rowsLock);

    if (! juce::isPositiveAndBelow (index, (int) rows.size()))
        return false;

    // The row is copied under the lock, so the caller's result is unaffected when a new listing
    // replaces the rows.
    result = rows[(size_t) index];
    return true;
}

juce::File PX_DirectoryList::getFile (int index) const
{
    const juce::ScopedLock sl (rowsLock);

    if (! juce::isPositiveAndBelow (index, (int) rows.size()))
        return {};

    return PX_FolderReader::childOf (root, rows[(size_t) index].filename);
}
