#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;

    constexpr int defineablesSettingsPageCode = pageCodes::defineables;

    constexpr int defineablesModesList = 52;
    constexpr int defineablesDestinationsList = 53;

    // The Defineables are never host parameters, and every part shows the same text.

    // The destination each Single program carries (program bytes 190 and 191). The range stops
    // at 111 ("ArpHold"); the list's last six names lie beyond it.
    constexpr PX_HLControls::CtrlTableRow defineablesProgramRows[] = {
        // display name           short name       ctrl  style             list                         min  max  midi     type  x    y    w   h
        { "Defineables 1 Single", notAutomatable, 190, Style::valueMenu, defineablesDestinationsList, 0, 111, 0, 111, 0, 151, 208, 90, 20 },
        { "Defineables 2 Single", notAutomatable, 191, Style::valueMenu, defineablesDestinationsList, 0, 111, 0, 111, 0, 367, 208, 90, 20 },
    };

    // The synthesizer's global Defineables settings: Defineables 1 before 2, each with its mode,
    // global destination and MIDI setting. The application manager builds the synthesizer
    // message from the control numbers 110 to 115 with page code 117, so they must not change.
    constexpr PX_HLControls::CtrlTableRow defineablesGlobalRows[] = {
        { "Defineables 1 Mode", notAutomatable, 110, Style::valueMenu, defineablesModesList, 0, 2, 0, 2, 0, 151, 160, 90, 20 },
        { "Defineables 1 Global", notAutomatable, 112, Style::valueMenu, defineablesDestinationsList, 0, 111, 0, 111, 0, 151, 256, 90, 20 },
        // clang-format off
        { "Defineables 1 Midi",   notAutomatable, 114, Style::knob,      -1,                          0, 127, 0, 127, 0, 176, 304, 40, 60 },
        { "Defineables 2 Mode",   notAutomatable, 111, Style::valueMenu, defineablesModesList,        0,   2, 0,   2, 0, 367, 160, 90, 20 },
        { "Defineables 2 Global", notAutomatable, 113, Style::valueMenu, defineablesDestinationsList, 0, 111, 0, 111, 0, 367, 256, 90, 20 },
        { "Defineables 2 Midi",   notAutomatable, 115, Style::knob,      -1,                          0, 127, 0, 127, 0, 392, 304, 40, 60 },
        // clang-format on
    };
}

void PX_HLControls::createDefineablesVSTCtrlProperties (int part)
{
    // No prefix: the automation name is the same for every part.
    const juce::String noPrefix;

    for (const auto& row : defineablesProgramRows)
    {
        auto set = makeCtrlProperties (row, part, 0, EditPageId::defineables, noPrefix);
        set.buttonOverlayColourId = 0;     // no control of this page has a sub-button
        addCtrl (set);
    }
}

void PX_HLControls::createDefineablesNonVSTCtrlProperties()
{
    const juce::String noPrefix;

    for (const auto& row : defineablesGlobalRows)
    {
        auto set = makeCtrlProperties (row, 0, defineablesSettingsPageCode, EditPageId::defineables, noPrefix);
        set.buttonOverlayColourId = 0;
        addCtrl (set);
    }
}
