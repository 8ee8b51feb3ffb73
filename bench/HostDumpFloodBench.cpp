#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include "BenchIsolation.h"
#include "BenchVerdict.h"
#include <ctime>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <vector>
#include "../tests/support/MessagePump.h"

#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"

// Floods of program dumps through the host's MIDI input, as a host sends them in the MIDI
// buffer of processBlock: what the instance's heap holds afterwards (the undo histories are
// bounded), and how long the audio thread spends on a block of many small SysEx messages
// (it only copies them for the host input's own thread).

namespace
{
    constexpr int blockSamples = 512;
    constexpr double megabyte = 1024.0 * 1024.0;
    constexpr int singleKind = 0x10, multiKind = 0x11;

    struct FloodBenchEnvironment : BenchIsolation
    {
        FloodBenchEnvironment() : BenchIsolation ("holvarin-flood-bench") {}
    };

    size_t heapInUse()
    {
        return mallinfo2().uordblks;
    }

    double threadCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    /** Page faults the calling thread has taken so far. */
    long threadPageFaults()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    struct Instance
    {
        explicit Instance (BenchIsolation& environment) : processor (environment.createInstance())
        {
            processor->setPlayHead (&head);
            processor->prepareToPlay (48000.0, blockSamples);
            manager().activateSingleProgram (0);
            manager().activateMultiProgram (0);
        }

        ~Instance()
        {
            processor->setPlayHead (nullptr);
            processor.reset();
        }

        PX_ApplicationManager& manager() { return processor->getApplicationManager(); }

        /** A dump of that kind whose bytes are all fill but for the name. */
        juce::MidiMessage dump (int kind, int bank, int program, juce::uint8 fill, const juce::String& name)
        {
            juce::MemoryBlock body;
            body.setSize (256);
            body.fillWith (fill);

            for (int i = 0; i < 10; ++i)
                static_cast<char*> (body.getData())[(kind == singleKind ? 240 : 4) + i] = i < name.length() ? (char) name[i] : ' ';

            manager().createProgramDump (body, kind, bank, program);
            return manager().createSysExMessage (body, 0, true);
        }

        juce::String nameOf (int kind, int bank, int program)
        {
            return kind == singleKind ? processor->getSingleProgram ((bank - 1) * 128 + program).getName()
                                      : processor->getMultiProgram (program).getName();
        }

        /** One block of the host; returns the audio thread's processor time in ms. */
        double runBlock (juce::MidiBuffer& midi, double& wallMs)
        {
            long faults = 0;
            return runBlock (midi, wallMs, faults);
        }

        /** The same, and the page faults the audio thread took in it. */
        double runBlock (juce::MidiBuffer& midi, double& wallMs, long& pageFaults)
        {
            const auto faultsBefore = threadPageFaults();
            const auto wallStart = juce::Time::getMillisecondCounterHiRes();
            const auto cpuStart = threadCpuMs();
            processor->processBlock (audio, midi);
            const auto cpu = threadCpuMs() - cpuStart;
            wallMs = juce::Time::getMillisecondCounterHiRes() - wallStart;
            pageFaults = threadPageFaults() - faultsBefore;
            return cpu;
        }

        /** Waits until the host input's thread has handled the dump of that name, and so
            everything handed to it before. */
        void waitUntilNamed (int kind, int bank, int program, const juce::String& name)
        {
            while (nameOf (kind, bank, program) != name)
                runMessageLoopFor (1);
        }

        struct Head : public juce::AudioPlayHead
        {
            juce::Optional<PositionInfo> getPosition() const override { return PositionInfo(); }
        };

        Head head;
        std::unique_ptr<PX_AudioProcessor> processor;
        juce::AudioBuffer<float> audio { 2, blockSamples };
    };

    /** Sends count dumps of that kind, a hundred a block, spread over the programs of banks A
        to H (Singles) or over the 128 Multis, and reports the heap the instance holds more
        afterwards against the target. */
    void flood (benchmark::State& state, int kind, int count, double targetMegabytes)
    {
        FloodBenchEnvironment environment;
        double heldMegabytes = 0.0;

        for (auto _ : state)
        {
            Instance instance (environment);
            runMessageLoopFor (1);
            const auto before = heapInUse();
            const auto start = juce::Time::getMillisecondCounterHiRes();

            for (int sent = 0; sent < count;)
            {
                juce::MidiBuffer midi;

                int bank = 1, program = 0;
                juce::String name;

                for (int i = 0; i < 100 && sent < count; ++i, ++sent)
                {
                    program = sent % 128;
                    bank = kind == singleKind ? 1 + (sent / 128) % 8 : 1;
                    name = "Flood" + juce::String (sent).paddedLeft ('0', 5);
                    midi.addEvent (instance.dump (kind, bank, program, (juce::uint8) (sent % 100), name), i);
                }

                double wall = 0.0;
                instance.runBlock (midi, wall);
                instance.waitUntilNamed (kind, bank, program, name);
            }

            state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
            heldMegabytes = (double) (heapInUse() - before) / megabyte;
        }

        benchVerdict::set (state, "heap_MB", heldMegabytes, targetMegabytes);
    }
}

/** 20,000 Multi dumps (about 12 KB of undo each): the histories stop at their bound of 32 MiB,
    so the heap the instance holds afterwards stays near it. */
static void BM_HostMultiDumpFloodHeap (benchmark::State& state)
{
    flood (state, multiKind, 20000, 36.0);
}
BENCHMARK (BM_HostMultiDumpFloodHeap)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

/** 100,000 Single dumps over the 1024 Singles. */
static void BM_HostSingleDumpFloodHeap (benchmark::State& state)
{
    flood (state, singleKind, 100000, 36.0);
}
BENCHMARK (BM_HostSingleDumpFloodHeap)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

/** The slowest of 50 blocks that each carry 1,000 small SysEx messages (parameter messages of
    the Multi page): the audio thread's processor time per block, which a loaded machine's
    scheduling does not blur; the clock time is a counter beside it. */
static void BM_HostBlockOfSmallSysEx (benchmark::State& state)
{
    FloodBenchEnvironment environment;
    Instance instance (environment);
    runMessageLoopFor (1);
    int marks = 0;
    double slowestCpuMs = 0.0, slowestWallMs = 0.0;

    for (auto _ : state)
    {
        juce::MidiBuffer midi;

        for (int i = 0; i < 1000; ++i)
        {
            const juce::uint8 message[] = { 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, (juce::uint8) (i % 16), 0x16,
                                            (juce::uint8) (i % 128), 0xF7 };
            midi.addEvent (message, (int) sizeof (message), i % blockSamples);
        }

        double wall = 0.0;
        const auto cpu = instance.runBlock (midi, wall);
        state.SetIterationTime (wall / 1000.0);
        slowestCpuMs = juce::jmax (slowestCpuMs, cpu);
        slowestWallMs = juce::jmax (slowestWallMs, wall);

        // A dump to the last Single after the block, handled after all of it.
        const auto mark = "Mark" + juce::String (++marks).paddedLeft ('0', 6);
        juce::MidiBuffer marker;
        marker.addEvent (instance.dump (singleKind, 8, 127, 0, mark), 0);
        instance.runBlock (marker, wall);
        instance.waitUntilNamed (singleKind, 8, 127, mark);
    }

    state.counters["slowestClockMs"] = slowestWallMs;
    benchVerdict::set (state, "slowest_block_processor_ms", slowestCpuMs, 1.0);
}
BENCHMARK (BM_HostBlockOfSmallSysEx)->Iterations (50)->UseManualTime()->Unit (benchmark::kMillisecond);

/** A fresh instance's first blocks of a host's SysEx flood against its later ones: 60 blocks
    of 100 Single dumps each, each handled before the next; the first 38 write the host
    input's hand-off through once (1 MiB), the rest write it again. The audio thread's
    processor time and page faults per block, for the first block, the slowest of the first
    pass and the slowest later one; five instances, the worst of each. Memory the audio thread
    meets for the first time costs it a page fault a page, which the kernel may make wait
    behind other threads of the process. */
static void BM_HostFloodFirstBlocks (benchmark::State& state)
{
    FloodBenchEnvironment environment;
    constexpr int blocks = 60, firstPass = 38, dumpsPerBlock = 100;
    double firstMs = 0.0, firstPassMs = 0.0, laterMs = 0.0;
    long firstFaults = 0, firstPassFaults = 0, laterFaults = 0;

    for (auto _ : state)
    {
        Instance instance (environment);
        runMessageLoopFor (1);
        long passFaults = 0, afterFaults = 0;
        double passMs = 0.0;   // this iteration's slowest block of the first pass

        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            juce::String name;

            for (int i = 0; i < dumpsPerBlock; ++i)
            {
                const int sent = b * dumpsPerBlock + i;
                name = "First" + juce::String (sent).paddedLeft ('0', 5);
                midi.addEvent (instance.dump (singleKind, 1 + (sent / 128) % 8, sent % 128, (juce::uint8) (sent % 100), name), i);
            }

            double wall = 0.0;
            long faults = 0;
            const auto cpu = instance.runBlock (midi, wall, faults);

            if (b == 0)
            {
                firstMs = juce::jmax (firstMs, cpu);
                firstFaults = juce::jmax (firstFaults, faults);
            }

            if (b < firstPass)
            {
                passMs = juce::jmax (passMs, cpu);
                passFaults += faults;
            }
            else
            {
                laterMs = juce::jmax (laterMs, cpu);
                afterFaults += faults;
            }

            const int last = b * dumpsPerBlock + dumpsPerBlock - 1;
            instance.waitUntilNamed (singleKind, 1 + (last / 128) % 8, last % 128, name);
        }

        firstPassMs = juce::jmax (firstPassMs, passMs);
        firstPassFaults = juce::jmax (firstPassFaults, passFaults);
        laterFaults = juce::jmax (laterFaults, afterFaults);
        state.SetIterationTime (passMs / 1000.0);
    }

    state.counters["firstBlockMs"] = firstMs;
    state.counters["firstBlockFaults"] = (double) firstFaults;
    state.counters["firstPassFaults"] = (double) firstPassFaults;
    state.counters["laterBlockMs"] = laterMs;
    state.counters["laterFaults"] = (double) laterFaults;
    benchVerdict::set (state, "first_pass_slowest_block_processor_ms", firstPassMs, 1.0);
}
BENCHMARK (BM_HostFloodFirstBlocks)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
