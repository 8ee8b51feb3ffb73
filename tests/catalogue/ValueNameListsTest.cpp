/*
 * Checks the numbered lists of value names that the catalogue hands out for its menus and named
 * knobs. Lengths, sampled texts, copied stretches, pictures and minimum synth types are each
 * compared with a table written out here, and a last test applies general rules to the texts. The
 * lists are addressed by number throughout, so renumbering them means changing each of these
 * tables. The tests only read the shared catalogue and can run in any order.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"
#include "catalogue/TestCatalogue.h"

namespace
{
    using testCatalogue::catalogue;

    const PX_MenuItemList& list (int n) { return catalogue().getValueNameList (n); }

    // A position outside the list yields "<missing>", which equals none of the expected texts, so
    // a list that is too short shows up as a readable mismatch and not as a read past its end.
    juce::String textAt (int n, int position)
    {
        const auto& items = list (n);
        return juce::isPositiveAndBelow (position, items.size()) ? items.getReference (position).text
                                                                 : juce::String ("<missing>");
    }
}

TEST (ValueNameLists, HaveTheirItemCounts)
{
    // The array takes its size from the catalogue's constant. Too many counts here would not
    // compile, and too few leave zeros at the end that fail against a list with items.
    const int expected[PX_HLControls::numValueNameLists] = {
        22, 62, 15, 128, 16, 2, 64, 68, 13, 2, 4, 4, 8, 2, 15, 3, 17, 22, 6, 68, 7, 6, 2, 4, 16, 7, 128, 17, 4,    // 0 to 28
        9, 10, 128, 13, 12, 28, 123, 128, 128, 128, 128, 128, 26, 128, 29, 56, 75, 93, 4, 17, 4, 4, 4, 3, 118, 3, // 29 to 54
        128, 128
    };

    int total = 0;
    for (int n = 0; n < PX_HLControls::numValueNameLists; ++n)
    {
        SCOPED_TRACE (n);
        EXPECT_EQ (list (n).size(), expected[n]);
        total += list (n).size();
    }

    // The sum of the 57 counts above; update it along with them when a list grows or shrinks.
    EXPECT_EQ (total, 2515);
    // Numbers just outside 0 to 56 must give an empty list, at both ends.
    EXPECT_TRUE (list (-1).isEmpty());
    EXPECT_TRUE (list (57).isEmpty());
}

TEST (ValueNameLists, SpotItemsReadAsWritten)
{
    struct Case
    {
        int list;
        int position;
        const char* text;
    };
    // Samples sit where a rule starts, ends or is broken. List 3 names notes with octave position
    // / 12 - 2: 127 is 10 * 12 + 7, so G8. List 26 follows 50 + 25 * position / 127, so 16 gives
    // 53.1%, with labels in between. List 36 follows (position - 64) / 4, so 1 gives -15.75, but
    // 64 reads "Off" and 127 reads 16.00 where the rule would give 15.75.
    const Case cases[] = {
        { 0, 0, "Off" },
        { 0, 14, "Favourites 1" },
        { 0, 21, "Digital" },
        { 1, 0, "Wave  3" },
        { 1, 61, "Wave 64" },
        { 3, 0, "C-2" },
        { 3, 1, "C#-2" },
        { 3, 11, "B-2" },
        { 3, 12, "C-1" },
        { 3, 24, "C0" },
        { 3, 60, "C3" },
        { 3, 120, "C8" },
        { 3, 127, "G8" },
        { 4, 0, "Ch1" },
        { 4, 15, "Ch16" },
        { 6, 0, "Sinus" },
        { 6, 2, "Wave  3" },
        { 6, 63, "Wave 64" },
        { 7, 2, "Saw" },
        { 7, 4, "Sinus" },
        { 12, 3, "BS" },
        { 12, 4, "Analog LP 1P" },
        { 17, 17, "1/1" },
        { 17, 21, "16/1" },
        { 19, 6, "Wave  3" },
        { 19, 67, "Wave 64" },
        { 22, 1, "Expotential" },
        { 24, 1, "Twin" },
        { 24, 2, "3" },
        { 24, 15, "16" },
        { 26, 0, "Off" },
        { 26, 1, "50.2%" },
        { 26, 2, "50.4%" },
        { 26, 15, "53.0%" },
        { 26, 16, "53.1%" },
        { 26, 17, "53.3%" },
        { 26, 20, "53.9%" },
        { 26, 21, "16B" },
        { 26, 22, "54.3%" },
        { 26, 41, "16C" },
        { 26, 66, "16D" },
        { 26, 87, "16E" },
        { 26, 107, "16F" },
        { 26, 126, "74.8%" },
        { 26, 127, "75.0%" },
        { 27, 0, "1/64" },
        { 27, 16, "1/1" },
        { 30, 0, "Off" },
        { 30, 1, "In L" },
        { 30, 9, "Aux2 R" },
        { 31, 0, "Off" },
        { 31, 63, "63" },
        { 31, 64, "RingMod" },
        { 31, 65, "65" },
        { 31, 126, "126" },
        { 31, 127, "Input" },
        { 32, 3, "Noise" },
        { 32, 4, "In L" },
        { 34, 5, "Contr 3" },
        { 35, 104, "PhaserDept" },
        { 35, 111, "RevPredely" },
        { 35, 122, "Ass6Amt" },
        { 36, 0, "-16.00" },
        { 36, 1, "-15.75" },
        { 36, 63, "-0.25" },
        { 36, 64, "Off" },
        { 36, 65, "0.25" },
        { 36, 126, "15.50" },
        { 36, 127, "16.00" },
        { 37, 0, "32.57" },
        { 37, 1, "32.57" },
        { 37, 2, "33.97" },
        { 37, 126, "458.3" },
        { 37, 127, "458.3" },
        { 38, 112, "10375" },
        { 38, 113, "11603" },
        { 38, 126, "24000" },
        { 38, 127, "24000" },
        { 39, 0, "1831" },
        { 39, 124, "24000" },
        { 39, 127, "24000" },
        { 40, 0, "0.28" },
        { 40, 127, "15.41" },
        { 41, 2, "Reverb" },
        { 41, 25, "Pattern5+5" },
        { 42, 2, "10.1" },
        { 42, 72, "392.2" },
        { 42, 77, "420.2" },
        { 42, 127, "693.6" },
        { 43, 27, "147.5" },
        { 43, 28, "150.0" },
        { 44, 27, "147.5" },
        { 44, 28, "152.9" },
        { 44, 54, "295.0" },
        { 44, 55, "300.0" },
        { 45, 54, "295.0" },
        { 45, 55, "300.4" },
        { 45, 73, "398.7" },
        { 45, 74, "400.0" },
        { 46, 73, "398.7" },
        { 46, 74, "404.1" },
        { 46, 91, "497.0" },
        { 46, 92, "500.0" },
        { 47, 3, "Hall" },
        { 48, 0, "1" },
        { 48, 15, "16" },
        { 48, 16, "Omni" },
        { 49, 3, "Host" },
        { 50, 2, "Generation C" },
        { 50, 3, "Generation TI" },
        { 51, 3, "HorizontalVertical" },
        { 53, 3, "Contr3" },
        { 53, 19, "UnisobDetune" },
        { 53, 100, "RevDecayTime" },
        { 53, 108, "ArpNoteLenght" },
        { 53, 117, "Ass6Amt" },
        { 54, 1, "Int + Midi" },
        { 55, 0, "Off" },
        { 55, 1, "-63" },
        { 55, 63, "-1" },
        { 55, 64, "Cnt" },
        { 55, 65, "1" },
        { 55, 127, "63" },
        { 56, 0, "Off" },
        { 56, 1, "1" },
        { 56, 127, "127" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.list) + ":" + juce::String (c.position));
        // The comparison is exact, so spelling, blanks and trailing zeros count. A text changed in
        // the catalogue has to be changed here too.
        EXPECT_EQ (textAt (c.list, c.position), juce::String (c.text));
    }
}

TEST (ValueNameLists, CopiedListsEqualTheirSourcesAndLeaveThemAlone)
{
    struct Case
    {
        int target;
        int targetStart;
        int source;
    };
    // targetStart is where the copied stretch begins. List 6 has two items of its own and then the
    // 62 of list 1, which makes 64; list 19 is made of two sources, 6 items from list 18 and 62
    // from list 1.
    const Case cases[] = {
        { 6, 2, 1 },
        { 7, 6, 1 },
        { 12, 0, 11 },
        { 17, 0, 16 },
        { 19, 0, 18 },
        { 19, 6, 1 },
        { 44, 0, 42 },
        { 45, 0, 42 },
        { 46, 0, 42 },
        { 43, 0, 42 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.target) + " from " + juce::String (c.source));
        const auto& source = list (c.source);
        const auto& target = list (c.target);
        // the pre-delay lists take only the delay times below their cap
        const int count = c.source == 42 ? target.size() - 1 : source.size();

        // For source 42 the last item of the target is left out, because it is the cap and not a
        // copy: list 43 has 29 items, so 28 are compared. The assertion stops at the first
        // difference, which keeps one shifted list from reporting each position.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (target[c.targetStart + i], source[i]) << "position " << i;
    }

    // The sources must keep their own lengths. Items appended to a source in place of its target
    // would show here.
    EXPECT_EQ (list (1).size(), 62);
    EXPECT_EQ (list (11).size(), 4);
    EXPECT_EQ (list (16).size(), 17);
    EXPECT_EQ (list (18).size(), 6);
    EXPECT_EQ (list (27)[0].text, "1/64");  // written on its own, not copied with "Off"
}

TEST (ValueNameLists, PictureItemsUseTheWaveformStrip)
{
    // list 7 begins out of frame order; list 18 skips the pulse
    const int list7Frames[] = { 0, 1, 4, 5, 2, 3 };
    // Frame 5 is the one left out here; list 7 has it at position 3.
    const int list18Frames[] = { 2, 3, 4, 6, 7, 8 };

    for (int n = 0; n < PX_HLControls::numValueNameLists; ++n)
    {
        SCOPED_TRACE (n);
        // These five lists show waveforms. The rest must have all three picture fields at 0.
        const bool pictures = n == 1 || n == 6 || n == 7 || n == 18 || n == 19;

        for (int p = 0; p < list (n).size(); ++p)
        {
            const auto& item = list (n).getReference (p);
            EXPECT_EQ (item.imageId, pictures ? 31 : 0) << p;
            EXPECT_EQ (item.frameHeight, pictures ? 32 : 0) << p;

            // Picture lists are exempt because their frames vary; they are compared below. Frame 0
            // is a real frame there, the first of list 7.
            if (! pictures)
            {
                EXPECT_EQ (item.subImage, 0) << p;
            }
        }
    }

    // List 1 starts at "Wave  3" with frame 9, so wave n has frame n + 6 and the last, wave 64,
    // has frame 70.
    for (int p = 0; p < 62; ++p)
        EXPECT_EQ (list (1)[p].subImage, p + 9);

    for (int p = 0; p < 6; ++p)
    {
        EXPECT_EQ (list (7)[p].subImage, list7Frames[p]);
        EXPECT_EQ (list (18)[p].subImage, list18Frames[p]);
    }

    // List 6 starts with "Sinus" on frame 2, the same frame that list 7 uses for its "Sinus" at
    // position 4. Its last item is wave 64 and so has frame 70 again.
    EXPECT_EQ (list (6)[0].subImage, 2);
    EXPECT_EQ (list (6)[1].subImage, 3);
    EXPECT_EQ (list (6)[63].subImage, 70);
}

TEST (ValueNameLists, MinimumSynthTypesMarkLaterGenerations)
{
    struct Range
    {
        int list;
        int first;
        int last;
        int type;
    };
    // Both ends of a range are inclusive, and each range here runs to the last item of its list,
    // so a list that grows needs its range extended. In list 41, positions 0 and 1 stay at type 0
    // and 2 to 25 need type 1.
    const Range raised[] = {
        { 0, 17, 21, 2 },
        { 12, 4, 7, 2 },
        { 30, 0, 9, 1 },
        { 31, 0, 127, 1 },
        { 33, 0, 11, 1 },
        { 35, 117, 122, 2 },
        { 36, 0, 127, 2 },
        { 37, 0, 127, 2 },
        { 38, 0, 127, 2 },
        { 39, 0, 127, 2 },
        { 40, 0, 127, 2 },
        { 41, 2, 25, 1 },
        { 53, 100, 117, 2 },
        { 55, 0, 127, 1 },
    };

    for (int n = 0; n < PX_HLControls::numValueNameLists; ++n)
    {
        SCOPED_TRACE (n);
        for (int p = 0; p < list (n).size(); ++p)
        {
            // Items outside the ranges must have type 0, so an item raised in the catalogue
            // without a row above fails. No list has two rows, so the order of the rows does not
            // matter.
            int expected = 0;
            for (const auto& r : raised)
                if (r.list == n && p >= r.first && p <= r.last)
                    expected = r.type;

            EXPECT_EQ (list (n)[p].minSynthType, expected) << "position " << p;
        }
    }
}

TEST (ValueNameLists, TextsFollowTheirWritingRules)
{
    for (int n = 0; n < PX_HLControls::numValueNameLists; ++n)
    {
        SCOPED_TRACE (n);
        for (const auto& item : list (n))
        {
            EXPECT_EQ (item.text, item.text.trim());
            EXPECT_TRUE (item.text.isNotEmpty());
            // A double blank is allowed only where it pads a one-digit wave number to the width of
            // "Wave 64".
            if (item.text.contains ("  "))
            {
                EXPECT_TRUE (item.text.startsWith ("Wave  ")) << item.text;
            }
        }
    }

    // Swing: only the five labels (and "Off") lack a per-cent sign.
    for (int p = 1; p < 128; ++p)
    {
        // The comparison works both ways: a label with a per-cent sign fails, and so does another
        // position without one.
        const bool label = p == 21 || p == 41 || p == 66 || p == 87 || p == 107;
        EXPECT_EQ (! textAt (26, p).endsWith ("%"), label) << p;
    }

    // Pre-delay lists end in their cap, each cap only in its own list.
    const char* caps[] = { "150.0", "300.0", "400.0", "500.0" };
    // Cap i belongs to list 43 + i, so caps must stay in list order.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (caps[i]);
        EXPECT_EQ (list (43 + i).getLast().text, caps[i]);
        // A cap in a foreign list would mean that it was copied along with the delay times. List
        // 44, for example, goes from 147.5 straight to 152.9 and must not contain 150.0.
        for (int other = 43; other <= 46; ++other)
        {
            if (other == 43 + i)
                continue;

            for (const auto& item : list (other))
                EXPECT_NE (item.text, caps[i]);
        }
    }
}
