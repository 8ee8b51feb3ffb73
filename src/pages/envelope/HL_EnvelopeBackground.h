#pragma once

#include <JuceHeader.h>

class HL_LookAndFeel;
class PX_5P_Env;

/** Gives an envelope editor its background: the page picture under it with the display
    panel picture scaled over it, and its two colours. */
struct HL_EnvelopeBackground
{
    static constexpr int lcdBackgroundIndex = 33;

    static void apply (PX_5P_Env& envelope, const juce::Image& pageImage, const HL_LookAndFeel& lookAndFeel,
                       juce::Colour envelopeColour, juce::Colour backgroundColour);
};
