/*
 * Checks a name in one bounded pass and builds a new string only when something must be replaced
 * or cut.
 */
#include "core/utils/PX_NameText.h"

bool PX_NameText::isCharacter (juce::juce_wchar c) noexcept
{
    // A negative wide character becomes a huge number here and fails the upper limit.
    const auto u = (juce::uint32) c;
    return u > 0 && u <= 0x10ffff && (u < 0xd800 || u > 0xdfff);
}

juce::String PX_NameText::clean (const juce::String& name)
{
    auto p = name.getCharPointer();
    int length = 0;
    bool valid = true;

    // Most names are already clean: they are returned as they are after one short look.
    for (auto q = p; ! q.isEmpty() && length <= maxLength; ++length)
        valid = isCharacter (q.getAndAdvance()) && valid;

    // The scan stops at 256, so 255 characters pass and any longer name is cut.
    if (valid && length <= maxLength)
        return name;

    juce::String cleaned;
    cleaned.preallocateBytes ((size_t) maxLength * 4);

    for (int i = 0; i < maxLength && ! p.isEmpty(); ++i)
    {
        const auto c = p.getAndAdvance();
        cleaned += isCharacter (c) ? c : (juce::juce_wchar) 0xfffd;
    }

    return cleaned;
}
