#pragma once

#include "librarian/files/PX_FileJob.h"

class PX_ProgramManager;

/** One load of the file reader: the files a caller chose, their file filter id and the
    list they go to (null for files that need none: sessions, settings, Defineables). */
class PX_FileReadJob : public PX_FileJob
{
public:
    PX_FileReadJob (PX_ProgramManager* targetList, int fileFilterIdToRead, bool needsConfirmationToo, int waitMs)
        : PX_FileJob (waitMs, needsConfirmationToo), target (targetList), fileFilterId (fileFilterIdToRead) {}

    ~PX_FileReadJob() override = default;

    /** Appends a copy. */
    // clang-format off
    void addFile (const juce::File& f)           { files.add (new juce::File (f)); }
    int getNumFiles() const noexcept              { return files.size(); }
    /** Null outside 0..getNumFiles() - 1. */
    juce::File* getFileToRead (int index) const   { return files[index]; }
    // clang-format on

    PX_ProgramManager* target;
    int fileFilterId;

private:
    juce::OwnedArray<juce::File> files;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_FileReadJob)
};
