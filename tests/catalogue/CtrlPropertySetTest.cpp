/*
 * Pins down the behaviour of a single property record: the packing of control, part and page code
 * into 32 bits, the constructor's defaults, the handling of menu items, the generation check,
 * copying, and the presets applied by a control style. Each test builds its own records, so none
 * depends on another. Expected values are written as literals or shifts instead of being read from
 * the class, so a changed default or bit layout makes a test fail.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_CtrlPropertySet.h"

namespace
{
    PX_MenuItemList makeItems (std::initializer_list<const char*> texts)
    {
        PX_MenuItemList items;
        for (auto* text : texts)
            items.add ({ text });
        return items;
    }
}

TEST (CtrlPropertySet, EncodedIndexRoundTripsAsUnsigned)
{
    // The control takes bits 0 to 15, the part bits 16 to 23 and the page code bits 24 to 31.
    // Control 34, part 3, page code 114 thus gives 0x72030022.
    struct Case
    {
        juce::uint16 control;
        int part;
        int pageCode;
        juce::uint32 expected;
    };
    const Case cases[] = {
        { 34, 3, 114, 34u | (3u << 16) | (114u << 24) },
        { 192, 0, 200, 192u | (200u << 24) },       // page code 200 sets the top bit
        { 17, 16, 0, 17u | (16u << 16) },
        { 0xFFFF, 255, 255, 0xFFFFFFFFu },
        { 5, 0x1FF, 1, 5u | (0xFFu << 16) | (1u << 24) },   // only the low 8 bits of the part count
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + "/" + juce::String (c.part) + "/" + juce::String (c.pageCode));
        const auto code = PX_CtrlPropertySet::encodeCtrlIndex (c.control, c.part, c.pageCode);
        EXPECT_EQ (code, c.expected);

        // No case uses these starting values, so an output that decodeCtrlIndex failed to write
        // would show up.
        juce::uint16 control = 1;
        int part = -1, pageCode = -1;
        PX_CtrlPropertySet::decodeCtrlIndex (code, control, part, pageCode);
        EXPECT_EQ (control, c.control);
        // Bits above the eighth are lost in encoding: part 0x1FF comes back as 0xFF, which is 255.
        EXPECT_EQ (part, c.part & 0xFF);
        EXPECT_EQ (pageCode, c.pageCode);
        // Page code 200 sets bit 31. Decoding through a signed shift would give -56 here, so the
        // code must be treated as unsigned.
        EXPECT_GE (pageCode, 0);

        PX_CtrlPropertySet set (37, "x");
        // The part is masked beforehand, so the getters are tested only with parts from 0 to 255.
        set.setIndex (c.control, c.part & 0xFF, c.pageCode);
        EXPECT_EQ (set.getIndex(), c.control);
        EXPECT_EQ (set.getEncodedCtrlIndex(), code);
        EXPECT_EQ (set.getPart(), c.part & 0xFF);
        EXPECT_EQ (set.getPageCode(), c.pageCode);
    }
}

TEST (CtrlPropertySet, FreshRecordHasDefinedDefaults)
{
    const PX_CtrlPropertySet set (12, "OSC1 Shape");

    EXPECT_EQ (set.getHelpIndex(), 12);
    EXPECT_EQ (set.getDisplayName(), "OSC1 Shape");
    EXPECT_EQ (set.getEncodedCtrlIndex(), 0u);
    EXPECT_EQ (set.getBoundsOnParent(), juce::Rectangle<int> (0, 0, 100, 100));
    // -1 stands for "none set" here, since 0 would be a usable number; the film strip index below
    // follows the same rule.
    EXPECT_EQ (set.editPageId, -1);
    EXPECT_TRUE (set.automatable);
    EXPECT_EQ (set.getFilmStripIndex(), -1);
    EXPECT_EQ (set.getNumFrames(), 128);
    EXPECT_EQ (set.getMinimum(), 0.0);
    EXPECT_EQ (set.getMaximum(), 127.0);
    EXPECT_EQ (set.getInterval(), 1.0);
    EXPECT_EQ (set.midiOffset, 0);
    EXPECT_EQ (set.midiMaximum, 127);
    EXPECT_FLOAT_EQ (set.getTextBoxRatio(), 0.8f);
    EXPECT_FALSE (set.isTextBoxReadOnly());
    EXPECT_EQ (set.getSubControlType(), 0);
    EXPECT_EQ (set.getFontId(), 0);
    EXPECT_FALSE (set.isBold());
    EXPECT_EQ (set.getMenuReturnValueOffset(), 0);
    EXPECT_EQ (set.minSynthType, 0);
    EXPECT_TRUE (set.getMenuItems().isEmpty());
    EXPECT_TRUE (set.automationName.isEmpty());
    EXPECT_EQ (set.labelTextColourId, 0);
    EXPECT_EQ (set.labelBackgroundColourId, 0);
    EXPECT_EQ (set.buttonOverlayColourId, 0);
    // Never set by the constructor in the original design; here they have fixed values.
    EXPECT_EQ (set.sliderStyle, (int) juce::Slider::Rotary);
    EXPECT_EQ (set.getTextBoxPosition(), (int) juce::Slider::TextBoxAbove);
}

TEST (CtrlPropertySet, SubControlTypeCopiesKeepsOrDropsItems)
{
    const auto items = makeItems ({ "LP", "HP", "BP" });
    PX_CtrlPropertySet set (37, "menu");

    set.setSubControlType (2, &items);
    EXPECT_EQ (set.getMenuItems(), items);
    // Equal content at a different address shows that the record keeps its own copy, so the
    // caller's list need not outlive it.
    EXPECT_NE (&set.getMenuItems(), &items);

    set.setSubControlType (2, nullptr);     // no list: the items stay
    EXPECT_EQ (set.getMenuItems().size(), 3);

    set.setSubControlType (0, &items);      // a knob may carry value names too
    EXPECT_EQ (set.getMenuItems().size(), 3);

    // The list is passed on purpose: type 1 must clear the items even when it is given some.
    set.setSubControlType (1, &items);      // a switch never has items
    EXPECT_EQ (set.getSubControlType(), 1);
    EXPECT_TRUE (set.getMenuItems().isEmpty());

    // The items are filled again first. Otherwise the list would still be empty from the switch
    // above, and the check after type 7 would prove nothing.
    set.setSubControlType (2, &items);
    set.setSubControlType (7, &items);
    EXPECT_TRUE (set.getMenuItems().isEmpty());
}

TEST (CtrlPropertySet, ValidityFollowsMinimumGeneration)
{
    PX_CtrlPropertySet set (37, "eq");
    set.minSynthType = 2;

    // The position in this list is the synth type. With a minimum of 2, types 0 and 1 are refused,
    // 2 itself is accepted, and so is 3.
    const bool expected[] = { false, false, true, true };
    for (int type = 0; type < 4; ++type)
    {
        SCOPED_TRACE (type);
        EXPECT_EQ (set.getIsValidForSynthType (type), expected[type]);
    }
}

TEST (CtrlPropertySet, CopyOwnsSeparateItemsAndTexts)
{
    const auto items = makeItems ({ "Off", "On" });
    PX_CtrlPropertySet original (37, "original");
    original.setSubControlType (2, &items);
    original.automationName = "Orig";

    PX_CtrlPropertySet copy (original);
    EXPECT_EQ (copy.getMenuItems(), original.getMenuItems());
    EXPECT_NE (&copy.getMenuItems(), &original.getMenuItems());

    const auto more = makeItems ({ "A", "B", "C" });
    // Changing the copy after it was made is the real test: a shared list would make the original
    // report three items instead of two.
    copy.setSubControlType (2, &more);
    copy.automationName = "Copy";
    EXPECT_EQ (original.getMenuItems().size(), 2);
    EXPECT_EQ (original.automationName, "Orig");

    PX_CtrlPropertySet assigned (0, {});
    // Assignment is checked apart from the copy constructor, as it has to replace the items and
    // texts of a record that already exists.
    assigned = original;
    EXPECT_EQ (assigned.getMenuItems(), items);
    EXPECT_EQ (assigned.getDisplayName(), "original");
}

TEST (CtrlPropertySet, ControlStylesSetTheirDisplayFields)
{
    using S = PX_CtrlPropertySet::ControlStyle;
    // Holds only the fields that differ from style to style; what the six styles have in common is
    // checked with literals in the loop.
    struct Case
    {
        S style;
        int filmStrip;
        int frames;
        int subControl;
        int fontId;
    };
    const Case cases[] = {
        { S::knob, 6, 128, 0, 2 },
        { S::lcdKnob, 7, 128, 0, 2 },
        { S::valueMenu, 34, 1, 2, 1 },
        { S::checkBox, 10, 2, 1, 3 },
        { S::greenSwitch, 9, 2, 1, 3 },
        { S::redSwitch, 8, 2, 1, 3 },
    };

    const auto items = makeItems ({ "Off", "On" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.style);
        PX_CtrlPropertySet set (0, "styled");
        // Code and position are set before the style is applied, so the last checks of the loop
        // can show that applyControlStyle leaves them alone.
        set.setIndex (28, 2, 0);
        set.x = 5;
        set.applyControlStyle (c.style, &items);

        EXPECT_EQ (set.getFilmStripIndex(), c.filmStrip);
        EXPECT_EQ (set.getNumFrames(), c.frames);
        EXPECT_EQ (set.getSubControlType(), c.subControl);
        EXPECT_EQ (set.getFontId(), c.fontId);
        EXPECT_TRUE (set.isBold());
        // The constructor was given 0, so the 37 can only come from the style.
        EXPECT_EQ (set.getHelpIndex(), 37);
        EXPECT_TRUE (set.automatable);
        EXPECT_EQ (set.sliderStyle, 4);
        EXPECT_EQ (set.getTextBoxPosition(), 3);
        EXPECT_FALSE (set.isTextBoxReadOnly());
        EXPECT_FLOAT_EQ (set.getTextBoxRatio(), 0.7f);
        EXPECT_EQ (set.labelTextColourId, 27);
        EXPECT_EQ (set.labelBackgroundColourId, 25);
        EXPECT_EQ (set.buttonOverlayColourId, 39);
        // Each style receives the same two items. The switches and the check box, with sub-control
        // type 1, drop them, while knobs and the value menu keep both.
        EXPECT_EQ (set.getMenuItems().size(), c.subControl == 1 ? 0 : 2);
        // identity and position are not part of a style
        EXPECT_EQ (set.getEncodedCtrlIndex(), PX_CtrlPropertySet::encodeCtrlIndex (28, 2, 0));
        EXPECT_EQ (set.x, 5);
    }
}
