/*
 * Checks the controls of page 13 in the shared test catalogue. Part 0 lists eight of them: its own
 * pair, controls 190 and 191 with page code 0, followed by six global settings with page code 117.
 * Parts 1, 7 and 16 are sampled to show that a part has just the pair, told apart by the part bits
 * of the code and not by a name prefix.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"
#include "catalogue/TestCatalogue.h"

namespace
{
    using testCatalogue::catalogue;
}

TEST (DefineablesControls, PageOfPartZeroListsTheProgramPairThenTheGlobalSettings)
{
    juce::Array<PX_CtrlPropertySet> sets;
    // Asserted, not merely expected, because the loop below reads eight elements by reference.
    ASSERT_EQ (catalogue().getCtrlProperties (sets, 13, 0), 8);

    struct Row
    {
        int control, pageCode;
        const char* displayName;
        int x, y, width, height;
        double maximum;
        int listSize;
    };

    // The list size has its own column because it can't be derived from the maximum: the Mode
    // menus pair 2 with 3 items, but the long menus pair 111 with 118.
    const Row expected[] = {
        { 190, 0, "Defineables 1 Single", 151, 208, 90, 20, 111, 118 },
        { 191, 0, "Defineables 2 Single", 367, 208, 90, 20, 111, 118 },
        { 110, 117, "Defineables 1 Mode", 151, 160, 90, 20, 2, 3 },
        { 112, 117, "Defineables 1 Global", 151, 256, 90, 20, 111, 118 },
        // clang-format off
        { 114, 117, "Defineables 1 Midi",   176, 304, 40, 60, 127,   0 },
        { 111, 117, "Defineables 2 Mode",   367, 160, 90, 20,   2,   3 },
        { 113, 117, "Defineables 2 Global", 367, 256, 90, 20, 111, 118 },
        { 115, 117, "Defineables 2 Midi",   392, 304, 40, 60, 127,   0 },
        // clang-format on
    };

    for (int i = 0; i < 8; ++i)
    {
        const auto& r = expected[i];
        const auto& e = sets.getReference (i);
        SCOPED_TRACE (r.displayName);

        EXPECT_EQ (e.getEncodedCtrlIndex(), PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) r.control, 0, r.pageCode));
        EXPECT_EQ (e.getDisplayName(), juce::String (r.displayName));
        EXPECT_EQ (e.getBoundsOnParent(), juce::Rectangle<int> (r.x, r.y, r.width, r.height));
        EXPECT_EQ (e.getMaximum(), r.maximum);
        EXPECT_EQ (e.midiMaximum, (int) r.maximum);
        EXPECT_EQ (e.getMenuItems().size(), r.listSize);
        // A row with a list must be a menu, type 2, and a row without one a knob, type 0.
        EXPECT_EQ (e.getSubControlType(), r.listSize > 0 ? 2 : 0);
        EXPECT_EQ (e.automationName, juce::String ("Not available for automation!"));
        EXPECT_EQ (e.buttonOverlayColourId, 0);
        EXPECT_EQ (e.labelTextColourId, 27);
        EXPECT_EQ (e.minSynthType, 0);
    }
}

TEST (DefineablesControls, EveryPartHasItsOwnPairWithoutANamePrefix)
{
    for (int part : { 1, 7, 16 })
    {
        SCOPED_TRACE (part);
        juce::Array<PX_CtrlPropertySet> sets;
        ASSERT_EQ (catalogue().getCtrlProperties (sets, 13, part), 2);

        // Page code 0 adds nothing, so the code is the control plus the shifted part: for part 7,
        // 190 + 7 * 65536 = 458942.
        EXPECT_EQ (sets[0].getEncodedCtrlIndex(), 190u | (juce::uint32) part << 16);
        EXPECT_EQ (sets[1].getEncodedCtrlIndex(), 191u | (juce::uint32) part << 16);
        EXPECT_EQ (sets[0].automationName, juce::String ("Not available for automation!"));

        const int first = catalogue().getVstIndexOfEncodedIndex (sets[0].getEncodedCtrlIndex());
        // The two controls of a pair must be neighbours in the VST order.
        EXPECT_EQ (catalogue().getVstIndexOfEncodedIndex (sets[1].getEncodedCtrlIndex()), first + 1);
    }
}
