#pragma once

#include <JuceHeader.h>

/** The base of every job that a PX_CallbackThread runs; the owner defines the kinds.
    Once added to a thread, the thread owns the job and deletes it. */
class PX_CallbackThreadJob
{
public:
    PX_CallbackThreadJob (int waitAfterJobMs = 0, bool needsConfirmationToo = false,
                          const juce::String& progress = {}, const juce::String& second = {})
        : waitAfterJob (waitAfterJobMs), needsConfirmation (needsConfirmationToo), progressText (progress), secondText (second) {}

    virtual ~PX_CallbackThreadJob() = default;

    /** Pause of the thread after this job ran, before its next pass. */
    int waitAfterJob = 0;
    /** After running, the thread waits for confirmExecution (or the time-out). */
    bool needsConfirmation = false;
    /** Reported while and when the job is done; the callback may change it while executing. */
    juce::String progressText;
    /** Reported with the job: its failure text or a name. */
    juce::String secondText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_CallbackThreadJob)
};
