/*
 * Saves programs, sessions and settings to disk, and renames, deletes and creates files or
 * folders. The save methods build the bytes up front and queue jobs; these start at once, or when
 * the user presses OK in the dialog that showQuestion opens. The worker thread passes each job
 * through executeJob to the run method for its kind. Dialog and worker share the typed file name
 * and the chosen action, both kept behind a lock. A failed job leaves its reason in secondText,
 * and the listener shows it so that the user can answer and press OK again.
 */
#include "librarian/files/PX_HL_FileWriter.h"

#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_ProgramKinds.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/utils/PX_NameText.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_SafeFileNames.h"
#include "librarian/files/PX_SysExFileFormat.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "platform/PX_FileNameBytes.h"
#include "platform/PX_FolderReader.h"
#include "platform/PX_PlainFile.h"
#include "platform/PX_UserFolders.h"
#include "core/interfaces/IfcDialogHandler.h"
#include "core/texts/lumoHLStringDefs.h"

namespace
{
    constexpr int jobPriority = 3;
    constexpr int questionStyle = dialogStyles::okCancel, folderNameStyle = dialogStyles::folderName,
                  fileNameStyle = dialogStyles::fileName, fileExistsStyle = dialogStyles::fileNameWithAction;
    constexpr int fadeOutMs = 20;
    // Message id and value that runSaveJob sends from the worker when the open dialog needs other
    // controls than it was opened with, such as the action label or Cancel alone.
    constexpr int switchDialogMessage = dialogStyles::styleChangeMessageId, cancelOnlyStyle = dialogStyles::cancel;
    const juce::String actionLabelPrefix ("Action to apply to file: ");

    // OK again with neither an answer nor another name: the file still exists, and the
    // same words alone would look as if OK had done nothing.
    const char* const noAnswerChosenText =
        "\r\rNothing was saved: type another name, or click 'Action to apply to file' below and choose what to do "
        "with this file, then press OK.";

    const char* const unwritableFolderText =
        "Could not save file 'NAME': the path of the folder shown holds bytes that are not valid text, which the "
        "plug-in can list and load from but not write to.\r\rChoose another folder to save it in.";

    // The search is case-sensitive and replaces every "NAME", so a text used here must hold the
    // placeholder in capitals and no other word with those letters in capitals.
    juce::String withName (const juce::String& text, const juce::String& name) { return text.replace ("NAME", name); }

    juce::String extensionOf (const juce::StringArray& patterns, FileFilterId id)
    {
        // Keeps what follows the first asterisk, with the dot: "*.xyz" gives ".xyz". A pattern
        // without an asterisk gives an empty extension.
        return patterns[fileFilters::toInt (id)].fromFirstOccurrenceOf ("*", false, false);
    }

    juce::MemoryBlock dataOf (const PX_Program& program)
    {
        juce::MemoryBlock m;
        program.getDataBlock (m);
        return m;
    }

    // Taken when a save is queued, not when it is written, so later edits of the program do not
    // reach the file. The comment is the raw one, and the bookmark is marked as present whatever
    // its value.
    PX_FileWriteFormat::Record recordOf (const PX_Program& program)
    {
        PX_FileWriteFormat::Record r;
        r.data = dataOf (program);
        r.comment = program.getRawComment();
        r.hasBookmark = true;
        r.bookmark = program.getBookmark();
        return r;
    }
}

PX_HL_FileWriter::PX_HL_FileWriter (IfcProcessor& p, IfcAppManager& m, IfcDialogHandler& d)
    : PX_FileHandler ("File Writer Thread"), processor (p), manager (m), dialogHandler (d)
{
    // The writer's own listener hears of each job done or failed, with or without a dialog, which
    // is how a quick save can still show an error.
    addCallbackThreadListener (&listener);
}

// The listener lets go of the dialog first. The worker must stop here in the body, because a
// running job calls back into this writer and uses members that are destroyed right after it.
PX_HL_FileWriter::~PX_HL_FileWriter()
{
    listener.setDialog (nullptr);
    stopWorker();
}

//==============================================================================
int PX_HL_FileWriter::getAction() const
{
    // The worker reads the action while the dialog's menu sets it on the message thread, hence the
    // lock here and in the three methods below.
    const juce::ScopedLock sl (lock);
    return action;
}
void PX_HL_FileWriter::setAction (int a)
{
    const juce::ScopedLock sl (lock);
    // The range 0 to 4 matches the five entries of the names array in mouseDown; a further action
    // needs both widened.
    action = juce::jlimit (0, 4, a);
}
juce::String PX_HL_FileWriter::getFileName() const
{
    const juce::ScopedLock sl (lock);
    return fileName;
}
void PX_HL_FileWriter::setFileName (const juce::String& n)
{
    const juce::ScopedLock sl (lock);
    fileName = n;
}

// A list that programKinds does not know gives none, and the callers then collect nothing and
// queue nothing.
PX_HL_FileWriter::ListKind PX_HL_FileWriter::getListKind (PX_ProgramManager* list) const
{
    const auto* row = programKinds::find (list);

    if (row == nullptr)
        return ListKind::none;

    switch (row->kind)
    {
        // clang-format off
        case ProgramKind::single:    return ListKind::singles;
        case ProgramKind::multi:     return ListKind::multis;
        // clang-format on
        case ProgramKind::multipart: return ListKind::parts;
    }

    return ListKind::none;
}

// Settings, Defineables and new folders go into this folder; the other saves are given theirs by
// the caller.
juce::File PX_HL_FileWriter::getShownFolder() const
{
    return processor.getFileManager().getCurrentFolder();
}

// Does not check the row, so the caller must pass one that exists. For a part, the row is the part
// number within the active Multi.
juce::String PX_HL_FileWriter::getProgramName (ListKind kind, int row) const
{
    switch (kind)
    {
        case ListKind::singles:
            return processor.getSingleProgram (row).getName().trim();
        // clang-format off
        case ListKind::multis:  return processor.getMultiProgram (row).getName().trim();
        // When no Multi is active the id is negative, and Multi 0 stands in for it, as in the
        // collecting methods below.
        case ListKind::parts:   return processor.getMultipartProgram (row, juce::jmax (0, manager.getActiveMultiProgramId())).getName().trim();
        case ListKind::none:    break;
        // clang-format on
    }

    return {};
}

// Proposes one name for a file that holds the whole selection: a single row gives its program
// name, several give the first and last row. Multi rows 3, 5 and 9 give "Multis 003-009", with the
// gaps not shown. The callers return before this when nothing was collected, so there is at least
// one row.
juce::String PX_HL_FileWriter::getSelectionFileName (ListKind kind, const juce::SparseSet<int>& rows) const
{
    if (rows.size() == 1)
        return getProgramName (kind, rows[0]);

    // The rows as the lists show them: Single A000, Multi 000, Part 01.
    auto rowText = [kind] (int row) {
        // Adding a power of ten and cutting off the first digit pads with zeros. Multi row 12
        // makes 1012 and then "012"; part row 0 makes 101 and then "01", as parts are counted from
        // one.
        switch (kind)
        {
            case ListKind::singles:
                return PX_ProgramManager::getProgramId (row, PX_ProgramManager::programsPerBank);
            // clang-format off
            case ListKind::multis:  return juce::String (row + 1000).substring (1);
            case ListKind::parts:   return juce::String (row + 101).substring (1);
            case ListKind::none:    break;
            // clang-format on
        }

        return juce::String (row);
    };

    const char* listName = kind == ListKind::singles ? "Singles" : kind == ListKind::multis ? "Multis"
                                                                                            : "Parts";
    return juce::String (listName) + " " + rowText (rows[0]) + "-" + rowText (rows[rows.size() - 1]);
}

// Takes Singles and parts only, so a selection of Multis gives an empty result and no collection
// file. Rows outside the list are left out, and the rest keep the order of the selection.
std::vector<PX_FileWriteFormat::Record> PX_HL_FileWriter::collectRecords (PX_ProgramManager* list, const juce::SparseSet<int>& rows) const
{
    std::vector<PX_FileWriteFormat::Record> records;
    const auto kind = getListKind (list);
    const int multi = juce::jmax (0, manager.getActiveMultiProgramId());

    for (int i = 0; i < rows.size(); ++i)
    {
        const int row = rows[i];

        if (kind == ListKind::singles && juce::isPositiveAndBelow (row, (int) processor.getSingleProgs().size()))
            records.push_back (recordOf (processor.getSingleProgram (row)));
        else if (kind == ListKind::parts && juce::isPositiveAndBelow (row, processor.getNumMultiparts()))
            records.push_back (recordOf (processor.getMultipartProgram (row, multi)));
    }

    return records;
}

// Supplies both the SysEx and the MIDI file. The order matters for Multis, whose parts must follow
// them directly.
juce::Array<juce::MidiMessage> PX_HL_FileWriter::collectDumps (PX_ProgramManager* list, const juce::SparseSet<int>& rows) const
{
    juce::Array<juce::MidiMessage> dumps;
    const auto kind = getListKind (list);
    const int deviceId = processor.getSettings().getDeviceId();

    // createProgramDump gets a copy of the program's data, so the stored program is not touched.
    // Type, bank and number tell a reader where the dump belongs.
    auto add = [&] (const PX_Program& program, int type, int bank, int number) {
        auto body = dataOf (program);
        manager.createProgramDump (body, type, bank, number);
        dumps.add (manager.createSysExMessage (body, deviceId, true));
    };

    const int activeMulti = juce::jmax (0, manager.getActiveMultiProgramId());

    for (int i = 0; i < rows.size(); ++i)
    {
        const int row = rows[i];

        // Row 300, for example, goes out as bank 3 (300 / 128 is 2, plus 1) and program 44 (300 -
        // 256).
        if (kind == ListKind::singles && juce::isPositiveAndBelow (row, (int) processor.getSingleProgs().size()))
        {
            // Banks of 128 programs, counted from 1 (bank 0 is the edit buffer).
            add (processor.getSingleProgram (row), PX_SysExFileFormat::singleDumpType, row / 128 + 1, row % 128);
        }
        else if (kind == ListKind::parts && juce::isPositiveAndBelow (row, processor.getNumMultiparts()))
        {
            // A part goes out with bank 0, the edit buffer, and its part number as the program
            // number.
            add (processor.getMultipartProgram (row, activeMulti), PX_SysExFileFormat::singleDumpType, 0, row);
        }
        else if (kind == ListKind::multis && juce::isPositiveAndBelow (row, (int) processor.getMultiProgs().size()))
        {
            // The reader takes the Single dumps after a Multi dump as its parts.
            add (processor.getMultiProgram (row), PX_SysExFileFormat::multiDumpType, 1, row);

            // Bank 0 lies outside 0x20 to 0x2F, where applySysExDumps takes the bank as the number
            // of a Multi. It therefore fills the parts in the order they come, so this loop must
            // write all of them, from part 0 upwards.
            for (int p = 0; p < processor.getNumMultiparts(); ++p)
                add (processor.getMultipartProgram (p, row), PX_SysExFileFormat::singleDumpType, 0, p);
        }
    }

    return dumps;
}

//==============================================================================
bool PX_HL_FileWriter::addSingleProgramsToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows)
{
    // Queues one file for each row and starts nothing; the result tells the caller whether
    // startSaveFileJob has anything to start. Multis are refused, as they need their parts and go
    // through addMultiProgramToSave.
    const auto kind = getListKind (list);

    if (kind != ListKind::singles && kind != ListKind::parts)
        return false;

    // A SparseSet keeps its rows ascending, so rows past the end of the list are missing only at
    // the tail and record i still belongs to rows[i]. The second loop condition stops where the
    // records end.
    const auto records = collectRecords (list, rows);
    const auto extension = extensionOf (processor.getFileManager().getFileFilters(), FileFilterId::single);
    juce::StringArray used;
    bool queued = false;

    for (int i = 0; i < rows.size() && (size_t) i < records.size(); ++i)
    {
        // Equal program names get numbered names: one program never overwrites another.
        const auto target = PX_SafeFileNames::uniqueChildFile (juce::File (folder), getProgramName (kind, rows[i]), extension, used, false);
        // The files are only queued and not yet on disk, so names given earlier in this loop must
        // be remembered here for the next one to avoid them.
        used.add (target.getFullPathName());

        auto job = std::make_unique<WriteJob> (WriteJob::save, target);
        job->bytes = PX_FileWriteFormat::writeSingleFile (records[(size_t) i]);
        // release hands the job over to the queue; it must not be touched after this.
        addJob (job.release());
        queued = true;
    }

    return queued;
}

// Writes each Multi with all its parts and its channel splitter into one file. As with Singles,
// the jobs wait for startSaveFileJob, and rows outside the list are skipped.
bool PX_HL_FileWriter::addMultiProgramToSave (const juce::String& folder, const juce::SparseSet<int>& rows)
{
    const auto extension = extensionOf (processor.getFileManager().getFileFilters(), FileFilterId::multi);
    juce::StringArray used;
    bool queued = false;

    for (int i = 0; i < rows.size(); ++i)
    {
        const int row = rows[i];

        if (! juce::isPositiveAndBelow (row, (int) processor.getMultiProgs().size()))
            continue;

        const auto& multi = processor.getMultiProgram (row);
        PX_ProgramFileFormat::MultiFile file;
        file.multi = recordOf (multi);

        // Parts are stored without a number of their own here, so their place in the vector is the
        // part number.
        for (int p = 0; p < processor.getNumMultiparts(); ++p)
            file.parts.push_back (recordOf (processor.getMultipartProgram (p, row)));

        const auto& splitter = multi.getMidiChannelSplitter();

        for (int t = 0; t < splitter.getNumTargetParts(); ++t)
            file.splitterTargets.add ((int) splitter.getTargetPart (t));

        // A splitter without target parts is marked as absent, though its message type is still
        // filled in.
        file.hasSplitter = ! file.splitterTargets.isEmpty();
        file.splitterMessageType = splitter.getMessageType();

        const auto target = PX_SafeFileNames::uniqueChildFile (juce::File (folder), getProgramName (ListKind::multis, row), extension, used, false);
        used.add (target.getFullPathName());

        auto job = std::make_unique<WriteJob> (WriteJob::save, target);
        job->bytes = PX_FileWriteFormat::writeMultiFile (file);
        addJob (job.release());
        queued = true;
    }

    return queued;
}

// Saves only the parameters of one edit page. The active file filter chooses both the page and the
// extension, so a filter without an edit page gives false and queues nothing.
bool PX_HL_FileWriter::addBlockFileToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows)
{
    const auto kind = getListKind (list);
    const int fileFilterId = manager.getActiveFileFilterId();
    const int editPage = manager.getEditPageIdForFileFilter (fileFilterId);
    const auto& patterns = processor.getFileManager().getFileFilters();

    if (kind == ListKind::none || editPage < 0 || ! juce::isPositiveAndBelow (fileFilterId, patterns.size()))
        return false;

    // The controls of the page, each once; a Multi's page is read for its active part.
    const int oneBasedPart = kind == ListKind::singles ? 0 : juce::jmax (1, manager.getOneBasedMultipart());
    // The page is looked up with part 0 for Singles and with the current part, at least 1, for the
    // other lists.
    juce::Array<PX_CtrlPropertySet> controls;
    processor.getControls().getCtrlProperties (controls, editPage, oneBasedPart);
    juce::Array<int> numbers;

    // Several controls may carry the same parameter number; it is written once, at the place where
    // it first appears.
    for (auto& c : controls)
        numbers.addIfNotAlreadyThere ((int) c.getIndex());

    const auto extension = extensionOf (patterns, fileFilters::fromInt (fileFilterId));
    const int activeMulti = juce::jmax (0, manager.getActiveMultiProgramId());
    juce::StringArray used;
    bool queued = false;

    for (int i = 0; i < rows.size(); ++i)
    {
        const int row = rows[i];
        std::vector<PX_SmallFileFormat::Pair> pairs;

        // Takes the way to read a value as an argument, so all three kinds of program write the
        // same numbers in the same order.
        auto addPairs = [&] (auto&& valueOf) {
            for (auto n : numbers)
                pairs.push_back ({ n, valueOf (n) });
        };

        // The catalogue counts parts from 1 but a Multi's getParameter from 0, hence the
        // oneBasedPart - 1 in the Multi branch: part 1 is read at index 0. A row that fits no
        // branch gets no file.
        if (kind == ListKind::singles && juce::isPositiveAndBelow (row, (int) processor.getSingleProgs().size()))
            addPairs ([&] (int n) { return processor.getSingleProgram (row).getParameter (n); });
        else if (kind == ListKind::parts && juce::isPositiveAndBelow (row, processor.getNumMultiparts()))
            addPairs ([&] (int n) { return processor.getMultipartProgram (row, activeMulti).getParameter (n); });
        else if (kind == ListKind::multis && juce::isPositiveAndBelow (row, (int) processor.getMultiProgs().size()))
            addPairs ([&] (int n) { return processor.getMultiProgram (row).getParameter (n, oneBasedPart - 1); });
        else
            continue;

        const auto target = PX_SafeFileNames::uniqueChildFile (juce::File (folder), getProgramName (kind, row), extension, used, false);
        used.add (target.getFullPathName());

        auto job = std::make_unique<WriteJob> (WriteJob::save, target);
        job->bytes = PX_FileWriteFormat::writeBlockFile (pairs);
        addJob (job.release());
        queued = true;
    }

    return queued;
}

// Second step after the methods that queue files. Without a question the jobs start here;
// otherwise they wait in the queue until OK, or are dropped by Cancel.
void PX_HL_FileWriter::startSaveFileJob (bool ask, const juce::String& question)
{
    if (! ask)
    {
        startQueuedJobs();
        return;
    }

    // The empty name clears what an earlier dialog left behind. While it stays empty, retarget
    // leaves each job its own file name.
    showQuestion ("Save files...", question, questionStyle, {});
}

// Queues a single file made of bytes that are already complete, so edits made while the dialog is
// open do not get into it.
void PX_HL_FileWriter::queueNamedFile (const juce::File& proposed, const juce::MemoryBlock& bytes, FileFilterId fileFilterId, bool ask)
{
    auto job = std::make_unique<WriteJob> (WriteJob::save, proposed);
    job->bytes = bytes;
    // Tells runSaveJob to take the name from the dialog when the job runs; the proposed file then
    // gives only the folder, the extension and the default name.
    job->namedByUser = ask;
    addJob (job.release());

    if (! ask)
    {
        startQueuedJobs();
        return;
    }

    const auto text = lumoHLStringDefs::gSaveFileAs.replace ("NAME", proposed.getFileNameWithoutExtension())
                          .replace ("TYPE", manager.getFileFilterName (fileFilters::toInt (fileFilterId)));
    showQuestion ("Save file...", text, fileNameStyle, proposed.getFileNameWithoutExtension());
}

// The whole selection goes into one file. Without records, as for a list of Multis, no dialog
// opens.
void PX_HL_FileWriter::addCollectionFileToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows)
{
    const auto records = collectRecords (list, rows);

    if (records.empty())
        return;

    const auto extension = extensionOf (processor.getFileManager().getFileFilters(), FileFilterId::collection);
    const auto proposed = PX_SafeFileNames::childFile (juce::File (folder), getSelectionFileName (getListKind (list), rows), extension);
    queueNamedFile (proposed, PX_FileWriteFormat::writeCollectionFile (records), FileFilterId::collection, true);
}

// Puts the dumps of all selected rows into one file; for a Multi this includes its parts. Nothing
// is asked when there is no dump.
void PX_HL_FileWriter::addSysExFileToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows)
{
    const auto dumps = collectDumps (list, rows);

    if (dumps.isEmpty())
        return;

    const auto extension = extensionOf (processor.getFileManager().getFileFilters(), FileFilterId::sysEx);
    const auto proposed = PX_SafeFileNames::childFile (juce::File (folder), getSelectionFileName (getListKind (list), rows), extension);
    queueNamedFile (proposed, PX_FileWriteFormat::writeSysExFile (dumps), FileFilterId::sysEx, true);
}

// Holds the same dumps as the SysEx file of the same selection; only the wrapping differs.
void PX_HL_FileWriter::addMidiFileToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows)
{
    const auto dumps = collectDumps (list, rows);

    if (dumps.isEmpty())
        return;

    const auto extension = extensionOf (processor.getFileManager().getFileFilters(), FileFilterId::midi);
    const auto proposed = PX_SafeFileNames::childFile (juce::File (folder), getSelectionFileName (getListKind (list), rows), extension);
    queueNamedFile (proposed, PX_FileWriteFormat::writeMidiFile (dumps), FileFilterId::midi, true);
}

// A quick save runs without a dialog and replaces the session's file; otherwise the user confirms
// or changes the name first.
void PX_HL_FileWriter::addSessionFileToSave (const juce::String& folder, bool quickSave)
{
    juce::MemoryBlock binary;
    manager.getSessionDataAsBinary (binary);

    const auto extension = extensionOf (processor.getFileManager().getFileFilters(), FileFilterId::session);
    auto name = manager.getActiveSessionName();
    if (name.isEmpty())
        name = "newSession";
    // An extension already in the session name is cut off in any case, so it does not appear
    // twice. A name without it passes unchanged.
    auto proposed = PX_SafeFileNames::childFile (juce::File (folder), name.upToLastOccurrenceOf (extension, false, true), extension);

    // The save key writes back to the file the session came from, which the name alone
    // may not give, without asking.
    if (quickSave)
    {
        proposed = findSessionFile (juce::File (folder), name, proposed);
        // Gives the answer in advance, so runSaveJob replaces an existing file instead of failing
        // with a question.
        setAction (overwrite);
    }

    auto job = std::make_unique<WriteJob> (WriteJob::save, proposed);
    job->bytes = PX_FileWriteFormat::writeSessionFile (binary);
    job->namedByUser = ! quickSave;
    // Makes runSaveJob update the name and edited mark of the session once the file is written.
    job->sessionFile = true;
    addJob (job.release());

    if (quickSave)
    {
        startQueuedJobs();
        return;
    }

    showQuestion ("Save Session file...",
                  lumoHLStringDefs::gSaveSession.replace ("TYPE", manager.getFileFilterName (fileFilters::toInt (FileFilterId::session))),
                  fileNameStyle, proposed.getFileNameWithoutExtension());
}

// Looks for the file whose cleaned name equals the session name, as the proposed path may differ
// from the real one. One match is taken; no match or several give the proposed file.
juce::File PX_HL_FileWriter::findSessionFile (const juce::File& folder, const juce::String& sessionName, const juce::File& proposed)
{
    juce::File found;
    int count = 0;

    // The folder as the browser lists it, names that are not valid text included: a session
    // loaded from such a file took its name from that listing.
    PX_FolderReader::read (folder, [&] (PX_FolderReader::Entry&& entry) {
        const auto file = PX_FolderReader::childOf (folder, entry.name);

        // Returning true goes on to the next entry, false ends the reading.
        if (entry.isFolder || ! file.hasFileExtension (proposed.getFileExtension())
            || PX_NameText::clean (file.getFileNameWithoutExtension()) != sessionName)
            return true;

        // The proposed file settles the search: count becomes 1 even if other files matched before
        // it, and the reading stops.
        if (file == proposed)
        {
            found = proposed;
            count = 1;
            return false;
        }

        found = file;
        ++count;
        return true;
    });

    // Two files that give the same name: which one the session came from is not known.
    return count == 1 ? found : proposed;
}

// The caller supplies the finished bytes. The file is proposed in the shown folder, and the dialog
// offers the name in its safe form.
void PX_HL_FileWriter::addAndStartSaveSettingsFileJob (const juce::String& name, const juce::MemoryBlock& data)
{
    const auto extension = extensionOf (processor.getFileManager().getFileFilters(), FileFilterId::settings);
    auto job = std::make_unique<WriteJob> (WriteJob::save, PX_SafeFileNames::childFile (getShownFolder(), name, extension));
    job->bytes = data;
    job->namedByUser = true;
    addJob (job.release());
    showQuestion ("Export Settings...", lumoHLStringDefs::gSaveSettings.replace ("TYPE", manager.getFileFilterName (fileFilters::toInt (FileFilterId::settings))),
                  fileNameStyle, PX_SafeFileNames::makeSafeName (name));
}

// Uses the question text of the settings export, with the name of the Defineables filter put in as
// the type.
void PX_HL_FileWriter::addAndStartSaveDefineablesFileJob (const juce::String& name, const juce::MemoryBlock& data)
{
    const auto extension = extensionOf (processor.getFileManager().getFileFilters(), FileFilterId::defineables);
    auto job = std::make_unique<WriteJob> (WriteJob::save, PX_SafeFileNames::childFile (getShownFolder(), name, extension));
    job->bytes = data;
    job->namedByUser = true;
    addJob (job.release());
    showQuestion ("Export Defineables...", lumoHLStringDefs::gSaveSettings.replace ("TYPE", manager.getFileFilterName (fileFilters::toInt (FileFilterId::defineables))),
                  fileNameStyle, PX_SafeFileNames::makeSafeName (name));
}

// The job holds the old file, and the new name is read from the shared file name when the job
// runs. With ask false that name must therefore be set before this call.
void PX_HL_FileWriter::addAndStartFileRenameJob (const juce::File& file, bool ask)
{
    addJob (new WriteJob (WriteJob::renameFile, file));

    if (! ask)
    {
        startQueuedJobs();
        return;
    }

    showQuestion ("Rename file...", "Rename '" + file.getFileName() + "' to:", fileNameStyle, file.getFileNameWithoutExtension());
}

void PX_HL_FileWriter::addAndStartCreateFolderJob (bool ask)
{
    // The job's file is the parent folder here; runFolderJob adds the typed name to it.
    addJob (new WriteJob (WriteJob::createFolder, getShownFolder()));

    if (! ask)
    {
        startQueuedJobs();
        return;
    }

    showQuestion ("Create folder...", "Name of the new folder:", folderNameStyle, "New Folder");
}

void PX_HL_FileWriter::addFileToDelete (const juce::File& file, bool moveToTrash)
{
    // One permanent deletion marks the whole batch, and files added later for the trash do not
    // clear the mark.
    permanentDeleteQueued = permanentDeleteQueued || ! moveToTrash;
    addJob (new PX_FileDeleteJob (file, moveToTrash, false, 0));
}

// Starts what addFileToDelete queued. A batch with a permanent deletion asks even when the caller
// passes ask as false.
void PX_HL_FileWriter::startFileDeleteJobs (bool ask)
{
    // Reads the mark and clears it in one step, so the next batch starts without it.
    const bool permanent = std::exchange (permanentDeleteQueued, false);

    if (! ask && ! permanent)
    {
        startQueuedJobs();
        return;
    }

    showQuestion ("Delete files...", permanent ? "Delete selected files from disk?\r\rThis cannot be undone!" : "Move selected files to the trash bin?", questionStyle, {});
}

//==============================================================================
void PX_HL_FileWriter::showQuestion (const juce::String& title, const juce::String& text, int style, const juce::String& name)
{
    // Set before the dialog opens, so the worker finds the proposed name even if the user presses
    // OK without typing.
    setFileName (name);

    auto* dialog = dialogHandler.showUserDialog (title, text, style, listener, this);

    if (dialog == nullptr)
    {
        // Nothing is written without the user's Ok.
        ++staleAllJobsDoneReports;
        // Drops the queued jobs. The count raised above makes allJobsDoneMessageCallback pass over
        // the report that belongs to this reset, which could otherwise close a later dialog.
        reset();
        return;
    }

    if (name.isNotEmpty())
        dialog->setNameText (name);
}

void PX_HL_FileWriter::startQueuedJobs()
{
    startJobs (jobPriority);
}

// The Cancel button ends here: the dialog closes and every queued job is dropped, while files
// already written stay.
void PX_HL_FileWriter::cancelJobs()
{
    // The dialog stops listening to the writer before it is closed, so no further report is sent
    // to it while it fades out.
    if (auto* dialog = listener.getDialog())
        removeMessageListener (dialog);

    // Without this, an "Overwrite all" or "Skip all" chosen before Cancel would answer for the
    // next save.
    setAction (actionNone);
    dialogHandler.closeDialog (fadeOutMs);
    ++staleAllJobsDoneReports;
    reset();
}

//==============================================================================
JobResult PX_HL_FileWriter::executeJob (PX_CallbackThreadJob* baseJob)
{
    // A job that is not a PX_FileJob cannot be run here and ends the whole batch.
    auto* job = dynamic_cast<PX_FileJob*> (baseJob);
    const auto result = job != nullptr ? job->runInWriter (*this) : JobResult::abortAll;

    // A finished job clears the typed name so that it is not used for the next file. After a
    // failure the name stays, since the retry needs it.
    if (result == JobResult::done)
        setFileName ({});

    return result;
}

JobResult PX_HL_FileWriter::WriteJob::runInWriter (PX_HL_FileWriter& writer)
{
    switch (kind)
    {
        // clang-format off
        case save:         return writer.runSaveJob (*this);
        case renameFile:   return writer.runRenameJob (*this);
        case createFolder: return writer.runFolderJob (*this);
        // clang-format on
    }

    return JobResult::abortAll;
}

// The delete job's run lives with the writer, the only one that queues it.
JobResult PX_FileDeleteJob::runInWriter (PX_HL_FileWriter& writer)
{
    return writer.runDeleteJob (*this);
}

// Applies the typed name to the proposed file but keeps folder and extension. With "Bass.xyz"
// proposed, both "Lead" and "Lead.XYZ" give "Lead.xyz".
juce::File PX_HL_FileWriter::retarget (const juce::File& proposed)
{
    const auto typed = getFileName().trim();

    // An empty or unchanged name returns the proposed file itself. Building it again through
    // childFile could change the path that findSessionFile found.
    if (typed.isEmpty() || typed == proposed.getFileNameWithoutExtension() || typed == proposed.getFileName())
        return proposed;

    const auto extension = proposed.getFileExtension();
    const auto base = typed.endsWithIgnoreCase (extension) ? typed.dropLastCharacters (extension.length()) : typed;
    return PX_SafeFileNames::childFile (proposed.getParentDirectory(), base, extension);
}

// Runs on the worker and cannot wait for the user. When it needs an answer it fails with a text
// and a change of dialog style, and the next OK runs the job again with the name and action chosen
// by then.
JobResult PX_HL_FileWriter::runSaveJob (WriteJob& job)
{
    // The name before retarget, kept to tell further down whether the user typed another one since
    // the last attempt.
    const auto asked = job.file;

    // The user names it in the dialog, or typed a new name after a failure.
    if (job.namedByUser || job.failedOnce)
        job.file = retarget (job.file);

    job.progressText = job.file.getFileName();

    // The framework's stream would look for the folder under the escaped path and find
    // none; no name typed or answer chosen mends that, so only Cancel stays.
    if (PX_FileNameBytes::holdsInvalidBytes (job.file.getParentDirectory().getFullPathName()))
    {
        job.secondText = withName (unwritableFolderText, job.file.getFileName());
        sendActionMessage (this, switchDialogMessage, cancelOnlyStyle);
        return JobResult::failed;
    }

    if (PX_PlainFile::exists (job.file))
    {
        // Read once into a local, as the menu may change the action while this job runs.
        int chosen = getAction();

        if (chosen == actionNone)
        {
            job.secondText = withName (lumoHLStringDefs::gFileExistsError, job.file.getFileName());

            // Only a repeated failure with the same name gets the longer text; the first question,
            // or one for a newly typed name that also exists, does not.
            if (job.failedOnce && job.file == asked)
                job.secondText << noAnswerChosenText;

            // From now on retarget also applies to a job that came with its own name, so the user
            // can type another one for it.
            job.failedOnce = true;
            sendActionMessage (this, switchDialogMessage, fileExistsStyle);
            return JobResult::failed;
        }

        // "Overwrite" and "Skip" answer for this file only; the next one asks again.
        if (chosen == overwrite || chosen == skip)
            setAction (actionNone);

        // A skipped file counts as done, so the queue moves on to the next. The two answers for
        // all files stay set until the batch ends or is cancelled.
        if (chosen == skip || chosen == skipAll)
            return JobResult::done;
    }

    if (PX_PlainFile::replace (job.file, job.bytes) != PX_PlainFile::WriteResult::written)
    {
        job.secondText = withName (lumoHLStringDefs::gSaveFileError, job.file.getFileName());
        return JobResult::failed;
    }

    // Only a session that reached the disk takes the file's name and loses its edited
    // mark; a skipped or failed save leaves both as they were.
    if (job.sessionFile)
    {
        manager.setActiveSessionName (job.file.getFileNameWithoutExtension());
        manager.setSessionEditState (false);
    }

    return JobResult::done;
}

// Never replaces another file: unlike a save, an existing target is an error with no choice to
// overwrite.
JobResult PX_HL_FileWriter::runRenameJob (WriteJob& job)
{
    const auto typed = getFileName().trim();
    const auto extension = job.file.getFileExtension();
    const auto base = typed.endsWithIgnoreCase (extension) ? typed.dropLastCharacters (extension.length()) : typed;
    const auto target = PX_SafeFileNames::childFile (job.file.getParentDirectory(), base, job.file.isDirectory() ? juce::String() : extension);
    job.progressText = job.file.getFileName();

    // An unchanged name is a success without any work, and must be tested first, because the file
    // itself would count as an existing target below.
    if (target == job.file)
        return JobResult::done;

    if (target.exists())
    {
        job.secondText = withName (lumoHLStringDefs::gFileExistsError, target.getFileName());
        return JobResult::failed;
    }

    if (typed.isEmpty() || ! PX_PlainFile::rename (job.file, target))
    {
        job.secondText = withName (lumoHLStringDefs::gRenameFileError, job.file.getFileName());
        return JobResult::failed;
    }

    return JobResult::done;
}

// An empty name falls back to "New Folder". An existing folder or file of that name is an error,
// so the user has to type another.
JobResult PX_HL_FileWriter::runFolderJob (WriteJob& job)
{
    const auto typed = getFileName().trim();
    const auto folder = PX_SafeFileNames::childFile (job.file, typed.isEmpty() ? juce::String ("New Folder") : typed, {});
    job.progressText = folder.getFileName();

    if (folder.exists())
    {
        job.secondText = withName (lumoHLStringDefs::gFolderExistsError, folder.getFileName());
        return JobResult::failed;
    }

    // createDirectory returns a juce::Result, for which ! is true when it failed.
    if (! folder.createDirectory())
    {
        job.secondText = withName (lumoHLStringDefs::gCreateFolderError, folder.getFileName());
        return JobResult::failed;
    }

    return JobResult::done;
}

JobResult PX_HL_FileWriter::runDeleteJob (PX_FileDeleteJob& job)
{
    const auto name = job.file.getFileName();
    job.progressText = withName (job.moveToTrash ? lumoHLStringDefs::gMovingToTrash : lumoHLStringDefs::gDeletingFromDisk, name);

    // A file gone already is what was asked for.
    if (! job.file.exists())
        return JobResult::done;

    // A folder deleted from disk goes with everything in it.
    const bool ok = job.moveToTrash ? PX_UserFolders::moveToTrash (job.file)
                                    : (job.file.isDirectory() ? job.file.deleteRecursively() : job.file.deleteFile());

    if (! ok)
    {
        // Back to the bare name, in place of the text that says the deletion is under way.
        job.progressText = name;
        job.secondText = withName (job.moveToTrash ? lumoHLStringDefs::gMoveToTrashError : lumoHLStringDefs::gDeleteFromDiskError, name);
        return JobResult::failed;
    }

    return JobResult::done;
}

//==============================================================================
void PX_HL_FileWriter::FileWriterListener::buttonClicked (juce::Button* button)
{
    auto* dialog = getDialog();

    if (dialog == nullptr || button == nullptr)
        return;

    // OK serves the first start and each retry after a failure alike, since both simply start what
    // is queued.
    if (button == dialog->getOkButton())
        writer.startQueuedJobs();
    else if (button == dialog->getCancelButton())
        writer.cancelJobs();
}

void PX_HL_FileWriter::FileWriterListener::textEditorTextChanged (juce::TextEditor& editor)
{
    // Stored at each change of the text, so the job sees the latest name when it runs and never
    // has to reach into the dialog from the worker.
    writer.setFileName (editor.getText());
}

void PX_HL_FileWriter::FileWriterListener::mouseDown (const juce::MouseEvent& e)
{
    auto* dialog = getDialog();

    if (dialog == nullptr || e.eventComponent != &dialog->getActionLabel())
        return;

    // The dialog's look and feel, the window's: it draws the menu and repaints what the
    // menu covered once it closes.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&dialog->getActionLabel().getLookAndFeel());
    // The answers for every later file only while one follows; the last file can be
    // skipped as well as any other.
    const bool moreFollow = writer.getNumJobs() >= 2;
    menu.addItem (overwrite, "Overwrite");

    // Two jobs in the queue are the file asked about and at least one after it.
    if (moreFollow)
        menu.addItem (overwriteAll, "Overwrite all");

    menu.addItem (skip, "Skip");

    if (moreFollow)
        menu.addItem (skipAll, "Skip all");

    // The menu is asynchronous and the dialog may be gone when the choice arrives; the pointer
    // then reads as null and the label is left alone.
    juce::Component::SafePointer<juce::Label> label (&dialog->getActionLabel());
    auto& w = writer;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (label.getComponent()).withMinimumWidth (label->getWidth()).withStandardItemHeight (label->getHeight()),
                        [label, &w] (int chosen) {
                            // The menu reports 0 when it is closed without a choice, so an earlier
                            // answer stays in force.
                            if (chosen <= 0)
                                return;

                            w.setAction (chosen);
                            // Indexed by the menu's item id, so the order must follow the action
                            // values 1 to 4; the empty first entry stands for no answer.
                            const char* names[] = { "", "Overwrite", "Overwrite all", "Skip", "Skip all" };

                            if (label != nullptr)
                                label->setText (actionLabelPrefix + names[chosen], juce::dontSendNotification);
                        });
}

void PX_HL_FileWriter::FileWriterListener::jobDoneMessageCallback (void*, PX_JobInfo info)
{
    // Without a dialog, as in a quick save, progress is not shown.
    if (auto* dialog = getDialog())
    {
        dialog->updateProgressbar (info.getProgress(), {});
        dialog->setInfoText (info.getText());
    }
}

void PX_HL_FileWriter::FileWriterListener::jobFailedMessageCallback (void*, PX_JobInfo info)
{
    if (auto* dialog = getDialog())
    {
        dialog->updateProgressbar (info.getProgress(), {});
        // Puts the text of the failed job into the name field, where the user can change it before
        // the next OK; the reason goes into the info text.
        dialog->setNameText (info.getText());
        dialog->setInfoText (info.getSecondText());

        // With no answer chosen (or after "Overwrite" or "Skip", which answer for one file
        // only) the label says where to choose one; it shows once the file exists.
        if (writer.getAction() == actionNone)
            dialog->getActionLabel().setText (actionLabelPrefix + "Click here", juce::dontSendNotification);
        return;
    }

    // No dialog (a quick save): the failure is shown as an info text, and the jobs dropped.
    writer.dialogHandler.showInfoDialog (info.getSecondText());
    ++writer.staleAllJobsDoneReports;
    // Drops the rest of the queue, as there is no dialog in which the user could retry.
    writer.reset();
}

void PX_HL_FileWriter::FileWriterListener::allJobsDoneMessageCallback (void*)
{
    // Done for each report, a stale one too, so an answer for all files never outlives its batch.
    writer.setAction (actionNone);

    // Each reset above raised this count by one, and each report that belongs to such a reset
    // lowers it again. Only a report beyond those may close the dialog.
    if (writer.staleAllJobsDoneReports > 0)
    {
        --writer.staleAllJobsDoneReports;
        return;
    }

    if (auto* dialog = getDialog())
    {
        // Same order as in cancelJobs: the dialog stops listening before it fades out.
        writer.removeMessageListener (dialog);
        writer.dialogHandler.closeDialog (fadeOutMs);
    }
}
