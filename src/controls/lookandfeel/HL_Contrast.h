#pragma once

#include <JuceHeader.h>
#include <cmath>

/** How well a text stands out from its ground: relative luminance and contrast ratio as the
    web's accessibility guidelines define them (3:1 is their floor for large text). */
namespace hlContrast
{
    constexpr double largeTextMinimum = 3.0;

    inline double channelLuminance (juce::uint8 c) noexcept
    {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    }

    /** Of an opaque colour (alpha is ignored). */
    inline double luminance (juce::Colour c) noexcept
    {
        return 0.2126 * channelLuminance (c.getRed()) + 0.7152 * channelLuminance (c.getGreen())
               + 0.0722 * channelLuminance (c.getBlue());
    }

    /** From 1 (no difference) to 21 (black on white); a translucent text is first laid on
        the ground it is drawn over. */
    inline double ratio (juce::Colour text, juce::Colour ground) noexcept
    {
        const auto g = ground.withAlpha (1.0f);
        const auto a = luminance (g.overlaidWith (text));
        const auto b = luminance (g);
        return (juce::jmax (a, b) + 0.05) / (juce::jmin (a, b) + 0.05);
    }

    /** The average colour of an area of an image, opaque; black for an empty area. */
    inline juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
    {
        const auto r = area.getIntersection (image.getBounds());
        if (r.isEmpty())
            return juce::Colours::black;

        double red = 0, green = 0, blue = 0;
        const juce::Image::BitmapData pixels (image, r.getX(), r.getY(), r.getWidth(), r.getHeight());
        for (int y = 0; y < r.getHeight(); ++y)
            for (int x = 0; x < r.getWidth(); ++x)
            {
                const auto p = pixels.getPixelColour (x, y);
                red += p.getRed();
                green += p.getGreen();
                blue += p.getBlue();
            }

        const double n = (double) r.getWidth() * r.getHeight();
        return juce::Colour ((juce::uint8) juce::roundToInt (red / n), (juce::uint8) juce::roundToInt (green / n),
                             (juce::uint8) juce::roundToInt (blue / n));
    }

    /** Of two candidate text colours, the one that stands out more from the ground. */
    inline juce::Colour clearer (juce::Colour first, juce::Colour second, juce::Colour ground) noexcept
    {
        return ratio (first, ground) >= ratio (second, ground) ? first : second;
    }
}
