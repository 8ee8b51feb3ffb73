/*
 * Compares the parts of the Multis with the Singles their bank and number point to, and rebuilds
 * the link marks that the program objects carry. A reported change sets checkPending and posts an
 * update, the update starts the timer, and the tick clears the flag and does the comparison.
 * Relinking takes a separate path: jobs are queued first, started directly or by the dialog's Ok
 * button, and run through executeJob, one Multi per job. The stores must be filled before start(),
 * and start() does nothing once stop() has been called.
 */
#include "librarian/operations/HL_Linker.h"

#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/types/PX_WakeCounter.h"
#include "librarian/operations/PX_RelinkMultiJob.h"
#include "core/interfaces/IfcDialogHandler.h"

namespace
{
    constexpr int relinkJobPriority = 3, relinkQuestionStyle = dialogStyles::okCancel, relinkFadeOutMs = 20;
    constexpr int singleEditMode = 0, multiEditMode = 1;
    constexpr int editedMultiState = 1;
    constexpr int linkSinglesPerBank = 128;
}

// Both bases receive checkGate before that member is constructed, so their constructors may keep
// the reference but must not use the gate.
HL_Linker::HL_Linker (IfcProcessor& p, IfcAppManager& m)
    : PX_GatedTimer (checkGate), PX_GatedAsyncUpdater (checkGate), processor (p), manager (m)
{
    worker.addCallbackThreadListener (&listener);
    // Settings changes can arrive from here on, but checkPending starts out true, so they post
    // nothing before the first check has run.
    processor.getSettings().setLinkWatcher (this);
}

HL_Linker::~HL_Linker()
{
    // Programs that outlive this checker must not call into it.
    processor.getSettings().setLinkWatcher (nullptr);
    setProgramsWatcher (nullptr);
    stop();
    worker.removeAllCallbackThreadListeners();
    listener.setDialog (nullptr);

    // The worker calls back into this object: it must be gone before the members are.
    worker.reset();
    // The exit flag is set before notify(), so that a worker woken from its wait finds the flag
    // and leaves its loop.
    worker.signalThreadShouldExit();
    worker.notify();
    worker.waitForThreadToExit (5000);
    worker.setCallback (nullptr);
    // A relink that outlasts the five seconds is waited for without limit, because it still uses
    // this object and the program stores.
    worker.waitForThreadToExit (-1);
}

// Lists the control indexes that compareData looks at for the synthesizer type set at this moment.
// The check and the relink fetch the list anew on each run, so a changed type takes effect with
// the next one.
juce::Array<int> HL_Linker::getValidIndexes() const
{
    juce::Array<int> indexes;
    processor.getControls().getValidSingleControlIndexes (processor.getSettings().getSynthType(), indexes);
    return indexes;
}

void HL_Linker::watchPrograms()
{
    setProgramsWatcher (this);
}

void HL_Linker::setProgramsWatcher (PX_LinkWatcher* watcher)
{
    for (auto& p : processor.getSingleProgs())
        p.setLinkWatcher (watcher);

    for (auto& p : processor.getMultiProgs())
        p.setLinkWatcher (watcher);

    for (auto& p : processor.getMultiparts())
        p.setLinkWatcher (watcher);
}

void HL_Linker::start()
{
    // The check reads every program store, which the processor fills after building this
    // checker: a timer started in the constructor fired on half-built stores whenever the
    // host built the instance on another thread than the message thread.
    if (stopped.load())
        return;

    // The gate opens before the timer starts, since a tick that meets a closed gate is turned away
    // and no first check would follow.
    checkGate.open();
    startTimer (checkIntervalMs);
}

void HL_Linker::stop()
{
    // Set first, so that a later start() returns at once. The gate closes before the update and
    // the timer are cancelled: one that fires in between is turned away instead of starting a
    // check.
    stopped.store (true);
    checkPending.store (true);
    checkGate.close();
    cancelPendingUpdate();
    stopTimer();
}

void HL_Linker::linksMayHaveChanged() noexcept
{
    // exchange returns the previous value, so the caller that turns the flag from false to true
    // posts the update. Of fifty changes reported before the next check, the first posts and the
    // other 49 return.
    if (! checkPending.exchange (true))
        triggerAsyncUpdate();
}

void HL_Linker::handleGatedAsyncUpdate()
{
    // Started once per burst, not restarted by later changes: a check follows the first
    // change within the interval even while changes keep coming.
    if (! isTimerRunning())
        startTimer (checkIntervalMs);
}

void HL_Linker::gatedTimerCallback()
{
    // The check reads every program store, which a host may be deleting meanwhile on its own
    // thread: once stop() began, it runs no more (the gate turns the tick away and stops the
    // timer), and stop() lets one under way end first.
    PX_WakeCounter::note (PX_WakeCounter::Source::linkCheck);

    // Cleared before the programs are read: a change made during the check asks for another.
    stopTimer();
    checkPending = false;

    const auto valid = getValidIndexes();
    auto& singles = processor.getSingleProgs();
    std::vector<int> countsBefore (singles.size());

    // The counts are saved before the links are cleared, because the loop over the Multis builds
    // the links up from nothing and the last loop needs the old counts to tell which Singles to
    // redraw.
    for (size_t i = 0; i < singles.size(); ++i)
    {
        countsBefore[i] = singles[i].getNumLinks();
        singles[i].clearProgramLinks();
    }

    const int editMode = manager.getEditMode();
    const int activeMulti = manager.getActiveMultiProgramId();
    const int numParts = processor.getNumMultiparts();
    auto& multis = processor.getMultiProgs();

    for (int m = 0; m < (int) multis.size(); ++m)
    {
        auto& multi = multis[(size_t) m];
        bool flagsChanged = false;
        // Part redraws matter only while a Multi is being edited and for the Multi that is active;
        // marks of other Multis change without a message.
        const bool partsShown = editMode != singleEditMode && m == activeMulti;

        for (int k = 0; k < numParts; ++k)
        {
            auto& single = processor.getSingleProgram (processor.getSingleProgramIndex (multi.getLinkedProgramBank (k),
                                                                                        multi.getLinkedProgramId (k)));
            auto& part = processor.getMultipartProgram (k, m);
            // The marker is the result of the previous check. Reading it first lets the branches
            // below touch and redraw a part only when its state flips, so a check that finds
            // nothing new sends no part messages.
            const bool hasMarker = part.getNumLinks() > 0;

            if (part.compareData (single, valid))
            {
                single.addLinkedProgramId (m);
                // The call stands on the right of |= so that it runs for every part. Written with
                // a short-circuiting ||, the flags of the parts after the first change would not
                // be stored.
                flagsChanged |= multi.setLinkedProgramId (k, 1);

                if (! hasMarker)
                {
                    part.addLinkedProgramId (1);

                    if (partsShown)
                        part.sendUiUpdateMessage();
                }
            }
            else
            {
                flagsChanged |= multi.setLinkedProgramId (k, 0);

                if (hasMarker)
                {
                    part.removeLinkedProgramId (0);

                    if (partsShown)
                        part.sendUiUpdateMessage();
                }
            }
        }

        if (flagsChanged && editMode == multiEditMode)
            multi.sendUiUpdateMessage();
    }

    // In Multi edit mode the Singles have their new links by now, but get no redraw message.
    if (editMode == multiEditMode)
        return;

    for (size_t i = 0; i < singles.size(); ++i)
        if (singles[i].getNumLinks() != countsBefore[i])
            singles[i].sendUiUpdateMessage();
}

//==============================================================================
void HL_Linker::addRelinkMultiJob (int multiIndex)
{
    // The index is not checked here; executeJob checks it when the job runs.
    worker.addJob (new PX_RelinkMultiJob (multiIndex));
}

void HL_Linker::startRelinkMultiJobs (bool ask)
{
    // Held while the question is put up, so two callers cannot start or ask at the same time.
    const juce::ScopedLock sl (startLock);

    // Without a question the queued jobs start here. With one, they wait in the queue until
    // buttonClicked starts or drops them.
    if (! ask)
    {
        worker.startJobs (relinkJobPriority);
        return;
    }

    const juce::String text ("This will try to re-link each Multipart of the Multiprogram with the first Single program it finds, "
                             "that contains equal data and equal program comment! If it doesn't find one, it will just do nothing"
                             "\r\r\rNOTE: NO Undo available for this action!!!");

    // Nothing is relinked without the user's Ok.
    if (processor.getDialogHandler().showUserDialog ("Relink Multiprogram", text, relinkQuestionStyle, listener, nullptr) == nullptr)
        worker.reset();
}

JobResult HL_Linker::executeJob (PX_CallbackThreadJob* baseJob)
{
    auto* job = dynamic_cast<PX_RelinkMultiJob*> (baseJob);

    // A job of another type or a Multi index outside the store ends the whole run, not just this
    // job.
    if (job == nullptr || ! juce::isPositiveAndBelow (job->multi, (int) processor.getMultiProgs().size()))
        return JobResult::abortAll;

    reLinkMultiProgram (job->multi);
    job->progressText = juce::String ("Relinking MultiProgram 'NAME'...").replace ("NAME", processor.getMultiProgram (job->multi).getName());
    return JobResult::done;
}

void HL_Linker::reLinkMultiProgram (int multiIndex)
{
    // Checked again because this method is public and can be called without going through
    // executeJob.
    if (! juce::isPositiveAndBelow (multiIndex, (int) processor.getMultiProgs().size()))
        return;

    const auto valid = getValidIndexes();
    auto& multi = processor.getMultiProgram (multiIndex);
    auto& singles = processor.getSingleProgs();

    for (int k = 0; k < processor.getNumMultiparts(); ++k)
    {
        auto& part = processor.getMultipartProgram (k, multiIndex);
        const auto comment = part.getComment();

        for (int j = 0; j < (int) singles.size(); ++j)
        {
            auto& single = singles[(size_t) j];

            // Stricter than the link check, which does not look at the comment: a Single with
            // equal data but another comment is passed over.
            if (! part.compareData (single, valid) || single.getComment() != comment)
                continue;

            // Splits the store position into bank and number: Single 300 gives bank 300 / 128 = 2
            // and number 300 % 128 = 44.
            multi.setPartLinkedProgramBank (k, j / linkSinglesPerBank);
            multi.setPartLinkedProgramId (k, j % linkSinglesPerBank);
            multi.setEditState (editedMultiState);
            multi.sendUiUpdateMessage();
            part.sendUiUpdateMessage();
            // The lowest position wins: if Singles 5 and 300 both match, the part is linked to 5.
            // A part without a match reaches the end of the loop with its link untouched.
            break;
        }
    }
}

//==============================================================================
void HL_Linker::LinkerListener::buttonClicked (juce::Button* button)
{
    auto* dialog = getDialog();

    if (dialog == nullptr || button == nullptr)
        return;

    if (button == dialog->getOkButton())
    {
        // The dialog stays open to show the progress; allJobsDoneMessageCallback closes it.
        linker.worker.startJobs (relinkJobPriority);
    }
    else if (button == dialog->getCancelButton())
    {
        linker.worker.reset();
        linker.processor.getDialogHandler().closeDialog (relinkFadeOutMs);
    }
}

void HL_Linker::LinkerListener::jobDoneMessageCallback (void*, PX_JobInfo info)
{
    // The dialog may be gone by the time a message arrives, so it is fetched and tested each time.
    if (auto* dialog = getDialog())
    {
        dialog->updateProgressbar (info.getProgress(), {});
        dialog->setInfoText (info.getText());
    }
}

void HL_Linker::LinkerListener::jobFailedMessageCallback (void*, PX_JobInfo info)
{
    if (auto* dialog = getDialog())
    {
        dialog->updateProgressbar (info.getProgress(), {});
        dialog->setInfoText (info.getSecondText());
    }
}

void HL_Linker::LinkerListener::allJobsDoneMessageCallback (void*)
{
    linker.processor.getDialogHandler().closeDialog (relinkFadeOutMs);
}
