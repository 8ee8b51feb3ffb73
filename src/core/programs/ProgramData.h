#pragma once

#include <JuceHeader.h>

/** A program's parameter bytes with the backup taken when the program is locked.

    Every access is bounds-checked against the block as it is: reads outside give 0,
    writes outside are ignored, sections are clipped, so a block of any size can never
    make a write land outside it. No locking of its own: PX_Program calls it under the
    program's mutex. */
class ProgramData
{
public:
    ProgramData() = default;
    explicit ProgramData (const juce::MemoryBlock& block) { assign (dataBlock, block); }
    ProgramData (const ProgramData& other) { *this = other; }
    ProgramData& operator= (const ProgramData& other);
    virtual ~ProgramData() = default;

    /** Copies the bytes; a block of the same size is reused. */
    void setData (const void* bytes, size_t size);
    const juce::MemoryBlock& getDataBlock() const noexcept { return dataBlock; }
    juce::MemoryBlock& getDataBlock() noexcept { return dataBlock; }
    int getSize() const noexcept { return (int) dataBlock.getSize(); }

    juce::uint8 getByte (int position) const noexcept;
    void setByte (int position, juce::uint8 value) noexcept;

    /** Sets the bytes of the range that lie inside the block. */
    void fillSection (int position, int length, juce::uint8 value) noexcept;
    /** Copies length bytes from source to the position, clipped to the block. */
    void copySection (const void* source, int position, int length) noexcept;
    /** True when the range lies inside both blocks and its bytes are equal in both. */
    bool compareSection (const juce::MemoryBlock& other, int position, int length) const noexcept;
    /** True when every listed byte below both sizes is equal; other indexes are skipped. */
    bool compareData (const juce::MemoryBlock& other, const juce::Array<int>& byteIndexes) const noexcept;

    void createBackup() { assign (backupBlock, dataBlock); }
    void resetBackup() { backupBlock.reset(); }
    bool hasBackup() const noexcept { return backupBlock.getSize() > 0; }
    /** Data := backup while there is one; the backup stays. */
    bool revertChanges();

private:
    /** Copies a block; an empty source empties the target without touching its bytes. */
    static void assign (juce::MemoryBlock& target, const juce::MemoryBlock& source);

    juce::MemoryBlock dataBlock;
    juce::MemoryBlock backupBlock;
};
