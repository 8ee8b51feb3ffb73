/*
 * Checks the effects page of the catalogue, a block of 21 entries from position 129 to 149 that is
 * repeated for the multipart parts. Sampled rows are compared field by field, and the whole block
 * is checked for order and for what synth type 0 offers. The ring modulator at position 132 gets a
 * test of its own, as a knob that takes its value names from a list. The tests mix catalogue
 * positions and control numbers, which must be kept apart: position 132 is control 227.
 */
#include "PageControlsSpotCheck.h"

using namespace pageControlsSpotCheck;

namespace
{
    constexpr int singleFxPage = 7;
    constexpr int singleFxBlock = 129;
}

TEST (SingleFxControls, EntriesMatchTheirTableRows)
{
    // Phaser Stages has values 1 to 6 but MIDI 0 to 5, so the two ranges agree in span and not in
    // start. The feedback knobs do the same with -64 to 63 and 0 to 127. Part 16 rows lie 3145
    // higher: 129 + 3145 = 3274.
    const Expected rows[] = {
        // vst  part ctrl display name               automation name    style             min  max  midi    list type x    y    w    h
        // clang-format off
        {  129,  0, 101, "FX Input Mode",          "FxInpMode",       Style::valueMenu, 0,   3,   0, 3,   4,   0, 169, 170, 70,  20 },
        {  130,  0, 102, "FX Input Select",        "FxInpSelect",     Style::valueMenu, 0,   8,   0, 8,   9,   0, 169, 139, 70,  20 },
        {  131,  0, 166, "FX Input Follower Mode", "FxInpFolMode",    Style::valueMenu, 0,   9,   0, 9,   10,  1, 257, 139, 70,  20 },
        {  132,  0, 227, "FX Input RingModulator", "FxInpRiMod",      Style::knob,      0,   127, 0, 127, 128, 1, 112, 124, 40,  60 },
        {  133,  0, 228, "FX Distortion Curve",    "FxDisCurve",      Style::valueMenu, 0,   11,  0, 11,  12,  1, 257, 170, 70,  20 },
        {  134,  0, 110, "FX Chorus Shape",        "FxChorShape",     Style::valueMenu, 0,   5,   0, 5,   6,   0, 128, 389, 152, 25 },
        {  137,  0, 226, "FX Analog Boost Tune",   "FxAnaBooTune",    Style::knob,      0,   127, 0, 127, 0,   1, 457, 124, 40,  60 },
        {  138,  0, 105, "FX Chorus Dir/Eff",      "FxChoDirEff",     Style::knob,      0,   127, 0, 127, 0,   0, 73,  301, 40,  60 },
        {  142,  0, 109, "FX Chorus Feedback",     "FxChorFeback",    Style::knob,      -64, 63,  0, 127, 0,   0, 73,  389, 40,  60 },
        {  147,  0, 217, "FX Phaser Feedback",     "FxPhaFedback",    Style::knob,      -64, 63,  0, 127, 0,   1, 329, 389, 40,  60 },
        {  148,  0, 212, "FX Phaser Stages",       "FxPhaStages",     Style::knob,      1,   6,   0, 5,   0,   1, 385, 389, 40,  60 },
        {  149,  0, 218, "FX Phaser Spread",       "FxPhaSpread",     Style::knob,      0,   127, 0, 127, 0,   1, 441, 389, 40,  60 },
        { 3274, 16, 101, "FX Input Mode",          "P16:FxInpMode",   Style::valueMenu, 0,   3,   0, 3,   4,   0, 169, 170, 70,  20 },
        { 3294, 16, 218, "FX Phaser Spread",       "P16:FxPhaSpread", Style::knob,      0,   127, 0, 127, 0,   1, 441, 389, 40,  60 },
        // clang-format on
    };

    expectEntries (sharedCatalogue(), rows, singleFxPage);
}

TEST (SingleFxControls, FirstGenerationKeepsOnlyInputAndChorus)
{
    const juce::Array<int> firstGeneration { 101, 102, 110, 105, 106, 107, 108, 109 };

    juce::Array<int> valid;
    sharedCatalogue().getValidSingleControlIndexes (0, valid);

    // Comparing the two contains() results checks both directions: the eight listed controls must
    // be valid for type 0, and the other 13 of the block must not be.
    for (int i = singleFxBlock; i < singleFxBlock + 21; ++i)
    {
        const int control = sharedCatalogue().get (i).getIndex();
        EXPECT_EQ (valid.contains (control), firstGeneration.contains (control)) << "control " << control;
    }
}

TEST (SingleFxControls, RingModulatorKnobNamesItsValuesAndListsKeepTheirGenerations)
{
    const auto& ringMod = sharedCatalogue().get (132);
    EXPECT_EQ (ringMod.getTextBoxPosition(), (int) juce::Slider::NoTextBox);
    EXPECT_TRUE (ringMod.isTextBoxReadOnly());
    EXPECT_FLOAT_EQ (ringMod.getTextBoxRatio(), 0.5f);
    // menuText subtracts the menu return value offset before it picks a row, so these lines fix
    // the offset and the list together. The ends and the middle of the 128 values carry words.
    EXPECT_EQ (testCatalogue::menuText (ringMod, 0), "Off");
    EXPECT_EQ (testCatalogue::menuText (ringMod, 64), "RingMod");
    EXPECT_EQ (testCatalogue::menuText (ringMod, 127), "Input");

    struct Case
    {
        int vstIndex, itemGeneration;
    };
    // The generations agree with the type column of the table above. The loop visits just the
    // items that exist; the list lengths are fixed by that table.
    const Case cases[] = { { 129, 0 }, { 130, 0 }, { 131, 1 }, { 132, 1 }, { 133, 1 }, { 134, 0 } };

    for (const auto& c : cases)
        for (const auto& item : sharedCatalogue().get (c.vstIndex).getMenuItems())
            EXPECT_EQ (item.minSynthType, c.itemGeneration) << c.vstIndex << " " << item.text;

    // Only the ring modulator of this page hides its value box.
    for (int i = singleFxBlock; i < singleFxBlock + 21; ++i)
    {
        // This is the catalogue position, not the control number.
        if (i == 132)
            continue;

        EXPECT_EQ (sharedCatalogue().get (i).getTextBoxPosition(), (int) juce::Slider::TextBoxAbove) << i;
    }
}

TEST (SingleFxControls, PageListsTheBlockInTableOrder)
{
    // Table order is not numeric: 110 comes before 105, and 212 stands between 217 and 218.
    // Sorting this list would break the match with the positions.
    const juce::Array<int> expected { 101, 102, 166, 227, 228, 110, 229, 225, 226, 105, 106, 107, 108, 109,
                                      213, 214, 215, 216, 217, 212, 218 };

    EXPECT_EQ (controlsOfBlock (sharedCatalogue(), singleFxBlock, 21), expected);
    // The copy for part 12 starts at 190 + 197 * 11 + 129 = 2486 and must list the same control
    // numbers.
    EXPECT_EQ (controlsOfBlock (sharedCatalogue(), multipartTwin (singleFxBlock, 12), 21), expected);

    juce::Array<PX_CtrlPropertySet> sets;
    EXPECT_EQ (sharedCatalogue().getCtrlProperties (sets, singleFxPage, 12), 21);
}
