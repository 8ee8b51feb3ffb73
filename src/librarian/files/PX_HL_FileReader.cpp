/*
 * Queues file loads for the program lists, asks the user where a load needs it, and runs the loads
 * on a worker thread. createAndAddFileReadJob checks the target against the type's refusals and
 * queues a job; one of the start methods then sets the queue going, and executeJob hands the job
 * to the loader in the type's table row. Failure texts travel back to the listener, which shows
 * them in the open dialog or, without one, as an info message. The dialog's buttons restart or
 * drop the queue. questionUnanswered marks a job still waiting for its Ok, and
 * staleAllJobsDoneReports counts end reports that belong to dropped queues.
 */
#include "librarian/files/PX_HL_FileReader.h"

#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_ProgramKinds.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileTypes.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "core/interfaces/IfcDialogHandler.h"
#include "core/texts/HL_StringResources.h"
#include "platform/PX_FileNameBytes.h"
#include "platform/PX_FolderReader.h"
#include "platform/PX_PlainFile.h"

#include <cstring>

namespace
{
    constexpr int readJobPriority = 3;
    constexpr int readQuestionStyle = dialogStyles::okCancel, sessionQuestionStyle = dialogStyles::yesNoCancel,
                  readFileNameStyle = dialogStyles::fileNameReadOnly, readFailedStyle = dialogStyles::cancel;
    constexpr int readFadeOutMs = 20;
}

PX_HL_FileReader::PX_HL_FileReader (IfcProcessor& p, IfcAppManager& m, IfcDialogHandler& d)
    : PX_FileHandler ("File Reader Thread"), processor (p), manager (m), dialogHandler (d)
{
    addCallbackThreadListener (&listener);
}

PX_HL_FileReader::~PX_HL_FileReader()
{
    // The dialog is detached first, so that callbacks arriving during the stop find none. The
    // worker is stopped here because its jobs use members that are gone once this destructor has
    // finished.
    listener.setDialog (nullptr);
    stopWorker();
}

//==============================================================================
bool PX_HL_FileReader::isFileValid (const juce::File& file, int fileFilterId) const
{
    // The name is tested first, so the folder test runs just for names that match; it turns down a
    // folder that is named like a file.
    return hasTypeName (file, fileFilterId) && ! PX_FolderReader::isFolder (file);
}

// Compares the part of the file name from its last dot with what follows the "*" in the type's
// pattern. With a pattern "*.abc", "Lead.ABC" matches: its dot is at 4, and 8 - 4 is the length of
// ".abc". A pattern without "*" gives an empty extension and matches nothing.
bool PX_HL_FileReader::hasTypeName (const juce::File& file, int fileFilterId) const
{
    const auto& patterns = processor.getControls().fileFilters;

    if (fileFilterId < 0 || fileFilterId >= patterns.size())
        return false;

    // Compared as bytes, ignoring the case of ASCII letters (the extensions are ASCII): the
    // framework's text does not find the extension of a name whose bytes are not valid text.
    const auto path = PX_FileNameBytes::toBytes (file.getFullPathName());
    // When the path has no slash, rfind returns npos, and npos + 1 wraps to 0, so the whole text
    // is the name.
    const auto name = path.substr (path.rfind ('/') + 1);
    const auto extension = PX_FileNameBytes::toBytes (patterns[fileFilterId].fromFirstOccurrenceOf ("*", false, false));
    const auto dot = name.rfind ('.');

    if (extension.empty() || dot == std::string::npos || name.size() - dot != extension.size())
        return false;

    // Changes A to Z alone; bytes of other characters pass unchanged and have to be equal.
    const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };

    for (size_t i = 0; i < extension.size(); ++i)
        if (lower (name[dot + i]) != lower (extension[i]))
            return false;

    return true;
}

// The clipboard has no row among the program kinds, so it is recognised by its class after that
// lookup has failed.
PX_HL_FileReader::TargetKind PX_HL_FileReader::getTargetKind (PX_ProgramManager* target) const
{
    if (const auto* row = programKinds::find (target))
    {
        switch (row->kind)
        {
            // clang-format off
            case ProgramKind::single:    return TargetKind::singleList;
            case ProgramKind::multi:     return TargetKind::multiList;
            // clang-format on
            case ProgramKind::multipart: return TargetKind::multipartList;
        }
    }

    if (dynamic_cast<PX_ClipboardManager*> (target) != nullptr)
        return TargetKind::clipboard;

    return TargetKind::none;
}

// Returns -1 when the list has neither a selected nor an active row. The clipboard gives 0, so a
// test for a negative row does not refuse it.
int PX_HL_FileReader::getFirstSelectedRow (PX_ProgramManager* target) const
{
    // Each list's getSelectedItems selects its active program when nothing is selected.
    // A list of no program kind (the clipboard) has no row to load at.
    if (programKinds::find (target) == nullptr)
        return 0;

    const auto selected = target->getSelectedItems();
    return selected.isEmpty() ? -1 : selected[0];
}

int PX_HL_FileReader::getFirstSelectedPart() const
{
    return getFirstSelectedRow (&processor.getMultipartManager());
}

// A job of several files is shown under the name of its first; without a job or a file the text is
// empty.
juce::String PX_HL_FileReader::fileNameOf (PX_FileReadJob* job) const
{
    auto* first = job != nullptr ? job->getFileToRead (0) : nullptr;
    return first != nullptr ? PX_FileNameBytes::toShownText (first->getFileName()) : juce::String();
}

// The texts are written for SysEx files, and the last step puts the type's name in place of that
// word wherever it occurs. A new text must therefore not use the word in another sense. Without a
// target kind the result is empty.
juce::String PX_HL_FileReader::getExplanation (TargetKind kind, const juce::String& fileType)
{
    juce::String text;

    switch (kind)
    {
        case TargetKind::singleList:
            text = "You've selected the Singleprogram manager as target!\r\rThe SysEx file may contain Multiprograms \rwhich will be ignored while loading!";
            break;
        case TargetKind::multiList:
            text = "You've selected the Multiprogram manager as target!\r\rThe chosen SysEx file may contain Multiprograms.\r"
                   "If a Multiprogram has found, Holvarin will load\rall subsequent Singleprograms into the Multiprogram\r"
                   "its Multiparts until it finds the next Multiprogram\ror the maximum number of Multiparts has reached! \r\r"
                   "If no Singleprogram has found, Holvarin will only\rload the Multiprograms and initialize its Multiparts!";
            break;
        case TargetKind::multipartList:
            text = "You've selected the Multipart manager as target!\r\rThe SysEx file may contain Multiprograms \rwhich will be ignored while loading!";
            break;
        case TargetKind::clipboard:
            text = "You've selected the Clipboard as target!\r\rThe SysEx file may contain Multiprograms \rwhich will be ignored while loading!";
            break;
        case TargetKind::none:
            break;
    }

    return text.replace ("SysEx", fileType);
}

//==============================================================================
void PX_HL_FileReader::createAndAddFileReadJob (PX_ProgramManager* target, const juce::Array<juce::File>& files, int fileFilterId)
{
    // Has to come before the new job is queued: a job left over from an unanswered question would
    // otherwise start together with it.
    dropUnansweredQuestion();

    const auto kind = getTargetKind (target);
    // A negative id means that no program is active.
    const bool noActiveMulti = manager.getActiveMultiProgramId() < 0;
    const bool noActiveSingle = manager.getActiveSingleProgramId() < 0;
    const bool isSingle = kind == TargetKind::singleList, isMulti = kind == TargetKind::multiList,
               isPart = kind == TargetKind::multipartList;
    // Asked once, before the refusals are checked, because the question itself can change the
    // list's selection.
    const int firstRow = (isSingle || isMulti || isPart) ? getFirstSelectedRow (target) : 0;

    const auto* type = fileTypes::find (fileFilterId);
    const auto list = fileTypes::listOf (target);
    // The selected part is asked for (which selects the active one) only by the types it
    // can refuse, but by them whatever the target.
    bool needsPart = false;

    if (type != nullptr)
        for (const auto& r : type->refusals)
            needsPart = needsPart || (r.textId != 0 && r.when == RefusalWhen::noActivePart);

    // Without an active Multi the answer is already known, so the part list is not asked and its
    // selection stays as it is.
    const bool noActivePart = needsPart && (noActiveMulti || getFirstSelectedPart() < 0);

    // Tells whether one refusal condition is true now. The values were gathered above, apart from
    // the edit mode, so checking several refusals does not touch a selection again. With firstRow
    // at -1, both noRow and noPartTarget hold.
    auto holds = [&] (RefusalWhen when) {
        switch (when)
        {
            // clang-format off
            case RefusalWhen::always:         return true;
            case RefusalWhen::noRow:          return firstRow < 0;
            case RefusalWhen::noPartTarget:   return noActiveMulti || firstRow < 0;
            case RefusalWhen::notSingleMode:  return manager.getEditMode() != editModes::single;
            case RefusalWhen::noActiveSingle: return noActiveSingle;
            case RefusalWhen::noActivePart:   return noActivePart;
            // clang-format on
        }

        return false;
    };

    // The text id of the refusal, 0 when the job is accepted.
    int refusal = 0;

    // The text id is tested first because an unused, zeroed entry would read as "always" for the
    // target none and refuse such a load. The first match ends the search, so the order in the
    // table decides which text the user sees.
    if (type != nullptr)
        for (const auto& r : type->refusals)
            if (r.textId != 0 && r.list == list && holds (r.when))
            {
                refusal = r.textId;
                break;
            }

    // A load without a target list, such as one into the plug-in itself, does not ask here even if
    // its type does.
    const bool ask = type != nullptr && type->asksBeforeLoading && kind != TargetKind::none;

    if (refusal != 0)
    {
        dialogHandler.showInfoDialog (processor.getStringResources().getIndexedText (refusal));
        return;
    }

    // Owned here until addJob takes it over, so the return after a failed question deletes the job
    // instead of queueing it.
    auto job = std::make_unique<PX_FileReadJob> (target, fileFilterId, false, 0);

    for (const auto& f : files)
        job->addFile (f);

    job->progressText = fileNameOf (job.get());

    if (! ask)
    {
        // Queued but not started: the caller follows with one of the start methods.
        addJob (job.release());
        return;
    }

    const juce::String typeName (type->name);
    // The explanation goes where a failure text would go. On its first run the job fails on
    // purpose, and the listener's failure callback puts this text into the dialog as the question.
    job->secondText = getExplanation (kind, typeName);
    job->jobState = PX_FileJob::askFirst;

    // The load needs the user's Ok: without a dialog to ask in, it is not queued at all.
    if (dialogHandler.showUserDialog ("Load " + typeName + " file...", {}, readFileNameStyle, listener, this) == nullptr)
    {
        dialogHandler.showInfoDialog ("The file '" + job->progressText + "' was not loaded: the question before loading could not be shown.");
        return;
    }

    addJob (job.release());
    // Set before the start, so that the mark is already there when the asking run reports back.
    // Ok, No and Cancel clear it.
    questionUnanswered = true;
    startQueuedJobs (true);
}

// With the dialog the run stops at a failure, which leaves the text on show and the choice to the
// user. Without it the queue goes on to the next job.
void PX_HL_FileReader::startQueuedJobs (bool withDialog)
{
    // While the reader's own dialog is up, its buttons start the queue. The window's loads
    // start it again right after asking; doing so without the dialog would turn the asking
    // run into a plain failure, drop the question and close the dialog at once.
    if (! withDialog && listener.getDialog() != nullptr)
        return;

    setContinueAfterFailure (! withDialog);
    startJobs (readJobPriority);
}

// While the dialog is still open, nothing is dropped, as its buttons can still give the answer.
void PX_HL_FileReader::dropUnansweredQuestion()
{
    // A question whose dialog went away unanswered (the window was closed) never got its
    // Ok: its job must not load at the next start.
    if (! questionUnanswered || listener.getDialog() != nullptr)
        return;

    questionUnanswered = false;
    dropQueuedJobs();
}

// The dialog is taken off the reader's listeners before it is closed, so that later job messages
// do not go to a closing dialog.
void PX_HL_FileReader::cancelJobs()
{
    if (auto* dialog = listener.getDialog())
        removeMessageListener (dialog);

    questionUnanswered = false;
    dialogHandler.closeDialog (readFadeOutMs);
    dropQueuedJobs();
}

// Counts one end report to be ignored for this reset. The count is raised first, so that the
// report cannot be handled before it is expected. Otherwise a late report could close the dialog
// of the next load.
void PX_HL_FileReader::dropQueuedJobs()
{
    ++staleAllJobsDoneReports;
    reset();
}

// With ask set, nothing runs yet: the queue waits for the dialog's buttons.
void PX_HL_FileReader::startFileReadJobs (bool ask)
{
    if (! ask)
    {
        startQueuedJobs (false);
        return;
    }

    if (dialogHandler.showUserDialog ("Load files...", "Load selected files from disk?", readQuestionStyle, listener, this) == nullptr)
        dropQueuedJobs();   // a load that needs the user's Ok never runs without it
}

// Both Ok and No start the load and differ in what they pass to setLoadMultis; Cancel drops the
// queue.
void PX_HL_FileReader::startSessionReadJob()
{
    if (dialogHandler.showUserDialog ("Load Session file...", "Load Multiprograms from Session File?", sessionQuestionStyle,
                                      listener, this)
        == nullptr)
        dropQueuedJobs();
}

// Settings and Defineables load without a question of their own. If the reader's dialog is open,
// this start does nothing and the queue waits for its buttons.
void PX_HL_FileReader::startSettingsReadJob() { startQueuedJobs (false); }
void PX_HL_FileReader::startDefineablesReadJob() { startQueuedJobs (false); }

//==============================================================================
JobResult PX_HL_FileReader::executeJob (PX_CallbackThreadJob* baseJob)
{
    auto* job = dynamic_cast<PX_FileReadJob*> (baseJob);

    // A job of another class cannot be read here, so the whole run ends rather than this job
    // alone.
    if (job == nullptr)
        return JobResult::abortAll;

    if (job->jobState == PX_FileJob::askFirst)
    {
        // The state changes before the failure is returned, so the next run of the same job,
        // started by the user's Ok, goes past this branch and loads.
        job->jobState = PX_FileJob::normal;
        return JobResult::failed;   // the explanation in the second text is the question
    }

    juce::String text;

    // The table holds a pointer to a member function, which is called on this reader. An id
    // without a row leaves the text empty, and the job then counts as done.
    if (const auto* type = fileTypes::find (job->fileFilterId))
        text = (this->*(type->load)) (job);

    // Sent before the result is looked at, so listeners are told after a failed load as well.
    sendChangeMessage();

    if (text.isNotEmpty())
    {
        // The same job would only fail again with the same words: the question's Yes, No or
        // Ok go, and Cancel, which drops it, stays.
        job->secondText = text;
        sendActionMessage (this, dialogStyles::styleChangeMessageId, readFailedStyle);
        return JobResult::failed;
    }

    return JobResult::done;
}

//==============================================================================
juce::String PX_HL_FileReader::readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& target)
{
    // Opened as the settings file is: without waiting (a FIFO would hold the reader's thread,
    // and every later load and the program's end with it, until some writer came) and only
    // when it is a regular file, read to its end but never past the bound.
    auto contents = PX_PlainFile::read (file, (size_t) juce::jmax ((juce::int64) 0, maxSize));
    // Starts each failure text below, so a message about one of several files says which one it
    // means.
    const auto name = PX_FileNameBytes::toShownText (file.getFileName()) + " - ";

    switch (contents.status)
    {
        case PX_PlainFile::Status::read:
            // The target is replaced on success alone; after a failure it still holds what the
            // caller put in.
            target = std::move (contents.bytes);
            return {};
        case PX_PlainFile::Status::missing:
            return name + "The file does not exist (any more).";
        case PX_PlainFile::Status::notRegular:
            return name + "Only regular files are loaded; this is a folder, a pipe (FIFO), a device or a socket.";
        case PX_PlainFile::Status::tooLarge:
            return name + "The file is too large to be one of this program's files.";
        case PX_PlainFile::Status::failed:
            break;
    }

    // An error number of 0 has no system text to show, so a general sentence takes its place.
    return name + (contents.error != 0 ? juce::String (std::strerror (contents.error)) : juce::String ("The file could not be read."));
}

juce::String PX_HL_FileReader::describePartLoad (const PartLoad& load, TargetKind kind, const juce::String& source)
{
    // Nothing was left out, and the empty text tells the caller to stay silent.
    if (load.taken >= load.given)
        return {};

    juce::String list;

    switch (kind)
    {
        // clang-format off
        case TargetKind::singleList:    list = "the Single Manager"; break;
        case TargetKind::multiList:     list = "the Multi Manager"; break;
        case TargetKind::multipartList: list = "the Multipart Manager"; break;
        case TargetKind::clipboard:     list = "the Clipboard"; break;
        case TargetKind::none:          break;
        // clang-format on
    }

    // Adds the plural "s" for every number but 1: "1 file", "2 files", "0 files".
    const auto counted = [] (int n, const char* what) { return juce::String (n) + " " + what + (n == 1 ? "" : "s"); };
    // Without a source name the numbers count files; with one, they count the programs inside that
    // file.
    const auto given = source.isEmpty() ? "the " + counted (load.given, "file") : "the " + counted (load.given, "program") + " in '" + source + "'";

    // With 3 of 5 programs taken from 'a' into the Single list, the text begins "Only 3 of the 5
    // programs in 'a' were loaded into the Single Manager. Left out:".
    juce::String text = load.taken == 0 ? "None of " + given + " was loaded"
                                        : "Only " + juce::String (load.taken) + " of " + given + (load.taken == 1 ? " was loaded" : " were loaded");
    text << (list.isEmpty() ? juce::String() : " into " + list) << ". Left out:";

    // Adds a reason on a line of its own, and nothing when its count is 0. Two Singles without a
    // row give "2 Singleprograms, for which no row was left".
    const auto line = [&text] (int n, const juce::String& what) {
        if (n > 0)
            text << "\r" << what;
    };
    line (load.singlesWithoutRow, counted (load.singlesWithoutRow, "Singleprogram") + ", for which no row was left");
    line (load.multisWithoutRow, counted (load.multisWithoutRow, "Multiprogram") + ", for which no row was left");
    line (load.filesWithoutRow, counted (load.filesWithoutRow, "file") + ", for which no row was left");
    line (load.multisNotTaken, counted (load.multisNotTaken, "Multiprogram") + ", which " + list + " does not take");
    line (load.singlesOutsideMultis, counted (load.singlesOutsideMultis, "Singleprogram") + ", part of no Multiprogram loaded");

    for (const auto& refusal : load.refusedFiles)
        text << "\r" << refusal;

    return text;
}

void PX_HL_FileReader::tellPartLoad (const PartLoad& load, TargetKind kind, const juce::String& source)
{
    // A complete load gives an empty text and so shows no message.
    if (const auto text = describePartLoad (load, kind, source); text.isNotEmpty())
        dialogHandler.showInfoDialog (text);
}

//==============================================================================
void PX_HL_FileReader::FileReaderListener::buttonClicked (juce::Button* button)
{
    // The clicked button is compared with the dialog's own, so the callback needs both. A null
    // button would match any getter that returns null.
    auto* dialog = getDialog();

    if (dialog == nullptr || button == nullptr)
        return;

    if (button == dialog->getOkButton())
    {
        reader.questionUnanswered = false;
        // Set before the queue starts, so the load already finds the answer. Ok sets it for all
        // types, not just for sessions.
        reader.setLoadMultis (true);
        reader.startQueuedJobs (true);
    }
    else if (button == dialog->getNoButton())
    {
        reader.questionUnanswered = false;
        reader.setLoadMultis (false);
        reader.startQueuedJobs (true);
    }
    else if (button == dialog->getCancelButton())
    {
        // Drops the queued jobs as well as closing the dialog, so a refused load cannot run at the
        // next start.
        reader.cancelJobs();
    }
}

void PX_HL_FileReader::FileReaderListener::jobDoneMessageCallback (void*, PX_JobInfo info)
{
    // Progress is shown in the open dialog and is simply not shown when there is none.
    if (auto* dialog = getDialog())
    {
        dialog->updateProgressbar (info.getProgress(), {});
        dialog->setInfoText (info.getText());
    }
}

void PX_HL_FileReader::FileReaderListener::jobFailedMessageCallback (void*, PX_JobInfo info)
{
    // Handles real failures and the question of an asking run alike: both arrive as a name and a
    // second text, and the dialog stays open for the user's answer.
    if (auto* dialog = getDialog())
    {
        dialog->updateProgressbar (info.getProgress(), {});
        dialog->setNameText (info.getText());
        dialog->setInfoText (info.getSecondText());
        return;
    }

    // No dialog: the job was dropped and the text waits in the info queue for a window.
    const auto& name = info.getText();
    const auto& text = info.getSecondText();
    // Texts that already begin with the name, as readWholeFile writes them, are not given it
    // twice; others get it as a heading above them.
    reader.dialogHandler.showInfoDialog (text.startsWith (name) ? text : name + "\r\r" + text);
}

void PX_HL_FileReader::FileReaderListener::allJobsDoneMessageCallback (void*)
{
    // This report belongs to a queue that was dropped. After two drops, two reports are passed
    // over here, and the third closes the dialog.
    if (reader.staleAllJobsDoneReports > 0)
    {
        --reader.staleAllJobsDoneReports;
        return;
    }

    if (auto* dialog = getDialog())
    {
        // As in cancelJobs, the dialog stops listening before it is closed.
        reader.removeMessageListener (dialog);
        reader.dialogHandler.closeDialog (readFadeOutMs);
    }
}
