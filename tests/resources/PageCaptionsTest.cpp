// Every text the page pictures write shows whole: nothing left out for an ellipsis, nothing
// outside its field or the page, nothing under a control, no two texts over each other.
// The pages are drawn with the faces the plug-in carries, as the build draws them.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "ArtworkPages.h"
#include "catalogue/PX_HLControls.h"
#include "resources/HL_Resources.h"

namespace
{
    /** The glyphs the picture's drawing call lays out for a caption. */
    juce::GlyphArrangement glyphsOf (const artworkPages::Caption& c)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (c.font, c.text, (float) c.area.getX(), (float) c.area.getY(), (float) c.area.getWidth(),
                              (float) c.area.getHeight(), c.justification, c.maximumLines, c.minimumHorizontalScale);
        return glyphs;
    }

    juce::String printedCharacters (const juce::String& text)
    {
        return text.removeCharacters (" \t\r\n");
    }

    /** Where the ink of the caption's glyphs lies, whitespace left out. */
    juce::Rectangle<float> captionInk (juce::GlyphArrangement& glyphs)
    {
        juce::Rectangle<float> ink;

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            if (! glyphs.getGlyph (i).isWhitespace())
                ink = ink.isEmpty() ? glyphs.getGlyph (i).getBounds() : ink.getUnion (glyphs.getGlyph (i).getBounds());

        return ink;
    }

    struct CaptionFaces
    {
        CaptionFaces()
        {
            artworkPages::setFaces (juce::Typeface::createSystemTypefaceFor (Resource::fontPlainData(), (size_t) Resource::fontPlainSize()),
                                    juce::Typeface::createSystemTypefaceFor (Resource::fontBoldData(), (size_t) Resource::fontBoldSize()));
        }

        ~CaptionFaces() { artworkPages::setFaces (nullptr, nullptr); }
    };
}

TEST (PageCaptions, EveryCaptionOfEveryPageShowsWhole)
{
    CaptionFaces faces;
    PX_HLControls controls;
    const auto pictures = artworkPages::pagePictures (controls);
    ASSERT_EQ (pictures.size(), 20u);

    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.name);
        artworkPages::PageRecord record;
        const auto image = picture.draw (&record);
        const auto page = image.getBounds().toFloat();
        ASSERT_FALSE (record.captions.empty());

        std::vector<juce::Rectangle<float>> inks;

        for (const auto& caption : record.captions)
        {
            SCOPED_TRACE ("\"" + caption.text + "\"");
            auto glyphs = glyphsOf (caption);

            juce::String shown;
            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
                shown << glyphs.getGlyph (i).getCharacter();

            // Every character, and no ellipsis in place of some.
            EXPECT_EQ (printedCharacters (shown), printedCharacters (caption.text));
            EXPECT_FALSE (shown.containsChar (0x2026));

            // At its full width: a caption may take a smaller face, but is never squeezed.
            EXPECT_EQ (caption.minimumHorizontalScale, 1.0f);

            const auto ink = captionInk (glyphs);
            EXPECT_TRUE (caption.area.toFloat().expanded (0.5f).contains (ink)) << ink.toString() << " outside " << caption.area.toString();
            EXPECT_TRUE (page.contains (ink)) << ink.toString();

            for (const auto& control : record.controls)
                EXPECT_FALSE (control.toFloat().reduced (0.5f).intersects (ink)) << ink.toString() << " under the control at " << control.toString();

            for (const auto& other : inks)
                EXPECT_FALSE (other.intersects (ink)) << ink.toString() << " over another text at " << other.toString();

            inks.push_back (ink);
        }
    }
}
