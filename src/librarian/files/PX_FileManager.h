#pragma once

#include <JuceHeader.h>

#include "core/jobs/PX_CallbackThreadListener.h"
#include "core/utils/PX_CallbackGate.h"
#include "core/utils/PX_GatedChangeListener.h"
#include "librarian/files/PX_DirectoryList.h"

class IfcProcessor;
class IfcAppManager;

/** The file browser's model: the folder shown and its listing (read on its own thread),
    which files and folders appear (the active file type and the name mask), the root
    folders and the last ten folders visited. It lives as long as the instance, so the
    shown folder and the visited folders outlast the window; they are saved nowhere.

    Threads: isFileSuitable and isDirectorySuitable on "DirList Reader" (the
    directory list's), with the file type and mask of the newest listing; everything else,
    the visited list included, on the message thread. The listing's change notices pass
    the model's gate, open from start() to stop(). */
class PX_FileManager : public PX_CallbackThreadListener,
                       public PX_GatedChangeListener,
                       public juce::FileFilter
{
public:
    static constexpr int maxVisitedFolders = 10;

    /** The shown folders are read from folders, which outlives the model. */
    PX_FileManager (IfcProcessor& p, IfcAppManager& m, const PX_FolderSource& folders);
    ~PX_FileManager() override;

    /** Lists the first folder shown (the working folder). The listing is read on its own
        thread and its change notices reach this model on the message thread, so the
        processor calls this once the instance is built, on the message thread. */
    void start();
    /** Hears of no listing any more and ends the read thread; the processor's destructor
        calls it first, on whichever thread the host deletes the instance. The listing's
        registration is undone only on the message thread; elsewhere it goes with the list. */
    void stop();

    /** The catalogue's file patterns, copied when the browser model is built. */
    const juce::StringArray& getFileFilters() const noexcept { return fileFilters; }

    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File& folder) const override;

    /** Hands the mask to the application manager and lists the folder anew. */
    void setFileNameMask (const juce::String& mask);
    /** Shows the folder; a folder that does not exist is kept (the list stays empty) and
        the user is told. */
    void setRoot (const juce::File& folder);
    /** Shows the entry at index of getCachedPaths; past the end or empty is ignored. */
    void switchToRoot (int index);
    /** Home, Documents, Desktop, an empty entry, then each mounted removable medium. */
    void getRoots (juce::StringArray& names, juce::StringArray& paths) const;
    /** The roots, one empty entry, then the visited folders (their full paths in both lists). */
    void getCachedPaths (juce::StringArray& paths) const;
    void getCachedPathNames (juce::StringArray& names) const;

    /** The folder shown now: where the file writer saves, renames and creates folders. */
    juce::File getCurrentFolder() const { return directoryList.getDirectory(); }
    PX_DirectoryList& getDirectoryList() noexcept { return directoryList; }

    /** A file job ended: the folder is listed anew. The report reaches the model through
        the job thread's delivery gate, which the instance closes before it stops the model;
        once stopped, the listing takes no request. */
    void allJobsDoneMessageCallback (void* sender) override;

    /** The folders directly inside the given media roots whose names do not start with ".". */
    static void findVolumes (const juce::Array<juce::File>& mediaRoots, juce::StringArray& names, juce::StringArray& paths);

private:
    /** The listing changed its folder or its rows (inside the gate). */
    void gatedChangeListenerCallback (juce::ChangeBroadcaster* source) override;
    void refresh();

    struct Filter
    {
        int id = -1;
        juce::String mask;
    };
    /** The file type and name mask to filter by, safe to ask from the directory list's thread. */
    Filter currentFilter() const;
    /** The file type and mask wanted now, as the directory list compares them (message thread). */
    juce::String currentFilterKey() const;
    mutable juce::CriticalSection filterLock;
    mutable Filter filterCopy;
    void recordVisited (const juce::String& path);

    IfcProcessor& processor;
    IfcAppManager& manager;
    PX_DirectoryList directoryList;
    juce::StringArray visitedFolders;
    juce::StringArray fileFilters;
    // Open from start() to stop(): the listing's notices pass here (the gated base holds it).
    PX_CallbackGate noticeGate;

    JUCE_DECLARE_NON_COPYABLE (PX_FileManager)
};
