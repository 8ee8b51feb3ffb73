#pragma once

#include <JuceHeader.h>

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "editor/window/PX_BackgroundComposer.h"

/** Pictures of the window's background, as tests compare them. */
namespace windowPictures
{
    /** Where the window lays out its quick tips. */
    inline juce::Rectangle<int> quickTipsBounds() { return { 855, 31, 234, 124 }; }

    /** The whole background of a window of that size id (0, 1 or 2) in the look's current
        theme, composed, fitted and framed as the window does it with its children at their
        places: what the window should show where nothing covers it. */
    inline juce::Image backgroundForSize (const HL_LookAndFeel& lf, int sizeId)
    {
        auto composed = sizeId == 2 ? PX_BackgroundComposer::composeNoKeyboard (lf) : PX_BackgroundComposer::composeWithKeyboard (lf);
        auto image = PX_BackgroundComposer::fitToWindowHeight (composed, sizeId == 0 ? PX_BackgroundComposer::composedHeight
                                                                                     : PX_BackgroundComposer::smallHeight);
        PX_BackgroundComposer::drawGroupFrames (image, lf, PX_BackgroundComposer::defaultMultipartListBounds(), quickTipsBounds());
        return image;
    }

    /** What the window itself paints under its children: its background (and the caption of
        its transpose knob). */
    inline juce::Image paintedBackground (juce::Component& window)
    {
        juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (image);
        window.paint (g);
        return image;
    }
}
