/*
 * Copies one byte per queued control between a values block and the programs, walking the position
 * table to find the program and parameter behind each byte index. A fill copies the values and
 * then records the program's index and change count in a share; a write-back asks that share first
 * and leaves the program alone when it does not match. A fill must therefore come before a
 * write-back that is to have an effect. The Single, the Multi's own data and each part have
 * separate shares, so one can be out of date while the others still count.
 */
#include "core/queue/PX_ValueQueueManager.h"

#include <mutex>
#include <utility>

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"

namespace
{
    using Position = PX_QueuedPosition;

    // The index handed to visit is both the VST index and the byte's offset in the block, so
    // visitors skip foreign positions themselves instead of getting a filtered list. The shorter
    // of table and block sets the end: with 500 positions and a 300-byte block, 0 to 299 are
    // visited and no byte past the block is touched.
    template <typename Visit>
    void forEachPosition (const PX_QueuedPositions& positions, size_t blockSize, Visit&& visit)
    {
        const int n = (int) juce::jmin (positions.size(), blockSize);

        for (int i = 0; i < n; ++i)
            visit (i, positions[(size_t) i]);
    }

    bool inRange (juce::Range<int> parts, int part) { return parts.getStart() <= part && part < parts.getEnd(); }

    // The parts of a one-based part range that a Multi has (1 to numParts, at most 16).
    juce::Range<int> partsWithin (juce::Range<int> parts, int numParts)
    {
        const int start = juce::jmax (1, parts.getStart());
        // With 8 parts, {1, 17} becomes {1, 9}, and {12, 17} becomes the empty {12, 12} because
        // the end never falls below the start. The limit of 17 keeps part within partShares, whose
        // last index is 16.
        return { start, juce::jmax (start, juce::jmin (17, numParts + 1, parts.getEnd())) };
    }

    using ProgramLock = std::lock_guard<std::recursive_mutex>;

    // A value the program still reads as the queue holds it is left alone: the user did not
    // change it, or the parameter path wrote it already. Writing it again is not always a
    // no-op: "Filter Select" is read from bits 0 and 1 of its byte and written with bits 2
    // and 3 set, which the synthesizer's own programs often have clear, so a program merely
    // auditioned would come back changed.
    void writeIfChanged (PX_SingleProgram& program, int parameter, juce::uint8 value)
    {
        if (program.getParameter (parameter) != value)
            program.setParameter (parameter, value);
    }

    // partIndex is zero-based here, while positions and ranges count parts from one; callers
    // subtract 1.
    void writeIfChanged (PX_MultiProgram& multi, int parameter, int partIndex, juce::uint8 value)
    {
        if (multi.getParameter (parameter, partIndex) != value)
            multi.setParameter (parameter, value, partIndex);
    }
}

PX_ValueQueueManager::PX_ValueQueueManager (IfcProcessor& p, IfcAppManager&, PX_QueuedPositions queued)
    : processor (p), positions (std::move (queued))
{
}

//==============================================================================
void PX_ValueQueueManager::Share::record (int programIndex, PX_Program& source)
{
    // Two separate atomics, not one unit: the fills call this with the program's mutex held, so
    // the count belongs to the values just copied.
    changeCount.store (source.getChangeBroadcaster().getChangeCount());
    program.store (programIndex);
}

bool PX_ValueQueueManager::Share::holds (int programIndex, PX_Program& target) const
{
    // Both must match, since two programs can have the same count: a share of program 3 at count 7
    // does not hold program 4 at count 7. The initial -1 matches no index that passes the callers'
    // range checks.
    return program.load() == programIndex && changeCount.load() == target.getChangeBroadcaster().getChangeCount();
}

int PX_ValueQueueManager::getPartShareSource (int part) const noexcept
{
    // Slot 0 exists only so that parts can index the array directly, hence the extra test; 0 and
    // 17 both give -1. The change count is not looked at, so an index returned here does not say
    // that the part is still unchanged.
    return juce::isPositiveAndBelow (part, (int) partShares.size()) && part >= 1 ? partShares[(size_t) part].program.load() : -1;
}

//==============================================================================
void PX_ValueQueueManager::fillQueueFromSingleProgram (juce::MemoryBlock& block, int singleIndex)
{
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so one comparison
    // rejects both ends. Returning before record matters: the share must not claim values that
    // were never copied.
    if ((unsigned int) singleIndex >= (unsigned int) processor.getSingleProgs().size() || block.getSize() == 0
        || positions.empty())
        return;

    auto& single = processor.getSingleProgram (singleIndex);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    const ProgramLock held (single.getMutex()); // the values and the count of one moment

    // Bytes of other pages and of the Multi's parts keep what they held, so the block can carry a
    // Single and a Multi at once.
    forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
        if (p.pageCode == pageCodes::singleParameter && p.part == 0)
            bytes[i] = single.getParameter (p.parameter);
    });

    singleShare.record (singleIndex, single);
}

// Callers take part from partsWithin, so it lies in 1 to 16. Part 3 reads program index 2 but uses
// the positions marked 3 and partShares[3].
void PX_ValueQueueManager::fillPart (juce::MemoryBlock& block, int multiIndex, int part)
{
    auto& program = processor.getMultipartProgram (part - 1, multiIndex);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    const ProgramLock held (program.getMutex());

    forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
        if (p.pageCode == pageCodes::singleParameter && p.part == part)
            bytes[i] = program.getParameter (p.parameter);
    });

    partShares[(size_t) part].record (multiIndex, program);
}

void PX_ValueQueueManager::fillQueueFromMultiProgram (juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts)
{
    if ((unsigned int) multiIndex >= (unsigned int) processor.getMultiProgs().size() || block.getSize() == 0)
        return;

    {
        // The inner scope releases the Multi's mutex before fillPart takes the first part's.
        auto& multi = processor.getMultiProgram (multiIndex);
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        const ProgramLock held (multi.getMutex());

        // The range does not limit this loop: the Multi's own values are filled for all parts, as
        // one share stands for them together. It narrows only the part programs filled below.
        forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
            if (p.pageCode != pageCodes::singleParameter)
                bytes[i] = multi.getParameter (p.parameter, p.part - 1);
        });

        multiShare.record (multiIndex, multi);
    }

    // One program's mutex at a time: programs are locked in no fixed order elsewhere.
    const auto within = partsWithin (parts, processor.getNumMultiparts());
    for (int part = within.getStart(); part < within.getEnd(); ++part)
        fillPart (block, multiIndex, part);
}

// Leaves the Multi's own bytes and multiShare as they were, so a later write-back still judges the
// Multi by its earlier fill.
void PX_ValueQueueManager::fillQueueFromMultipartProgram (juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts)
{
    if ((unsigned int) multiIndex >= (unsigned int) processor.getMultiProgs().size() || block.getSize() == 0)
        return;

    const auto within = partsWithin (parts, processor.getNumMultiparts());
    for (int part = within.getStart(); part < within.getEnd(); ++part)
        fillPart (block, multiIndex, part);
}

//==============================================================================
void PX_ValueQueueManager::readFromQueueToSingleProgram (const juce::MemoryBlock& block, int singleIndex)
{
    if ((unsigned int) singleIndex >= (unsigned int) processor.getSingleProgs().size() || block.getSize() == 0
        || positions.empty())
        return;

    auto& single = processor.getSingleProgram (singleIndex);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const ProgramLock held (single.getMutex());

    // Only the Single whose values the block holds takes them back, and only while no other
    // road changed it since.
    if (! singleShare.holds (singleIndex, single))
        return;

    // The share was tested once, before the first write; whatever these writes do to the change
    // count does not stop the loop halfway.
    forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
        if (p.pageCode == pageCodes::singleParameter && p.part == 0)
            writeIfChanged (single, p.parameter, bytes[i]);
    });
}

void PX_ValueQueueManager::readFromQueueToMultiProgram (const juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts)
{
    if ((unsigned int) multiIndex >= (unsigned int) processor.getMultiProgs().size() || block.getSize() == 0)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    {
        auto& multi = processor.getMultiProgram (multiIndex);
        const ProgramLock held (multi.getMutex());

        // Wraps the loop instead of returning early, because the parts below have shares of their
        // own and may still be written when the Multi may not.
        if (multiShare.holds (multiIndex, multi))
        {
            forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
                // Part 0 is refused even if the range includes it, as it would become part index
                // -1.
                if (p.pageCode != pageCodes::singleParameter && p.part >= 1 && inRange (parts, p.part))
                    writeIfChanged (multi, p.parameter, p.part - 1, bytes[i]);
            });
        }
    }

    // Each part on its own: one may have been replaced while the others were not.
    const auto within = partsWithin (parts, processor.getNumMultiparts());
    for (int part = within.getStart(); part < within.getEnd(); ++part)
    {
        auto& program = processor.getMultipartProgram (part - 1, multiIndex);
        const ProgramLock held (program.getMutex());

        // Slots tell the parts apart, while the recorded index is the Multi's and the same for all
        // of them. If part 2 of {1, 4} was changed since its fill, parts 1 and 3 are still
        // written; continue also releases this part's mutex.
        if (! partShares[(size_t) part].holds (multiIndex, program))
            continue;

        forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
            if (p.pageCode == pageCodes::singleParameter && p.part == part)
                writeIfChanged (program, p.parameter, bytes[i]);
        });
    }
}
