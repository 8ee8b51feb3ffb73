/*
 * Checks the settings page of the catalogue, which part 0 has and part 1 must not have. The first
 * test fetches the page as a list and fixes its order and encoded numbers; the second looks up
 * single settings by encoded number and compares range, layout and menu fields. Two page numbers
 * are in play: 12 fetches the page, while 200 is the page code inside the encoded number.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"
#include "catalogue/TestCatalogue.h"

namespace
{
    using testCatalogue::catalogue;
}

TEST (SettingsControls, PageHoldsTheFortyOneSettingsInOrder)
{
    juce::Array<PX_CtrlPropertySet> sets;
    ASSERT_EQ (catalogue().getCtrlProperties (sets, 12, 0), 41);

    for (int i = 0; i < 41; ++i)
    {
        SCOPED_TRACE (i);
        const auto& e = sets.getReference (i);
        // The first 40 settings are numbered without a gap; the last element, at i = 40, is
        // control 192.
        EXPECT_EQ ((int) e.getIndex(), i < 40 ? i + 1 : 192);
        // The shift binds tighter than the or, so 200 lands in the top byte and control 1 gives
        // 0xC8000001. The literal must be unsigned, since 3355443200 does not fit a signed 32-bit
        // int.
        EXPECT_EQ (e.getEncodedCtrlIndex(), (juce::uint32) e.getIndex() | 200u << 24);
        EXPECT_TRUE (e.automationName.isEmpty());
        EXPECT_EQ (e.getHelpIndex(), 37);
    }

    juce::Array<PX_CtrlPropertySet> otherPart;
    EXPECT_EQ (catalogue().getCtrlProperties (otherPart, 12, 1), 0);
}

TEST (SettingsControls, RowsCarryTheirRangesAndDepartures)
{
    // Not the shared Expected row, because expectSet and expectStyle demand interval 1 and overlay
    // colour 39 and do not look at the menu return value offset.
    struct Case
    {
        int control;
        const char* displayName;
        int x, y, width, height;
        double minimum, maximum, interval;
        int midiOffset, midiMaximum;
        int filmStrip, subControlType, listSize, menuReturnValueOffset, buttonOverlayColourId;
    };

    // Control 28 has a step other than 1: 10000 / 10 = 1000 steps, hence MIDI 0 to 1000. Device ID
    // runs from 1 to 17 with return value offset 1, so value 17 falls on row 16, the last of its
    // 17 items.
    const Case cases[] = {
        { 1, "Row Height Singleprogram Manager", 50, 322, 35, 52, -7, 7, 1, 0, 14, 6, 0, 0, 0, 39 },
        { 7, "Note-Filter Host Output", 362, 177, 16, 16, 0, 1, 1, 0, 1, 10, 1, 0, 0, 39 },
        { 26, "Realtime-Filter Keyboard Input", 458, 249, 16, 16, 0, 1, 1, 0, 1, 10, 1, 0, 0, 39 },
        { 28, "Clock Offset in Samples", 183, 458, 35, 52, -5000, 5000, 10, 0, 1000, 6, 0, 0, 0, 0 },
        { 32, "Global Midi Channel", 362, 322, 35, 52, 1, 16, 1, 0, 15, 6, 0, 0, 0, 0 },
        { 33, "Device ID", 478, 346, 89, 17, 1, 17, 1, 0, 16, 34, 2, 17, 1, 0 },
        { 34, "Synth Type", 478, 322, 89, 17, 0, 2, 1, 0, 2, 34, 2, 4, 0, 0 },
        { 35, "Frame Rate", 306, 461, 50, 14, 1, 5, 1, 1, 5, 34, 2, 4, 1, 0 },
        { 36, "Reverse Scolling Controls", 418, 443, 16, 16, 0, 1, 1, 0, 1, 10, 1, 0, 0, 39 },
        { 39, "Panel Destination", 478, 297, 89, 17, 0, 2, 1, 0, 2, 34, 2, 3, 0, 0 },
        { 192, "Adjust MIDI Channel", 458, 139, 16, 16, 0, 1, 1, 0, 1, 10, 1, 0, 0, 39 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.displayName);
        // Control numbers repeat between pages: 26 is also an oscillator control under page code
        // 0, so the code 200 is needed to reach the setting.
        const auto code = PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) c.control, 0, 200);
        const auto& e = catalogue().get (catalogue().getVstIndexOfEncodedIndex (code));

        EXPECT_EQ (e.getDisplayName(), juce::String (c.displayName));
        EXPECT_EQ (e.editPageId, 12);
        EXPECT_EQ (e.getBoundsOnParent(), juce::Rectangle<int> (c.x, c.y, c.width, c.height));
        EXPECT_EQ (e.getMinimum(), c.minimum);
        EXPECT_EQ (e.getMaximum(), c.maximum);
        EXPECT_EQ (e.getInterval(), c.interval);
        EXPECT_EQ (e.midiOffset, c.midiOffset);
        EXPECT_EQ (e.midiMaximum, c.midiMaximum);
        EXPECT_EQ (e.getFilmStripIndex(), c.filmStrip);
        EXPECT_EQ (e.getSubControlType(), c.subControlType);
        EXPECT_EQ (e.getMenuItems().size(), c.listSize);
        EXPECT_EQ (e.getMenuReturnValueOffset(), c.menuReturnValueOffset);
        EXPECT_EQ (e.buttonOverlayColourId, c.buttonOverlayColourId);

        // The MIDI span always matches the value span, so no value maps outside the MIDI range.
        EXPECT_EQ (c.midiMaximum - c.midiOffset, (int) ((c.maximum - c.minimum) / c.interval));
    }
}
