#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;

    constexpr int multiHelpIndex = 37;

    constexpr int numMultiparts = 16;
    constexpr int multiPageCode = pageCodes::multi;
    constexpr int multiTempoPageCode = pageCodes::multiTempo;
    constexpr int multiDelRevPageCode = pageCodes::multiDelRev;
    constexpr int soloPageCode = pageCodes::partSolo;

    constexpr int outputsList = 2;
    constexpr int midiChannelsList = 4;
    constexpr int lowHighList = 5;
    constexpr int panPositionsList = 55;
    constexpr int offAnd1To127List = 56;

    // The Multi's one delay/reverb block is addressed by the first part, whose send it lays out.
    constexpr int multiDelRevPart = 1;

    /** A Multipart control with the one way some of them depart from their style. */
    struct MultipartRow
    {
        PX_HLControls::CtrlTableRow row;
        bool noTextBox;     // the knob shows its value through its list instead
    };

    // One channel strip's controls, standing in one column of the strip. The short names keep
    // their leading "*" behind the part prefix ("P1:*Volume").
    constexpr MultipartRow multipartRows[] = {
        //  display name                     short name        ctrl  style               list               min  max  midi      type  x  y    w   h
        // clang-format off
        { { "Part Volume",                 "*Volume",        39, Style::knob,        -1,                -64,  63,  0, 127, 0, 0, 440, 30, 45 }, false },
        { { "Part Pan",                    "*Pan",           43, Style::knob,        panPositionsList,  -64,  63,  0, 127, 1, 0, 385, 30, 45 }, true },
        { { "Part Transpose",              "*Transpose",     37, Style::knob,        -1,                -48,  48, 16, 112, 0, 0, 197, 30, 45 }, false },
        { { "Part Detune",                 "*Detune",        38, Style::knob,        -1,                -64,  63,  0, 127, 0, 0, 143, 30, 45 }, false },
        { { "Part Channel Volume Init",    "*ChanVolInit",   40, Style::knob,        offAnd1To127List,    0, 127,  0, 127, 0, 0,  50, 30, 45 }, true },
        { { "Part Output",                 "*Output",        41, Style::valueMenu,   outputsList,         0,  14,  0,  14, 0, 0, 245, 30, 18 }, false },
        { { "Part Low Key",                "*LoKey",         35, Style::valueMenu,   notesList,           0, 127,  0, 127, 0, 0, 119, 30, 18 }, false },
        { { "Part High Key",               "*HiKey",         36, Style::valueMenu,   notesList,           0, 127,  0, 127, 0, 0,  98, 30, 18 }, false },
        { { "Part Midi Channel",           "*MidiChan",      34, Style::valueMenu,   midiChannelsList,    0,  15,  0,  15, 0, 0, 266, 30, 18 }, false },
        { { "Part Note Steal Priority",    "*NoteStealPrio", 77, Style::valueMenu,   lowHighList,         0,   1,  0,   1, 0, 0, 303, 30, 18 }, false },
        { { "Part Hold Pedal",             "*HoldPedal",     74, Style::greenSwitch, -1,                  0,   1,  0,   1, 0, 0, 283, 30, 20 }, false },
        { { "Part Receive Program Change", "*RecProgChange", 78, Style::greenSwitch, -1,                  0,   1,  0,   1, 0, 0, 321, 30, 20 }, false },
        { { "Part Receive Channel Volume", "*RecChanVol",    73, Style::greenSwitch, -1,                  0,   1,  0,   1, 0, 0, 340, 30, 20 }, false },
        { { "Part Keyboard to Midi",       "*KeyToMidi",     75, Style::greenSwitch, -1,                  0,   1,  0,   1, 0, 0, 359, 30, 20 }, false },
        { { "Part On/Off",                 "*On/Off",        72, Style::greenSwitch, -1,                  0,   1,  0,   1, 0, 0,   7, 30, 20 }, false },
        // clang-format on
    };

    // Belongs to the Multi as a whole, so its name has no part prefix although it carries part 1.
    constexpr PX_HLControls::CtrlTableRow delayOutputRow = { "Delay Output", "*DelOutput", 22, Style::valueMenu, outputsList, 0, 14, 0, 14, 0, 86, 10, 62, 20 };

    // Tempo: the MIDI values 0 to 127 stand for 63 to 190 beats per minute. The window builds
    // its tempo knob from this entry; no page shows it.
    constexpr PX_HLControls::CtrlTableRow singleTempoRow = { "Single Tempo", "", 144, Style::lcdKnob, -1, 63, 190, 0, 127, 0, 15, 75, 30, 45 };

    constexpr int tempoControl = 144;
    constexpr double tempoMinimum = 63.0;
    constexpr double tempoMaximum = 190.0;

    // The window's master volume and keyboard transpose knobs; no page shows them.
    constexpr PX_HLControls::CtrlTableRow globalVolumeRow = { "Global Volume", "", 127, Style::lcdKnob, -1, 0, 127, 0, 127, 0, 234, 60, 30, 45 };

    constexpr PX_HLControls::CtrlTableRow keyboardTransposeRow = { "Keyboard Transpose", "", 66, Style::knob, -1, -2, 2, -2, 2, 0, 0, 0, 30, 45 };

    constexpr PX_HLControls::CtrlTableRow soloRow = { "Solo", notAutomatable, 2, Style::redSwitch, -1, 0, 1, 0, 1, 0, 0, 26, 30, 20 };
}

void PX_HLControls::createMultiCtrlProperties()
{
    for (int part = 1; part <= numMultiparts; ++part)
    {
        // Every Multipart carries a whole Single program of its own, in the Single's order.
        createOSCCtrlProperties (part);
        createFilterCtrlProperties (part);
        createLFOCtrlProperties (part);
        createControlCtrlProperties (part);
        createCommonCtrlProperties (part);
        createSingleFxCtrlProperties (part);
        createAssignCtrlProperties (part);
        createEqCtrlProperties (part);
        createDelRevSendProperties (part, multiDelRevPageCode, editPages::toInt (EditPageId::multiDelRev));

        juce::String prefix;
        getVstNamePrefix (prefix, part);

        for (const auto& r : multipartRows)
        {
            auto set = makeCtrlProperties (r.row, part, multiPageCode, EditPageId::channelStrip, prefix);

            if (r.noTextBox)
                set.setTextBoxStyle (juce::Slider::NoTextBox, false, set.getTextBoxRatio());

            addCtrl (set);
        }
    }

    auto delayOutput = makeCtrlProperties (delayOutputRow, multiDelRevPart, multiPageCode, EditPageId::multi, {});
    delayOutput.buttonOverlayColourId = 0;
    addCtrl (delayOutput);

    createDelRevCtrlProperties (multiDelRevPart, multiDelRevPageCode, editPages::toInt (EditPageId::multiDelRev));
}

void PX_HLControls::createAdditionalQueueCtrlProperties()
{
    for (int part = 0; part <= numMultiparts; ++part)
        createDefineablesVSTCtrlProperties (part);

    auto singleTempo = makeCtrlProperties (singleTempoRow, 0, 0, EditPageId::none, {});
    singleTempo.labelTextColourId = 0;
    singleTempo.labelBackgroundColourId = 0;
    singleTempo.buttonOverlayColourId = 0;
    addCtrl (singleTempo);

    // Shown nowhere: only its identity and range matter, every display field keeps its default.
    PX_CtrlPropertySet multiTempo (multiHelpIndex, "Multi Tempo");
    multiTempo.setIndex ((juce::uint16) tempoControl, 0, multiTempoPageCode);
    multiTempo.minSynthType = 0;
    multiTempo.midiOffset = 0;
    multiTempo.midiMaximum = 127;
    multiTempo.setRange (tempoMinimum, tempoMaximum, 1.0);
    addCtrl (multiTempo);
}

void PX_HLControls::createNotQueuedCtrlProperties()
{
    auto globalVolume = makeCtrlProperties (globalVolumeRow, 0, multiPageCode, EditPageId::none, {});
    globalVolume.buttonOverlayColourId = 0;
    addCtrl (globalVolume);

    auto keyboardTranspose = makeCtrlProperties (keyboardTransposeRow, 1, multiPageCode, EditPageId::none, {});
    keyboardTranspose.buttonOverlayColourId = 0;
    addCtrl (keyboardTranspose);

    for (int part = 1; part <= numMultiparts; ++part)
    {
        auto solo = makeCtrlProperties (soloRow, part, soloPageCode, EditPageId::channelStrip, {});
        solo.buttonOverlayColourId = themeColours::toInt (ThemeColourId::soloOverlay);
        addCtrl (solo);
    }

    createDefineablesNonVSTCtrlProperties();
    createSettingsCtrlProperties();
}
