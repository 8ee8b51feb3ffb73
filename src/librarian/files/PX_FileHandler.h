#pragma once

#include <JuceHeader.h>

#include "core/bus/PX_MessageBroadcaster.h"
#include "core/jobs/PX_CallbackThread.h"
#include "core/jobs/PX_ThreadCallback.h"

/** The common base of the file reader and the file writer: a job thread that runs its
    own jobs, an event bus for the dialogs that show its progress, and a change broadcaster
    that tells the program lists when files have changed programs. */
class PX_FileHandler : public PX_CallbackThread,
                       public PX_ThreadCallback,
                       public PX_MessageBroadcaster,
                       public juce::ChangeBroadcaster
{
public:
    explicit PX_FileHandler (const juce::String& name) : PX_CallbackThread (name, this) {}
    ~PX_FileHandler() override = default;

    JobResult executeJob (PX_CallbackThreadJob* job) override = 0;

protected:
    /** Ends the worker; a derived handler calls this first in its destructor, because the
        worker calls back into the derived handler's members. */
    void stopWorker()
    {
        removeAllCallbackThreadListeners();
        reset();
        signalThreadShouldExit();
        notify();
        waitForThreadToExit (5000);
        setCallback (nullptr);
        waitForThreadToExit (-1);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_FileHandler)
};
