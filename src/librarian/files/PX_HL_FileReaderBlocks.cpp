// Block and channel-strip files: the parameters of one edit page (or of one part's channel
// strip) applied to the active program as one undoable step.

#include "librarian/files/PX_HL_FileReader.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/undo/PX_MultiUndoDataCollector.h"
#include "librarian/undo/PX_UndoCore.h"
#include "core/texts/HL_StringResources.h"

namespace
{
    // Redo edit state given to the collector for the Multi, and for the part when a part is
    // loaded. The Single path does not use it.
    constexpr int blockEditedState = 1;
}

// Only the job's first file is read. The pairs go into a copy of the active program, the step is
// recorded for undo, and only then does the active program take the copy's bytes. An empty string
// means success, but also a load that had nothing to act on.
juce::String PX_HL_FileReader::loadBlockFile (PX_FileReadJob* job)
{
    const auto kind = getTargetKind (job->target);
    auto* file = job->getFileToRead (0);

    if (kind == TargetKind::none || kind == TargetKind::clipboard || file == nullptr || ! hasTypeName (*file, job->fileFilterId))
        return {};

    juce::MemoryBlock bytes;

    if (auto error = readWholeFile (*file, maxProgramFileSize, bytes); error.isNotEmpty())
        return error;

    PX_SmallFileFormat::BlockFile block;

    if (auto error = PX_SmallFileFormat::readBlockFile (bytes.getData(), bytes.getSize(), block); error.isNotEmpty())
        return file->getFileName() + " - " + error;

    const auto fileName = file->getFileName();
    auto& undo = processor.getUndoCore();

    if (kind == TargetKind::singleList)
    {
        const int index = manager.getActiveSingleProgramId();

        if (index < 0)
            return {};

        auto& active = processor.getSingleProgram (index);
        // The changes gather in a copy, so the active program keeps its old bytes until the undo
        // entry exists and then changes in one step.
        PX_SingleProgram copy (active);

        for (const auto& pair : block.pairs)
            copy.setParameter (pair.parameter, pair.value);

        juce::MemoryBlock data;
        copy.getDataBlock (data);
        // Must run before replaceDataBlock: the call is handed only the index and the new block,
        // while the old bytes are still in the active program.
        undo.recordSingleProgramPartLoad (index, data, HL_StringResources::gProgramPartLoad.replace ("FILENAME", fileName));
        active.replaceDataBlock (data, false);
        job->target->sendProgram (index);
        return {};
    }

    const int multiIndex = manager.getActiveMultiProgramId();

    if (multiIndex < 0)
        return {};

    // Edit mode 0 has no active part; the first part stands in, so no index is ever -1.
    const int part = juce::jlimit (0, processor.getNumMultiparts() - 1, manager.getOneBasedMultipart() - 1);
    auto& multi = processor.getMultiProgram (multiIndex);

    if (kind == TargetKind::multipartList)
    {
        auto& active = processor.getMultipartProgram (part, multiIndex);
        PX_MultipartProgram copy (active);

        for (const auto& pair : block.pairs)
            copy.setParameter (pair.parameter, pair.value);

        juce::MemoryBlock data;
        copy.getDataBlock (data);

        juce::SparseSet<int> parts;
        // The range excludes its end, so part 2 gives 2 to 3 and selects that one part.
        parts.addRange ({ part, part + 1 });
        PX_MultiUndoDataCollector collector (parts);
        collector.setMultiProgramId (multiIndex);
        // Parts count from 0 in the code and from 1 in the text: part 2 is shown as 3.
        collector.setDescription (HL_StringResources::gMultipartPartLoad.replace ("FILENAME", fileName)
                                      .replace ("#", juce::String (part + 1)));
        collector.setMultiProgramUndoData (multi);
        collector.setMultiRedoEditFlag (blockEditedState);
        // Taken while the part still holds its old bytes; the redo block below comes from the
        // changed copy.
        collector.setMultipartUndoData (part, active);
        collector.setPartRedoEditState (part, blockEditedState);
        collector.setPartRedoDataBlock (part, data);
        undo.handleMultipartDataBlockOperation (multiIndex, PX_UndoCore::partsReplaced, &collector);
        active.replaceDataBlock (data, false);
        // The rows of this list are parts, so the part's index is sent, not the Multi's.
        job->target->sendProgram (part);
        return {};
    }

    PX_MultiProgram copy (multi);

    // A Multi holds these parameters once per part, so the part index chooses whose strip the
    // block lands on.
    for (const auto& pair : block.pairs)
        copy.setParameter (pair.parameter, pair.value, part);

    juce::MemoryBlock data;
    copy.getDataBlock (data);

    // The set of parts is empty because only the Multi's own block changes here.
    PX_MultiUndoDataCollector collector ({});
    collector.setMultiProgramId (multiIndex);
    collector.setDescription (HL_StringResources::gMultiPartLoad.replace ("FILENAME", fileName));
    collector.setMultiProgramUndoData (multi);
    collector.setMultiRedoDataBlock (data);
    collector.setMultiRedoEditFlag (blockEditedState);
    undo.handleMultiProgramExchange (multiIndex, &collector);
    multi.replaceDataBlock (data, false);

    // The call with two arguments needs the Multi list's own class. It passes false here, where
    // loadMultiProgramFile, which also replaces the parts, passes true.
    if (auto* list = dynamic_cast<PX_MultiProgramManager*> (job->target))
        list->sendProgram (multiIndex, false);

    return {};
}
