#pragma once

#include <JuceHeader.h>

/** Where the parts of a host state lie, and which of them cannot be used. The current
    layout is five equal length words, the session binary of that length, then the settings
    element in the framework's binary XML form; the older layout is the element alone. */
struct PX_HostStateParts
{
    bool currentLayout = false;              // the session binary, then the settings element
    const juce::uint8* session = nullptr;
    int sessionSize = 0;
    const juce::uint8* element = nullptr;    // the settings element's binary XML form
    int elementSize = 0;
    bool programsDamaged = false;
    bool settingsDamaged = false;

    /** Finds the parts: in the current layout when the integer average of the first five
        words (their sum wrapping at 32 bits) is the first; else the whole chunk is the
        element (the older layout). A chunk whose length words disagree or point past its
        end, or that is in neither layout, cannot say where its parts lie: neither is used.
        The parts found lie within the size bytes given. */
    static PX_HostStateParts find (const juce::uint8* bytes, int size) noexcept;
};
