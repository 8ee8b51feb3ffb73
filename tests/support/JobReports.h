#pragma once

#include <vector>

#include "core/jobs/PX_CallbackThreadBroadcaster.h"
#include "core/jobs/PX_CallbackThreadListener.h"

/** The reports one job thread delivers on the message thread while this exists: every job
    done, every failure and every end of all jobs, in order of arrival. A test attaches it
    before it starts the jobs it waits for, so it sees each of their reports; a report
    already on its way to listeners registered earlier is not seen. */
class JobReports : public PX_CallbackThreadListener
{
public:
    explicit JobReports (PX_CallbackThreadBroadcaster& jobThread) : thread (jobThread) { thread.addCallbackThreadListener (this); }
    ~JobReports() override { thread.removeCallbackThreadListener (this); }

    // clang-format off
    void jobDoneMessageCallback (void*, PX_JobInfo info) override   { done.push_back (info); }
    void jobFailedMessageCallback (void*, PX_JobInfo info) override { failed.push_back (info); }
    void allJobsDoneMessageCallback (void*) override                { ++allDone; }
    // clang-format on

    void clear()
    {
        done.clear();
        failed.clear();
        allDone = 0;
    }

    std::vector<PX_JobInfo> done, failed;
    int allDone = 0;

private:
    PX_CallbackThreadBroadcaster& thread;

    JUCE_DECLARE_NON_COPYABLE (JobReports)
};
