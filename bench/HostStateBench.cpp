#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BenchIsolation.h"

#include "midi/PX_MidiClock.h"
#include "midi/PX_MidiTimecode.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_AudioProcessor.h"

#include <atomic>
#include <cstdlib>
#include "../tests/support/MessagePump.h"
#include "LoadRatio.h"

//==============================================================================
// Heap allocations made by the thread that measures, counted through the C allocator that
// every allocation of the program goes through (operator new and the framework's blocks).
namespace
{
    thread_local bool countThisThread = false;
    std::atomic<long> allocationsCounted { 0 };

    void noteAllocation() noexcept
    {
        if (countThisThread)
            allocationsCounted.fetch_add (1, std::memory_order_relaxed);
    }

    struct CountAllocations
    {
        CountAllocations()
        {
            allocationsCounted.store (0);
            countThisThread = true;
        }
        ~CountAllocations() { countThisThread = false; }
        long count() const { return allocationsCounted.load(); }
    };
}

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }
    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }
    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }
}

namespace
{
    /** Keeps the instance away from the machine's MIDI ports and settings file. */
    struct Environment : BenchIsolation
    {
        Environment() : BenchIsolation ("holvarin-hostbench") {}
    };

    struct Head : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        PositionInfo position;
    };

    void pump() { runMessageLoopFor (1); }
}

/** The host asks for the state: the whole session binary (3,200 programs) and the
    settings element. */
static void BM_GetStateInformation (benchmark::State& state)
{
    Environment environment;
    const auto instance = environment.createInstance();
    auto& processor = *instance;
    juce::MemoryBlock chunk;

    for (auto _ : state)
    {
        chunk.reset();
        processor.getStateInformation (chunk);
        benchmark::DoNotOptimize (chunk.getData());
    }

    state.counters["stateBytes"] = (double) chunk.getSize();
    pump();
}
BENCHMARK (BM_GetStateInformation)->Unit (benchmark::kMillisecond);

/** The host restores a project: settings, ports, every program memory, activation. */
static void BM_SetStateInformation (benchmark::State& state)
{
    Environment environment;
    const auto instance = environment.createInstance();
    auto& processor = *instance;
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    for (auto _ : state)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        pump();
    }
}
BENCHMARK (BM_SetStateInformation)->Unit (benchmark::kMillisecond);

/** The host saves the project and restores it, both in every iteration: the restore
    (setStateInformation until it returns) against the save (getStateInformation). What the
    restore posts is delivered between iterations, untimed. Goal: within five times. */
static void BM_HostStateRestoreRatio (benchmark::State& state)
{
    Environment environment;
    const auto instance = environment.createInstance();
    auto& processor = *instance;
    juce::MemoryBlock chunk;
    LoadRatio ratio (5.0);

    for (auto _ : state)
    {
        chunk.reset();
        ratio.timeYardstick ([&] { processor.getStateInformation (chunk); });
        ratio.timeLoad (state, [&] { processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });

        for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {}
    }

    ratio.report (state);
    pump();
}
BENCHMARK (BM_HostStateRestoreRatio)->UseManualTime()->Unit (benchmark::kMillisecond);

/** Runs one generator over blocks of a playing transport (the block size is the argument)
    and counts the heap allocations it makes per block. */
template <typename Generate>
static void runGeneratorBlocks (benchmark::State& state, Generate&& generate)
{
    juce::AudioPlayHead::CurrentPositionInfo info;
    info.isPlaying = true;
    juce::MidiBuffer buffer;
    buffer.ensureSize (2048);
    const auto numSamples = (int) state.range (0);
    long allocations = 0;

    for (auto _ : state)
    {
        buffer.clear();
        {
            CountAllocations counter;
            generate (info, buffer, numSamples);
            allocations += counter.count();
        }
        info.ppqPosition += numSamples * 2.0 / 44100.0;
    }

    state.counters["allocationsPerBlock"] = (double) allocations / (double) state.iterations();
}

/** MIDI clock for one block of a playing transport. */
static void BM_MidiClockBlock (benchmark::State& state)
{
    PX_MidiClock clock;
    runGeneratorBlocks (state, [&] (auto& info, auto& buffer, int numSamples) {
        clock.generateMidiclock (info, &buffer, numSamples, 44100.0);
    });
}
BENCHMARK (BM_MidiClockBlock)->Arg (64)->Arg (512)->Arg (4096);

/** MIDI time code at 30 frames per second for one block of a playing transport. */
static void BM_MidiTimecodeBlock (benchmark::State& state)
{
    PX_MidiTimecode timecode;
    runGeneratorBlocks (state, [&] (auto& info, auto& buffer, int numSamples) {
        timecode.generateMidiTimecode (info, &buffer, numSamples, 44100.0, 3);
    });
}
BENCHMARK (BM_MidiTimecodeBlock)->Arg (64)->Arg (512)->Arg (4096);

/** A whole audio block of a playing host with clock and time code sent to a port; the
    counter shows the heap allocations the audio thread makes per block. */
static void BM_ProcessBlockWithClockAndTimecode (benchmark::State& state)
{
    Environment environment;
    const auto instance = environment.createInstance();
    auto& processor = *instance;
    Head head;
    head.position.setBpm (120.0);
    head.position.setIsPlaying (true);
    head.position.setPpqPosition (0.0);
    processor.setPlayHead (&head);
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.setStateInformation (nullptr, 0);      // activates Single 0: the queue runs
    processor.getApplicationManager().openMidiClockOutput (0);
    processor.getApplicationManager().openMTCOutput (0);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // What the instance queued for the host at start-up goes out first, and the program
    // takes the host's tempo.
    for (int i = 0; i < 8; ++i)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        juce::Thread::sleep (5);
        pump();
    }

    long allocations = 0;
    double ppq = 0.0;

    for (auto _ : state)
    {
        midi.clear();
        head.position.setPpqPosition (ppq);
        {
            CountAllocations counter;
            processor.processBlock (audio, midi);
            allocations += counter.count();
        }
        ppq += 512 * 2.0 / 48000.0;
    }

    state.counters["allocationsPerBlock"] = (double) allocations / (double) state.iterations();
    processor.releaseResources();
    pump();
}
BENCHMARK (BM_ProcessBlockWithClockAndTimecode);
