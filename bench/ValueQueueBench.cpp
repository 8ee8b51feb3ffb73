/*
 * Drives two queues with the same number of events and the same waiting scheme, so that their
 * figures can be compared. Producers push values, a consumer raises an atomic count as it handles
 * them, and the benchmark's thread yields until that count reaches the expected total. The counts
 * are never reset, so targets grow from round to round. For latency a single value is in flight at
 * a time, and the consumer stores its own timestamp before raising the count, which leaves the
 * waiting thread's delay out of the result.
 */
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/queue/PX_LockFreeValueQueue.h"

// Throughput and latency of the value queue beside a plain single-producer framework FIFO
// with its own consumer thread, measured in the same run.

namespace
{
    constexpr int numValues = 3387;
    // Divides evenly by the 1, 2 and 6 producers used below, giving 60000, 30000 and 10000 events
    // each.
    constexpr int eventsPerRound = 60000;

    double nowMicroseconds()
    {
        return juce::Time::getMillisecondCounterHiRes() * 1000.0;
    }

    /** Counts what the queue hands on; stores nothing. */
    struct CountingCallback : public PX_ValueQueueCallback
    {
        // Counting happens here, so the benchmarks rely on one such call for each accepted value;
        // if values were merged before this point, the waits would not end.
        int preProcessParemeterValueChange (PX_LockFreeValueQueue*, unsigned int, int, int) override
        {
            if (latencyProbe.load (std::memory_order_relaxed))
                lastHandledAt.store (nowMicroseconds()); // before the count that the producer waits for
            handled.fetch_add (1);
            return 0;
        }
        int handleParameterValueChange (PX_LockFreeValueQueue*, unsigned int, int, int) override { return 4; }
        void handleUnQueuedParameter (PX_LockFreeValueQueue*, unsigned int, int, int) override {}

        std::atomic<long long> handled { 0 };
        std::atomic<bool> latencyProbe { false };
        std::atomic<double> lastHandledAt { 0.0 };
    };

    void waitUntil (const std::atomic<long long>& counter, long long target)
    {
        while (counter.load() < target)
            std::this_thread::yield();
    }

    /** The baseline: one producer, one consumer thread woken through an event. */
    struct FifoBaseline
    {
        FifoBaseline() : fifo (564), storage (564)
        {
            // Started in the constructor's body, when the FIFO, the event and the flags it uses
            // have all been built.
            consumer = std::thread ([this] {
                while (! quit.load())
                {
                    int start1, size1, start2, size2;
                    // Takes everything that is ready as one batch, in two parts when it wraps
                    // round the end of the storage. The values themselves are not read; only their
                    // number counts.
                    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
                    const int n = size1 + size2;
                    if (n == 0)
                    {
                        // The 1 ms limit bounds the sleep, so the loop looks at the FIFO and the
                        // quit flag again even without a signal.
                        wake.wait (1);
                        continue;
                    }
                    fifo.finishedRead (n);
                    if (latencyProbe.load (std::memory_order_relaxed))
                        lastHandledAt.store (nowMicroseconds());
                    handled.fetch_add (n);
                }
            });
        }

        ~FifoBaseline()
        {
            // The flag is set before the signal so that the woken thread sees it, and the join
            // must come before the members are destroyed. Values still unread may be dropped,
            // which is why the benchmarks wait for the count first.
            quit = true;
            wake.signal();
            consumer.join();
        }

        // For one producer thread only, as the FIFO's write side is not shared. Returns false when
        // full, which is at 563 values, since the FIFO keeps one of its 564 slots free.
        bool push (int value)
        {
            int start1, size1, start2, size2;
            fifo.prepareToWrite (1, start1, size1, start2, size2);
            if (size1 + size2 == 0)
                return false;
            // A single free slot is always in the first part, so start1 suffices. The value is
            // stored before finishedWrite makes the slot visible to the consumer.
            storage[(size_t) start1] = value;
            fifo.finishedWrite (1);
            wake.signal();
            return true;
        }

        juce::AbstractFifo fifo;
        std::vector<int> storage;
        juce::WaitableEvent wake;
        std::atomic<bool> quit { false };
        std::atomic<long long> handled { 0 };
        std::atomic<bool> latencyProbe { false };
        std::atomic<double> lastHandledAt { 0.0 };
        std::thread consumer;
    };
}

static void BM_ValueQueueThroughput (benchmark::State& state)
{
    const int producers = (int) state.range (0);
    // Declared before the queue, so that it is destroyed after the queue that calls it.
    CountingCallback callback;
    PX_LockFreeValueQueue queue (6, &callback);
    queue.setListenerCallLapTime (50);
    queue.uploadData (juce::MemoryBlock ((size_t) numValues, true), false);

    long long expected = 0;

    for (auto _ : state)
    {
        std::vector<std::thread> threads;
        const int perProducer = eventsPerRound / producers;

        for (int p = 0; p < producers; ++p)
        {
            threads.emplace_back ([&queue, perProducer, p] {
                for (int i = 0; i < perProducer;)
                {
                    // Each producer has 64 indexes of its own: producer 2 writes 200 to 263, and
                    // the highest of all is 563, well inside the 3387 uploaded values. The last
                    // argument is true for every 32nd event, and i moves on only when a value is
                    // accepted, so refused ones are tried again.
                    if (queue.setValue ((juce::uint32) (p * 100 + (i & 63)), i & 0x7f, 1, (i & 31) == 0))
                        ++i;
                    else
                        std::this_thread::yield(); // lanes full: the consumer is busy catching up
                }
                queue.notify();
            });
        }

        for (auto& t : threads)
            t.join();

        // The total runs over all rounds, as the callback's count does: with one producer the
        // third round waits for 180000.
        expected += (long long) perProducer * producers;
        waitUntil (callback.handled, expected);
    }

    state.SetItemsProcessed ((int64_t) expected);
    queue.stopQueue();
}
// Real time is used because the work is done on other threads, which the benchmark thread's
// processor time would miss.
BENCHMARK (BM_ValueQueueThroughput)->Arg (1)->Arg (2)->Arg (6)->UseRealTime()->Unit (benchmark::kMillisecond);

static void BM_AbstractFifoBaselineThroughput (benchmark::State& state)
{
    FifoBaseline baseline;
    long long expected = 0;

    for (auto _ : state)
    {
        // The producer thread is created inside the timed loop, as in the queue's benchmark, so
        // both results carry that cost.
        std::thread producer ([&] {
            for (int i = 0; i < eventsPerRound;)
                if (baseline.push (i))
                    ++i;
                else
                    std::this_thread::yield();
        });
        producer.join();
        expected += eventsPerRound;
        waitUntil (baseline.handled, expected);
    }

    state.SetItemsProcessed ((int64_t) expected);
}
BENCHMARK (BM_AbstractFifoBaselineThroughput)->UseRealTime()->Unit (benchmark::kMillisecond);

static void BM_ValueQueueLatency (benchmark::State& state)
{
    CountingCallback callback;
    callback.latencyProbe = true;
    PX_LockFreeValueQueue queue (6, &callback);
    queue.uploadData (juce::MemoryBlock ((size_t) numValues, true), false);

    // Let the thread settle into its idle wait.
    juce::Thread::sleep (20);
    double totalMicroseconds = 0.0;
    long long count = 0;

    for (auto _ : state)
    {
        const auto before = callback.handled.load();
        const auto start = nowMicroseconds();
        // With at most one value in flight the result needs no retry, unlike in the throughput
        // run.
        queue.setValue (10, 64, 1, true);
        waitUntil (callback.handled, before + 1);
        // Safe to read now: the timestamp was stored before the count that ended the wait. The
        // counter is thus the time from just before the call to the callback, while the
        // benchmark's own time also includes noticing it.
        totalMicroseconds += callback.lastHandledAt.load() - start;
        ++count;
    }

    state.counters["latency_us"] = count > 0 ? totalMicroseconds / (double) count : 0.0;
    queue.stopQueue();
}
BENCHMARK (BM_ValueQueueLatency)->UseRealTime()->Unit (benchmark::kMicrosecond);

static void BM_AbstractFifoBaselineLatency (benchmark::State& state)
{
    FifoBaseline baseline;
    // The consumer is already running when this is set, so the flag is atomic, and the sleep gives
    // the thread time to see it and go idle.
    baseline.latencyProbe = true;
    juce::Thread::sleep (20);
    double totalMicroseconds = 0.0;
    long long count = 0;

    for (auto _ : state)
    {
        const auto before = baseline.handled.load();
        const auto start = nowMicroseconds();
        baseline.push (64);
        waitUntil (baseline.handled, before + 1);
        totalMicroseconds += baseline.lastHandledAt.load() - start;
        ++count;
    }

    // The mean over all iterations, worked out as for the value queue so that the two counters
    // compare directly.
    state.counters["latency_us"] = count > 0 ? totalMicroseconds / (double) count : 0.0;
}
BENCHMARK (BM_AbstractFifoBaselineLatency)->UseRealTime()->Unit (benchmark::kMicrosecond);
