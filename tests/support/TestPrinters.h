#pragma once

#include <JuceHeader.h>
#include <ostream>

// How a failing comparison shows the framework's values. Every test source sees these (the
// build puts this header in front of each), so a byte block or a list of strings prints
// alike wherever it is compared; the test framework would otherwise dump the object's own
// bytes, its pointer and size.
namespace juce
{
    /** The size and the bytes in hex, the first 256 of a longer block. */
    inline void PrintTo (const MemoryBlock& block, std::ostream* os)
    {
        constexpr size_t shown = 256;
        const auto size = block.getSize();
        *os << size << " bytes";

        if (size == 0)
            return;

        *os << ": " << String::toHexString (block.getData(), (int) jmin (size, shown), 1);

        if (size > shown)
            *os << " ... (" << (size - shown) << " more)";
    }

    /** The strings quoted, in order. */
    inline void PrintTo (const StringArray& strings, std::ostream* os)
    {
        *os << "{ ";

        for (int i = 0; i < strings.size(); ++i)
            *os << (i > 0 ? ", " : "") << strings[i].quoted();

        *os << " }";
    }
}
