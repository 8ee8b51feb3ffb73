#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>

#include "core/queue/PX_QueuedPositions.h"

class IfcProcessor;
class IfcAppManager;

/** Translates between the value queue's values block (one byte per queued control, by VST
    index) and the programs' own data blocks: it fills a block from the active Single, from a
    Multi with its parts, or from single parts, and writes a block back into those programs.

    Part ranges are one-based, start included and end excluded ({1, 17} for all 16 parts).

    A write-back only touches the programs whose share of the block was last filled from them:
    a block that never held a program's values (a Multi that was never activated, say, whose
    share is still zero) must not overwrite that program, and only the values that differ
    from what the program reads now are written, so a program left as it was activated keeps
    every byte (see writeIfChanged in the source). Callers run these operations under
    the application manager's lock, between the queue's download and upload; the record of
    what was filled is atomic all the same. */
class PX_ValueQueueManager
{
public:
    /** The positions say where each byte of a block lives in the programs. */
    PX_ValueQueueManager (IfcProcessor& processor, IfcAppManager& appManager, PX_QueuedPositions positions);

    void fillQueueFromSingleProgram (juce::MemoryBlock& block, int singleIndex);
    void fillQueueFromMultiProgram (juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts);
    void fillQueueFromMultipartProgram (juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts);
    void readFromQueueToSingleProgram (const juce::MemoryBlock& block, int singleIndex);
    void readFromQueueToMultiProgram (const juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts);

    /** The Multi whose part (1 to 16) the block's share of that part holds, -1 when none. */
    int getPartShareSource (int part) const noexcept;

private:
    IfcProcessor& processor;
    const PX_QueuedPositions positions;

    std::atomic<int> singleShare { -1 };
    std::atomic<int> multiShare { -1 };
    std::array<std::atomic<int>, 17> partShares; // index 1 to 16

    JUCE_DECLARE_NON_COPYABLE (PX_ValueQueueManager)
};
