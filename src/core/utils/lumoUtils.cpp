/*
 * Formats bytes as hexadecimal text, empty for null data or no bytes; a negative group size counts
 * as 0.
 */
#include "core/utils/lumoUtils.h"

juce::String lumoUtils::Helper::toHexString (const void* data, int sizeInBytes, int groupSize)
{
    if (data == nullptr || sizeInBytes <= 0)
        return {};

    auto text = juce::String::toHexString (data, sizeInBytes, juce::jmax (0, groupSize));

    if ((text.length() & 1) != 0)
        text = "0" + text;

    return text;
}
