#pragma once

#include <JuceHeader.h>
#include <cstdint>

/** A little-endian reader over bytes it does not own. Every read checks the bytes that
    remain first and fails (returning false, moving nothing) when they are too few, so a
    length or count taken from a file can never make a read leave the block. */
class PX_ByteCursor
{
public:
    PX_ByteCursor (const void* data, size_t size) noexcept
        : bytes (static_cast<const juce::uint8*> (data)), total (data != nullptr ? size : 0) {}

    explicit PX_ByteCursor (const juce::MemoryBlock& block) noexcept
        : PX_ByteCursor (block.getData(), block.getSize()) {}

    // clang-format off
    size_t getRemaining() const noexcept { return total - position; }
    bool isAtEnd() const noexcept        { return position >= total; }
    // clang-format on
    const juce::uint8* getCurrent() const noexcept { return bytes + position; }

    bool readInt32 (int& value) noexcept;
    bool readInt16 (int& value) noexcept;
    bool readInt8 (int& value) noexcept;
    bool readByte (juce::uint8& value) noexcept;
    bool skip (size_t count) noexcept;

private:
    const juce::uint8* bytes;
    size_t total;
    size_t position = 0;
};
