#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/queue/RingBuffer.h"
#include "core/queue/PX_ValueQueueCallback.h"

/** The one road of every parameter change: producers on any thread offer events without ever
    blocking; the "Queue Thread" takes them in time-stamp order and hands each to the callback.

    Producers try the lanes in order, each lane a single-producer, single-consumer ring buffer
    guarded by a compare-and-swap lane lock; a producer that finds a lane taken or full moves
    on, and an event that no lane takes is dropped silently.

    The queue keeps two caches of one atomic int per queued control: the input cache (last
    value offered) and the value cache (last value the handling accepted). Readers on any
    thread read single entries without a lock.

    Threads and ownership:
    - producers (any thread) write the input cache and the lanes while they hold a lane lock;
    - the "Queue Thread" alone pops the lanes and writes the value cache;
    - uploadData and stopQueue (the owner's thread) close the producer gate first, so lanes
      and caches are never rebuilt while a producer is inside setValue. They never wait for
      a callback to return: an upload discards what is queued by moving to a new generation
      (the thread drops events of an older one), so an owner that holds a lock the callback
      needs cannot deadlock with the queue, and the thread is never killed.
*/
class PX_LockFreeValueQueue : public juce::Thread,
                              public juce::ChangeBroadcaster
{
public:
    /** The events of one pass of the thread, kept sorted by time stamp. */
    class PX_QueueThreadBuffer
    {
    public:
        struct Event
        {
            juce::int64 timeStamp;
            juce::uint32 controlIndex;
            juce::int32 value;
            juce::int32 eventType;
        };

        void preAllocateStorage (int numEvents);

        /** Appends without sorting; sortByTimeStamp then orders the whole buffer by time
            stamp, equal time stamps in their insertion order. */
        void appendEvent (juce::int64 timeStamp, juce::uint32 controlIndex, juce::int32 value, juce::int32 eventType);
        void sortByTimeStamp();
        // clang-format off
        void clear() noexcept                     { events.clear(); }
        void removeFirst (int count);
        int size() const noexcept                 { return (int) events.size(); }
        const Event& operator[] (int i) const     { return events[(size_t) i]; }
        // clang-format on

    private:
        std::vector<Event> events;
    };

    /** A stopped queue with no values and no lanes; nothing starts here. */
    PX_LockFreeValueQueue (int numLanes, PX_ValueQueueCallback* callback);
    ~PX_LockFreeValueQueue() override;

    /** Bytes per lane record; the owner may set it before the first upload (at least 20). */
    int eventSize = 20;

    /** Least time between two change messages while the queue is busy. */
    void setListenerCallLapTime (unsigned int milliseconds) noexcept;

    /** Replaces every value (one signed byte per queued control), discards the queued events,
        and (re)starts the thread. Serialised with stopQueue; never waits on the callback. */
    void uploadData (const juce::MemoryBlock& values, bool sendChange);

    /** Copies the value cache into the block (grown to fit, never shrunk); returns the number
        of values, 0 before the first upload. */
    int downloadData (juce::MemoryBlock& values) const;

    /** Offers one event; true when a lane took it. False while the queue is stopped, or when every
        lane is taken or full (the input cache then still holds the value). */
    bool setValue (juce::uint32 controlIndex, juce::int32 value, juce::int32 eventType, bool notifyThread);

    /** The value cache entry; 0 for an index at or beyond the number of values. */
    int getValue (juce::uint32 controlIndex) const noexcept;

    /** The input cache entry; 0 for an index at or beyond the number of values. */
    int getInputCacheValue (juce::uint32 controlIndex) const noexcept;

    /** What a view shows for the control: the last value offered while an event offered for it
        is still on its way to the handling, else the value cache entry. A view refreshed by a
        change notice between a user's move and its handling would otherwise pull the previous
        value back into the control, and the move after it would start from there and be lost.
        An event the handling refuses is shown until it is handled, then the accepted value
        again. 0 for an index at or beyond the number of values. */
    int getShownValue (juce::uint32 controlIndex) const noexcept;

    /** Number of values the caches carry (0 before the first upload). */
    int getNumValues() const noexcept;

    /** True while setValue can accept events. */
    bool isAcceptingEvents() const noexcept { return accepting.load() != 0; }

    /** Stops for good (until the next upload): closes the producer gate, asks the thread to end,
        wakes it and waits for it at most 5000 ms. The dispatch ends after the event in hand, and
        the events still queued are discarded. False (and a line in the log) when the thread is
        still inside a callback after the time-out; it is then left running, and an upload that
        follows takes it back instead of starting another. */
    bool stopQueue();

    /** Stops as its owner goes: stopQueue, and a thread still inside a callback after the
        time-out is ended instead of left running, so a stuck callback cannot hang the host's
        unloading. */
    void stopForUnloading();

    /** The longest wait for the thread to end. */
    static constexpr int stopTimeoutMs = 5000;

private:
    struct Cache
    {
        explicit Cache (int n)
            : size (n),
              values (new std::atomic<int>[(size_t) juce::jmax (1, n)]),
              stamps (new std::atomic<juce::int64>[(size_t) juce::jmax (1, n)])
        {
            for (int i = 0; i < juce::jmax (1, n); ++i)
                stamps[(size_t) i].store (0);
        }

        const int size;
        std::unique_ptr<std::atomic<int>[]> values;
        // The input cache's: the latest stamp offered for the control; the value cache's: the
        // latest stamp handled (or discarded). A control whose offered stamp is the later one
        // has an event on its way.
        std::unique_ptr<std::atomic<juce::int64>[]> stamps;
    };

    void run() override;
    bool stopRequested() const noexcept;
    void dispatchUntilStopped();
    void waitForProducersInLanes() const noexcept;
    static juce::int64 stampNow() noexcept;
    static juce::int64 nextProducerStamp() noexcept;
    void closeGate() noexcept;
    Cache* makeCache (int n);
    void storeValue (juce::uint32 generation, juce::uint32 controlIndex, int value);
    void markHandled (juce::uint32 controlIndex, juce::int64 stamp) noexcept;
    void markEverythingHandled() noexcept;
    static int readCache (const std::atomic<Cache*>& cache, juce::uint32 controlIndex) noexcept;

    const int numLanes;
    std::atomic<unsigned int> lapTime { 50 };
    std::atomic<int> pendingCounter { 0 };

    std::atomic<Cache*> valueCache { nullptr };
    std::atomic<Cache*> inputCache { nullptr };
    std::vector<std::unique_ptr<Cache>> cacheStore; // every cache made, freed with the queue

    std::unique_ptr<std::atomic<int>[]> laneLocks;
    std::vector<std::unique_ptr<lumoMemory::RingBuffer>> lanes;

    PX_QueueThreadBuffer mergeBuffer; // "Queue Thread" only
    PX_ValueQueueCallback* callback = nullptr;

    // Producer gate: producers announce themselves before looking at the gate; the owner closes
    // the gate and then waits for the announced ones, which never block, to leave.
    std::atomic<int> accepting { 0 };
    std::atomic<int> activeProducers { 0 };

    // Guards lanes, caches and generation between the owner and the thread. The thread never
    // holds it while it calls the callback, so the owner's wait on it is always short.
    std::mutex passLock;
    std::atomic<juce::uint32> generation { 0 };

    // A stop that gave up on a stuck callback leaves the thread running with its exit request
    // set, which cannot be taken back; an upload after it sets this instead, and the thread
    // goes on once the callback returns. Under passLock with the thread's decision to end
    // (threadEnding), so an upload either takes the thread back or waits for it and starts
    // a new one.
    std::atomic<bool> takenBack { false };
    bool threadEnding = false; // under passLock

    juce::CriticalSection ownerLock; // serialises uploadData and stopQueue

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_LockFreeValueQueue)
};
