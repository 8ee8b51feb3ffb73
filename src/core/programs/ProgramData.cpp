/*
 * Gives bounds-checked access to a program's data block and can restore it from a backup block.
 * Positions are checked against the current size: a bad one reads as 0, writes nothing or is left
 * out of a comparison by index. There is no locking here, so threads that share an object must be
 * kept apart by its owner.
 */
#include "core/programs/ProgramData.h"

void ProgramData::assign (juce::MemoryBlock& target, const juce::MemoryBlock& source)
{
    if (&target == &source)
        return;

    if (source.getSize() == 0)
        target.reset();
    else
        target.replaceAll (source.getData(), source.getSize());
}

void ProgramData::setData (const void* bytes, size_t size)
{
    // Null or size 0 empties the block. Passing the block's own start changes nothing, since its
    // storage cannot be both source and replaced target. The backup is not touched.
    if (bytes == nullptr || size == 0)
        dataBlock.reset();
    else if (bytes != dataBlock.getData())
        dataBlock.replaceAll (bytes, size);
}

ProgramData& ProgramData::operator= (const ProgramData& other)
{
    assign (dataBlock, other.dataBlock);
    assign (backupBlock, other.backupBlock);
    return *this;
}

juce::uint8 ProgramData::getByte (int position) const noexcept
{
    if (position < 0 || position >= getSize())
        return 0;

    return static_cast<const juce::uint8*> (dataBlock.getData())[position];
}

void ProgramData::setByte (int position, juce::uint8 value) noexcept
{
    if (position < 0 || position >= getSize())
        return;

    static_cast<juce::uint8*> (dataBlock.getData())[position] = value;
}

void ProgramData::fillSection (int position, int length, juce::uint8 value) noexcept
{
    const auto start = juce::jmax (0, position);
    // The sum is taken in 64 bits so that a large position plus length cannot overflow. Position
    // -2 with length 5 fills bytes 0 to 2.
    const auto end = (int) juce::jmin ((juce::int64) getSize(), (juce::int64) position + juce::jmax (0, length));

    for (int i = start; i < end; ++i)
        static_cast<juce::uint8*> (dataBlock.getData())[i] = value;
}

void ProgramData::copySection (const void* source, int position, int length) noexcept
{
    if (source == nullptr || position < 0 || length <= 0 || position >= getSize())
        return;

    // A section that runs past the end is cut: 10 bytes at position 250 of a 256-byte block copy
    // only 6. The source must hold at least that many and must not overlap the target, as memcpy
    // requires.
    const auto count = juce::jmin (length, getSize() - position);
    memcpy (static_cast<juce::uint8*> (dataBlock.getData()) + position, source, (size_t) count);
}

bool ProgramData::compareSection (const juce::MemoryBlock& other, int position, int length) const noexcept
{
    if (position < 0 || length < 0)
        return false;

    const auto end = (juce::int64) position + length;
    // Unlike copySection, nothing is shortened here: a section that leaves either block counts as
    // different.
    if (end > getSize() || end > (juce::int64) other.getSize())
        return false;

    // A zero length within bounds is equal without calling memcmp, which must not be given the
    // null pointers of empty blocks.
    return length == 0
           || memcmp (static_cast<const juce::uint8*> (dataBlock.getData()) + position,
                      static_cast<const juce::uint8*> (other.getData()) + position, (size_t) length)
                  == 0;
}

bool ProgramData::compareData (const juce::MemoryBlock& other, const juce::Array<int>& byteIndexes) const noexcept
{
    const auto* a = static_cast<const juce::uint8*> (dataBlock.getData());
    const auto* b = static_cast<const juce::uint8*> (other.getData());
    const auto limit = juce::jmin ((juce::int64) getSize(), (juce::int64) other.getSize());

    for (auto index : byteIndexes)
        if (index >= 0 && index < limit && a[index] != b[index])
            return false;

    return true;
}

bool ProgramData::revertChanges()
{
    if (! hasBackup())
        return false;

    // The bytes are copied, so the backup stays and can be reverted to again.
    assign (dataBlock, backupBlock);
    return true;
}
