/*
 * Checks the oscillator page of the control catalogue against hand-written expectations. The tests
 * read one shared const catalogue, so none depends on another or on the order they run in. One
 * compares sampled rows field by field; the others walk the block for host names, order and the
 * synth types an entry is valid for. Copies for the parts sit at multipartTwin positions: part 1
 * begins at 190, part 16 at 190 + 197 * 15 = 3145.
 */
#include "PageControlsSpotCheck.h"

using namespace pageControlsSpotCheck;

namespace
{
    constexpr int oscPage = 0;
}

TEST (OscControls, EntriesMatchTheirTableRows)
{
    // The last three rows repeat part 0 controls at their part positions. 3178 is 3145 + 33, so it
    // must match the row at 33 except for its part and its "P16:" prefix. The semitone rows span
    // 96 steps on both scales, -48 to 48 in value and 16 to 112 in MIDI.
    const Expected rows[] = {
        // vst  part ctrl display name          automation name  style               min  max  midi      list type x    y    w    h
        // clang-format off
        {    0,  0,  17, "OSC1 Shape",          "Os1Shape",      Style::knob,        0,   127, 0,  127,  0,   0, 40,  107, 35,  52 },
        {    2,  0,  19, "OSC1 Wave Select",    "Os1WaveSel",    Style::valueMenu,   0,   63,  0,  63,   64,  0, 41,  36,  169, 26 },
        {    3,  0,  20, "OSC1 Semitone",       "Os1Semitone",   Style::knob,        -48, 48,  16, 112,  0,   0, 175, 107, 35,  52 },
        {    9,  0,  26, "OSC2 Detune",         "Os2Detune",     Style::knob,        0,   127, 0,  127,  0,   0, 384, 251, 40,  60 },
        {   11,  0,  28, "OSC2 Sync",           "Os2Sync",       Style::greenSwitch, 0,   127, 0,  127,  0,   0, 311, 211, 33,  27 },
        {   17,  0,  35, "Sub OSC Shape",       "SubOscShape",   Style::valueMenu,   0,   1,   0,  1,    2,   0, 495, 421, 56,  18 },
        {   25,  0,  62, "OSC Amplifier Sustain Time", "AmpSusTime", Style::knob,    -64, 63,  0,  127,  0,   0, 233, 452, 40,  60 },
        {   27,  0, 162, "OSC2 FM Mode",        "Os2FmMode",     Style::valueMenu,   0,   12,  0,  12,   13,  1, 310, 181, 115, 18 },
        {   30,  0, 169, "OSC3 Mode",           "Os3Mode",       Style::valueMenu,   0,   67,  0,  67,   68,  1, 41,  216, 169, 26 },
        {   32,  0, 171, "OSC3 Semitone",       "Os3Semitone",   Style::knob,        -48, 48,  16, 112,  0,   1, 106, 251, 40,  60 },
        {   33,  0, 172, "OSC3 Detune",         "Os3Detune",     Style::knob,        0,   127, 0,  127,  0,   1, 170, 251, 40,  60 },
        {  190,  1,  17, "OSC1 Shape",          "P1:Os1Shape",   Style::knob,        0,   127, 0,  127,  0,   0, 40,  107, 35,  52 },
        { 3145, 16,  17, "OSC1 Shape",          "P16:Os1Shape",  Style::knob,        0,   127, 0,  127,  0,   0, 40,  107, 35,  52 },
        { 3178, 16, 172, "OSC3 Detune",         "P16:Os3Detune", Style::knob,        0,   127, 0,  127,  0,   1, 170, 251, 40,  60 },
        // clang-format on
    };

    expectEntries (sharedCatalogue(), rows, oscPage);
}

TEST (OscControls, FirstTenEntriesAreTheHostParametersInTheirFixedOrder)
{
    // Names are compared by position, not looked up, so swapping two of these entries fails here
    // even if each is right in itself.
    const char* hostNames[] = { "Os1Shape", "Os1Pulswidth", "Os1WaveSel", "Os1Semitone", "Os1Keyfollow",
                                "Os2Shape", "Os2Pulswidth", "Os2WaveSel", "Os2Semitone", "Os2Detune" };

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (sharedCatalogue().get (i).automationName, juce::String (hostNames[i])) << "host parameter " << i;
}

TEST (OscControls, PageListsTheBlockOfEachPartInTableOrderWithOneSetEach)
{
    // Control numbers have gaps, so they differ from positions: 32 is absent, and position 15
    // holds 33. getIndex() leaves out the part, so one list serves all three parts.
    const juce::Array<int> expected { 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 33, 34,
                                      35, 36, 37, 38, 39, 59, 60, 61, 62, 63, 162, 163, 164, 169, 170, 171, 172 };

    for (int part : { 0, 1, 16 })
    {
        SCOPED_TRACE (part);
        juce::Array<PX_CtrlPropertySet> sets;
        // A wrong count ends the test here, because the loop below reads 34 elements of sets by
        // reference.
        ASSERT_EQ (sharedCatalogue().getCtrlProperties (sets, oscPage, part), 34);

        const int first = part == 0 ? 0 : multipartTwin (0, part);
        EXPECT_EQ (controlsOfBlock (sharedCatalogue(), first, 34), expected);

        for (int i = 0; i < 34; ++i)
        {
            EXPECT_EQ ((int) sets.getReference (i).getIndex(), expected[i]);
            EXPECT_EQ (sharedCatalogue().getNumPropertySubSets (first + i), 1);
        }
    }
}

TEST (OscControls, OscillatorThreeAndFmModeExistFromTheSecondGenerationOn)
{
    const juce::Array<int> laterControls { 162, 169, 170, 171, 172 };

    for (int type = 0; type <= 3; ++type)
    {
        SCOPED_TRACE (type);
        int numValid = 0;

        for (int i = 0; i < 34; ++i)
        {
            const auto& set = sharedCatalogue().get (i);
            // From type 1 on the first operand is true, so the whole block is expected to be
            // valid.
            const bool expectedValid = type >= 1 || ! laterControls.contains ((int) set.getIndex());
            EXPECT_EQ (set.getIsValidForSynthType (type), expectedValid) << set.getDisplayName();
            numValid += set.getIsValidForSynthType (type) ? 1 : 0;
        }

        // 34 - 5 = 29 for type 0. The count also notices a number in laterControls that no entry
        // of the block carries.
        EXPECT_EQ (numValid, type == 0 ? 29 : 34);
    }
}
