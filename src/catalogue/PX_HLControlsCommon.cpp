#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;


    constexpr int categoriesList = 0;
    constexpr int arpModesList = 25;
    constexpr int swingList = 26;
    constexpr int arpClockList = 27;

    constexpr int arpClockControl = 145;
    constexpr int category1Control = 251;
    constexpr int category2Control = 252;

    // The order is fixed: the position is the VST index. The arpeggiator clock counts from 1,
    // and so does its MIDI value. The swing knob carries the swing names.
    constexpr PX_HLControls::CtrlTableRow commonRows[] = {
        // display name                        short name       ctrl style               list            min  max  midi      type     x    y    w    h
        // clang-format off
        { "COMMON Arpeggiator Mode",           "ArpMode",       129, Style::valueMenu,   arpModesList,   0,   6,   0, 6,   anyType, 192, 78,  100, 20 },
        { "COMMON Arpeggiator Pattern Select", "ArpPatSel",     130, Style::knob,        noList,         1,   64,  0, 63,  anyType, 192, 138, 40,  60 },
        { "COMMON Arpeggiator Octave Range",   "ArpOctRange",   131, Style::knob,        noList,         1,   4,   0, 3,   anyType, 320, 138, 40,  60 },
        { "COMMON Arpeggiator Hold",           "ArpHold",       132, Style::greenSwitch, noList,         0,   1,   0, 1,   anyType, 318, 78,  33,  27 },
        { "COMMON Arpeggiator Note Lenght",    "ArpNoteLen",    133, Style::knob,        noList,         -64, 63,  0, 127, anyType, 256, 138, 40,  60 },
        { "COMMON Arpeggiator Swing",          "ArpSwing",      134, Style::knob,        swingList,      0,   127, 0, 127, anyType, 384, 138, 40,  60 },
        { "COMMON Arpeggiator Clock",          "ArpClock",      145, Style::valueMenu,   arpClockList,   1,   17,  1, 17,  anyType, 370, 78,  53,  20 },
        { "COMMON Second Output Balance",      "2ndOutBalance", 186, Style::knob,        noList,         0,   127, 0, 127, anyType, 286, 410, 40,  60 },
        { "COMMON Category 1",                 "Cat1",          251, Style::valueMenu,   categoriesList, 0,   21,  0, 21,  typeB,   256, 275, 100, 20 },
        { "COMMON Category 2",                 "Cat2",          252, Style::valueMenu,   categoriesList, 0,   21,  0, 21,  typeB,   256, 323, 100, 20 },
        // clang-format on
    };
}

void PX_HLControls::createCommonCtrlProperties (int part)
{
    juce::String prefix;
    getVstNamePrefix (prefix, part);

    for (const auto& row : commonRows)
    {
        auto set = makeCtrlProperties (row, part, singleParameterPageCode, EditPageId::common, prefix);

        // A knob that names its values through a list shows the name in place of a value box.
        if (row.style == Style::knob && row.valueNameList != noList)
            set.setTextBoxStyle (juce::Slider::NoTextBox, true, 0.5f);

        // The menu's first row ("1/64") stands for value 1.
        if (row.control == arpClockControl)
            set.setMenuReturnValueOffset (1);

        // The categories file a program in the librarian; they are no sound parameter for a host to automate.
        if (row.control == category1Control || row.control == category2Control)
            set.automatable = false;

        addCtrl (set);
    }
}
