// Minimal form; the full class replaces this.
#pragma once

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

/** Copies programs into the value queue's values block (one byte per queued control, by
    VST index) and writes such a block back into the programs. Holds no state; callers run
    it between the queue's download and upload. Part ranges are one-based, end excluded. */
class PX_ValueQueueManager
{
public:
    PX_ValueQueueManager (IfcProcessor& processor, IfcAppManager& appManager);

    void fillQueueFromSingleProgram (juce::MemoryBlock& block, int singleIndex);
    void fillQueueFromMultiProgram (juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts);
    void fillQueueFromMultipartProgram (juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts);
    void readFromQueueToSingleProgram (const juce::MemoryBlock& block, int singleIndex);
    void readFromQueueToMultiProgram (const juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts);

private:
    IfcProcessor& processor;
    IfcAppManager& appManager;

    JUCE_DECLARE_NON_COPYABLE (PX_ValueQueueManager)
};
