/*
 * Describes the effects page of a Single, from the input section through distortion and analog
 * boost to chorus and phaser, and builds its property sets for one part. As on the oscillator
 * page, a constant table serves each part and createSingleFxCtrlProperties adds the prefix and the
 * part number. The difference is one step between building and adding, where a knob with value
 * names is given another text box style.
 */
#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;


    // Four names, for the values 0 to 3 of "FX Input Mode".
    constexpr int inputModesList = 28;
    // Nine names, for the values 0 to 8 of "FX Input Select".
    constexpr int inputsList = 29;
    // Ten names, for the values 0 to 9 of "FX Input Follower Mode".
    constexpr int followerInputsList = 30;
    // Belongs to a knob, not a menu, and its row covers 0 to 127, so it needs 128 names for each
    // knob position to show one.
    constexpr int inputRingModList = 31;
    // Twelve names, for the values 0 to 11 of "FX Distortion Curve".
    constexpr int distortionCurvesList = 33;

    // The order is the page's, not the parameter numbers' ("FX Phaser Stages", 212, follows
    // "FX Phaser Feedback", 217): the position is the VST index. The ring modulator knob
    // carries its value names; the short names "FxChorFeback" and "FxPhaFedback" are spelt so.
    constexpr PX_HLControls::CtrlTableRow singleFxRows[] = {
        // display name                short name      ctrl style             list                  min  max  midi      type     x    y    w    h
        // clang-format off
        { "FX Input Mode",             "FxInpMode",    101, Style::valueMenu, inputModesList,       0,   3,   0, 3,   anyType, 169, 170, 70,  20 },
        { "FX Input Select",           "FxInpSelect",  102, Style::valueMenu, inputsList,           0,   8,   0, 8,   anyType, 169, 139, 70,  20 },
        { "FX Input Follower Mode",    "FxInpFolMode", 166, Style::valueMenu, followerInputsList,   0,   9,   0, 9,   typeB,   257, 139, 70,  20 },
        { "FX Input RingModulator",    "FxInpRiMod",   227, Style::knob,      inputRingModList,     0,   127, 0, 127, typeB,   112, 124, 40,  60 },
        { "FX Distortion Curve",       "FxDisCurve",   228, Style::valueMenu, distortionCurvesList, 0,   11,  0, 11,  typeB,   257, 170, 70,  20 },
        { "FX Chorus Shape",           "FxChorShape",  110, Style::valueMenu, lfoShapesList,        0,   5,   0, 5,   anyType, 128, 389, 152, 25 },
        { "FX Distortion Intensity",   "FxDistIntens", 229, Style::knob,      noList,               0,   127, 0, 127, typeB,   345, 124, 40,  60 },
        { "FX Analog Boost Intensity", "FxAnaBooInt",  225, Style::knob,      noList,               0,   127, 0, 127, typeB,   401, 124, 40,  60 },
        { "FX Analog Boost Tune",      "FxAnaBooTune", 226, Style::knob,      noList,               0,   127, 0, 127, typeB,   457, 124, 40,  60 },
        { "FX Chorus Dir/Eff",         "FxChoDirEff",  105, Style::knob,      noList,               0,   127, 0, 127, anyType, 73,  301, 40,  60 },
        { "FX Chorus Rate",            "FxChorRate",   106, Style::knob,      noList,               0,   127, 0, 127, anyType, 129, 301, 40,  60 },
        { "FX Chorus Depth",           "FxChorDepth",  107, Style::knob,      noList,               0,   127, 0, 127, anyType, 185, 301, 40,  60 },
        { "FX Chorus Delay",           "FxChorDelay",  108, Style::knob,      noList,               0,   127, 0, 127, anyType, 241, 301, 40,  60 },
        { "FX Chorus Feedback",        "FxChorFeback", 109, Style::knob,      noList,               -64, 63,  0, 127, anyType, 73,  389, 40,  60 },
        { "FX Phaser Dir/Eff",         "FxPhaDirEff",  213, Style::knob,      noList,               0,   127, 0, 127, typeB,   329, 301, 40,  60 },
        { "FX Phaser Rate",            "FxPhaRate",    214, Style::knob,      noList,               0,   127, 0, 127, typeB,   385, 301, 40,  60 },
        { "FX Phaser Depth",           "FxPhaDepth",   215, Style::knob,      noList,               0,   127, 0, 127, typeB,   441, 301, 40,  60 },
        { "FX Phaser Frequency",       "FxPhaFreq",    216, Style::knob,      noList,               0,   127, 0, 127, typeB,   497, 301, 40,  60 },
        { "FX Phaser Feedback",        "FxPhaFedback", 217, Style::knob,      noList,               -64, 63,  0, 127, typeB,   329, 389, 40,  60 },
        { "FX Phaser Stages",          "FxPhaStages",  212, Style::knob,      noList,               1,   6,   0, 5,   typeB,   385, 389, 40,  60 },
        { "FX Phaser Spread",          "FxPhaSpread",  218, Style::knob,      noList,               0,   127, 0, 127, typeB,   441, 389, 40,  60 },
        // clang-format on
    };
}

// The MIDI value is not always the value shown: "FX Phaser Stages" runs from 1 to 6 against MIDI 0
// to 5, so 4 stages pair with MIDI value 3. The two feedback knobs run from -64 to 63 against 0 to
// 127, so no feedback pairs with 64.
void PX_HLControls::createSingleFxCtrlProperties (int part)
{
    juce::String prefix;
    // Called once before the loop, since the prefix depends on the part and not on the row.
    getVstNamePrefix (prefix, part);

    for (const auto& row : singleFxRows)
    {
        // Kept in a local variable because the set may still change before it is added. In this
        // table only "FX Input RingModulator" passes the test below: the menus have lists but are
        // not knobs, and the other knobs have noList.
        auto set = makeCtrlProperties (row, part, singleParameterPageCode, EditPageId::singleFx, prefix);

        // A knob that names its values through a list shows the name in place of a value box.
        if (row.style == Style::knob && row.valueNameList != noList)
            set.setTextBoxStyle (juce::Slider::NoTextBox, true, 0.5f);

        // Runs for each row, changed or not, so the position in the table carries over to the
        // order of adding.
        addCtrl (set);
    }
}
