/*
 * Appends the controls of the modulation matrix page to the catalogue, one entry for each row of a
 * constant table. The builder makes the part's name prefix, then passes each row through
 * makeCtrlProperties and adds the record at the end of the array, so the table's order becomes the
 * order of the VST indexes. The value-name lists must be filled before it runs, because a row
 * refers to its menu only by list number. No entry gets a second sub-set, so these controls look
 * the same whatever the program holds.
 */
#include "catalogue/PX_HLControls.h"
#include "catalogue/PX_HLControlsTableCodes.h"

namespace
{
    using namespace hlTableCodes;

    using Style = PX_CtrlPropertySet::ControlStyle;

    // A position in the catalogue's value-name lists, so it must stay within 0 to 56; outside that
    // range menuList returns null and the source menus would get no items.
    constexpr int modulationSourcesList = 34;

    // The six modulation slots, slot by slot: the source, then each destination followed by
    // its amount. The control number is also the parameter's byte in the Single program data.
    // Slots 4 to 6 exist from the third generation on and reach the six destinations that
    // generation added (117 to 122); slots 1 to 3 stop at 116, although every destination
    // carries the whole list.
    constexpr PX_HLControls::CtrlTableRow assignRows[] = {
        // display name            short name   ctrl  style            list                         min  max  midi     type  x    y    w    h
        // clang-format off
        { "ASSIGN1 Source",        "As1Source", 192, Style::valueMenu, modulationSourcesList,        0,  27,  0,  27, 0,  63, 114, 100, 20 },
        { "ASSIGN1 Destination",   "As1Dest",   193, Style::valueMenu, modulationDestinationsList,   0, 116,  0, 116, 0,  63, 144, 100, 20 },
        { "ASSIGN1 Amount",        "As1Amt",    194, Style::knob,      -1,                         -64,  63,  0, 127, 0, 171, 144,  30, 45 },
        { "ASSIGN2 Source",        "As2Source", 195, Style::valueMenu, modulationSourcesList,        0,  27,  0,  27, 0, 239, 114, 100, 20 },
        { "ASSIGN2 Destination1",  "As2Dest1",  196, Style::valueMenu, modulationDestinationsList,   0, 116,  0, 116, 0, 239, 144, 100, 20 },
        { "ASSIGN2 Amount1",       "As2Amt1",   197, Style::knob,      -1,                         -64,  63,  0, 127, 0, 347, 144,  30, 45 },
        { "ASSIGN2 Destination2",  "As2Dest2",  198, Style::valueMenu, modulationDestinationsList,   0, 116,  0, 116, 0, 239, 200, 100, 20 },
        { "ASSIGN2 Amount2",       "As2Amt2",   199, Style::knob,      -1,                         -64,  63,  0, 127, 0, 347, 200,  30, 45 },
        { "ASSIGN3 Source",        "As3Source", 200, Style::valueMenu, modulationSourcesList,        0,  27,  0,  27, 0, 415, 114, 100, 20 },
        { "ASSIGN3 Destination1",  "As3Dest1",  201, Style::valueMenu, modulationDestinationsList,   0, 116,  0, 116, 0, 415, 144, 100, 20 },
        { "ASSIGN3 Amount1",       "As3Amt1",   202, Style::knob,      -1,                         -64,  63,  0, 127, 0, 523, 144,  30, 45 },
        { "ASSIGN3 Destination2",  "As3Dest2",  203, Style::valueMenu, modulationDestinationsList,   0, 116,  0, 116, 0, 415, 200, 100, 20 },
        { "ASSIGN3 Amount2",       "As3Amt2",   204, Style::knob,      -1,                         -64,  63,  0, 127, 0, 523, 200,  30, 45 },
        { "ASSIGN3 Destination3",  "As3Dest3",  205, Style::valueMenu, modulationDestinationsList,   0, 116,  0, 116, 0, 415, 256, 100, 20 },
        { "ASSIGN3 Amount3",       "As3Amt3",   206, Style::knob,      -1,                         -64,  63,  0, 127, 0, 523, 256,  30, 45 },
        { "ASSIGN4 Source",        "As4Source", 231, Style::valueMenu, modulationSourcesList,        0,  27,  0,  27, 2,  63, 387, 100, 20 },
        { "ASSIGN4 Destination",   "As4Dest",   232, Style::valueMenu, modulationDestinationsList,   0, 122,  0, 122, 2,  63, 417, 100, 20 },
        { "ASSIGN4 Amount",        "As4Amt",    233, Style::knob,      -1,                         -64,  63,  0, 127, 2, 171, 417,  30, 45 },
        { "ASSIGN5 Source",        "As5Source", 234, Style::valueMenu, modulationSourcesList,        0,  27,  0,  27, 2, 239, 387, 100, 20 },
        { "ASSIGN5 Destination",   "As5Dest",   235, Style::valueMenu, modulationDestinationsList,   0, 122,  0, 122, 2, 239, 417, 100, 20 },
        { "ASSIGN5 Amount",        "As5Amt",    236, Style::knob,      -1,                         -64,  63,  0, 127, 2, 347, 417,  30, 45 },
        { "ASSIGN6 Source",        "As6Source", 237, Style::valueMenu, modulationSourcesList,        0,  27,  0,  27, 2, 415, 387, 100, 20 },
        { "ASSIGN6 Destination",   "As6Dest",   238, Style::valueMenu, modulationDestinationsList,   0, 122,  0, 122, 2, 415, 417, 100, 20 },
        { "ASSIGN6 Amount",        "As6Amt",    239, Style::knob,      -1,                         -64,  63,  0, 127, 2, 523, 417,  30, 45 },
        // clang-format on
    };
}

// Adds 24 entries. Inserting or moving a row shifts the VST index of everything after it, the
// equalizer and delay entries included, so host automation would reach other controls. The amounts
// span -64 to 63 against MIDI 0 to 127, 128 steps each, which puts amount 0 at step 64: the
// default Single program holds that value, 40 in hexadecimal, at byte 194.
void PX_HLControls::createAssignCtrlProperties (int part)
{
    // Must start empty, since getVstNamePrefix does not touch it for part 0. The first row is then
    // named "As1Source" for part 0 and "P3:As1Source" for part 3.
    juce::String prefix;
    getVstNamePrefix (prefix, part);

    // The part also goes into each record's control index, so the same rows built for another part
    // stay distinct entries. The page code is 0 for every part.
    for (const auto& row : assignRows)
        addCtrl (makeCtrlProperties (row, part, 0, EditPageId::assign, prefix));
}
