#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "core/queue/RingBuffer.h"
#include "platform/PX_MillisecondClock.h"

class IfcProcessor;
class IfcAppManager;
class PX_MultiProgram;
class PX_MultiUndoDataCollector;
class PX_Program;

/** The undo engine: one history per Single (1024) and per Multi (128); a part's changes
    are entries of its Multi's history.

    Parameter moves arrive one at a time through addVstParameterValueChange, a lock-free
    push from the "Queue Thread" (the only producer); the engine's own "Undo Core" thread
    merges the consecutive moves of one control into one pending entry and commits it once
    the control has been still for more than 500 ms. Whole-program changes (dumps, files,
    pastes, names, comments) are recorded at once by the record operations.

    Lock order of the whole plug-in (one order, so no two threads can wait on each other):
        1. this engine's lock
        2. the application manager's lock
        3. a program's own mutex (two programs at once only together, through std::lock)
    A lock may only be taken while holding locks of a lower number. So nothing calls into
    the engine (record, clear, undo, redo) while holding the manager's lock or a program
    mutex: program activation and session loading clear the histories after they release
    the manager's lock. While holding its lock the engine takes program mutexes one at a
    time and calls the manager only through operations that take no lock of the manager
    (edit mode, active program ids, setParameterValue, setSessionEditState).

    History layout: an "End of List" entry first, then the entries from the oldest to the
    newest (rows, as getDescription counts them, from the newest); the program's undo level
    counts the entries in effect from the "End of List" entry (at least 1). The histories are
    bounded (maxStepsPerHistory, maxBytesOfHistories): past a bound the oldest steps go, and
    undo then stops where the kept steps begin. */
class PX_UndoCore : public juce::ChangeBroadcaster,
                    public juce::Thread
{
public:
    /** One history entry; a copyable value. A Multi's entries carry one slot per part in
        each per-part list (a missing slot reads as 0, an empty text or an empty block); a
        Single has no parts, and its entries leave the lists empty and use `single`. */
    class PX_UndoInfo
    {
    public:
        PX_UndoInfo (int numParts, juce::uint32 time, int type, int value, const juce::String& description);

        juce::uint32 time = 0;
        int type = 0;
        juce::String description;
        juce::uint8 oldValue = 0;
        juce::uint8 newValue = 0;
        bool pending = true;
        bool isMulti = false;
        int programIndex = 0;
        int vstIndex = 0;
        int part = 0;
        int multiOldEditState = 0;
        int multiNewEditState = 0;
        juce::StringArray oldComments;
        juce::StringArray newComments;
        juce::StringArray oldNames;
        juce::StringArray newNames;
        juce::Array<int> oldEditStates;
        juce::Array<int> newEditStates;
        /** A name entry keeps here (the part's slot, or the Multi's block) the name field's
            bytes before the change, which the old name's text may not spell; the bytes after
            are the new name's own. */
        juce::Array<juce::MemoryBlock> oldData;
        juce::Array<juce::MemoryBlock> newData;
        juce::MemoryBlock multiOldData;
        juce::MemoryBlock multiNewData;
        juce::String multiOldName;
        juce::String multiNewName;
        juce::String multiOldComment;
        juce::String multiNewComment;

        /** A Single's side of an entry. A Single has no parts, so its values live here rather
            than in slot 0 of the per-part lists, and a replaced Single's two blocks share one
            allocation: a bank load files an entry per program, and each list slot cost one. */
        struct SingleSide
        {
            int oldEditState = 0;
            int newEditState = 0;
            juce::String oldName, newName;
            juce::String oldComment, newComment;
            /** The block before, then the block after; either may be empty. A name entry
                keeps the name field's bytes before the change as the block before. */
            juce::MemoryBlock bytes;
            size_t oldSize = 0;

            void setBlocks (const void* oldBytes, size_t oldCount, const void* newBytes, size_t newCount);
            const juce::uint8* blockData (bool after) const noexcept;
            size_t blockSize (bool after) const noexcept { return after ? bytes.getSize() - oldSize : oldSize; }
        };

        SingleSide single;

        /** A further control of a parameter entry, moved in the same gesture as the entry's
            own (an envelope point sets a time and a level); undone and redone with it. */
        struct LinkedChange
        {
            int vstIndex = 0;
            juce::uint8 oldValue = 0;
            juce::uint8 newValue = 0;
        };

        std::vector<LinkedChange> linkedChanges;
        /** The gesture whose moves the entry collects; 0 for none. */
        int gesture = 0;

        /** Set when the entry is filed: its place in the filing order of all histories of
            the instance, and the bytes it holds as the bound of the histories counts them. */
        juce::uint64 filingOrder = 0;
        size_t heldBytes = 0;

        /** Writing a slot past the list's end appends instead. */
        template <typename List, typename Value>
        static void setSlot (List& list, int slot, const Value& value)
        {
            if (juce::isPositiveAndBelow (slot, list.size()))
                list.set (slot, value);
            else
                list.add (value);
        }

        /** As above for data blocks: copy-assigning an empty block makes the framework hand
            null to memcpy, so an empty one is set by clearing the slot instead. */
        template <typename List>
        static void setSlot (List& list, int slot, const juce::MemoryBlock& value)
        {
            if (! juce::isPositiveAndBelow (slot, list.size()))
                list.add (value);
            else if (value.isEmpty())
                list.getReference (slot).reset();
            else
                list.getReference (slot) = value;
        }
    };

    /** The undo types (the entry's type field). */
    enum UndoType
    {
        singleParameter = 0,
        multiParameter = 1,
        partParameter = 2,
        singleName = 3,
        multiName = 4,
        partName = 5,
        singleComment = 6,
        multiComment = 7,
        partComment = 8,
        singleReplaced = 9,
        multiReplaced = 10,
        partsReplaced = 11,
        partsLinked = 12,
        partsInitialised = 15
    };

    /** The clock times the entries and the stillness before a move is committed; it must
        outlive the engine. */
    PX_UndoCore (IfcProcessor& processor, IfcAppManager& appManager, const PX_MillisecondClock& clock);
    ~PX_UndoCore() override;

    /** The bounds of the histories, which a flood of received dumps would otherwise grow
        without end: each program keeps at most maxStepsPerHistory steps, and the histories of
        the instance together hold at most maxBytesOfHistories bytes. Past a bound the oldest
        step goes: past a program's own, that program's oldest step; past the bytes, the step
        filed first of all histories (see dropOldestStep). */
    static constexpr int maxStepsPerHistory = 1000;
    static constexpr size_t maxBytesOfHistories = (size_t) 32 * 1024 * 1024;

    //==============================================================================
    /** Offers one parameter move (called on the "Queue Thread" only). Never waits; when
        the ring is full the move is kept in an overflow list instead of being lost. */
    void addVstParameterValueChange (unsigned int programIndex, int vstIndex, int newValue, int oldValue);

    /** Makes the moves of these controls one undo step per program from now until
        endParameterGesture, and after it until they have been still for more than 500 ms,
        counted from the release at the earliest (moves made before it may still be on their
        way): a drag that sets several controls at once, or rests a while, is undone whole.
        Message thread; a new gesture ends the one before. */
    void beginParameterGesture (const juce::Array<int>& vstIndexes);
    void endParameterGesture();

    /** Empties one history down to its "End of List" entry and sets the level to 1. */
    void clearUndo (int programIndex, bool isMulti);

    /** Length of the history of that program (a Multi in edit modes 1 and 2, a Single in
        edit mode 0); 0 for an index out of range. */
    int getNumUndoActions (int programIndex);
    /** Copy of entry row's text (0 = newest) of the same history; empty out of range. */
    juce::String getDescription (int programIndex, int row);

    //==============================================================================
    void recordSingleProgramExchange (int singleIndex, const juce::MemoryBlock& newData,
                                      const juce::String& newComment, const juce::String& description);

    /** One Single replaced by a load: its new bytes (read, not kept, by the call) and texts. */
    struct SingleExchange
    {
        int singleIndex = 0;
        const void* newData = nullptr;
        size_t newSize = 0;
        juce::String newComment;
        juce::String description;
    };

    /** Records every exchange as recordSingleProgramExchange does, each in its own Single's
        history, under one hold of the lock: a bank load is one call, not one per program. */
    void recordSingleProgramExchanges (const SingleExchange* exchanges, size_t count);
    void recordSingleProgramPartLoad (int singleIndex, const juce::MemoryBlock& newData, const juce::String& description);
    void handleMultiProgramExchange (int multiIndex, PX_MultiUndoDataCollector* collector);
    void handleMultipartDataBlockOperation (int multiIndex, int undoType, PX_MultiUndoDataCollector* collector);
    /** False (and nothing recorded) when the program already has that name. */
    bool recordProgramNameChange (int programIndex, const juce::String& newName, bool isMulti);
    bool recordProgramCommentChange (int programIndex, const juce::String& newComment, bool isMulti);
    /** Recorded in the history of the Multi the part belongs to. */
    bool recordMultipartNameChange (int part, const juce::String& newName, int multiIndex);
    bool recordMultipartCommentChange (int part, const juce::String& newComment, int multiIndex);

    /** Steps back; the step count is cut to the entries in effect. The index names a Single
        in edit mode 0 and a Multi otherwise. A step of that history still being formed (its
        control not yet still) is filed first, and so is the first to be taken back. */
    void performUndo (int programIndex, int steps, bool notify);
    /** Steps forward; the step count is cut to the undone entries. */
    void performRedo (int programIndex, int steps, bool notify);

    //==============================================================================
    void run() override;
    /** Merges one move into a pending entry ("Undo Core" thread). */
    void createOrUpdateVstControllerSession (unsigned int programIndex, int vstIndex, int newValue, int oldValue);
    /** Commit the pending entries that have been idle for more than 500 ms. */
    void processSingleUndoBuffer();
    void processMultiUndoBuffer();

private:
    struct Event
    {
        juce::uint32 programIndex;
        juce::int32 vstIndex, newValue, oldValue;
    };

    juce::uint32 now() const;
    void wake();
    /** False when there was nothing to merge. Never called while holding the lock. */
    bool drainEvents();
    /** Files the steps of the program's history that are still being formed, whether or not
        their controls have rested: an undo or redo right after a change acts on that change.
        Never called while holding the lock. */
    void fileFormingSteps (int programIndex, bool isMulti);
    /** True while an entry waits for its control to be still (any thread). */
    bool hasPendingEntries();
    /** Files a finished record as a committed entry of the program's history. */
    bool addRecordedEntry (int programIndex, PX_UndoInfo&& entry, bool isMulti);
    /** Adds a finished entry to the program's history: discards the undone entries, makes
        the entry the newest and raises the level; brings the edit states to the entry's
        "after" states and marks the session edited. The entry is moved into the history,
        not copied (a replaced program's entry carries two data blocks, and a bank load
        files one per program). */
    void fileEntry (int programIndex, PX_UndoInfo&& entry);
    /** fileEntry without marking the session edited, for callers that mark it once. */
    bool fileEntryQuietly (int programIndex, PX_UndoInfo&& entry);
    /** Lets steps go until the program's history and all histories together are within their
        bounds; the entry just filed in that history stays. */
    void keepWithinBounds (int programIndex, bool isMulti);
    /** Lets one step of the history go; false when it has none. */
    bool dropOldestStep (int programIndex, bool isMulti);
    /** Notes the filing order of the history's oldest step after the history changed. */
    void noteOldestStep (int programIndex, bool isMulti);
    size_t historyIdOf (int programIndex, bool isMulti) const;
    /** A replaced Single's entry, made from the program's current state; the lock is held. */
    PX_UndoInfo makeSingleExchangeEntry (PX_Program& single, const SingleExchange& exchange, const juce::String& newUserComment,
                                         juce::uint32 time);
    void processPendingEntries (std::vector<PX_UndoInfo>& pending);
    /** The closing entry of a history. It is never applied, so it carries no part slots. */
    PX_UndoInfo makeEndOfList() const;
    /** A history: a double-ended queue, so letting its oldest step go moves no other entry,
        and it holds no room beyond its entries, which the bound could not count. */
    using History = std::deque<PX_UndoInfo>;
    History* listOf (int programIndex, bool isMulti);
    PX_Program* programOf (int programIndex, bool isMulti);
    bool isMultiMode();
    void step (int programIndex, int steps, bool notify, bool forward);

    /** What replaying history entries gathers for the value queue. */
    struct Replay;

    // The steps of one undo or redo, called with the engine's lock held.
    void applySingleEntry (int singleIndex, PX_Program& single, const PX_UndoInfo& entry, bool forward, Replay& replay);
    void applyMultiEntry (int multiIndex, PX_MultiProgram& multi, const PX_UndoInfo& entry, bool forward, Replay& replay);
    /** Brings back every part whose data block the entry holds. */
    void restoreParts (int multiIndex, const PX_UndoInfo& entry, bool forward, Replay& replay);
    /** Hands the gathered events, then the sends and refreshes, to the value queue at once. */
    void sendReplay (int programIndex, bool multiMode, Replay& replay);
    int parameterNumberOf (int vstIndex) const;
    /** The history text of a parameter entry of that type, program, control and part slot. */
    juce::String describeParameterChange (int type, int programIndex, int vstIndex, int slot);
    /** Merges a move into the pending entry of the current gesture; false when none. */
    bool mergeIntoGestureEntry (std::vector<PX_UndoInfo>& pending, int programIndex, int vstIndex, int slot,
                                int newValue, int oldValue);
    /** Keeps only the changes of a gesture entry that changed something; false when none did. */
    bool settleGestureEntry (PX_UndoInfo& entry);

    juce::CriticalSection lock;
    IfcProcessor& processor;
    IfcAppManager& appManager;
    const PX_MillisecondClock& clock;
    std::vector<History> singleUndoLists;
    std::vector<History> multiUndoLists;
    std::vector<PX_UndoInfo> pendingSingleEntries;
    std::vector<PX_UndoInfo> pendingMultiEntries;
    lumoMemory::RingBuffer eventRing { 48, 16 };
    int numParts = 16;

    // The bound of the histories, under the lock: the bytes they hold, the next filing order
    // and, per history (the Singles' first, then the Multis'), the filing order of its oldest
    // step (noStep for none), so the step filed first of all is found without visiting every
    // history's entries.
    static constexpr juce::uint64 noStep = ~(juce::uint64) 0;
    std::vector<juce::uint64> oldestStepOrders;
    size_t historyBytes = 0;
    juce::uint64 nextFilingOrder = 1;

    // Moves that did not fit the ring, in arrival order; while the list is not empty the
    // producer adds here too, so the consumer sees every move in the order it was made.
    std::mutex overflowMutex;
    std::vector<Event> overflow;
    std::atomic<bool> overflowing { false };

    // One consumer of the ring at a time: the thread's passes, and an undo or redo that takes
    // in the moves that have arrived before it steps. Taken before the engine's lock, never
    // while holding it.
    std::mutex drainMutex;

    // Set by the producer when it has woken the thread; cleared by the thread only after a
    // pass that found no move, so a sweep wakes the thread once, not once per move.
    std::atomic<bool> wakeRequested { false };

    // The current parameter gesture, under the lock: its controls, its number (0 before the
    // first), whether it is still held and when it ended.
    juce::Array<int> gestureControls;
    int gestureId = 0;
    bool gestureHeld = false;
    juce::uint32 gestureEndTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_UndoCore)
};
