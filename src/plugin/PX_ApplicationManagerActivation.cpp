// Program activation: which Single and which Multi the value queue mirrors, and the
// refills when one of them changes by another road than the queue.

#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_ParameterRouter.h"

#include "catalogue/PX_HLControls.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_ValueQueueManager.h"
#include "librarian/undo/PX_UndoCore.h"

namespace
{
    // Clears one undo history when it goes out of scope. Declared before the manager's lock,
    // it runs after that lock is released: the undo engine's lock comes first in the plug-in's
    // lock order (see PX_UndoCore.h), so it is never taken while holding the manager's.
    class DeferredUndoClear
    {
    public:
        DeferredUndoClear (PX_UndoCore& u, bool multi) : undo (u), isMulti (multi) {}
        ~DeferredUndoClear()
        {
            if (index >= 0) undo.clearUndo (index, isMulti);
        }
        void clear (int programIndex) { index = programIndex; }

    private:
        PX_UndoCore& undo;
        const bool isMulti;
        int index = -1;
    };
}

//==============================================================================
void PX_ApplicationManager::downloadValues (juce::MemoryBlock& block)
{
    block.reset();

    auto* q = router->getValueQueue();

    if (q == nullptr || q->downloadData (block) == 0)
    {
        // the first activation: nothing held yet, every control starts at 0
        block.setSize ((size_t) juce::jmax (0, numQueuedControls()), true);
    }
}

void PX_ApplicationManager::uploadValues (const juce::MemoryBlock& block)
{
    auto* q = router->getValueQueue();

    if (q == nullptr)
        return;

    // Producers park their events meanwhile; the hold's end replays them.
    const PX_ParameterRouter::ScopedEventHold hold (*router);
    q->uploadData (block, true);
}

void PX_ApplicationManager::stopQueueForSwitch()
{
    // Events still queued were meant for the program active now; once the active id changes
    // they would land in the new one. They are discarded here, as the upload would discard
    // them anyway. The queue's stop never waits for a handler, and no handler waits for the
    // manager lock, so holding that lock here cannot deadlock.
    auto* q = router->getValueQueue();

    if (q == nullptr || q->getNumValues() == 0)
        return;

    // The framework's join looks at the thread only every 2 ms, which made every program
    // switch wait that long although the thread leaves within microseconds (it ends after the
    // event in hand). Ask it to end and watch it go first; the stop below then finds it gone
    // and only discards what is queued. A handler that takes longer falls back to the join.
    q->signalThreadShouldExit();
    q->notify();

    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + 20.0;

    while (q->isThreadRunning() && juce::Time::getMillisecondCounterHiRes() < giveUpAt)
        juce::Thread::yield();

    q->stopQueue();
}

//==============================================================================
int PX_ApplicationManager::activateSingleProgram (int index)
{
    DeferredUndoClear undoClear (processor.getUndoCore(), false);
    const juce::ScopedLock sl (managerLock);
    const PX_ParameterRouter::ScopedEventHold hold (*router); // events offered meanwhile reach the new program

    stopQueueForSwitch();

    const int old = activeSingleProgramId.exchange (index);

    if (old >= 0)
    {
        auto& oldSingle = processor.getSingleProgram (old);

        if (oldSingle.getEditState() != 0 && singleShareLoaded.load())
        {
            juce::MemoryBlock block;

            if (auto* q = router->getValueQueue(); q != nullptr && q->downloadData (block) > 0)
                valueQueueManager->readFromQueueToSingleProgram (block, old);
        }

        if (listensToPrograms)
            oldSingle.removeChangeListener (this);
    }

    if (index < 0)
    {
        // deactivated: the queue keeps its values and runs on
        if (auto* q = router->getValueQueue(); q != nullptr && q->getNumValues() > 0 && ! q->isAcceptingEvents())
        {
            juce::MemoryBlock block;
            q->downloadData (block);
            uploadValues (block);
        }

        return old;
    }

    auto& single = processor.getSingleProgram (index);

    if (single.isLocked())
    {
        single.revertChanges();
        undoClear.clear (index);
    }

    if (listensToPrograms)
        single.addChangeListener (this);

    juce::MemoryBlock block;
    downloadValues (block);
    valueQueueManager->fillQueueFromSingleProgram (block, index);
    singleShareLoaded.store (true);
    uploadValues (block);

    return old;
}

int PX_ApplicationManager::activateMultiProgram (int index)
{
    DeferredUndoClear undoClear (processor.getUndoCore(), true);
    const juce::ScopedLock sl (managerLock);
    const PX_ParameterRouter::ScopedEventHold hold (*router); // events offered meanwhile reach the new program

    stopQueueForSwitch();

    const int old = activeMultiProgramId.exchange (index);
    const int numParts = processor.getNumMultiparts();

    if (old >= 0)
    {
        auto& oldMulti = processor.getMultiProgram (old);

        if (oldMulti.getEditState() != 0 && multiShareLoaded.load())
        {
            juce::MemoryBlock block;

            if (auto* q = router->getValueQueue(); q != nullptr && q->downloadData (block) > 0)
                valueQueueManager->readFromQueueToMultiProgram (block, old, juce::Range<int> (1, numParts + 1));
        }

        if (listensToPrograms)
            oldMulti.removeChangeListener (this);
    }

    if (index < 0)
    {
        if (old >= 0 && listensToPrograms)
            for (int p = 0; p < numParts; ++p)
                processor.getMultipartProgram (p, old).removeChangeListener (this);

        if (auto* q = router->getValueQueue(); q != nullptr && q->getNumValues() > 0 && ! q->isAcceptingEvents())
        {
            juce::MemoryBlock block;
            q->downloadData (block);
            uploadValues (block);
        }

        return old;
    }

    auto& multi = processor.getMultiProgram (index);

    if (multi.isLocked())
    {
        multi.revertChanges();
        undoClear.clear (index);
    }

    if (listensToPrograms)
        multi.addChangeListener (this);

    for (int p = 0; p < numParts; ++p)
    {
        if (old >= 0 && listensToPrograms)
            processor.getMultipartProgram (p, old).removeChangeListener (this);

        auto& part = processor.getMultipartProgram (p, index);

        if (part.isLocked())
            part.revertChanges();

        if (listensToPrograms)
            part.addChangeListener (this);
    }

    juce::MemoryBlock block;
    downloadValues (block);
    valueQueueManager->fillQueueFromMultiProgram (block, index, juce::Range<int> (1, numParts + 1));
    multiShareLoaded.store (true);
    uploadValues (block);

    partSoloResetter.sendActionMessage (nullptr, 0, 0);

    return old;
}

//==============================================================================
void PX_ApplicationManager::startListeningToPrograms()
{
    std::vector<juce::ChangeBroadcaster*> active;

    {
        const juce::ScopedLock sl (managerLock);

        if (listensToPrograms)
            return;

        listensToPrograms = true;
        const int single = getActiveSingleProgramId();
        const int multi = getActiveMultiProgramId();

        if (single >= 0)
            active.push_back (&processor.getSingleProgram (single).getChangeBroadcaster());

        if (multi >= 0)
        {
            active.push_back (&processor.getMultiProgram (multi).getChangeBroadcaster());

            for (int p = 0; p < processor.getNumMultiparts(); ++p)
                active.push_back (&processor.getMultipartProgram (p, multi).getChangeBroadcaster());
        }

        for (auto* broadcaster : active)
            broadcaster->addChangeListener (this);
    }

    // What changed in them before they were heard refills the queue now, as a notice would.
    for (auto* broadcaster : active)
        changeListenerCallback (broadcaster);
}

void PX_ApplicationManager::stopListeningToPrograms()
{
    const juce::ScopedLock sl (managerLock);

    if (listensToPrograms && juce::MessageManager::existsAndIsCurrentThread())
    {
        const int single = getActiveSingleProgramId();
        const int multi = getActiveMultiProgramId();

        if (single >= 0)
            processor.getSingleProgram (single).removeChangeListener (this);

        if (multi >= 0)
        {
            processor.getMultiProgram (multi).removeChangeListener (this);

            for (int p = 0; p < processor.getNumMultiparts(); ++p)
                processor.getMultipartProgram (p, multi).removeChangeListener (this);
        }
    }

    listensToPrograms = false;
}

void PX_ApplicationManager::gatedChangeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The manager hears only the programs it subscribed to on activation: the active Single,
    // the active Multi and that Multi's parts. The broadcaster therefore tells by itself which
    // of them changed, and a part its number, with no test of the program's type.
    const int activeSingle = getActiveSingleProgramId();
    const int activeMulti = getActiveMultiProgramId();
    const int numParts = processor.getNumMultiparts();
    const bool fromSingle = activeSingle >= 0
                            && source == &processor.getSingleProgram (activeSingle).getChangeBroadcaster();
    const bool fromMulti = activeMulti >= 0
                           && source == &processor.getMultiProgram (activeMulti).getChangeBroadcaster();
    int part = -1;

    if (activeMulti >= 0 && ! fromSingle && ! fromMulti)
        for (int p = 0; p < numParts && part < 0; ++p)
            if (source == &processor.getMultipartProgram (p, activeMulti).getChangeBroadcaster())
                part = p;

    if (! fromSingle && ! fromMulti && part < 0)
        return;

    auto* q = router->getValueQueue();

    if (q == nullptr || q->getNumValues() == 0)
        return;

    juce::MemoryBlock block;
    q->downloadData (block);
    auto copy = block;

    if (part >= 0)
        valueQueueManager->fillQueueFromMultipartProgram (copy, activeMulti, juce::Range<int> (part + 1, part + 2));
    else if (fromSingle)
        valueQueueManager->fillQueueFromSingleProgram (copy, activeSingle);
    else
        valueQueueManager->fillQueueFromMultiProgram (copy, activeMulti, juce::Range<int> (0, 0));

    if (copy != block)
        uploadValues (copy);
}

//==============================================================================
void PX_ApplicationManager::writeBackActiveProgramsForShutdown()
{
    auto* q = router->getValueQueue();

    if (q == nullptr)
        return;

    const int single = getActiveSingleProgramId();
    const int multi = getActiveMultiProgramId();

    const bool singleEdited = single >= 0 && singleShareLoaded.load()
                              && processor.getSingleProgram (single).getEditState() != 0;
    const bool multiEdited = multi >= 0 && multiShareLoaded.load()
                             && processor.getMultiProgram (multi).getEditState() != 0;

    if (! singleEdited && ! multiEdited)
        return;

    // stop first, so the values read back are the last ones the handling accepted
    q->stopQueue();

    juce::MemoryBlock block;

    if (q->downloadData (block) == 0)
        return;

    if (singleEdited)
        valueQueueManager->readFromQueueToSingleProgram (block, single);

    if (multiEdited)
        valueQueueManager->readFromQueueToMultiProgram (block, multi, juce::Range<int> (1, processor.getNumMultiparts() + 1));
}
