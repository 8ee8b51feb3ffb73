/*
 * Runs program transfers and edits as jobs on a background thread. The add methods stage jobs;
 * startJobs hands them to the thread at once or parks them behind a question, and
 * handleDialogAnswer then releases or drops them. On the thread, executeJob picks the method for
 * the job's type. A request notes in awaited which dump it expects, and confirmExecution matches
 * arriving dumps against that. Failed Single downloads are remembered so that a Multi that depends
 * on them is not filled with old data. managerLock guards the job lists, awaited and
 * failedDownloads.
 */
#include "midi/PX_SysexDumpManager.h"

#include <set>
#include <utility>

#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/interfaces/IfcProgramList.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_ProgramKinds.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "midi/PX_MidiDeviceManager.h"
#include "core/interfaces/IfcDialogHandler.h"
#include "core/texts/lumoHLStringDefs.h"

namespace
{

    const juce::String& downloadFailedText = lumoHLStringDefs::gMidiDumpReceptionError;
    const juce::String& noDataOutputText = lumoHLStringDefs::gNoDataOutputError;
    const juce::String& dumpMissingText = lumoHLStringDefs::gSysExDumpMissing;
    const juce::String& defaultComment = lumoHLStringDefs::gDefaultProgramComment;
}

//==============================================================================
PX_SysexDumpManager::PX_SysexDumpManager (IfcProcessor& p, IfcAppManager& m, IfcDialogHandler& d, UndoClearing undoClearing)
    : jobThread ("SysEx Job Thread", this),
      processor (p),
      appManager (m),
      dialogHandler (d),
      clearUndo (std::move (undoClearing)),
      listener (*this)
{
    // Lets the jobs behind a failed download still run; those that need it check failedDownloads
    // themselves.
    jobThread.setContinueAfterFailure (true);
    jobThread.addCallbackThreadListener (&listener);
}

PX_SysexDumpManager::~PX_SysexDumpManager()
{
    // Callbacks are cut off before the thread is reset: first the dialog's, since its deletion
    // would call back into this manager, then the thread's own listener.
    questionWatcher.stopWatching();
    jobThread.removeAllCallbackThreadListeners();
    jobThread.reset();
    // The job thread's own destructor stops it, waiting at most 5000 ms.
}

//==============================================================================
void PX_SysexDumpManager::QuestionWatcher::watch (juce::Component* dialog)
{
    // One dialog is watched at a time; without this the earlier one would keep a pointer to this
    // watcher and release the jobs of the new question when it closed.
    stopWatching();
    watched = dialog;
    if (dialog != nullptr)
        dialog->addComponentListener (this);
}

void PX_SysexDumpManager::QuestionWatcher::stopWatching()
{
    if (auto* dialog = watched.getComponent())
        dialog->removeComponentListener (this);
    watched = nullptr;
}

void PX_SysexDumpManager::QuestionWatcher::componentBeingDeleted (juce::Component& dialog)
{
    // After an OK the jobs have already moved to the thread, so a dialog closing at the end of a
    // run finds nothing to release; one closed without an answer drops its jobs.
    dialog.removeComponentListener (this);
    watched = nullptr;
    manager.releaseJobsAwaitingAnswer();
}

void PX_SysexDumpManager::releaseJobsAwaitingAnswer()
{
    // Never run later without the user's OK: the question is gone, so are its jobs.
    const juce::ScopedLock sl (managerLock);
    jobsAwaitingAnswer.clear();
}

//==============================================================================
void PX_SysexDumpManager::stage (PX_CallbackThreadJob* job)
{
    const juce::ScopedLock sl (managerLock);
    stagedJobs.add (job);
}

void PX_SysexDumpManager::moveToThread (juce::OwnedArray<PX_CallbackThreadJob>& jobs)
{
    // Call with managerLock held. Taking from the front keeps the staged order, which matters
    // where a job uses what an earlier one downloaded.
    while (jobs.size() > 0)
        jobThread.addJob (jobs.removeAndReturn (0));
}

void PX_SysexDumpManager::addProgramDownloadJobs (IfcProgramList* list, const juce::SparseSet<int>& selection, bool editBuffer)
{
    if (list == nullptr)
        return;

    // The set is indexed by position, not by program: with rows 2 to 4 and 7 selected, i = 3 gives
    // row 7.
    for (int i = 0; i < selection.size(); ++i)
        stage (withTransferPause (new PX_ProgramRequestJob (list->kindRow(), editBuffer, selection[i])));
}

void PX_SysexDumpManager::addProgramUploadJobs (IfcProgramList* list, const juce::SparseSet<int>& selection, bool editBuffer)
{
    if (list == nullptr)
        return;

    for (int i = 0; i < selection.size(); ++i)
        stage (withTransferPause (new PX_ProgramSendJob (list->kindRow(), editBuffer, selection[i])));
}

void PX_SysexDumpManager::addProgramInitJobs (IfcProgramList* list, const juce::SparseSet<int>& selection, bool editBuffer)
{
    if (list == nullptr)
        return;

    // No transfer pause here, as an initialization sends nothing to the synthesizer.
    for (int i = 0; i < selection.size(); ++i)
        stage (new PX_ProgramInitJob (list->kindRow(), editBuffer, selection[i]));
}

void PX_SysexDumpManager::addLinkedSinglesRequestJobs (IfcProgramList* multiList, const juce::SparseSet<int>& selection)
{
    // One job takes the whole selection, so a Single linked by several Multis is requested just
    // once.
    if (multiList != nullptr)
        stage (new PX_LinkedSinglesRequestJob (multiList->kindRow(), selection));
}

void PX_SysexDumpManager::addInitMultiFromSinglesJobs (IfcProgramList* multiList, int multiIndex)
{
    if (multiList != nullptr)
        stage (new PX_InitMultiFromSinglesJob (multiIndex));
}

void PX_SysexDumpManager::addFindSingleDoubleJobs (IfcProgramList* singleList, bool clearFirst)
{
    if (singleList == nullptr)
        return;

    juce::SparseSet<int> singles;
    {
        const juce::ScopedLock sl (managerLock);
        singles = singleList->selectedRows();
    }
    addFindSingleDoubleJobs (singles, clearFirst);
}

void PX_SysexDumpManager::addFindSingleDoubleJobs (const juce::SparseSet<int>& singles, bool clearFirst)
{
    const juce::ScopedLock sl (managerLock);

    // The clearing needs a job of its own ahead of the searches, or it would wipe the bookmarks
    // they set. Singles 5 and 9 become three jobs: 5 with clearing, then 5 and 9 without.
    if (clearFirst && singles.size() > 0)
        stagedJobs.add (new PX_FindDoubleSinglesJob (singles[0], true));

    for (int i = 0; i < singles.size(); ++i)
        stagedJobs.add (new PX_FindDoubleSinglesJob (singles[i], false));
}

void PX_SysexDumpManager::addMidiMessageSendJob (const juce::MidiMessage& message)
{
    // Setup messages never wait for a question: they go straight to the thread's queue.
    jobThread.addJob (new PX_MidiMessageSendJob (message));
}

//==============================================================================
void PX_SysexDumpManager::startJobs (bool ask, const juce::String& title, const juce::String& text)
{
    const juce::ScopedLock sl (managerLock);

    // Everything staged goes along, including jobs left over from an earlier question that could
    // not be shown.
    if (! ask)
    {
        moveToThread (stagedJobs);
        jobThread.startJobs (3);
        return;
    }

    if (stagedJobs.isEmpty())
        return;

    if (dialogHandler.showUserDialog (title, text, dialogStyles::okCancel, listener, this) == nullptr)
        return; // no window or another dialog up: the jobs stay queued until the next start

    // The listener is bound to the question it was shown with.
    questionWatcher.watch (listener.getBoundComponent());

    // Moved only once the question is up. Apart from stagedJobs they cannot be started by a later
    // call that does not ask, while the user is still deciding.
    while (stagedJobs.size() > 0)
        jobsAwaitingAnswer.add (stagedJobs.removeAndReturn (0));
}

bool PX_SysexDumpManager::refusedWithoutDataOutput (bool ask)
{
    // Only what the user asked for is refused aloud; a transfer started on the user's behalf
    // (a program activated, say) goes nowhere quietly, as every message does without a port.
    if (! ask || hasDataOutput())
        return false;

    {
        // Left staged, the refused jobs would go out with the next start, perhaps for something
        // else entirely.
        const juce::ScopedLock sl (managerLock);
        stagedJobs.clear();
    }

    dialogHandler.showInfoDialog (noDataOutputText);
    return true;
}

void PX_SysexDumpManager::startProgramDownloadJobs (bool ask, const juce::String& title)
{
    if (refusedWithoutDataOutput (ask))
        return;

    startJobs (ask, title.isNotEmpty() ? title : juce::String ("Download"),
               "This will overwrite program memory in Holvarin!!");
}

void PX_SysexDumpManager::startProgramUploadJobs (bool ask, const juce::String& title)
{
    if (refusedWithoutDataOutput (ask))
        return;

    startJobs (ask, title.isNotEmpty() ? title : juce::String ("Upload"),
               "This will overwrite program memory in your synthesizer! \r\rNOTE: NO Undo available for this action!!!\r\r"
               "***When uploading Single programs***\rAny program above B127 will probably\rbe ignored by the synthesizer hardware.");
}

void PX_SysexDumpManager::startProgramInitJobs (bool ask, const juce::String& title)
{
    // No check for a data output: the programs are changed in memory only, so this works without a
    // synthesizer connected.
    startJobs (ask, title.isNotEmpty() ? title : juce::String ("Initialization"),
               "This will overwrite program memory in Holvarin! \r\rNOTE: NO Undo available for this action!!!");
}

void PX_SysexDumpManager::startSyncSoftwareJobs (bool ask)
{
    if (refusedWithoutDataOutput (ask))
        return;

    startJobs (ask, "Sync Holvarin with data from synthesizer...",
               "This will overwrite all program memories in Holvarin!\r\rNOTE: NO Undo available for this action!!!");
}

void PX_SysexDumpManager::startInitMultiFromSinglesJobs (bool ask)
{
    if (refusedWithoutDataOutput (ask))
        return;

    startJobs (ask, "Download",
               "This will download the Multiprogram(s) as well as\rall Singleprograms that are used in it!\r"
               "The downloaded Singleprograms will overwrite\rthe current Singleprograms in the SingleManager!\r\r"
               "NOTE: NO Undo available for this action!!!");
}

void PX_SysexDumpManager::startFindSingleDoublesJobs (bool ask)
{
    startJobs (ask, "Find Single Doubles",
               "This will try to find and bookmark Single program doubles.\r\r"
               "To find them it will compare the following properties:\rParameter (based on synth type), Program name,\r"
               "Program comment\r");
}

void PX_SysexDumpManager::startMidiMessageSendJobs()
{
    // Starts only what is in the thread's queue: setup messages and agreed jobs.
    jobThread.startJobs (3);
}

void PX_SysexDumpManager::handleDialogAnswer (bool ok)
{
    const juce::ScopedLock sl (managerLock);

    if (ok)
    {
        // The dialog stays open and shows the progress of the run; allJobsDoneMessageCallback
        // closes it.
        moveToThread (jobsAwaitingAnswer);
        jobThread.startJobs (3);
        return;
    }

    // Cancel can also come in the middle of a run, as the same dialog stays up during it; so
    // besides the parked jobs the thread is reset.
    jobsAwaitingAnswer.clear();
    {
        // A dump still on its way then matches no request and is ignored by confirmExecution.
        awaited = {};
    }
    jobThread.reset();
    dialogHandler.closeDialog (20, listener.getDialog()); // only the question it asked
}

int PX_SysexDumpManager::getNumJobsAwaitingAnswer() const
{
    const juce::ScopedLock sl (managerLock);
    return jobsAwaitingAnswer.size();
}

//==============================================================================
void PX_SysexDumpManager::setConfimationTimeout (int milliseconds)
{
    jobThread.setConfimationTimeout (milliseconds);
}

void PX_SysexDumpManager::setTransferPause (int milliseconds) noexcept
{
    // Atomic because executeLinkedSinglesRequest reads it on the job thread; a negative value
    // becomes 0.
    transferPause.store (juce::jmax (0, milliseconds));
}

PX_ProgramTransferJob* PX_SysexDumpManager::withTransferPause (PX_ProgramTransferJob* job) const noexcept
{
    // Fixed at creation: a later change of the setting leaves jobs already queued as they are.
    job->waitAfterJob = transferPause.load();
    return job;
}

void PX_SysexDumpManager::confirmExecution (const juce::String& text, int dumpType, int bank, int program)
{
    {
        const juce::ScopedLock sl (managerLock);

        // Type, bank and program must all match: a dump of bank 1, program 5 does not confirm a
        // request for bank 1, program 6, and neither does one sent by hand with no request open.
        if (! awaited.active || awaited.type != dumpType || awaited.bank != bank || awaited.program != program)
            return; // not the dump the waiting request asked for

        // Kept as well as signalled: if the wait timed out just before, the next attempt in
        // executeRequest finds the dump here and does not ask again.
        awaited.arrived = true;
        awaited.text = text;
    }

    jobThread.confirmExecution (text);
}

//==============================================================================
int PX_SysexDumpManager::dataOutputId() const
{
    return processor.getSettings().getDataMidiOutputId();
}

bool PX_SysexDumpManager::hasDataOutput() const
{
    return processor.getMidiDeviceManager().getOutput (dataOutputId()) != nullptr;
}

int PX_SysexDumpManager::deviceId() const
{
    return processor.getSettings().getDeviceId();
}

void PX_SysexDumpManager::send (const juce::MidiMessage& message)
{
    processor.getMidiDeviceManager().sendMessageToOutDevice (message, dataOutputId());
}

JobResult PX_SysexDumpManager::executeJob (PX_CallbackThreadJob* job)
{
    if (job == nullptr)
        return JobResult::abortAll;

    // Without a port the message is dropped and the job still counts as done, so the jobs behind
    // it get their turn; the transfers return abortAll in that case.
    if (auto* m = dynamic_cast<PX_MidiMessageSendJob*> (job))
    {
        if (hasDataOutput())
            send (m->message);
        return JobResult::done;
    }

    // clang-format off
    if (auto* r = dynamic_cast<PX_ProgramRequestJob*> (job))          return executeRequest (*r);
    if (auto* l = dynamic_cast<PX_LinkedSinglesRequestJob*> (job))    return executeLinkedSinglesRequest (*l);
    if (auto* s = dynamic_cast<PX_ProgramSendJob*> (job))             return executeSend (*s);
    if (auto* i = dynamic_cast<PX_ProgramInitJob*> (job))             return executeInit (*i);
    if (auto* c = dynamic_cast<PX_InitMultiFromSinglesJob*> (job))    return executeInitMultiFromSingles (*c);
    if (auto* f = dynamic_cast<PX_FindDoubleSinglesJob*> (job))       return executeFindDoubles (*f);
    // clang-format on

    return JobResult::abortAll;
}

// Handles one attempt per call, and the same job comes back here until its dump arrives or
// attemptsLeft runs out. A call first looks for a dump that came late, then gives up if no attempt
// is left, and otherwise sends the request and returns sent; the answer comes in through
// confirmExecution.
JobResult PX_SysexDumpManager::executeRequest (PX_ProgramRequestJob& job)
{
    if (! hasDataOutput())
        return JobResult::abortAll;

    job.secondText = downloadFailedText;

    const auto* kind = job.kind;

    if (kind == nullptr)
        return JobResult::abortAll;

    const int index = job.programIndex;
    const int type = kind->requestByte;
    int bank = 0, program = 0;
    kind->address (index, job.editBuffer, processor.getNumMultiparts(), bank, program);

    {
        const juce::ScopedLock sl (managerLock);

        // The serial ties the entry to this very job: a dump that answered another request for the
        // same program does not finish this one.
        if (awaited.active && awaited.serial == job.serial && awaited.arrived)
        {
            // The dump came after the last wait had timed out: it is here, so the job is done.
            const auto text = awaited.text;
            // Emptied before the confirmation, so a repeated dump of the same program is ignored.
            awaited = {};
            jobThread.confirmExecution (text);
            return JobResult::sent;
        }

        // Past this point the previous attempt is forgotten. If the job now fails, a dump that
        // still turns up cannot confirm the job after it.
        awaited = {};
    }

    if (job.attemptsLeft < 1)
    {
        // The thread drops the failed job and runs the independent ones behind it; what
        // depends on this Single learns of the failure here.
        if (kind->kind == ProgramKind::single && ! job.editBuffer)
        {
            const juce::ScopedLock sl (managerLock);
            // executeInitMultiFromSingles looks here before it copies, and
            // executeLinkedSinglesRequest removes the entry when the Single is asked for again.
            failedDownloads.insert (index);
        }
        return JobResult::failed;
    }

    const juce::uint8 body[] = { (juce::uint8) type, (juce::uint8) (bank & 0x7f), (juce::uint8) (program & 0x7f) };
    auto message = appManager.createSysExMessage (juce::MemoryBlock (body, sizeof (body)), deviceId(), false);
    message.setTimeStamp (juce::Time::getMillisecondCounterHiRes());

    {
        // Awaited before it goes out: a fast answer may come back before this call returns.
        const juce::ScopedLock sl (managerLock);
        // The bank and program are masked just as in the request, since confirmExecution compares
        // them for equality.
        awaited = { true, kind->dumpByte, bank & 0x7f, program & 0x7f, job.serial, false, {} };
    }

    send (message);
    --job.attemptsLeft;
    job.progressText = dumpMissingText + juce::String::repeatedString (".", 10 - job.attemptsLeft);
    return JobResult::sent;
}

JobResult PX_SysexDumpManager::executeLinkedSinglesRequest (PX_LinkedSinglesRequestJob& job)
{
    if (! hasDataOutput())
        return JobResult::abortAll;

    job.secondText = downloadFailedText;

    // A set, so that two Multis sharing Single 12 cause one request. The links are read when the
    // job runs, not when it is staged, so Multis downloaded earlier in the same run are taken with
    // their new links.
    std::set<int> singles;
    const int numParts = processor.getNumMultiparts();
    const int numMultis = (int) processor.getMultiProgs().size();

    for (int i = 0; i < job.multiSelection.size(); ++i)
    {
        const int multi = job.multiSelection[i];
        if (! juce::isPositiveAndBelow (multi, numMultis))
            continue;

        const auto& program = processor.getMultiProgram (multi);
        for (int part = 0; part < numParts; ++part)
            singles.insert (processor.getSingleProgramIndex (program.getLinkedProgramBank (part), program.getLinkedProgramId (part)));
    }

    {
        // A fresh attempt: earlier failures of these Singles no longer count.
        const juce::ScopedLock sl (managerLock);
        for (auto single : singles)
            failedDownloads.erase (single);
    }

    // Behind whatever the thread has queued already; the run takes them at its next pass.
    const auto* singleKind = &programKinds::get (ProgramKind::single);
    // These must be queued before the copy jobs, so that by the time a Multi is filled its Singles
    // have either arrived or been entered in failedDownloads.
    for (auto single : singles)
        jobThread.addJob (withTransferPause (new PX_ProgramRequestJob (singleKind, false, single)));

    // The flag makes the copy check failedDownloads first; addInitMultiFromSinglesJobs leaves it
    // out, as its jobs copy whatever Singles are in memory.
    for (int i = 0; i < job.multiSelection.size(); ++i)
        jobThread.addJob (new PX_InitMultiFromSinglesJob (job.multiSelection[i], true));

    return JobResult::done;
}

JobResult PX_SysexDumpManager::executeSend (PX_ProgramSendJob& job)
{
    if (! hasDataOutput())
        return JobResult::abortAll;

    const auto* kind = job.kind;

    if (kind == nullptr)
        return JobResult::abortAll;

    const int index = job.programIndex;
    const auto* source = programOfKind (kind->kind, index);

    // A row outside the list is skipped as done, so the rest of the selection still goes out.
    if (source == nullptr)
        return JobResult::done;

    juce::MemoryBlock data;
    source->getDataBlock (data);

    const int numParts = processor.getNumMultiparts();
    int bank = 0, program = 0;
    kind->address (index, job.editBuffer, numParts, bank, program);

    // NAME is replaced last, so a program whose own name holds the word NUMBER is shown unchanged.
    job.progressText = juce::String ("Uploading PROGRAMTYPE NUMBER 'NAME'")
                           .replace ("PROGRAMTYPE", kind->label)
                           .replace ("NUMBER", kind->numberText (index, numParts))
                           .replace ("NAME", source->getName());

    // Must come before createSysExMessage, which wraps what this leaves in data.
    appManager.createProgramDump (data, kind->dumpByte, bank & 0x7f, program & 0x7f);
    auto message = appManager.createSysExMessage (data, deviceId(), true);
    message.setTimeStamp (juce::Time::getMillisecondCounterHiRes()); // when it is handed to the port, as a request is
    send (message);
    // No answer is awaited for a dump; the pause set by withTransferPause is what spaces uploads
    // apart.
    return JobResult::done;
}

JobResult PX_SysexDumpManager::executeInit (PX_ProgramInitJob& job)
{
    const auto* kind = job.kind;

    if (kind == nullptr)
        return JobResult::abortAll;

    const auto& controls = processor.getControls();
    const int index = job.programIndex;
    auto* program = programOfKind (kind->kind, index);

    // This also covers the unchecked lookups by the same index in the switch below.
    if (program == nullptr)
        return JobResult::done;

    job.progressText = juce::String ("Initializing PROGRAMTYPE NUMBER 'NAME'")
                           .replace ("PROGRAMTYPE", kind->label)
                           .replace ("NUMBER", kind->numberText (index, processor.getNumMultiparts()))
                           .replace ("NAME", program->getName());

    switch (kind->kind)
    {
        case ProgramKind::single:
        {
            auto& single = processor.getSingleProgram (index);
            clearUndo (index, false);
            single.setUndoLevel (1);
            single.setComment (defaultComment);
            single.setBookmark (false);
            single.replaceDataBlock (controls.initSingleData, false);
            single.setEditState (1);
            break;
        }
        case ProgramKind::multi:
        {
            auto& multi = processor.getMultiProgram (index);
            clearUndo (index, true);
            multi.setUndoLevel (1);
            multi.setComment (defaultComment);
            multi.setBookmark (false);
            multi.replaceDataBlock (controls.initMultiData, false);
            multi.setEditState (1);
            multi.getMidiChannelSplitter().clear();
            break;
        }
        case ProgramKind::multipart:
        {
            auto& part = processor.getMultipartProgram (index);
            part.setComment (defaultComment);
            part.setBookmark (false);
            // A part holds the data of a Single, so it gets the Single's initial data. Unlike the
            // two kinds above, this case leaves the undo history alone.
            part.replaceDataBlock (controls.initSingleData, false);
            part.setEditState (0);
            break;
        }
    }

    return JobResult::done;
}

PX_Program* PX_SysexDumpManager::programOfKind (ProgramKind kind, int index)
{
    // Each index is checked against its own list, so callers get null instead of a reference
    // outside it.
    switch (kind)
    {
        case ProgramKind::single:
            return juce::isPositiveAndBelow (index, (int) processor.getSingleProgs().size()) ? &processor.getSingleProgram (index) : nullptr;
        case ProgramKind::multi:
            return juce::isPositiveAndBelow (index, (int) processor.getMultiProgs().size()) ? &processor.getMultiProgram (index) : nullptr;
        case ProgramKind::multipart:
            return juce::isPositiveAndBelow (index, (int) processor.getMultiparts().size()) ? &processor.getMultipartProgram (index) : nullptr;
    }

    return nullptr;
}

JobResult PX_SysexDumpManager::executeInitMultiFromSingles (PX_InitMultiFromSinglesJob& job)
{
    if (! juce::isPositiveAndBelow (job.multiIndex, (int) processor.getMultiProgs().size()))
        return JobResult::done;

    auto& multi = processor.getMultiProgram (job.multiIndex);
    const int numParts = processor.getNumMultiparts();

    // All parts are checked before the first is copied, so a missing Single leaves every part as
    // it was. One failed download is enough to fail the whole job.
    if (job.dependsOnDownloads)
    {
        const juce::ScopedLock sl (managerLock);
        for (int part = 0; part < numParts; ++part)
        {
            const int single = processor.getSingleProgramIndex (multi.getLinkedProgramBank (part), multi.getLinkedProgramId (part));
            if (failedDownloads.count (single) != 0)
            {
                // Copying Singles that never arrived would overwrite the parts with stale data.
                job.secondText = downloadFailedText;
                return JobResult::failed;
            }
        }
    }

    for (int part = 0; part < numParts; ++part)
    {
        juce::MemoryBlock data;
        processor.getSingleProgram (multi.getLinkedProgramBank (part), multi.getLinkedProgramId (part)).getDataBlock (data);
        processor.getMultipartProgram (part, job.multiIndex).replaceDataBlock (data, false);
    }

    job.progressText = juce::String ("Copying Singleprograms to PROGRAMTYPE 'NAME' its parts")
                           .replace ("PROGRAMTYPE", "Multiprogram")
                           .replace ("NAME", multi.getName());
    return JobResult::done;
}

JobResult PX_SysexDumpManager::executeFindDoubles (PX_FindDoubleSinglesJob& job)
{
    auto& singles = processor.getSingleProgs();
    const int numSingles = (int) singles.size();

    // Done before the index test below, so a job with an index outside the list still clears.
    if (job.clearBookmarksFirst)
    {
        for (auto& single : singles)
        {
            if (single.getBookmark())
            {
                single.setBookmark (false);
                single.sendUiUpdateMessage();
            }
        }
    }

    if (! juce::isPositiveAndBelow (job.singleIndex, numSingles))
        return JobResult::done;

    juce::Array<int> validIndexes;
    // Limits the comparison to the parameters that count for the chosen synth type, so Singles
    // differing elsewhere can still match.
    processor.getControls().getValidSingleControlIndexes (processor.getSettings().getSynthType(), validIndexes);

    auto& reference = processor.getSingleProgram (job.singleIndex);
    const auto referenceComment = reference.getComment();
    bool anyBookmarked = false;

    for (int i = 0; i < numSingles; ++i)
    {
        if (i == job.singleIndex)
            continue;

        auto& other = processor.getSingleProgram (i);
        // Singles already marked are passed over. If 3 and 8 are equal, the job for 3 marks 8 and
        // then 3 itself; the job for 8 skips 3 and changes nothing.
        if (other.getBookmark())
            continue;

        if (reference.compareData (other, validIndexes) && other.getComment() == referenceComment)
        {
            other.setBookmark (true);
            other.sendUiUpdateMessage();
            anyBookmarked = true;
        }
    }

    // The reference is marked only along with a double, so a unique Single gets no bookmark.
    if (anyBookmarked && ! reference.getBookmark())
    {
        reference.setBookmark (true);
        reference.sendUiUpdateMessage();
    }

    job.progressText = juce::String ("Searching for doubles of 'NAME'...").replace ("NAME", reference.getName());
    return JobResult::done;
}

//==============================================================================
void PX_SysexDumpManager::SysexDumpManagerListener::buttonClicked (juce::Button* button)
{
    auto* dialog = getDialog();
    if (dialog == nullptr || button == nullptr)
        return;

    if (button == dialog->getOkButton())
        manager.handleDialogAnswer (true);
    else if (button == dialog->getCancelButton())
        manager.handleDialogAnswer (false);
}

void PX_SysexDumpManager::SysexDumpManagerListener::jobDoneMessageCallback (void*, PX_JobInfo info)
{
    // With a dialog up it shows the progress itself; otherwise the value goes to this manager's
    // own listeners, as for jobs started without asking.
    if (auto* dialog = getDialog())
    {
        dialog->updateProgressbar (info.getProgress(), {});
        dialog->setInfoText (info.getText());
    }
    else
    {
        manager.sendDoubleValueMessage (info.getProgress());
    }
}

void PX_SysexDumpManager::SysexDumpManagerListener::jobFailedMessageCallback (void*, PX_JobInfo info)
{
    // With a dialog the text is also kept for the end of the run; without one it is shown right
    // away and not kept, so it does not appear twice.
    if (auto* dialog = getDialog())
    {
        dialog->updateProgressbar (info.getProgress(), {});
        dialog->setInfoText (info.getSecondText());

        // The next job's progress soon replaces the text, so it is shown again afterwards.
        failureTexts.addIfNotAlreadyThere (info.getSecondText());
    }
    else
    {
        manager.sendDoubleValueMessage (info.getProgress());
        manager.dialogHandler.showInfoDialog (info.getSecondText()); // queued while no window is open
    }
}

void PX_SysexDumpManager::SysexDumpManagerListener::allJobsDoneMessageCallback (void*)
{
    // Only the dialog this manager opened, and only once no question of it is waiting: a
    // run of setup messages ending must not take another owner's dialog or a question away.
    if (getDialog() != nullptr && manager.getNumJobsAwaitingAnswer() == 0)
        manager.dialogHandler.closeDialog (20, getDialog());

    manager.sendDoubleValueMessage (0.0);

    // Shown after the dialog is closed. Each text appears once, however many downloads failed with
    // it.
    for (const auto& text : failureTexts)
        manager.dialogHandler.showInfoDialog (text);
    // Otherwise the next run would report these failures again.
    failureTexts.clear();
}
