/*
 * Checks the catalogue entries of edit page 2: the fields of eight sampled entries, the order in
 * which the page lists its 24 controls for part 0, and the synth types that the upper nine are
 * valid for. The tests read the same shared catalogue and find single entries by control number
 * and part.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"
#include "PageControlsSpotCheck.h"
#include "catalogue/TestCatalogue.h"

namespace
{
    using testCatalogue::catalogue;
    using pageControlsSpotCheck::entryOf;

    // One expected entry. The displayed range and the MIDI range are kept apart: an Amount shows
    // -64 to 63 while its MIDI value runs from 0 to 127, 128 steps in both.
    struct AssignCase
    {
        int control, part;
        const char* displayName;
        const char* automationName;
        int x, y, width, height;
        double minimum, maximum;
        int midiOffset, midiMaximum;
        int listSize, minSynthType, subControlType;
    };
}

TEST (AssignControls, EntriesCarryTheirTableFields)
{
    // Rows with a part above 0 expect a prefix such as "P7:" in the automation name but not in the
    // display name. A list may be longer than the range: ASSIGN1 Destination stops at 116 although
    // its 123 items would reach 122, which ASSIGN4 Destination does allow.
    const AssignCase cases[] = {
        { 192, 0, "ASSIGN1 Source", "As1Source", 63, 114, 100, 20, 0, 27, 0, 27, 28, 0, 2 },
        { 193, 0, "ASSIGN1 Destination", "As1Dest", 63, 144, 100, 20, 0, 116, 0, 116, 123, 0, 2 },
        { 194, 0, "ASSIGN1 Amount", "As1Amt", 171, 144, 30, 45, -64, 63, 0, 127, 0, 0, 0 },
        { 199, 3, "ASSIGN2 Amount2", "P3:As2Amt2", 347, 200, 30, 45, -64, 63, 0, 127, 0, 0, 0 },
        { 205, 0, "ASSIGN3 Destination3", "As3Dest3", 415, 256, 100, 20, 0, 116, 0, 116, 123, 0, 2 },
        { 231, 7, "ASSIGN4 Source", "P7:As4Source", 63, 387, 100, 20, 0, 27, 0, 27, 28, 2, 2 },
        { 232, 0, "ASSIGN4 Destination", "As4Dest", 63, 417, 100, 20, 0, 122, 0, 122, 123, 2, 2 },
        { 239, 16, "ASSIGN6 Amount", "P16:As6Amt", 523, 417, 30, 45, -64, 63, 0, 127, 0, 2, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.displayName);
        const auto& e = entryOf (c.control, c.part, 0);

        EXPECT_EQ (e.getDisplayName(), juce::String (c.displayName));
        EXPECT_EQ (e.automationName, juce::String (c.automationName));
        EXPECT_EQ (e.editPageId, 2);
        EXPECT_EQ (e.getPart(), c.part);
        EXPECT_EQ (e.getBoundsOnParent(), juce::Rectangle<int> (c.x, c.y, c.width, c.height));
        EXPECT_EQ (e.getMinimum(), c.minimum);
        EXPECT_EQ (e.getMaximum(), c.maximum);
        EXPECT_EQ (e.midiOffset, c.midiOffset);
        EXPECT_EQ (e.midiMaximum, c.midiMaximum);
        EXPECT_EQ (e.getMenuItems().size(), c.listSize);
        EXPECT_EQ (e.minSynthType, c.minSynthType);
        EXPECT_EQ (e.getSubControlType(), c.subControlType);
        EXPECT_EQ (e.buttonOverlayColourId, 39);
        // The expected font depends on the sub-control type: type 2, which the rows with a list
        // have, uses font 1, the others font 2.
        EXPECT_EQ (e.getFontId(), c.subControlType == 2 ? 1 : 2);
    }
}

TEST (AssignControls, PageListsTheSlotsSourceFirstThenEachDestinationAndAmount)
{
    juce::Array<PX_CtrlPropertySet> sets;
    ASSERT_EQ (catalogue().getCtrlProperties (sets, 2, 0), 24);

    // The control numbers jump from 206 to 231, so the page cannot be checked as one unbroken
    // range.
    const int expected[] = { 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203,
                             204, 205, 206, 231, 232, 233, 234, 235, 236, 237, 238, 239 };

    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (sets[i].getIndex(), expected[i]) << "row " << i;
}

TEST (AssignControls, SlotsFourToSixExistFromTheThirdGenerationOn)
{
    for (int control : { 231, 232, 233, 234, 235, 236, 237, 238, 239 })
    {
        SCOPED_TRACE (control);
        const auto& e = entryOf (control, 0, 0);
        // Testing both B and C pins the border between them: a limit set too low would let B
        // through, one set too high would shut C out.
        EXPECT_FALSE (e.getIsValidForSynthType (PX_HLControls::synthTypeB));
        EXPECT_TRUE (e.getIsValidForSynthType (PX_HLControls::synthTypeC));
    }

    // Control 206 is the last one before the jump to 231 and must already be valid for type A, so
    // a limit laid on the whole page would fail here.
    EXPECT_TRUE (entryOf (206, 0, 0).getIsValidForSynthType (PX_HLControls::synthTypeA));
}
