#include "core/queue/PX_LockFreeValueQueue.h"

#include <algorithm>
#include <chrono>

namespace
{
    /** Raises the entry to the stamp; a later stamp already there stays. */
    void raiseStamp (std::atomic<juce::int64>& entry, juce::int64 stamp) noexcept
    {
        auto seen = entry.load();
        while (seen < stamp && ! entry.compare_exchange_weak (seen, stamp))
        {
        }
    }

    juce::int64 monotonicNanoseconds() noexcept
    {
        return (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
}

juce::int64 PX_LockFreeValueQueue::stampNow() noexcept
{
    return monotonicNanoseconds();
}

juce::int64 PX_LockFreeValueQueue::nextProducerStamp() noexcept
{
    // Strictly rising per producer thread, so one producer's events can never tie with each
    // other and be reordered by lane; never below the clock, which the thread's cut-off relies on.
    thread_local juce::int64 lastStamp = 0;
    lastStamp = juce::jmax (monotonicNanoseconds(), lastStamp + 1);
    return lastStamp;
}

//==============================================================================
void PX_LockFreeValueQueue::PX_QueueThreadBuffer::appendEvent (juce::int64 timeStamp, juce::uint32 controlIndex,
                                                               juce::int32 value, juce::int32 eventType)
{
    events.push_back (Event { timeStamp, controlIndex, value, eventType });
}

void PX_LockFreeValueQueue::PX_QueueThreadBuffer::sortByTimeStamp()
{
    // Stable, so equal stamps keep their insertion order: lane order, FIFO within a lane.
    if (! std::is_sorted (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.timeStamp < b.timeStamp; }))
        std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.timeStamp < b.timeStamp; });
}

void PX_LockFreeValueQueue::PX_QueueThreadBuffer::removeFirst (int count)
{
    count = juce::jlimit (0, (int) events.size(), count);
    events.erase (events.begin(), events.begin() + count);
}

void PX_LockFreeValueQueue::PX_QueueThreadBuffer::preAllocateStorage (int numEvents)
{
    events.reserve ((size_t) juce::jmax (0, numEvents));
}

//==============================================================================
PX_LockFreeValueQueue::PX_LockFreeValueQueue (int lanesToUse, PX_ValueQueueCallback* cb)
    : juce::Thread ("Queue Thread"),
      numLanes (juce::jmax (1, lanesToUse)),
      laneLocks (new std::atomic<int>[(size_t) juce::jmax (1, lanesToUse)]),
      callback (cb)
{
    for (int i = 0; i < numLanes; ++i)
        laneLocks[(size_t) i].store (0);

    mergeBuffer.preAllocateStorage (512);
}

PX_LockFreeValueQueue::~PX_LockFreeValueQueue()
{
    stopForUnloading();
}

void PX_LockFreeValueQueue::stopForUnloading()
{
    if (! stopQueue())
        stopThread (1);
}

void PX_LockFreeValueQueue::setListenerCallLapTime (unsigned int milliseconds) noexcept
{
    lapTime.store (milliseconds);
}

void PX_LockFreeValueQueue::closeGate() noexcept
{
    accepting.store (0);

    // Producers never block inside setValue, so this wait is a few instructions long.
    while (activeProducers.load() != 0)
        juce::Thread::yield();
}

PX_LockFreeValueQueue::Cache* PX_LockFreeValueQueue::makeCache (int n)
{
    cacheStore.push_back (std::make_unique<Cache> (n));
    return cacheStore.back().get();
}

void PX_LockFreeValueQueue::uploadData (const juce::MemoryBlock& values, bool sendChange)
{
    const juce::ScopedLock owner (ownerLock);
    closeGate();

    {
        const std::lock_guard<std::mutex> pass (passLock);

        // Events queued under the old generation are dropped by the thread, even the ones
        // it has already collected into the current pass.
        generation.fetch_add (1);

        const auto n = (int) juce::jmin (values.getSize(), (size_t) std::numeric_limits<int>::max() / 8);
        auto* bytes = static_cast<const juce::int8*> (values.getData());

        // Readers may hold a pointer to a cache at any time: entries are overwritten in place
        // while the size stays, and a cache of another size is a new one (the old one lives on).
        auto* values1 = valueCache.load();
        auto* inputs1 = inputCache.load();
        if (values1 == nullptr || values1->size != n) values1 = makeCache (n);
        if (inputs1 == nullptr || inputs1->size != n) inputs1 = makeCache (n);

        for (int i = 0; i < n; ++i)
        {
            const int v = bytes[i];
            values1->values[(size_t) i].store (v);
            inputs1->values[(size_t) i].store (v);
        }

        valueCache.store (values1);
        inputCache.store (inputs1);
        markEverythingHandled(); // the queued events are discarded

        const auto recordsPerLane = (int) ((float) n / (float) numLanes);
        const auto recordSize = juce::jmax (20, eventSize);

        if (lanes.size() != (size_t) numLanes
            || lanes.front()->getRecordCount() != juce::jmax (1, recordsPerLane)
            || lanes.front()->getRecordSize() != recordSize)
        {
            lanes.clear();
            // The audio thread offers the host's automation here: the lanes are in memory
            // before its first block.
            for (int i = 0; i < numLanes; ++i)
            {
                lanes.push_back (std::make_unique<lumoMemory::RingBuffer> (recordsPerLane, recordSize));
                lanes.back()->touchStorage();
            }
        }
        else
        {
            for (auto& lane : lanes)
                lane->clear();
        }

        for (int i = 0; i < numLanes; ++i)
            laneLocks[(size_t) i].store (0);
    }

    if (sendChange)
        sendChangeMessage();

    accepting.store (1);

    bool startNew = false;
    {
        const std::lock_guard<std::mutex> pass (passLock);

        // A thread left running by a stop that timed out would end once its callback returns,
        // and no event would ever be handled again: it is taken back instead.
        if (! isThreadRunning() || threadEnding)
            startNew = true;
        else if (threadShouldExit())
            takenBack.store (true);
    }

    if (startNew)
    {
        // A thread that has decided to end only returns, so this wait is short.
        waitForThreadToExit (-1);
        {
            const std::lock_guard<std::mutex> pass (passLock);
            threadEnding = false;
        }
        startThread (juce::Thread::Priority::high);
    }
    else
    {
        notify();
    }
}

int PX_LockFreeValueQueue::downloadData (juce::MemoryBlock& values) const
{
    auto* cache = valueCache.load();
    if (cache == nullptr || cache->size <= 0)
        return 0;

    const auto n = cache->size;
    if (values.getSize() < (size_t) n)
        values.setSize ((size_t) n, true);

    auto* bytes = static_cast<juce::uint8*> (values.getData());
    for (int i = 0; i < n; ++i)
        bytes[i] = (juce::uint8) (cache->values[(size_t) i].load() & 0xff);

    return n;
}

bool PX_LockFreeValueQueue::setValue (juce::uint32 controlIndex, juce::int32 value, juce::int32 eventType, bool notifyThread)
{
    activeProducers.fetch_add (1);

    if (accepting.load() == 0)
    {
        activeProducers.fetch_sub (1);
        return false;
    }

    bool accepted = false;

    for (int laneIndex = 0; laneIndex < numLanes && ! accepted; ++laneIndex)
    {
        // An odd lock word is a taken lane; each take and release moves the word on, so the
        // thread can tell a holder it waits for from a later one.
        auto& laneLock = laneLocks[(size_t) laneIndex];
        int expected = laneLock.load();

        if ((expected & 1) != 0 || ! laneLock.compare_exchange_strong (expected, expected + 1))
            continue;

        auto* inputs = inputCache.load();
        const bool cached = inputs != nullptr && controlIndex < (juce::uint32) inputs->size;

        if (cached)
            inputs->values[controlIndex].exchange (value);

        // Stamped while the lane is held: the thread relies on that (see run).
        const auto stamp = nextProducerStamp();

        if (lanes[(size_t) laneIndex]->push (controlIndex, value, eventType, stamp))
        {
            // Before the gate is left, so an upload or a stop that discards the event also
            // finds it marked.
            if (cached)
                raiseStamp (inputs->stamps[controlIndex], stamp);

            int pending = pendingCounter.load();
            for (;;)
            {
                const int next = pending <= 0 ? 1 : pending + 1;
                if (pendingCounter.compare_exchange_weak (pending, next))
                    break;
            }

            accepted = true;
        }

        laneLock.exchange ((expected + 2) & 0x3fffffff);
    }

    activeProducers.fetch_sub (1);

    if (accepted && notifyThread)
        notify();

    return accepted;
}

int PX_LockFreeValueQueue::readCache (const std::atomic<Cache*>& cache, juce::uint32 controlIndex) noexcept
{
    auto* c = cache.load();
    if (c == nullptr || controlIndex >= (juce::uint32) c->size)
        return 0;

    return c->values[controlIndex].load();
}

int PX_LockFreeValueQueue::getValue (juce::uint32 controlIndex) const noexcept
{
    return readCache (valueCache, controlIndex);
}

int PX_LockFreeValueQueue::getInputCacheValue (juce::uint32 controlIndex) const noexcept
{
    return readCache (inputCache, controlIndex);
}

int PX_LockFreeValueQueue::getShownValue (juce::uint32 controlIndex) const noexcept
{
    auto* values = valueCache.load();
    auto* inputs = inputCache.load();

    if (values == nullptr || inputs == nullptr || controlIndex >= (juce::uint32) values->size
        || controlIndex >= (juce::uint32) inputs->size)
        return 0;

    // The handled stamp is read first: an event handled after this read leaves the input
    // cache holding its value, which is then the value shown either way.
    const auto handled = values->stamps[controlIndex].load();

    if (inputs->stamps[controlIndex].load() > handled)
        return inputs->values[controlIndex].load();

    return values->values[controlIndex].load();
}

void PX_LockFreeValueQueue::markHandled (juce::uint32 controlIndex, juce::int64 stamp) noexcept
{
    if (auto* c = valueCache.load(); c != nullptr && controlIndex < (juce::uint32) c->size)
        raiseStamp (c->stamps[controlIndex], stamp);
}

void PX_LockFreeValueQueue::markEverythingHandled() noexcept
{
    auto* values = valueCache.load();
    auto* inputs = inputCache.load();

    if (values == nullptr || inputs == nullptr)
        return;

    for (int i = 0; i < juce::jmin (values->size, inputs->size); ++i)
        raiseStamp (values->stamps[(size_t) i], inputs->stamps[(size_t) i].load());
}

int PX_LockFreeValueQueue::getNumValues() const noexcept
{
    auto* c = valueCache.load();
    return c == nullptr ? 0 : c->size;
}

void PX_LockFreeValueQueue::storeValue (juce::uint32 gen, juce::uint32 controlIndex, int value)
{
    const std::lock_guard<std::mutex> pass (passLock);

    if (generation.load() != gen)
        return;

    if (auto* c = valueCache.load(); c != nullptr && controlIndex < (juce::uint32) c->size)
        c->values[controlIndex].exchange (value);
}

bool PX_LockFreeValueQueue::stopQueue()
{
    const juce::ScopedLock owner (ownerLock);
    closeGate();

    takenBack.store (false);
    signalThreadShouldExit();
    notify();

    // The thread leaves its dispatch after the event in hand; a callback that hangs must not
    // hang the caller (the host's message thread) with it.
    const bool stopped = waitForThreadToExit (stopTimeoutMs);

    if (! stopped)
        juce::Logger::writeToLog ("PX_LockFreeValueQueue: \"" + getThreadName() + "\" is still inside a parameter callback after "
                                  + juce::String (stopTimeoutMs) + " ms; it is left running and its queued events are discarded");

    const std::lock_guard<std::mutex> pass (passLock);
    generation.fetch_add (1);
    for (auto& lane : lanes)
        lane->clear();
    pendingCounter.store (0);
    markEverythingHandled();

    if (stopped)
    {
        mergeBuffer.clear(); // the thread has ended, so its buffer is free to touch
    }

    return stopped;
}

void PX_LockFreeValueQueue::waitForProducersInLanes() const noexcept
{
    // A producer holds a lane only for one push and never blocks while it does, so this
    // wait is short; producers themselves never wait for the thread. Only a holder that took the lane before this look can carry an earlier stamp; one that
    // takes it later stamps after the cut-off, so the wait ends as soon as the word moves on.
    for (int i = 0; i < numLanes; ++i)
    {
        const int seen = laneLocks[(size_t) i].load();
        if ((seen & 1) == 0)
            continue;

        while (laneLocks[(size_t) i].load() == seen && ! stopRequested())
            juce::Thread::yield();
    }
}

bool PX_LockFreeValueQueue::stopRequested() const noexcept
{
    return threadShouldExit() && ! takenBack.load();
}

void PX_LockFreeValueQueue::run()
{
    for (;;)
    {
        dispatchUntilStopped();

        // Decided under the lock an upload looks at, so an upload never counts on a thread
        // that is ending.
        const std::lock_guard<std::mutex> pass (passLock);

        if (stopRequested())
        {
            threadEnding = true;
            return;
        }

        // Taken back by an upload after a stop: what the buffer held is older than both.
        mergeBuffer.clear();
    }
}

void PX_LockFreeValueQueue::dispatchUntilStopped()
{
    auto lastChangeMessage = juce::Time::getMillisecondCounter();
    juce::uint32 bufferGeneration = generation.load();

    while (! stopRequested())
    {
        if (pendingCounter.load() <= 0 && mergeBuffer.size() == 0)
        {
            sendChangeMessage();
            juce::Thread::yield();
            wait (-1);
            continue;
        }

        // Every event accepted before this exchange is already readable in its lane, and
        // every later one raises the counter again, so no event is left behind.
        pendingCounter.exchange (0);

        // Time-stamp order across lanes: an event stamped at or before the cut-off was stamped
        // while its producer held a lane, so once every lane has been free after the cut-off,
        // all such events are in the lanes. Later-stamped events wait for the next pass, where
        // they merge with whatever arrives meanwhile.
        const auto cutOff = stampNow();
        waitForProducersInLanes();

        juce::uint32 passGeneration = 0;
        {
            const std::lock_guard<std::mutex> pass (passLock);
            passGeneration = generation.load();

            if (passGeneration != bufferGeneration)
            {
                mergeBuffer.clear(); // held back before an upload or a stop: discarded
                bufferGeneration = passGeneration;
            }

            for (auto& lane : lanes)
            {
                for (int ready = lane->getNumEvents(); ready > 0; --ready)
                {
                    juce::uint32 index = 0;
                    juce::int32 value = 0, type = 0;
                    juce::int64 stamp = 0;

                    if (lane->pop (index, value, type, stamp) <= 0)
                        break;

                    mergeBuffer.appendEvent (stamp, index, value, type);
                }
            }
        }

        mergeBuffer.sortByTimeStamp();

        int dispatched = 0;

        for (; dispatched < mergeBuffer.size(); ++dispatched)
        {
            const auto& e = mergeBuffer[dispatched];

            if (e.timeStamp > cutOff)
                break;

            // Stop and upload requests are honoured between events, never by interrupting one.
            if (stopRequested() || generation.load() != passGeneration)
            {
                dispatched = mergeBuffer.size();
                break;
            }

            // Without a handler the events are dropped.
            if (callback != nullptr)
            {
                const auto r = callback->preProcessParemeterValueChange (this, e.controlIndex, e.value, e.eventType);

                if (r == 3)
                {
                    callback->handleUnQueuedParameter (this, e.controlIndex, e.value, e.eventType);
                }
                else if (r == 2)
                {
                    if (e.controlIndex < (juce::uint32) getNumValues()
                        && callback->handleParameterValueChange (this, e.controlIndex, e.value, e.eventType) == 5)
                        storeValue (passGeneration, e.controlIndex, e.value);
                }
                else if (r == 1)
                {
                    storeValue (passGeneration, e.controlIndex, e.value);
                }
            }

            // After the value cache holds the outcome, and before the change notice that
            // follows, so a view refreshed by that notice shows the outcome.
            markHandled (e.controlIndex, e.timeStamp);
        }

        if (dispatched > 0)
        {
            mergeBuffer.removeFirst (dispatched);

            const auto now = juce::Time::getMillisecondCounter();
            if (now - lastChangeMessage > lapTime.load())
            {
                sendChangeMessage();
                lastChangeMessage = now;
            }
        }

        // Events stamped after the cut-off wait in the buffer for the next pass.
        juce::Thread::yield();
    }
}
