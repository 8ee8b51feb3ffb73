#pragma once

#include <JuceHeader.h>
#include <functional>

#include "platform/PX_FolderReader.h"

/** Where the file browser's listing reads a folder's entries. Its owner builds the listing
    with one and keeps it alive longer: the plug-in passes system(), which reads the folder
    with PX_FolderReader. Any thread. */
class PX_FolderSource
{
public:
    virtual ~PX_FolderSource() = default;

    /** Hands each entry of the folder to take while take returns true, as
        PX_FolderReader::read does; false when the folder cannot be opened. */
    virtual bool read (const juce::File& folder, const std::function<bool (PX_FolderReader::Entry&&)>& take) const = 0;

    /** The system's folders, read with PX_FolderReader; it lasts as long as the program. */
    static const PX_FolderSource& system() noexcept;
};
