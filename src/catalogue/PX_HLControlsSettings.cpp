/*
 * Describes the controls of the program's settings page and builds their property sets. Each table
 * entry wraps an ordinary control row together with the few things the common builder does not
 * take from that row: a step size, a switch for the button overlay and a menu offset.
 * createSettingsCtrlProperties builds a set from the inner row, applies these departures to its
 * local set, and only then adds it. The page exists once, so it takes no part number and its names
 * get no prefix.
 */
#include "catalogue/PX_HLControls.h"

namespace
{
    using Style = PX_CtrlPropertySet::ControlStyle;

    // The page code keeps these parameter numbers apart from those of a Single, which reuse the
    // same values: number 17 is "SysEx-Filter Midi Output" here and "OSC1 Shape" on the oscillator
    // page. A number therefore identifies a control only together with its page code.
    constexpr int settingsPageCode = pageCodes::programSettings;

    // Its row counts from 1 to 17 and has menu offset 1, so position 0 names value 1 and position
    // 16 names value 17. The MIDI range starts at 0, so value 1 pairs with MIDI value 0.
    constexpr int deviceIdsList = 48;
    // Used with menu offset 1 as well: positions 0 to 4 name the values 1 to 5. Unlike the device
    // IDs, the MIDI range also starts at 1, so control value and MIDI value are equal.
    constexpr int frameRatesList = 49;
    // Names the values 0 to 2 without an offset, so position and value are the same.
    constexpr int synthTypesList = 50;
    // Four names, for the values 0 to 3, without an offset.
    constexpr int dragStylesList = 51;
    // Three names, for the values 0 to 2, without an offset.
    constexpr int panelDestinationsList = 54;

    /** A settings row with the ways it departs from its control style. */
    struct SettingsRow
    {
        // Has the same form as the rows of the other pages, so the common builder can take it
        // unchanged. Its minimum and maximum are read a second time when the interval differs from
        // 1.
        PX_HLControls::CtrlTableRow row;
        // Step between neighbouring control values; 1.0 keeps the range as the builder made it.
        // The two sample offsets use 10.0: -5000 to 5000 in tens gives 1000 steps, which matches
        // their MIDI range of 0 to 1000, with offset 0 at MIDI value 500. Changing the interval
        // alone would break that match.
        double interval;
        bool noButtonOverlay;       // button overlay colour id 0 instead of the style's
        // Added to a list position to get the control value, for menus whose first value is not 0.
        // It has to equal the row's minimum for position 0 to name the lowest value.
        int menuReturnValueOffset;
    };

    // The program's own settings; none has an automation name and none is a host parameter.
    // Controls 32, 33, 39 and 40 are also the synthesizer's global settings: the application
    // manager recognises them by number (PX_HLControls::globalMidiChannelSetting and the
    // others) with page code programSettings, so those numbers must not change.
    // Row heights and offsets are used by their value; every other row by its MIDI value.
    constexpr SettingsRow settingsRows[] = {
        //  display name                              ctrl style             list                    min    max   midi        type  x    y    w   h       interval  no ovl  offset
        // clang-format off
        { { "Row Height Singleprogram Manager",  "",   1, Style::knob,      -1,                       -7,     7, 0,   14, 0,  50, 322, 35, 52 },  1.0, false, 0 },
        { { "Row Height Multiprogram Manager",   "",   2, Style::knob,      -1,                       -7,     7, 0,   14, 0,  95, 322, 35, 52 },  1.0, false, 0 },
        { { "Row Height Multipart Manager",      "",   3, Style::knob,      -1,                       -7,     7, 0,   14, 0, 140, 322, 35, 52 },  1.0, false, 0 },
        { { "Row Height Clipboard Manager",      "",   4, Style::knob,      -1,                       -7,     7, 0,   14, 0, 185, 322, 35, 52 },  1.0, false, 0 },
        { { "Row Height Undo Manager",           "",   5, Style::knob,      -1,                       -7,     7, 0,   14, 0, 231, 322, 35, 52 },  1.0, false, 0 },
        { { "Row Height File Manager",           "",   6, Style::knob,      -1,                       -7,     7, 0,   14, 0, 276, 322, 35, 52 },  1.0, false, 0 },
        { { "Note-Filter Host Output",           "",   7, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 362, 177, 16, 16 },  1.0, false, 0 },
        { { "Controller-Filter Host Output",     "",   8, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 362, 201, 16, 16 },  1.0, false, 0 },
        { { "SysEx-Filter Host Output",          "",   9, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 362, 225, 16, 16 },  1.0, false, 0 },
        { { "Realtime-Filter Host Output",       "",  10, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 362, 249, 16, 16 },  1.0, false, 0 },
        { { "Note-Filter Host Input",            "",  11, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 386, 177, 16, 16 },  1.0, false, 0 },
        { { "Controller-Filter Host Input",      "",  12, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 386, 201, 16, 16 },  1.0, false, 0 },
        { { "SysEx-Filter Host Input",           "",  13, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 386, 225, 16, 16 },  1.0, false, 0 },
        { { "Realtime-Filter Host Input",        "",  14, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 386, 249, 16, 16 },  1.0, false, 0 },
        { { "Note-Filter Midi Output",           "",  15, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 410, 177, 16, 16 },  1.0, false, 0 },
        { { "Controller-Filter Midi Output",     "",  16, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 410, 201, 16, 16 },  1.0, false, 0 },
        { { "SysEx-Filter Midi Output",          "",  17, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 410, 225, 16, 16 },  1.0, false, 0 },
        { { "Realtime-Filter Midi Output",       "",  18, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 410, 249, 16, 16 },  1.0, false, 0 },
        { { "Note-Filter Midi Input",            "",  19, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 434, 177, 16, 16 },  1.0, false, 0 },
        { { "Controller-Filter Midi Input",      "",  20, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 434, 201, 16, 16 },  1.0, false, 0 },
        { { "SysEx-Filter Midi Input",           "",  21, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 434, 225, 16, 16 },  1.0, false, 0 },
        { { "Realtime-Filter Midi Input",        "",  22, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 434, 249, 16, 16 },  1.0, false, 0 },
        { { "Note-Filter Keyboard Input",        "",  23, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 458, 177, 16, 16 },  1.0, false, 0 },
        { { "Controller-Filter Keyboard Input",  "",  24, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 458, 201, 16, 16 },  1.0, false, 0 },
        { { "SysEx-Filter Keyboard Input",       "",  25, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 458, 225, 16, 16 },  1.0, false, 0 },
        { { "Realtime-Filter Keyboard Input",    "",  26, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 458, 249, 16, 16 },  1.0, false, 0 },
        { { "Link File Browser",                 "",  27, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 418, 399, 16, 16 },  1.0, false, 0 },
        { { "Clock Offset in Samples",           "",  28, Style::knob,      -1,                    -5000,  5000, 0, 1000, 0, 183, 458, 35, 52 }, 10.0, true,  0 },
        { { "MTC Offset in Samples",             "",  29, Style::knob,      -1,                    -5000,  5000, 0, 1000, 0, 367, 458, 35, 52 }, 10.0, true,  0 },
        { { "Midi Clock follows Song",           "",  30, Style::checkBox,  -1,                        0,     1, 0,    1, 0,  51, 494, 16, 16 },  1.0, false, 0 },
        { { "Midi Timecode follows Song",        "",  31, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 234, 494, 16, 16 },  1.0, false, 0 },
        { { "Global Midi Channel",               "",  32, Style::knob,      -1,                        1,    16, 0,   15, 0, 362, 322, 35, 52 },  1.0, true,  0 },
        { { "Device ID",                         "",  33, Style::valueMenu, deviceIdsList,             1,    17, 0,   16, 0, 478, 346, 89, 17 },  1.0, true,  1 },
        { { "Synth Type",                        "",  34, Style::valueMenu, synthTypesList,            0,     2, 0,    2, 0, 478, 322, 89, 17 },  1.0, true,  0 },
        { { "Frame Rate",                        "",  35, Style::valueMenu, frameRatesList,            1,     5, 1,    5, 0, 306, 461, 50, 14 },  1.0, true,  1 },
        { { "Reverse Scolling Controls",         "",  36, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 418, 443, 16, 16 },  1.0, false, 0 },
        { { "Mouse Drag Style",                  "",  37, Style::valueMenu, dragStylesList,            0,     3, 0,    3, 0, 478, 371, 89, 17 },  1.0, true,  0 },
        { { "Link Edit Pages to Midi Input",     "",  38, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 418, 421, 16, 16 },  1.0, false, 0 },
        { { "Panel Destination",                 "",  39, Style::valueMenu, panelDestinationsList,     0,     2, 0,    2, 0, 478, 297, 89, 17 },  1.0, true,  0 },
        { { "Keyboard Local",                    "",  40, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 418, 465, 16, 16 },  1.0, false, 0 },
        { { "Adjust MIDI Channel",               "", 192, Style::checkBox,  -1,                        0,     1, 0,    1, 0, 458, 139, 16, 16 },  1.0, false, 0 },
        // clang-format on
    };
}

// Works in two stages for each row: the common builder sets up what the control style implies,
// then up to three departures overwrite parts of it. The order matters, since a departure applied
// before the builder ran would have no set to act on. Most rows are plain check boxes and pass
// through with none of the three.
void PX_HLControls::createSettingsCtrlProperties()
{
    // The builder expects a prefix argument; an empty one leaves these names as they stand in the
    // table.
    const juce::String noPrefix;

    for (const auto& r : settingsRows)
    {
        // The part is fixed at 0 because these settings belong to the program as a whole and not
        // to one of its parts.
        auto set = makeCtrlProperties (r.row, 0, settingsPageCode, EditPageId::settings, noPrefix);

        // An exact comparison of doubles is sound here, as the table holds only the literals 1.0
        // and 10.0, both represented exactly. The minimum and maximum are passed again because the
        // step is set together with the range.
        if (r.interval != 1.0)
            set.setRange (r.row.minimum, r.row.maximum, r.interval);

        // Applies to the value menus and to three knobs: the two sample offsets and "Global Midi
        // Channel". The row height knobs keep the overlay colour of their style.
        if (r.noButtonOverlay)
            set.buttonOverlayColourId = 0;

        // With "Device ID", choosing the first item has to give value 1, not 0, which would lie
        // below the row's minimum.
        if (r.menuReturnValueOffset != 0)
            set.setMenuReturnValueOffset (r.menuReturnValueOffset);

        // Comes last, so that the set is handed over with its departures already in place.
        addCtrl (set);
    }
}
