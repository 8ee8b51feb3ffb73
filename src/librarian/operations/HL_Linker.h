#pragma once

#include <JuceHeader.h>

#include "core/jobs/PX_CallbackThread.h"
#include "core/jobs/PX_ThreadCallback.h"
#include "services/dialogs/DialogListener.h"

class IfcProcessor;
class IfcAppManager;

/** The link checker: five times a second it records, for every part of every Multi,
    whether the part still equals the Single its link names: as a flag per part on the
    Multi, a marker on the part, and the using Multis on the Single, which the program
    lists show. On request it relinks chosen Multis on "Linker Worker": each part to the
    first Single with equal data, name and comment.

    Threads: the check, the start and the listener on the message thread; relinks on the
    worker. Programs are read and written through their own locked accessors only. */
class HL_Linker : public juce::Timer,
                  public PX_ThreadCallback
{
public:
    /** Answers the relink question and shows the jobs' progress. */
    class LinkerListener : public DialogListener
    {
    public:
        explicit LinkerListener (HL_Linker& l) : linker (l) {}

        void buttonClicked (juce::Button* button) override;
        void jobDoneMessageCallback (void* sender, PX_JobInfo info) override;
        void jobFailedMessageCallback (void* sender, PX_JobInfo info) override;
        void allJobsDoneMessageCallback (void* sender) override;

    private:
        HL_Linker& linker;
    };

    static constexpr int checkIntervalMs = 200;

    HL_Linker (IfcProcessor& p, IfcAppManager& m);
    ~HL_Linker() override;

    /** The link check. */
    void timerCallback() override;

    /** Queues one relink of the Multi; nothing starts yet. */
    void addRelinkMultiJob (int multiIndex);
    /** With ask, the question first (Ok starts, Cancel drops the jobs); else starts at once. */
    void startRelinkMultiJobs (bool ask);
    JobResult executeJob (PX_CallbackThreadJob* job) override;
    /** Links each part of the Multi to the first Single equal in data, name and comment;
        a part equal to none keeps its link. */
    void reLinkMultiProgram (int multiIndex);

    PX_CallbackThread& getWorker() noexcept { return worker; }
    LinkerListener& getListener() noexcept { return listener; }

private:
    juce::Array<int> getValidIndexes() const;

    IfcProcessor& processor;
    IfcAppManager& manager;
    PX_CallbackThread worker { "Linker Worker", this };
    LinkerListener listener { *this };
    juce::CriticalSection startLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_Linker)
};
