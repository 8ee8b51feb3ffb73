/*
 * Checks the delay/reverb controls: one block of eight for the single program and one for the
 * multi, plus an effect send for each part. Several entries hold more than one form, since the
 * same control means something else in delay and reverb modes. The tests find an entry's VST index
 * from its encoded code, then read its forms by set number. Names, ranges and value lists may
 * differ between forms, while identity, edit page and automation name stay with the entry.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"

namespace
{
    // Sub-sets are switched by these tests, so each test builds its own catalogue.
    int vstIndexOf (const PX_HLControls& controls, int control, int part, int pageCode)
    {
        // Gives -1 when no entry has the code, which the tests use both as a guard and as an
        // expected result.
        return controls.getVstIndexOfEncodedIndex (PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) control, part, pageCode));
    }
}

TEST (DelRevControls, SingleAndMultiBlocksDifferOnlyInIdentityPageAndNamePrefix)
{
    PX_HLControls controls;

    struct Block
    {
        int part, pageCode, editPageId;
        const char* prefix;
    };
    // The multi block is stored under part 1 with page code 115, and its names carry a star
    // instead of a part prefix.
    const Block blocks[] = { { 0, 0, 8, "" }, { 1, 115, 9, "*" } };

    // These three lists run in parallel: position i in each describes the same entry, so a new
    // control needs a value in all of them.
    const int controlsInOrder[] = { 112, 114, 115, 116, 117, 118, 119, 148 };
    const char* names[] = { "DRMode", "DRPar1", "DRFeback", "DRPar2", "DRPar3", "DRPar4", "DRColor", "DRClock" };
    const int numSets[] = { 1, 5, 1, 2, 2, 2, 1, 1 };

    for (const auto& b : blocks)
    {
        SCOPED_TRACE (b.pageCode);
        const int first = vstIndexOf (controls, 112, b.part, b.pageCode);
        // A missing block would give -1 and shift each index computed from it, so the test stops
        // here.
        ASSERT_GE (first, 0);

        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE (names[i]);
            // The eight entries must follow each other without gaps; control 148, for instance,
            // lies at first + 7.
            EXPECT_EQ (vstIndexOf (controls, controlsInOrder[i], b.part, b.pageCode), first + i);
            ASSERT_EQ (controls.getNumPropertySubSets (first + i), numSets[i]);

            // Every form of an entry keeps the entry's name, identity and page.
            for (int s = 0; s < numSets[i]; ++s)
            {
                const auto& e = controls.ctrlProperties.getSubSet (first + i, s);
                EXPECT_EQ (e.automationName, juce::String (b.prefix) + names[i]);
                EXPECT_EQ (e.getIndex(), controlsInOrder[i]);
                EXPECT_EQ (e.getPart(), b.part);
                EXPECT_EQ (e.getPageCode(), b.pageCode);
                EXPECT_EQ (e.editPageId, b.editPageId);
            }
        }
    }
}

TEST (DelRevControls, ReverbFormsFollowTheModeAndReverbType)
{
    PX_HLControls controls;

    struct Case
    {
        int control, subSet;
        const char* displayName;
        double maximum;
        int midiMaximum;
        int listSize;
        const char* lastItem;
        int subControlType;
    };

    // Where a list exists, its size is the maximum plus one: a pre-delay form with maximum 92 has
    // 93 items, and item 92 reads "500.0". The four pre-delay forms differ only in where that list
    // ends.
    const Case cases[] = {
        { 114, 0, "Delay Time", 127, 127, 128, "693.6", 0 },
        { 114, 1, "Reverb Pre-Delay", 92, 92, 93, "500.0", 0 },
        { 114, 2, "Reverb Pre-Delay", 74, 74, 75, "400.0", 0 },
        { 114, 3, "Reverb Pre-Delay", 55, 55, 56, "300.0", 0 },
        { 114, 4, "Reverb Pre-Delay", 28, 28, 29, "150.0", 0 },
        { 116, 1, "Delay/Reverb Decay Time", 127, 127, 0, "", 0 },
        { 117, 0, "Delay/Reverb Depth", 127, 127, 0, "", 0 },
        { 117, 1, "Reverb Type ", 3, 3, 4, "Hall", 2 },
        { 118, 0, "Delay Shape", 5, 5, 6, "S&G", 2 },
        { 118, 1, "Reverb Damping", 127, 127, 0, "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + "/" + juce::String (c.subSet));
        // Only the single block is looked up, as the previous test covers what sets the multi
        // block apart.
        const int index = vstIndexOf (controls, c.control, 0, 0);
        const auto& e = controls.ctrlProperties.getSubSet (index, c.subSet);

        EXPECT_EQ (e.getDisplayName(), juce::String (c.displayName));
        EXPECT_EQ (e.getMaximum(), c.maximum);
        EXPECT_EQ (e.midiMaximum, c.midiMaximum);
        EXPECT_EQ (e.getMenuItems().size(), c.listSize);
        EXPECT_EQ (e.getSubControlType(), c.subControlType);

        // For rows without a list, lastItem is just a filler and is not compared.
        if (c.listSize > 0)
        {
            EXPECT_EQ (e.getMenuItems().getLast().text, juce::String (c.lastItem));
        }
    }
}

TEST (DelRevControls, DelayTimeFormsShowNoTextBoxAndReverbTypeIsASmallerMenu)
{
    PX_HLControls controls;
    const int delayTime = vstIndexOf (controls, 114, 0, 0);

    for (int s = 0; s < 5; ++s)
    {
        const auto& e = controls.ctrlProperties.getSubSet (delayTime, s);
        // Position 0 is JUCE's NoTextBox.
        EXPECT_EQ (e.getTextBoxPosition(), 0) << s;
        EXPECT_FLOAT_EQ (e.getTextBoxRatio(), 0.5f) << s;
        EXPECT_EQ (e.getFontId(), 1) << s;
        EXPECT_EQ (e.getBoundsOnParent(), juce::Rectangle<int> (393, 314, 40, 60)) << s;
    }

    const int depth = vstIndexOf (controls, 117, 0, 0);
    // Set 0 of this control is the depth knob. Set 1 replaces it with a menu, which is why it has
    // bounds of its own, 70 by 20.
    const auto& reverbType = controls.ctrlProperties.getSubSet (depth, 1);
    EXPECT_EQ (reverbType.getBoundsOnParent(), juce::Rectangle<int> (343, 276, 70, 20));
    EXPECT_EQ (reverbType.getTextBoxPosition(), 3);
    EXPECT_FLOAT_EQ (reverbType.getTextBoxRatio(), 0.5f);

    // This control has a single form, so get is enough and no set number is needed.
    const auto& color = controls.get (vstIndexOf (controls, 119, 0, 0));
    EXPECT_EQ (color.getMinimum(), -64.0);
    EXPECT_EQ (color.getMaximum(), 63.0);
    EXPECT_FLOAT_EQ (color.getTextBoxRatio(), 0.7f);
}

TEST (DelRevControls, EffectSendAlwaysTakesThePartPrefix)
{
    PX_HLControls controls;

    struct Case
    {
        int part, pageCode, editPageId;
        const char* name;
    };
    // Part 0 has no prefix, page code 0 and edit page 8; the other parts have "P", their number
    // and a colon, page code 115 and edit page 9. The star of the multi block doesn't appear here.
    const Case cases[] = { { 0, 0, 8, "DRFXSend" }, { 7, 115, 9, "P7:DRFXSend" }, { 16, 115, 9, "P16:DRFXSend" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int index = vstIndexOf (controls, 113, c.part, c.pageCode);
        ASSERT_GE (index, 0);
        const auto& e = controls.get (index);
        EXPECT_EQ (e.automationName, juce::String (c.name));
        EXPECT_EQ (e.editPageId, c.editPageId);
        EXPECT_EQ (e.getBoundsOnParent(), juce::Rectangle<int> (337, 148, 40, 60));
        EXPECT_TRUE (e.getMenuItems().isEmpty());
    }

    // Parts 1 to 16 have a send each but no delay/reverb block of their own.
    EXPECT_EQ (vstIndexOf (controls, 112, 7, 115), -1);
    // Both page codes in use are tried, so a block stored under either one would be noticed.
    EXPECT_EQ (vstIndexOf (controls, 112, 7, 0), -1);
}
