#pragma once

#include <JuceHeader.h>
#include <memory>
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

    /** Records the shapes filled while it draws, as they land on the target. */
    class ShapeRecorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        ShapeRecorder (const juce::Image& target, std::vector<juce::Path>& shapes)
            : juce::LowLevelGraphicsSoftwareRenderer (target), filled (shapes)
        {
        }

        void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
        {
            filled.push_back (path);
            filled.back().applyTransform (t);
            juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
        }

    private:
        std::vector<juce::Path>& filled;
    };

    /** Pixels of an ordinary image that record the shapes filled on them: for a part that
        draws into a picture of its own (a canvas given with setImage) rather than in paint.
        A copy of the picture is plain and records nothing. */
    class RecordingPixels : public juce::ImagePixelData
    {
    public:
        RecordingPixels (const juce::Image& pixels, std::shared_ptr<std::vector<juce::Path>> shapes)
            : juce::ImagePixelData (pixels.getFormat(), pixels.getWidth(), pixels.getHeight()), inner (pixels), filled (std::move (shapes))
        {
        }

        std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
        {
            sendDataChangeMessage();
            return std::make_unique<ShapeRecorder> (inner, *filled);
        }

        void initialiseBitmapData (juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
        {
            inner.getPixelData()->initialiseBitmapData (data, x, y, mode);
        }

        Ptr clone() override { return inner.createCopy().getPixelData(); }
        std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    private:
        juce::Image inner;
        std::shared_ptr<std::vector<juce::Path>> filled;
    };

    /** A picture for a part to draw into, with the shapes it filled there, the last last. */
    struct RecordingCanvas
    {
        /** A copy of the picture given, which records from now on. */
        explicit RecordingCanvas (const juce::Image& like)
            : image (new RecordingPixels (like.isValid() ? like.createCopy() : juce::Image (juce::Image::RGB, 1, 1, true), shapes))
        {
        }

        std::shared_ptr<std::vector<juce::Path>> shapes = std::make_shared<std::vector<juce::Path>>();
        juce::Image image;
    };

    /** The corners of each straight-edged outline of a filled shape, in drawing order; curved
        outlines (circles) are left out. */
    inline std::vector<std::vector<juce::Point<float>>> straightOutlines (const juce::Path& shape)
    {
        std::vector<std::vector<juce::Point<float>>> outlines;
        std::vector<juce::Point<float>> current;
        bool curved = false;

        const auto finish = [&] {
            if (! current.empty() && ! curved)
                outlines.push_back (current);
            current.clear();
            curved = false;
        };

        for (juce::Path::Iterator i (shape); i.next();)
        {
            using Kind = juce::Path::Iterator::PathElementType;

            if (i.elementType == Kind::startNewSubPath)
            {
                finish();
                current.push_back ({ i.x1, i.y1 });
            }
            else if (i.elementType == Kind::lineTo)
            {
                current.push_back ({ i.x1, i.y1 });
            }
            else if (i.elementType == Kind::quadraticTo || i.elementType == Kind::cubicTo)
            {
                curved = true;
            }
        }

        finish();
        return outlines;
    }
}
