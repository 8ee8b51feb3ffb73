#pragma once

#include <JuceHeader.h>

#include "core/jobs/PX_CallbackThreadJob.h"
#include "core/types/PX_SharedIds.h"

class PX_HL_FileWriter;

/** The base of the file reader's and the file writer's jobs: a file and a job state. */
class PX_FileJob : public PX_CallbackThreadJob
{
public:
    /** 0 normal; askFirst: the next run fails once, so that the progress dialog shows the
        question held in the job's second text before anything is loaded. */
    enum JobState
    {
        normal = 0,
        askFirst = 6
    };

    PX_FileJob() = default;
    PX_FileJob (int waitMs, bool needsConfirmationToo) : PX_CallbackThreadJob (waitMs, needsConfirmationToo) {}
    ~PX_FileJob() override = default;

    /** Runs the job on the file writer's thread: each kind of job the writer queues does
        its own part. A job the writer never queues (a read) aborts the run. */
    virtual JobResult runInWriter (PX_HL_FileWriter&) { return JobResult::abortAll; }

    juce::File file;
    int jobState = normal;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_FileJob)
};
