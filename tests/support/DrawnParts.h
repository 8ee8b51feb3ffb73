#pragma once

#include <JuceHeader.h>
#include <vector>

/** What a part draws itself, recorded while it paints: where its pictures land and where the
    glyphs of its texts go, in which font. Tests read a part's layout from this, as the user
    reads it off the screen, instead of asking the part for its areas. Positions are in the
    part's own coordinates; what its children paint is not its own and is left out. */
namespace drawnParts
{
    struct Glyph
    {
        /** The glyph's origin on the text's baseline. */
        juce::Point<float> position;
        /** The font it is drawn in; a squeezed text shows as a narrower horizontal scale. */
        juce::Font font;
    };

    struct Drawing
    {
        std::vector<juce::Rectangle<float>> pictures;
        std::vector<Glyph> glyphs;
    };

    class Recorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        Recorder (const juce::Image& target, Drawing& d) : juce::LowLevelGraphicsSoftwareRenderer (target), drawing (d) {}

        void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
        {
            drawing.pictures.push_back (image.getBounds().toFloat().transformedBy (t));
            juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
        }

        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            drawing.glyphs.push_back ({ juce::Point<float>().transformedBy (t), getFont() });
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

    private:
        Drawing& drawing;
    };

    /** Paints the part as the screen would and returns what it drew itself. */
    inline Drawing of (juce::Component& part)
    {
        Drawing drawing;
        juce::Image image (juce::Image::ARGB, juce::jmax (1, part.getWidth()), juce::jmax (1, part.getHeight()), true);
        {
            Recorder recorder (image, drawing);
            juce::Graphics g (recorder);
            part.paint (g);
        }
        return drawing;
    }
}
