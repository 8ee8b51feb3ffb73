#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/HostPlugins.h"

// The value texts a host shows of the ten parameters, read through the framework's hosting
// classes: the texts of the window's value fields (wave names, signed numbers), and a text
// typed into the host turning back into its value. A VST3 host asks the plug-in for every
// text; an LV2 host has only the exported metadata: the scale points, which the export gives
// the parameters whose every value has a name, and the range, in which it shows the others'
// numbers itself.

namespace
{
    /** A parameter's values, position by position: the first value is 0, the last 1. */
    struct TextRange
    {
        const char* name;
        int positions;
        bool named;     // every value has a name
    };

    const TextRange textRanges[] = {
        { "Os1Shape", 128, false },
        { "Os1Pulswidth", 128, false },
        { "Os1WaveSel", 64, true },
        { "Os1Semitone", 97, false },
        { "Os1Keyfollow", 128, false },
        { "Os2Shape", 128, false },
        { "Os2Pulswidth", 128, false },
        { "Os2WaveSel", 64, true },
        { "Os2Semitone", 97, false },
        { "Os2Detune", 128, false },
    };

    float positionValue (const TextRange& range, int position) { return (float) position / (float) (range.positions - 1); }
}

TEST (HostParameterText, AHostShowsTheWindowsValueTextsAndReadsThemBackInBothFormats)
{
    struct Shown
    {
        const char* name;
        int position;
        const char* text;
    };

    // clang-format off
    const Shown shown[] = {
        { "Os1WaveSel", 0, "Sinus" },    { "Os1WaveSel", 1, "Triangle" },
        { "Os1WaveSel", 2, "Wave  3" },  { "Os2WaveSel", 63, "Wave 64" },
        { "Os1Semitone", 0, "-48" },     { "Os1Semitone", 36, "-12" },
        { "Os2Semitone", 48, "0" },      { "Os2Semitone", 96, "48" },
        { "Os1Keyfollow", 0, "-64" },    { "Os1Keyfollow", 127, "63" },
        { "Os1Shape", 0, "0" },          { "Os2Detune", 127, "127" },
    };
    // clang-format on

    for (const bool lv2 : { false, true })
    {
        SCOPED_TRACE (lv2 ? "LV2" : "VST3");
        auto plugin = hostPlugins::load (lv2 ? hostPlugins::Format::lv2 : hostPlugins::Format::vst3);
        ASSERT_NE (plugin, nullptr);

        for (int i = 0; i < juce::numElementsInArray (textRanges); ++i)
        {
            const auto& range = textRanges[i];
            SCOPED_TRACE (range.name);
            auto* parameter = hostPlugins::find (*plugin, range.name);
            ASSERT_NE (parameter, nullptr);

            // An LV2 host knows the texts only of parameters exported with named values; it
            // shows the others' numbers in their real range, the window's numbers, and reads
            // a number typed in the same way.
            if (lv2 && ! range.named)
            {
                EXPECT_FALSE (parameter->isDiscrete()) << "a knob's numbers are no list of choices";
                EXPECT_TRUE (parameter->getAllValueStrings().isEmpty());

                for (int position = 0; position < range.positions; ++position)
                {
                    const auto value = positionValue (range, position);
                    const auto number = hostPlugins::realRanges[i].minimum + (float) position;
                    const auto text = parameter->getText (value, 1024);
                    EXPECT_NEAR (text.getFloatValue(), number, 1.0e-3f) << "\"" << text << "\" at " << position;
                    EXPECT_NEAR (parameter->getValueForText (juce::String ((int) number)), value, 1.0e-4f) << number;
                }

                continue;
            }

            EXPECT_EQ (parameter->getNumSteps(), range.positions);

            for (int position = 0; position < range.positions; ++position)
            {
                const auto value = positionValue (range, position);
                const auto text = parameter->getText (value, 1024);
                EXPECT_NEAR (parameter->getValueForText (text), value, 0.25f / (float) range.positions)
                    << "\"" << text << "\" at " << position;
            }
        }

        for (const auto& c : shown)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.position));
            auto* parameter = hostPlugins::find (*plugin, c.name);
            ASSERT_NE (parameter, nullptr);
            const auto range = *std::find_if (std::begin (textRanges), std::end (textRanges),
                                              [&] (const TextRange& r) { return juce::String (r.name) == c.name; });

            if (lv2 && ! range.named)
            {
                EXPECT_EQ (parameter->getText (positionValue (range, c.position), 1024).getFloatValue(),
                           juce::String (c.text).getFloatValue());
                continue;
            }

            EXPECT_EQ (parameter->getText (positionValue (range, c.position), 1024), juce::String (c.text));
            EXPECT_NEAR (parameter->getValueForText (c.text), positionValue (range, c.position), 1.0e-4f);
        }

        // A VST3 host hands the plug-in whatever the user typed.
        if (! lv2)
        {
            EXPECT_NEAR (hostPlugins::find (*plugin, "Os1WaveSel")->getValueForText ("wave 3"), 2.0f / 63.0f, 1.0e-4f);
            EXPECT_NEAR (hostPlugins::find (*plugin, "Os1Semitone")->getValueForText ("+12"), 60.0f / 96.0f, 1.0e-4f);
        }

        plugin.reset();
        hostPlugins::pump (20);
    }
}

TEST (HostParameterText, TheLv2ExportNamesTheMakersAddressesGivesRealRangesAndListsOnlyNamedValues)
{
    const auto ttl = hostPlugins::bundle (hostPlugins::Format::lv2).getChildFile ("dsp.ttl");
    ASSERT_TRUE (ttl.existsAsFile()) << ttl.getFullPathName();
    const auto text = ttl.loadFileAsString();

    // An empty address reads as the file itself.
    EXPECT_FALSE (text.contains ("<>"));
    EXPECT_TRUE (text.contains ("foaf:mbox <mailto:"));
    EXPECT_TRUE (text.contains ("foaf:homepage <https://"));

    // The wave selectors are lists of names; the knobs carry no scale points at all.
    const auto count = [&text] (const char* word) {
        int n = 0;
        for (int at = text.indexOf (word); at >= 0; at = text.indexOf (at + 1, word))
            ++n;
        return n;
    };
    EXPECT_EQ (count ("lv2:enumeration"), 2);
    EXPECT_EQ (count ("lv2:scalePoint"), 2);
    EXPECT_EQ (count ("rdfs:label \"Sinus\""), 2);

    // Each parameter's range and default, as an LV2 host reads them: the knobs' in the
    // window's numbers, a fresh Single's value as the default.
    const float defaults[] = { 64, 0, 0, 0, 32, 64, 0, 0, 0, 32 };

    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (hostPlugins::parameterNames[i]);
        const auto subject = juce::String::formatted ("plug:A%02d_", i) + hostPlugins::parameterNames[i] + "\n";
        const auto start = text.indexOf (subject);
        ASSERT_GE (start, 0);
        const auto block = text.substring (start, text.indexOf (start, " .\n"));
        const auto numberAfter = [&block] (const char* word) {
            return block.fromFirstOccurrenceOf (word, false, false).trimStart().upToFirstOccurrenceOf (" ", false, false).getFloatValue();
        };

        EXPECT_TRUE (block.contains ("lv2:minimum")) << block;
        EXPECT_EQ (numberAfter ("lv2:minimum"), hostPlugins::realRanges[i].minimum) << block;
        EXPECT_EQ (numberAfter ("lv2:maximum"), hostPlugins::realRanges[i].maximum) << block;
        EXPECT_EQ (numberAfter ("lv2:default"), defaults[i]) << block;
    }
}
