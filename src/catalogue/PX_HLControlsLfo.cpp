/*
 * Builds the property sets of the LFO page for one part, covering all three LFOs. A constant table
 * describes each control once, and createLFOCtrlProperties converts the rows in order with
 * makeCtrlProperties and passes each result straight to addCtrl. No row has a second meaning or
 * needs an adjustment after conversion, so the table alone decides how the page looks and behaves.
 * Because the position of a row is its VST index, rows keep their places even where the LFOs are
 * interleaved. The menus take their names from lists that createMenues fills, partly by joining
 * other lists.
 */
#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;


    // Used by the clock menus of all three LFOs. createMenues fills it with a copy of list 16, the
    // sync values, and then appends the whole-bar values. This is why the range here runs to 21,
    // while the delay/reverb clock, which uses list 16 alone, stops at 16. A name added to list 16
    // would therefore shift the whole-bar values here as well.
    constexpr int clockValuesList = 17;
    // List 18 with its six shapes, followed by list 1 with the waves 3 to 64. That makes 6 + 62 =
    // 68 names, matching the range of 0 to 67 in the three shape rows. Values 0 to 5 are the
    // shapes, value 6 is wave 3 and value 67 is wave 64, so a wave number is the value minus 3. A
    // new shape in list 18 would move each wave up by one and change what stored values mean.
    constexpr int lfoShapesAndWavesList = 19;
    // Only "LFO3 Destination" uses this short list, with seven values from 0 to 6. The assign
    // destinations of LFO 1 and 2 draw on the much longer modulation destination list instead, so
    // the numbers of the two kinds of menu are not interchangeable.
    constexpr int lfo3DestinationsList = 20;

    // The order is the page's, not the parameter numbers': the position is the VST index.
    // The names are the synthesizer's own, quirks included: controls 208 and 210 share one
    // display name and are told apart by their automation names. The envelope-mode switches
    // and "LFO3 Mode" span 0..127, the two LFO modes 0..1.
    constexpr PX_HLControls::CtrlTableRow lfoRows[] = {
        // display name                short name        ctrl style               list                        min  max  midi      type     x    y    w    h
        // clang-format off
        { "LFO1 Rate",                 "Lf1Rate",        67,  Style::knob,        noList,                     0,   127, 0, 127, anyType, 57,  90,  40,  60 },
        { "LFO1 Shape",                "Lf1Shape",       68,  Style::valueMenu,   lfoShapesAndWavesList,      0,   67,  0, 67,  anyType, 56,  48,  171, 28 },
        { "LFO2 Shape",                "Lf2Shape",       80,  Style::valueMenu,   lfoShapesAndWavesList,      0,   67,  0, 67,  anyType, 382, 48,  171, 28 },
        { "LFO1 Envelope Mode",        "Lf1EnvMode",     69,  Style::greenSwitch, noList,                     0,   127, 0, 127, anyType, 172, 128, 33,  27 },
        { "LFO1 Mode",                 "Lf1Mode",        70,  Style::greenSwitch, noList,                     0,   1,   0, 1,   anyType, 228, 278, 33,  27 },
        { "LFO1 Symmetry/Contour",     "Lf1SymContour",  71,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 113, 90,  40,  60 },
        { "LFO1 Key Follow",           "Lf1KeyFollow",   72,  Style::knob,        noList,                     0,   127, 0, 127, anyType, 57,  178, 40,  60 },
        { "LFO1 Trigger Phase",        "Lf1TriPhase",    73,  Style::knob,        noList,                     0,   127, 0, 127, anyType, 225, 90,  40,  60 },
        { "LFO1 OSC1 Amount",          "Lf1OSC1Amount",  74,  Style::knob,        noList,                     0,   127, 0, 127, anyType, 169, 178, 40,  60 },
        { "LFO1 OSC2 Amount",          "Lf1OSC2Amount",  75,  Style::knob,        noList,                     0,   127, 0, 127, anyType, 225, 178, 40,  60 },
        { "LFO2 PW1+2 Amount",         "Lf2PW12Amount",  76,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 57,  266, 40,  60 },
        { "LFO2 Resonance 1+2 Amount", "Lf2Reso12Amt",   77,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 113, 266, 40,  60 },
        { "LFO1 Filter Gain Amount",   "Lf1FilGainAmt",  78,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 113, 178, 40,  60 },
        { "LFO2 Rate",                 "Lf2Rate",        79,  Style::knob,        noList,                     0,   127, 0, 127, anyType, 345, 90,  40,  60 },
        { "LFO2 Envelope Mode",        "Lf2EnvMode",     81,  Style::greenSwitch, noList,                     0,   127, 0, 127, anyType, 461, 128, 33,  27 },
        { "LFO2 Mode",                 "Lf2Mode",        82,  Style::greenSwitch, noList,                     0,   1,   0, 1,   anyType, 516, 278, 33,  27 },
        { "LFO2 Symmetry Contour",     "Lf2SymContour",  83,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 401, 90,  40,  60 },
        { "LFO2 Key Follow",           "Lf2KeyFollow",   84,  Style::knob,        noList,                     0,   127, 0, 127, anyType, 345, 178, 40,  60 },
        { "LFO2 Trigger Phase",        "Lf2TrigPhase",   85,  Style::knob,        noList,                     0,   127, 0, 127, anyType, 513, 90,  40,  60 },
        { "LFO2 OSC Shape Amount",     "Lf2OSCShapAmt",  86,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 457, 178, 40,  60 },
        { "LFO2 FM Amount",            "Lf2FMAmount",    87,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 401, 178, 40,  60 },
        { "LFO2 Filter1 Amount",       "Lf2Fil1Amount",  88,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 345, 266, 40,  60 },
        { "LFO2 Filter2 Amount",       "Lf2Fil2Amount",  89,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 401, 266, 40,  60 },
        { "LFO2 Panorama Amount",      "Lf2PanAmnt",     90,  Style::knob,        noList,                     -64, 63,  0, 127, anyType, 513, 178, 40,  60 },
        { "LFO3 Rate",                 "Lf3Rate",        135, Style::knob,        noList,                     0,   127, 0, 127, anyType, 113, 432, 40,  60 },
        { "LFO3 Shape",                "Lf3Shape",       136, Style::valueMenu,   lfoShapesAndWavesList,      0,   67,  0, 67,  anyType, 333, 431, 171, 28 },
        { "LFO3 Mode",                 "Lf3Mode",        137, Style::greenSwitch, noList,                     0,   127, 0, 127, anyType, 336, 471, 33,  27 },
        { "LFO3 Key Follow",           "Lf3KeyFollow",   138, Style::knob,        noList,                     0,   127, 0, 127, anyType, 281, 432, 40,  60 },
        { "LFO3 Destination",          "Lf3Destination", 139, Style::valueMenu,   lfo3DestinationsList,       0,   6,   0, 6,   anyType, 383, 484, 55,  20 },
        { "LFO3 OSC Amount",           "Lf3OSCAmount",   140, Style::knob,        noList,                     0,   127, 0, 127, anyType, 169, 432, 40,  60 },
        { "LFO3 FadeIn Time",          "Lf3FadeInTime",  141, Style::knob,        noList,                     0,   127, 0, 127, anyType, 225, 432, 40,  60 },
        { "LFO1 Clock",                "Lf1Clock",       146, Style::valueMenu,   clockValuesList,            0,   21,  0, 21,  anyType, 169, 92,  40,  20 },
        { "LFO2 Clock",                "Lf2Clock",       147, Style::valueMenu,   clockValuesList,            0,   21,  0, 21,  anyType, 458, 92,  40,  20 },
        { "LFO3 Clock",                "Lf3Clock",       149, Style::valueMenu,   clockValuesList,            0,   21,  0, 21,  anyType, 449, 484, 55,  20 },
        { "LFO1 Assign Destination",   "Lf1AssignDest",  207, Style::valueMenu,   modulationDestinationsList, 0,   122, 0, 122, anyType, 113, 356, 94,  20 },
        { "LFO2 Assign Amount",        "Lf2AssignAmt",   208, Style::knob,        noList,                     -64, 63,  0, 127, anyType, 169, 266, 40,  60 },
        { "LFO2 Assign Destination",   "Lf2AssignDest",  209, Style::valueMenu,   modulationDestinationsList, 0,   122, 0, 122, anyType, 400, 356, 94,  20 },
        { "LFO2 Assign Amount",        "Lf2AsignAmt",    210, Style::knob,        noList,                     -64, 63,  0, 127, anyType, 457, 266, 40,  60 },
        // clang-format on
    };
}

// Adds the whole page for one part; parts differ only in the part number and the name prefix. Each
// row is open to any generation, yet single menu items may not be: createMenues raises the
// modulation destinations 117 to 122 to synthTypeC. A limit on one destination therefore belongs
// on the list item, not on the row, which would restrict the whole control.
void PX_HLControls::createLFOCtrlProperties (int part)
{
    juce::String prefix;
    // Fills the prefix for this part before the loop, as makeCtrlProperties needs it for each row.
    // Short names such as "Lf1Rate" are the same in each part, so the prefix is what keeps the
    // parts apart.
    getVstNamePrefix (prefix, part);

    // The sets can be passed on unchanged because the knobs here have no value list and the menus
    // all start at 0, so a menu position is already its value. A knob with named values, or a menu
    // starting at 1, would first need the set in a variable to adjust it, as the Control and
    // Filter pages do.
    for (const auto& row : lfoRows)
        addCtrl (makeCtrlProperties (row, part, singleParameterPageCode, EditPageId::lfo, prefix));
}
