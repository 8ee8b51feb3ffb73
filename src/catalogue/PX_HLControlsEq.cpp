#include "catalogue/PX_HLControls.h"

namespace
{
    using Style = PX_CtrlPropertySet::ControlStyle;

    constexpr int eqMinSynthType = PX_HLControls::synthTypeC;

    constexpr int eqGainsList = 36;
    constexpr int eqLowFrequenciesList = 37;
    constexpr int eqMidFrequenciesList = 38;
    constexpr int eqHighFrequenciesList = 39;
    constexpr int eqQFactorsList = 40;

    // The equalizer exists from the third generation on. The order is not the order of the
    // parameter numbers, and must stay as it is: the position is the VST index. The knobs
    // show their value through their own list (frequencies in Hz, gains in dB), so they
    // carry no text box.
    constexpr PX_HLControls::CtrlTableRow eqRows[] = {
        // display name         short name  ctrl  style        list                   min  max  midi    type            x    y    w   h
        // clang-format off
        { "EQ Low Frequency",  "EQLoFreq", 173, Style::knob, eqLowFrequenciesList,  0, 127, 0, 127, eqMinSynthType, 217, 138, 40, 60 },
        { "EQ High Frequency", "EQHiFreq", 174, Style::knob, eqHighFrequenciesList, 0, 127, 0, 127, eqMinSynthType, 217, 346, 40, 60 },
        { "EQ Mid Gain",       "EQMiGain", 220, Style::knob, eqGainsList,           0, 127, 0, 127, eqMinSynthType, 281, 242, 40, 60 },
        { "EQ Mid Frequency",  "EQMiFreq", 221, Style::knob, eqMidFrequenciesList,  0, 127, 0, 127, eqMinSynthType, 217, 242, 40, 60 },
        { "EQ Mid Q-Factor",   "EQMidQ",   222, Style::knob, eqQFactorsList,        0, 127, 0, 127, eqMinSynthType, 345, 242, 40, 60 },
        { "EQ Low Gain",       "EQLoGain", 223, Style::knob, eqGainsList,           0, 127, 0, 127, eqMinSynthType, 281, 138, 40, 60 },
        { "EQ High Gain",      "EQHiGain", 224, Style::knob, eqGainsList,           0, 127, 0, 127, eqMinSynthType, 281, 346, 40, 60 },
        // clang-format on
    };
}

void PX_HLControls::createEqCtrlProperties (int part)
{
    juce::String prefix;
    getVstNamePrefix (prefix, part);

    for (const auto& row : eqRows)
    {
        auto set = makeCtrlProperties (row, part, 0, EditPageId::equalizer, prefix);
        set.setTextBoxStyle (juce::Slider::NoTextBox, true, 0.5f);
        addCtrl (set);
    }
}
