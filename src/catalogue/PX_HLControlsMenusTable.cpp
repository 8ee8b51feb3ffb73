// The value-name texts that are written down rather than computed. The misspellings
// ("Expotential", "UnisobDetune", "ArpNoteLenght", "RevPredely", "PhaserDept") are the
// synthesizer's own names and must stay as they are: stored files and peers rely on them.

#include "catalogue/PX_HLControlsMenusTable.h"

#include <iterator>

namespace
{
    // categories
    constexpr const char* list00[] =
    {
        "Off", "Lead", "Bass", "Pad", "Decay", "Pluck", "Acid", "Classic", "Arpeggiator", "EFX", "Drums",
        "Percussion", "Input", "Vocoder", "Favourites 1", "Favourites 2", "Favourites 3", "Organ", "Piano",
        "String", "FM", "Digital",
    };

    // outputs
    constexpr const char* list02[] =
    {
        "O1L", "O1LR", "O1R", "O2L", "O2LR", "O2R", "O3L", "O3LR", "O3R", "A1L", "A1LR", "A1R", "A2L", "A2LR",
        "A2R",
    };

    // Low/High
    constexpr const char* list05[] =
    {
        "Low", "High",
    };

    // FM modes
    constexpr const char* list08[] =
    {
        "PosTri", "Triangle", "Wave", "Noise", "In L", "In L+R", "In R", "Aux1 L", "Aux1 L+R", "Aux1 R",
        "Aux2 L", "Aux2 L+R", "Aux2 R",
    };

    // sub oscillator shapes
    constexpr const char* list09[] =
    {
        "Square", "Triangle",
    };

    // filter routings
    constexpr const char* list10[] =
    {
        "Ser 4", "Ser 6", "Par 4", "Split",
    };

    // filter modes
    constexpr const char* list11[] =
    {
        "LP", "HP", "BP", "BS",
    };

    // Neg/Pos
    constexpr const char* list13[] =
    {
        "Neg", "Pos",
    };

    // saturation curves
    constexpr const char* list14[] =
    {
        "Off", "Light", "Soft", "Middle", "Hard", "Digital", "Shaper", "Rectifier", "BitReduce", "RateReduce",
        "Rate + FLW", "Lowpass", "Low + FLW", "Highpass", "High + FLW",
    };

    // filter select
    constexpr const char* list15[] =
    {
        "Filter 1", "Filter 2", "Filter 1+2",
    };

    // sync values
    constexpr const char* list16[] =
    {
        "Off", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "3/64", "3/32", "3/16", "3/8", "1/24", "1/12",
        "1/6", "1/3", "2/3", "3/4",
    };

    // LFO3 destinations
    constexpr const char* list20[] =
    {
        "OSC1", "OSC1+2", "OSC2", "PW1", "PW1+2", "PW2", "SyncPhase",
    };

    // key modes
    constexpr const char* list21[] =
    {
        "Poly", "Mono1", "Mono2", "Mono3", "Mono4", "Hold",
    };

    // bender scales
    constexpr const char* list22[] =
    {
        "Linear", "Expotential",
    };

    // smooth modes
    constexpr const char* list23[] =
    {
        "Off", "On", "Auto", "Note",
    };

    // arpeggiator modes
    constexpr const char* list25[] =
    {
        "Off", "Up", "Down", "Up&Down", "AsPlayed", "Random", "Chord",
    };

    // arpeggiator clock
    constexpr const char* list27[] =
    {
        "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "3/64", "3/32", "3/16", "3/8", "1/24", "1/12", "1/6",
        "1/3", "2/3", "3/4", "1/1",
    };

    // input modes
    constexpr const char* list28[] =
    {
        "Off", "Dynamic", "Static", "ToEffects",
    };

    // inputs
    constexpr const char* list29[] =
    {
        "In L", "In L+R", "In R", "Aux1 L", "Aux1 L+R", "Aux1 R", "Aux2 L", "Aux2 L+R", "Aux2 R",
    };

    // vocoder modes
    constexpr const char* list32[] =
    {
        "Off", "OSC", "OSCHold", "Noise", "In L", "In L+R", "In R", "Aux1 L", "Aux1 L+R", "Aux1 R", "Aux2 L",
        "Aux2 L+R", "Aux2 R",
    };

    // distortion curves
    constexpr const char* list33[] =
    {
        "Off", "Light", "Soft", "Middle", "Hard", "Digital", "Shaper", "Rectifier", "BitReduce", "RateReduce",
        "Lowpass", "Highpass",
    };

    // modulation sources
    constexpr const char* list34[] =
    {
        "Off", "PitchBnd", "ChanPres", "ModWheel", "Breath", "Contr 3", "Foot", "Data", "Balance", "Contr 9",
        "Express", "Contr 12", "Contr 13", "Contr 14", "Contr 15", "Contr 16", "HoldPedal", "PortaSw",
        "SostPed", "AmpEnv", "FilterEnv", "LFO 1", "LFO 2", "LFO 3", "Velo On", "Velo Off", "Keyfollow",
        "Random",
    };

    // modulation destinations
    constexpr const char* list35[] =
    {
        "Off", "PatchVol", "ChannelVol", "Panorama", "Transpose", "Portamento", "OSC1Shape", "OSC1PlsWhd",
        "OSC1WavSel", "OSC1Pitch", "OSC1KeyFlw", "OSC2Shape", "OSC2PlsWhd", "OSC2WavSel", "OSC2Pitch",
        "OSC2Detune", "OSC2FmAmt", "OSC2EnvAmt", "FmEnvAmt", "OSC2KeyFlw", "OSC3Balance", "SubOSCVol",
        "OSCMainVol", "NoiseVol", "Cutoff1", "Cutoff2", "Filter1Reso", "Filter2Reso", "Flt1EnvAmt",
        "Flt2EnvAmt", "Flt1KeyFlw", "Flt2KeyFlw", "FltBalance", "FltAttack", "FltDecay", "FltSustain",
        "FltSusTime", "FltRelease", "AmpAttack", "AmpDecay", "AmpSustain", "AmpSusTime", "AmpRelease",
        "LFO1Rate", "LFO1Cont", "LFO1->OSC1", "LFO1->OSC2", "LFO1->PlsWd", "LFO1->Reso", "LFO1->FltGn",
        "LFO2Rate", "LFO2Cont", "LFO2->Shape", "LFO2->Fm", "LFO2->Cut1", "LFO2->Cut2", "LFO2->Pan",
        "LFO3Rate", "LFO3OSCAmt", "UniDetune", "UniSpread", "UniLFOPhs", "ChorusMix", "ChorusRate",
        "ChorusDpth", "ChorusDly", "ChorusFeed", "EffectSend", "DelayTime", "DelayFeed", "DelayRate",
        "DelayDepth", "OSC1ShpVel", "OSC2ShpVel", "PlsWhdVel", "FmAmtVel", "Flt1EnvVel", "Flt2EnvVel",
        "Reso1Vel", "Reso2Vel", "AmpVel", "PanVel", "Ass1Amt1", "Ass2Amt1", "Ass2Amt2", "Ass3Amt1",
        "Ass3Amt2", "Ass3Amt3", "OSCInitPhs", "PunchInt", "RingMod", "NoiseColor", "DelayColor", "ABoostInt",
        "ABoostTune", "DistInt", "RingModMix", "OSC3Volume", "OSC3Semi", "OSC3Detune", "LFO1AssAmt",
        "LFO2AssAmt", "PhaserMix", "PhaserRate", "PhaserDept", "PhaserFreq", "PhaserFdbk", "PhaserSprd",
        "RevbDecay", "RevDamping", "RevbColor", "RevPredely", "RevFeedbck", "SecBalance", "ArpNoteLen",
        "ArpSwing", "ArpPattern", "EQMidGain", "EQMidFreq", "EQMidQFact", "Ass4Amt", "Ass5Amt", "Ass6Amt",
    };

    // EQ low frequencies: each text stands at two neighbouring positions of its list
    constexpr const char* list37[] =
    {
        "32.57", "33.97", "35.43", "36.94", "38.53", "40.18", "41.90", "43.70", "45.57", "47.52", "49.56",
        "51.68", "53.90", "56.21", "58.61", "61.13", "63.75", "66.48", "69.33", "72.31", "75.40", "78.64",
        "82.01", "85.52", "89.19", "93.01", "97.00", "101.2", "105.5", "110.0", "114.7", "119.6", "124.8",
        "130.1", "135.7", "141.5", "147.6", "153.9", "160.5", "167.4", "174.6", "182.0", "189.8", "198.0",
        "206.5", "215.3", "224.5", "234.2", "244.2", "254.7", "265.6", "277.0", "288.8", "301.2", "314.1",
        "327.6", "341.6", "356.3", "371.5", "387.5", "404.1", "421.4", "439.4", "458.3",
    };

    // EQ mid frequencies
    constexpr const char* list38[] =
    {
        "19.69", "20.82", "22.02", "23.28", "24.62", "26.04", "27.54", "29.13", "30.80", "32.57", "34.45",
        "36.43", "38.53", "40.75", "43.09", "45.57", "48.19", "50.97", "53.90", "57.00", "60.28", "63.75",
        "67.42", "71.30", "75.40", "79.74", "84.33", "89.19", "94.32", "99.75", "105.5", "111.6", "118.0",
        "124.8", "132.0", "139.5", "147.6", "156.1", "165.1", "174.6", "184.6", "195.2", "206.5", "218.3",
        "230.9", "244.2", "258.3", "273.1", "288.8", "305.5", "323.0", "341.6", "361.3", "382.1", "404.1",
        "427.3", "451.9", "477.9", "505.4", "534.5", "565.2", "597.8", "632.2", "668.6", "707.1", "747.8",
        "790.8", "836.3", "884.5", "935.4", "989.2", "1046", "1106", "1170", "1237", "1309", "1384", "1464",
        "1548", "1637", "1731", "1831", "1936", "2047", "2165", "2290", "2422", "2561", "2708", "2864",
        "3029", "3204", "3388", "3583", "3789", "4007", "4238", "4482", "4740", "5012", "5301", "5606",
        "5929", "6270", "6631", "7012", "7416", "7843", "8294", "8771", "9276", "9810", "10375", "11603",
        "12271", "12977", "13724", "14514", "15349", "16232", "17167", "18155", "19200", "20305", "21473",
        "22709", "24000", "24000",
    };

    // EQ high frequencies: each text stands at two neighbouring positions of its list
    constexpr const char* list39[] =
    {
        "1831", "1909", "1991", "2076", "2165", "2258", "2355", "2456", "2561", "2671", "2785", "2905",
        "3029", "3159", "3294", "3436", "3583", "3736", "3897", "4064", "4238", "4419", "4609", "4806",
        "5012", "5227", "5451", "5684", "5929", "6183", "6448", "6724", "7012", "7313", "7626", "7953",
        "8294", "8649", "9020", "9407", "9810", "10230", "10669", "11126", "11603", "12100", "12619", "13160",
        "13724", "14312", "14925", "15565", "16232", "16928", "17654", "18410", "19200", "20022", "20881",
        "21776", "22709", "23682", "24000", "24000",
    };

    // EQ Q factors
    constexpr const char* list40[] =
    {
        "0.28", "0.29", "0.30", "0.31", "0.32", "0.33", "0.34", "0.35", "0.36", "0.37", "0.38", "0.39",
        "0.40", "0.42", "0.43", "0.44", "0.45", "0.46", "0.48", "0.49", "0.51", "0.53", "0.54", "0.56",
        "0.58", "0.59", "0.61", "0.62", "0.64", "0.66", "0.67", "0.69", "0.71", "0.72", "0.73", "0.74",
        "0.76", "0.77", "0.78", "0.79", "0.80", "0.81", "0.82", "0.83", "0.85", "0.86", "0.87", "0.88",
        "0.89", "0.93", "0.98", "1.02", "1.06", "1.11", "1.15", "1.19", "1.23", "1.28", "1.32", "1.36",
        "1.41", "1.45", "1.49", "1.54", "1.58", "1.66", "1.74", "1.81", "1.89", "1.97", "2.05", "2.12",
        "2.20", "2.28", "2.36", "2.43", "2.51", "2.59", "2.67", "2.74", "2.82", "2.96", "3.09", "3.23",
        "3.38", "3.50", "3.64", "3.78", "3.92", "4.05", "4.19", "4.33", "4.46", "4.60", "4.74", "4.87",
        "5.01", "5.25", "5.50", "5.74", "5.99", "6.23", "6.47", "6.72", "6.96", "7.20", "7.45", "7.69",
        "7.94", "8.18", "8.42", "8.67", "8.91", "9.34", "9.78", "10.21", "10.65", "11.08", "11.51", "11.95",
        "12.38", "12.81", "13.25", "13.68", "14.12", "14.55", "14.98", "15.41",
    };

    // delay/reverb modes
    constexpr const char* list41[] =
    {
        "Off", "Delay", "Reverb", "Rev+Feedb1", "Rev+Feedb2", "Delay 2:1", "Delay 4:3", "Delay 4:1",
        "Delay 8:7", "Pattern1+1", "Pattern2+1", "Pattern3+1", "Pattern4+1", "Pattern5+1", "Pattern2+3",
        "Pattern2+5", "Pattern3+2", "Pattern3+3", "Pattern3+4", "Pattern3+5", "Pattern4+3", "Pattern4+5",
        "Pattern5+2", "Pattern5+3", "Pattern5+4", "Pattern5+5",
    };

    // delay times: written down, not computed; the steps are not even
    constexpr const char* list42[] =
    {
        "0.0", "5.5", "10.1", "16.4", "21.8", "27.3", "32.8", "38.2", "43.7", "49.2", "54.6", "60.1", "65.5",
        "71.0", "76.5", "81.9", "87.4", "92.8", "98.3", "103.8", "109.2", "114.7", "120.1", "125.6", "131.1",
        "136.5", "142.0", "147.5", "152.9", "158.4", "163.8", "169.3", "174.8", "180.2", "185.7", "191.1",
        "196.6", "202.1", "207.5", "213.0", "218.5", "223.9", "229.4", "234.8", "240.3", "245.8", "251.2",
        "256.7", "262.1", "267.6", "273.1", "278.5", "284.0", "289.5", "295.0", "300.4", "305.8", "311.3",
        "316.8", "322.2", "327.7", "333.1", "338.6", "344.1", "349.5", "355.0", "360.4", "365.9", "371.4",
        "376.8", "382.3", "387.8", "392.2", "398.7", "404.1", "409.6", "415.1", "420.2", "426.0", "431.4",
        "436.9", "442.4", "447.8", "453.3", "458.8", "464.2", "469.7", "475.1", "480.6", "486.1", "491.5",
        "497.0", "502.4", "507.9", "513.4", "518.8", "524.3", "529.7", "535.2", "540.7", "546.1", "551.6",
        "557.1", "562.5", "568.0", "573.4", "578.9", "584.4", "589.8", "595.3", "600.7", "606.2", "611.7",
        "617.1", "622.6", "628.1", "633.5", "639.0", "644.4", "650.0", "655.4", "660.8", "666.3", "671.7",
        "677.2", "682.7", "688.1", "693.6",
    };

    // reverb types
    constexpr const char* list47[] =
    {
        "Ambience", "SmallRoom", "LargeRoom", "Hall",
    };

    // frame rates
    constexpr const char* list49[] =
    {
        "24.00 fps", "25.00 fps", "30.00 fps", "Host",
    };

    // synthesizer generations
    constexpr const char* list50[] =
    {
        "Generation A", "Generation B", "Generation C", "Generation TI",
    };

    // drag styles
    constexpr const char* list51[] =
    {
        "Circular", "Horizontal", "Vertical", "HorizontalVertical",
    };

    // Defineables modes
    constexpr const char* list52[] =
    {
        "Single", "Global", "MidiControl",
    };

    // Defineables destinations
    constexpr const char* list53[] =
    {
        "Off", "ModWheel", "Breath", "Contr3", "Foot", "Data", "Balance", "Contr9", "Expression", "Contr12",
        "Contr13", "Contr14", "Contr15", "Contr16", "PatchVolume", "ChannelVolume", "Panorama", "Transpose",
        "Portamento", "UnisobDetune", "UnisonPanSpread", "UnisonLFOPhase", "ChorusMix", "ChorusRate",
        "ChorusDepth", "ChorusDelay", "ChorusFeedback", "EffectSend", "DelayTime (ms)", "DelayFeedback",
        "DelayRate", "DelayDepth", "OSC1WavSelect", "OSC1PulseWidth", "OSC1Semitone", "OSC1Keyfollow",
        "OSC2WavSelect", "OSC2PulseWidth", "OSC2EnvAmount", "FmEnvAmount", "OSC2Keyfollow", "NoiseVolume",
        "Filt1Resonance", "Filt2Resonance", "Filt1EnvAmount", "Filt2EnvAmount", "Filt1KeyFollow",
        "Filt2KeyFollow", "LFO1Symmetry", "LFO1->OSC1", "LFO1->OSC2", "LFO1->PulsWidth", "LFO1->Resonance",
        "LFO1->FiltGain", "LFO2->Symmetry", "LFO2->Shape", "LFO2->FmAmount", "LFO2->Cutoff1", "LFO2->Cutoff2",
        "LFO2->Panorama", "LFO3Rate", "LFO3OSCAmount", "OSC1ShapeVel", "OSC2ShapeVel", "PulsWidthVel",
        "FmAmountVel", "Filt1EnvVel", "Filt2EnvVel", "Resonance1Vel", "Resonance2Vel", "AmplifierVel",
        "PanoramaVel", "Assign1Amt1", "Assign2Amt1", "Assign2Amt2", "Assign3Amt1", "Assign3Amt2",
        "Assign3Amt3", "ClockTempo", "InputThru", "OSCInitPhase", "PunchIntensity", "Ringmodulator",
        "NoiseColor", "DelayColor", "AnalogBoostInt", "AnalogBoostTune", "DistortionInt", "RingModMix",
        "OSC3Volume", "OSC3Semitone", "OSC3Detune", "LFO1AssignAmt", "LFO2->AssignAmt", "PhaserMix",
        "PhaserRate", "PhaserDepth", "PhaserFrequency", "PhaserFeedback", "PhaserSpread", "RevDecayTime",
        "ReverbDamping", "ReverbColor", "ReverbFeedback", "SecondBalance", "ArpMode", "ArpPattern",
        "ArpClock", "ArpNoteLenght", "ArpSwing", "ArpOctaves", "ArpHold", "EQMidGain", "EQMidFreq",
        "EQMidQFact", "Ass4Amt", "Ass5Amt", "Ass6Amt",
    };

    // panel destinations
    constexpr const char* list54[] =
    {
        "Internal", "Int + Midi", "Midi",
    };

    // filter 1 modes: the items after the copied ones
    constexpr const char* list12Tail[] = { "Analog LP 1P", "Analog LP 2P", "Analog LP 3P", "Analog LP 4P" };

    // clock values: the items after the copied ones
    constexpr const char* list17Tail[] = { "1/1", "2/1", "4/1", "8/1", "16/1" };

    // Takes the array by reference so that the compiler deduces N from its initialiser. The size
    // therefore follows when a text is added or removed, with no count to keep in step by hand:
    // list05 with its two texts gives a size of 2. A plain pointer does not match this parameter,
    // so passing one fails to compile instead of yielding a wrong size.
    template <size_t N>
    constexpr lumoMenuTexts::TextTable makeTable (const char* const (&texts)[N]) noexcept
    {
        // The array decays to a pointer to its first text; nothing is copied. The arrays are
        // namespace-scope constants with static lifetime, so the returned table stays valid for
        // the whole run and nobody has to free it. The cast is there because N is a size_t while
        // the table counts in int.
        return { texts, (int) N };
    }
}

namespace lumoMenuTexts
{
    // Maps a list number to its constant array through the switch, and makeTable adds the length.
    // The number is a fixed identity shared with the control rows, which name their list by it:
    // the "Part Output" row carries 2 and so means list02. Renumbering a case would silently give
    // such a control the texts of another list. Calls share no changeable state, so they may come
    // in any order.
    TextTable getListTexts (int listNumber) noexcept
    {
        // The case numbers have gaps on purpose, since only lists with literal texts appear here.
        // Inside each array the position of a text matters as much as its spelling, because a
        // table carries no values of its own. New texts inserted in the middle shift everything
        // behind them.
        switch (listNumber)
        {
            case 0: return makeTable (list00);
            // Fifteen texts at positions 0 to 14, exactly the range of the "Part Output" and
            // "Delay Output" rows, so the array and those ranges have to change together. The
            // texts run in groups of three, left, both, right: position 4 is in group 4 / 3 = 1
            // with remainder 1, which is "O2LR".
            case 2: return makeTable (list02);
            // Two texts for the 0 to 1 range of the "Part Note Steal Priority" row.
            case 5: return makeTable (list05);
            // Four generator names come first, then the same nine inputs as in list 29 and in the
            // same order. An input therefore sits four places further on here: "In R" is 2 in list
            // 29 and 6 in this one.
            case 8: return makeTable (list08);
            case 9: return makeTable (list09);
            case 10: return makeTable (list10);
            case 11: return makeTable (list11);
            case 13: return makeTable (list13);
            // Shares its first ten texts, "Off" to "RateReduce", with list 33 but diverges after
            // them, because the "FLW" variants are interleaved here. "Lowpass" is 11 in this list
            // and 10 in list 33, "Highpass" 13 against 11, so a position from one list must not be
            // used in the other.
            case 14: return makeTable (list14);
            // The positions are plain choices and not a bit mask: "Filter 1+2" is 2, where a mask
            // of both filters would give 3.
            case 15: return makeTable (list15);
            // Starts with "Off", which list 27 lacks, so the same note value is one position
            // higher here: "1/4" is 5 in this list and 4 in list 27.
            case 16: return makeTable (list16);
            // The combined choice stands between its two single ones, "OSC1" 0, "OSC1+2" 1, "OSC2"
            // 2, and the pulse width entries repeat that at 3 to 5. List 15 instead puts its
            // combined choice last.
            case 20: return makeTable (list20);
            // The four mono modes fill positions 1 to 4 and "Hold" follows at 5, so a nonzero
            // position alone does not mean mono.
            case 21: return makeTable (list21);
            case 22: return makeTable (list22);
            // "Off" and "On" are 0 and 1, but "Auto" and "Note" follow, so the value cannot be
            // handled as a two-state switch.
            case 23: return makeTable (list23);
            case 25: return makeTable (list25);
            // Has no "Off" and ends with "1/1" instead, which makes it 17 texts long, just like
            // list 16. Equal sizes mean that a mix-up of the two would not show in the count, only
            // in texts that are one step out.
            case 27: return makeTable (list27);
            case 28: return makeTable (list28);
            case 29: return makeTable (list29);
            // The nine inputs begin at position 4, as in list 8, and both lists have 13 texts.
            // Only the first four differ, and here position 0 is "Off", while in list 8 it is a
            // real choice, "PosTri".
            case 32: return makeTable (list32);
            case 33: return makeTable (list33);
            case 34: return makeTable (list34);
            // Overlaps with list 53 in meaning but not in order, spelling or content. "PatchVol"
            // is 1 here while "PatchVolume" is 14 there, and list 53 also offers controllers such
            // as "ModWheel" that this list does not have. Neither a position nor a text can be
            // carried from one to the other.
            case 35: return makeTable (list35);
            // The table stores each text once, so its size is 64, while a list with every text at
            // two neighbouring positions has 128. Position p then reads text p / 2: positions 10
            // and 11 both give index 5, "40.18". Code that fills the list cannot take this size as
            // the number of positions.
            case 37: return makeTable (list37);
            // Holds 128 texts, one for each position, so the pairing used for lists 37 and 39 does
            // not apply here.
            case 38: return makeTable (list38);
            // Stores 64 texts for 128 positions, in the same way as list 37. The last two texts
            // are both "24000", so positions 124 to 127 read alike. Dropping the repeat as a
            // duplicate would leave 63 texts and the last two positions without one.
            case 39: return makeTable (list39);
            // The steps widen along the table, from 0.01 between the first two texts to 0.43
            // between the last two, so interpolating between the ends would give different values.
            // All 128 texts are needed as written.
            case 40: return makeTable (list40);
            // The pattern entries start at position 9 and follow no formula: "Pattern1+1" to
            // "Pattern5+1" come first, then selected pairs from "Pattern2+3" on, with combinations
            // such as 2+2 absent. The position cannot be worked out from the two numbers in the
            // name. The entries naming a reverb are 2, 3 and 4.
            case 41: return makeTable (list41);
            // Replacing the 128 texts by a constant step would change what is displayed: 693.6 /
            // 127 is about 5.46, which gives 10.9 at position 2, where the table says "10.1".
            case 42: return makeTable (list42);
            case 47: return makeTable (list47);
            // The last entry, "Host", is not a rate, so the texts cannot all be read back as
            // numbers.
            case 49: return makeTable (list49);
            case 50: return makeTable (list50);
            case 51: return makeTable (list51);
            case 52: return makeTable (list52);
            case 53: return makeTable (list53);
            case 54: return makeTable (list54);
            // Reached by the numbers of computed or copied lists, such as 4, 55 and 56, which the
            // Multi's control rows use, and equally by the -1 that rows without a list carry.
            default: break;
        }

        // Size 0 goes with the null pointer, so a loop bounded by size never touches it, but
        // reading the first text without checking the size would. The result does not tell a
        // computed list from a number that belongs to no list; a caller that needs the difference
        // has to know it already.
        return { nullptr, 0 };
    }

    // Only the tail of a list, which is why it has its own function: getListTexts (12) returns the
    // empty table. The copied items must be added before these, since index 0 here is not value 0
    // of the finished list. After n copied items, "Analog LP 1P" stands at position n and "Analog
    // LP 4P" at n + 3.
    TextTable getAnalogFilterModes() noexcept { return makeTable (list12Tail); }
    // Likewise a tail to append after the copied items, with getListTexts (17) returning the empty
    // table. If the 17 texts of list 16 go in first, "1/1" lands at position 17 and "16/1" at 21.
    // List 27 needs no such tail, as it has its own "1/1" at the end.
    TextTable getWholeBarClockValues() noexcept { return makeTable (list17Tail); }
}
