#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>

#include "core/queue/PX_QueuedPositions.h"

class IfcProcessor;
class IfcAppManager;
class PX_Program;

/** Translates between the value queue's values block (one byte per queued control, by VST
    index) and the programs' own data blocks: it fills a block from the active Single, from a
    Multi with its parts, or from single parts, and writes a block back into those programs.

    Part ranges are one-based, start included and end excluded ({1, 17} for all 16 parts).

    A write-back only touches the programs whose share of the block was last filled from them:
    a block that never held a program's values (a Multi that was never activated, say, whose
    share is still zero) must not overwrite that program, and only the values that differ
    from what the program reads now are written, so a program left as it was activated keeps
    every byte (see writeIfChanged in the source).

    Nor does a write-back touch a program that another road changed since its share was
    filled (a received dump, a file loaded into its row, an undo, a paste, an initialise):
    the share is then older than the program, and the refill that the program's change
    notice asks for has not come yet. Each fill keeps the program's change count (see
    PX_ChangeUpdater), read with the values under the program's mutex; the write-back holds
    the same mutex while it compares the count and writes. A change made on any thread is
    therefore either seen by the write-back, which then leaves the program alone, or made
    after it and kept. What the user changed through the queue before such a change, the
    parameter path had already written into the program, and the change replaced it; a
    value the queue only stored goes with the share, as the notice's refill would drop it.

    The activations run these operations under the application manager's lock, between the
    queue's download and upload, and the refill after a change notice runs on the message
    thread; the record of what was filled is atomic all the same. */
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

    /** Which program a share of the block was last filled from, and that program's change
        count at the time. */
    struct Share
    {
        std::atomic<int> program { -1 };
        std::atomic<juce::uint32> changeCount { 0 };

        void record (int programIndex, PX_Program& source);
        /** True when the share was filled from this program and nothing changed it since. */
        bool holds (int programIndex, PX_Program& target) const;
    };

    void fillPart (juce::MemoryBlock& block, int multiIndex, int part);

    Share singleShare;
    Share multiShare;
    std::array<Share, 17> partShares; // index 1 to 16

    JUCE_DECLARE_NON_COPYABLE (PX_ValueQueueManager)
};
