/*
 * Checks the look-and-feel's fonts, colour themes, picture table and folder icon against values
 * written out here. Every test builds its own HL_LookAndFeel, so a theme chosen in one test is not
 * carried by the object into the next. Tables of cases run through one loop, with a trace that
 * names the failing row. The last two tests compare pixels of images held in memory, so they need
 * no window.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cstring>

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "resources/HL_Resources.h"
#include "support/TestHelpers.h"

TEST (LookAndFeel, FontsAreTheCarriedFaceBoldForIdsOneFourAndFive)
{
    HL_LookAndFeel lf;
    // The height is compared with that of a default font: these ids choose the weight and leave
    // the size alone.
    for (int id : { 1, 4, 5 })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (lf.getFont (id).getTypefaceName(), juce::String ("DejaVu Sans"));
        EXPECT_TRUE (lf.getFont (id).isBold());
        EXPECT_FLOAT_EQ (lf.getFont (id).getHeight(), juce::Font().getHeight());
    }
    // Ids beyond the bold ones, negative ones included, must still give a usable plain font.
    for (int id : { 0, 2, 3, 6, -1 })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (lf.getFont (id).getTypefaceName(), juce::String ("DejaVu Sans"));
        EXPECT_FALSE (lf.getFont (id).isBold());
    }

    // wherever the Parts' face is asked for by name, the carried face is handed out
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font ("Verdana", 12.0f, juce::Font::bold))->getName(), juce::String ("DejaVu Sans"));
    // Both weights carry the same face name, so only the style text tells that bold was kept.
    EXPECT_TRUE (lf.getTypefaceForFont (juce::Font ("Verdana", 12.0f, juce::Font::bold))->getStyle().containsIgnoreCase ("bold"));
}

TEST (LookAndFeel, APictureIsDecodedOnceAndKept)
{
    HL_LookAndFeel lf;
    // Held by reference on purpose: the address check below shows that a second call hands out the
    // same stored object, and a copy would have an address of its own.
    const auto& strip = lf.findImage (6);
    EXPECT_TRUE (strip.isValid());
    EXPECT_EQ (&lf.findImage (6), &strip);
}

TEST (LookAndFeel, StartsWithThemeZero)
{
    HL_LookAndFeel lf;
    EXPECT_EQ (lf.windowBackgroundIndex, 36);
    EXPECT_FLOAT_EQ (lf.disabledOpacity, 0.3f);
    EXPECT_EQ (lf.findColour (0).getARGB(), 0xFF383838u);
    // This 36 is a colour id, while the 36 above is a picture index; the two numberings are
    // separate.
    EXPECT_EQ (lf.findColour (36).getARGB(), 0xFF555555u);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::textColourId).getARGB(), 0xFFC8C8C8u);
}

TEST (LookAndFeel, ThemesWriteEveryColourAndTheirBackground)
{
    HL_LookAndFeel lf;
    struct Case
    {
        int theme;
        int background;
        int colourId;
        // Alpha comes first: 0xCC32117A has alpha 204 of 255, so 80 % opaque, and 0x00FFFFFF is
        // fully transparent.
        juce::uint32 argb;
    } cases[] = {
        { 9, 39, 36, 0x00FFFFFFu },
        { 9, 39, 24, 0xFFC8C8C8u },
        { 8, 38, 17, 0xFFBDB76Bu },
        { 7, 37, 27, 0xFFFF0000u },
        { 6, 36, 39, 0xFFD3D3D3u },
        { 5, 36, 29, 0xCC32117Au },
        { 4, 36, 16, 0xFF414141u },
        { 3, 36, 1, 0x4CD3D3D3u },
        { 2, 36, 23, 0xCCFFFFFFu },
        { 1, 36, 21, 0x330000FFu },
        { 0, 36, 16, 0x00FFFFFFu },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.theme);
        // One object goes through all the themes, so a colour left over from an earlier one can
        // show up: colour 16 is 0xFF414141 under theme 4 and must be 0x00FFFFFF once theme 0 is
        // set.
        lf.setColourTheme (c.theme);
        EXPECT_EQ (lf.windowBackgroundIndex, c.background);
        EXPECT_EQ (lf.findColour (c.colourId).getARGB(), c.argb);
        // Popup menus look up JUCE's own colour ids, so a theme change has to write these along
        // with the numbered colours.
        EXPECT_EQ (lf.findColour (juce::PopupMenu::textColourId), lf.findColour (24));
        EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), lf.findColour (20));
        EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), lf.findColour (22));
        EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId), lf.findColour (23));
    }
}

TEST (LookAndFeel, ThemeNumbersOutsideTheTableChangeNothing)
{
    HL_LookAndFeel lf;
    // Theme 4 rather than the starting theme, so that a fall back to theme 0 would be noticed.
    // Both use background 36; only colour 16 tells them apart.
    lf.setColourTheme (4);
    for (int theme : { 10, -1 })
    {
        SCOPED_TRACE (theme);
        lf.setColourTheme (theme);
        EXPECT_EQ (lf.windowBackgroundIndex, 36);
        EXPECT_EQ (lf.findColour (16).getARGB(), 0xFF414141u);
    }
    EXPECT_EQ (HL_LookAndFeel::getColourThemeName (8), juce::String ("Dark Camouflage"));
}

TEST (LookAndFeel, ImageTableGivesNullImagesOutsideAndAtTheEmptySlot)
{
    HL_LookAndFeel lf;
    // -1 and 40 lie just outside the table, whose last index is 39; 34 lies inside it but holds no
    // picture.
    for (int index : { -1, 40, 34 })
    {
        SCOPED_TRACE (index);
        EXPECT_TRUE (lf.findImage (index).isNull());
    }
}

TEST (LookAndFeel, PicturesHaveTheirFixedSizes)
{
    HL_LookAndFeel lf;
    struct Case
    {
        int index, width, height;
    } cases[] = {
        { 0, 80, 20 },
        { 1, 80, 20 },
        { 2, 19, 107 },
        { 3, 13, 66 },
        { 4, 19, 107 },
        { 5, 13, 66 },
        { 6, 40, 7680 },
        { 7, 40, 7680 },
        { 8, 30, 40 },
        { 9, 30, 40 },
        { 10, 16, 32 },
        { 31, 67, 2272 },
        { 32, 274, 540 },
        { 33, 500, 500 },
        { 35, 230, 40 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (lf.findImage (c.index).getWidth(), c.width);
        EXPECT_EQ (lf.findImage (c.index).getHeight(), c.height);
    }
    // The indexes left out of the cases above form two runs of equal size; the streamed index
    // names the one that fails.
    for (int index = 11; index <= 30; ++index)
        EXPECT_EQ (lf.findImage (index).getBounds(), juce::Rectangle<int> (616, 552)) << index;
    for (int index = 36; index <= 39; ++index)
        EXPECT_EQ (lf.findImage (index).getBounds(), juce::Rectangle<int> (1200, 800)) << index;
}

namespace
{
    bool haveSamePixels (const juce::Image& a, const juce::Image& b)
    {
        // Formats must match before any bytes are compared, because the row length below uses the
        // first image's pixel stride for both.
        if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
            return false;

        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

        // Compared row by row, since a row in memory may be longer than its pixels. Only width
        // times pixel stride bytes count: 1200 for 300 pixels of 4 bytes.
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
                return false;

        return true;
    }
}

// The window takes some pictures drawn ahead at its sizes: they must be exactly what
// rescaling here gives (partly transparent pixels included), and a size drawn ahead for
// none must still be rescaled.
TEST (LookAndFeel, PicturesAtTheWindowsSizesAreThePicturesRescaled)
{
    HL_LookAndFeel lf;
    struct Case
    {
        // For a knob strip the height covers all 128 frames: picture 6 is 7680 high, 60 a frame,
        // and 52 * 128 = 6656 brings each frame to 52.
        int index, width, height;
        bool drawnAhead;
    } cases[] = {
        { 33, 1182, 145, true },     // display panel
        { 33, 277, 606, true },      // display panel without keyboard
        { 35, 200, 35, true },       // title
        { 6, 35, 52 * 128, true },   // knob strip
        { 7, 30, 45 * 128, true },   // display knob strip
        { 2, 12, 66, true },         // white key
        { 5, 6, 35, true },          // black key pressed, channel strip
        { 37, 1200, 820, true },     // theme picture
        { 33, 300, 100, false },
        { 6, 36, 52 * 128, false },
        { 35, 230, 40, false },      // its own size
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " at " + juce::String (c.width) + " x " + juce::String (c.height));
        // Without this check a picture missing from those drawn ahead would go unnoticed, as
        // rescaling would give the same pixels.
        EXPECT_EQ (Resource::findPresizedImage (c.index, c.width, c.height).isValid(), c.drawnAhead);

        // The quality is part of the expected result: another resampling setting would give
        // different pixels.
        const auto expected = lf.findImage (c.index).rescaled (c.width, c.height, juce::Graphics::mediumResamplingQuality);
        EXPECT_TRUE (haveSamePixels (lf.findImageAtSize (c.index, c.width, c.height), expected));
    }

    // With no source picture there is nothing to rescale, so the result is a null image, not a
    // blank one of 10 x 10.
    EXPECT_TRUE (lf.findImageAtSize (34, 10, 10).isNull());
    EXPECT_TRUE (lf.findImageAtSize (-1, 10, 10).isNull());
}

TEST (LookAndFeel, FolderIconIsMirroredWithinItsHeight)
{
    HL_LookAndFeel lf;
    juce::Path stored;
    stored.loadPathFromData (Resources1::iconFolder, (size_t) Resources1::iconFolderSize);
    EXPECT_FALSE (stored.isEmpty());

    // The icon as a file browser row shows it, at the row's left end, and the stored path
    // drawn there as it is and upside down.
    constexpr int width = 300, height = 40;
    const juce::Rectangle<int> iconArea (0, 0, height, height);
    // Draws a whole row but keeps only the 40 x 40 square at its left, so whatever is drawn
    // further right does not enter the comparison.
    const auto row = [&] (bool isFolder) {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        lf.drawFileListRow (g, width, height, juce::File ("/tmp/x.syx"), isFolder, false, 0);
        return image.getClippedImage (iconArea);
    };
    // Takes the path by value, as fitting changes it. At height 40 the icon goes into a 36 x 36
    // box at (3.6, 0.4), keeping its proportions; even-odd filling leaves holes where outlines
    // overlap.
    const auto fitted = [&] (juce::Path icon) {
        icon.applyTransform (icon.getTransformToScaleToFit (0.09f * height, 0.01f * height, 0.9f * height, 0.9f * height, true));
        icon.setUsingNonZeroWinding (false);
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.setColour (lf.findColour (ThemeColourId::foreground));
        g.fillPath (icon);
        return image.getClippedImage (iconArea);
    };
    auto mirrored = stored;
    // Maps each y to height - y, turning the path upside down; the fitting afterwards takes out
    // any offset this leaves.
    mirrored.applyTransform (juce::AffineTransform::verticalFlip (stored.getBounds().getHeight()));

    const auto folder = row (true);
    // Of 1600 pixels fewer than 10 may differ for a match, while a different picture must differ
    // in more than 50. The stored path is tried as well, to prove that the comparison can tell
    // which way up the icon stands.
    EXPECT_LT (testHelpers::differingPixels (folder, fitted (mirrored), 8), 10);
    EXPECT_GT (testHelpers::differingPixels (folder, fitted (stored), 8), 50) << "the stored path stands upside down";
    EXPECT_GT (testHelpers::differingPixels (row (false), folder), 50) << "files show an icon of their own";
    // Compared with an empty image, since a file row that drew no icon would also differ from the
    // folder row.
    EXPECT_GT (testHelpers::differingPixels (row (false), juce::Image (juce::Image::ARGB, iconArea.getWidth(), height, true)), 50);

    juce::Path lock;
    // The length is written out here and checked against the declared size at the end of the test.
    lock.loadPathFromData (Resources1::iconLockPatch, 1169);
    EXPECT_FALSE (lock.isEmpty());
    EXPECT_EQ (Resources1::iconFolderSize, 749);
    EXPECT_EQ (Resources1::iconFileSize, 398);
    EXPECT_EQ (Resources1::iconLockPatchSize, 1169);
}
