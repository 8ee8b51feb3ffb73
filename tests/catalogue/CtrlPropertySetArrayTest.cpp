/*
 * Exercises an array whose entries each hold one or more property sets, looked up by position, by
 * position plus set number, or by encoded index. Sets go in with add, further forms of the same
 * entry with addSubSet, and come back by reference. A position or set number that misses yields
 * the array's own default set, which the tests recognise by its address, while a code that misses
 * yields -1.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include "catalogue/PX_CtrlPropertySetArray.h"
#include "support/FrameworkAssertions.h"

namespace
{
    PX_CtrlPropertySet makeSet (juce::uint16 control, const juce::String& name)
    {
        // Part 1 and page code 115 are the same in each set, so the control number alone tells
        // their codes apart.
        PX_CtrlPropertySet set (37, name);
        set.setIndex (control, 1, 115);
        set.editPageId = 9;
        return set;
    }

    /** Entry 0 with one set, entry 1 with five (like the delay time and its reverb forms). */
    void fill (PX_CtrlPropertySetArray& array)
    {
        array.add (makeSet (113, "Send"));
        array.add (makeSet (114, "Delay Time"));
        // addSubSet extends the entry added last, so this loop has to follow the add for control
        // 114: entry 1 ends up with 1 + 4 = 5 sets.
        for (int i = 1; i <= 4; ++i)
            array.addSubSet (makeSet (114, "Reverb Pre-Delay " + juce::String (i)));
    }
}

TEST (CtrlPropertySetArray, OutOfRangeLookupsGiveDefaults)
{
    PX_CtrlPropertySetArray array;
    fill (array);

    for (int index : { -1, 2, 3452, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (index);
        const auto& set = array.get (index);
        // Comparing addresses proves that the array hands out its own default member, not a copy
        // with equal fields.
        EXPECT_EQ (&set, &array.defaultPropertySet);
        EXPECT_EQ (set.getHelpIndex(), 0);
        EXPECT_TRUE (set.getDisplayName().isEmpty());
        EXPECT_EQ (set.editPageId, -1);
        EXPECT_EQ (array.getNumSubSets (index), 0);
        EXPECT_EQ (&array.getSubSet (index, 0), &array.defaultPropertySet);
    }

    EXPECT_EQ (array.size(), 2);
    // Sub-sets add no code of their own: six sets were stored, but only two entries and two codes
    // exist.
    EXPECT_EQ (array.encodedIndexes.size(), 2);
    EXPECT_EQ (array.encodedIndexes[1], PX_CtrlPropertySet::encodeCtrlIndex (114, 1, 115));

    // A code finds the first entry that holds it; a code no entry holds finds none.
    array.add (makeSet (113, "Send again"));
    EXPECT_EQ (array.positionOf (PX_CtrlPropertySet::encodeCtrlIndex (113, 1, 115)), 0);
    EXPECT_EQ (array.positionOf (PX_CtrlPropertySet::encodeCtrlIndex (114, 1, 115)), 1);
    EXPECT_EQ (array.positionOf (PX_CtrlPropertySet::encodeCtrlIndex (115, 1, 115)), -1);
}

TEST (CtrlPropertySetArray, SubSetsAreFoundByNumber)
{
    PX_CtrlPropertySetArray array;
    fill (array);

    EXPECT_EQ (array.getNumSubSets (0), 1);
    EXPECT_EQ (array.getNumSubSets (1), 5);
    EXPECT_EQ (array.get (1).getDisplayName(), "Delay Time");
    EXPECT_EQ (&array.get (1), &array.getSubSet (1, 0));
    EXPECT_EQ (array.getSubSet (1, 3).getDisplayName(), "Reverb Pre-Delay 3");
    EXPECT_EQ (array.getSubSet (1, 4).getDisplayName(), "Reverb Pre-Delay 4");
    EXPECT_EQ (array.get (0).getDisplayName(), "Send");

    // beyond the sets: the default set, not an error
    for (int subSet : { 5, 7, -1, std::numeric_limits<int>::min() })
        EXPECT_EQ (&array.getSubSet (1, subSet), &array.defaultPropertySet) << subSet;
    // Number 4 exists in entry 1 but not here, so the limit is that of the entry asked for.
    EXPECT_EQ (&array.getSubSet (0, 4), &array.defaultPropertySet);
}

TEST (CtrlPropertySetArray, SubSetWithoutEntryIsIgnored)
{
    PX_CtrlPropertySetArray array;
    {
        // With no entry to extend, addSubSet must leave the array empty. The assertion it raises
        // is counted only in debug builds.
        ExpectedFrameworkAssertions expected;
        array.addSubSet (makeSet (1, "orphan"));
#if JUCE_DEBUG
        EXPECT_EQ (expected.getCount(), 1) << "the builder's mistake is told to the developer";
#endif
    }
    EXPECT_EQ (array.size(), 0);
    EXPECT_EQ (&array.get (0), &array.defaultPropertySet);
}
