#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include "BenchIsolation.h"
#include <ctime>

#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_ParameterRouter.h"

// What recording for undo costs the parameter path: a knob sweep of 10,000 host-automation
// moves through the path's handling, once while the host plays (the path records nothing)
// and once while it is stopped (every move is pushed to the undo engine). The ratio of the
// two times is the cost of recording.

namespace
{
    constexpr int movesPerSweep = 10000;
    constexpr int hostAutomation = 2;
    constexpr int cutoff = 40;

    struct UndoBenchEnvironment : BenchIsolation
    {
        UndoBenchEnvironment() : BenchIsolation ("holvarin-undo-bench") {}
    };

    struct Head : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        PositionInfo position;
    };

    /** Plays or stops the host transport; the next block tells the processor. */
    void setHostPlaying (PX_AudioProcessor& processor, Head& head, bool playing)
    {
        juce::AudioBuffer<float> audio (2, 64);
        juce::MidiBuffer midi;
        head.position.setIsPlaying (playing);
        processor.processBlock (audio, midi); // also takes what the sweep queued for the host
    }

    double threadCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    struct SweepTime
    {
        double wallMs, cpuMs;
    };

    /** The sweep's wall time and the CPU time of the path's own thread, which a loaded
        machine's scheduling does not blur. The router is built over the instance's processor
        and manager as the manager builds its own, and is handed the instance's queue, whose
        cached values give each move its old value. */
    SweepTime sweep (PX_ParameterRouter& router, PX_LockFreeValueQueue* queue, unsigned int index)
    {
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        const auto cpuStart = threadCpuMs();

        for (int i = 0; i < movesPerSweep; ++i)
            benchmark::DoNotOptimize (router.handleParameterValueChange (queue, index, i % 128, hostAutomation));

        return { juce::Time::getMillisecondCounterHiRes() - wallStart, threadCpuMs() - cpuStart };
    }
}

/** The same sweep without and with recording in every iteration, so a machine whose load
    changes during the run affects both alike. The iteration time is the recorded sweep;
    the counters give both times and their ratio. */
static void BM_KnobSweepUndoRecordingRatio (benchmark::State& state)
{
    UndoBenchEnvironment environment;
    auto processor = environment.createInstance();
    auto& manager = processor->getApplicationManager();
    manager.activateSingleProgram (0);
    manager.openDataMidiOutput (processor->getMidiDeviceManager().getOutputId ("Virtual Synth"), false, 0);

    Head head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (44100.0, 64);
    const auto index = (unsigned int) manager.findVstIndex (cutoff, 0, 0);
    PX_ParameterRouter router (*processor, *processor, manager);
    auto* queue = manager.getValueQueue();

    SweepTime without { 0.0, 0.0 }, with { 0.0, 0.0 };

    for (auto _ : state)
    {
        setHostPlaying (*processor, head, true);   // a playing host: the path records nothing
        const auto a = sweep (router, queue, index);

        setHostPlaying (*processor, head, false);  // stopped: every move goes to the engine
        const auto b = sweep (router, queue, index);

        without.wallMs += a.wallMs;
        without.cpuMs += a.cpuMs;
        with.wallMs += b.wallMs;
        with.cpuMs += b.cpuMs;
        state.SetIterationTime (b.wallMs / 1000.0);

        juce::Thread::sleep (5); // the engine works off the sweep before the next round
    }

    const auto n = (double) state.iterations();
    state.counters["withoutMs"] = benchmark::Counter (without.wallMs / n);
    state.counters["withMs"] = benchmark::Counter (with.wallMs / n);
    state.counters["wallRatio"] = benchmark::Counter (without.wallMs > 0.0 ? with.wallMs / without.wallMs : 0.0);
    state.counters["cpuRatio"] = benchmark::Counter (without.cpuMs > 0.0 ? with.cpuMs / without.cpuMs : 0.0);

    processor->setPlayHead (nullptr);
    processor.reset();
}
BENCHMARK (BM_KnobSweepUndoRecordingRatio)->UseManualTime()->Unit (benchmark::kMillisecond);
