/*
 * Splits a raw host state into pointers and sizes without copying, so the results are valid only
 * as long as the caller's buffer. It tests for the length-word header first and for a bare XML
 * element second.
 */
#include "plugin/PX_HostStateParts.h"

#include "core/utils/PX_XmlReader.h"

namespace
{
    int hostStateWordAt (const juce::uint8* p) noexcept
    {
        // Reads little-endian on any platform and alignment; the bytes are widened to unsigned
        // first so that shifting a high top byte cannot overflow a signed int.
        return (int) ((juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24));
    }
}

PX_HostStateParts PX_HostStateParts::find (const juce::uint8* bytes, int size) noexcept
{
    PX_HostStateParts parts;

    // Nothing given: a state without a settings element.
    if (bytes == nullptr || size <= 0)
        return parts;

    if (size >= 20)
    {
        juce::uint32 sum = 0;
        bool wordsAgree = true;
        const auto n = hostStateWordAt (bytes);

        for (int i = 0; i < 5; ++i)
        {
            sum += (juce::uint32) hostStateWordAt (bytes + 4 * i);
            wordsAgree = wordsAgree && hostStateWordAt (bytes + 4 * i) == n;
        }

        // The words 100, 101, 99, 100, 100 sum to 500 and average 100, so the layout is
        // recognised, but their disagreement marks both parts damaged below.
        if ((int) sum / 5 == n)
        {
            parts.currentLayout = true;

            // Comparing n with size - 20 avoids the overflow that 20 + n could have; n equal to it
            // is accepted and leaves an empty element.
            if (! wordsAgree || n < 0 || n > size - 20)
            {
                parts.programsDamaged = parts.settingsDamaged = true;
                return parts;
            }

            parts.session = bytes + 20;
            parts.sessionSize = n;
            parts.element = bytes + 20 + n;
            parts.elementSize = size - 20 - n;
            return parts;
        }
    }

    if (size <= 8 || juce::ByteOrder::littleEndianInt (bytes) != PX_XmlReader::binaryXmlMarker)
    {
        parts.programsDamaged = parts.settingsDamaged = true;
        return parts;
    }

    parts.element = bytes;
    parts.elementSize = size;
    return parts;
}
