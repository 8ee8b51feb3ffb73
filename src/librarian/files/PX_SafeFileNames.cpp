/*
 * Turns typed text into a file name and joins it to a folder. Both childFile and uniqueChildFile
 * go through makeSafeName, and the second then counts up until the name is free.
 */
#include "librarian/files/PX_SafeFileNames.h"

namespace
{
    // Long enough for any program name, short enough for a 255-byte name with its suffixes.
    constexpr int maxNameLength = 120;

    bool isUnsafe (juce::juce_wchar c)
    {
        return c < 0x20 || c == 0x7f || juce::String ("/\\:*?\"<>|").containsChar (c);
    }
}

juce::String PX_SafeFileNames::makeSafeName (const juce::String& name)
{
    juce::String safe;

    // "../a:b" becomes ".._a_b" here and "_a_b" after the trim below.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        safe += isUnsafe (*p) ? juce::String ("_") : juce::String::charToString (*p);

    // No hidden files, no "." or "..", nothing a shell or a desktop trims away.
    safe = safe.trimCharactersAtStart (". ").trimCharactersAtEnd (". ");

    // The cut can leave a dot or space at the new end, so that end is trimmed again.
    if (safe.length() > maxNameLength)
        safe = safe.substring (0, maxNameLength).trimCharactersAtEnd (". ");

    return safe.isEmpty() ? juce::String ("untitled") : safe;
}

juce::File PX_SafeFileNames::childFile (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    return folder.getChildFile (makeSafeName (name) + extension);
}

juce::File PX_SafeFileNames::uniqueChildFile (const juce::File& folder, const juce::String& name,
                                              const juce::String& extension, const juce::StringArray& alreadyUsed,
                                              bool avoidExisting)
{
    const auto base = makeSafeName (name);
    auto candidate = folder.getChildFile (base + extension);

    // The list is only read here: a caller naming several files adds each result itself before
    // asking for the next.
    for (int n = 2; (avoidExisting && candidate.exists()) || alreadyUsed.contains (candidate.getFullPathName()); ++n)
        candidate = folder.getChildFile (base + " (" + juce::String (n) + ")" + extension);

    return candidate;
}
