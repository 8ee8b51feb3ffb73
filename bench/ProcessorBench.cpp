#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include "BenchIsolation.h"
#include <malloc.h>
#include "../tests/support/MessagePump.h"

#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_AudioProcessor.h"

namespace
{
    /** Keeps the instance away from the machine's MIDI ports and settings file. */
    struct IsolatedEnvironment : BenchIsolation
    {
        IsolatedEnvironment() : BenchIsolation ("holvarin-bench") {}
    };

    size_t heapInUse()
    {
        return mallinfo2().uordblks;
    }
}

/** Building and destroying one plug-in instance: the catalogue, every manager and the
    3,200 programs. The counter "heapBytes" is the heap one instance holds while alive. */
static void BM_ProcessorCreateAndDestroy (benchmark::State& state)
{
    IsolatedEnvironment environment;
    size_t heapBytes = 0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto processor = environment.createInstance();
        heapBytes = heapInUse() - before;
        benchmark::DoNotOptimize (processor.get());
        processor.reset();
        runMessageLoopFor (1);
    }

    state.counters["heapBytes"] = (double) heapBytes;
}
BENCHMARK (BM_ProcessorCreateAndDestroy)->Unit (benchmark::kMillisecond);
