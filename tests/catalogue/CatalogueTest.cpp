/*
 * Checks the whole catalogue of 3452 entries: its totals, sampled positions, lookups by position
 * and by encoded index, the repeated part blocks, the page lists, the filter by synth type and the
 * sub-sets of an entry. A position is a VST index: 190 entries for part 0 come first, then sixteen
 * blocks of 197 for the parts, then the rest. Tests that rely on fixed positions first assert that
 * the catalogue is complete, so that a short one fails with one clear message.
 */
#include <gtest/gtest.h>
#include <set>
#include "catalogue/PX_HLControls.h"
#include "catalogue/TestCatalogue.h"

namespace
{
    using testCatalogue::catalogue;

    constexpr int numEntries = 3452;

    // Surplus entries pass here on purpose of the comparison used; the exact count is checked by
    // the first test.
    bool catalogueComplete()
    {
        return catalogue().getNumEntries() >= numEntries;
    }

    // Counts the sub-sets beyond the first of each entry: an entry with one adds 0, one with five
    // adds 4.
    int sumOfExtraSubSets (const PX_HLControls& c)
    {
        int extra = 0;
        for (int i = 0; i < c.getNumEntries(); ++i)
            extra += c.getNumPropertySubSets (i) - 1;
        return extra;
    }
}

// An incomplete catalogue fails the test; it is never a reason to skip one.
#define SKIP_UNTIL_COMPLETE() \
    ASSERT_TRUE (catalogueComplete()) << "builders missing: " << catalogue().getNumEntries() << " entries"

TEST (Catalogue, HasItsEntriesCountsAndSubSets)
{
    SKIP_UNTIL_COMPLETE();
    const auto& c = catalogue();

    EXPECT_EQ (c.getNumEntries(), numEntries);
    EXPECT_EQ (c.ctrlProperties.encodedIndexes.size(), numEntries);
    // These totals are also the positions where the next group starts: 190 is the first entry of
    // part 1, 3351 the first Defineables entry and 3387 "Global Volume". The part blocks end at
    // 190 + 16 * 197 = 3342, which leaves nine entries up to 3351.
    EXPECT_EQ (c.numSingleControls, 190);
    EXPECT_EQ (c.numSingleAndMultiControls, 3351);
    EXPECT_EQ (c.numQueuedControls, 3387);
    EXPECT_EQ (sumOfExtraSubSets (c), 201);

    int maxSets = 0;
    for (int i = 0; i < numEntries; ++i)
        maxSets = juce::jmax (maxSets, c.getNumPropertySubSets (i));
    EXPECT_EQ (maxSets, 5);
}

TEST (Catalogue, SpotPositionsHoldTheirControls)
{
    SKIP_UNTIL_COMPLETE();
    const auto& c = catalogue();

    // Expected identity and range of the entry at one VST index. The control number alone does not
    // identify an entry; it takes the part and the page code as well.
    struct Case
    {
        int vstIndex;
        const char* displayName;
        int control;
        int part;
        int pageCode;
        double min;
        double max;
    };
    // Some rows differ in a single part of the key: control 17 appears for parts 0, 1 and 16, and
    // control 144 has page code 0 for the Single tempo and 113 for the Multi tempo.
    const Case cases[] = {
        { 0, "OSC1 Shape", 17, 0, 0, 0, 127 },
        { 3, "OSC1 Semitone", 20, 0, 0, -48, 48 },
        { 9, "OSC2 Detune", 26, 0, 0, 0, 127 },
        { 33, "OSC3 Detune", 172, 0, 0, 0, 127 },
        { 190, "OSC1 Shape", 17, 1, 0, 0, 127 },
        { 3145, "OSC1 Shape", 17, 16, 0, 0, 127 },
        { 3342, "Delay Output", 22, 1, 114, 0, 14 },
        { 3385, "Single Tempo", 144, 0, 0, 63, 190 },
        { 3386, "Multi Tempo", 144, 0, 113, 63, 190 },
        { 3387, "Global Volume", 127, 0, 114, 0, 127 },
        { 3388, "Keyboard Transpose", 66, 1, 114, -2, 2 },
        { 3389, "Solo", 2, 1, 116, 0, 1 },
        { 3404, "Solo", 2, 16, 116, 0, 1 },
        { 3351, "Defineables 1 Single", 190, 0, 0, 0, 111 },
        { 3384, "Defineables 2 Single", 191, 16, 0, 0, 111 },
        { 3405, "Defineables 1 Mode", 110, 0, 117, 0, 2 },
        { 3411, "Row Height Singleprogram Manager", 1, 0, 200, -7, 7 },
        { 3451, "Adjust MIDI Channel", 192, 0, 200, 0, 1 },
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.vstIndex);
        const auto& set = c.get (t.vstIndex);
        EXPECT_EQ (set.getDisplayName(), t.displayName);
        EXPECT_EQ (set.getIndex(), t.control);
        EXPECT_EQ (set.getPart(), t.part);
        EXPECT_EQ (set.getPageCode(), t.pageCode);
        EXPECT_EQ (set.getMinimum(), t.min);
        EXPECT_EQ (set.getMaximum(), t.max);

        // Goes round in both directions: control, part and page code must give the entry's code,
        // and the code must lead back to the same position.
        const auto code = PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) t.control, t.part, t.pageCode);
        EXPECT_EQ (set.getEncodedCtrlIndex(), code);
        EXPECT_EQ (c.getVstIndexOfEncodedIndex (code), t.vstIndex);

        // No row expects these starting values, so an output that decodeVstIndex leaves unwritten
        // makes the checks below fail.
        juce::uint16 parameter = 0;
        int pageCode = -1, part = -1;
        c.decodeVstIndex (t.vstIndex, parameter, pageCode, part);
        EXPECT_EQ (parameter, t.control);
        EXPECT_EQ (pageCode, t.pageCode);
        EXPECT_EQ (part, t.part);
    }

    // The ten host parameters keep their names and order.
    const char* hostNames[] = { "Os1Shape", "Os1Pulswidth", "Os1WaveSel", "Os1Semitone", "Os1Keyfollow",
                                "Os2Shape", "Os2Pulswidth", "Os2WaveSel", "Os2Semitone", "Os2Detune" };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (c.get (i).automationName, hostNames[i]);

    // 3145 is 190 + 197 * 15, the start of part 16's block, so this is the twin of entry 0 with
    // the part's prefix in front.
    EXPECT_EQ (c.get (3145).automationName, "P16:Os1Shape");
}

TEST (Catalogue, LookupsOutsideGiveDefaults)
{
    const auto& c = catalogue();
    // Addresses are compared, not fields: a failed lookup has to return this very object, not an
    // equal copy.
    const auto* defaults = &c.ctrlProperties.defaultPropertySet;

    // Covers both edges of the valid range, just below 0 and just past the last entry, and the
    // lowest int there is.
    for (int index : { -1, numEntries, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (&c.get (index), defaults);
        EXPECT_EQ (c.getNumPropertySubSets (index), 0);
        EXPECT_EQ (&c.ctrlProperties.getSubSet (index, 0), defaults);

        // The 9s show that a failed decode still writes its outputs: each has to come back as 0
        // rather than keep what the caller had in it.
        juce::uint16 parameter = 9;
        int pageCode = 9, part = 9;
        c.decodeVstIndex (index, parameter, pageCode, part);
        EXPECT_EQ (parameter, 0);
        EXPECT_EQ (pageCode, 0);
        EXPECT_EQ (part, 0);
    }

    EXPECT_EQ (defaults->getHelpIndex(), 0);
    EXPECT_TRUE (defaults->getDisplayName().isEmpty());
    EXPECT_EQ (defaults->editPageId, -1);

    // The reverse lookup reports an unknown code as -1. Passing that on to get() is harmless, as
    // the loop above shows that -1 yields the default set.
    EXPECT_EQ (c.getVstIndexOfEncodedIndex (PX_CtrlPropertySet::encodeCtrlIndex (999, 0, 0)), -1);

    // The guard stands here and not at the top because the checks above hold for a partly filled
    // catalogue too.
    SKIP_UNTIL_COMPLETE();
    EXPECT_EQ (&c.getSingleParamCtrlProperties (190), defaults);    // entry 190 exists, but is a part's
    EXPECT_EQ (&c.getSingleParamCtrlProperties (-1), defaults);
    EXPECT_EQ (&c.getSingleParamCtrlProperties (189), &c.get (189));
}

TEST (Catalogue, VstNamePrefixNamesParts)
{
    PX_HLControls c;

    // A part of 0 or below leaves the string as it was, so a caller that reuses a string keeps the
    // old prefix. A part from 1 on replaces the content instead of appending: "P1:" becomes
    // "P16:", not "P1:P16:".
    juce::String prefix ("unchanged");
    c.getVstNamePrefix (prefix, 0);
    EXPECT_EQ (prefix, "unchanged");
    c.getVstNamePrefix (prefix, -3);
    EXPECT_EQ (prefix, "unchanged");
    c.getVstNamePrefix (prefix, 1);
    EXPECT_EQ (prefix, "P1:");
    c.getVstNamePrefix (prefix, 16);
    EXPECT_EQ (prefix, "P16:");
}

TEST (Catalogue, EncodedIndexesAreUnique)
{
    SKIP_UNTIL_COMPLETE();
    const auto& c = catalogue();

    // insert() reports false for a code already seen. Two entries sharing a code would also break
    // the reverse lookup, which can return just one position for it.
    std::set<juce::uint32> seen;
    for (int i = 0; i < numEntries; ++i)
    {
        const auto code = c.ctrlProperties.encodedIndexes[i];
        EXPECT_TRUE (seen.insert (code).second) << "VST index " << i << " repeats code " << code;
        EXPECT_EQ (c.getVstIndexOfEncodedIndex (code), i) << "the code finds its entry";

        // every sub-set of an entry is the same control on the same page
        for (int s = 0; s < c.getNumPropertySubSets (i); ++s)
        {
            const auto& set = c.ctrlProperties.getSubSet (i, s);
            EXPECT_EQ (set.getEncodedCtrlIndex(), code) << i << "/" << s;
            EXPECT_EQ (set.editPageId, c.ctrlProperties.getSubSet (i, 0).editPageId) << i << "/" << s;
        }
    }
}

TEST (Catalogue, MultipartBlocksTwinTheSingleBlock)
{
    SKIP_UNTIL_COMPLETE();
    const auto& c = catalogue();

    for (int part = 1; part <= 16; ++part)
    {
        SCOPED_TRACE (part);
        // Start of the part's block: 190 for part 1, 387 for part 2 and 3145 for part 16.
        const int base = 190 + 197 * (part - 1);

        // Offsets 0 to 180 repeat the Single's entries. The Single's own entries 181 to 189 have
        // no twin, because a part's block holds its effect send and Multipart controls from 181
        // on. The assertions end the test at the first mismatch, so one shifted block does not
        // report hundreds of failures.
        for (int k = 0; k <= 180; ++k)
        {
            const auto& single = c.get (k);
            const auto& twin = c.get (base + k);
            ASSERT_EQ (twin.getIndex(), single.getIndex()) << "offset " << k;
            ASSERT_EQ (single.getPageCode(), 0) << "offset " << k;
            ASSERT_EQ (twin.getPageCode(), 0) << "offset " << k;
            ASSERT_EQ (single.getPart(), 0) << "offset " << k;
            ASSERT_EQ (twin.getPart(), part) << "offset " << k;
            ASSERT_EQ (twin.getDisplayName(), single.getDisplayName()) << "offset " << k;
            ASSERT_EQ (c.getNumPropertySubSets (base + k), c.getNumPropertySubSets (k)) << "offset " << k;
        }

        // the effect send, then the fifteen Multipart controls
        EXPECT_EQ (c.get (base + 181).getIndex(), 113);
        EXPECT_EQ (c.get (base + 181).getPageCode(), 115);
        for (int k = 182; k < 197; ++k)
            EXPECT_EQ (c.get (base + k).getPageCode(), 114) << k;
    }
}

TEST (Catalogue, EditPagesGetTheirControls)
{
    SKIP_UNTIL_COMPLETE();
    const auto& c = catalogue();

    struct Case
    {
        int editPageId;
        int part;
        int expected;
    };
    // For part 0, pages 0 to 8 add up to the whole Single block: 34 + 24 + 38 + 23 + 10 + 21 + 24
    // + 7 + 9 = 190. An entry moved to another page therefore changes two of these counts.
    const Case cases[] = {
        { 0, 0, 34 },
        { 3, 0, 24 },
        { 6, 0, 38 },
        { 1, 0, 23 },
        { 4, 0, 10 },
        { 7, 0, 21 },
        { 2, 0, 24 },
        { 5, 0, 7 },
        { 8, 0, 9 },        // delay/reverb and the send of the Single
        { 0, 7, 34 },       // every part has its own Single pages
        { 8, 1, 0 },
        { 9, 1, 9 },        // the Multi's delay/reverb and part 1's send
        { 9, 5, 1 },
        { 10, 1, 1 },       // "Delay Output"
        { 11, 5, 16 },      // the fifteen Multipart controls and the solo
        { 11, 0, 0 },
        { 12, 0, 41 },
        { 13, 0, 8 },       // the Single's two Defineables and the six settings
        { 13, 3, 2 },
        { -1, 0, 3 },       // the tempo entries and the global volume are on no page
        { -1, 1, 1 },
        { 14, 0, 0 },
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (juce::String (t.editPageId) + "/" + juce::String (t.part));
        // The array must be new for each case, since getCtrlProperties adds to what it is given
        // and returns the resulting size.
        juce::Array<PX_CtrlPropertySet> found;
        EXPECT_EQ (c.getCtrlProperties (found, t.editPageId, t.part), t.expected);

        for (const auto& set : found)
        {
            EXPECT_EQ (set.editPageId, t.editPageId);
            EXPECT_EQ (set.getPart(), t.part);
        }
    }

    // appends without emptying, in catalogue order
    juce::Array<PX_CtrlPropertySet> osc;
    // With one set already in the array, the 34 oscillator entries give a return value of 35, the
    // total and not the number added. They take indexes 1 to 34.
    osc.add (PX_CtrlPropertySet (1, "already there"));
    EXPECT_EQ (c.getCtrlProperties (osc, 0, 0), 35);
    EXPECT_EQ (osc[1].getDisplayName(), "OSC1 Shape");
    EXPECT_EQ (osc[34].getDisplayName(), "OSC3 Detune");
}

TEST (Catalogue, ValidSingleControlsGrowWithTheGeneration)
{
    SKIP_UNTIL_COMPLETE();
    const auto& c = catalogue();

    // Indexed by synth type. Type 1 adds 20 controls and type 2 another 16, which completes the
    // 190; type 3 adds none.
    const int expected[] = { 154, 174, 190, 190 };
    for (int type = 0; type < 4; ++type)
    {
        SCOPED_TRACE (type);
        juce::Array<int> indexes;
        c.getValidSingleControlIndexes (type, indexes);
        EXPECT_EQ (indexes.size(), expected[type]);
    }

    // The -5 is no control number, so finding it still in front proves that the results are
    // appended.
    juce::Array<int> indexes { -5 };
    c.getValidSingleControlIndexes (0, indexes);
    EXPECT_EQ (indexes[0], -5);
    // The results are control numbers, not VST indexes: the first one is 17, the control of entry
    // 0.
    EXPECT_EQ (indexes[1], 17);
    EXPECT_FALSE (indexes.contains (162));      // "OSC2 FM Mode" from the second generation on
    EXPECT_FALSE (indexes.contains (173));      // the equalizer from the third
}

TEST (Catalogue, DefaultSingleBytesLieInTheirMidiRanges)
{
    SKIP_UNTIL_COMPLETE();
    const auto& c = catalogue();

    for (int i = 0; i < c.numSingleControls; ++i)
    {
        const auto& set = c.ctrlProperties.getSubSet (i, 0);
        // The control number serves as the offset into the 256-byte default program, so it is
        // checked before the read.
        ASSERT_LT (set.getIndex(), 256) << i;
        // Without the cast to unsigned, a byte above 0x7F could turn negative where char is signed
        // and be reported with a misleading value.
        const int value = (juce::uint8) c.initSingleData[(size_t) set.getIndex()];
        EXPECT_GE (value, set.midiOffset) << set.getDisplayName() << " at " << i;
        EXPECT_LE (value, set.midiMaximum) << set.getDisplayName() << " at " << i;
    }
}

TEST (Catalogue, SubSetsAreTheFormsOfAnEntry)
{
    SKIP_UNTIL_COMPLETE();
    const auto& c = catalogue();

    // the Single's delay time with its four reverb forms
    const int delayTime = c.getVstIndexOfEncodedIndex (PX_CtrlPropertySet::encodeCtrlIndex (114, 0, 0));
    // If the lookup above found nothing, it gave -1, which has 0 sub-sets, so the test stops here
    // before using the position.
    ASSERT_EQ (c.getNumPropertySubSets (delayTime), 5);
    EXPECT_EQ (&c.get (delayTime), &c.ctrlProperties.getSubSet (delayTime, 0));
    EXPECT_NE (c.ctrlProperties.getSubSet (delayTime, 3).getDisplayName(), c.get (delayTime).getDisplayName());

    // A form the entry does not have is the default set, never another entry's.
    for (int subSet : { 5, 7, -1 })
        EXPECT_EQ (&c.ctrlProperties.getSubSet (delayTime, subSet), &c.ctrlProperties.defaultPropertySet) << subSet;
    // Sub-set 4 exists for the delay time but not for entry 0. A lookup that tested the number
    // against the largest count of five, and not against the entry's own, would go wrong here.
    EXPECT_EQ (&c.ctrlProperties.getSubSet (0, 4), &c.ctrlProperties.defaultPropertySet);
    EXPECT_EQ (c.get (0).getDisplayName(), "OSC1 Shape");
}
