#pragma once

// Shared by the Osc, Filter, LFO, Control, Common and Single FX page tests: one row of
// expectations per catalogue position, checked field by field, so a mistyped bound, range,
// name or list in a builder's table shows up with the row that carries it.

#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"
#include "catalogue/TestCatalogue.h"

namespace pageControlsSpotCheck
{
    using Style = PX_CtrlPropertySet::ControlStyle;

    inline const PX_HLControls& sharedCatalogue() { return testCatalogue::catalogue(); }

    /** The shared catalogue's entry of a control on a part and page. */
    inline const PX_CtrlPropertySet& entryOf (int control, int part, int pageCode)
    {
        const auto code = PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) control, part, pageCode);
        return sharedCatalogue().get (sharedCatalogue().getVstIndexOfEncodedIndex (code));
    }

    struct Expected
    {
        int vstIndex;
        int part;
        int control;
        const char* displayName;
        const char* automationName;
        Style style;
        double minimum, maximum;
        int midiOffset, midiMaximum;
        int listSize;                   // 0: no list
        int minSynthType;
        int x, y, width, height;
    };

    inline void expectStyle (const PX_CtrlPropertySet& set, Style style)
    {
        struct Fields
        {
            int filmStrip, frames, subControlType, fontId;
        };

        const Fields fields = [style]() -> Fields {
            switch (style)
            {
                // clang-format off
                case Style::knob:        return { 6, 128, 0, 2 };
                case Style::lcdKnob:     return { 7, 128, 0, 2 };
                case Style::valueMenu:   return { 34, 1, 2, 1 };
                case Style::checkBox:    return { 10, 2, 1, 3 };
                case Style::greenSwitch: return { 9, 2, 1, 3 };
                case Style::redSwitch:   return { 8, 2, 1, 3 };
                // clang-format on
            }
            return {};
        }();

        EXPECT_EQ (set.getFilmStripIndex(), fields.filmStrip);
        EXPECT_EQ (set.getNumFrames(), fields.frames);
        EXPECT_EQ (set.getSubControlType(), fields.subControlType);
        EXPECT_EQ (set.getFontId(), fields.fontId);
        EXPECT_TRUE (set.isBold());
        EXPECT_EQ (set.getHelpIndex(), 37);
        EXPECT_EQ (set.labelTextColourId, 27);
        EXPECT_EQ (set.labelBackgroundColourId, 25);
        EXPECT_EQ (set.buttonOverlayColourId, 39);
        EXPECT_EQ (set.sliderStyle, (int) juce::Slider::Rotary);
    }

    /** Checks the set against the row; the caller chooses whether it is an entry's active set or a sub-set. */
    inline void expectSet (const PX_CtrlPropertySet& set, const Expected& e, int editPageId)
    {
        EXPECT_EQ (set.getDisplayName(), juce::String (juce::CharPointer_UTF8 (e.displayName)));
        EXPECT_EQ (set.automationName, juce::String (juce::CharPointer_UTF8 (e.automationName)));
        EXPECT_EQ (set.getEncodedCtrlIndex(), PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) e.control, e.part, 0));
        EXPECT_EQ (set.getPart(), e.part);
        EXPECT_EQ (set.getPageCode(), 0);
        EXPECT_EQ (set.editPageId, editPageId);
        EXPECT_EQ (set.getMinimum(), e.minimum);
        EXPECT_EQ (set.getMaximum(), e.maximum);
        EXPECT_EQ (set.getInterval(), 1.0);
        EXPECT_EQ (set.midiOffset, e.midiOffset);
        EXPECT_EQ (set.midiMaximum, e.midiMaximum);
        EXPECT_EQ (set.getMenuItems().size(), e.listSize);
        EXPECT_EQ (set.minSynthType, e.minSynthType);
        EXPECT_EQ (set.getBoundsOnParent(), juce::Rectangle<int> (e.x, e.y, e.width, e.height));
        expectStyle (set, e.style);
    }

    /** Checks each row against the entry at its catalogue position, in its first set. */
    template <size_t N>
    void expectEntries (const PX_HLControls& controls, const Expected (&rows)[N], int editPageId)
    {
        for (const auto& e : rows)
        {
            SCOPED_TRACE (juce::String (e.vstIndex) + " " + e.displayName);
            expectSet (controls.get (e.vstIndex), e, editPageId);
        }
    }

    /** The block of a part in catalogue order: the first set of every entry whose position lies in it. */
    inline juce::Array<int> controlsOfBlock (const PX_HLControls& controls, int firstVstIndex, int numEntries)
    {
        juce::Array<int> result;

        for (int i = firstVstIndex; i < firstVstIndex + numEntries; ++i)
            result.add (controls.get (i).getIndex());

        return result;
    }

    /** First catalogue position of a Multipart's copy of a Single entry. */
    constexpr int multipartTwin (int singleVstIndex, int part) { return 190 + 197 * (part - 1) + singleVstIndex; }
}
