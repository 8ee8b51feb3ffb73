#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

/** Every benchmark with a goal states it the same way, so a reader (or a script) finds each
    result in the output by one line:
        BENCH <benchmark>/<measure> ratio <R> target <T> met|missed
    A benchmark sets its measured value and its target as a pair of counters, which the
    console reporter of this program turns into that line once the benchmark has finished
    (a benchmark body runs several times while the library settles on its iterations, so it
    cannot print the line itself). For every goal here lower is better. */
namespace benchVerdict
{
    inline const std::string valuePrefix = "ratio_";
    inline const std::string targetPrefix = "target_";

    inline void set (benchmark::State& state, const std::string& measure, double value, double target)
    {
        state.counters[valuePrefix + measure] = value;
        state.counters[targetPrefix + measure] = target;
    }

    /** The console output with the verdict lines after each benchmark's own. */
    class Reporter : public benchmark::ConsoleReporter
    {
    public:
        explicit Reporter (bool colour)
            : benchmark::ConsoleReporter (colour ? OO_ColorTabular : OO_Tabular) {}

        void ReportRuns (const std::vector<Run>& runs) override
        {
            benchmark::ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                if (run.run_type != Run::RT_Iteration || run.error_occurred)
                    continue;

                auto name = run.run_name.function_name;
                if (name.rfind ("BM_", 0) == 0)
                    name = name.substr (3);

                for (const auto& [key, counter] : run.counters)
                {
                    if (key.rfind (valuePrefix, 0) != 0)
                        continue;

                    const auto measure = key.substr (valuePrefix.size());
                    const auto target = run.counters.find (targetPrefix + measure);
                    if (target == run.counters.end())
                        continue;

                    const double value = counter.value, goal = target->second.value;
                    GetOutputStream() << line (name + "/" + measure, value, goal) << '\n';
                }
            }
            GetOutputStream().flush();
        }

        static std::string line (const std::string& name, double value, double target)
        {
            char text[256];
            std::snprintf (text, sizeof (text), "BENCH %s ratio %.2f target %.2f %s", name.c_str(), value, target,
                           value <= target ? "met" : "missed");
            return text;
        }
    };
}
