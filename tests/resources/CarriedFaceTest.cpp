// The face the plug-in carries, cut down at build time, must measure and draw every text as
// the whole TrueType face does, and must hand a text with any other character to the whole
// face, made only then.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "resources/HL_CarriedFace.h"
#include "resources/HL_Resources.h"

namespace
{
    struct FacePair
    {
        juce::Typeface::Ptr carried, whole;
    };

    FacePair carriedFaces (bool bold)
    {
        if (bold)
            return { HL_CarriedFace::create (Resource::carriedFaceBoldData(), (size_t) Resource::carriedFaceBoldSize(),
                                             Resource::fontBoldData(), (size_t) Resource::fontBoldSize()),
                     juce::Typeface::createSystemTypefaceFor (Resource::fontBoldData(), (size_t) Resource::fontBoldSize()) };

        return { HL_CarriedFace::create (Resource::carriedFacePlainData(), (size_t) Resource::carriedFacePlainSize(),
                                         Resource::fontPlainData(), (size_t) Resource::fontPlainSize()),
                 juce::Typeface::createSystemTypefaceFor (Resource::fontPlainData(), (size_t) Resource::fontPlainSize()) };
    }

    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    /** Every number the drawing takes from a face for the text: its width, the glyphs and
        their places, and each glyph's outline. */
    void expectSameText (juce::Typeface& carried, juce::Typeface& whole, const juce::String& text)
    {
        EXPECT_EQ (carried.getStringWidth (text), whole.getStringWidth (text)) << text;

        juce::Array<int> carriedGlyphs, wholeGlyphs;
        juce::Array<float> carriedOffsets, wholeOffsets;
        carried.getGlyphPositions (text, carriedGlyphs, carriedOffsets);
        whole.getGlyphPositions (text, wholeGlyphs, wholeOffsets);
        EXPECT_EQ (carriedGlyphs, wholeGlyphs) << text;
        EXPECT_EQ (carriedOffsets, wholeOffsets) << text;

        for (auto glyph : wholeGlyphs)
        {
            juce::Path carriedOutline, wholeOutline;
            EXPECT_TRUE (carried.getOutlineForGlyph (glyph, carriedOutline)) << text << " glyph " << glyph;
            whole.getOutlineForGlyph (glyph, wholeOutline);
            EXPECT_TRUE (carriedOutline == wholeOutline) << text << " glyph " << glyph;
        }
    }
}

TEST (CarriedFace, MeasuresAndDrawsEveryTextAsTheWholeFace)
{
    // Kerned ASCII pairs, Latin-1, the program's own signs and a text with line breaks.
    const juce::String carriedTexts[] = {
        "AVATAR Tw Yo LT P. F, \"quoted\" 'single' 0123456789 ~`!@#$%^&*()_+-=[]{}|;:<>?/\\",
        "The quick brown fox jumps over the lazy dog",
        utf8 ("\xc3\x84rger \xc3\x96l \xc3\x9c"
              "berma\xc3\x9f \xc2\xbf\xc2\xa1 \xc2\xa9 \xc2\xb1 \xc2\xbd \xc3\xbf \xc2\xb0"),
        utf8 ("Name \xc2\xb4\xc2\xa5\xcb\x86 \xef\xbf\xbd"),
        utf8 ("\xe2\x80\xa6 \xe2\x80\xa2 \xe2\x86\x90\xe2\x86\x92 \xe2\x82\xac \xe2\x84\xa2 \xe2\x80\x93\xe2\x80\x94"),
        "two\nlines\tand a tab\r\n",
    };
    // Names with characters outside the carried set: Greek, one the face lacks altogether,
    // and a kerned pair whose second character is outside.
    const juce::String otherTexts[] = {
        utf8 ("\xce\xa9mega \xce\xa3 AV"),
        utf8 ("\xe6\x97\xa5 name"),
        utf8 ("T\xc5\x8d"),
    };

    for (const bool bold : { false, true })
    {
        SCOPED_TRACE (bold ? "bold" : "plain");
        auto faces = carriedFaces (bold);
        ASSERT_NE (faces.carried, nullptr);
        auto& carried = dynamic_cast<HL_CarriedFace&> (*faces.carried);
        EXPECT_EQ (carried.getName(), faces.whole->getName());
        EXPECT_EQ (carried.getStyle(), faces.whole->getStyle());
        EXPECT_EQ (carried.getAscent(), faces.whole->getAscent());
        EXPECT_EQ (carried.getDescent(), faces.whole->getDescent());

        for (const auto& text : carriedTexts)
        {
            expectSameText (carried, *faces.whole, text);
            for (auto t = text.getCharPointer(); ! t.isEmpty();)
            {
                const auto c = t.getAndAdvance();
                EXPECT_TRUE (carried.carries (c)) << "the carried glyphs cover the program's texts: " << (int) c;
            }
        }

        for (const auto& text : otherTexts)
            expectSameText (carried, *faces.whole, text);
    }
}

TEST (CarriedFace, DrawsACharacterOutsideTheSetWithAGlyph)
{
    auto faces = carriedFaces (false);
    ASSERT_NE (faces.carried, nullptr);
    const auto omega = (juce::juce_wchar) 0x03a9;
    ASSERT_FALSE (dynamic_cast<HL_CarriedFace&> (*faces.carried).carries (omega));

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (faces.carried).withHeight (30.0f));
        g.drawSingleLineText (juce::String::charToString (omega), 5, 32);
    }

    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (inked, 40) << "the letter is drawn";
}

TEST (CarriedFace, RefusesBytesThatAreNotACarriedFace)
{
    const char junk[] = "not a face at all, just some bytes";
    EXPECT_EQ (HL_CarriedFace::create (junk, sizeof (junk), Resource::fontPlainData(), (size_t) Resource::fontPlainSize()), nullptr);
    EXPECT_EQ (HL_CarriedFace::create (nullptr, 0, Resource::fontPlainData(), (size_t) Resource::fontPlainSize()), nullptr);
}

// Fonts that would find their face among the system's fonts take the program's face where
// the framework finds the same family: its only styles are the plain one and "Bold".
TEST (CarriedFace, ProgramFacesStandInForTheFamilyAndTheDefaultSans)
{
    juce::SharedResourcePointer<HL_ProgramFaces> faces;
    const auto plain = faces->get (false), bold = faces->get (true);
    const auto family = plain->getName();

    struct Case
    {
        juce::Font font;
        juce::Typeface* expected;
    };
    const Case cases[] = {
        { juce::Font (14.0f), plain.get() },
        { juce::Font (11.0f, juce::Font::bold), bold.get() },
        { juce::Font (11.0f, juce::Font::bold | juce::Font::italic), plain.get() },
        { juce::Font (family, 12.0f, juce::Font::bold), bold.get() },
        { juce::Font (family, 12.0f, juce::Font::italic), plain.get() },
        { juce::Font (bold).withHeight (9.0f).withStyle (juce::Font::plain), plain.get() },
    };

    for (const auto& c : cases)
    {
        const auto routed = faces->withProgramFace (c.font);
        EXPECT_EQ (routed.getTypefacePtr().get(), c.expected) << c.font.toString();
        EXPECT_EQ (routed.getHeight(), c.font.getHeight()) << c.font.toString();
    }

    const juce::Font other ("Some Other Family", 12.0f, juce::Font::plain);
    EXPECT_EQ (faces->withProgramFace (other).getTypefaceName(), juce::String ("Some Other Family"));
}
