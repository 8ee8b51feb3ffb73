#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_Parameter.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include "support/MessagePump.h"
#include "support/TestDeadline.h"

namespace
{
    constexpr int numValues = 3387;

    struct Seen
    {
        unsigned int index;
        int value;
        int type;
        bool operator== (const Seen& o) const { return index == o.index && value == o.value && type == o.type; }
    };

    /** Records what the queue hands on; answers by configurable rules. */
    struct RecordingCallback : public PX_ValueQueueCallback
    {
        std::function<int (const Seen&)> preResult = [] (const Seen&) { return 2; };
        int handleResult = 5;
        std::function<void (const Seen&)> onEvent;

        int preProcessParemeterValueChange (PX_LockFreeValueQueue*, unsigned int i, int v, int t) override
        {
            const Seen s { i, v, t };
            if (onEvent) onEvent (s);
            {
                const std::lock_guard<std::mutex> l (lock);
                pre.push_back (s);
            }
            const auto r = preResult (s);
            ++preCount;
            return r;
        }

        int handleParameterValueChange (PX_LockFreeValueQueue*, unsigned int i, int v, int t) override
        {
            const std::lock_guard<std::mutex> l (lock);
            handled.push_back ({ i, v, t });
            return handleResult;
        }

        void handleUnQueuedParameter (PX_LockFreeValueQueue*, unsigned int i, int v, int t) override
        {
            const std::lock_guard<std::mutex> l (lock);
            unqueued.push_back ({ i, v, t });
        }

        bool waitForPreCount (int n)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
            while (preCount.load() < n)
            {
                if (juce::Time::getMillisecondCounter() > end)
                    return false;
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
            return true;
        }

        std::vector<Seen> snapshot (const std::vector<Seen>& v)
        {
            const std::lock_guard<std::mutex> l (lock);
            return v;
        }

        std::mutex lock;
        std::vector<Seen> pre, handled, unqueued;
        std::atomic<int> preCount { 0 };
    };

    /** Waits for the condition, which the queue's thread brings about: false only when it did
        not within the test-wide deadline. */
    bool eventually (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            std::this_thread::yield();
        }

        return true;
    }

    juce::MemoryBlock makeValues (int size = numValues, int fill = 0)
    {
        juce::MemoryBlock block ((size_t) size, false);
        block.fillWith ((juce::uint8) fill);
        return block;
    }

    /** Holds the queue thread inside the callback until released. */
    struct Gate
    {
        void block()
        {
            const std::lock_guard<std::mutex> l (m);
            open = false;
        }
        void release()
        {
            {
                const std::lock_guard<std::mutex> l (m);
                open = true;
            }
            cv.notify_all();
        }
        void pass()
        {
            std::unique_lock<std::mutex> l (m);
            entered = true;
            cv.notify_all();
            cv.wait (l, [this] { return open; });
        }
        bool waitEntered()
        {
            std::unique_lock<std::mutex> l (m);
            return cv.wait_for (l, testDeadline::event, [this] { return entered; });
        }
        std::mutex m;
        std::condition_variable cv;
        bool open = true, entered = false;
    };
}

TEST (ValueQueue, ParameterListKeepsTriplesInOrder)
{
    PX_Parameter p (10u, 64, EventType::viewEdit);
    p.addParameter (3386u, -1, EventType::globalSetting);
    EXPECT_EQ (p.getNumParameter(), 2);

    juce::uint32 i = 0;
    juce::int32 v = 0, t = 0;
    p.getParameter (1, i, v, t);
    EXPECT_EQ (i, 3386u);
    EXPECT_EQ (v, -1);
    EXPECT_EQ (t, 18);

    i = 7;
    v = 7;
    t = 7;
    p.getParameter (2, i, v, t);
    p.getParameter (-1, i, v, t);
    EXPECT_EQ (i, 7u) << "outside the list the outputs stay as they were";
    EXPECT_EQ (v, 7);
}

TEST (ValueQueue, DropsEverythingBeforeTheFirstUpload)
{
    RecordingCallback cb;
    PX_LockFreeValueQueue queue (6, &cb);

    EXPECT_FALSE (queue.setValue (10, 64, 2, true));
    EXPECT_EQ (queue.getInputCacheValue (10), 0);
    EXPECT_EQ (queue.getValue (10), 0);

    juce::MemoryBlock out;
    EXPECT_EQ (queue.downloadData (out), 0);
    EXPECT_EQ (out.getSize(), 0u);
}

TEST (ValueQueue, UploadedBytesReadBackSignedAndDownloadUnchanged)
{
    RecordingCallback cb;
    PX_LockFreeValueQueue queue (6, &cb);

    auto block = makeValues();
    block[10] = 64;
    block[11] = (char) 200;
    queue.uploadData (block, true);

    EXPECT_EQ (queue.getValue (10), 64);
    EXPECT_EQ (queue.getInputCacheValue (10), 64);
    EXPECT_EQ (queue.getValue (11), -56);
    EXPECT_EQ (queue.getValue (numValues), 0) << "beyond the caches";

    juce::MemoryBlock out (3, true);
    ASSERT_EQ (queue.downloadData (out), numValues);
    EXPECT_EQ (out, block);
}

TEST (ValueQueue, DispatchFollowsTheCallbackAnswers)
{
    struct Case
    {
        const char* name;
        int pre;
        int handle;
        unsigned int index;
        int expectedCache;
        int handledCalls;
        int unqueuedCalls;
    };
    const Case cases[] = {
        // clang-format off
        { "0: done",                      0, 5, 20, 1, 0, 0 },
        { "1: store",                     1, 5, 20, 9, 0, 0 },
        { "2 then 5: store",              2, 5, 20, 9, 1, 0 },
        { "2 then 4: keep",               2, 4, 20, 1, 1, 0 },
        { "3: unqueued",                  3, 5, 20, 1, 0, 1 },
        { "other answer: nothing",        7, 5, 20, 1, 0, 0 },
        { "1 beyond the cache",           1, 5, numValues + 5, 0, 0, 0 },
        { "2 beyond the cache: skipped",  2, 5, numValues + 5, 0, 0, 0 },
        // clang-format on
        { "3 beyond the cache still runs", 3, 5, numValues + 5, 0, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingCallback cb;
        cb.preResult = [&] (const Seen&) { return c.pre; };
        cb.handleResult = c.handle;

        PX_LockFreeValueQueue queue (6, &cb);
        queue.uploadData (makeValues (numValues, 1), false);

        ASSERT_TRUE (queue.setValue (c.index, 9, 2, true));
        ASSERT_TRUE (cb.waitForPreCount (1));
        queue.stopQueue(); // joins: every handler call has returned

        EXPECT_EQ (queue.getValue (c.index), c.expectedCache);
        if (c.index < (unsigned) numValues)
        {
            EXPECT_EQ (queue.getInputCacheValue (c.index), 9) << "the input cache holds what was offered";
        }
        EXPECT_EQ ((int) cb.handled.size(), c.handledCalls);
        EXPECT_EQ ((int) cb.unqueued.size(), c.unqueuedCalls);
        EXPECT_EQ (cb.pre.front(), (Seen { c.index, 9, 2 }));
    }
}

TEST (ValueQueue, MergeBufferOrdersByTimeStampAndKeepsTiesInInsertionOrder)
{
    // (time stamp, tag): insertion order is lane order within a pass, FIFO within a lane.
    const std::vector<std::pair<juce::int64, int>> inserted = {
        { 5, 0 }, { 9, 1 }, { 5, 2 }, { 1, 3 }, { 9, 4 }, { 7, 5 }, { 1, 6 }
    };
    const std::vector<int> expectedTags = { 3, 6, 0, 2, 5, 1, 4 };

    // A pass is appended unsorted, then sorted.
    PX_LockFreeValueQueue::PX_QueueThreadBuffer buffer;
    buffer.preAllocateStorage (512);
    for (const auto& [stamp, tag] : inserted)
        buffer.appendEvent (stamp, (juce::uint32) tag, tag, 0);
    buffer.sortByTimeStamp();

    ASSERT_EQ (buffer.size(), (int) expectedTags.size());
    for (int i = 0; i < buffer.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (buffer[i].value, expectedTags[(size_t) i]);
    }

    buffer.removeFirst (5);
    ASSERT_EQ (buffer.size(), 2);
    EXPECT_EQ (buffer[0].value, 1);
}

TEST (ValueQueue, FullLaneOverflowsToTheNextAndFullQueueDrops)
{
    RecordingCallback cb;
    Gate gate;
    gate.block();
    cb.onEvent = [&] (const Seen& s) { if (s.type == 99) gate.pass(); };

    PX_LockFreeValueQueue queue (6, &cb);
    queue.uploadData (makeValues(), false);

    // Hold the thread inside the first event so that nothing else is popped.
    ASSERT_TRUE (queue.setValue (0, 0, 99, true));
    ASSERT_TRUE (gate.waitEntered());

    int accepted = 0;
    while (queue.setValue (1, accepted & 0x7f, 1, false))
        ++accepted;

    EXPECT_EQ (accepted, 6 * 563) << "six lanes of 564 records hold 563 events each";
    EXPECT_FALSE (queue.setValue (2, 5, 1, false));
    EXPECT_EQ (queue.getInputCacheValue (2), 5) << "a dropped event still leaves its value in the input cache";

    gate.release();
    queue.notify();
    EXPECT_TRUE (cb.waitForPreCount (1 + accepted));

    // Lane 0 filled first, then lane 1...: the values arrive in the order offered.
    const auto pre = cb.snapshot (cb.pre);
    bool inOrder = true;
    for (int i = 0; i < accepted; ++i)
        inOrder = inOrder && pre[(size_t) i + 1].value == (i & 0x7f);
    EXPECT_TRUE (inOrder);
}

TEST (ValueQueue, RefusedHandlingLeavesTheValueCache)
{
    RecordingCallback cb;
    cb.handleResult = 4;
    PX_LockFreeValueQueue queue (6, &cb);
    queue.uploadData (makeValues (numValues, 3), false);

    ASSERT_TRUE (queue.setValue (40, 100, 1, true));
    ASSERT_TRUE (cb.waitForPreCount (1));
    queue.stopQueue();

    EXPECT_EQ (queue.getValue (40), 3);
    EXPECT_EQ (queue.getInputCacheValue (40), 100);
}

// A view refreshed between a move and its handling shows the move, not the value before
// it: otherwise the next move would start from the old value and this one would be lost.
TEST (ValueQueue, AViewShowsAnOfferedValueUntilItIsHandledThenTheAcceptedOne)
{
    struct Case
    {
        const char* name;
        int handleResult;
        int shownAfter;
    };
    const Case cases[] = {
        { "accepted", 5, 100 },
        { "refused", 4, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingCallback cb;
        cb.handleResult = c.handleResult;
        Gate gate;
        gate.block();
        cb.onEvent = [&] (const Seen& s) { if (s.type == 99) gate.pass(); };

        PX_LockFreeValueQueue queue (6, &cb);
        queue.uploadData (makeValues (numValues, 3), false);
        EXPECT_EQ (queue.getShownValue (40), 3);

        // The thread is held up in another event, as a busy machine holds it.
        ASSERT_TRUE (queue.setValue (0, 0, 99, true));
        ASSERT_TRUE (gate.waitEntered());
        ASSERT_TRUE (queue.setValue (40, 99, 1, false));
        ASSERT_TRUE (queue.setValue (40, 100, 1, true));
        EXPECT_EQ (queue.getValue (40), 3);
        EXPECT_EQ (queue.getShownValue (40), 100) << "the last move, on its way";
        EXPECT_EQ (queue.getShownValue (41), 3) << "a control nobody moved";

        gate.release();
        ASSERT_TRUE (cb.waitForPreCount (3));
        queue.stopQueue(); // joins: every handler call has returned
        EXPECT_EQ (queue.getShownValue (40), c.shownAfter);
        EXPECT_EQ (queue.getShownValue ((juce::uint32) numValues), 0) << "beyond the values";
    }

    // A move that an upload discards is no longer shown: the upload happens while the thread
    // is still held up, so the move is never handled.
    RecordingCallback cb;
    Gate gate;
    gate.block();
    cb.onEvent = [&] (const Seen& s) { if (s.type == 99) gate.pass(); };

    PX_LockFreeValueQueue queue (6, &cb);
    queue.uploadData (makeValues (numValues, 3), false);
    ASSERT_TRUE (queue.setValue (0, 0, 99, true));
    ASSERT_TRUE (gate.waitEntered());
    ASSERT_TRUE (queue.setValue (40, 100, 1, true));
    ASSERT_EQ (queue.getShownValue (40), 100);

    queue.uploadData (makeValues (numValues, 17), false);
    EXPECT_EQ (queue.getShownValue (40), 17);
    gate.release();
    queue.stopQueue();
    EXPECT_EQ (queue.getShownValue (40), 17);
    EXPECT_EQ (cb.snapshot (cb.pre).size(), 1u) << "the move was discarded, not handled";
}

TEST (ValueQueue, UploadDiscardsQueuedEventsWithoutWaitingForTheHandler)
{
    RecordingCallback cb;
    Gate gate;
    gate.block();
    std::mutex ownerLock; // stands for the application manager's lock
    cb.onEvent = [&] (const Seen& s) {
        if (s.type == 99)
        {
            gate.pass();
            const std::lock_guard<std::mutex> l (ownerLock); // the handler needs the owner's lock
        }
    };

    PX_LockFreeValueQueue queue (6, &cb);
    queue.uploadData (makeValues(), false);

    ASSERT_TRUE (queue.setValue (5, 1, 99, true));
    ASSERT_TRUE (gate.waitEntered());
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE (queue.setValue (6, i, 1, false));

    {
        // The owner activates a program while holding the lock that the busy handler waits
        // for: the upload must return without waiting for the handler.
        const std::lock_guard<std::mutex> l (ownerLock);
        gate.release();
        auto block = makeValues (numValues, 17);
        queue.uploadData (block, true);
        EXPECT_EQ (queue.getValue (6), 17);
    }

    ASSERT_TRUE (queue.setValue (7, 42, 1, true));
    ASSERT_TRUE (cb.waitForPreCount (2));
    queue.stopQueue();

    const auto pre = cb.snapshot (cb.pre);
    ASSERT_EQ (pre.size(), 2u) << "the 50 events queued before the upload were discarded";
    EXPECT_EQ (pre[1], (Seen { 7, 42, 1 }));
    EXPECT_EQ (queue.getValue (6), 17);
    EXPECT_EQ (queue.getValue (7), 42);
}

// A slow callback holds back the events behind the one in hand, and loses none of them.
TEST (ValueQueue, EventsOfferedWhileTheCallbackIsHeldAreAllHandledOnceItReturns)
{
    RecordingCallback cb;
    Gate gate;
    cb.onEvent = [&] (const Seen& s) {
        if (s.type == 99)
            gate.pass();
    };

    PX_LockFreeValueQueue queue (6, &cb);
    queue.uploadData (makeValues(), false);

    gate.block();
    ASSERT_TRUE (queue.setValue (5, 1, 99, true));
    ASSERT_TRUE (gate.waitEntered());
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (queue.setValue (6, i, 1, true));
    EXPECT_TRUE (cb.snapshot (cb.handled).empty()) << "the callback holds the first event";
    EXPECT_EQ (queue.getValue (6), 0);

    gate.release();
    EXPECT_TRUE (eventually ([&] { return cb.snapshot (cb.handled).size() == 21u && queue.getValue (6) == 19; }))
        << cb.snapshot (cb.handled).size() << " events handled";
    queue.stopQueue();
}

TEST (ValueQueue, StopJoinsWithoutKillingAndRestartLeavesNothingBehind)
{
    RecordingCallback cb;
    std::atomic<int> slow { 1 };
    cb.onEvent = [&] (const Seen&) { if (slow.load()) std::this_thread::sleep_for (std::chrono::milliseconds (20)); };

    PX_LockFreeValueQueue queue (6, &cb);
    queue.uploadData (makeValues(), false);

    // 300 events take 6 s to handle, so the stop below comes long before the last one.
    for (int i = 0; i < 300; ++i)
        queue.setValue (1, i & 0x7f, 1, true);

    queue.stopQueue();
    EXPECT_FALSE (queue.isThreadRunning());
    EXPECT_FALSE (queue.setValue (1, 1, 1, true)) << "a stopped queue drops events";
    const auto handledBeforeRestart = cb.preCount.load();
    EXPECT_LT (handledBeforeRestart, 300) << "the dispatch ended between events";

    slow = 0;
    queue.uploadData (makeValues(), false);
    ASSERT_TRUE (queue.setValue (2, 77, 1, true));
    ASSERT_TRUE (cb.waitForPreCount (handledBeforeRestart + 1));
    std::this_thread::sleep_for (std::chrono::milliseconds (50));

    const auto pre = cb.snapshot (cb.pre);
    EXPECT_EQ ((int) pre.size(), handledBeforeRestart + 1) << "nothing from before the stop came back";
    EXPECT_EQ (pre.back(), (Seen { 2, 77, 1 }));
}

TEST (ValueQueue, ChangeMessagesAreRateLimitedWhileBusyAndSentWhenIdle)
{
    struct Counter : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    // A stream that keeps the queue busy however loaded the machine is: event i is offered
    // only once event i - 1 is being handled, so each pass takes one event, and event i is
    // handled only once event i + 1 has been offered, so the queue never falls idle in
    // between. Each event takes at least 10 ms; the last one waits for the test.
    constexpr int numEvents = 40;
    std::atomic<int> offered { 0 }, entered { 0 };
    std::atomic<bool> lastMayEnd { false };
    RecordingCallback cb;
    cb.onEvent = [&] (const Seen& s) {
        entered = s.value + 1;
        while (offered.load() < juce::jmin (numEvents, s.value + 2) || (s.value == numEvents - 1 && ! lastMayEnd.load()))
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    };

    PX_LockFreeValueQueue queue (6, &cb);
    queue.setListenerCallLapTime (50);
    queue.addChangeListener (&counter);
    queue.uploadData (makeValues(), false);

    auto pumpUntil = [] (const std::function<bool()>& condition) {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            runMessageLoopFor (2);
        return condition();
    };

    ASSERT_TRUE (pumpUntil ([&] { return counter.count > 0; })) << "the idle queue says so once it starts";
    counter.count = 0;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::thread producer ([&] {
        for (int i = 0; i < numEvents; ++i)
        {
            while (entered.load() < i)
                std::this_thread::yield();
            queue.setValue (3, i, 1, true);
            offered = i + 1;
        }
    });

    // Before the last event ends, at least 39 passes of 10 ms or more have passed: listeners
    // have been told while the queue is still busy, but at most once per lap time.
    EXPECT_TRUE (pumpUntil ([&] { return entered.load() == numEvents && counter.count > 0; }))
        << "listeners hear about changes while the queue is busy";
    const auto busyCount = counter.count;
    const auto busyMs = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LE (busyCount, (int) (busyMs / 50.0) + 2) << busyMs << " ms busy";
    producer.join();

    // Once the stream ends the queue falls idle and says so once more.
    lastMayEnd = true;
    EXPECT_TRUE (pumpUntil ([&] { return cb.preCount.load() == numEvents && counter.count > busyCount; }));
    queue.removeChangeListener (&counter);
}

TEST (ValueQueueConcurrency, SeveralProducersLoseNothingAndKeepTimeStampOrder)
{
    constexpr int producers = 6;
    constexpr int perProducer = 20000;

    RecordingCallback cb;
    cb.preResult = [] (const Seen&) { return 1; };
    PX_LockFreeValueQueue queue (6, &cb);
    queue.uploadData (makeValues(), false);

    std::atomic<int> accepted { 0 }, refused { 0 };
    std::vector<std::thread> threads;

    for (int p = 0; p < producers; ++p)
    {
        threads.emplace_back ([&, p] {
            for (int i = 0; i < perProducer; ++i)
            {
                // The value carries the producer and its sequence number.
                if (queue.setValue ((juce::uint32) p, i, p, true))
                    ++accepted;
                else
                {
                    ++refused;
                    std::this_thread::yield();
                }
            }
        });
    }

    for (auto& t : threads)
        t.join();

    ASSERT_TRUE (cb.waitForPreCount (accepted.load()));
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    queue.stopQueue();

    const auto pre = cb.snapshot (cb.pre);
    EXPECT_EQ ((int) pre.size(), accepted.load()) << "every accepted event reached the handler once";

    std::vector<int> last ((size_t) producers, -1);
    bool ordered = true;
    for (const auto& s : pre)
    {
        ordered = ordered && s.value > last[(size_t) s.type];
        last[(size_t) s.type] = s.value;
    }
    EXPECT_TRUE (ordered) << "each producer's events arrive in the order they were offered";

    for (int p = 0; p < producers; ++p)
        EXPECT_EQ (queue.getValue ((juce::uint32) p), last[(size_t) p]) << "the value cache holds each producer's last accepted value";
}

TEST (ValueQueueConcurrency, AnEventOfferedAfterAnotherIsHandledAfterIt)
{
    // Two producers hand a sequence back and forth, each offer starting after the previous
    // one was accepted, while noise producers keep the first lanes busy so that consecutive
    // offers land in different lanes. The sequence must come out strictly in order.
    RecordingCallback cb;
    cb.preResult = [] (const Seen&) { return 0; };
    PX_LockFreeValueQueue queue (6, &cb);
    queue.uploadData (makeValues(), false);

    constexpr int total = 20000;
    std::atomic<int> turn { 0 };
    std::atomic<bool> done { false };
    std::atomic<int> noiseAccepted { 0 };
    std::vector<std::thread> threads;

    for (int p = 0; p < 2; ++p)
    {
        threads.emplace_back ([&, p] {
            for (int n = p; n < total; n += 2)
            {
                while (turn.load() != n)
                    std::this_thread::yield();

                while (! queue.setValue (1, n, 0, true))
                    std::this_thread::yield();

                turn.store (n + 1);
            }
        });
    }

    for (int p = 0; p < 3; ++p)
    {
        threads.emplace_back ([&] {
            while (! done.load())
            {
                if (queue.setValue (2, 0, 1, true))
                    ++noiseAccepted;
                // Busy, but not so greedy that one or two cores never get round to the
                // sequence threads and the queue between their hand-overs.
                std::this_thread::yield();
            }
        });
    }

    while (turn.load() < total)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    done = true;
    for (auto& t : threads)
        t.join();

    ASSERT_TRUE (cb.waitForPreCount (total + noiseAccepted.load()));
    queue.stopQueue();

    const auto pre = cb.snapshot (cb.pre);
    int expected = 0;
    bool ordered = true;
    for (const auto& s : pre)
        if (s.type == 0)
            ordered = ordered && s.value == expected++;

    EXPECT_EQ (expected, total);
    EXPECT_TRUE (ordered);
}

TEST (ValueQueue, StopGivesUpOnAStuckCallbackAfterItsTimeOut)
{
    RecordingCallback callback;
    Gate gate;
    gate.block();
    callback.onEvent = [&] (const Seen&) { gate.pass(); };

    PX_LockFreeValueQueue queue (6, &callback);
    queue.uploadData (makeValues(), false);
    ASSERT_TRUE (queue.setValue (10, 1, 1, true));
    ASSERT_TRUE (gate.waitEntered());

    // The caller (the host's message thread) comes back although the callback never returns.
    EXPECT_FALSE (queue.stopQueue());
    EXPECT_FALSE (queue.isAcceptingEvents());

    // The next program activation uploads while that callback still runs; once it returns,
    // the queue must handle events again instead of ending its thread for good.
    queue.uploadData (makeValues (numValues, 3), false);
    gate.release();
    ASSERT_TRUE (callback.waitForPreCount (1));
    ASSERT_TRUE (queue.setValue (11, 42, 1, true));
    ASSERT_TRUE (callback.waitForPreCount (2)) << "the thread that was stuck goes on after the upload";
    EXPECT_TRUE (eventually ([&] { return queue.getValue (11) == 42; })) << "the event is handled to its end";
    EXPECT_EQ (callback.snapshot (callback.pre).back(), (Seen { 11, 42, 1 }));
    EXPECT_EQ (queue.getValue (10), 3) << "the upload discarded what was queued before it";

    EXPECT_TRUE (queue.stopQueue()) << "once the callback has returned the thread ends";
}
