/*
 * Checks the mixer, tempo, volume and solo controls of the multi, and then the layout of the
 * complete catalogue. Entries are found by control, part and page code together, since the same
 * control number occurs with several page codes. The first tests compare single entries and one
 * part's channel strip with tables. The last one fixes the VST index at which the blocks begin and
 * end, so an entry added, removed or moved anywhere before the end of the catalogue is likely to
 * show there.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"
#include "PageControlsSpotCheck.h"
#include "catalogue/TestCatalogue.h"

namespace
{
    using testCatalogue::catalogue;
    using pageControlsSpotCheck::entryOf;

    // One table row: the first three fields find the entry, the others are what it must contain.
    // The help index is 37 in each row and so has no column.
    struct MultiCase
    {
        int control, part, pageCode;
        const char* displayName;
        const char* automationName;
        int editPageId;
        int x, y, width, height;
        double minimum, maximum;
        int midiOffset, midiMaximum;
        int filmStrip, listSize, minSynthType, textBoxPosition, buttonOverlayColourId;
    };
}

TEST (MultiControls, EntriesCarryTheirTableFields)
{
    // The visible range and the midi range must cover the same number of steps. Transpose shows
    // -48 to 48 and sends 16 to 112, 97 values centred on 64; Single Tempo shows 63 to 190 and
    // sends 0 to 127, 128 values. Keyboard Transpose uses -2 to 2 for both. Names of channel strip
    // controls combine the part prefix with a star, as in "P16:*Volume", while Delay Output has
    // the star alone.
    const MultiCase cases[] = {
        { 39, 16, 114, "Part Volume", "P16:*Volume", 11, 0, 440, 30, 45, -64, 63, 0, 127, 6, 0, 0, 3, 39 },
        { 43, 1, 114, "Part Pan", "P1:*Pan", 11, 0, 385, 30, 45, -64, 63, 0, 127, 6, 128, 1, 0, 39 },
        { 37, 5, 114, "Part Transpose", "P5:*Transpose", 11, 0, 197, 30, 45, -48, 48, 16, 112, 6, 0, 0, 3, 39 },
        { 40, 2, 114, "Part Channel Volume Init", "P2:*ChanVolInit", 11, 0, 50, 30, 45, 0, 127, 0, 127, 6, 128, 0, 0, 39 },
        { 41, 9, 114, "Part Output", "P9:*Output", 11, 0, 245, 30, 18, 0, 14, 0, 14, 34, 15, 0, 3, 39 },
        { 36, 3, 114, "Part High Key", "P3:*HiKey", 11, 0, 98, 30, 18, 0, 127, 0, 127, 34, 128, 0, 3, 39 },
        { 34, 4, 114, "Part Midi Channel", "P4:*MidiChan", 11, 0, 266, 30, 18, 0, 15, 0, 15, 34, 16, 0, 3, 39 },
        { 77, 4, 114, "Part Note Steal Priority", "P4:*NoteStealPrio", 11, 0, 303, 30, 18, 0, 1, 0, 1, 34, 2, 0, 3, 39 },
        { 72, 12, 114, "Part On/Off", "P12:*On/Off", 11, 0, 7, 30, 20, 0, 1, 0, 1, 9, 0, 0, 3, 39 },
        { 22, 1, 114, "Delay Output", "*DelOutput", 10, 86, 10, 62, 20, 0, 14, 0, 14, 34, 15, 0, 3, 0 },
        { 144, 0, 0, "Single Tempo", "", -1, 15, 75, 30, 45, 63, 190, 0, 127, 7, 0, 0, 3, 0 },
        { 127, 0, 114, "Global Volume", "", -1, 234, 60, 30, 45, 0, 127, 0, 127, 7, 0, 0, 3, 0 },
        { 66, 1, 114, "Keyboard Transpose", "", -1, 0, 0, 30, 45, -2, 2, -2, 2, 6, 0, 0, 3, 0 },
        { 2, 1, 116, "Solo", "Not available for automation!", 11, 0, 26, 30, 20, 0, 1, 0, 1, 8, 0, 0, 3, 40 },
        { 2, 16, 116, "Solo", "Not available for automation!", 11, 0, 26, 30, 20, 0, 1, 0, 1, 8, 0, 0, 3, 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.displayName) + " part " + juce::String (c.part));
        // Control and part aren't enough: 144 with part 0 is the single tempo under page code 0
        // and the multi tempo under 113.
        const auto& e = entryOf (c.control, c.part, c.pageCode);

        EXPECT_EQ (e.getDisplayName(), juce::String (c.displayName));
        EXPECT_EQ (e.automationName, juce::String (c.automationName));
        EXPECT_EQ (e.editPageId, c.editPageId);
        EXPECT_EQ (e.getBoundsOnParent(), juce::Rectangle<int> (c.x, c.y, c.width, c.height));
        EXPECT_EQ (e.getMinimum(), c.minimum);
        EXPECT_EQ (e.getMaximum(), c.maximum);
        EXPECT_EQ (e.midiOffset, c.midiOffset);
        EXPECT_EQ (e.midiMaximum, c.midiMaximum);
        EXPECT_EQ (e.getFilmStripIndex(), c.filmStrip);
        EXPECT_EQ (e.getMenuItems().size(), c.listSize);
        EXPECT_EQ (e.minSynthType, c.minSynthType);
        EXPECT_EQ (e.getTextBoxPosition(), c.textBoxPosition);
        EXPECT_EQ (e.buttonOverlayColourId, c.buttonOverlayColourId);
        EXPECT_EQ (e.getHelpIndex(), 37);
    }
}

TEST (MultiControls, SingleTempoHasNoColoursAndMultiTempoKeepsTheRecordDefaults)
{
    // The control styles set these two colours to 27 and 25, so the zeros have to be put back
    // after a style is applied.
    const auto& single = entryOf (144, 0, 0);
    EXPECT_EQ (single.labelTextColourId, 0);
    EXPECT_EQ (single.labelBackgroundColourId, 0);

    // Only the name, the help index, the range and the code are given; the remaining fields
    // checked here equal those of a freshly constructed record, such as film strip -1 and the 100
    // by 100 bounds. Applying a control style to this entry would break the test.
    const auto& multi = entryOf (144, 0, 113);
    EXPECT_EQ (multi.getDisplayName(), juce::String ("Multi Tempo"));
    EXPECT_EQ (multi.getHelpIndex(), 37);
    EXPECT_EQ (multi.editPageId, -1);
    EXPECT_TRUE (multi.automationName.isEmpty());
    EXPECT_EQ (multi.getMinimum(), 63.0);
    EXPECT_EQ (multi.getMaximum(), 190.0);
    EXPECT_EQ (multi.midiOffset, 0);
    EXPECT_EQ (multi.midiMaximum, 127);
    EXPECT_EQ (multi.getFilmStripIndex(), -1);
    EXPECT_EQ (multi.getNumFrames(), 128);
    EXPECT_EQ (multi.getFontId(), 0);
    EXPECT_FALSE (multi.isBold());
    EXPECT_FLOAT_EQ (multi.getTextBoxRatio(), 0.8f);
    EXPECT_EQ (multi.labelTextColourId, 0);
    EXPECT_EQ (multi.buttonOverlayColourId, 0);
    EXPECT_EQ (multi.getBoundsOnParent(), juce::Rectangle<int> (0, 0, 100, 100));
}

TEST (MultiControls, ChannelStripOfAPartHoldsItsFifteenControlsAndItsSolo)
{
    juce::Array<PX_CtrlPropertySet> sets;
    // Fifteen entries come from the part's strip and one from the separate solo block, which
    // shares edit page 11.
    ASSERT_EQ (catalogue().getCtrlProperties (sets, 11, 5), 16);

    // The order of the catalogue, with the solo last because its block lies behind the strips of
    // the sixteen parts.
    const int expected[] = { 39, 43, 37, 38, 40, 41, 35, 36, 34, 77, 74, 78, 73, 75, 72, 2 };

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (sets[i].getIndex(), expected[i]) << "row " << i;
        EXPECT_EQ (sets[i].getPart(), 5) << "row " << i;
        // Rows 0 to 14 have page code 114; row 15, the solo, has 116.
        EXPECT_EQ (sets[i].getPageCode(), i < 15 ? 114 : 116) << "row " << i;
    }
}

TEST (MultiControls, BlocksLieAtTheirVstIndexes)
{
    struct Case
    {
        int vstIndex, control, part, pageCode;
        const char* automationName;
    };

    // Parts 1 to 16 repeat a group of 197 entries, so the send of part 7 lies at 371 + 6 * 197 =
    // 1553 and that of part 16 at 371 + 15 * 197 = 3326. The pairs of controls 190 and 191 follow
    // at 3351 + 2 * part: part 7 starts at 3365, and the second control of part 16 is 3384. Solo
    // takes one index per part, from 3389 to 3404.
    const Case cases[] = {
        { 150, 192, 0, 0, "As1Source" },
        { 173, 239, 0, 0, "As6Amt" },
        { 174, 173, 0, 0, "EQLoFreq" },
        { 180, 224, 0, 0, "EQHiGain" },
        { 181, 112, 0, 0, "DRMode" },
        { 188, 148, 0, 0, "DRClock" },
        { 189, 113, 0, 0, "DRFXSend" },
        { 340, 192, 1, 0, "P1:As1Source" },
        { 364, 173, 1, 0, "P1:EQLoFreq" },
        { 370, 224, 1, 0, "P1:EQHiGain" },
        { 371, 113, 1, 115, "P1:DRFXSend" },
        { 372, 39, 1, 114, "P1:*Volume" },
        { 1553, 113, 7, 115, "P7:DRFXSend" },
        { 3295, 192, 16, 0, "P16:As1Source" },
        { 3325, 224, 16, 0, "P16:EQHiGain" },
        { 3326, 113, 16, 115, "P16:DRFXSend" },
        // clang-format off
        { 3327,  39, 16, 114, "P16:*Volume" },
        { 3341,  72, 16, 114, "P16:*On/Off" },
        { 3342,  22,  1, 114, "*DelOutput" },
        { 3343, 112,  1, 115, "*DRMode" },
        { 3350, 148,  1, 115, "*DRClock" },
        { 3351, 190,  0,   0, "Not available for automation!" },
        { 3365, 190,  7,   0, "Not available for automation!" },
        { 3384, 191, 16,   0, "Not available for automation!" },
        { 3385, 144,  0,   0, "" },
        { 3386, 144,  0, 113, "" },
        { 3387, 127,  0, 114, "" },
        { 3388,  66,  1, 114, "" },
        { 3389,   2,  1, 116, "Not available for automation!" },
        { 3404,   2, 16, 116, "Not available for automation!" },
        { 3405, 110,  0, 117, "Not available for automation!" },
        { 3410, 115,  0, 117, "Not available for automation!" },
        { 3411,   1,  0, 200, "" },
        { 3451, 192,  0, 200, "" },
        // clang-format on
    };

    // The last row of the table, 3451, is therefore the final entry. A wrong total stops the test
    // before the single rows are compared.
    ASSERT_EQ (catalogue().getNumEntries(), 3452);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.vstIndex);
        const auto code = PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) c.control, c.part, c.pageCode);
        // Checks both directions: the code must lead to the index, and the index to an entry with
        // the right name. The name alone wouldn't do, as several entries share one or have none.
        EXPECT_EQ (catalogue().getVstIndexOfEncodedIndex (code), c.vstIndex);
        EXPECT_EQ (catalogue().get (c.vstIndex).automationName, juce::String (c.automationName));
    }
}
