#pragma once

#include "librarian/files/PX_FileJob.h"

/** Deletes one file, or moves it to the trash; run by the file writer. */
class PX_FileDeleteJob : public PX_FileJob
{
public:
    PX_FileDeleteJob (const juce::File& fileToDelete, bool shouldMoveToTrash, bool needsConfirmationToo, int waitMs)
        : PX_FileJob (waitMs, needsConfirmationToo), moveToTrash (shouldMoveToTrash)
    {
        file = fileToDelete;
    }

    ~PX_FileDeleteJob() override = default;

    JobResult runInWriter (PX_HL_FileWriter& writer) override;

    bool moveToTrash;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_FileDeleteJob)
};
