#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BenchIsolation.h"
#include "BenchVerdict.h"

#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_StandaloneApp.h"
#include "core/types/PX_WakeCounter.h"
#include "editor/window/PX_Editor.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#if JUCE_LINUX
    #include <dirent.h>
    #include <sys/syscall.h>
    #include <unistd.h>
#endif

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// With the window open and untouched, how often the plug-in's own timers and threads wake
// up. Each thread's wake-ups are its voluntary context switches (every wait that blocked and
// was woken), read from the system's per-thread counters; the timers count their callbacks.
// The message loop runs as a host's does, asleep until something arrives, so the message
// thread's switches are its real wake-ups too. As in the window benchmark the window is not
// given a peer of its own on the screen: the framework's per-window timers (its 60 Hz
// frame clock among them) run for any window, a minimal one as well, and are not the
// plug-in's. The framework's own timer thread wakes every 100 ms whatever runs; it is shown
// apart and left out of the total. The Standalone program's watch over window events read in
// behind its loop runs as the program keeps it, so its checks count on the message thread.

namespace
{
    constexpr double idleTargetPerSecond = 2.0;
    constexpr int idleSettleMs = 6000;   // the status bar's opening text goes after 5 s
    constexpr int idleMeasureMs = 10000;

    struct IdleEnvironment : BenchIsolation
    {
        IdleEnvironment()
            : BenchIsolation ("holvarin-idle-bench")
        {
            processor = createInstance();
            processor->getApplicationManager().activateSingleProgram (0);
        }

        ~IdleEnvironment()
        {
            processor.reset();
        }

        std::unique_ptr<PX_AudioProcessor> processor;
    };

    struct ThreadSample
    {
        std::string name;
        long long switches = 0;
    };

    /** Voluntary context switches of every thread of the process, by thread id. */
    std::map<long, ThreadSample> sampleThreads()
    {
        std::map<long, ThreadSample> result;
#if JUCE_LINUX
        if (auto* dir = opendir ("/proc/self/task"))
        {
            while (auto* entry = readdir (dir))
            {
                const long tid = std::atol (entry->d_name);
                if (tid <= 0)
                    continue;

                const std::string base = std::string ("/proc/self/task/") + entry->d_name;
                ThreadSample sample;
                std::ifstream comm (base + "/comm");
                std::getline (comm, sample.name);

                std::ifstream status (base + "/status");
                std::string line;
                while (std::getline (status, line))
                    if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                        sample.switches = std::atoll (line.c_str() + 24);

                result[tid] = sample;
            }
            closedir (dir);
        }
#endif
        return result;
    }

    /** Sleeps as a host's message loop does until the time is over; a thread of the
        benchmark's own posts the message that ends it. Returns that thread's id. */
    long runMessageLoopAsleepFor (int milliseconds)
    {
        std::atomic<bool> over { false };
        std::atomic<long> wakerId { 0 };

        std::thread waker ([&] {
#if JUCE_LINUX
            wakerId = (long) syscall (SYS_gettid);
#endif
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
            juce::MessageManager::callAsync ([&] { over = true; });
        });

        while (! over)
            juce::dispatchNextMessageOnSystemQueue (false);

        waker.join();
        return wakerId;
    }

    std::uint64_t ourTimerAndLoopCount (PX_WakeCounter::Source s) { return PX_WakeCounter::get (s); }
}

/** Opens the window, leaves it alone for a while, then counts the
    wake-ups of 10 s by source. Reported per second; the target is 2 a second in total
    for the plug-in's own threads and the message thread. */
static void BM_IdleWindowWakeUps (benchmark::State& state)
{
    for (auto _ : state)
    {
        IdleEnvironment env;
        std::unique_ptr<PX_Editor> window (dynamic_cast<PX_Editor*> (env.processor->createEditorIfNeeded()));
        window->setVisible (true);
        auto queuedWindowEvents = PX_StandaloneApp::watchQueuedWindowEvents();

        runMessageLoopAsleepFor (idleSettleMs);

        std::array<std::uint64_t, (size_t) PX_WakeCounter::numSources> before {};
        for (int i = 0; i < PX_WakeCounter::numSources; ++i)
            before[(size_t) i] = ourTimerAndLoopCount ((PX_WakeCounter::Source) i);

        const auto threadsBefore = sampleThreads();
        const auto wakerId = runMessageLoopAsleepFor (idleMeasureMs);
        const auto threadsAfter = sampleThreads();

        const double seconds = idleMeasureMs / 1000.0;
#if JUCE_LINUX
        const long messageThreadId = (long) getpid();
#else
        const long messageThreadId = 0;
#endif

        std::printf ("\nIdle window, wake-ups per second over %.0f s:\n", seconds);
        std::printf ("  by counter in the code\n");
        for (int i = 0; i < PX_WakeCounter::numSources; ++i)
        {
            const auto s = (PX_WakeCounter::Source) i;
            const double rate = (double) (ourTimerAndLoopCount (s) - before[(size_t) i]) / seconds;
            std::printf ("    %-28s %7.2f\n", PX_WakeCounter::getName (s), rate);
            state.counters[std::string ("counter ") + PX_WakeCounter::getName (s)] = rate;
        }

        double ours = 0.0, framework = 0.0;
        std::printf ("  by thread (voluntary context switches)\n");
        for (const auto& [tid, after] : threadsAfter)
        {
            if (tid == wakerId)
                continue;

            const auto found = threadsBefore.find (tid);
            const long long woken = after.switches - (found != threadsBefore.end() ? found->second.switches : 0);
            const double rate = (double) woken / seconds;
            const bool isFramework = after.name == "JUCE Timer";
            const char* role = tid == messageThreadId ? "message thread" : (isFramework ? "framework, not counted" : "plug-in thread");

            std::printf ("    %-16s tid %-7ld %-24s %7.2f\n", after.name.c_str(), tid, role, rate);

            if (isFramework)
                framework += rate;
            else
                ours += rate;
        }

        std::printf ("  total of the plug-in's threads and the message thread: %.2f /s, target %.1f /s, ratio %.2f\n",
                     ours, idleTargetPerSecond, ours / idleTargetPerSecond);
        std::printf ("  (the framework's timer thread, which wakes every 100 ms in any window: %.2f /s)\n", framework);

        benchVerdict::set (state, "per_second", ours, idleTargetPerSecond);

        queuedWindowEvents.reset();
        env.processor->editorBeingDeleted (window.get());
        window.reset();
    }
}
BENCHMARK (BM_IdleWindowWakeUps)->Iterations (1)->Unit (benchmark::kSecond);
