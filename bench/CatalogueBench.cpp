#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include "catalogue/PX_HLControls.h"

// Every plug-in instance builds the whole catalogue in its constructor.
static void CatalogueConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        PX_HLControls controls;
        benchmark::DoNotOptimize (controls.numQueuedControls);
    }
}
BENCHMARK (CatalogueConstruction)->Unit (benchmark::kMillisecond);

// An edit page takes its controls once each time it is built.
static void CatalogueControlsOfOnePage (benchmark::State& state)
{
    const PX_HLControls controls;

    for (auto _ : state)
    {
        juce::Array<PX_CtrlPropertySet> found;
        benchmark::DoNotOptimize (controls.getCtrlProperties (found, 0, 0));
    }
}
BENCHMARK (CatalogueControlsOfOnePage)->Unit (benchmark::kMicrosecond);

// Every parameter change finds its VST index by a linear scan; the last entry is the worst case.
static void CatalogueFindLastEncodedIndex (benchmark::State& state)
{
    const PX_HLControls controls;
    const auto last = controls.ctrlProperties.encodedIndexes.getLast();

    for (auto _ : state)
        benchmark::DoNotOptimize (controls.getVstIndexOfEncodedIndex (last));
}
BENCHMARK (CatalogueFindLastEncodedIndex);
