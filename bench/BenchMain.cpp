#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <unistd.h>

#include "BenchVerdict.h"

#include "StartupProbe.h"

int main (int argc, char** argv)
{
    // A probe runs without the framework started here: it starts the framework itself, as
    // the process it stands for would.
    if (argc == 3 && std::strcmp (argv[1], holvarinStartupProbeFlag) == 0)
        return runHolvarinStartupProbe (argv[2]);

    // The verdict lines go with the console format; another format asked for gets the
    // library's own reporter. Colours only on a terminal, as the library's own does.
    bool console = true, colour = isatty (STDOUT_FILENO) != 0;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp (argv[i], "--benchmark_format=", 19) == 0)
            console = std::strcmp (argv[i] + 19, "console") == 0;
        else if (std::strncmp (argv[i], "--benchmark_color=", 18) == 0)
            colour = std::strcmp (argv[i] + 18, "true") == 0 || std::strcmp (argv[i] + 18, "always") == 0;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchVerdict::Reporter reporter (colour);
    benchmark::RunSpecifiedBenchmarks (console ? &reporter : nullptr);
    benchmark::Shutdown();
    return 0;
}
