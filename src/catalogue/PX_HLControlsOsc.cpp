/*
 * Holds the controls of a Single's oscillator page as one constant table and turns them into
 * control property sets for one part. The table is the same for each part; only the part number
 * and the name prefix differ between calls. createOSCCtrlProperties fetches the prefix first, then
 * builds a set from each row and hands it straight to addCtrl, so sets are added in table order. A
 * new range, list or place on the page is therefore a change to a row, not to the function.
 */
#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;


    // Shared by the wave menus of OSC1 and OSC2. Both rows run from 0 to 63 and a list position
    // names the control value, so the list needs 64 names for each value to have one.
    constexpr int oscWavesList = 6;
    // Names the values 0 to 67 of "OSC3 Mode", so 68 positions are needed; that row is marked
    // typeB, like the other OSC3 rows.
    constexpr int osc3ModesList = 7;
    // Names the values 0 to 12 of "OSC2 FM Mode", 13 positions in all.
    constexpr int fmModesList = 8;
    // Two names: position 0 for control value 0 and position 1 for control value 1.
    constexpr int subOscShapesList = 9;

    // The order is fixed: the position is the VST index, and the first ten rows of the Single's
    // block are the plug-in's ten host parameters, whose order hosts' saved automation relies on.
    // "OSC2 Sync" is a switch over the full 0..127 range: switched on it sends 127.
    constexpr PX_HLControls::CtrlTableRow oscRows[] = {
        // display name                 short name        ctrl style               list              min  max  midi      type     x    y    w    h
        // clang-format off
        { "OSC1 Shape",                 "Os1Shape",       17,  Style::knob,        noList,           0,   127, 0,  127, anyType, 40,  107, 35,  52 },
        { "OSC1 Pulswidth",             "Os1Pulswidth",   18,  Style::knob,        noList,           0,   127, 0,  127, anyType, 130, 107, 35,  52 },
        { "OSC1 Wave Select",           "Os1WaveSel",     19,  Style::valueMenu,   oscWavesList,     0,   63,  0,  63,  anyType, 41,  36,  169, 26 },
        { "OSC1 Semitone",              "Os1Semitone",    20,  Style::knob,        noList,           -48, 48,  16, 112, anyType, 175, 107, 35,  52 },
        { "OSC1 Keyfollow",             "Os1Keyfollow",   21,  Style::knob,        noList,           -64, 63,  0,  127, anyType, 85,  107, 35,  52 },
        { "OSC2 Shape",                 "Os2Shape",       22,  Style::knob,        noList,           0,   127, 0,  127, anyType, 256, 107, 35,  52 },
        { "OSC2 Pulswidth",             "Os2Pulswidth",   23,  Style::knob,        noList,           0,   127, 0,  127, anyType, 346, 107, 35,  52 },
        { "OSC2 Wave Select",           "Os2WaveSel",     24,  Style::valueMenu,   oscWavesList,     0,   63,  0,  63,  anyType, 256, 36,  169, 26 },
        { "OSC2 Semitone",              "Os2Semitone",    25,  Style::knob,        noList,           -48, 48,  16, 112, anyType, 391, 107, 35,  52 },
        { "OSC2 Detune",                "Os2Detune",      26,  Style::knob,        noList,           0,   127, 0,  127, anyType, 384, 251, 40,  60 },
        { "OSC2 FM Amount",             "Os2FmAmount",    27,  Style::knob,        noList,           0,   127, 0,  127, anyType, 256, 179, 35,  52 },
        { "OSC2 Sync",                  "Os2Sync",        28,  Style::greenSwitch, noList,           0,   127, 0,  127, anyType, 311, 211, 33,  27 },
        { "OSC2 Filter to Pitch",       "Os2FiltToPitch", 29,  Style::knob,        noList,           -64, 63,  0,  127, anyType, 256, 251, 40,  60 },
        { "OSC2 Filter to FM",          "Os2FiltToFM",    30,  Style::knob,        noList,           -64, 63,  0,  127, anyType, 322, 251, 40,  60 },
        { "OSC2 Keyfollow",             "Os2Keyfollow",   31,  Style::knob,        noList,           -64, 63,  0,  127, anyType, 301, 107, 35,  52 },
        { "OSC Balance",                "OsBalance",      33,  Style::knob,        noList,           -64, 63,  0,  127, anyType, 533, 117, 40,  60 },
        { "Sub OSC Volume",             "SubOscVol",      34,  Style::knob,        noList,           0,   127, 0,  127, anyType, 533, 25,  40,  60 },
        { "Sub OSC Shape",              "SubOscShape",    35,  Style::valueMenu,   subOscShapesList, 0,   1,   0,  1,   anyType, 495, 421, 56,  18 },
        { "OSC Volume",                 "OsVolume",       36,  Style::knob,        noList,           -64, 63,  0,  127, anyType, 471, 25,  40,  60 },
        { "OSC Noise Volume",           "OsNoiseVol",     37,  Style::knob,        noList,           0,   127, 0,  127, anyType, 471, 215, 40,  60 },
        { "OSC Ring Modulation Volume", "OsRingModVol",   38,  Style::knob,        noList,           0,   127, 0,  127, anyType, 532, 215, 40,  60 },
        { "OSC Noise Color",            "OsNoiseColor",   39,  Style::knob,        noList,           -64, 63,  0,  127, anyType, 471, 310, 40,  60 },
        { "OSC Amplifier Attack",       "AmpAttack",      59,  Style::knob,        noList,           0,   127, 0,  127, anyType, 41,  452, 40,  60 },
        { "OSC Amplifier Decay",        "AmpDecay",       60,  Style::knob,        noList,           0,   127, 0,  127, anyType, 105, 452, 40,  60 },
        { "OSC Amplifier Sustain",      "AmpSustain",     61,  Style::knob,        noList,           0,   127, 0,  127, anyType, 169, 452, 40,  60 },
        { "OSC Amplifier Sustain Time", "AmpSusTime",     62,  Style::knob,        noList,           -64, 63,  0,  127, anyType, 233, 452, 40,  60 },
        { "OSC Amplifier Release",      "AmpRelease",     63,  Style::knob,        noList,           0,   127, 0,  127, anyType, 297, 452, 40,  60 },
        { "OSC2 FM Mode",               "Os2FmMode",      162, Style::valueMenu,   fmModesList,      0,   12,  0,  12,  typeB,   310, 181, 115, 18 },
        { "OSCs Phase Init",            "OsPhaseInit",    163, Style::knob,        noList,           0,   127, 0,  127, anyType, 471, 117, 40,  60 },
        { "OSCs Punch Intensity",       "OsPunchInt",     164, Style::knob,        noList,           0,   127, 0,  127, anyType, 533, 310, 40,  60 },
        { "OSC3 Mode",                  "Os3Mode",        169, Style::valueMenu,   osc3ModesList,    0,   67,  0,  67,  typeB,   41,  216, 169, 26 },
        { "OSC3 Volume",                "Os3Volume",      170, Style::knob,        noList,           0,   127, 0,  127, typeB,   41,  251, 40,  60 },
        { "OSC3 Semitone",              "Os3Semitone",    171, Style::knob,        noList,           -48, 48,  16, 112, typeB,   106, 251, 40,  60 },
        { "OSC3 Detune",                "Os3Detune",      172, Style::knob,        noList,           0,   127, 0,  127, typeB,   170, 251, 40,  60 },
        // clang-format on
    };
}

// Each row pairs a control range with a MIDI range of the same width. "OSC1 Semitone" runs from
// -48 to 48 against 16 to 112, both 96 steps wide, so one semitone is one MIDI step and 0 pairs
// with 64. The keyfollow rows pair -64 to 63 with 0 to 127, which also puts 0 at 64. If one end of
// a range is edited, its partner has to move too, or the steps no longer match.
void PX_HLControls::createOSCCtrlProperties (int part)
{
    juce::String prefix;
    // Has to come before the loop, because each set is built with this prefix. It depends on the
    // part alone, so one call serves the whole table.
    getVstNamePrefix (prefix, part);

    // Position and parameter number are separate things: "OSC1 Shape" is number 17 at position 0,
    // but "OSC Balance" is number 33 at position 15, as number 32 has no row here. A row inserted
    // in the middle would shift the position of those after it, while their parameter numbers
    // stayed the same.
    for (const auto& row : oscRows)
        addCtrl (makeCtrlProperties (row, part, singleParameterPageCode, EditPageId::osc, prefix));
}
