#pragma once

#include <JuceHeader.h>

class PX_MultiProgram;
class PX_MultipartProgram;

/** Carries the before and after state of one Multi operation (the Multi and the parts it
    touches) from the caller to the undo engine. Lives on the caller's stack for one
    operation; takes no lock.

    A collected part's slot in the per-part lists is the position of its id in the part
    ids, which are ascending. Operations on a part that was not collected are ignored and
    its getters answer null, an empty text or -1. */
class PX_MultiUndoDataCollector
{
public:
    /** One slot per part of the set, in ascending order. */
    explicit PX_MultiUndoDataCollector (const juce::SparseSet<int>& parts);
    virtual ~PX_MultiUndoDataCollector() = default;

    void setMultiProgramId (int id);
    int getMultiProgramId() const;
    void setDescription (const juce::String& text);
    const juce::String& getDescription() const;

    /** Both Multi blocks, edit states and comments := the Multi's current ones. */
    void setMultiProgramUndoData (const PX_MultiProgram& multi);
    /** Both blocks, edit states and comments of a collected part := the part's current ones. */
    void setMultipartUndoData (int part, const PX_MultipartProgram& program);

    void setMultiRedoDataBlock (const juce::MemoryBlock& block);
    void setMultiRedoComment (const juce::String& comment);
    void setMultiRedoEditFlag (int editState);
    void setPartRedoDataBlock (int part, const juce::MemoryBlock& block);
    void setPartRedoComment (int part, const juce::String& comment);
    void setPartRedoEditState (int part, int editState);

    const juce::MemoryBlock& getMultiRedoDataBlock() const;
    const juce::String& getMultiRedoComment() const;
    /** The part's redo block; null for a part that is not collected. */
    const juce::MemoryBlock* getPartRedoDataBlock (int part) const;
    juce::String getPartRedoComment (int part) const;

    /** The n-th collected part index; -1 outside 0..count-1. */
    int getMultipartId (int n) const;
    int getNumMultipartsUsed() const;
    /** The first collected part index; 0 when none is collected. */
    int getFirstMultipartUsed() const;

    //==============================================================================
    // What the undo engine reads when it records the operation.
    // clang-format off
    int getMultiUndoEditState() const                { return multiUndoEditState; }
    int getMultiRedoEditState() const                { return multiRedoEditState; }
    const juce::MemoryBlock& getMultiUndoDataBlock() const { return multiUndoBlock; }
    const juce::String& getMultiUndoComment() const  { return multiUndoComment; }
    /** Slot n (position in the part ids); n must be below getNumMultipartsUsed. */
    const juce::MemoryBlock& getPartUndoBlockAt (int n) const   { return partUndoBlocks.getReference (n); }
    const juce::MemoryBlock& getPartRedoBlockAt (int n) const   { return partRedoBlocks.getReference (n); }
    int getPartUndoEditStateAt (int n) const                    { return partUndoEditStates[n]; }
    int getPartRedoEditStateAt (int n) const                    { return partRedoEditStates[n]; }
    const juce::String& getPartUndoCommentAt (int n) const      { return partUndoComments.getReference (n); }
    const juce::String& getPartRedoCommentAt (int n) const      { return partRedoComments.getReference (n); }
    // clang-format on

private:
    int slotOf (int part) const;

    int multiUndoEditState = 0;
    int multiRedoEditState = 0;
    int multiProgramId = 0;
    juce::MemoryBlock multiUndoBlock;
    juce::MemoryBlock multiRedoBlock;
    juce::Array<juce::MemoryBlock> partUndoBlocks;
    juce::Array<juce::MemoryBlock> partRedoBlocks;
    juce::Array<int> partIds;
    juce::Array<int> partUndoEditStates;
    juce::Array<int> partRedoEditStates;
    juce::Array<juce::String> partUndoComments;
    juce::Array<juce::String> partRedoComments;
    juce::String description;
    juce::String multiUndoComment;
    juce::String multiRedoComment;

    JUCE_LEAK_DETECTOR (PX_MultiUndoDataCollector)
};
