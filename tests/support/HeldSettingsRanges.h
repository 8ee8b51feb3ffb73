#pragma once

#include "core/interfaces/IfcAppManager.h"
#include "core/programs/PX_SettingsRanges.h"
#include "core/programs/PX_SettingsState.h"
#include "core/types/PX_SharedIds.h"
#include "midi/PX_MidiMessageFilter.h"

/** The lowest and the highest number of each field of the settings-range table that the
    instance itself holds and saves: a state or a file that holds one must bring it back as
    it is. They are named here apart from the table, so that a range cut too short there
    shows as a saved number that does not come back. */
namespace heldSettingsRanges
{
    struct Ends
    {
        int lowest, highest;
    };

    inline Ends of (PX_SettingsRanges::Field field)
    {
        using Field = PX_SettingsRanges::Field;

        switch (field)
        {
            case Field::synthType: return { 0, 3 };   // the four generations
            case Field::frameRate: return { 0, 5 };   // the six rates (following the host is apart)
            case Field::globalMidiChannel: return { 0, 15 };
            case Field::deviceId: return { 0, 16 };   // 16: "Omni"
            case Field::midiClockOffset: return { -5000, 5000 };
            case Field::midiTimecodeOffset: return { -5000, 5000 };
            case Field::rowHeight: return { PX_SettingsState::minRowHeight, PX_SettingsState::maxRowHeight };
            case Field::panelDestination: return { 0, 2 };
            case Field::keyboardLocal: return { 0, 1 };
            case Field::hostFilter:
                return { 0, PX_MidiMessageFilter::noteBit | PX_MidiMessageFilter::controllerBit | PX_MidiMessageFilter::sysExBit
                                | PX_MidiMessageFilter::realTimeBit };
            case Field::editMode: return { editModes::single, editModes::multiSingle };
            case Field::singleEditPage: return { editPages::toInt (EditPageId::osc), editPages::toInt (EditPageId::last) };
            case Field::multiEditPage: return { editPages::toInt (EditPageId::osc), editPages::toInt (EditPageId::last) };
            case Field::fileFilter: return { fileFilters::toInt (FileFilterId::none), fileFilters::toInt (FileFilterId::last) };
            case Field::colorThemeId: return { 0, 9 };   // the ten themes of the menu
            case Field::appSizeId: return { 0, 2 };      // full, small, small without keyboard
        }

        return { 0, 0 };
    }
}
