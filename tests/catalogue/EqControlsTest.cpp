/*
 * Checks the seven equaliser controls that each part has on page 5. One test compares sampled
 * entries from several parts with a table, the other the order in which the page lists them. The
 * knobs show no text box; instead, each has a list with one text per value, so the list and the
 * range have to match.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"
#include "catalogue/TestCatalogue.h"

namespace
{
    using testCatalogue::catalogue;

    const PX_CtrlPropertySet& entryOf (int control, int part)
    {
        // Page code 0 holds for parts 1 to 16 as well, so only the part bits separate them:
        // control 174 of part 3 has the code 174 + 3 * 65536 = 196782.
        const auto code = PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) control, part, 0);
        return catalogue().get (catalogue().getVstIndexOfEncodedIndex (code));
    }
}

TEST (EqControls, KnobsNameTheirValuesThroughTheirOwnListAndHaveNoTextBox)
{
    struct Case
    {
        int control, part;
        const char* displayName;
        const char* automationName;
        int x, y;
        const char* firstItem;
        const char* lastItem;
    };

    // Samples from parts 0, 2, 3 and 16 also cover the name prefix, which part 0 lacks.
    const Case cases[] = {
        { 173, 0, "EQ Low Frequency", "EQLoFreq", 217, 138, "32.57", "458.3" },
        { 174, 3, "EQ High Frequency", "P3:EQHiFreq", 217, 346, "1831", "24000" },
        { 220, 0, "EQ Mid Gain", "EQMiGain", 281, 242, "-16.00", "16.00" },
        { 221, 0, "EQ Mid Frequency", "EQMiFreq", 217, 242, "19.69", "24000" },
        { 222, 2, "EQ Mid Q-Factor", "P2:EQMidQ", 345, 242, "0.28", "15.41" },
        { 223, 0, "EQ Low Gain", "EQLoGain", 281, 138, "-16.00", "16.00" },
        { 224, 16, "EQ High Gain", "P16:EQHiGain", 281, 346, "-16.00", "16.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.displayName);
        const auto& e = entryOf (c.control, c.part);

        EXPECT_EQ (e.getDisplayName(), juce::String (c.displayName));
        EXPECT_EQ (e.automationName, juce::String (c.automationName));
        EXPECT_EQ (e.editPageId, 5);
        EXPECT_EQ (e.getBoundsOnParent(), juce::Rectangle<int> (c.x, c.y, 40, 60));
        // By the generation check of the record, types 0 and 1 have no equaliser.
        EXPECT_EQ (e.minSynthType, 2);
        EXPECT_EQ (e.getMaximum(), 127.0);
        EXPECT_EQ (e.getFilmStripIndex(), 6);
        EXPECT_EQ (e.getSubControlType(), 0);
        EXPECT_EQ (e.getTextBoxPosition(), 0);
        EXPECT_TRUE (e.isTextBoxReadOnly());
        EXPECT_FLOAT_EQ (e.getTextBoxRatio(), 0.5f);

        // One text for each value from 0 to 127. The first and last are compared, so a list
        // shifted by one would fail.
        ASSERT_EQ (e.getMenuItems().size(), 128);
        EXPECT_EQ (testCatalogue::menuText (e, 0), juce::String (c.firstItem));
        EXPECT_EQ (testCatalogue::menuText (e, 127), juce::String (c.lastItem));
    }
}

TEST (EqControls, BlockKeepsItsFixedOrderNotTheParameterOrder)
{
    juce::Array<PX_CtrlPropertySet> sets;
    ASSERT_EQ (catalogue().getCtrlProperties (sets, 5, 4), 7);

    // Control numbers rise through the block, so both mid and low gain come after the high
    // frequency.
    const int expected[] = { 173, 174, 220, 221, 222, 223, 224 };

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (sets[i].getIndex(), expected[i]) << "row " << i;
        EXPECT_EQ (sets[i].getEncodedCtrlIndex(), (juce::uint32) expected[i] | 4u << 16) << "row " << i;
    }
}
