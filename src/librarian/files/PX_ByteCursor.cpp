/*
 * Assembles integers from single bytes, lowest byte first, and moves on only after a successful
 * read; a failed one leaves the caller's value untouched too.
 */
#include "librarian/files/PX_ByteCursor.h"

bool PX_ByteCursor::readInt32 (int& value) noexcept
{
    if (getRemaining() < 4)
        return false;

    const auto* p = bytes + position;
    value = (int) (juce::uint32) ((juce::uint32) p[0] | ((juce::uint32) p[1] << 8)
                                  | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24));
    position += 4;
    return true;
}

bool PX_ByteCursor::readInt16 (int& value) noexcept
{
    if (getRemaining() < 2)
        return false;

    const auto* p = bytes + position;
    // The cast to int16 brings in the sign: the bytes FE FF make 0xFFFE, which gives -2 and not
    // 65534.
    value = (int) (juce::int16) (juce::uint16) ((juce::uint16) p[0] | (juce::uint16) (p[1] << 8));
    position += 2;
    return true;
}

bool PX_ByteCursor::readInt8 (int& value) noexcept
{
    if (getRemaining() < 1)
        return false;

    value = (int) (juce::int8) bytes[position++];
    return true;
}

bool PX_ByteCursor::readByte (juce::uint8& value) noexcept
{
    if (getRemaining() < 1)
        return false;

    value = bytes[position++];
    return true;
}

bool PX_ByteCursor::skip (size_t count) noexcept
{
    // Comparing with the remainder, instead of adding count to position, keeps a huge count from
    // wrapping around.
    if (getRemaining() < count)
        return false;

    position += count;
    return true;
}
