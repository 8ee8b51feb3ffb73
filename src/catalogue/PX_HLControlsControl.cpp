/*
 * Builds the property sets of the Control page for one part. A constant table holds one row per
 * control, and createControlCtrlProperties walks it from top to bottom, turning each row into a
 * set with makeCtrlProperties and registering it with addCtrl. The walk order decides the VST
 * index, so a row inserted in the middle shifts the index of the rows after it. Rows name their
 * value texts by a list number, which has to match the list that createMenues fills.
 */
#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;


    // Position in valueNameLists. createMenues fills lists 20 to 23 from the text tables of the
    // same numbers, so a changed number here would show another control's names.
    constexpr int keyModesList = 21;
    constexpr int benderScalesList = 22;
    constexpr int smoothModesList = 23;
    // createMenues builds this list in code: "Off", "Twin", then p + 1 for positions 2 to 15.
    // Value 2 therefore reads "3" and value 15 reads "16", which gives the 16 names that the row's
    // range of 0 to 15 needs.
    constexpr int unisonVoicesList = 24;

    // The order is the page's, not the parameter numbers': the position is the VST index.
    // "CTRL Unison Mode" is a knob that carries the unison voice names.
    constexpr PX_HLControls::CtrlTableRow controlRows[] = {
        // display name                    short name         ctrl style             list              min  max  midi      type     x    y    w   h
        // clang-format off
        { "CTRL Panorama",                 "CtPanorama",      10,  Style::knob,      noList,           -64, 63,  0, 127, anyType, 225, 90,  40, 60 },
        { "CTRL Portamento",               "CtPortamento",    5,   Style::knob,      noList,           0,   127, 0, 127, anyType, 113, 90,  40, 60 },
        { "CTRL Patch Volume",             "CtPatchVol",      91,  Style::knob,      noList,           0,   127, 0, 127, anyType, 57,  90,  40, 60 },
        { "CTRL Transpose",                "CtTranspose",     93,  Style::knob,      noList,           -64, 63,  0, 127, anyType, 169, 90,  40, 60 },
        { "CTRL Keyboard Mode",            "CtKeyMode",       94,  Style::valueMenu, keyModesList,     0,   5,   0, 5,   anyType, 57,  45,  55, 20 },
        { "CTRL Unison Mode",              "CtUnisonMode",    97,  Style::knob,      unisonVoicesList, 0,   15,  0, 15,  anyType, 204, 401, 40, 60 },
        { "CTRL Unison Detune",            "CtUnisonDetune",  98,  Style::knob,      noList,           0,   127, 0, 127, anyType, 259, 401, 40, 60 },
        { "CTRL Unison Panorama Spread",   "CtUniPanoSpread", 99,  Style::knob,      noList,           0,   127, 0, 127, anyType, 315, 401, 40, 60 },
        { "CTRL Unison LFO Phase",         "CtUniLFOPhase",   100, Style::knob,      noList,           -64, 63,  0, 127, anyType, 371, 401, 40, 60 },
        { "CTRL Smooth Mode",              "CtSmoothMode",    153, Style::valueMenu, smoothModesList,  0,   3,   0, 3,   anyType, 210, 45,  55, 20 },
        { "CTRL Bender Range Up",          "CtBendRngUp",     154, Style::knob,      noList,           -64, 63,  0, 127, anyType, 57,  178, 40, 60 },
        { "CTRL Bender Range Down",        "CtBendRngDown",   155, Style::knob,      noList,           -64, 63,  0, 127, anyType, 113, 178, 40, 60 },
        { "CTRL Bender Scale",             "CtBendScale",     156, Style::valueMenu, benderScalesList, 0,   1,   0, 1,   anyType, 134, 45,  55, 20 },
        { "CTRL Vel-> OSC1 Shape",         "CtV>OSC1Shape",   175, Style::knob,      noList,           -64, 63,  0, 127, anyType, 345, 42,  40, 60 },
        { "CTRL Vel-> OSC2 Shape",         "CtV>OSC2Shape",   176, Style::knob,      noList,           -64, 63,  0, 127, anyType, 401, 42,  40, 60 },
        { "CTRL Vel-> Pulswidth",          "CtV>Pulswidth",   177, Style::knob,      noList,           -64, 63,  0, 127, anyType, 457, 42,  40, 60 },
        { "CTRL Vel-> FM Amount",          "CtV>FMAmount",    178, Style::knob,      noList,           -64, 63,  0, 127, anyType, 513, 42,  40, 60 },
        { "CTRL Vel-> Filter1 Env Amount", "CtV>Fil1EnvAmt",  182, Style::knob,      noList,           -64, 63,  0, 127, anyType, 345, 130, 40, 60 },
        { "CTRL Vel-> Filter2 Env Amount", "CtV>Fil2EnvAmt",  183, Style::knob,      noList,           -64, 63,  0, 127, anyType, 401, 130, 40, 60 },
        { "CTRL Vel-> Filter1 Resonance",  "CtV>Fil1Res",     184, Style::knob,      noList,           -64, 63,  0, 127, anyType, 457, 130, 40, 60 },
        { "CTRL Vel-> Filter2 Resonance",  "CtV>Fil2Res",     185, Style::knob,      noList,           -64, 63,  0, 127, anyType, 513, 130, 40, 60 },
        { "CTRL Vel-> Volume",             "CtV>Volume",      188, Style::knob,      noList,           -64, 63,  0, 127, anyType, 345, 218, 40, 60 },
        { "CTRL Vel-> Panorama",           "CtV>Panorama",    189, Style::knob,      noList,           -64, 63,  0, 127, anyType, 401, 218, 40, 60 },
        // clang-format on
    };
}

// Adds the whole page for one part. Each call walks the same table, so parts differ only by the
// part number and the name prefix handed to makeCtrlProperties.
void PX_HLControls::createControlCtrlProperties (int part)
{
    juce::String prefix;
    // The prefix depends on the part alone, so it is fetched once before the loop and shared by
    // all rows.
    getVstNamePrefix (prefix, part);

    for (const auto& row : controlRows)
    {
        // The set starts with what the row and its style give it; the one departure follows below.
        // The style test there matters because the value menus also have a list, and only "CTRL
        // Unison Mode" is a knob with one.
        auto set = makeCtrlProperties (row, part, singleParameterPageCode, EditPageId::control, prefix);

        // A knob that names its values through a list shows the name in place of a value box.
        if (row.style == Style::knob && row.valueNameList != noList)
            set.setTextBoxStyle (juce::Slider::NoTextBox, true, 0.5f);

        // The set lives for one pass of the loop, so its text box style has to be settled before
        // it is handed over here.
        addCtrl (set);
    }
}
