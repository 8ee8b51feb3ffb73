#pragma once

#include <JuceHeader.h>

class HL_LookAndFeel;

/** Composes a page picture: the window's background cut with the page artwork over it. */
struct HL_PageImage
{
    static constexpr int width = 616;
    static constexpr int height = 540;

    /** A cleared 616 x 540 RGB image with the background and then the artwork drawn at (0, 0). */
    static juce::Image compose (const juce::Image& background, const HL_LookAndFeel& lookAndFeel, int artworkIndex);
};
