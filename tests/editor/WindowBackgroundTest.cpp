// The window background: composition per theme and size, fitting to the small window,
// the group frames with their cut-out captions, and a gallery picture of each.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "editor/WindowPictures.h"
#include "editor/window/PX_BackgroundComposer.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::galleryFolder;

    void writePicture (const juce::Image& image, const juce::String& name)
    {
        const auto folder = galleryFolder();
        ASSERT_TRUE (folder.createDirectory());
        auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    int countPixelsNotNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! near (image.getPixelAt (x, y), colour, 8))
                    ++n;
        return n;
    }
}

// Outside the unnamed namespace: the test classes derived from it have external linkage.
struct BackgroundTest : ::testing::Test
{
    HL_LookAndFeel lf;
};

TEST_F (BackgroundTest, PlainThemesHideThePictureAndPictureThemesShowIt)
{
    // A spot of the window outside every panel: (600, 168) lies between the top bar and the panels.
    for (int theme = 0; theme < HL_LookAndFeel::numColourThemes; ++theme)
    {
        SCOPED_TRACE (theme);
        lf.setColourTheme (theme);
        const auto image = PX_BackgroundComposer::composeWithKeyboard (lf);
        ASSERT_EQ (image.getWidth(), 1200);
        ASSERT_EQ (image.getHeight(), 820);

        const auto pixel = image.getPixelAt (600, 168);
        if (theme <= 5)
        {
            EXPECT_TRUE (near (pixel, lf.findColour (36))) << pixel.toString();
        }
        else
        {
            const auto picture = lf.findImage (lf.windowBackgroundIndex).rescaled (1200, 820, juce::Graphics::mediumResamplingQuality);
            EXPECT_EQ (lf.windowBackgroundIndex, theme == 6 ? 36 : 30 + theme);
            EXPECT_TRUE (near (pixel, picture.getPixelAt (600, 168), 4)) << pixel.toString();
        }
    }
}

TEST_F (BackgroundTest, PanelsAreCoveredWithThemeColourOne)
{
    lf.setColourTheme (0);   // colour 1 is opaque white: the panels are plain white
    const auto image = PX_BackgroundComposer::composeWithKeyboard (lf);
    for (auto p : { juce::Point<int> (100, 400), juce::Point<int> (1000, 400), juce::Point<int> (600, 100), juce::Point<int> (600, 735) })
        EXPECT_TRUE (near (image.getPixelAt (p.x, p.y), lf.findColour (1))) << p.toString();

    // In the picture themes colour 1 is clear: the display artwork shows under the panels.
    lf.setColourTheme (8);
    const auto lcd = lf.findImage (33).rescaled (277, 540, juce::Graphics::mediumResamplingQuality);
    EXPECT_TRUE (near (PX_BackgroundComposer::composeWithKeyboard (lf).getPixelAt (100, 400), lcd.getPixelAt (92, 225), 4));

    lf.setColourTheme (0);
    // Below the panels (715) and above the bottom bar (723) the window colour shows.
    EXPECT_TRUE (near (image.getPixelAt (100, 719), lf.findColour (36)));
}

TEST_F (BackgroundTest, WithoutKeyboardThePanelsAreLongerAndNoTitleIsDrawn)
{
    lf.setColourTheme (0);
    const auto withKeys = PX_BackgroundComposer::composeWithKeyboard (lf);
    const auto noKeys = PX_BackgroundComposer::composeNoKeyboard (lf);
    const auto window = lf.findColour (36), panel = lf.findColour (1);

    EXPECT_TRUE (near (withKeys.getPixelAt (100, 770), window));
    EXPECT_TRUE (near (noKeys.getPixelAt (100, 770), panel)) << "left panel runs to 781";
    EXPECT_TRUE (near (noKeys.getPixelAt (600, 795), panel)) << "bottom bar at 789";
    EXPECT_TRUE (near (withKeys.getPixelAt (600, 795), window));

    // The title picture sits at (40, 765) with the keyboard only; without it the strip
    // between the panels' end and the bottom bar is plain window colour.
    EXPECT_GT (countPixelsNotNear (withKeys, { 40, 765, 200, 35 }, window), 50);
    EXPECT_EQ (countPixelsNotNear (noKeys, { 40, 782, 200, 7 }, window), 0);
}

TEST_F (BackgroundTest, TheSmallWindowDropsRows520To619)
{
    juce::Image composed (juce::Image::RGB, 1200, 820, true);
    for (int y = 0; y < 820; ++y)
        for (int x = 0; x < 1200; x += 300)
            composed.setPixelAt (x, y, juce::Colour ((juce::uint8) (y & 0xff), (juce::uint8) (y >> 8), 7));

    const auto fitted = PX_BackgroundComposer::fitToWindowHeight (composed, 720);
    ASSERT_EQ (fitted.getHeight(), 720);
    ASSERT_EQ (fitted.getWidth(), 1200);

    for (int y : { 0, 300, 519 })
        EXPECT_EQ (fitted.getPixelAt (300, y), composed.getPixelAt (300, y)) << y;
    for (int y : { 520, 600, 719 })
        EXPECT_EQ (fitted.getPixelAt (300, y), composed.getPixelAt (300, y + 100)) << y;

    // Full height keeps the composed picture itself; an invalid one gives nothing.
    EXPECT_EQ (PX_BackgroundComposer::fitToWindowHeight (composed, 820), composed);
    EXPECT_FALSE (PX_BackgroundComposer::fitToWindowHeight ({}, 720).isValid());
}

TEST_F (BackgroundTest, TitleSitsBesideTheKeyboardAtTheSmallSize)
{
    lf.setColourTheme (0);
    const auto small = windowPictures::backgroundForSize (lf, 1);
    const auto full = windowPictures::backgroundForSize (lf, 0);
    ASSERT_EQ (small.getHeight(), 720);

    for (int y = 0; y < 35; y += 5)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ (small.getPixelAt (40 + x, 665 + y), full.getPixelAt (40 + x, 765 + y)) << x << "," << y;
    EXPECT_GT (countPixelsNotNear (small, { 40, 665, 200, 35 }, lf.findColour (36)), 50);
}

TEST_F (BackgroundTest, GroupFramesCutTheirCaptionsOutOfTheTitleBand)
{
    for (int theme : { 0, 4, 7 })
    {
        SCOPED_TRACE (theme);
        lf.setColourTheme (theme);
        auto image = PX_BackgroundComposer::composeWithKeyboard (lf);
        const auto before = image.createCopy();
        PX_BackgroundComposer::drawGroupFrames (image, lf, PX_BackgroundComposer::defaultMultipartListBounds(),
                                                windowPictures::quickTipsBounds());
        const auto frame = lf.findColour (0);

        // The 2-pixel side of the Multipart frame and the band ends are solid.
        EXPECT_TRUE (near (image.getPixelAt (533, 100), frame));
        EXPECT_TRUE (near (image.getPixelAt (540, 20), frame));
        EXPECT_TRUE (near (image.getPixelAt (850, 100), frame));
        EXPECT_TRUE (near (image.getPixelAt (854, 100), frame));
        // Inside the inner rectangles nothing is drawn.
        EXPECT_EQ (image.getPixelAt (700, 100), before.getPixelAt (700, 100));
        EXPECT_EQ (image.getPixelAt (900, 100), before.getPixelAt (900, 100));
        EXPECT_EQ (image.getPixelAt (100, 80), before.getPixelAt (100, 80));
        // The compare group has a 1-pixel top edge and no band.
        EXPECT_TRUE (near (image.getPixelAt (100, 128), frame));
        EXPECT_EQ (image.getPixelAt (100, 140), before.getPixelAt (100, 140));

        // Captions are holes in the band: part of the band keeps the picture beneath.
        for (auto band : { juce::Rectangle<int> (532, 19, 319, 11), juce::Rectangle<int> (853, 19, 238, 11),
                           juce::Rectangle<int> (12, 19, 274, 11) })
            EXPECT_GT (countPixelsNotNear (image, band, frame), 20) << band.toString();

        // "Global Volume" is drawn solid inside the info group's window.
        EXPECT_GT (countPixelsNotNear (before, { 223, 110, 52, 10 }, frame) - countPixelsNotNear (image, { 223, 110, 52, 10 }, frame), 20);
    }

    juce::Image invalid;
    PX_BackgroundComposer::drawGroupFrames (invalid, lf, {}, {});
    EXPECT_FALSE (invalid.isValid());
}

TEST_F (BackgroundTest, GalleryOfEveryThemeAndSize)
{
    for (int theme = 0; theme < HL_LookAndFeel::numColourThemes; ++theme)
    {
        lf.setColourTheme (theme);
        for (int size = 0; size < 3; ++size)
        {
            // The picture themes exist at full size only.
            if (theme >= 6 && size > 0)
                continue;

            const auto image = windowPictures::backgroundForSize (lf, size);
            EXPECT_EQ (image.getHeight(), size == 0 ? 820 : 720);
            writePicture (image, "background_theme" + juce::String (theme) + "_size" + juce::String (size));
        }
    }
}
