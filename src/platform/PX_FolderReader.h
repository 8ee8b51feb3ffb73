#pragma once

#include <JuceHeader.h>
#include <functional>

/** The entries of one folder read with the system's own calls: every name as the system
    keeps it, turned into text by PX_FileNameBytes, so a name that is not valid text is
    listed too (and reaches its file again). Nothing is opened but the folder: a FIFO, a
    device or a socket is only looked at. Hidden entries (names starting with ".") are left
    out, as the file browser always did.

    Any thread; the caller decides how long to go on. */
class PX_FolderReader
{
public:
    struct Entry
    {
        juce::String name;         // escaped by PX_FileNameBytes where it is not valid text
        bool isFolder = false;     // after links; an entry that cannot be looked at is a file
        juce::int64 size = 0;
        juce::Time modified, created;
        bool isReadOnly = false;
    };

    /** Hands each entry to take, in the system's order, while take returns true. False when
        the folder cannot be opened (missing, no folder, no permission). */
    static bool read (const juce::File& folder, const std::function<bool (Entry&&)>& take);

    /** Whether a folder (after links) stands at the path, its name valid text or not. */
    static bool isFolder (const juce::File& path);

    /** The file of a name in the folder. Unlike File::getChildFile, a name that starts
        with "~" or is ".." stays a name. */
    static juce::File childOf (const juce::File& folder, const juce::String& name);

private:
    PX_FolderReader() = delete;
};
