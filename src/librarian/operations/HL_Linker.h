#pragma once

#include <JuceHeader.h>

#include "core/jobs/PX_CallbackThread.h"
#include "core/jobs/PX_ThreadCallback.h"
#include "core/programs/PX_LinkWatcher.h"
#include "core/utils/PX_CallbackGate.h"
#include "core/utils/PX_GatedAsyncUpdater.h"
#include "core/utils/PX_GatedTimer.h"
#include "core/interfaces/DialogListener.h"

class IfcProcessor;
class IfcAppManager;

/** The link checker: it records, for every part of every Multi, whether the part still
    equals the Single its link names: as a flag per part on the Multi, a marker on the
    part, and the using Multis on the Single, which the program lists show. On request it
    relinks chosen Multis on "Linker Worker": each part to the first Single with equal
    data, name and comment.

    The check runs 200 ms after a change that can alter a link (the bytes or name of a
    Single, Multi or part, or the generation), so a burst of changes costs one check and
    an untouched instance none: the programs and the settings record tell the checker
    through PX_LinkWatcher, from any thread; the timer is a one-shot. Nothing runs before
    start() (the processor calls it once the program stores are filled) or after stop().

    Threads: the check, the start and the listener on the message thread; relinks on the
    worker. Programs are read and written through their own locked accessors only. The
    timer and the update that starts it pass the checker's gate, open from start() to
    stop(). */
class HL_Linker : public PX_GatedTimer,
                  public PX_ThreadCallback,
                  public PX_LinkWatcher,
                  private PX_GatedAsyncUpdater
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

    /** Starts the first check, which shows the links of whatever the programs hold by then.
        Until this is called, changes ask for nothing. */
    void start();
    /** Ends the checks for good: the timer and a start already asked for are cancelled and
        later changes ask for nothing; a check under way on the message thread is let end,
        none follows. Any thread, and it never waits for the message thread to come by: the
        processor calls it first in its destructor, wherever the host deletes it. */
    void stop();

    /** Hears of the changes of every program of the three stores (the processor calls this
        once the stores are filled); the settings record is heard from construction on. The
        destructor stops both, whichever goes first. */
    void watchPrograms();
    /** Asks for a check; any thread, never waits. */
    void linksMayHaveChanged() noexcept override;

    /** Queues one relink of the Multi; nothing starts yet. */
    void addRelinkMultiJob (int multiIndex);
    /** With ask, the question first (Ok starts, Cancel drops the jobs); else starts at once. */
    void startRelinkMultiJobs (bool ask);
    JobResult executeJob (PX_CallbackThreadJob* job) override;
    /** Links each part of the Multi to the first Single equal in data, name and comment;
        a part equal to none keeps its link. */
    void reLinkMultiProgram (int multiIndex);

    PX_CallbackThread& getWorker() noexcept { return worker; }

private:
    juce::Array<int> getValidIndexes() const;
    void setProgramsWatcher (PX_LinkWatcher* watcher);
    /** The link check: the timer's tick (timerCallback), inside the gate. */
    void gatedTimerCallback() override;
    /** Starts the timer for a check: a change asked for one (inside the gate). */
    void handleGatedAsyncUpdate() override;

    IfcProcessor& processor;
    IfcAppManager& manager;
    PX_CallbackThread worker { "Linker Worker", this };
    LinkerListener listener { *this };
    juce::CriticalSection startLock;
    // Set by a change, cleared by the message thread as a check starts: while it is set,
    // further changes post nothing. Set from construction on: start() gives the first check.
    std::atomic<bool> checkPending { true };
    std::atomic<bool> stopped { false };
    // Open from start() to stop(): the check and its timer's start pass here (the gated
    // bases above hold it).
    PX_CallbackGate checkGate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_Linker)
};
