// Start-up costs that only show in a fresh process: the first window a process opens and
// an instance created while no other instance is alive. Google Benchmark runs many
// iterations in one process, which would measure only the warm path, so these benchmarks
// start this program again with a probe argument; each probe runs in a process of its own,
// prints its numbers on one line and the benchmark reports their medians as counters.

#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include "BenchIsolation.h"
#include "BenchVerdict.h"
#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "../tests/support/MessagePump.h"

#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "editor/window/PX_Editor.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"

#include "StartupProbe.h"

namespace
{
    /** The instance's MIDI ports and settings folder kept away from the machine's own. */
    struct StartupProbeIsolation : BenchIsolation
    {
        StartupProbeIsolation() : BenchIsolation ("holvarin-startup-probe") {}
    };

    double startupProbeNow() { return juce::Time::getMillisecondCounterHiRes(); }

    /** Processor time of the calling thread in milliseconds: on a shared, loaded machine it
        tells the work done apart from the time spent waiting for a core. */
    double startupProbeThreadCpu()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    double startupProbeMedian (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;

        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 != 0 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    /** Resident memory of this process, in bytes. */
    double startupProbeResidentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return (double) resident * 4096.0;
    }

    std::unique_ptr<PX_Editor> startupProbeOpen (PX_AudioProcessor& processor, juce::Image& target)
    {
        std::unique_ptr<PX_Editor> window (dynamic_cast<PX_Editor*> (processor.createEditorIfNeeded()));
        juce::Graphics g (target);
        window->paintEntireComponent (g, true);
        return window;
    }

    void startupProbeClose (PX_AudioProcessor& processor, std::unique_ptr<PX_Editor>& window)
    {
        processor.editorBeingDeleted (window.get());
        window.reset();
    }

    /** The first window of the process, from the editor's construction to its first whole
        paint, then the median of five reopenings the same way. */
    void probeFirstWindow()
    {
        juce::ScopedJuceInitialiser_GUI framework;
        StartupProbeIsolation isolation;
        auto processor = isolation.createInstance();
        processor->getApplicationManager().activateSingleProgram (0);
        juce::Image target (juce::Image::RGB, PX_Editor::windowWidth, PX_Editor::fullHeight, true);

        auto start = startupProbeNow();
        auto startCpu = startupProbeThreadCpu();
        auto window = startupProbeOpen (*processor, target);
        const auto first = startupProbeNow() - start;
        const auto firstCpu = startupProbeThreadCpu() - startCpu;
        startupProbeClose (*processor, window);

        std::vector<double> reopened, reopenedCpu;
        for (int i = 0; i < 5; ++i)
        {
            start = startupProbeNow();
            startCpu = startupProbeThreadCpu();
            window = startupProbeOpen (*processor, target);
            reopened.push_back (startupProbeNow() - start);
            reopenedCpu.push_back (startupProbeThreadCpu() - startCpu);
            startupProbeClose (*processor, window);
        }

        std::printf ("first=%f reopen=%f firstCpu=%f reopenCpu=%f\n", first, startupProbeMedian (reopened),
                     firstCpu, startupProbeMedian (reopenedCpu));
        processor.reset();
    }

    /** Resident memory of a process whose window is open, painted whole and left idle for
        two seconds, as a Standalone sits after its start. The window stays off the screen:
        a virtual display without a window manager lacks the atoms a desktop window needs. */
    void probeIdleWindowMemory()
    {
        juce::ScopedJuceInitialiser_GUI framework;
        StartupProbeIsolation isolation;
        auto processor = isolation.createInstance();
        processor->getApplicationManager().activateSingleProgram (0);
        juce::Image target (juce::Image::RGB, PX_Editor::windowWidth, PX_Editor::fullHeight, true);
        auto window = startupProbeOpen (*processor, target);
        runMessageLoopFor (2000);
        std::printf ("rss=%f\n", startupProbeResidentBytes());
        startupProbeClose (*processor, window);
        processor.reset();
    }

    /** Instances created as a host creates them: each holds the framework's initialiser,
        so when none is alive the framework starts again and its shared objects (fonts
        among them) are made anew. Median of five creations of each kind. */
    void probeInstances()
    {
        StartupProbeIsolation isolation;
        std::vector<double> alone, beside;

        std::vector<double> aloneCpu, besideCpu;

        for (int i = 0; i < 6; ++i)
        {
            const auto start = startupProbeNow();
            const auto startCpu = startupProbeThreadCpu();
            juce::ScopedJuceInitialiser_GUI framework;
            auto processor = isolation.createInstance();
            const auto took = startupProbeNow() - start;
            const auto tookCpu = startupProbeThreadCpu() - startCpu;
            if (i > 0)   // the first also pays for loading this program's code and data
            {
                alone.push_back (took);
                aloneCpu.push_back (tookCpu);
            }
            processor.reset();
            runMessageLoopFor (1);
        }

        {
            juce::ScopedJuceInitialiser_GUI framework;
            auto other = isolation.createInstance();

            for (int i = 0; i < 5; ++i)
            {
                const auto start = startupProbeNow();
                const auto startCpu = startupProbeThreadCpu();
                juce::ScopedJuceInitialiser_GUI instanceFramework;
                auto processor = isolation.createInstance();
                beside.push_back (startupProbeNow() - start);
                besideCpu.push_back (startupProbeThreadCpu() - startCpu);
                processor.reset();
                runMessageLoopFor (1);
            }

            other.reset();
            runMessageLoopFor (1);
        }

        std::printf ("alone=%f beside=%f aloneCpu=%f besideCpu=%f\n", startupProbeMedian (alone), startupProbeMedian (beside),
                     startupProbeMedian (aloneCpu), startupProbeMedian (besideCpu));
    }

    /** Runs this program with the probe argument, once per sample, and gathers each
        number the probes print by its name. */
    std::map<std::string, std::vector<double>> runStartupProbes (const char* probe, int samples)
    {
        std::map<std::string, std::vector<double>> values;
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

        for (int i = 0; i < samples; ++i)
        {
            juce::ChildProcess child;
            if (! child.start (juce::StringArray { self, holvarinStartupProbeFlag, probe }, juce::ChildProcess::wantStdOut))
                continue;

            const auto output = child.readAllProcessOutput();
            child.waitForProcessToFinish (60000);

            for (const auto& token : juce::StringArray::fromTokens (output, " \n", ""))
                if (token.containsChar ('='))
                    values[token.upToFirstOccurrenceOf ("=", false, false).toStdString()]
                        .push_back (token.fromFirstOccurrenceOf ("=", false, false).getDoubleValue());
        }

        return values;
    }
}

int runHolvarinStartupProbe (const char* probe)
{
    const std::string name (probe);

    if (name == "first-window")
        probeFirstWindow();
    else if (name == "idle-memory")
        probeIdleWindowMemory();
    else if (name == "instances")
        probeInstances();
    else
        return 1;

    std::fflush (stdout);
    return 0;
}

/** Reports a measured median against its yardstick's, by the clock and by the message
    thread's processor time, with the goal for their ratio. */
static void reportStartupRatio (benchmark::State& state, std::map<std::string, std::vector<double>>& values,
                                const std::string& measured, const std::string& yardstick, double target)
{
    for (const auto* suffix : { "", "Cpu" })
    {
        const auto m = startupProbeMedian (values[measured + suffix]);
        const auto y = startupProbeMedian (values[yardstick + suffix]);
        const bool cpu = *suffix != '\0';
        const std::string unit = cpu ? "_cpu_ms" : "_ms";
        state.counters[measured + unit] = m;
        state.counters[yardstick + unit] = y;
        benchVerdict::set (state, cpu ? "processor_time" : "clock", y > 0.0 ? m / y : 0.0, target);
    }
}

/** The first window of a process against a reopened one, each sample a fresh process.
    Goal: the first within 4 times a reopened one. */
static void BM_FirstWindowAgainstReopened (benchmark::State& state)
{
    std::map<std::string, std::vector<double>> values;
    for (auto _ : state)
        values = runStartupProbes ("first-window", 5);

    reportStartupRatio (state, values, "first", "reopen", 4.0);
}
BENCHMARK (BM_FirstWindowAgainstReopened)->Iterations (1)->Unit (benchmark::kMillisecond);

/** Resident memory of a process with its window on screen once idle (median of three
    processes). Goal: within the 52 MB it took before the first window was made cheaper, so
    that no speed is bought with memory. */
static void BM_IdleWindowResidentMemory (benchmark::State& state)
{
    std::map<std::string, std::vector<double>> values;
    for (auto _ : state)
        values = runStartupProbes ("idle-memory", 3);

    const auto rss = startupProbeMedian (values["rss"]);
    benchVerdict::set (state, "MB", rss / (1024.0 * 1024.0), 52.0);
}
BENCHMARK (BM_IdleWindowResidentMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

/** Creating an instance while none is alive against creating one while another lives, as
    a host does both (median over three processes of each one's median). Goal: within 1.5
    times. */
static void BM_NewInstanceAloneAgainstBesideAnother (benchmark::State& state)
{
    std::map<std::string, std::vector<double>> values;
    for (auto _ : state)
        values = runStartupProbes ("instances", 3);

    reportStartupRatio (state, values, "alone", "beside", 1.5);
}
BENCHMARK (BM_NewInstanceAloneAgainstBesideAnother)->Iterations (1)->Unit (benchmark::kMillisecond);
