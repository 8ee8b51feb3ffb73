#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include <cstring>

#include "StartupProbe.h"

int main (int argc, char** argv)
{
    // A probe runs without the framework started here: it starts the framework itself, as
    // the process it stands for would.
    if (argc == 3 && std::strcmp (argv[1], holvarinStartupProbeFlag) == 0)
        return runHolvarinStartupProbe (argv[2]);

    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
