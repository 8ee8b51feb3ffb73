#pragma once

#include <JuceHeader.h>

#include "core/types/PX_SharedIds.h"

/** The colour values of the ten themes, one row per theme colour id, one column per theme. */
namespace hlColourThemeTable
{
    struct Row
    {
        ThemeColourId colourId;
        juce::uint32 argb[10];
    };
    extern const Row rows[];
    extern const int numRows;
}
