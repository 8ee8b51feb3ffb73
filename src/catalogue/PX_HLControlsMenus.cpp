#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsMenusTable.h"

namespace
{
    // Picture items are cut from the waveform strip of the look and feel's image table.
    constexpr int waveformImageId = 31;
    constexpr int waveformFrameHeight = 32;

    // Frames of the waveform strip; frames 9 to 70 hold the waves 3 to 64.
    enum WaveFrames
    {
        frameOff = 0,
        frameSlave = 1,
        frameSine = 2,
        frameTriangle = 3,
        frameSaw = 4,
        framePulse = 5,
        frameSquare = 6,
        frameSampleAndHold = 7,
        frameSampleAndGlide = 8
    };

    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    PX_MenuItemData picture (const char* text, int frame)
    {
        return { utf8 (text), waveformImageId, 0, frame, waveformFrameHeight };
    }

    void addTexts (PX_MenuItemList& list, lumoMenuTexts::TextTable table, int minSynthType = 0)
    {
        for (int i = 0; i < table.size; ++i)
            list.add ({ utf8 (table.texts[i]), 0, minSynthType });
    }

    void addListTexts (PX_MenuItemList& list, int listNumber, int minSynthType = 0)
    {
        addTexts (list, lumoMenuTexts::getListTexts (listNumber), minSynthType);
    }

    /** Raises the minimum generation of the items from position first to position last. */
    void raiseMinSynthType (PX_MenuItemList& list, int first, int last, int minSynthType)
    {
        for (int i = juce::jmax (0, first); i <= last && i < list.size(); ++i)
            list.getReference (i).minSynthType = minSynthType;
    }

    /** Arpeggiator swing in per cent, 50 + 25 p / 127 to the nearest tenth, computed in
        integers so that no position can round the wrong way. */
    juce::String swingText (int position)
    {
        const int twiceNumerator = 2 * (500 * 127 + 250 * position);
        const int tenths = (twiceNumerator + 127) / 254;
        return juce::String (tenths / 10) + "." + juce::String (tenths % 10) + "%";
    }

    /** EQ gain in dB of a position: (p - 64) / 4 with two decimals. */
    juce::String eqGainText (int position)
    {
        const int hundredths = (position - 64) * 25;
        const int magnitude = std::abs (hundredths);
        return juce::String (hundredths < 0 ? "-" : "") + juce::String (magnitude / 100) + "."
               + juce::String (magnitude % 100).paddedLeft ('0', 2);
    }
}

//==============================================================================
void PX_HLControls::createMenues()
{
    using namespace lumoMenuTexts;
    auto& lists = valueNameLists;

    for (auto& list : lists)
        list.clearQuick();

    // A list that copies another is filled after its source.

    // 16 sync values, 17 clock values.
    addListTexts (lists[16], 16);
    appendList (17, 16);
    addTexts (lists[17], getWholeBarClockValues());

    // 0 categories: the last five exist from the third generation on.
    addListTexts (lists[0], 0);
    raiseMinSynthType (lists[0], 17, 21, synthTypeC);

    // 1 waves 3 to 64, "Wave  3" with two blanks so the numbers line up.
    for (int wave = 3; wave <= 64; ++wave)
    {
        const auto text = juce::String ("Wave ") + (wave < 10 ? " " : "") + juce::String (wave);
        lists[1].add ({ text, waveformImageId, 0, wave + 6, waveformFrameHeight });
    }

    // 34 modulation sources, 35 modulation destinations.
    addListTexts (lists[34], 34);
    addListTexts (lists[35], 35);
    raiseMinSynthType (lists[35], 117, 122, synthTypeC);

    // 6 OSC waves.
    lists[6].add (picture ("Sinus", frameSine));
    lists[6].add (picture ("Triangle", frameTriangle));
    appendList (6, 1);

    // 8 FM modes, 9 sub oscillator shapes.
    addListTexts (lists[8], 8);
    addListTexts (lists[9], 9);

    // 7 OSC3 modes: the first six do not follow the frame order.
    lists[7].add (picture ("Off", frameOff));
    lists[7].add (picture ("Slave", frameSlave));
    lists[7].add (picture ("Saw", frameSaw));
    lists[7].add (picture ("Pulse", framePulse));
    lists[7].add (picture ("Sinus", frameSine));
    lists[7].add (picture ("Triangle", frameTriangle));
    appendList (7, 1);

    // 15 filter select, 13 Neg/Pos, 11 filter modes, 12 filter 1 modes, 14 saturation, 10 routings.
    addListTexts (lists[15], 15);
    addListTexts (lists[13], 13);
    addListTexts (lists[11], 11);
    appendList (12, 11);
    addTexts (lists[12], getAnalogFilterModes(), synthTypeC);
    addListTexts (lists[14], 14);
    addListTexts (lists[10], 10);

    // 18 LFO shapes (no pulse), 19 LFO shapes and waves.
    lists[18].add (picture ("Sine", frameSine));
    lists[18].add (picture ("Triangle", frameTriangle));
    lists[18].add (picture ("Sawtooth", frameSaw));
    lists[18].add (picture ("Square", frameSquare));
    lists[18].add (picture ("S&H", frameSampleAndHold));
    lists[18].add (picture ("S&G", frameSampleAndGlide));
    appendList (19, 18);
    appendList (19, 1);

    // 20 to 23.
    for (int n = 20; n <= 23; ++n)
        addListTexts (lists[(size_t) n], n);

    // 24 unison voices: "Off", "Twin", then the number of voices.
    lists[24].add ({ "Off" });
    lists[24].add ({ "Twin" });
    for (int p = 2; p < 16; ++p)
        lists[24].add ({ juce::String (p + 1) });

    // 25 arpeggiator modes.
    addListTexts (lists[25], 25);

    // 26 swing: percentages, with the sixteenth-note swing labels in five places.
    lists[26].add ({ "Off" });
    for (int p = 1; p < 128; ++p)
    {
        switch (p)
        {
            // clang-format off
            case 21:  lists[26].add ({ "16B" }); break;
            case 41:  lists[26].add ({ "16C" }); break;
            case 66:  lists[26].add ({ "16D" }); break;
            case 87:  lists[26].add ({ "16E" }); break;
            case 107: lists[26].add ({ "16F" }); break;
            default:  lists[26].add ({ swingText (p) }); break;
            // clang-format on
        }
    }

    // 27 arpeggiator clock, 28 input modes, 29 inputs.
    addListTexts (lists[27], 27);
    addListTexts (lists[28], 28);
    addListTexts (lists[29], 29);

    // 30 follower inputs: "Off" and the inputs, all from the second generation on.
    lists[30].add ({ "Off", 0, synthTypeB });
    for (const auto& input : lists[29])
        lists[30].add ({ input.text, 0, synthTypeB });

    // 31 input ring modulator.
    lists[31].add ({ "Off", 0, synthTypeB });
    for (int p = 1; p < 127; ++p)
        lists[31].add ({ p == 64 ? juce::String ("RingMod") : juce::String (p), 0, synthTypeB });
    lists[31].add ({ "Input", 0, synthTypeB });

    // 32 vocoder modes, 33 distortion curves.
    addListTexts (lists[32], 32);
    addListTexts (lists[33], 33, synthTypeB);

    // 2 outputs, 5 Low/High.
    addListTexts (lists[2], 2);
    addListTexts (lists[5], 5);

    // 4 MIDI channels.
    for (int p = 0; p < 16; ++p)
        lists[4].add ({ "Ch" + juce::String (p + 1) });

    // 3 notes: C-2 to G8.
    {
        static constexpr const char* noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

        for (int p = 0; p < 128; ++p)
            lists[3].add ({ juce::String (noteNames[p % 12]) + juce::String (p / 12 - 2) });
    }

    // 36 EQ gains: "Off" in the middle, and the top reads 16.00 although the step gives 15.75.
    for (int p = 0; p < 128; ++p)
    {
        if (p == 64)
            lists[36].add ({ "Off", 0, synthTypeC });
        else if (p == 127)
            lists[36].add ({ "16.00", 0, synthTypeC });
        else
            lists[36].add ({ eqGainText (p), 0, synthTypeC });
    }

    // 37 EQ low frequencies: every text stands at two positions.
    {
        const auto texts = getListTexts (37);
        for (int i = 0; i < texts.size; ++i)
            for (int twice = 0; twice < 2; ++twice)
                lists[37].add ({ utf8 (texts.texts[i]), 0, synthTypeC });
    }

    // 38 EQ mid frequencies.
    addListTexts (lists[38], 38, synthTypeC);

    // 39 EQ high frequencies: every text stands at two positions.
    {
        const auto texts = getListTexts (39);
        for (int i = 0; i < texts.size; ++i)
            for (int twice = 0; twice < 2; ++twice)
                lists[39].add ({ utf8 (texts.texts[i]), 0, synthTypeC });
    }

    // 40 EQ Q factors.
    addListTexts (lists[40], 40, synthTypeC);

    // 41 delay/reverb modes: the reverb modes exist from the second generation on.
    addListTexts (lists[41], 41);
    raiseMinSynthType (lists[41], 2, 25, synthTypeB);

    // 42 delay times.
    addListTexts (lists[42], 42);

    // 43 to 46 reverb pre-delays: each list grows the one before it up to a higher cap.
    {
        const auto& delayTimes = lists[42];

        auto appendDelayTimes = [&] (int target, int first, int last, const char* cap) {
            for (int p = first; p <= last && p < delayTimes.size(); ++p)
                lists[(size_t) target].add ({ delayTimes.getReference (p).text });

            lists[(size_t) target].add ({ cap });
        };

        appendDelayTimes (43, 0, 27, "150.0");

        appendList (44, 43);
        lists[44].removeLast();
        appendDelayTimes (44, 28, 54, "300.0");

        appendList (45, 44);
        lists[45].removeLast();
        appendDelayTimes (45, 55, 73, "400.0");

        appendList (46, 45);
        lists[46].removeLast();
        appendDelayTimes (46, 74, 91, "500.0");
    }

    // 47 reverb types.
    addListTexts (lists[47], 47);

    // 48 device ids: 1 to 16, then "Omni".
    for (int p = 0; p < 16; ++p)
        lists[48].add ({ juce::String (p + 1) });
    lists[48].add ({ "Omni" });

    // 50 synthesizer generations, 49 frame rates, 51 to 54.
    addListTexts (lists[50], 50);
    addListTexts (lists[49], 49);
    addListTexts (lists[51], 51);
    addListTexts (lists[52], 52);
    addListTexts (lists[53], 53);
    raiseMinSynthType (lists[53], 100, 117, synthTypeC);
    addListTexts (lists[54], 54);

    // 55 pan positions: "Off", -63 to -1, "Cnt", 1 to 63; all from the second generation on.
    for (int p = 0; p < 128; ++p)
    {
        const auto text = p == 0 ? juce::String ("Off") : p == 64 ? juce::String ("Cnt")
                                                                  : juce::String (p - 64);
        lists[55].add ({ text, 0, synthTypeB });
    }

    // 56 "Off", then 1 to 127.
    lists[56].add ({ "Off" });
    for (int p = 1; p < 128; ++p)
        lists[56].add ({ juce::String (p) });
}
