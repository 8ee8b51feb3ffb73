// A control's value as text, both ways: what the window's value field shows (a value name,
// or the number counted from the control's minimum) and the value a typed text stands for.
// Hosts read and type the host parameters' values through the same two conversions.

#include <gtest/gtest.h>

#include "catalogue/TestCatalogue.h"

namespace
{
    const PX_CtrlPropertySet& valueTextEntry (const char* automationName)
    {
        const auto& controls = testCatalogue::catalogue();

        for (int i = 0; i < controls.numSingleAndMultiControls; ++i)
            if (controls.get (i).automationName == automationName)
                return controls.get (i);

        ADD_FAILURE() << "no entry " << automationName;
        return controls.get (-1);
    }
}

TEST (ValueText, ShowsTheValueNameOrTheNumberFromTheMinimumAndReadsBothBack)
{
    struct Case
    {
        const char* control;
        int midi;
        const char* text;
    };

    // clang-format off
    const Case shown[] = {
        { "Os1Shape",     0,   "0" },       { "Os1Shape",     127, "127" },
        { "Os1WaveSel",   0,   "Sinus" },   { "Os1WaveSel",   1,   "Triangle" },
        { "Os1WaveSel",   2,   "Wave  3" }, { "Os1WaveSel",   63,  "Wave 64" },
        { "Os1Semitone",  16,  "-48" },     { "Os1Semitone",  52,  "-12" },
        { "Os1Semitone",  64,  "0" },       { "Os1Semitone",  112, "48" },
        { "Os1Keyfollow", 0,   "-64" },     { "Os1Keyfollow", 127, "63" },
        // a list whose first name stands for the value 1, and one whose MIDI values start at 1
        { "FiSelect",     0,   "Filter 1" }, { "FiSelect",    2,   "Filter 1+2" },
        { "ArpClock",     1,   "1/64" },    { "ArpClock",     17,  "1/1" },
        // a knob whose every value has a name
        { "ArpSwing",     0,   "Off" },     { "ArpSwing",     127, "75.0%" },
    };
    // clang-format on

    for (const auto& c : shown)
    {
        SCOPED_TRACE (juce::String (c.control) + " " + juce::String (c.midi));
        const auto& entry = valueTextEntry (c.control);
        EXPECT_EQ (entry.getValueText (c.midi), juce::String (c.text));
        EXPECT_EQ (entry.getMidiValueForText (c.text), c.midi);
    }

    // clang-format off
    const Case typed[] = {
        // names as a user types them: any case, blanks around or single blanks inside
        { "Os1WaveSel",   1,   "  triangle " }, { "Os1WaveSel",  2,   "Wave 3" },
        { "Os1WaveSel",   63,  "WAVE 64" },     { "Os1WaveSel",  5,   "5" },
        { "FiSelect",     2,   "filter 1+2" },  { "FiSelect",    1,   "2" },
        { "ArpClock",     3,   "3" },           { "ArpSwing",    127, "75.0%" },
        // numbers with a sign, a unit or decimals; the range holds whatever is typed
        { "Os1Semitone",  76,  "+12" },         { "Os1Semitone", 61,  " -3 semitones" },
        { "Os1Semitone",  112, "99" },          { "Os1Semitone", 16,  "-99" },
        { "Os1Shape",     65,  "64.6" },        { "Os1Shape",    127, "1000" },
        // nothing to read: the value 0
        { "Os1Semitone",  64,  "" },            { "Os1Semitone", 64,  "up" },
        { "Os1Shape",     0,   "Sinus" },
    };
    // clang-format on

    for (const auto& c : typed)
    {
        SCOPED_TRACE (juce::String (c.control) + " \"" + c.text + "\"");
        EXPECT_EQ (valueTextEntry (c.control).getMidiValueForText (c.text), c.midi);
    }
}

TEST (ValueText, EveryValueOfTheHostRangeReadsBackFromTheTextShownForIt)
{
    const auto& controls = testCatalogue::catalogue();

    for (int i = 0; i < controls.numSingleAndMultiControls; ++i)
    {
        const auto& entry = controls.get (i);
        juce::StringArray texts;

        // Parts 2 to 16 repeat the controls of part 1.
        if (entry.getPart() > 1)
            continue;

        for (int midi = entry.midiOffset; midi <= entry.midiMaximum; ++midi)
            texts.add (entry.getValueText (midi));

        for (int midi = entry.midiOffset; midi <= entry.midiMaximum; ++midi)
        {
            const auto& text = texts[midi - entry.midiOffset];

            // A list that names two values alike cannot tell them apart by name.
            if (texts.indexOf (text, true, texts.indexOf (text, true) + 1) >= 0)
                continue;

            ASSERT_EQ (entry.getMidiValueForText (text), midi) << entry.automationName << " \"" << text << "\"";
        }
    }
}
