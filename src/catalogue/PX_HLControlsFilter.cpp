/*
 * Builds the property sets of the Filter page for one part, including the second meanings that
 * some controls take on while the vocoder is on. Each table row pairs a control description with a
 * kind, and createFilterCtrlProperties sends it either to addCtrl, as a new entry, or to
 * addCtrlSubSet, as a further set of the entry added last. Control therefore depends on row order
 * in two ways: it fixes the VST index of the entries, and it ties a vocoder row to its entry.
 * Value names come from the numbered lists that createMenues fills.
 */
#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;


    // The numbers from here on are positions in valueNameLists and have to agree with those
    // createMenues fills.
    constexpr int filterRoutingsList = 10;
    // Also the source of list 12: createMenues copies it there, so a name added here would move
    // the analog modes of filter 1 to higher values.
    constexpr int filterModesList = 11;
    // List 11 followed by the analog modes, which createMenues marks with synthTypeC. That is why
    // filter 1 runs from 0 to 7 while filter 2 stops at 3. The row itself stays anyType, because
    // the generation limit sits on the menu items.
    constexpr int filter1ModesList = 12;
    // Shared by both envelope polarity menus, controls 158 and 159, whose range of 0 to 1 needs
    // exactly two names.
    constexpr int negPosList = 13;
    // The row's range of 0 to 14 calls for 15 names; range and list have to change together.
    constexpr int saturationCurvesList = 14;
    // Three names at list positions 0 to 2, standing for the values 1 to 3.
    constexpr int filterSelectList = 15;
    constexpr int vocoderModesList = 32;

    // Has to equal the control number written in the "Filter Select" row. If one changed without
    // the other, the loop would no longer recognize the row and its menu would lose the value
    // offset.
    constexpr int filterSelectControl = 250;

    /** An entry of the page, or the vocoder meaning of the entry just before it. */
    enum class RowKind
    {
        // Starts a new control with a position of its own.
        entry,
        // Takes no position of its own. It has to stand directly below its entry, since nothing
        // but that order links the two.
        vocoder
    };

    // The kind is kept outside the shared row type, so that pages without second meanings can use
    // plain CtrlTableRow tables.
    struct FilterRow
    {
        RowKind kind;
        // A vocoder row repeats the control number, short name and place of its entry, but may
        // change style details such as the range. Control 58 goes from 0 to 127 as "Filter
        // Release" to 1 to 32, over MIDI values 0 to 31, as "Vocoder Band Quantity".
        PX_HLControls::CtrlTableRow row;
    };

    // The order is fixed: the position is the VST index ("Filter Select" stands before
    // "Vocoder Mode"). A vocoder row becomes the second property set of the entry above it,
    // which the Filter page shows while the vocoder is on. It keeps the entry's automation
    // name, so what a host sees does not change with the vocoder.
    constexpr FilterRow filterRows[] = {
        //                     display name                         short name        ctrl style               list                  min  max  midi      type     x    y    w   h
        // clang-format off
        { RowKind::entry,   { "Filter1 Cutoff",                     "FiPar1",         40,  Style::knob,        noList,               0,   127, 0, 127, anyType, 43,  78,  40, 60 } },
        { RowKind::vocoder, { "Vocoder Center Frequency",           "FiPar1",         40,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 43,  78,  40, 60 } },
        { RowKind::entry,   { "Filter2 Cutoff",                     "FiPar2",         41,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 43,  224, 40, 60 } },
        { RowKind::vocoder, { "Vocoder Modulator Frequency Offset", "FiPar2",         41,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 43,  224, 40, 60 } },
        { RowKind::entry,   { "Filter1 Resonance",                  "FiPar3",         42,  Style::knob,        noList,               0,   127, 0, 127, anyType, 106, 78,  40, 60 } },
        { RowKind::vocoder, { "Vocoder Q-Factor Modulator",         "FiPar3",         42,  Style::knob,        noList,               0,   127, 0, 127, anyType, 106, 78,  40, 60 } },
        { RowKind::entry,   { "Filter2 Resonance",                  "FiPar4",         43,  Style::knob,        noList,               0,   127, 0, 127, anyType, 106, 224, 40, 60 } },
        { RowKind::vocoder, { "Vocoder Q-Factor Carrier",           "FiPar4",         43,  Style::knob,        noList,               0,   127, 0, 127, anyType, 106, 224, 40, 60 } },
        { RowKind::entry,   { "Filter1 Envelope Amount",            "Fi1EnvAmnt",     44,  Style::knob,        noList,               0,   127, 0, 127, anyType, 171, 78,  40, 60 } },
        { RowKind::entry,   { "Filter2 Envelope Amount",            "Fi2EnvAmnt",     45,  Style::knob,        noList,               0,   127, 0, 127, anyType, 171, 224, 40, 60 } },
        { RowKind::entry,   { "Filter1 Keyboard Follow",            "FiPar5",         46,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 234, 78,  40, 60 } },
        { RowKind::vocoder, { "Vocoder Spread Modulator",           "FiPar5",         46,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 234, 78,  40, 60 } },
        { RowKind::entry,   { "Filter2 Keyboard Follow",            "FiPar6",         47,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 234, 224, 40, 60 } },
        { RowKind::vocoder, { "Vocoder Spread Carrier",             "FiPar6",         47,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 234, 224, 40, 60 } },
        { RowKind::entry,   { "Filter Balance",                     "FiPar7",         48,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 504, 107, 40, 60 } },
        { RowKind::vocoder, { "Vocoder Source Balance",             "FiPar7",         48,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 504, 107, 40, 60 } },
        { RowKind::entry,   { "Filter Saturation Curve",            "FiSatCurve",     49,  Style::valueMenu,   saturationCurvesList, 0,   14,  0, 14,  anyType, 494, 330, 60, 20 } },
        { RowKind::entry,   { "Filter1 Mode",                       "Fi1Mode",        51,  Style::valueMenu,   filter1ModesList,     0,   7,   0, 7,   anyType, 320, 117, 60, 20 } },
        { RowKind::entry,   { "Filter2 Mode",                       "Fi2Mode",        52,  Style::valueMenu,   filterModesList,      0,   3,   0, 3,   anyType, 320, 224, 60, 20 } },
        { RowKind::entry,   { "Filter Routing",                     "FiRouting",      53,  Style::valueMenu,   filterRoutingsList,   0,   3,   0, 3,   anyType, 494, 206, 60, 20 } },
        { RowKind::entry,   { "Filter Attack",                      "FiPar8",         54,  Style::knob,        noList,               0,   127, 0, 127, anyType, 41,  452, 40, 60 } },
        { RowKind::vocoder, { "Vocoder Attack",                     "FiPar8",         54,  Style::knob,        noList,               0,   127, 0, 127, anyType, 41,  452, 40, 60 } },
        { RowKind::entry,   { "Filter Decay",                       "FiPar9",         55,  Style::knob,        noList,               0,   127, 0, 127, anyType, 105, 452, 40, 60 } },
        { RowKind::vocoder, { "Vocoder Release",                    "FiPar9",         55,  Style::knob,        noList,               0,   127, 0, 127, anyType, 105, 452, 40, 60 } },
        { RowKind::entry,   { "Filter Sustain",                     "FiSustain",      56,  Style::knob,        noList,               0,   127, 0, 127, anyType, 169, 452, 40, 60 } },
        { RowKind::entry,   { "Filter Sustain Time",                "FiPar10",        57,  Style::knob,        noList,               -64, 63,  0, 127, anyType, 233, 452, 40, 60 } },
        { RowKind::vocoder, { "Vocoder Spectral Balance",           "FiPar10",        57,  Style::knob,        noList,               0,   127, 0, 127, anyType, 233, 452, 40, 60 } },
        { RowKind::entry,   { "Filter Release",                     "FiPar11",        58,  Style::knob,        noList,               0,   127, 0, 127, anyType, 297, 452, 40, 60 } },
        { RowKind::vocoder, { "Vocoder Band Quantity",              "FiPar11",        58,  Style::knob,        noList,               1,   32,  0, 31,  anyType, 297, 452, 40, 60 } },
        { RowKind::entry,   { "Filter1 Envelope Polarity",          "Fi1EnvPolarity", 158, Style::valueMenu,   negPosList,           0,   1,   0, 1,   anyType, 392, 117, 60, 20 } },
        { RowKind::entry,   { "Filter2 Envelope Polarity",          "Fi2EnvPolarity", 159, Style::valueMenu,   negPosList,           0,   1,   0, 1,   anyType, 392, 224, 60, 20 } },
        { RowKind::entry,   { "Filter2 Cutoff Link",                "Fi2CutoffLink",  160, Style::greenSwitch, noList,               0,   1,   0, 1,   anyType, 47,  162, 33, 27 } },
        { RowKind::entry,   { "Filter Follow Base",                 "FiFollowBase",   161, Style::valueMenu,   notesList,            0,   127, 0, 127, anyType, 494, 269, 60, 20 } },
        { RowKind::entry,   { "Filter Select",                      "FiSelect",       250, Style::valueMenu,   filterSelectList,     1,   3,   0, 2,   anyType, 392, 170, 60, 20 } },
        { RowKind::entry,   { "Vocoder Mode",                       "FXVocMode",      167, Style::valueMenu,   vocoderModesList,     0,   12,  0, 12,  anyType, 43,  18,  60, 20 } },
        // clang-format on
    };
}

// Adds the whole page for one part, with both meanings of the shared controls registered at once.
// Nothing here asks whether the vocoder is on; that choice is left to the page that shows the
// sets.
void PX_HLControls::createFilterCtrlProperties (int part)
{
    juce::String prefix;
    // Entry and vocoder rows take the same prefix, which together with the repeated short name
    // keeps one automation name per control.
    getVstNamePrefix (prefix, part);

    // The first row has to be an entry, because a vocoder row needs one already added above it.
    for (const auto& filterRow : filterRows)
    {
        // The other menus of this page start at 0, so their row position is already the value.
        // "Filter Select" starts at 1 and needs the offset set below: positions 0, 1 and 2 return
        // 1, 2 and 3.
        auto set = makeCtrlProperties (filterRow.row, part, singleParameterPageCode, EditPageId::filter, prefix);

        // The menu's first row ("Filter 1") stands for value 1.
        if (filterRow.row.control == filterSelectControl)
            set.setMenuReturnValueOffset (1);

        // For example, "Filter1 Cutoff" goes to addCtrl and "Vocoder Center Frequency" right after
        // it becomes its second set. "Filter2 Cutoff" is then the second entry, although it is the
        // third row. Sending a vocoder row to addCtrl instead would shift the index of each later
        // entry.
        if (filterRow.kind == RowKind::vocoder)
            addCtrlSubSet (set);
        else
            addCtrl (set);
    }
}
