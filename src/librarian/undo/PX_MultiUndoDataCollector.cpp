/*
 * Holds the before and after states of one Multi operation in parallel lists, one element per
 * collected part, all indexed by the slot that slotOf finds. The undo-data setters snapshot the
 * live programs into both sides, so they have to run before the operation changes those programs
 * and before the redo setters, whose values they would overwrite. The redo setters then replace
 * only what the operation alters. PX_UndoCore::handleMultipartDataBlockOperation reads both sides
 * slot by slot and turns them into one history entry.
 */
#include "librarian/undo/PX_MultiUndoDataCollector.h"

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"

namespace
{
    /** Copy-assigning an empty block makes the framework hand null to memcpy; an empty block
        (a program the entry does not touch) is set by clearing the target instead. */
    void copyBlock (juce::MemoryBlock& target, const juce::MemoryBlock& source)
    {
        if (source.isEmpty())
            target.reset();
        else
            target = source;
    }
}

PX_MultiUndoDataCollector::PX_MultiUndoDataCollector (const juce::SparseSet<int>& parts)
{
    // a SparseSet keeps its values sorted, so the ids come out ascending
    for (int i = 0; i < parts.size(); ++i)
    {
        // Every list grows by one element per pass, which keeps a slot valid in all of them: for
        // parts 2 and 5, slot 0 is part 2 and slot 1 is part 5.
        partIds.add (parts[i]);
        partUndoBlocks.add ({});
        partRedoBlocks.add ({});
        partUndoEditStates.add (0);
        partRedoEditStates.add (0);
        partUndoComments.add ({});
        partRedoComments.add ({});
    }
}

int PX_MultiUndoDataCollector::slotOf (int part) const
{
    // With ids 2 and 5, part 5 gives 1 and part 3 gives -1, which the callers test before they
    // index a list.
    return partIds.indexOf (part);
}

// clang-format off
void PX_MultiUndoDataCollector::setMultiProgramId (int id)                    { multiProgramId = id; }
int PX_MultiUndoDataCollector::getMultiProgramId() const                      { return multiProgramId; }
void PX_MultiUndoDataCollector::setDescription (const juce::String& text)     { description = text; }
const juce::String& PX_MultiUndoDataCollector::getDescription() const         { return description; }
// clang-format on

// The stored comment, not the "No Comment" placeholder: undo must give back what the user had.
void PX_MultiUndoDataCollector::setMultiProgramUndoData (const PX_MultiProgram& multi)
{
    multi.getDataBlock (multiUndoBlock);
    // Redo starts equal to undo, so whatever the operation leaves alone comes back unchanged on
    // redo.
    multiRedoBlock = multiUndoBlock;
    multiUndoEditState = multiRedoEditState = multi.getEditState();
    multiUndoComment = multiRedoComment = multi.getRawComment();
}

void PX_MultiUndoDataCollector::setMultipartUndoData (int part, const PX_MultipartProgram& program)
{
    const int slot = slotOf (part);

    if (slot < 0)
        return;

    juce::MemoryBlock block;
    program.getDataBlock (block);
    partUndoBlocks.set (slot, block);
    partRedoBlocks.set (slot, block);
    partUndoEditStates.set (slot, program.getEditState());
    partRedoEditStates.set (slot, program.getEditState());
    partUndoComments.set (slot, program.getRawComment());
    partRedoComments.set (slot, program.getRawComment());
}

void PX_MultiUndoDataCollector::setMultiRedoDataBlock (const juce::MemoryBlock& block) { copyBlock (multiRedoBlock, block); }
// clang-format off
void PX_MultiUndoDataCollector::setMultiRedoComment (const juce::String& comment)       { multiRedoComment = comment; }
void PX_MultiUndoDataCollector::setMultiRedoEditFlag (int editState)                    { multiRedoEditState = editState; }
// clang-format on

void PX_MultiUndoDataCollector::setPartRedoDataBlock (int part, const juce::MemoryBlock& block)
{
    if (const int slot = slotOf (part); slot >= 0)
        copyBlock (partRedoBlocks.getReference (slot), block);
}

void PX_MultiUndoDataCollector::setPartRedoComment (int part, const juce::String& comment)
{
    if (const int slot = slotOf (part); slot >= 0)
        partRedoComments.set (slot, comment);
}

void PX_MultiUndoDataCollector::setPartRedoEditState (int part, int editState)
{
    if (const int slot = slotOf (part); slot >= 0)
        partRedoEditStates.set (slot, editState);
}

const juce::MemoryBlock& PX_MultiUndoDataCollector::getMultiRedoDataBlock() const { return multiRedoBlock; }
const juce::String& PX_MultiUndoDataCollector::getMultiRedoComment() const { return multiRedoComment; }

const juce::MemoryBlock* PX_MultiUndoDataCollector::getPartRedoDataBlock (int part) const
{
    const int slot = slotOf (part);
    // Points into this collector's own list, so it must not outlive the collector, and a later
    // setPartRedoDataBlock shows through it.
    return slot >= 0 ? &partRedoBlocks.getReference (slot) : nullptr;
}

juce::String PX_MultiUndoDataCollector::getPartRedoComment (int part) const
{
    const int slot = slotOf (part);
    return slot >= 0 ? partRedoComments[slot] : juce::String();
}

int PX_MultiUndoDataCollector::getMultipartId (int n) const
{
    // The range check matters because the array answers 0 outside its range, which is a valid part
    // index.
    return juce::isPositiveAndBelow (n, partIds.size()) ? partIds[n] : -1;
}

int PX_MultiUndoDataCollector::getNumMultipartsUsed() const { return partIds.size(); }
// Part 0 and an empty set give the same answer; getNumMultipartsUsed tells them apart.
int PX_MultiUndoDataCollector::getFirstMultipartUsed() const { return partIds.isEmpty() ? 0 : partIds[0]; }
