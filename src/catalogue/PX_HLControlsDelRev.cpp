#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;

    constexpr int syncValuesList = 16;
    constexpr int delayReverbModesList = 41;
    constexpr int delayTimesList = 42;
    constexpr int preDelays150List = 43;
    constexpr int preDelays300List = 44;
    constexpr int preDelays400List = 45;
    constexpr int preDelays500List = 46;
    constexpr int reverbTypesList = 47;

    /** A set of the delay/reverb block, with the ways it departs from its control style. */
    struct DelRevRow
    {
        PX_HLControls::CtrlTableRow row;
        bool isSubSet;          // a further meaning of the entry appended before it
        bool noTextBox;
        float textBoxRatio;
        int fontId;             // 0: the style's font
    };

    // The effect mode decides what parameters 114, 116, 117 and 118 mean, so their entries
    // carry their reverb meanings as further sets, which the Delay/Reverb pages switch to.
    // The order of those sets is what the pages select by: for 114, set 1 + reverb type
    // (Ambience, SmallRoom, LargeRoom, Hall) with pre-delays up to 500, 400, 300 and 150 ms.
    constexpr DelRevRow delRevRows[] = {
        //  display name                  short name  ctrl  style             list                  min  max  midi    type  x    y    w    h     sub    no box  ratio  font
        // clang-format off
        { { "Delay/Reverb Effect Mode",  "DRMode",   112, Style::valueMenu, delayReverbModesList, 0,  25, 0,  25, 0, 241, 149,  70, 20 }, false, false, 0.7f, 0 },
        { { "Delay Time",                "DRPar1",   114, Style::knob,      delayTimesList,       0, 127, 0, 127, 0, 393, 314,  40, 60 }, false, true,  0.5f, 1 },
        { { "Reverb Pre-Delay",          "DRPar1",   114, Style::knob,      preDelays500List,     0,  92, 0,  92, 0, 393, 314,  40, 60 }, true,  true,  0.5f, 1 },
        { { "Reverb Pre-Delay",          "DRPar1",   114, Style::knob,      preDelays400List,     0,  74, 0,  74, 0, 393, 314,  40, 60 }, true,  true,  0.5f, 1 },
        { { "Reverb Pre-Delay",          "DRPar1",   114, Style::knob,      preDelays300List,     0,  55, 0,  55, 0, 393, 314,  40, 60 }, true,  true,  0.5f, 1 },
        { { "Reverb Pre-Delay",          "DRPar1",   114, Style::knob,      preDelays150List,     0,  28, 0,  28, 0, 393, 314,  40, 60 }, true,  true,  0.5f, 1 },
        { { "Delay/Reverb Feedback",     "DRFeback", 115, Style::knob,      -1,                   0, 127, 0, 127, 0, 225, 314,  40, 60 }, false, false, 0.7f, 0 },
        { { "Delay Rate",                "DRPar2",   116, Style::knob,      -1,                   0, 127, 0, 127, 0, 337, 314,  40, 60 }, false, false, 0.7f, 0 },
        { { "Delay/Reverb Decay Time",   "DRPar2",   116, Style::knob,      -1,                   0, 127, 0, 127, 0, 337, 314,  40, 60 }, true,  false, 0.7f, 0 },
        { { "Delay/Reverb Depth",        "DRPar3",   117, Style::knob,      -1,                   0, 127, 0, 127, 0, 281, 314,  40, 60 }, false, false, 0.7f, 0 },
        { { "Reverb Type ",              "DRPar3",   117, Style::valueMenu, reverbTypesList,      0,   3, 0,   3, 0, 343, 276,  70, 20 }, true,  false, 0.5f, 0 },
        { { "Delay Shape",               "DRPar4",   118, Style::valueMenu, lfoShapesList,        0,   5, 0,   5, 0, 184, 251, 130, 20 }, false, false, 0.7f, 0 },
        { { "Reverb Damping",            "DRPar4",   118, Style::knob,      -1,                   0, 127, 0, 127, 0, 281, 314,  40, 60 }, true,  false, 0.7f, 0 },
        { { "Delay/Reverb Color",        "DRColor",  119, Style::knob,      -1,                 -64,  63, 0, 127, 0, 169, 314,  40, 60 }, false, false, 0.7f, 0 },
        { { "Delay/Reverb Clock",        "DRClock",  148, Style::valueMenu, syncValuesList,       0,  16, 0,  16, 0, 343, 251,  70, 20 }, false, false, 0.7f, 0 },
        // clang-format on
    };

    constexpr PX_HLControls::CtrlTableRow delRevSendRow = { "Delay/Reverb Effect Send", "DRFXSend", 113, Style::knob, -1, 0, 127, 0, 127, 0, 337, 148, 40, 60 };

    // The Multi's one delay/reverb block is named apart from every part's parameters.
    constexpr const char* multiDelRevVstNamePrefix = "*";
}

void PX_HLControls::createDelRevCtrlProperties (int part, int pageCode, int editPageId)
{
    juce::String prefix;

    if (pageCode != pageCodes::singleParameter)
        prefix = multiDelRevVstNamePrefix;
    else
        getVstNamePrefix (prefix, part);

    for (const auto& r : delRevRows)
    {
        auto set = makeCtrlProperties (r.row, part, pageCode, editPages::fromInt (editPageId), prefix);

        set.setTextBoxStyle (r.noTextBox ? juce::Slider::NoTextBox : juce::Slider::TextBoxAbove,
                             false, r.textBoxRatio);

        if (r.fontId != 0)
            set.setControlFontId (r.fontId, true);

        if (r.isSubSet)
            addCtrlSubSet (set);
        else
            addCtrl (set);
    }
}

void PX_HLControls::createDelRevSendProperties (int part, int pageCode, int editPageId)
{
    // The send belongs to its part even on the Multi's page, so it always takes the part prefix.
    juce::String prefix;
    getVstNamePrefix (prefix, part);

    addCtrl (makeCtrlProperties (delRevSendRow, part, pageCode, editPages::fromInt (editPageId), prefix));
}
