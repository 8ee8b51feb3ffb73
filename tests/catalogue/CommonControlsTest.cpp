/*
 * Checks the ten entries of edit page 4, which start at position 119 for part 0 and recur in each
 * part's block. Sampled rows go through the shared expectEntries helper together with the page
 * number; the other tests cover host automation, synth-type limits, menu texts and the menu
 * offset.
 */
#include "PageControlsSpotCheck.h"

using namespace pageControlsSpotCheck;

namespace
{
    constexpr int commonPage = 4;
    // Position of the block's first entry for part 0; the block runs from 119 to 128.
    constexpr int commonBlock = 119;
}

TEST (CommonControls, EntriesMatchTheirTableRows)
{
    // The last two rows are twins in part blocks: 309 is 190 + 119 for part 1, and 3273 is 190 +
    // 197 * 15 + 128 for part 16. The displayed range may be shifted against the MIDI range, as
    // for Pattern Select with 1 to 64 over 0 to 63, while Clock uses 1 to 17 for both.
    const Expected rows[] = {
        // vst  part ctrl display name                          automation name   style               min  max  midi    list type x    y    w    h
        // clang-format off
        {  119,  0, 129, "COMMON Arpeggiator Mode",           "ArpMode",        Style::valueMenu,   0,   6,   0, 6,   7,   0, 192, 78,  100, 20 },
        {  120,  0, 130, "COMMON Arpeggiator Pattern Select", "ArpPatSel",      Style::knob,        1,   64,  0, 63,  0,   0, 192, 138, 40,  60 },
        {  121,  0, 131, "COMMON Arpeggiator Octave Range",   "ArpOctRange",    Style::knob,        1,   4,   0, 3,   0,   0, 320, 138, 40,  60 },
        {  122,  0, 132, "COMMON Arpeggiator Hold",           "ArpHold",        Style::greenSwitch, 0,   1,   0, 1,   0,   0, 318, 78,  33,  27 },
        {  123,  0, 133, "COMMON Arpeggiator Note Lenght",    "ArpNoteLen",     Style::knob,        -64, 63,  0, 127, 0,   0, 256, 138, 40,  60 },
        {  124,  0, 134, "COMMON Arpeggiator Swing",          "ArpSwing",       Style::knob,        0,   127, 0, 127, 128, 0, 384, 138, 40,  60 },
        {  125,  0, 145, "COMMON Arpeggiator Clock",          "ArpClock",       Style::valueMenu,   1,   17,  1, 17,  17,  0, 370, 78,  53,  20 },
        {  126,  0, 186, "COMMON Second Output Balance",      "2ndOutBalance",  Style::knob,        0,   127, 0, 127, 0,   0, 286, 410, 40,  60 },
        {  127,  0, 251, "COMMON Category 1",                 "Cat1",           Style::valueMenu,   0,   21,  0, 21,  22,  1, 256, 275, 100, 20 },
        {  128,  0, 252, "COMMON Category 2",                 "Cat2",           Style::valueMenu,   0,   21,  0, 21,  22,  1, 256, 323, 100, 20 },
        {  309,  1, 129, "COMMON Arpeggiator Mode",           "P1:ArpMode",     Style::valueMenu,   0,   6,   0, 6,   7,   0, 192, 78,  100, 20 },
        { 3273, 16, 252, "COMMON Category 2",                 "P16:Cat2",       Style::valueMenu,   0,   21,  0, 21,  22,  1, 256, 323, 100, 20 },
        // clang-format on
    };

    expectEntries (sharedCatalogue(), rows, commonPage);
}

TEST (CommonControls, CategoriesAreTheOnlyEntriesHostsCannotAutomate)
{
    for (int part : { 0, 1, 16 })
    {
        // Part 0 has no twin, so its block is addressed directly and the helper is used just for
        // the parts from 1 on.
        const int first = part == 0 ? commonBlock : multipartTwin (commonBlock, part);

        for (int i = first; i < first + 10; ++i)
        {
            const auto& set = sharedCatalogue().get (i);
            // Categories are told by control number, not position, so the same test works in the
            // block of any part.
            const bool category = set.getIndex() == 251 || set.getIndex() == 252;
            EXPECT_EQ (set.automatable, ! category) << set.automationName;
            EXPECT_EQ (set.getIsValidForSynthType (0), ! category) << set.automationName;
        }
    }

    // The later categories keep their own generation inside the copied list.
    const auto& items = sharedCatalogue().get (127).getMenuItems();
    ASSERT_EQ (items.size(), 22);
    // An item's limit is separate from its entry's: Category 1 as a whole has 1, its item 16 has 0
    // and its item 17 has 2.
    EXPECT_EQ (items[16].minSynthType, 0);
    EXPECT_EQ (items[17].text, "Organ");
    EXPECT_EQ (items[17].minSynthType, 2);
}

TEST (CommonControls, ArpeggiatorClockCountsFromOneAndSwingNamesEveryValue)
{
    const auto& clock = sharedCatalogue().get (125);
    // The clock's values start at 1, so the offset of 1 leads value 1 to the first of its 17 items
    // and value 17 to the last.
    EXPECT_EQ (clock.getMenuReturnValueOffset(), 1);
    EXPECT_EQ (testCatalogue::menuText (clock, 1), "1/64");
    EXPECT_EQ (testCatalogue::menuText (clock, 17), "1/1");

    // The swing knob has no text box, and its 128 menu texts cover the values 0 to 127 one by one,
    // so a value's text comes from the list.
    const auto& swing = sharedCatalogue().get (124);
    EXPECT_EQ (swing.getSubControlType(), 0);
    EXPECT_EQ (swing.getTextBoxPosition(), (int) juce::Slider::NoTextBox);
    EXPECT_TRUE (swing.isTextBoxReadOnly());
    EXPECT_FLOAT_EQ (swing.getTextBoxRatio(), 0.5f);
    EXPECT_EQ (testCatalogue::menuText (swing, 0), "Off");
    EXPECT_EQ (testCatalogue::menuText (swing, 21), "16B");
    EXPECT_EQ (testCatalogue::menuText (swing, 127), "75.0%");

    for (int i = commonBlock; i < commonBlock + 10; ++i)
    {
        // The clock is the one exception in the block. Pattern Select and Octave Range also have a
        // minimum of 1 but must keep offset 0, so the offset cannot be derived from the minimum.
        if (i == 125)
            continue;

        EXPECT_EQ (sharedCatalogue().get (i).getMenuReturnValueOffset(), 0) << i;
    }
}
