#include "core/queue/PX_ValueQueueManager.h"

#include <utility>

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"

namespace
{
    using Position = PX_QueuedPosition;

    template <typename Visit>
    void forEachPosition (const PX_QueuedPositions& positions, size_t blockSize, Visit&& visit)
    {
        const int n = (int) juce::jmin (positions.size(), blockSize);

        for (int i = 0; i < n; ++i)
            visit (i, positions[(size_t) i]);
    }

    bool inRange (juce::Range<int> parts, int part) { return parts.getStart() <= part && part < parts.getEnd(); }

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
}

PX_ValueQueueManager::PX_ValueQueueManager (IfcProcessor& p, IfcAppManager&, PX_QueuedPositions queued)
    : processor (p), positions (std::move (queued))
{
    for (auto& share : partShares)
        share.store (-1);
}

int PX_ValueQueueManager::getPartShareSource (int part) const noexcept
{
    return juce::isPositiveAndBelow (part, (int) partShares.size()) && part >= 1 ? partShares[(size_t) part].load() : -1;
}

void PX_ValueQueueManager::fillQueueFromSingleProgram (juce::MemoryBlock& block, int singleIndex)
{
    if ((unsigned int) singleIndex >= (unsigned int) processor.getSingleProgs().size() || block.getSize() == 0
        || positions.empty())
        return;

    const auto& single = processor.getSingleProgram (singleIndex);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
        if (p.pageCode == pageCodes::singleParameter && p.part == 0)
            bytes[i] = single.getParameter (p.parameter);
    });

    singleShare.store (singleIndex);
}

void PX_ValueQueueManager::fillQueueFromMultiProgram (juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts)
{
    if ((unsigned int) multiIndex >= (unsigned int) processor.getMultiProgs().size() || block.getSize() == 0)
        return;

    const auto& multi = processor.getMultiProgram (multiIndex);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
        if (p.pageCode != pageCodes::singleParameter)
            bytes[i] = multi.getParameter (p.parameter, p.part - 1);
        else if (p.part >= 1 && inRange (parts, p.part))
            bytes[i] = processor.getMultipartProgram (p.part - 1, multiIndex).getParameter (p.parameter);
    });

    multiShare.store (multiIndex);
    for (int part = juce::jmax (1, parts.getStart()); part < juce::jmin (17, parts.getEnd()); ++part)
        partShares[(size_t) part].store (multiIndex);
}

void PX_ValueQueueManager::fillQueueFromMultipartProgram (juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts)
{
    if ((unsigned int) multiIndex >= (unsigned int) processor.getMultiProgs().size() || block.getSize() == 0)
        return;

    auto* bytes = static_cast<juce::uint8*> (block.getData());

    forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
        if (p.pageCode == pageCodes::singleParameter && p.part >= 1 && inRange (parts, p.part))
            bytes[i] = processor.getMultipartProgram (p.part - 1, multiIndex).getParameter (p.parameter);
    });

    for (int part = juce::jmax (1, parts.getStart()); part < juce::jmin (17, parts.getEnd()); ++part)
        partShares[(size_t) part].store (multiIndex);
}

void PX_ValueQueueManager::readFromQueueToSingleProgram (const juce::MemoryBlock& block, int singleIndex)
{
    if ((unsigned int) singleIndex >= (unsigned int) processor.getSingleProgs().size() || block.getSize() == 0
        || positions.empty())
        return;

    // Only the Single whose values the block holds takes them back.
    if (singleShare.load() != singleIndex)
        return;

    auto& single = processor.getSingleProgram (singleIndex);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
        if (p.pageCode == pageCodes::singleParameter && p.part == 0)
            writeIfChanged (single, p.parameter, bytes[i]);
    });
}

void PX_ValueQueueManager::readFromQueueToMultiProgram (const juce::MemoryBlock& block, int multiIndex, juce::Range<int> parts)
{
    if ((unsigned int) multiIndex >= (unsigned int) processor.getMultiProgs().size() || block.getSize() == 0)
        return;

    auto& multi = processor.getMultiProgram (multiIndex);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const bool multiWideHeld = multiShare.load() == multiIndex;

    forEachPosition (positions, block.getSize(), [&] (int i, const Position& p) {
        if (p.part < 1 || ! inRange (parts, p.part))
            return;

        if (p.pageCode == pageCodes::singleParameter)
        {
            if (getPartShareSource (p.part) == multiIndex)
                writeIfChanged (processor.getMultipartProgram (p.part - 1, multiIndex), p.parameter, bytes[i]);
        }
        else if (multiWideHeld && multi.getParameter (p.parameter, p.part - 1) != bytes[i])
        {
            multi.setParameter (p.parameter, bytes[i], p.part - 1);
        }
    });
}
