/*
 * Filters and steers the file browser's listing. A folder chosen through setRoot or switchToRoot
 * goes to directoryList, whose read thread asks the two suitability methods here which entries to
 * keep; its change notices come back on the message thread, where the shown folder joins the
 * visited ones. Both threads share filterCopy under filterLock: the message thread renews it from
 * the application manager, the read thread only takes a copy.
 */
#include "librarian/files/PX_FileManager.h"

#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "platform/PX_FileNameBytes.h"
#include "platform/PX_FolderReader.h"
#include "platform/PX_UserFolders.h"
#include "core/interfaces/IfcDialogHandler.h"

PX_FileManager::PX_FileManager (IfcProcessor& p, IfcAppManager& m, const PX_FolderSource& folders)
    : PX_GatedChangeListener (noticeGate),
      juce::FileFilter ("Holvarin Files"),
      processor (p),
      manager (m),
      directoryList (*this, [this] { return currentFilterKey(); }, folders),
      fileFilters (p.getControls().fileFilters)
{
    // Called for its side effect: on the message thread it fills filterCopy. Until then the id is
    // -1 and isFileSuitable refuses every file.
    currentFilter();
}

PX_FileManager::~PX_FileManager()
{
    // The read thread uses fileFilters, which is declared after directoryList and so destroyed
    // before it; the thread has to end here, not in directoryList's destructor.
    stop();
}

void PX_FileManager::start()
{
    noticeGate.open();
    directoryList.addChangeListener (this);
    directoryList.setDirectory (juce::File::getCurrentWorkingDirectory());
}

void PX_FileManager::stop()
{
    noticeGate.close();

    // Listeners are taken off only on the message thread; an instance deleted elsewhere
    // takes its registration with it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        directoryList.removeChangeListener (this);

    directoryList.stop();
}

PX_FileManager::Filter PX_FileManager::currentFilter() const
{
    // The editing state belongs to the message thread; the directory list's thread sees the
    // copy taken there last (the list is refreshed whenever the type or the mask changes).
    const juce::ScopedLock sl (filterLock);

    if (juce::MessageManager::existsAndIsCurrentThread())
        filterCopy = { manager.getActiveFileFilterId(), manager.getFileNameMask() };

    return filterCopy;
}

juce::String PX_FileManager::currentFilterKey() const
{
    // On the message thread this also renews filterCopy, so asking for the key hands the read
    // thread the same filter. Id 3 with mask "ab" gives "3|ab"; the id has no bar, so two filters
    // never share a key.
    const auto filter = currentFilter();
    return juce::String (filter.id) + "|" + filter.mask;
}

bool PX_FileManager::isFileSuitable (const juce::File& file) const
{
    const auto filter = currentFilter();
    const int id = filter.id;

    if (fileFilters.isEmpty() || ! juce::isPositiveAndBelow (id, fileFilters.size()))
        return false;

    const auto& pattern = fileFilters[id];

    if (pattern.isEmpty())
        return false;

    // Mask "ba" with a pattern of the form "*.xyz" gives "ba*.xyz", which "Bass.XYZ" matches, as
    // case is ignored.
    return file.getFileName().matchesWildcard (filter.mask + pattern, true);
}

bool PX_FileManager::isDirectorySuitable (const juce::File& folder) const
{
    return folder.getFileName().matchesWildcard (currentFilter().mask + "*", true);
}

void PX_FileManager::setFileNameMask (const juce::String& mask)
{
    manager.setFileNameMask (mask);
    // The mask must already be with the manager, because the new listing's filter is read back
    // from there.
    refresh();
}

void PX_FileManager::setRoot (const juce::File& folder)
{
    directoryList.setDirectory (folder);

    // Asked of the system itself: a folder whose name is not valid text exists as well.
    if (! PX_FolderReader::isFolder (directoryList.getDirectory()))
        processor.getDialogHandler().showInfoDialog (juce::String ("The favourite directory\r\rPATH\r\rdoesn't exist!!!")
                                                         .replace ("PATH", PX_FileNameBytes::toShownText (directoryList.getDirectory().getFullPathName())));
}

void PX_FileManager::switchToRoot (int index)
{
    juce::StringArray paths;
    getCachedPaths (paths);

    // The empty separator entries count as positions too: with no removable medium, 0 to 2 are the
    // fixed folders, 3 and 4 are empty and 5 is the first visited folder.
    if (juce::isPositiveAndBelow (index, paths.size()) && paths[index].isNotEmpty())
        setRoot (juce::File (paths[index]));
}

void PX_FileManager::findVolumes (const juce::Array<juce::File>& mediaRoots, juce::StringArray& names, juce::StringArray& paths)
{
    for (auto& root : mediaRoots)
    {
        auto folders = root.findChildFiles (juce::File::findDirectories, false);
        folders.sort();

        for (auto& f : folders)
        {
            if (f.getFileName().startsWith ("."))
                continue;

            names.add (f.getFileName());
            paths.add (f.getFullPathName());
        }
    }
}

void PX_FileManager::getRoots (juce::StringArray& names, juce::StringArray& paths) const
{
    names.addArray ({ "Home folder", "Documents", "Desktop", "" });
    paths.addArray ({ PX_UserFolders::getHomeFolder().getFullPathName(),
                      PX_UserFolders::getDocumentsFolder().getFullPathName(),
                      PX_UserFolders::getDesktopFolder().getFullPathName(), "" });
    findVolumes (PX_UserFolders::getRemovableMediaRoots(), names, paths);
}

void PX_FileManager::getCachedPaths (juce::StringArray& paths) const
{
    juce::StringArray names;
    getRoots (names, paths);
    paths.add ({});
    paths.addArray (visitedFolders);
}

void PX_FileManager::getCachedPathNames (juce::StringArray& names) const
{
    juce::StringArray paths;
    getRoots (names, paths);
    names.add ({});
    names.addArray (visitedFolders);
}

void PX_FileManager::recordVisited (const juce::String& path)
{
    // A folder visited again keeps its old place, so the list stands in order of first visit and
    // entry 0 is the one to drop when an eleventh arrives.
    if (path.isEmpty() || visitedFolders.contains (path, true))
        return;

    if (visitedFolders.size() >= maxVisitedFolders)
        visitedFolders.remove (0);

    visitedFolders.add (path);
}

void PX_FileManager::gatedChangeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A notice from the listing itself must not lead to refresh(), or each landing would start the
    // next listing.
    if (source == &directoryList)
        recordVisited (directoryList.getDirectory().getFullPathName());
    else
        refresh();
}

void PX_FileManager::allJobsDoneMessageCallback (void*)
{
    refresh();
}

void PX_FileManager::refresh()
{
    directoryList.refresh();
}
