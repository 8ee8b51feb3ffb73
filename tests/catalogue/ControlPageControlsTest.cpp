/*
 * Checks the 23 entries of edit page 1, which start at position 96 for part 0 and recur in each
 * part's block. Sampled rows go through the shared expectEntries helper; the other tests walk the
 * whole block to compare the text box settings and the order of the control numbers.
 */
#include "PageControlsSpotCheck.h"

using namespace pageControlsSpotCheck;

namespace
{
    constexpr int controlPage = 1;
    // Position of the first entry for part 0; with 23 entries the block ends at 118.
    constexpr int controlBlock = 96;
    // A position like controlBlock, not a control number: the entry at 101 is control 97.
    constexpr int unisonMode = 101;
}

TEST (ControlPageControls, EntriesMatchTheirTableRows)
{
    // Includes the first and last entry of the block, 96 and 118, and their twins for part 16 at
    // 3145 + 96 = 3241 and 3145 + 118 = 3263. A block that is shifted or has lost an entry shows
    // up at one of these ends. The twins differ from part 0 in the "P16:" of the automation name,
    // not in the display name.
    const Expected rows[] = {
        // vst  part ctrl display name                   automation name     style             min  max  midi    list type x    y    w   h
        // clang-format off
        {   96,  0,  10, "CTRL Panorama",              "CtPanorama",       Style::knob,      -64, 63,  0, 127, 0,  0, 225, 90,  40, 60 },
        {   97,  0,   5, "CTRL Portamento",            "CtPortamento",     Style::knob,      0,   127, 0, 127, 0,  0, 113, 90,  40, 60 },
        {  100,  0,  94, "CTRL Keyboard Mode",         "CtKeyMode",        Style::valueMenu, 0,   5,   0, 5,   6,  0, 57,  45,  55, 20 },
        {  101,  0,  97, "CTRL Unison Mode",           "CtUnisonMode",     Style::knob,      0,   15,  0, 15,  16, 0, 204, 401, 40, 60 },
        {  103,  0,  99, "CTRL Unison Panorama Spread", "CtUniPanoSpread", Style::knob,      0,   127, 0, 127, 0,  0, 315, 401, 40, 60 },
        {  105,  0, 153, "CTRL Smooth Mode",           "CtSmoothMode",     Style::valueMenu, 0,   3,   0, 3,   4,  0, 210, 45,  55, 20 },
        {  107,  0, 155, "CTRL Bender Range Down",     "CtBendRngDown",    Style::knob,      -64, 63,  0, 127, 0,  0, 113, 178, 40, 60 },
        {  108,  0, 156, "CTRL Bender Scale",          "CtBendScale",      Style::valueMenu, 0,   1,   0, 1,   2,  0, 134, 45,  55, 20 },
        {  109,  0, 175, "CTRL Vel-> OSC1 Shape",      "CtV>OSC1Shape",    Style::knob,      -64, 63,  0, 127, 0,  0, 345, 42,  40, 60 },
        {  113,  0, 182, "CTRL Vel-> Filter1 Env Amount", "CtV>Fil1EnvAmt", Style::knob,     -64, 63,  0, 127, 0,  0, 345, 130, 40, 60 },
        {  118,  0, 189, "CTRL Vel-> Panorama",        "CtV>Panorama",     Style::knob,      -64, 63,  0, 127, 0,  0, 401, 218, 40, 60 },
        { 3241, 16,  10, "CTRL Panorama",              "P16:CtPanorama",   Style::knob,      -64, 63,  0, 127, 0,  0, 225, 90,  40, 60 },
        { 3263, 16, 189, "CTRL Vel-> Panorama",        "P16:CtV>Panorama", Style::knob,      -64, 63,  0, 127, 0,  0, 401, 218, 40, 60 },
        // clang-format on
    };

    expectEntries (sharedCatalogue(), rows, controlPage);
}

TEST (ControlPageControls, UnisonKnobNamesItsVoicesInsteadOfShowingAValueBox)
{
    for (int i = controlBlock; i < controlBlock + 23; ++i)
    {
        const auto& set = sharedCatalogue().get (i);
        SCOPED_TRACE (set.getDisplayName());

        // This knob has a list of 16 texts for its values 0 to 15, and the text is not the value
        // itself: 1 reads "Twin" and 15 reads "16". A box with the bare number would mislead, so
        // none is expected.
        if (i == unisonMode)
        {
            EXPECT_EQ (set.getTextBoxPosition(), (int) juce::Slider::NoTextBox);
            EXPECT_TRUE (set.isTextBoxReadOnly());
            EXPECT_FLOAT_EQ (set.getTextBoxRatio(), 0.5f);
            EXPECT_EQ (testCatalogue::menuText (set, 1), "Twin");
            EXPECT_EQ (testCatalogue::menuText (set, 15), "16");
        }
        else
        {
            // The rest of the block shares one setting, and that includes the entries in valueMenu
            // style, not just the knobs.
            EXPECT_EQ (set.getTextBoxPosition(), (int) juce::Slider::TextBoxAbove);
            EXPECT_FALSE (set.isTextBoxReadOnly());
            EXPECT_FLOAT_EQ (set.getTextBoxRatio(), 0.7f);
        }
    }
}

TEST (ControlPageControls, PageListsTheBlockOfEachPartInTableOrder)
{
    // These are control numbers in block order. They are not sorted, as 10 comes before 5, so the
    // comparison also catches entries that have changed places.
    const juce::Array<int> expected { 10, 5, 91, 93, 94, 97, 98, 99, 100, 153, 154, 155, 156,
                                      175, 176, 177, 178, 182, 183, 184, 185, 188, 189 };

    for (int part : { 0, 7 })
    {
        SCOPED_TRACE (part);
        // Part 7 stands for the part blocks; its copy of this block begins at 190 + 197 * 6 + 96 =
        // 1468.
        const int first = part == 0 ? controlBlock : multipartTwin (controlBlock, part);
        // One expected list serves both parts, because a control number is the same in each part
        // and the part is stored beside it.
        EXPECT_EQ (controlsOfBlock (sharedCatalogue(), first, 23), expected);

        juce::Array<PX_CtrlPropertySet> sets;
        // The block above is read by position, this list is gathered by page and part. The equal
        // count of 23 shows that the page has no further entries elsewhere in the catalogue for
        // this part.
        EXPECT_EQ (sharedCatalogue().getCtrlProperties (sets, controlPage, part), 23);
    }
}
