/*
 * Spot-checks the filter page, a block of 24 entries per part, against rows copied from its table.
 * Eleven of these entries hold a second set that describes the same control in its vocoder role.
 * The tests compare the first sets, then the second ones, then which entries have a variant at
 * all, and finally the block's order. Entries are addressed by VST index; for parts 1 to 16,
 * multipartTwin turns the index of part 0 into that of the part.
 */
#include "PageControlsSpotCheck.h"

using namespace pageControlsSpotCheck;

namespace
{
    // The first number is the edit page, the second the VST index of the block's first entry for
    // part 0; its 24 entries fill 34 to 57.
    constexpr int filterPage = 3;
    constexpr int filterBlock = 34;
}

TEST (FilterControls, EntriesMatchTheirTableRows)
{
    // Minimum and maximum are what the user sees, the midi pair what is sent: Filter2 Cutoff shows
    // -64 to 63 for 0 to 127, and Filter Select shows 1 to 3 for 0 to 2. The last two rows are
    // twins of part 0 entries: 34 + 190 = 224 for part 1, and 57 + 3145 = 3202 for part 16.
    const Expected rows[] = {
        // vst part ctrl display name                 automation name   style               min max  midi    list type x    y    w   h
        // clang-format off
        {  34, 0,  40, "Filter1 Cutoff",             "FiPar1",         Style::knob,        0,  127, 0, 127, 0,   0, 43,  78,  40, 60 },
        {  35, 0,  41, "Filter2 Cutoff",             "FiPar2",         Style::knob,        -64, 63, 0, 127, 0,   0, 43,  224, 40, 60 },
        {  43, 0,  49, "Filter Saturation Curve",    "FiSatCurve",     Style::valueMenu,   0,  14,  0, 14,  15,  0, 494, 330, 60, 20 },
        {  44, 0,  51, "Filter1 Mode",               "Fi1Mode",        Style::valueMenu,   0,  7,   0, 7,   8,   0, 320, 117, 60, 20 },
        {  45, 0,  52, "Filter2 Mode",               "Fi2Mode",        Style::valueMenu,   0,  3,   0, 3,   4,   0, 320, 224, 60, 20 },
        {  51, 0,  58, "Filter Release",             "FiPar11",        Style::knob,        0,  127, 0, 127, 0,   0, 297, 452, 40, 60 },
        {  52, 0, 158, "Filter1 Envelope Polarity",  "Fi1EnvPolarity", Style::valueMenu,   0,  1,   0, 1,   2,   0, 392, 117, 60, 20 },
        {  54, 0, 160, "Filter2 Cutoff Link",        "Fi2CutoffLink",  Style::greenSwitch, 0,  1,   0, 1,   0,   0, 47,  162, 33, 27 },
        {  55, 0, 161, "Filter Follow Base",         "FiFollowBase",   Style::valueMenu,   0,  127, 0, 127, 128, 0, 494, 269, 60, 20 },
        {  56, 0, 250, "Filter Select",              "FiSelect",       Style::valueMenu,   1,  3,   0, 2,   3,   0, 392, 170, 60, 20 },
        {  57, 0, 167, "Vocoder Mode",               "FXVocMode",      Style::valueMenu,   0,  12,  0, 12,  13,  0, 43,  18,  60, 20 },
        { 224, 1,  40, "Filter1 Cutoff",             "P1:FiPar1",      Style::knob,        0,  127, 0, 127, 0,   0, 43,  78,  40, 60 },
        { 3202, 16, 167, "Vocoder Mode",             "P16:FXVocMode",  Style::valueMenu,   0,  12,  0, 12,  13,  0, 43,  18,  60, 20 },
        // clang-format on
    };

    expectEntries (sharedCatalogue(), rows, filterPage);
}

TEST (FilterControls, VocoderVariantsAreSecondSetsWithTheEntrysAutomationName)
{
    // The index is still that of the entry, and so is the automation name. Display name and range
    // belong to the variant: Band Quantity runs from 1 to 32 over midi 0 to 31, though the entry's
    // first set is a plain 0 to 127 knob.
    const Expected variants[] = {
        // vst part ctrl display name                          automation name style         min max  midi    list type x    y    w   h
        // clang-format off
        {  34, 0, 40, "Vocoder Center Frequency",            "FiPar1",   Style::knob, -64, 63,  0, 127, 0, 0, 43,  78,  40, 60 },
        {  35, 0, 41, "Vocoder Modulator Frequency Offset",  "FiPar2",   Style::knob, -64, 63,  0, 127, 0, 0, 43,  224, 40, 60 },
        {  42, 0, 48, "Vocoder Source Balance",              "FiPar7",   Style::knob, -64, 63,  0, 127, 0, 0, 504, 107, 40, 60 },
        {  48, 0, 55, "Vocoder Release",                     "FiPar9",   Style::knob, 0,   127, 0, 127, 0, 0, 105, 452, 40, 60 },
        {  50, 0, 57, "Vocoder Spectral Balance",            "FiPar10",  Style::knob, 0,   127, 0, 127, 0, 0, 233, 452, 40, 60 },
        {  51, 0, 58, "Vocoder Band Quantity",               "FiPar11",  Style::knob, 1,   32,  0, 31,  0, 0, 297, 452, 40, 60 },
        // clang-format on
        { multipartTwin (34, 4), 4, 40, "Vocoder Center Frequency", "P4:FiPar1", Style::knob, -64, 63, 0, 127, 0, 0, 43, 78, 40, 60 },
    };

    for (const auto& e : variants)
    {
        SCOPED_TRACE (juce::String (e.vstIndex) + " " + e.displayName);
        expectSet (sharedCatalogue().ctrlProperties.getSubSet (e.vstIndex, 1), e, filterPage);
    }

    // Lists control numbers, not VST indexes. An entry whose control is missing here must have
    // exactly one set.
    const juce::Array<int> withVariant { 40, 41, 42, 43, 46, 47, 48, 54, 55, 57, 58 };

    for (int part : { 0, 16 })
    {
        // Part 0 isn't laid out like the others, so its block start is used directly instead of
        // going through multipartTwin.
        const int first = part == 0 ? filterBlock : multipartTwin (filterBlock, part);

        for (int i = first; i < first + 24; ++i)
        {
            const int control = sharedCatalogue().get (i).getIndex();
            EXPECT_EQ (sharedCatalogue().getNumPropertySubSets (i), withVariant.contains (control) ? 2 : 1) << "control " << control;
        }
    }
}

TEST (FilterControls, SwitchingToTheVocoderChangesMeaningButNotTheMidiValueMapping)
{
    const auto& controls = sharedCatalogue();
    // These are VST indexes: 51 is control 58, 50 is control 57 and 38 is control 44, the one
    // without a variant.
    const int release = 51, sustainTime = 50, envelopeAmount = 38;

    EXPECT_EQ (controls.ctrlProperties.getSubSet (release, 1).getDisplayName(), "Vocoder Band Quantity");
    EXPECT_EQ (controls.ctrlProperties.getSubSet (sustainTime, 1).getMinimum(), 0.0);
    // An entry without a variant has no vocoder form.
    EXPECT_EQ (controls.getNumPropertySubSets (envelopeAmount), 1);
    EXPECT_EQ (controls.get (envelopeAmount).getDisplayName(), "Filter1 Envelope Amount");

    // The page's controls start in their filter form.
    juce::Array<PX_CtrlPropertySet> sets;
    ASSERT_EQ (controls.getCtrlProperties (sets, filterPage, 0), 24);
    // The page array starts at the block's first entry, so the index has to be made relative: 51 -
    // 34 = 17.
    EXPECT_EQ (sets.getReference (release - filterBlock).getDisplayName(), "Filter Release");
    EXPECT_EQ (sets.getReference (0).getDisplayName(), "Filter1 Cutoff");

    // Reading the variant above must not have changed which set the entry shows by default.
    EXPECT_EQ (controls.get (release).getDisplayName(), "Filter Release");
    EXPECT_EQ (controls.get (release).getMaximum(), 127.0);
}

TEST (FilterControls, FilterSelectMenuRowsStandForValuesFromOne)
{
    const auto& select = sharedCatalogue().get (56);

    // The offset is added to the row number to get the value, so row 0 stands for value 1. The
    // text lookup takes the value, which is why 0 finds no text and 3 finds the last row.
    EXPECT_EQ (select.getMenuReturnValueOffset(), 1);
    EXPECT_EQ (testCatalogue::menuText (select, 1), "Filter 1");
    EXPECT_EQ (testCatalogue::menuText (select, 3), "Filter 1+2");
    EXPECT_EQ (testCatalogue::menuText (select, 0), juce::String());

    // Only "Filter Select" counts its rows from one.
    for (int i = filterBlock; i < filterBlock + 24; ++i)
    {
        if (i == 56)
            continue;

        EXPECT_EQ (sharedCatalogue().get (i).getMenuReturnValueOffset(), 0) << i;
    }
}

TEST (FilterControls, PageListsTheBlockInTableOrder)
{
    // The order is that of the table, not of the numbers: 250 stands before 167 at the end.
    const juce::Array<int> expected { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 51, 52, 53, 54, 55, 56, 57, 58,
                                      158, 159, 160, 161, 250, 167 };

    EXPECT_EQ (controlsOfBlock (sharedCatalogue(), filterBlock, 24), expected);
    // Part 9 must repeat the order of part 0, with only the start of the block moved.
    EXPECT_EQ (controlsOfBlock (sharedCatalogue(), multipartTwin (filterBlock, 9), 24), expected);

    juce::Array<PX_CtrlPropertySet> sets;
    EXPECT_EQ (sharedCatalogue().getCtrlProperties (sets, filterPage, 9), 24);
}
