#pragma once

#include <benchmark/benchmark.h>
#include "BenchVerdict.h"
#include <chrono>
#include <ctime>

/** A load measured against its yardstick (reading the same file, or saving the same state)
    in the same iteration, so a machine whose load changes during the run slows both alike.
    The iteration time is the load's wall time. The counters give both mean times and the
    ratio of the wall times and of the measuring thread's processor times (which a loaded
    machine's scheduling does not blur); the goal is stated for the measures it holds for. */
class LoadRatio
{
public:
    enum class Goal
    {
        clockAndProcessorTime,
        processorTime
    };

    explicit LoadRatio (double targetRatio, Goal g = Goal::clockAndProcessorTime) : target (targetRatio), goal (g) {}

    /** Runs the yardstick once and adds its time. */
    template <typename Work>
    void timeYardstick (Work&& work)
    {
        const auto t = timeOnce (work);
        yardstick.wall += t.wall;
        yardstick.cpu += t.cpu;
    }

    /** Runs the load once, adds its time and sets it as the iteration time. */
    template <typename Work>
    void timeLoad (benchmark::State& state, Work&& work)
    {
        const auto t = timeOnce (work);
        load.wall += t.wall;
        load.cpu += t.cpu;
        state.SetIterationTime (t.wall);
    }

    void report (benchmark::State& state) const
    {
        const auto n = (double) state.iterations();

        if (n <= 0.0 || yardstick.wall <= 0.0 || yardstick.cpu <= 0.0)
            return;

        const auto wallRatio = load.wall / yardstick.wall;
        const auto cpuRatio = load.cpu / yardstick.cpu;
        state.counters["yardstickUs"] = benchmark::Counter (yardstick.wall * 1.0e6 / n);
        state.counters["loadUs"] = benchmark::Counter (load.wall * 1.0e6 / n);
        benchVerdict::set (state, "processor_time", cpuRatio, target);
        if (goal == Goal::clockAndProcessorTime)
            benchVerdict::set (state, "clock", wallRatio, target);
        else
            state.counters["clockRatio"] = wallRatio;
    }

private:
    struct Seconds
    {
        double wall = 0.0, cpu = 0.0;
    };

    static double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec / 1.0e9;
    }

    template <typename Work>
    static Seconds timeOnce (Work& work)
    {
        const auto cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        return { wall, threadCpuSeconds() - cpuStart };
    }

    double target;
    Goal goal;
    Seconds yardstick, load;
};
