/*
 * Carries out copies between the Singles, the parts of the active Multi and the clipboard. Each
 * operation recognises its source by comparing addresses, checks the rows and the active Multi,
 * and then works in a fixed order: read the source into memory blocks, record the undo entry,
 * write the target, and send it. The undo data has to be taken before the first write, or undo
 * would bring back the new state. Changes to parts go through one PX_MultiUndoDataCollector that
 * holds the old and new data of the Multi and its parts, while Singles are written one at a time
 * through replaceSingle.
 */
#include "librarian/lists/PX_ProgramTransfer.h"

#include "catalogue/PX_CtrlPropertySet.h"
#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/clipboard/PX_ClipboardObjectContainer.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_MultiUndoDataCollector.h"
#include "librarian/undo/PX_UndoCore.h"
#include "core/texts/HL_StringResources.h"

namespace
{
    // SparseSet ranges exclude their end, so the range 3 to 6 calls fn with 3, 4 and 5. Rows come
    // in ascending order, which the callers rely on when they number targets with a running
    // counter.
    template <typename Fn>
    void forEachRow (const juce::SparseSet<int>& rows, Fn&& fn)
    {
        for (int r = 0; r < rows.getNumRanges(); ++r)
            for (int row = rows.getRange (r).getStart(); row < rows.getRange (r).getEnd(); ++row)
                fn (row);
    }

    // Holds start up to but not including end: rangeSet (4, 5) is the single row 4.
    juce::SparseSet<int> rangeSet (int start, int end)
    {
        juce::SparseSet<int> set;
        set.addRange ({ start, end });
        return set;
    }

    /** The programs a transfer can take from the clipboard: Singles and parts; a Multi
        answers null. */
    const PX_SingleProgram* asSingle (PX_ClipboardObject* object)
    {
        return dynamic_cast<const PX_SingleProgram*> (object);
    }
}

//==============================================================================
void PX_ProgramTransfer::copySingleProgramToClipboard (PX_ProgramManager* source)
{
    auto& singles = processor.getSingleProgramManager();
    auto& parts = processor.getMultipartManager();
    const bool fromSingles = source == &singles;
    const bool fromParts = source == &parts;

    if (! fromSingles && ! fromParts)
        return;

    const int activeMulti = manager.getActiveMultiProgramId();

    // Part rows mean nothing without a Multi to look them up in, so a part copy stops here; a copy
    // of Singles needs no active Multi.
    if (fromParts && activeMulti < 0)
        return;

    const auto rows = fromSingles ? singles.getSelectedItems() : parts.getSelectedItems();
    auto name = PX_ClipboardObjectContainer::singleProgram;
    // The number of selected rows takes the place of "NO" in the group's name.
    auto container = std::make_unique<PX_ClipboardObjectContainer> (name.replace ("NO", juce::String (rows.size())));
    const int numSingles = (int) processor.getSingleProgs().size();

    // The container gets newly constructed programs that it owns, never the list's own objects.
    // Rows outside the list are passed over.
    forEachRow (rows, [&] (int row) {
        if (fromSingles && juce::isPositiveAndBelow (row, numSingles))
            container->addAndTakeOwnership (new PX_SingleProgram (processor.getSingleProgram (row)));
        else if (fromParts && juce::isPositiveAndBelow (row, processor.getNumMultiparts()))
            container->addAndTakeOwnership (new PX_MultipartProgram (processor.getMultipartProgram (row, activeMulti)));
    });

    auto& clipboard = processor.getClipboardManager();

    // Ownership passes to the clipboard only when it accepts the group; otherwise the unique_ptr
    // keeps it and deletes it on return.
    if (clipboard.addToClipboard (container.get()))
        container.release();

    clipboard.updateSearch();
}

//==============================================================================
bool PX_ProgramTransfer::replaceSingle (int index, const PX_Program& source)
{
    // Callers count upwards from a start row without checking the end, so this test is what stops
    // a long transfer at the last Single.
    if (! juce::isPositiveAndBelow (index, (int) processor.getSingleProgs().size()))
        return false;

    juce::MemoryBlock data;
    source.getDataBlock (data);
    const auto comment = source.getRawComment();
    // Recorded while the Single still holds its old data and comment. The new ones were copied out
    // of the source first, so the entry and the write below use the same values.
    processor.getUndoCore().recordSingleProgramExchange (index, data, comment,
                                                         HL_StringResources::gProgramReplace.replace ("NAME", source.getName()));
    auto& target = processor.getSingleProgram (index);
    target.setComment (comment);
    target.replaceDataBlock (data, false);

    // sendProgram itself ignores rows other than the active Single, so replacing an inactive
    // Single uploads nothing.
    if (manager.getEditMode() == editModes::single)
        processor.getSingleProgramManager().sendProgram (index);

    return true;
}

// From the Multipart list this first links the parts and records that as one undo entry on the
// Multi, then writes the Singles, each with its own entry. Three parts that all fit therefore
// leave four entries. From the clipboard only the Singles are written.
void PX_ProgramTransfer::copyToSingleManager (PX_ProgramManager* source)
{
    auto& singles = processor.getSingleProgramManager();
    auto& parts = processor.getMultipartManager();
    auto& clipboard = processor.getClipboardManager();
    const int numSingles = (int) processor.getSingleProgs().size();
    const int first = singles.getDropTargetRow();

    if (source == &parts)
    {
        const int activeMulti = manager.getActiveMultiProgramId();

        if (activeMulti < 0 || ! juce::isPositiveAndBelow (activeMulti, (int) processor.getMultiProgs().size()))
            return;

        // Keeps just the rows that are real parts, because this set goes on to size the undo data
        // and to drive each of the loops below.
        juce::SparseSet<int> selected;
        forEachRow (parts.getSelectedItems(), [&] (int row) {
            if (juce::isPositiveAndBelow (row, processor.getNumMultiparts()))
                selected.addRange ({ row, row + 1 });
        });

        if (selected.isEmpty() || ! juce::isPositiveAndBelow (first, numSingles))
            return;

        auto& multi = processor.getMultiProgram (activeMulti);
        // The collector must take the Multi's data here, before the loop below changes the links.
        PX_MultiUndoDataCollector collector (selected);
        collector.setMultiProgramId (activeMulti);
        collector.setMultiProgramUndoData (multi);

        int k = 0;
        forEachRow (selected, [&] (int part) {
            // Selected parts go to consecutive Singles even when the selection has gaps: parts 2,
            // 5 and 6 with first at 126 get Singles 126, 127 and 128. The last becomes bank 1,
            // program 0, as 128 / 128 is 1 and 128 % 128 is 0. Parts whose target would lie past
            // the list keep their old link.
            const int target = first + k++;

            if (target < numSingles)
            {
                multi.setPartLinkedProgramBank (part, target / 128);
                multi.setPartLinkedProgramId (part, target % 128);
                processor.getMultipartProgram (part, activeMulti).sendUiUpdateMessage();
            }
        });

        juce::String description;

        if (selected.size() == 1)
            description = HL_StringResources::gMultipartLinkChange.replace ("#", juce::String (selected[0]));
        else
            description = HL_StringResources::gNultiplePartsLinkChange.replace ("#", juce::String (selected.size()));

        // Read after the links are set, so the redo block contains them.
        juce::MemoryBlock multiData;
        multi.getDataBlock (multiData);
        collector.setDescription (description);
        collector.setMultiRedoDataBlock (multiData);
        collector.setMultiRedoEditFlag (1);
        processor.getUndoCore().handleMultipartDataBlockOperation (activeMulti, PX_UndoCore::partsLinked, &collector);

        multi.replaceDataBlock (multiData, false);
        processor.getMultiProgramManager().sendProgram (activeMulti, false);
        forEachRow (selected, [&] (int part) { parts.sendProgram (part); });

        // Starts the count again so that each part's data lands in the same Single it was just
        // linked to.
        k = 0;
        forEachRow (selected, [&] (int part) {
            replaceSingle (first + k++, processor.getMultipartProgram (part, activeMulti));
        });

        singles.updateSearch();
        return;
    }

    if (source == &clipboard)
    {
        juce::Array<PX_ClipboardObject*> objects;
        clipboard.getSelectedObjects (objects);
        int k = 0;

        // The counter moves on only for Singles and parts, so a Multi between two programs leaves
        // no gap in the rows written.
        for (auto* object : objects)
            if (auto* program = asSingle (object))
                replaceSingle (first + k++, *program);

        singles.updateSearch();
    }
}

//==============================================================================
void PX_ProgramTransfer::copyToMultipartManager (PX_ProgramManager* source)
{
    // Works in two passes. The first collects old and new data for each part and sets the links,
    // the second writes the parts from the collected data once the undo entry is recorded. The
    // Multi's own block is read between the two, when its links are final.
    auto& singles = processor.getSingleProgramManager();
    auto& parts = processor.getMultipartManager();
    auto& clipboard = processor.getClipboardManager();
    const bool fromSingles = source == &singles;

    if (! fromSingles && source != &clipboard)
        return;

    const int activeMulti = manager.getActiveMultiProgramId();

    if (! juce::isPositiveAndBelow (activeMulti, (int) processor.getMultiProgs().size()))
    {
        // Writing with no active Multi would land in some Multi the user never chose.
        processor.getSettings().addErrorMessage ("No Multi is active: activate a Multi before copying programs into its parts.");
        return;
    }

    // The source programs with the Single index each came from (-1 from the clipboard,
    // nullptr for a Multi, which is skipped).
    std::vector<std::pair<const PX_Program*, int>> sources;

    // A Single's row is kept beside its pointer because the link to the part is worked out from it
    // later. The pointers do not own the programs.
    if (fromSingles)
    {
        const int numSingles = (int) processor.getSingleProgs().size();
        forEachRow (singles.getSelectedItems(), [&] (int row) {
            if (juce::isPositiveAndBelow (row, numSingles))
                sources.emplace_back (&processor.getSingleProgram (row), row);
        });
    }
    else
    {
        juce::Array<PX_ClipboardObject*> objects;
        clipboard.getSelectedObjects (objects);

        // A Multi stays in the list as nullptr and uses up a place: Single, Multi, Single pasted
        // from part 4 on writes parts 4 and 6 and leaves part 5 alone.
        for (auto* object : objects)
            sources.emplace_back (asSingle (object), -1);
    }

    const int numParts = processor.getNumMultiparts();
    // The manager counts parts from 1 and the list from 0. The active part is clamped into the
    // list before it is passed on as the argument.
    const int active = manager.getOneBasedMultipart() - 1;
    const int first = parts.getFirstSelectedRow (juce::jlimit (0, numParts - 1, active));

    if (! juce::isPositiveAndBelow (first, numParts))
        return;

    // Sources that do not fit behind the first part are dropped: 5 sources from part 13 of 16 give
    // a count of 3.
    const int count = juce::jmax (0, juce::jmin ((int) sources.size(), numParts - first));

    if (count == 0)
        return;

    auto& multi = processor.getMultiProgram (activeMulti);
    // Covers the whole run of parts, including those a Multi will skip. The Multi's old data is
    // taken before the loop sets new links.
    PX_MultiUndoDataCollector collector (rangeSet (first, first + count));
    collector.setMultiProgramId (activeMulti);
    collector.setMultiProgramUndoData (multi);

    juce::String lastName;
    int numWritten = 0;

    for (int i = 0; i < count; ++i)
    {
        const auto* program = sources[(size_t) i].first;

        if (program == nullptr)
            continue;

        const int p = first + i;
        lastName = program->getName();
        // The part itself is still untouched here; its new data waits in the collector until the
        // second loop.
        collector.setMultipartUndoData (p, processor.getMultipartProgram (p, activeMulti));
        juce::MemoryBlock data;
        program->getDataBlock (data);
        collector.setPartRedoDataBlock (p, data);
        collector.setPartRedoComment (p, program->getRawComment());
        collector.setPartRedoEditState (p, 2);
        ++numWritten;

        // Single 300 becomes bank 2, program 44. Clipboard programs carry -1 and leave the part's
        // link as it was, since there is no list row to point to.
        if (const int index = sources[(size_t) i].second; index >= 0)
        {
            multi.setPartLinkedProgramBank (p, index / 128);
            multi.setPartLinkedProgramId (p, index % 128);
        }
    }

    juce::String description;

    if (numWritten == 1)
        description = HL_StringResources::gMultiPartReplaced.replace ("#", juce::String (first)).replace ("NAME", lastName);
    else if (numWritten > 1)
        description = HL_StringResources::gMultiplePartsReplaced.replace ("#", juce::String (numWritten));

    juce::MemoryBlock multiData;
    multi.getDataBlock (multiData);
    collector.setDescription (description);
    collector.setMultiRedoDataBlock (multiData);
    collector.setMultiRedoComment (multi.getRawComment());
    collector.setMultiRedoEditFlag (1);
    processor.getUndoCore().handleMultipartDataBlockOperation (activeMulti, PX_UndoCore::partsReplaced, &collector);

    // The Multi with its new links is sent before the parts that belong to it.
    processor.getMultiProgramManager().sendProgram (activeMulti, false);

    for (int i = 0; i < count; ++i)
    {
        const int p = first + i;

        if (sources[(size_t) i].first == nullptr)
            continue;

        // The collector answers with a pointer, and a part without a stored block is left as it
        // is.
        if (const auto* block = collector.getPartRedoDataBlock (p))
        {
            auto& part = processor.getMultipartProgram (p, activeMulti);
            part.replaceDataBlock (*block, false);
            part.setComment (collector.getPartRedoComment (p));
            parts.sendProgram (p);
        }
    }

    parts.updateSearch();
}

//==============================================================================
juce::MemoryBlock PX_ProgramTransfer::blockWithPageBytes (const PX_Program& target, const PX_Program& source, int page) const
{
    // Starts from the whole target block and overwrites single bytes, so everything that belongs
    // to other pages survives. If a control with index 40 sits on the page, byte 40 comes from the
    // source.
    juce::MemoryBlock result, from;
    target.getDataBlock (result);
    source.getDataBlock (from);
    const auto& controls = processor.getControls();

    for (int i = 0; i < controls.numSingleControls; ++i)
    {
        const auto& control = controls.getSingleParamCtrlProperties (i);
        const int byte = control.getIndex();

        // The index is checked against both blocks because they may differ in length; a byte that
        // either one lacks is skipped.
        if (control.editPageId == page && byte < (int) result.getSize() && byte < (int) from.getSize())
            result[(size_t) byte] = from[(size_t) byte];
    }

    return result;
}

// The source row is not a parameter: performBlockCopyOperation stores it in the list around this
// call. Outside such an operation it sets the row to -1, and the range check below then ends the
// copy.
void PX_ProgramTransfer::copyBlockToSingleProgram (PX_ProgramManager* source)
{
    auto& singles = processor.getSingleProgramManager();

    if (source != &singles)
        return;

    const int numSingles = (int) processor.getSingleProgs().size();
    const int from = singles.getBlockCopyRow();
    const int target = manager.getActiveSingleProgramId();

    if (! juce::isPositiveAndBelow (from, numSingles) || ! juce::isPositiveAndBelow (target, numSingles))
        return;

    const auto& sourceProgram = processor.getSingleProgram (from);
    auto& targetProgram = processor.getSingleProgram (target);
    const int page = manager.getActiveEditPage (manager.getEditMode());
    const auto data = blockWithPageBytes (targetProgram, sourceProgram, page);
    // The comment is taken over whole, while the data block changes only on the active page.
    const auto comment = sourceProgram.getRawComment();
    const auto text = HL_StringResources::gProgramPartCopy
                          .replace ("PARTTYPE", manager.getFileFilterName (manager.getFileFilterForEditPageId (page)))
                          .replace ("SOURCENAME", sourceProgram.getName());

    // The entry is made while the target still holds its old data and comment.
    processor.getUndoCore().recordSingleProgramExchange (target, data, comment, text);
    targetProgram.setComment (comment);
    targetProgram.replaceDataBlock (data, false);
    singles.sendProgram (target);
    singles.updateSearch();
}

// The source may be a Single or another part of the active Multi; the target is the active part.
// The steps match copyToMultipartManager for one part, except that the links stay untouched.
void PX_ProgramTransfer::copyBlockToMultipart (PX_ProgramManager* source)
{
    auto& singles = processor.getSingleProgramManager();
    auto& parts = processor.getMultipartManager();
    const int activeMulti = manager.getActiveMultiProgramId();
    const int numParts = processor.getNumMultiparts();

    if (! juce::isPositiveAndBelow (activeMulti, (int) processor.getMultiProgs().size()))
        return;

    const PX_Program* sourceProgram = nullptr;

    if (source == &singles)
    {
        const int row = singles.getBlockCopyRow();

        if (juce::isPositiveAndBelow (row, (int) processor.getSingleProgs().size()))
            sourceProgram = &processor.getSingleProgram (row);
    }
    else if (source == &parts)
    {
        const int row = parts.getBlockCopyRow();

        if (juce::isPositiveAndBelow (row, numParts))
            sourceProgram = &processor.getMultipartProgram (row, activeMulti);
    }

    // The manager's part number starts at 1, so part 1 is index 0; a value of 0 gives -1 and is
    // turned away below.
    const int target = manager.getOneBasedMultipart() - 1;

    if (sourceProgram == nullptr || ! juce::isPositiveAndBelow (target, numParts))
        return;

    auto& multi = processor.getMultiProgram (activeMulti);
    auto& part = processor.getMultipartProgram (target, activeMulti);
    // Old Multi and part data are stored before anything is written, and the set holds just the
    // target part.
    PX_MultiUndoDataCollector collector (rangeSet (target, target + 1));
    collector.setMultiProgramId (activeMulti);
    collector.setMultiProgramUndoData (multi);
    collector.setMultipartUndoData (target, part);

    // The merged block is finished before the part is written, so the same bytes serve both the
    // redo data and the write.
    const auto data = blockWithPageBytes (part, *sourceProgram, manager.getActiveEditPage (2));
    const auto comment = sourceProgram->getRawComment();
    collector.setPartRedoDataBlock (target, data);
    collector.setPartRedoComment (target, comment);
    collector.setPartRedoEditState (target, 2);

    juce::MemoryBlock multiData;
    multi.getDataBlock (multiData);
    collector.setMultiRedoDataBlock (multiData);
    collector.setMultiRedoComment (multi.getRawComment());
    // Adds 1 again for the text, so index 0 reads as part 1.
    collector.setDescription (HL_StringResources::gPartCopyToMultipart
                                  .replace ("PARTTYPE", manager.getFileFilterName (manager.getActiveFileFilterId()))
                                  .replace ("SOURCENAME", sourceProgram->getName())
                                  .replace ("#", juce::String (target + 1)));
    processor.getUndoCore().handleMultipartDataBlockOperation (activeMulti, PX_UndoCore::partsReplaced, &collector);

    part.replaceDataBlock (data, false);
    part.setComment (comment);
    parts.sendProgram (target);
    parts.updateSearch();
}
