#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "controls/HL_LookAndFeel.h"

TEST (LookAndFeel, FontsAreVerdanaBoldForIdsOneFourAndFive)
{
    HL_LookAndFeel lf;
    for (int id : { 1, 4, 5 })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (lf.getFont (id).getTypefaceName(), juce::String ("Verdana"));
        EXPECT_TRUE (lf.getFont (id).isBold());
    }
    for (int id : { 0, 2, 3, 6, -1 })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (lf.getFont (id).getTypefaceName(), juce::String ("Verdana"));
        EXPECT_FALSE (lf.getFont (id).isBold());
    }
}

TEST (LookAndFeel, StartsWithThemeZero)
{
    HL_LookAndFeel lf;
    EXPECT_EQ (lf.windowBackgroundIndex, 36);
    EXPECT_FLOAT_EQ (lf.disabledOpacity, 0.3f);
    EXPECT_EQ (lf.findColour (0).getARGB(), 0xFF383838u);
    EXPECT_EQ (lf.findColour (36).getARGB(), 0xFF555555u);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::textColourId).getARGB(), 0xFFC8C8C8u);
}

TEST (LookAndFeel, ThemesWriteEveryColourAndTheirBackground)
{
    HL_LookAndFeel lf;
    struct Case { int theme; int background; int colourId; juce::uint32 argb; } cases[] =
    {
        { 9, 39, 36, 0x00FFFFFFu }, { 9, 39, 24, 0xFFC8C8C8u }, { 8, 38, 17, 0xFFBDB76Bu }, { 7, 37, 27, 0xFFFF0000u },
        { 6, 36, 39, 0xFFD3D3D3u }, { 5, 36, 29, 0xCC32117Au }, { 4, 36, 16, 0xFF414141u }, { 3, 36, 1, 0x4CD3D3D3u },
        { 2, 36, 23, 0xCCFFFFFFu }, { 1, 36, 21, 0x330000FFu }, { 0, 36, 16, 0x00FFFFFFu },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.theme);
        lf.setColourTheme (c.theme);
        EXPECT_EQ (lf.windowBackgroundIndex, c.background);
        EXPECT_EQ (lf.findColour (c.colourId).getARGB(), c.argb);
        EXPECT_EQ (lf.findColour (juce::PopupMenu::textColourId), lf.findColour (24));
        EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), lf.findColour (20));
        EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), lf.findColour (22));
        EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId), lf.findColour (23));
    }
}

TEST (LookAndFeel, ThemeNumbersOutsideTheTableChangeNothing)
{
    HL_LookAndFeel lf;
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
    for (int index : { -1, 40, 34 })
    {
        SCOPED_TRACE (index);
        EXPECT_TRUE (lf.findImage (index).isNull());
    }
}
