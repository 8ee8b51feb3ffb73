// Sessions, Single files, Multi files and collections: each file is read and checked whole
// before any program changes, so a damaged file leaves everything as it was.

#include "librarian/files/PX_HL_FileReader.h"

#include <limits>

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/clipboard/PX_ClipboardObjectContainer.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SessionBinary.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_MultiUndoDataCollector.h"
#include "librarian/undo/PX_UndoCore.h"
#include "core/texts/HL_StringResources.h"
#include "core/texts/lumoHLStringDefs.h"
#include "platform/PX_FolderReader.h"

namespace
{
    using Format = PX_ProgramFileFormat;

    // Redo edit state of whatever a load replaces outright: the parts in applySingleLoads, the
    // Multi in loadMultiProgramFile.
    constexpr int replacedEditState = 2;

    /** A loaded program's comment and bytes as one change, under one hold of its lock: a
        bank load replaces a program in every row, and each lock taken anew costs. */
    void replaceProgram (PX_Program& program, const juce::String& comment, const void* data, size_t size)
    {
        // The mutex is recursive, so the calls below may take it again on this thread without a
        // deadlock.
        const std::lock_guard<std::recursive_mutex> held (program.getMutex());
        program.setComment (comment);
        program.replaceDataBlock (data, size, false);
    }
}

//==============================================================================
void PX_HL_FileReader::addSinglesToClipboard (int countInName, const std::vector<SingleLoad>& loads)
{
    // The count in the name comes from the caller: the number of files in the job, or the number
    // of programs a collection says it stores. It is not taken from the size of loads.
    auto container = std::make_unique<PX_ClipboardObjectContainer> (
        PX_ClipboardObjectContainer::singleProgram.replace ("NO", juce::String (countInName)));

    // Each program is built from its own copy of the bytes, since the loads only view buffers that
    // end with the calling loader.
    for (const auto& load : loads)
        container->addAndTakeOwnership (new PX_SingleProgram (load.copyData()));

    // release hands the container over to the clipboard manager; nothing here may use it
    // afterwards.
    processor.getClipboardManager().addToClipboard (container.release());
}

// Expects loads that were already read and checked in full, as nothing here can fail and report
// back. The Single list gets one history entry for each row, the Multipart list one entry for all
// its parts together.
void PX_HL_FileReader::applySingleLoads (TargetKind kind, PX_ProgramManager* target, const std::vector<SingleLoad>& loads,
                                         const juce::String& severalPartsText, const juce::String& fileName)
{
    auto& undo = processor.getUndoCore();

    if (kind == TargetKind::singleList)
    {
        // Every program of a bank comes from one file: its history text is built once. The
        // whole load is recorded in one call, each program in its own history, before any
        // program changes (the rows differ, so each entry still holds its program's old bytes).
        juce::String textFileName, text;
        std::vector<PX_UndoCore::SingleExchange> exchanges;
        exchanges.reserve (loads.size());

        for (const auto& load : loads)
        {
            // The text is built anew only when the file name changes. A collection's loads share
            // one name and one text, while separate Single files each get their own. The empty
            // text covers the first load.
            if (text.isEmpty() || load.fileName != textFileName)
            {
                textFileName = load.fileName;
                text = HL_StringResources::gProgramReplacedSingleFile.replace ("FILENAME", textFileName);
            }

            // The exchange carries the pointer and size of the load's bytes, so the file buffers
            // behind them must still be alive when the entries are recorded.
            exchanges.push_back ({ load.row, load.data, load.size, load.comment, text });
        }

        undo.recordSingleProgramExchanges (exchanges.data(), exchanges.size());

        // A second loop on purpose: replacing a program inside the first one would change it
        // before its undo entry was recorded.
        for (const auto& load : loads)
        {
            auto& single = processor.getSingleProgram (load.row);
            replaceProgram (single, load.comment, load.data, load.size);
            target->sendProgram (load.row);
        }
        return;
    }

    // With no loads the collector below would cover no part, and an undo entry for zero parts
    // would be recorded.
    if (kind != TargetKind::multipartList || loads.empty())
        return;

    const int multi = manager.getActiveMultiProgramId();

    if (multi < 0)
        return;

    juce::SparseSet<int> rows;

    // The set must be complete before the collector is built from it. Each range excludes its end,
    // so row 3 adds 3 to 4, which is just that row.
    for (const auto& load : loads)
        rows.addRange ({ load.row, load.row + 1 });

    PX_MultiUndoDataCollector collector (rows);
    collector.setMultiProgramId (multi);

    for (const auto& load : loads)
    {
        auto& part = processor.getMultipartProgram (load.row, multi);
        // The undo data has to be taken before replaceProgram overwrites the part a few lines
        // down. The redo block is a copy, because the load's bytes do not outlive the loader.
        collector.setMultipartUndoData (load.row, part);
        collector.setPartRedoEditState (load.row, replacedEditState);
        collector.setPartRedoDataBlock (load.row, load.copyData());
        collector.setPartRedoComment (load.row, load.comment);
        replaceProgram (part, load.comment, load.data, load.size);
        target->sendProgram (load.row);
    }

    // One part is described by its number and the file name, several by their count: loads into
    // four parts put 4 in place of the #.
    const int numParts = collector.getNumMultipartsUsed();
    collector.setDescription (numParts == 1
                                  ? HL_StringResources::gMultiPartReplaced.replace ("#", juce::String (collector.getFirstMultipartUsed())).replace ("NAME", fileName)
                                  : severalPartsText.replace ("#", juce::String (numParts)).replace ("FILENAME", fileName));
    // This function writes only the parts, never the Multi itself, so the Multi's undo data can
    // still be taken after the loop.
    collector.setMultiProgramUndoData (processor.getMultiProgram (multi));
    collector.setMultiRedoEditFlag (1);
    undo.handleMultipartDataBlockOperation (multi, PX_UndoCore::partsReplaced, &collector);
}

//==============================================================================
juce::String PX_HL_FileReader::loadSingleProgramFile (PX_FileReadJob* job)
{
    // Works in two phases. The loop reads and parses every file and only collects loads; programs
    // change after it. An error returned from the loop therefore also leaves out the good files
    // that came before the bad one.
    const auto kind = getTargetKind (job->target);

    const bool toClipboard = kind == TargetKind::clipboard;

    if (kind != TargetKind::singleList && kind != TargetKind::multipartList && ! toClipboard)
        return {};

    // The clipboard has no rows, so its loads count from 0 and their row numbers go unused.
    const int start = toClipboard ? 0 : getFirstSelectedRow (job->target);

    if (start < 0 || job->getNumFiles() == 0)
        return {};

    const int singleType = fileFilters::toInt (FileFilterId::single);
    // Files beyond the list's last row are not opened. With 10 files and row 5 of a list of 8
    // rows, count is 3 and the other 7 are reported as left without a row. The clipboard takes all
    // files.
    const int count = toClipboard ? job->getNumFiles() : juce::jmin (job->getNumFiles(), job->target->getNumRows() - start);
    std::vector<SingleLoad> loads;
    // The loads view the files' programs, so they are kept until the loads are applied.
    std::vector<Format::SingleFile> files;
    // The reserve keeps the vector from reallocating while loads point into its elements. The
    // lower bound of 0 matters because a negative count cast to size_t would ask for an enormous
    // amount.
    files.reserve ((size_t) juce::jmax (0, count));
    PartLoad told;

    for (int i = 0; i < count; ++i)
    {
        auto* file = job->getFileToRead (i);

        // A file of another type is skipped without being counted, but its row stays reserved:
        // with start 4 and the second of three files skipped, the others go to rows 4 and 6.
        if (file == nullptr || ! hasTypeName (*file, singleType))
            continue;

        // Counted before the read, so a refused folder shows up as given but not taken.
        ++told.given;
        juce::MemoryBlock bytes;

        if (auto error = readWholeFile (*file, maxProgramFileSize, bytes); error.isNotEmpty())
        {
            // A folder among the files is passed over with a word, its row left as it was;
            // any other file that cannot be read fails the load.
            if (! PX_FolderReader::isFolder (*file))
                return error;

            told.refusedFiles.add (error);
            continue;
        }

        Format::SingleFile single;

        // The parser's reason comes without a file name, so it is added here; readWholeFile
        // already puts the name into its own errors.
        if (auto error = Format::readSingleFile (bytes.getData(), bytes.getSize(), single); error.isNotEmpty())
            return file->getFileName() + " - " + error;

        files.push_back (std::move (single));
        const auto& program = files.back().single;
        // The pointer is taken from the element inside files, after the move, and not from the
        // local variable, which ends with this pass of the loop.
        loads.push_back ({ start + i, program.data.getData(), program.data.getSize(), program.comment, file->getFileName() });
    }

    // count is also the index of the first file that found no row. For the clipboard it equals the
    // number of files, so nothing is added.
    countFilesWithoutRow (*job, count, singleType, told);
    told.taken = (int) loads.size();

    // Nothing but refused files: the load fails with their refusal, as a single one does.
    if (loads.empty() && ! told.refusedFiles.isEmpty())
        return told.refusedFiles.joinIntoString ("\r");

    if (toClipboard)
        addSinglesToClipboard (job->getNumFiles(), loads);
    else
        applySingleLoads (kind, job->target, loads, HL_StringResources::gMultiplePartsReplaced, fileNameOf (job));

    // The empty source makes the note count the files of the job instead of the programs within
    // one file.
    tellPartLoad (told, kind, {});
    return {};
}

juce::String PX_HL_FileReader::loadSingleCollectionFile (PX_FileReadJob* job)
{
    // Loads the programs of exactly one file into consecutive rows. Jobs with more files, another
    // target or another type end here or at the check below with an empty string, which changes
    // nothing and reports no error.
    const auto kind = getTargetKind (job->target);

    const bool toClipboard = kind == TargetKind::clipboard;

    if ((kind != TargetKind::singleList && kind != TargetKind::multipartList && ! toClipboard) || job->getNumFiles() != 1)
        return {};

    auto* file = job->getFileToRead (0);
    const int start = toClipboard ? 0 : getFirstSelectedRow (job->target);

    // A folder so named is refused by the reader, as every file that is not a regular one.
    if (file == nullptr || ! hasTypeName (*file, fileFilters::toInt (FileFilterId::collection)) || start < 0)
        return {};

    juce::MemoryBlock bytes;

    if (auto error = readWholeFile (*file, maxProgramFileSize, bytes); error.isNotEmpty())
        return error;

    Format::CollectionFile collection;
    // Limits how many records the parser takes: the rows from start to the list's end, or
    // practically no limit for the clipboard. The lower bound of 0 covers a start past the last
    // row.
    const int rows = toClipboard ? std::numeric_limits<int>::max() : juce::jmax (0, job->target->getNumRows() - start);

    if (auto error = Format::readCollectionFile (bytes.getData(), bytes.getSize(), rows, collection); error.isNotEmpty())
        return file->getFileName() + " - " + error;

    // The loads view the records' bytes, so collection must stay alive and unchanged until they
    // have been applied.
    std::vector<SingleLoad> loads;

    for (size_t i = 0; i < collection.records.size(); ++i)
        loads.push_back ({ start + (int) i, collection.records[i].data.getData(), collection.records[i].data.getSize(),
                           collection.records[i].comment, file->getFileName() });

    if (toClipboard)
        addSinglesToClipboard (collection.storedCount, loads);
    else
        applySingleLoads (kind, job->target, loads, HL_StringResources::gMultiplePartsReplaceFromFile, file->getFileName());

    // The records past the list's last row were not read.
    PartLoad told;
    told.given = collection.storedCount;
    told.taken = (int) loads.size();
    // A file storing 10 programs, loaded at row 5 of a list of 8 rows, yields 3 loads, so 7 are
    // reported as having no row.
    told.singlesWithoutRow = told.given - told.taken;
    tellPartLoad (told, kind, fileNameOf (job));
    return {};
}

juce::String PX_HL_FileReader::loadMultiProgramFile (PX_FileReadJob* job)
{
    // Like the Single loader, this reads and parses all files first and changes programs
    // afterwards. Each file then replaces one whole Multi with its parts and becomes one undo
    // entry of its own.
    if (getTargetKind (job->target) != TargetKind::multiList)
        return {};

    auto* list = dynamic_cast<PX_MultiProgramManager*> (job->target);
    const int start = getFirstSelectedRow (job->target);
    // The limit is the number of Multis the processor holds, because the rows below index straight
    // into them.
    const int numMultis = (int) processor.getMultiProgs().size();

    if (start < 0)
        return {};

    const int multiType = fileFilters::toInt (FileFilterId::multi);
    const int count = juce::jmin (job->getNumFiles(), numMultis - start);
    // Each entry pairs the target row with the parsed file, which it owns, so no buffer has to be
    // kept beside it.
    std::vector<std::pair<int, Format::MultiFile>> multis;
    // Runs in step with multis: a skipped or refused file is added to neither, so the same index
    // fits both.
    juce::StringArray names;
    PartLoad told;

    for (int i = 0; i < count; ++i)
    {
        auto* file = job->getFileToRead (i);

        if (file == nullptr || ! hasTypeName (*file, multiType))
            continue;

        ++told.given;
        juce::MemoryBlock bytes;

        if (auto error = readWholeFile (*file, maxProgramFileSize, bytes); error.isNotEmpty())
        {
            // As for Single files: a folder among the files is passed over with a word.
            if (! PX_FolderReader::isFolder (*file))
                return error;

            told.refusedFiles.add (error);
            continue;
        }

        Format::MultiFile multi;

        if (auto error = Format::readMultiFile (bytes.getData(), bytes.getSize(), multi); error.isNotEmpty())
            return file->getFileName() + " - " + error;

        // The row follows the file's position in the job, so a skipped file leaves its row
        // unchanged and does not pull later files up.
        multis.emplace_back (start + i, std::move (multi));
        names.add (file->getFileName());
    }

    countFilesWithoutRow (*job, count, multiType, told);
    told.taken = (int) multis.size();

    if (multis.empty() && ! told.refusedFiles.isEmpty())
        return told.refusedFiles.joinIntoString ("\r");

    // The smaller of the two counts keeps the loop below inside both the processor's parts and the
    // file's part records.
    const int numParts = juce::jmin (processor.getNumMultiparts(), Format::numParts);
    juce::SparseSet<int> allParts;
    allParts.addRange ({ 0, numParts });

    for (size_t i = 0; i < multis.size(); ++i)
    {
        const int row = multis[i].first;
        const auto& file = multis[i].second;
        auto& multi = processor.getMultiProgram (row);
        // A fresh collector for each Multi keeps the undo entries apart, so one of several loaded
        // Multis can be undone without the others.
        PX_MultiUndoDataCollector collector (allParts);
        collector.setMultiProgramId (row);

        for (int p = 0; p < numParts; ++p)
        {
            const auto& record = file.parts[(size_t) p];
            auto& part = processor.getMultipartProgram (p, row);
            // Must come before the part's comment and bytes are overwritten at the end of this
            // pass; afterwards the old ones are gone.
            collector.setMultipartUndoData (p, part);
            // The parts are recorded with edit state 0, while the Multi itself gets the replaced
            // state below.
            collector.setPartRedoEditState (p, 0);
            collector.setPartRedoDataBlock (p, record.data);
            collector.setPartRedoComment (p, record.comment);
            part.setComment (record.comment);
            part.replaceDataBlock (record.data, false);
        }

        collector.setDescription (HL_StringResources::gMultiReplaceFile.replace ("FILENAME", names[(int) i]));
        collector.setMultiProgramUndoData (multi);
        collector.setMultiRedoDataBlock (file.multi.data);
        collector.setMultiRedoComment (file.multi.comment);
        collector.setMultiRedoEditFlag (replacedEditState);
        // Recorded before the Multi's own comment and block change. The parts have already changed
        // by now, but their old and new contents are both in the collector.
        processor.getUndoCore().handleMultiProgramExchange (row, &collector);
        multi.setComment (file.multi.comment);
        multi.replaceDataBlock (file.multi.data, false);

        if (file.hasSplitter)
        {
            auto& splitter = multi.getMidiChannelSplitter();

            for (int target : file.splitterTargets)
                splitter.addTargetPart ((unsigned int) target);

            splitter.setMessageType (file.splitterMessageType);
        }

        // true here, as the parts were replaced together with the Multi; loadBlockFile, which
        // changes only the Multi's block, passes false.
        if (list != nullptr)
            list->sendProgram (row, true);
    }

    tellPartLoad (told, TargetKind::multiList, {});
    return {};
}

//==============================================================================
juce::String PX_HL_FileReader::loadSessionFile (PX_FileReadJob* job)
{
    // A session is one file, so only the first of the job is looked at. Depending on its layout it
    // is restored in one call from its binary, or program by program below. Both ways meet again
    // at the end, where the session's name is set.
    auto* file = job->getFileToRead (0);

    // A folder so named is refused by the reader, as every file that is not a regular one.
    if (file == nullptr || ! hasTypeName (*file, fileFilters::toInt (FileFilterId::session)))
        return {};

    juce::MemoryBlock bytes;

    if (auto error = readWholeFile (*file, maxProgramFileSize, bytes); error.isNotEmpty())
        return error;

    // Read once into a local, so that parsing and restoring follow the same answer even if the
    // flag is set again meanwhile.
    const bool withMultis = loadMultis.load();
    Format::SessionFile session;

    // Only a text beginning with the damaged-file wording gets the file name in front; other
    // errors are passed on as they are.
    if (auto error = Format::readSessionFile (bytes.getData(), bytes.getSize(), withMultis, session); error.isNotEmpty())
        return error.startsWith (Format::damagedText) ? file->getFileName() + " - " + error : error;

    auto& undo = processor.getUndoCore();
    const int numSingles = (int) processor.getSingleProgs().size();
    const int numMultis = (int) processor.getMultiProgs().size();
    const int numParts = processor.getNumMultiparts();

    if (session.newLayout)
    {
        // The binary's reader stops at a damaged section and keeps what came before; a file
        // must load whole or not at all, so it is checked first.
        if (! PX_SessionBinary::isComplete (session.binary, (int) session.binarySize, numSingles, numMultis, numParts))
            return file->getFileName() + " - " + Format::damagedText + " (the session data).";

        manager.restoreSessionFromBinary (session.binary, (int) session.binarySize, true, withMultis);
        loadMultis = true;
    }
    else
    {
        // Stops at the shorter side. If a file holds 100 Singles and the processor 128, this loop
        // leaves programs 100 to 127 untouched.
        for (int i = 0; i < juce::jmin (numSingles, (int) session.singles.size()); ++i)
        {
            const auto& record = session.singles[(size_t) i];
            // The history is cleared and no new entry is recorded, so this replacement cannot be
            // undone. The flag selects whose history is meant: false with a Single's index here,
            // true with a Multi's index below.
            undo.clearUndo (i, false);
            auto& single = processor.getSingleProgram (i);
            single.replaceDataBlock (record.data, true);
            single.setComment (record.comment);
            single.setBookmark (record.bookmark);
            single.lock (false);
        }

        // When the Multis were not read, they keep their contents, parts and undo histories, and
        // the session's edit state is not reset.
        if (session.multisRead)
        {
            for (int m = 0; m < juce::jmin (numMultis, (int) session.multis.size()); ++m)
            {
                const auto& record = session.multis[(size_t) m];
                auto& multi = processor.getMultiProgram (m);
                // This branch sets no splitter targets afterwards, so without the clear the
                // routing of the replaced Multi would carry over to the new one.
                multi.getMidiChannelSplitter().clear();
                undo.clearUndo (m, true);
                multi.replaceDataBlock (record.data, true);

                for (int p = 0; p < juce::jmin (numParts, Format::numParts); ++p)
                {
                    auto& part = processor.getMultipartProgram (p, m);

                    // In this case the parts get default contents and session.parts is not
                    // touched, so its size does not matter here.
                    if (session.partsInitialised)
                    {
                        part.fillProgramDataBlock (0);
                        part.setComment (lumoHLStringDefs::gDefaultProgramComment);
                    }
                    else
                    {
                        // The parts of all Multis lie in one flat list whose stride is the
                        // format's part count, not the processor's. If that count were 8, part 2
                        // of Multi 3 would be entry 26.
                        const auto& stored = session.parts[(size_t) (m * Format::numParts + p)];
                        part.replaceDataBlock (stored.data, true);
                        part.setComment (stored.comment);

                        if (stored.hasBookmark)
                            part.setBookmark (stored.bookmark);
                    }

                    part.lock (false);
                }

                multi.setComment (record.comment);

                if (record.hasBookmark)
                    multi.setBookmark (record.bookmark);

                multi.lock (false);
            }

            manager.setSessionEditState (false);
        }
    }

    // Reached only after a load that succeeded, in either layout, so a damaged file leaves the
    // previous session name in place.
    manager.setActiveSessionName (file->getFileNameWithoutExtension());

    // The session replaced the programs the reference pointed at: comparing with it now
    // would show another program's values as the reference.
    processor.getProgramComparer().setSingleCompareReference (nullptr);
    return {};
}

// Call it once per PartLoad, after the reading loop: the whole filesWithoutRow total is added to
// given at the end, so a second call would add the first one's files twice. A negative start index
// is raised to 0, and files of another type are left out, as in the loaders.
void PX_HL_FileReader::countFilesWithoutRow (PX_FileReadJob& job, int firstWithoutRow, int fileFilterId, PartLoad& told) const
{
    for (int i = juce::jmax (0, firstWithoutRow); i < job.getNumFiles(); ++i)
        if (auto* file = job.getFileToRead (i); file != nullptr && hasTypeName (*file, fileFilterId))
            ++told.filesWithoutRow;

    told.given += told.filesWithoutRow;
}
