#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BenchIsolation.h"

#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"

namespace
{
    /** Keeps the instance away from the machine's MIDI ports and settings file. */
    struct ActivationEnvironment : BenchIsolation
    {
        ActivationEnvironment() : BenchIsolation ("holvarin-activation-bench") {}
    };
}

/** One Single activation with the value queue running, as a musician stepping through
    programs does it: the edited Single's values go back, the next one's fill the queue and
    the queue thread restarts. */
static void BM_ActivateSingleProgram (benchmark::State& state)
{
    ActivationEnvironment environment;
    auto processor = environment.createInstance();
    auto& manager = processor->getApplicationManager();
    manager.activateSingleProgram (0);

    int next = 1;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (manager.activateSingleProgram (next));
        next = (next + 1) % 128;
    }

    processor.reset();
}
BENCHMARK (BM_ActivateSingleProgram)->Unit (benchmark::kMillisecond);
