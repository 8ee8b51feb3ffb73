#pragma once

#include <JuceHeader.h>

/** File names made from typed text or program names.

    Program names may hold "/", "..", ":" or control characters; a name made here never
    leads outside the chosen folder and is never hidden or empty. */
class PX_SafeFileNames
{
public:
    /** The name with path separators, control characters and characters other systems
        refuse replaced by "_", leading dots and spaces and trailing dots and spaces
        removed, cut to a length every file system takes; "untitled" when nothing is left. */
    static juce::String makeSafeName (const juce::String& name);

    /** folder/<safe name><extension>; extension with its dot. The result is always a
        direct child of folder. */
    static juce::File childFile (const juce::File& folder, const juce::String& name, const juce::String& extension);

    /** Like childFile, but when the name is taken (in alreadyUsed, and on disk when
        avoidExisting) " (2)", " (3)", ... is added, so programs with equal names never
        share one file. */
    static juce::File uniqueChildFile (const juce::File& folder, const juce::String& name, const juce::String& extension,
                                       const juce::StringArray& alreadyUsed, bool avoidExisting = true);

private:
    PX_SafeFileNames() = delete;
};
