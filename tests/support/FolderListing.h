#pragma once

#include <JuceHeader.h>

#include "platform/PX_FolderReader.h"

/** How many rows the file browser shows for a folder once its listing has landed whole:
    the entries the browser's filter keeps, read as its listing reads them. A test waits for
    the list to show that many rows of the folder, which is what the user sees; a listing
    that landed only in part, or one still to come, shows another count. */
namespace folderListing
{
    inline int countListed (const juce::FileFilter& filter, const juce::File& folder)
    {
        int count = 0;
        PX_FolderReader::read (folder, [&] (PX_FolderReader::Entry&& entry) {
            const auto file = PX_FolderReader::childOf (folder, entry.name);
            count += (entry.isFolder ? filter.isDirectorySuitable (file) : filter.isFileSuitable (file)) ? 1 : 0;
            return true;
        });
        return count;
    }
}
