/*
 * Spot-checks the LFO page, a block of 38 entries per part, against rows of its table, and then
 * the order of the whole block for three parts. Entries are addressed by VST index, and
 * multipartTwin maps an index of part 0 to the same control of another part. Unlike the filter
 * page, each entry here has a single set and is valid from synth type 0 on.
 */
#include "PageControlsSpotCheck.h"

using namespace pageControlsSpotCheck;

namespace
{
    // Edit page and VST index of the first entry for part 0. The block begins right after the 24
    // filter entries: 34 + 24 = 58.
    constexpr int lfoPage = 6;
    constexpr int lfoBlock = 58;
}

TEST (LfoControls, EntriesMatchTheirTableRows)
{
    // Knobs that show -64 to 63 still use midi 0 to 127, and each menu's list has one item more
    // than its maximum, such as 68 items for 0 to 67. A green switch may end at 1 or at 127, so
    // its maximum can't be assumed from the style. The rows of part 16 lie 3145 above their part 0
    // twins: 58 becomes 3203 and 95 becomes 3240.
    const Expected rows[] = {
        // vst  part ctrl display name                  automation name     style               min  max  midi    list type x    y    w    h
        // clang-format off
        {   58,  0,  67, "LFO1 Rate",                 "Lf1Rate",          Style::knob,        0,   127, 0, 127, 0,   0, 57,  90,  40,  60 },
        {   59,  0,  68, "LFO1 Shape",                "Lf1Shape",         Style::valueMenu,   0,   67,  0, 67,  68,  0, 56,  48,  171, 28 },
        {   61,  0,  69, "LFO1 Envelope Mode",        "Lf1EnvMode",       Style::greenSwitch, 0,   127, 0, 127, 0,   0, 172, 128, 33,  27 },
        {   62,  0,  70, "LFO1 Mode",                 "Lf1Mode",          Style::greenSwitch, 0,   1,   0, 1,   0,   0, 228, 278, 33,  27 },
        {   63,  0,  71, "LFO1 Symmetry/Contour",     "Lf1SymContour",    Style::knob,        -64, 63,  0, 127, 0,   0, 113, 90,  40,  60 },
        {   68,  0,  76, "LFO2 PW1+2 Amount",         "Lf2PW12Amount",    Style::knob,        -64, 63,  0, 127, 0,   0, 57,  266, 40,  60 },
        {   74,  0,  83, "LFO2 Symmetry Contour",     "Lf2SymContour",    Style::knob,        -64, 63,  0, 127, 0,   0, 401, 90,  40,  60 },
        {   83,  0, 136, "LFO3 Shape",                "Lf3Shape",         Style::valueMenu,   0,   67,  0, 67,  68,  0, 333, 431, 171, 28 },
        {   84,  0, 137, "LFO3 Mode",                 "Lf3Mode",          Style::greenSwitch, 0,   127, 0, 127, 0,   0, 336, 471, 33,  27 },
        {   86,  0, 139, "LFO3 Destination",          "Lf3Destination",   Style::valueMenu,   0,   6,   0, 6,   7,   0, 383, 484, 55,  20 },
        {   89,  0, 146, "LFO1 Clock",                "Lf1Clock",         Style::valueMenu,   0,   21,  0, 21,  22,  0, 169, 92,  40,  20 },
        {   91,  0, 149, "LFO3 Clock",                "Lf3Clock",         Style::valueMenu,   0,   21,  0, 21,  22,  0, 449, 484, 55,  20 },
        {   92,  0, 207, "LFO1 Assign Destination",   "Lf1AssignDest",    Style::valueMenu,   0,   122, 0, 122, 123, 0, 113, 356, 94,  20 },
        {   93,  0, 208, "LFO2 Assign Amount",        "Lf2AssignAmt",     Style::knob,        -64, 63,  0, 127, 0,   0, 169, 266, 40,  60 },
        {   95,  0, 210, "LFO2 Assign Amount",        "Lf2AsignAmt",      Style::knob,        -64, 63,  0, 127, 0,   0, 457, 266, 40,  60 },
        { 3203, 16,  67, "LFO1 Rate",                 "P16:Lf1Rate",      Style::knob,        0,   127, 0, 127, 0,   0, 57,  90,  40,  60 },
        { 3240, 16, 210, "LFO2 Assign Amount",        "P16:Lf2AsignAmt",  Style::knob,        -64, 63,  0, 127, 0,   0, 457, 266, 40,  60 },
        // clang-format on
    };

    expectEntries (sharedCatalogue(), rows, lfoPage);
}

TEST (LfoControls, PageListsTheBlockOfEachPartInTableOrder)
{
    // Control 80 stands third, between 68 and 69, so an index can't be computed from a control
    // number. The gaps matter too: 148 isn't an LFO control but belongs to the delay/reverb block.
    const juce::Array<int> expected { 67, 68, 80, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 81, 82, 83, 84, 85,
                                      86, 87, 88, 89, 90, 135, 136, 137, 138, 139, 140, 141, 146, 147, 149,
                                      207, 208, 209, 210 };

    // Covers the single program, the first part and the last part, where a wrong block start or
    // distance between parts would show.
    for (int part : { 0, 1, 16 })
    {
        SCOPED_TRACE (part);
        // For control 67 this gives 58 for part 0, 248 for part 1 and 3203 for part 16.
        const int first = part == 0 ? lfoBlock : multipartTwin (lfoBlock, part);
        EXPECT_EQ (controlsOfBlock (sharedCatalogue(), first, 38), expected);

        juce::Array<PX_CtrlPropertySet> sets;
        // The page lookup has to find the same 38 entries by page and part that the index range
        // gives.
        EXPECT_EQ (sharedCatalogue().getCtrlProperties (sets, lfoPage, part), 38);

        for (int i = first; i < first + 38; ++i)
        {
            EXPECT_EQ (sharedCatalogue().getNumPropertySubSets (i), 1);
            // Type 0 is the lowest type, so passing it means that no LFO entry asks for a later
            // generation.
            EXPECT_TRUE (sharedCatalogue().get (i).getIsValidForSynthType (0)) << i;
        }
    }
}
