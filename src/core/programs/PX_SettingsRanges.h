#pragma once

#include <JuceHeader.h>

#include "core/programs/PX_SettingsState.h"
#include "core/types/PX_SharedIds.h"

/** The ranges of the settings that come from outside the instance: a host state's settings
    element and a settings file are both read through this one table, so a value that one
    of them brings into range the other does too. A value outside its range is brought to
    the nearest end, replaced by the field's fallback, or stripped of the bits the field
    does not know, as the table says. */
class PX_SettingsRanges
{
public:
    enum class Field
    {
        synthType,
        frameRate,
        globalMidiChannel,
        deviceId,
        midiClockOffset,
        midiTimecodeOffset,
        rowHeight,
        panelDestination,
        keyboardLocal,
        hostFilter,
        editMode,
        singleEditPage,
        multiEditPage,
        fileFilter,
        colorThemeId,
        appSizeId
    };

    enum class Outside
    {
        nearestEnd,
        fallback,
        knownBits   // max holds the bits the field knows
    };

    struct Range
    {
        Field field;
        int min, max;
        Outside outside;
        int fallback;
    };

    /** The note, controller, SysEx and real-time bits of a port's filter word. */
    static constexpr int hostFilterBits = 0x0f;
    /** The frame-rate id that follows the host's rate. */
    static constexpr int followHostFrameRate = 99;

    // clang-format off
    static constexpr Range table[] = {
        { Field::synthType,          0, 3,     Outside::nearestEnd, 0 },
        { Field::frameRate,          0, 5,     Outside::fallback,   followHostFrameRate },
        { Field::globalMidiChannel,  0, 15,    Outside::nearestEnd, 0 },
        { Field::deviceId,           0, 16,    Outside::nearestEnd, 0 },    // 16: "Omni"
        { Field::midiClockOffset,    -5000, 5000, Outside::nearestEnd, 0 },
        { Field::midiTimecodeOffset, -5000, 5000, Outside::nearestEnd, 0 },
        { Field::rowHeight,          PX_SettingsState::minRowHeight, PX_SettingsState::maxRowHeight, Outside::nearestEnd, 0 },
        { Field::panelDestination,   0, 2,     Outside::nearestEnd, 1 },
        { Field::keyboardLocal,      0, 1,     Outside::nearestEnd, 1 },
        { Field::hostFilter,         0, hostFilterBits, Outside::knownBits, 0 },
        { Field::editMode,           0, 2,     Outside::fallback,   0 },    // Single, Multi, Multi with Singles
        { Field::singleEditPage,     0, static_cast<int> (EditPageId::last), Outside::fallback, static_cast<int> (EditPageId::osc) },
        { Field::multiEditPage,      0, static_cast<int> (EditPageId::last), Outside::fallback, static_cast<int> (EditPageId::multi) },
        { Field::fileFilter,         static_cast<int> (FileFilterId::none), static_cast<int> (FileFilterId::last), Outside::fallback, 0 },
        { Field::colorThemeId,       0, 9,     Outside::fallback,   2 },
        { Field::appSizeId,          0, 2,     Outside::fallback,   0 },    // full, small, small without keyboard
    };
    // clang-format on

    static constexpr const Range& rangeOf (Field field) noexcept { return table[static_cast<int> (field)]; }

    /** The value as the field keeps it. */
    static constexpr int checked (Field field, int value) noexcept
    {
        const auto& r = rangeOf (field);

        switch (r.outside)
        {
            case Outside::nearestEnd: return value < r.min ? r.min : (value > r.max ? r.max : value);
            case Outside::fallback: return (value < r.min || value > r.max) ? r.fallback : value;
            case Outside::knownBits: return value & r.max;
        }

        return r.fallback;
    }

    /** True when the table's rows stand in the order of the fields. */
    static constexpr bool isInFieldOrder() noexcept
    {
        for (int i = 0; i < (int) (sizeof (table) / sizeof (table[0])); ++i)
            if (static_cast<int> (table[i].field) != i)
                return false;

        return true;
    }

private:
    PX_SettingsRanges() = delete;
};

static_assert (PX_SettingsRanges::isInFieldOrder(), "rangeOf finds a field's row by its number");
