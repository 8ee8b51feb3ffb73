#pragma once

#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "librarian/lists/PX_SingleProgramManager.h"
#include "plugin/PX_AudioProcessor.h"

/** The steps the file load benchmarks share: the yardstick a load is measured against, and
    the selection a load into the Single list starts from. */
namespace fileLoadSteps
{
    /** The yardstick of a load: the same file read into memory. */
    inline void readIntoMemory (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        benchmark::DoNotOptimize (bytes.getData());
    }

    /** Selects the Single list's first row, where a load into the list puts its first program. */
    inline void selectFirstSingleRow (PX_AudioProcessor& processor)
    {
        juce::SparseSet<int> firstRow;
        firstRow.addRange ({ 0, 1 });
        processor.getSingleProgramManager().setSelectedItems (firstRow);
    }
}
