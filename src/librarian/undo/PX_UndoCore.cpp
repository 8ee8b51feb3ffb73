#include "librarian/undo/PX_UndoCore.h"

#include <algorithm>
#include <cstring>

#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_Parameter.h"
#include "core/types/PX_WakeCounter.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_MultiUndoDataCollector.h"
#include "core/texts/HL_StringResources.h"

namespace
{
    constexpr int undoThreadPriority = 3;
    constexpr int passIntervalMs = 100;
    constexpr juce::uint32 stillnessMs = 501;     // committed once idle for more than 500 ms
    constexpr int multiTempoParameter = 22;
    constexpr int singleTempoParameter = 144;
    // A Single's entry is made without part slots: its values are in the entry's Single
    // side, so no list allocates. A bank load makes one per program.
    constexpr int undoSlotsOfASingle = 0;

    // The placeholder getComment answers for an empty comment is not the user's text.
    juce::String userComment (const juce::String& text)
    {
        return text == "No Comment" ? juce::String() : text;
    }

    // What the bound of the histories counts for each piece of an entry: its bytes, and for
    // each piece on the heap the allocator's own bytes beside it.
    constexpr size_t allocationOverhead = 16;

    size_t bytesOfText (const juce::String& text)
    {
        // A text's bytes follow its reference count and its allocated size.
        return text.isEmpty() ? 0 : text.getNumBytesAsUTF8() + 1 + 2 * sizeof (size_t) + allocationOverhead;
    }

    size_t bytesOfBlock (const juce::MemoryBlock& block)
    {
        return block.isEmpty() ? 0 : block.getSize() + allocationOverhead;
    }

    // The framework's arrays keep room for half as many again and eight more, in eights.
    size_t slotsOf (int size)
    {
        return (size_t) ((size + size / 2 + 8) & ~7);
    }

    size_t bytesOfTexts (const juce::StringArray& texts)
    {
        size_t bytes = texts.isEmpty() ? 0 : slotsOf (texts.size()) * sizeof (juce::String) + allocationOverhead;

        for (const auto& text : texts)
            bytes += bytesOfText (text);

        return bytes;
    }

    size_t bytesOfBlocks (const juce::Array<juce::MemoryBlock>& blocks)
    {
        size_t bytes = blocks.isEmpty() ? 0 : slotsOf (blocks.size()) * sizeof (juce::MemoryBlock) + allocationOverhead;

        for (const auto& block : blocks)
            bytes += bytesOfBlock (block);

        return bytes;
    }

    size_t bytesOfInts (const juce::Array<int>& values)
    {
        return values.isEmpty() ? 0 : slotsOf (values.size()) * sizeof (int) + allocationOverhead;
    }

    /** The bytes an entry holds in its history; a text shared with another entry is counted in
        each, so the count is never below what the histories hold. */
    size_t bytesHeldBy (const PX_UndoCore::PX_UndoInfo& e)
    {
        const auto& side = e.single;
        size_t bytes = sizeof (PX_UndoCore::PX_UndoInfo) + allocationOverhead; // its place in the history

        for (const auto* text : { &e.description, &e.multiOldName, &e.multiNewName, &e.multiOldComment, &e.multiNewComment,
                                  &side.oldName, &side.newName, &side.oldComment, &side.newComment })
            bytes += bytesOfText (*text);

        for (const auto* texts : { &e.oldComments, &e.newComments, &e.oldNames, &e.newNames })
            bytes += bytesOfTexts (*texts);

        bytes += bytesOfInts (e.oldEditStates) + bytesOfInts (e.newEditStates);
        bytes += bytesOfBlocks (e.oldData) + bytesOfBlocks (e.newData);
        bytes += bytesOfBlock (e.multiOldData) + bytesOfBlock (e.multiNewData) + bytesOfBlock (side.bytes);

        if (! e.linkedChanges.empty())
            bytes += e.linkedChanges.capacity() * sizeof (PX_UndoCore::PX_UndoInfo::LinkedChange) + allocationOverhead;

        return bytes;
    }

    template <typename List>
    auto slotOr (const List& list, int slot, decltype (list[0]) fallback)
    {
        return juce::isPositiveAndBelow (slot, list.size()) ? list[slot] : fallback;
    }

    void applyEditState (PX_Program& program, int wanted)
    {
        if (program.getEditState() != wanted)
        {
            program.setEditState (wanted);
            program.sendUiUpdateMessage();
        }
    }

    bool isPartEntryType (int type)
    {
        return type == PX_UndoCore::partParameter || type == PX_UndoCore::partName || type == PX_UndoCore::partComment;
    }

    /** Calls fn (VST index, value) for the entry's own control and each control moved with it,
        with the values before (undo) or after (redo) the step. */
    template <typename Fn>
    void forEachUndoParameterChange (const PX_UndoCore::PX_UndoInfo& e, bool forward, Fn&& fn)
    {
        fn (e.vstIndex, forward ? (int) e.newValue : (int) e.oldValue);

        for (const auto& change : e.linkedChanges)
            fn (change.vstIndex, forward ? (int) change.newValue : (int) change.oldValue);
    }
}

//==============================================================================
PX_UndoCore::PX_UndoInfo::PX_UndoInfo (int partCount, juce::uint32 t, int ty, int value, const juce::String& text)
    : time (t), type (ty), description (text), oldValue ((juce::uint8) value), newValue ((juce::uint8) value)
{
    if (partCount <= 0)
        return;

    // Each list sized in one step: an entry is made for every program a load replaces.
    oldComments.strings.resize (partCount);
    newComments.strings.resize (partCount);
    oldNames.strings.resize (partCount);
    newNames.strings.resize (partCount);
    oldEditStates.resize (partCount);
    newEditStates.resize (partCount);
    oldData.resize (partCount);
    newData.resize (partCount);
}

void PX_UndoCore::PX_UndoInfo::SingleSide::setBlocks (const void* oldBytes, size_t oldCount, const void* newBytes, size_t newCount)
{
    oldSize = oldBytes != nullptr ? oldCount : 0;
    const auto newPart = newBytes != nullptr ? newCount : 0;

    if (oldSize + newPart == 0)
    {
        bytes.reset();
        return;
    }

    bytes.setSize (oldSize + newPart);
    auto* out = static_cast<char*> (bytes.getData());

    if (oldSize > 0)
        std::memcpy (out, oldBytes, oldSize);

    if (newPart > 0)
        std::memcpy (out + oldSize, newBytes, newPart);
}

const juce::uint8* PX_UndoCore::PX_UndoInfo::SingleSide::blockData (bool after) const noexcept
{
    if (blockSize (after) == 0)
        return nullptr;

    return static_cast<const juce::uint8*> (bytes.getData()) + (after ? oldSize : 0);
}

//==============================================================================
PX_UndoCore::PX_UndoCore (IfcProcessor& p, IfcAppManager& m, const PX_MillisecondClock& c)
    : juce::Thread ("Undo Core"), processor (p), appManager (m), clock (c)
{
    numParts = processor.getNumMultiparts();

    singleUndoLists.resize ((size_t) juce::jmax (0, processor.getSingleProgramManager().getNumRows()));
    multiUndoLists.resize ((size_t) juce::jmax (0, processor.getMultiProgramManager().getNumRows()));

    for (auto& list : singleUndoLists)
        list.push_back (makeEndOfList());

    for (auto& list : multiUndoLists)
        list.push_back (makeEndOfList());

    oldestStepOrders.assign (singleUndoLists.size() + multiUndoLists.size(), noStep);

    startThread (juce::Thread::Priority::low);
    juce::ignoreUnused (undoThreadPriority);
}

PX_UndoCore::~PX_UndoCore()
{
    stopThread (5000);
}

juce::uint32 PX_UndoCore::now() const
{
    return clock.getMillisecondCounter();
}

PX_UndoCore::PX_UndoInfo PX_UndoCore::makeEndOfList() const
{
    PX_UndoInfo entry (0, now(), 0, 0, HL_StringResources::gEndOfList);
    entry.pending = false;
    return entry;
}

PX_UndoCore::History* PX_UndoCore::listOf (int programIndex, bool isMulti)
{
    auto& lists = isMulti ? multiUndoLists : singleUndoLists;
    return juce::isPositiveAndBelow (programIndex, (int) lists.size()) ? &lists[(size_t) programIndex] : nullptr;
}

PX_Program* PX_UndoCore::programOf (int programIndex, bool isMulti)
{
    if (isMulti)
        return juce::isPositiveAndBelow (programIndex, (int) processor.getMultiProgs().size())
                   ? &processor.getMultiProgram (programIndex)
                   : nullptr;

    return juce::isPositiveAndBelow (programIndex, (int) processor.getSingleProgs().size())
               ? &processor.getSingleProgram (programIndex)
               : nullptr;
}

bool PX_UndoCore::isMultiMode()
{
    return appManager.getEditMode() != editModes::single;
}

//==============================================================================
void PX_UndoCore::addVstParameterValueChange (unsigned int programIndex, int vstIndex, int newValue, int oldValue)
{
    if (! overflowing.load (std::memory_order_acquire)
        && eventRing.push ((juce::uint32) programIndex, (juce::int32) vstIndex, (juce::int32) newValue, (juce::int32) oldValue))
    {
        wake();
        return;
    }

    // The ring is full (more moves in one pass than it holds, as a batch edit over many
    // Singles makes): keep the move rather than lose an undo step.
    {
        const std::lock_guard<std::mutex> g (overflowMutex);
        overflow.push_back ({ (juce::uint32) programIndex, vstIndex, newValue, oldValue });
        overflowing.store (true, std::memory_order_release);
    }

    wake();
}

void PX_UndoCore::wake()
{
    if (! wakeRequested.exchange (true, std::memory_order_acq_rel))
        notify();
}

bool PX_UndoCore::drainEvents()
{
    // Popped and merged under one hold, so two consumers never merge moves out of order.
    const std::lock_guard<std::mutex> consumer (drainMutex);

    std::vector<Event> events;
    Event e {};

    for (int n = eventRing.getNumEvents(); n > 0; --n)
        if (eventRing.pop (e.programIndex, e.vstIndex, e.newValue, e.oldValue) > 0)
            events.push_back (e);

    if (overflowing.load (std::memory_order_acquire))
    {
        std::vector<Event> taken;

        {
            const std::lock_guard<std::mutex> g (overflowMutex);

            // While the overflow list is in use the producer adds nothing to the ring, so what
            // the ring still holds is older than every move in the list.
            while (eventRing.pop (e.programIndex, e.vstIndex, e.newValue, e.oldValue) > 0)
                events.push_back (e);

            taken.swap (overflow);
            overflow.reserve (taken.size()); // the next burst of the same size allocates nothing on the producer's side
            overflowing.store (false, std::memory_order_release);
        }

        events.insert (events.end(), taken.begin(), taken.end());
    }

    if (events.empty())
        return false;

    const juce::ScopedLock sl (lock);

    // A run of moves of one control merges like its first old value and its last new value.
    for (size_t i = 0; i < events.size();)
    {
        size_t last = i;

        while (last + 1 < events.size() && events[last + 1].programIndex == events[i].programIndex
               && events[last + 1].vstIndex == events[i].vstIndex)
            ++last;

        createOrUpdateVstControllerSession (events[i].programIndex, events[i].vstIndex, events[last].newValue, events[i].oldValue);
        i = last + 1;
    }

    return true;
}

void PX_UndoCore::run()
{
    while (! threadShouldExit())
    {
        PX_WakeCounter::note (PX_WakeCounter::Source::undoPass);

        // The first move after a quiet pass wakes the thread, so a single move is merged at
        // once. While moves keep coming (a sweep) the flag stays set and the producer wakes
        // nobody: waking a thread for every move cost the parameter path more than the push
        // itself. Those moves are merged at the next pass, at most 100 ms later; the overflow
        // list keeps every one of them meanwhile.
        bool producerWakesNobody = true;

        if (! drainEvents())
        {
            wakeRequested.exchange (false, std::memory_order_acq_rel); // a read-modify-write: sees what the producer pushed before it set the flag
            drainEvents(); // a move offered just before the flag was cleared
            producerWakesNobody = false;
        }

        processSingleUndoBuffer();
        processMultiUndoBuffer();

        // With nothing left to commit and the flag cleared, the next move wakes the thread
        // (a wake-up given before this wait is kept by the thread's event), so an idle
        // instance sleeps until there is work. Entries waiting for their stillness and moves
        // whose producer woke nobody need the next pass.
        wait (producerWakesNobody || hasPendingEntries() ? passIntervalMs : -1);
    }
}

//==============================================================================
void PX_UndoCore::createOrUpdateVstControllerSession (unsigned int programIndex, int vstIndex, int newValue, int oldValue)
{
    const juce::ScopedLock sl (lock);

    const auto& controls = processor.getControls();
    juce::uint16 parameter = 0;
    int pageCode = 0, part = 0;
    controls.decodeVstIndex (vstIndex, parameter, pageCode, part);

    const int slot = juce::jmax (0, part - 1);
    int type = singleParameter;

    if (pageCode != pageCodes::singleParameter)
        type = multiParameter;
    else if (part != 0)
        type = partParameter;

    auto& pending = type == singleParameter ? pendingSingleEntries : pendingMultiEntries;
    const int index = (int) programIndex;

    // A control of the current gesture joins the gesture's entry of this program while the
    // gesture is held, and after it for as long as that entry still collects moves.
    const bool covered = gestureId != 0 && gestureControls.contains (vstIndex);

    if (covered && mergeIntoGestureEntry (pending, index, vstIndex, slot, newValue, oldValue))
        return;

    // A move that arrives just after the release still belongs to the drag that made it.
    const bool joinsGesture = covered && (gestureHeld || (juce::uint32) (now() - gestureEndTime) < stillnessMs);

    if (! joinsGesture)
    {
        for (auto& entry : pending)
        {
            if (entry.pending && entry.programIndex == index && entry.vstIndex == vstIndex && entry.part == slot)
            {
                entry.time = now();
                entry.newValue = (juce::uint8) newValue;
                return;
            }
        }
    }

    PX_UndoInfo entry (type == singleParameter ? undoSlotsOfASingle : numParts, now(), type, oldValue, describeParameterChange (type, index, vstIndex, slot));
    entry.newValue = (juce::uint8) newValue;
    entry.pending = true;
    entry.programIndex = index;
    entry.vstIndex = vstIndex;
    entry.part = slot;
    entry.gesture = joinsGesture ? gestureId : 0;

    if (type == singleParameter)
    {
        if (auto* single = programOf (index, false))
            entry.single.oldEditState = single->getEditState();

        entry.single.newEditState = 1;
    }
    else
    {
        entry.isMulti = true;
        auto* multi = programOf (index, true);

        if (multi == nullptr)
            return; // a Multi this instance does not hold

        if (type == partParameter)
        {
            PX_UndoInfo::setSlot (entry.oldEditStates, slot, processor.getMultipartProgram (slot, index).getEditState());
            PX_UndoInfo::setSlot (entry.newEditStates, slot, 1);
        }

        entry.multiOldEditState = multi->getEditState();
        entry.multiNewEditState = 1;
    }

    pending.push_back (std::move (entry));

    // An entry made outside the thread (a caller merging a move itself) is committed by the
    // thread's passes, which may be asleep.
    if (juce::Thread::getCurrentThreadId() != getThreadId())
        notify();
}

bool PX_UndoCore::hasPendingEntries()
{
    const juce::ScopedLock sl (lock);
    return ! pendingSingleEntries.empty() || ! pendingMultiEntries.empty();
}

juce::String PX_UndoCore::describeParameterChange (int type, int programIndex, int vstIndex, int slot)
{
    const auto& controls = processor.getControls();

    if (type == multiParameter)
    {
        const auto parameter = parameterNumberOf (vstIndex);
        const auto what = PX_MultiProgram::getParameterDescription (parameter);

        if (parameter == multiTempoParameter || parameter == singleTempoParameter)
            return "Multi P-Change: " + what;

        return "Multi P-Change Part" + juce::String (slot + 1) + ": " + what;
    }

    // The meaning the page showed: a knob of the vocoder or of the reverb stands in for
    // another control, and the entry names the one the program's values select.
    const PX_Program* program = nullptr;

    if (type == singleParameter)
        program = programOf (programIndex, false);
    else if (programOf (programIndex, true) != nullptr && juce::isPositiveAndBelow (slot, numParts))
        program = &processor.getMultipartProgram (slot, programIndex);

    const int subSet = program == nullptr ? 0 : controls.getShownSubSet (vstIndex, [program] (int parameter) {
        return (int) program->getParameter (parameter);
    });
    const auto& name = controls.ctrlProperties.getSubSet (vstIndex, subSet).getDisplayName();

    if (isMultiMode())
        return HL_StringResources::gParamChangePart.replace ("#", juce::String (slot + 1)) + name;

    return HL_StringResources::gParamChange + name;
}

bool PX_UndoCore::mergeIntoGestureEntry (std::vector<PX_UndoInfo>& pending, int programIndex, int vstIndex, int slot,
                                         int newValue, int oldValue)
{
    for (auto& entry : pending)
    {
        if (! entry.pending || entry.gesture != gestureId || entry.programIndex != programIndex || entry.part != slot)
            continue;

        entry.time = now();

        if (entry.vstIndex == vstIndex)
        {
            entry.newValue = (juce::uint8) newValue;
            return true;
        }

        for (auto& change : entry.linkedChanges)
        {
            if (change.vstIndex == vstIndex)
            {
                change.newValue = (juce::uint8) newValue;
                return true;
            }
        }

        entry.linkedChanges.push_back ({ vstIndex, (juce::uint8) oldValue, (juce::uint8) newValue });
        return true;
    }

    return false;
}

bool PX_UndoCore::settleGestureEntry (PX_UndoInfo& entry)
{
    auto& linked = entry.linkedChanges;
    linked.erase (std::remove_if (linked.begin(), linked.end(),
                                  [] (const PX_UndoInfo::LinkedChange& c) { return c.newValue == c.oldValue; }),
                  linked.end());

    if (entry.newValue != entry.oldValue)
        return true;

    if (linked.empty())
        return false;

    // The entry's own control came back to where it was: the history names one that moved.
    const auto first = linked.front();
    linked.erase (linked.begin());
    entry.vstIndex = first.vstIndex;
    entry.oldValue = first.oldValue;
    entry.newValue = first.newValue;
    entry.description = describeParameterChange (entry.type, entry.programIndex, entry.vstIndex, entry.part);
    return true;
}

void PX_UndoCore::beginParameterGesture (const juce::Array<int>& vstIndexes)
{
    const juce::ScopedLock sl (lock);
    gestureControls = vstIndexes;
    gestureControls.removeAllInstancesOf (-1);
    ++gestureId;
    gestureHeld = true;
}

void PX_UndoCore::endParameterGesture()
{
    {
        const juce::ScopedLock sl (lock);

        if (! gestureHeld)
            return;

        gestureHeld = false;
        gestureEndTime = now();

        // The drag's last moves may still be on their way through the value queue, and the
        // wake below may run a pass before they arrive. The stillness of the drag's entries
        // counts from the release, so those moves still join them: filed at once, the entry
        // would miss them, and they would become a step of their own whose filing after an
        // undo of the drag erases its redo.
        for (auto* pending : { &pendingSingleEntries, &pendingMultiEntries })
            for (auto& entry : *pending)
                if (entry.pending && entry.gesture == gestureId)
                    entry.time = gestureEndTime;
    }

    wake();
}

void PX_UndoCore::processPendingEntries (std::vector<PX_UndoInfo>& pending)
{
    const juce::ScopedLock sl (lock);

    juce::Array<int> done;

    for (int i = 0; i < (int) pending.size(); ++i)
    {
        auto& entry = pending[(size_t) i];

        if ((juce::uint32) (now() - entry.time) < stillnessMs)
            continue;

        // A drag that rests is still one step: its entry waits for the release.
        if (entry.gesture != 0 && entry.gesture == gestureId && gestureHeld)
            continue;

        if (entry.gesture != 0 ? settleGestureEntry (entry) : entry.newValue != entry.oldValue)
        {
            entry.pending = false;
            fileEntry (entry.programIndex, std::move (entry)); // the entry is removed below
            sendChangeMessage();
        }

        done.add (i);
    }

    for (int i = done.size(); --i >= 0;)
        pending.erase (pending.begin() + done[i]);
}

void PX_UndoCore::fileFormingSteps (int programIndex, bool isMulti)
{
    // The moves already handed over by the value path join their entries first.
    drainEvents();

    const juce::ScopedLock sl (lock);
    auto& pending = isMulti ? pendingMultiEntries : pendingSingleEntries;
    bool filed = false;

    for (auto it = pending.begin(); it != pending.end();)
    {
        if (it->programIndex != programIndex || it->isMulti != isMulti)
        {
            ++it;
            continue;
        }

        auto entry = std::move (*it);
        it = pending.erase (it);

        if (entry.gesture != 0 ? settleGestureEntry (entry) : entry.newValue != entry.oldValue)
        {
            entry.pending = false;
            fileEntry (entry.programIndex, std::move (entry));
            filed = true;
        }
    }

    if (filed)
        sendChangeMessage();
}

void PX_UndoCore::processSingleUndoBuffer() { processPendingEntries (pendingSingleEntries); }
void PX_UndoCore::processMultiUndoBuffer() { processPendingEntries (pendingMultiEntries); }

//==============================================================================
void PX_UndoCore::fileEntry (int programIndex, PX_UndoInfo&& entry)
{
    const juce::ScopedLock sl (lock);

    if (fileEntryQuietly (programIndex, std::move (entry)))
        appManager.setSessionEditState (true);
}

bool PX_UndoCore::fileEntryQuietly (int programIndex, PX_UndoInfo&& entry)
{
    auto* list = listOf (programIndex, entry.isMulti);
    auto* program = programOf (programIndex, entry.isMulti);

    if (list == nullptr || program == nullptr)
        return false;

    if (! entry.isMulti)
    {
        applyEditState (*program, entry.single.newEditState);
    }
    else
    {
        if (isPartEntryType (entry.type))
        {
            if (juce::isPositiveAndBelow (entry.part, numParts))
                applyEditState (processor.getMultipartProgram (entry.part, programIndex),
                                slotOr (entry.newEditStates, entry.part, 0));
        }
        else if (entry.type != multiParameter)
        {
            for (int i = 0; i < juce::jmin (entry.oldData.size(), numParts); ++i)
                if (! entry.oldData.getReference (i).isEmpty())
                    applyEditState (processor.getMultipartProgram (i, programIndex), slotOr (entry.newEditStates, i, 0));
        }

        applyEditState (*program, entry.multiNewEditState);
    }

    const int n = (int) list->size();
    const int level = juce::jlimit (1, n, program->getUndoLevel());

    // The undone entries are the newest, at the end; the new entry goes after those in effect
    // without moving them (a bank load files one per program).
    if (level < n)
    {
        for (auto undone = list->begin() + level; undone != list->end(); ++undone)
            historyBytes -= undone->heldBytes;

        list->erase (list->begin() + level, list->end());
    }

    const bool isMulti = entry.isMulti;
    entry.heldBytes = bytesHeldBy (entry);
    entry.filingOrder = nextFilingOrder++;
    historyBytes += entry.heldBytes;

    list->push_back (std::move (entry));
    program->setUndoLevel (level + 1);

    keepWithinBounds (programIndex, isMulti);
    return true;
}

size_t PX_UndoCore::historyIdOf (int programIndex, bool isMulti) const
{
    return isMulti ? singleUndoLists.size() + (size_t) programIndex : (size_t) programIndex;
}

void PX_UndoCore::noteOldestStep (int programIndex, bool isMulti)
{
    if (const auto* list = listOf (programIndex, isMulti))
        oldestStepOrders[historyIdOf (programIndex, isMulti)] = list->size() > 1 ? (*list)[1].filingOrder : noStep;
}

bool PX_UndoCore::dropOldestStep (int programIndex, bool isMulti)
{
    auto* list = listOf (programIndex, isMulti);

    if (list == nullptr || list->size() < 2)
        return false;

    auto* program = programOf (programIndex, isMulti);
    const int n = (int) list->size();
    const int level = program != nullptr ? juce::jlimit (1, n, program->getUndoLevel()) : n;

    // The oldest step in effect goes, so undo stops one step earlier. A history whose steps
    // are all undone lets its newest undone step go instead: redo then stops one step
    // earlier, where taking its oldest would make redo skip a step.
    const auto index = level >= 2 ? (size_t) 1 : (size_t) n - 1;
    historyBytes -= (*list)[index].heldBytes;
    list->erase (list->begin() + (std::ptrdiff_t) index);

    if (program != nullptr && level >= 2)
        program->setUndoLevel (level - 1);

    noteOldestStep (programIndex, isMulti);
    return true;
}

void PX_UndoCore::keepWithinBounds (int programIndex, bool isMulti)
{
    const auto* filedList = listOf (programIndex, isMulti);

    if (filedList == nullptr)
        return;

    bool dropped = false;

    // "End of List" is no step.
    while ((int) filedList->size() - 1 > maxStepsPerHistory && dropOldestStep (programIndex, isMulti))
        dropped = true;

    noteOldestStep (programIndex, isMulti);

    const auto filedId = historyIdOf (programIndex, isMulti);
    const auto numSingleLists = singleUndoLists.size();

    while (historyBytes > maxBytesOfHistories)
    {
        // The history whose oldest step was filed first of all; the entry just filed stays,
        // so its history is a candidate only while it holds an older step.
        auto oldest = oldestStepOrders.size();

        for (size_t id = 0; id < oldestStepOrders.size(); ++id)
        {
            if (oldestStepOrders[id] == noStep || (id == filedId && filedList->size() <= 2))
                continue;

            if (oldest == oldestStepOrders.size() || oldestStepOrders[id] < oldestStepOrders[oldest])
                oldest = id;
        }

        if (oldest == oldestStepOrders.size())
            break;

        const bool oldestIsMulti = oldest >= numSingleLists;
        dropOldestStep ((int) (oldestIsMulti ? oldest - numSingleLists : oldest), oldestIsMulti);
        dropped = true;
    }

    // The undo panel shows the history that lost steps.
    if (dropped)
        sendChangeMessage();
}

void PX_UndoCore::clearUndo (int programIndex, bool isMulti)
{
    const juce::ScopedLock sl (lock);

    auto* list = listOf (programIndex, isMulti);

    if (list == nullptr)
        return;

    if (auto* program = programOf (programIndex, isMulti))
        program->setUndoLevel (1);

    for (const auto& entry : *list)
        historyBytes -= entry.heldBytes;

    list->clear();
    list->push_back (makeEndOfList());
    noteOldestStep (programIndex, isMulti);
}

int PX_UndoCore::getNumUndoActions (int programIndex)
{
    const juce::ScopedLock sl (lock);
    auto* list = listOf (programIndex, isMultiMode());
    return list != nullptr ? (int) list->size() : 0;
}

juce::String PX_UndoCore::getDescription (int programIndex, int row)
{
    const juce::ScopedLock sl (lock);
    auto* list = listOf (programIndex, isMultiMode());

    if (list == nullptr || ! juce::isPositiveAndBelow (row, (int) list->size()))
        return {};

    return (*list)[list->size() - 1 - (size_t) row].description;   // row 0 is the newest, stored last
}

//==============================================================================
PX_UndoCore::PX_UndoInfo PX_UndoCore::makeSingleExchangeEntry (PX_Program& single, const SingleExchange& exchange,
                                                               const juce::String& newUserComment, juce::uint32 time)
{
    PX_UndoInfo entry (undoSlotsOfASingle, time, singleReplaced, 0, exchange.description);
    const std::lock_guard<std::recursive_mutex> held (single.getMutex());   // one hold for the reads below
    entry.single.oldEditState = single.getEditState();
    entry.single.oldComment = single.getRawComment();
    single.readDataBlock ([&] (const void* bytes, size_t size) {
        entry.single.setBlocks (bytes, size, exchange.newData, exchange.newSize);
    });

    entry.single.newEditState = 2;
    entry.single.newComment = newUserComment;
    entry.pending = false;
    entry.isMulti = false;
    return entry;
}

void PX_UndoCore::recordSingleProgramExchange (int singleIndex, const juce::MemoryBlock& newData,
                                               const juce::String& newComment, const juce::String& description)
{
    const SingleExchange exchange { singleIndex, newData.getData(), newData.getSize(), newComment, description };
    recordSingleProgramExchanges (&exchange, 1);
}

void PX_UndoCore::recordSingleProgramExchanges (const SingleExchange* exchanges, size_t count)
{
    if (exchanges == nullptr || count == 0)
        return;

    const juce::ScopedLock sl (lock);

    const int active = appManager.getActiveSingleProgramId();
    bool filed = false, activeChanged = false;
    // One moment for the whole load: the clock costs more than the rest of an entry.
    const auto time = now();

    // The programs of a bank share one comment text: it is turned into the user's once.
    const juce::String* commentSeen = nullptr;
    juce::String newUserComment;

    for (size_t i = 0; i < count; ++i)
    {
        const auto& exchange = exchanges[i];
        auto* single = programOf (exchange.singleIndex, false);

        if (single == nullptr)
            continue;

        if (commentSeen == nullptr || exchange.newComment.getCharPointer() != commentSeen->getCharPointer())
        {
            commentSeen = &exchange.newComment;
            newUserComment = userComment (exchange.newComment);
        }

        // The entry's reads and its filing under one hold of the program's lock: taken again
        // by its holder, the lock costs next to nothing, and a bank load takes it per program.
        const std::lock_guard<std::recursive_mutex> held (single->getMutex());

        if (fileEntryQuietly (exchange.singleIndex, makeSingleExchangeEntry (*single, exchange, newUserComment, time)))
        {
            filed = true;
            activeChanged = activeChanged || exchange.singleIndex == active;
        }
    }

    if (filed)
        appManager.setSessionEditState (true);

    if (activeChanged)
        sendChangeMessage();
}

void PX_UndoCore::recordSingleProgramPartLoad (int singleIndex, const juce::MemoryBlock& newData, const juce::String& description)
{
    const juce::ScopedLock sl (lock);

    auto* single = programOf (singleIndex, false);

    if (single == nullptr)
        return;

    const SingleExchange exchange { singleIndex, newData.getData(), newData.getSize(), {}, description };
    auto entry = makeSingleExchangeEntry (*single, exchange, {}, now());
    entry.single.newEditState = 1;
    entry.single.newComment = entry.single.oldComment;

    fileEntry (singleIndex, std::move (entry));

    if (singleIndex == appManager.getActiveSingleProgramId())
        sendChangeMessage();
}

void PX_UndoCore::handleMultiProgramExchange (int multiIndex, PX_MultiUndoDataCollector* collector)
{
    handleMultipartDataBlockOperation (multiIndex, multiReplaced, collector);
}

void PX_UndoCore::handleMultipartDataBlockOperation (int multiIndex, int undoType, PX_MultiUndoDataCollector* collector)
{
    if (collector == nullptr)
        return;

    const juce::ScopedLock sl (lock);

    if (programOf (multiIndex, true) == nullptr)
        return;

    PX_UndoInfo entry (numParts, now(), undoType, 0, collector->getDescription());

    for (int n = 0; n < collector->getNumMultipartsUsed(); ++n)
    {
        const int c = collector->getMultipartId (n);

        if (! juce::isPositiveAndBelow (c, numParts))
            continue;

        PX_UndoInfo::setSlot (entry.oldEditStates, c, collector->getPartUndoEditStateAt (n));
        PX_UndoInfo::setSlot (entry.newEditStates, c, collector->getPartRedoEditStateAt (n));
        PX_UndoInfo::setSlot (entry.oldData, c, collector->getPartUndoBlockAt (n));
        PX_UndoInfo::setSlot (entry.newData, c, collector->getPartRedoBlockAt (n));
        PX_UndoInfo::setSlot (entry.oldComments, c, userComment (collector->getPartUndoCommentAt (n)));
        PX_UndoInfo::setSlot (entry.newComments, c, userComment (collector->getPartRedoCommentAt (n)));
    }

    entry.multiOldEditState = collector->getMultiUndoEditState();
    entry.multiNewEditState = collector->getMultiRedoEditState();
    // Built and moved in: copy-assigning an empty block would hand null to memcpy.
    entry.multiOldData = juce::MemoryBlock (collector->getMultiUndoDataBlock());
    entry.multiNewData = juce::MemoryBlock (collector->getMultiRedoDataBlock());

    if (undoType == multiReplaced)
    {
        entry.multiOldComment = userComment (collector->getMultiUndoComment());
        entry.multiNewComment = userComment (collector->getMultiRedoComment());
    }

    entry.pending = false;
    entry.isMulti = true;

    fileEntry (multiIndex, std::move (entry));

    if (multiIndex == appManager.getActiveMultiProgramId())
        sendChangeMessage();
}

bool PX_UndoCore::recordProgramNameChange (int programIndex, const juce::String& newName, bool isMulti)
{
    const juce::ScopedLock sl (lock);

    auto* program = programOf (programIndex, isMulti);

    if (program == nullptr || listOf (programIndex, isMulti) == nullptr)
        return false;

    const auto current = program->getName();

    if (current == newName)
        return false;

    PX_UndoInfo entry (isMulti ? numParts : undoSlotsOfASingle, now(), isMulti ? multiName : singleName, 0,
                       HL_StringResources::gNameChange + newName);
    // The text shown may stand in for bytes outside the name characters: undo gives back
    // the bytes themselves.
    const auto currentBytes = program->getNameFieldBytes();

    if (isMulti)
    {
        entry.multiOldName = current;
        entry.multiNewName = newName;
        entry.multiOldData = currentBytes;
        entry.multiOldEditState = program->getEditState();
        entry.multiNewEditState = 1;
    }
    else
    {
        entry.single.oldName = current;
        entry.single.newName = newName;
        entry.single.setBlocks (currentBytes.getData(), currentBytes.getSize(), nullptr, 0);
        entry.single.oldEditState = program->getEditState();
        entry.single.newEditState = 1;
    }

    return addRecordedEntry (programIndex, std::move (entry), isMulti);
}

bool PX_UndoCore::addRecordedEntry (int programIndex, PX_UndoInfo&& entry, bool isMulti)
{
    entry.isMulti = isMulti;
    entry.pending = false;
    fileEntry (programIndex, std::move (entry));

    // The undo panel of the active program shows the new entry at once.
    if (programIndex == (isMulti ? appManager.getActiveMultiProgramId() : appManager.getActiveSingleProgramId()))
        sendChangeMessage();

    return true;
}

bool PX_UndoCore::recordProgramCommentChange (int programIndex, const juce::String& newComment, bool isMulti)
{
    const juce::ScopedLock sl (lock);

    auto* program = programOf (programIndex, isMulti);

    if (program == nullptr || listOf (programIndex, isMulti) == nullptr)
        return false;

    // getComment gives "No Comment" for an empty comment, so clearing an empty comment or
    // typing the placeholder over it is no change.
    if (program->getComment() == newComment || program->getRawComment() == newComment)
        return false;

    PX_UndoInfo entry (isMulti ? numParts : undoSlotsOfASingle, now(), isMulti ? multiComment : singleComment, 0,
                       HL_StringResources::gCommentChange + newComment);
    const auto current = program->getRawComment();

    if (isMulti)
    {
        entry.multiOldComment = current;
        entry.multiNewComment = userComment (newComment);
        entry.multiOldEditState = program->getEditState();
        entry.multiNewEditState = 1;
    }
    else
    {
        entry.single.oldComment = current;
        entry.single.newComment = userComment (newComment);
        entry.single.oldEditState = program->getEditState();
        entry.single.newEditState = 1;
    }

    return addRecordedEntry (programIndex, std::move (entry), isMulti);
}

bool PX_UndoCore::recordMultipartNameChange (int part, const juce::String& newName, int multiIndex)
{
    const juce::ScopedLock sl (lock);

    // The entry belongs to the Multi the part is in, whichever Multi is active.
    auto* multi = programOf (multiIndex, true);

    if (multi == nullptr || ! juce::isPositiveAndBelow (part, numParts))
        return false;

    auto& program = processor.getMultipartProgram (part, multiIndex);
    const auto current = program.getName();

    if (current == newName)
        return false;

    const auto description = HL_StringResources::gMultiPartNameChange.replace ("#", juce::String (part + 1))
                                 .replace ("NEWNAME", newName);
    PX_UndoInfo entry (numParts, now(), partName, 0, description);
    entry.part = part;
    PX_UndoInfo::setSlot (entry.oldNames, part, current);
    PX_UndoInfo::setSlot (entry.oldData, part, program.getNameFieldBytes());
    PX_UndoInfo::setSlot (entry.newNames, part, newName);
    PX_UndoInfo::setSlot (entry.oldEditStates, part, program.getEditState());
    PX_UndoInfo::setSlot (entry.newEditStates, part, 1);
    entry.multiOldEditState = multi->getEditState();
    entry.multiNewEditState = 1;
    entry.isMulti = true;
    entry.pending = false;

    fileEntry (multiIndex, std::move (entry));

    if (multiIndex == appManager.getActiveMultiProgramId())
        sendChangeMessage();

    return true;
}

bool PX_UndoCore::recordMultipartCommentChange (int part, const juce::String& newComment, int multiIndex)
{
    const juce::ScopedLock sl (lock);

    auto* multi = programOf (multiIndex, true);

    if (multi == nullptr || ! juce::isPositiveAndBelow (part, numParts))
        return false;

    auto& program = processor.getMultipartProgram (part, multiIndex);

    if (program.getComment() == newComment || program.getRawComment() == newComment)
        return false;

    const auto description = HL_StringResources::gMultiPartCommentChange.replace ("#", juce::String (part + 1))
                                 .replace ("NEWCOMMENT", newComment);
    PX_UndoInfo entry (numParts, now(), partComment, 0, description);
    entry.part = part;
    PX_UndoInfo::setSlot (entry.oldComments, part, program.getRawComment());
    PX_UndoInfo::setSlot (entry.newComments, part, userComment (newComment));
    PX_UndoInfo::setSlot (entry.oldEditStates, part, program.getEditState());
    PX_UndoInfo::setSlot (entry.newEditStates, part, 1);
    entry.multiOldEditState = multi->getEditState();
    entry.multiNewEditState = 1;
    entry.isMulti = true;
    entry.pending = false;

    fileEntry (multiIndex, std::move (entry));

    if (multiIndex == appManager.getActiveMultiProgramId())
        sendChangeMessage();

    return true;
}

//==============================================================================
void PX_UndoCore::performUndo (int programIndex, int steps, bool notify)
{
    step (programIndex, steps, notify, false);
}

void PX_UndoCore::performRedo (int programIndex, int steps, bool notify)
{
    step (programIndex, steps, notify, true);
}

/** What replaying history entries gathers for the value queue: the parameter events in
    order, and which programs are sent and refreshed once every entry is applied. */
struct PX_UndoCore::Replay
{
    // One change of the batch handed to the value queue: VST index, value, event type.
    struct Change
    {
        int index;
        int value;
        EventType type;
    };

    std::vector<Change> batch;
    bool sendProgram = false;   // the whole program goes to the synthesizer at the end
    bool multiChanged = false;
    juce::Array<int> touchedParts;
};

void PX_UndoCore::step (int i, int steps, bool notify, bool forward)
{
    if (i < 0 || steps <= 0)
        return;

    fileFormingSteps (i, isMultiMode());

    const juce::ScopedLock sl (lock);

    const bool multiMode = isMultiMode();
    auto* list = listOf (i, multiMode);
    auto* program = programOf (i, multiMode);

    if (list == nullptr || program == nullptr)
        return;

    const int n = (int) list->size();
    const int level = juce::jlimit (1, n, program->getUndoLevel());

    // Never past "End of List" nor past the newest entry: a longer step (the batch
    // processor applies one Single's count to others) is cut to what the history holds.
    const int available = forward ? n - level : level - 1;
    steps = juce::jmin (steps, available);

    if (steps > 0)
    {
        Replay replay;
        replay.sendProgram = steps > 1;

        for (int k = 0; k < steps; ++k)
        {
            // Stored oldest first: redo takes the oldest undone entry, undo the newest in effect.
            const auto& entry = (*list)[(size_t) (forward ? level + k : level - 1 - k)];

            if (multiMode)
                applyMultiEntry (i, static_cast<PX_MultiProgram&> (*program), entry, forward, replay);
            else
                applySingleEntry (i, *program, entry, forward, replay);

            program->setUndoLevel (forward ? level + 1 + k : level - 1 - k);
        }

        sendReplay (i, multiMode, replay);
    }

    appManager.setSessionEditState (true);

    if (notify)
        sendChangeMessage();
}

int PX_UndoCore::parameterNumberOf (int vstIndex) const
{
    juce::uint16 parameter = 0;
    int pageCode = 0, part = 0;
    processor.getControls().decodeVstIndex (vstIndex, parameter, pageCode, part);
    return (int) parameter;
}

void PX_UndoCore::applySingleEntry (int singleIndex, PX_Program& single, const PX_UndoInfo& e, bool forward, Replay& replay)
{
    const auto& side = e.single;
    const auto& comment = forward ? side.newComment : side.oldComment;

    switch (e.type)
    {
        case singleParameter:
            forEachUndoParameterChange (e, forward, [&] (int vstIndex, int value) {
                if (singleIndex == appManager.getActiveSingleProgramId())
                {
                    replay.batch.push_back ({ vstIndex, value, replay.sendProgram ? EventType::undoSeveralSteps : EventType::undoOneStep });
                }
                else
                {
                    single.setParameter (parameterNumberOf (vstIndex), (juce::uint8) value);
                    replay.sendProgram = false;
                }
            });
            break;

        case singleName:
            if (forward)
                single.setName (side.newName);
            else
                single.restoreName (side.oldName, side.blockData (false), side.blockSize (false));

            replay.sendProgram = true;
            break;

        case singleComment:
            single.setComment (comment);
            break;

        case singleReplaced:
            single.replaceDataBlock (side.blockData (forward), side.blockSize (forward), false);   // an empty one changes nothing

            single.setComment (comment);
            replay.sendProgram = true;
            break;

        default:
            // Not a Single's entry: the program and its edit state stay as they are.
            return;
    }

    applyEditState (single, forward ? side.newEditState : side.oldEditState);
}

void PX_UndoCore::restoreParts (int multiIndex, const PX_UndoInfo& e, bool forward, Replay& replay)
{
    const auto& editStates = forward ? e.newEditStates : e.oldEditStates;
    const auto& comments = forward ? e.newComments : e.oldComments;
    const auto& data = forward ? e.newData : e.oldData;

    for (int p = 0; p < juce::jmin (data.size(), numParts); ++p)
    {
        if (data.getReference (p).isEmpty())
            continue;

        auto& part = processor.getMultipartProgram (p, multiIndex);
        part.replaceDataBlock (data.getReference (p), false);
        part.setComment (slotOr (comments, p, juce::String()));
        applyEditState (part, slotOr (editStates, p, 0));
        replay.touchedParts.addIfNotAlreadyThere (p);
    }
}

void PX_UndoCore::applyMultiEntry (int multiIndex, PX_MultiProgram& multi, const PX_UndoInfo& e, bool forward, Replay& replay)
{
    const auto& editStates = forward ? e.newEditStates : e.oldEditStates;
    const auto& names = forward ? e.newNames : e.oldNames;
    const auto& comments = forward ? e.newComments : e.oldComments;
    const auto& data = forward ? e.newData : e.oldData;
    const bool active = multiIndex == appManager.getActiveMultiProgramId();
    const int multiEditState = forward ? e.multiNewEditState : e.multiOldEditState;
    const auto eventType = replay.sendProgram ? EventType::undoSeveralSteps : EventType::undoOneStep;

    switch (e.type)
    {
        case multiParameter:
            forEachUndoParameterChange (e, forward, [&] (int vstIndex, int value) {
                if (active)
                {
                    replay.batch.push_back ({ vstIndex, value, eventType });
                    replay.multiChanged = true;
                }
                else
                {
                    multi.setParameter (parameterNumberOf (vstIndex), (juce::uint8) value, e.part);
                }
            });
            applyEditState (multi, multiEditState);
            break;

        case partParameter:
            forEachUndoParameterChange (e, forward, [&] (int vstIndex, int value) {
                if (active)
                {
                    replay.batch.push_back ({ vstIndex, value, eventType });
                    replay.touchedParts.addIfNotAlreadyThere (e.part);
                }
                else
                {
                    processor.getMultipartProgram (e.part, multiIndex).setParameter (parameterNumberOf (vstIndex), (juce::uint8) value);
                    replay.sendProgram = false;
                }
            });
            applyEditState (processor.getMultipartProgram (e.part, multiIndex), slotOr (editStates, e.part, 0));
            applyEditState (multi, multiEditState);
            break;

        case multiName:
            if (forward)
                multi.setName (e.multiNewName);
            else
                multi.restoreName (e.multiOldName, e.multiOldData.getData(), e.multiOldData.getSize());

            applyEditState (multi, multiEditState);
            replay.multiChanged = true;
            replay.sendProgram = true;
            break;

        case partName:
        {
            auto& part = processor.getMultipartProgram (e.part, multiIndex);

            if (forward)
            {
                part.setName (slotOr (names, e.part, juce::String()));
            }
            else
            {
                const auto bytes = slotOr (data, e.part, juce::MemoryBlock());
                part.restoreName (slotOr (names, e.part, juce::String()), bytes.getData(), bytes.getSize());
            }

            applyEditState (part, slotOr (editStates, e.part, 0));
            applyEditState (multi, multiEditState);
            replay.touchedParts.addIfNotAlreadyThere (e.part);
            replay.sendProgram = true;
            break;
        }

        case multiComment:
            multi.setComment (forward ? e.multiNewComment : e.multiOldComment);
            applyEditState (multi, multiEditState);
            break;

        case partComment:
        {
            auto& part = processor.getMultipartProgram (e.part, multiIndex);
            part.setComment (slotOr (comments, e.part, juce::String()));
            applyEditState (part, slotOr (editStates, e.part, 0));
            applyEditState (multi, multiEditState);
            replay.touchedParts.addIfNotAlreadyThere (e.part);
            break;
        }

        case multiReplaced:
        case partsReplaced:
            restoreParts (multiIndex, e, forward, replay);
            multi.replaceDataBlock (forward ? e.multiNewData : e.multiOldData, false);
            if (e.type == multiReplaced)
                multi.setComment (forward ? e.multiNewComment : e.multiOldComment);
            applyEditState (multi, multiEditState);
            replay.multiChanged = true;
            replay.sendProgram = true;
            break;

        case partsLinked:
            multi.replaceDataBlock (forward ? e.multiNewData : e.multiOldData, false);
            applyEditState (multi, multiEditState);
            replay.multiChanged = true;
            for (int p = 0; p < juce::jmin (data.size(), numParts); ++p)
                if (! data.getReference (p).isEmpty())
                    replay.touchedParts.addIfNotAlreadyThere (p);
            replay.sendProgram = true;
            break;

        case partsInitialised:
            restoreParts (multiIndex, e, forward, replay);
            applyEditState (multi, multiEditState);
            replay.sendProgram = true;
            break;

        default:
            break;
    }
}

void PX_UndoCore::sendReplay (int programIndex, bool multiMode, Replay& replay)
{
    auto& batch = replay.batch;

    if (! multiMode)
    {
        if (replay.sendProgram)
            batch.push_back ({ 0, programIndex, EventType::sendSingle });

        batch.push_back ({ 0, programIndex, EventType::refreshSingle });
    }
    else
    {
        if (replay.sendProgram)
        {
            if (replay.multiChanged)
                batch.push_back ({ 0, programIndex, EventType::sendMulti });

            for (auto p : replay.touchedParts)
                batch.push_back ({ 0, p, EventType::sendPart });
        }

        batch.push_back ({ 0, programIndex, EventType::refreshMulti });

        for (auto p : replay.touchedParts)
            batch.push_back ({ 0, p, EventType::refreshPart });
    }

    PX_Parameter parameters ((juce::uint32) batch[0].index, batch[0].value, batch[0].type);

    for (size_t b = 1; b < batch.size(); ++b)
        parameters.addParameter ((juce::uint32) batch[b].index, batch[b].value, batch[b].type);

    appManager.setParameterValue (parameters);
}
