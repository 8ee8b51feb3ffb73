#pragma once

#include <JuceHeader.h>

class IfcProgramList;

/** The kinds of program that the lists hold: Singles, Multis and the parts of a Multi. */
enum class ProgramKind
{
    single,
    multi,
    multipart
};

/** What differs between the program kinds, one row per kind, so that a job or a view asks
    the row of its list instead of testing the list's type again. */
struct PX_ProgramKindRow
{
    ProgramKind kind;
    juce::uint8 requestByte;   // SysEx type of a dump request
    juce::uint8 dumpByte;      // SysEx type of a program dump
    const char* label;         // the kind in the progress texts

    /** The synthesizer's bank and program of a list row: its edit buffer, or the place
        where the row is stored. */
    void (*address) (int row, bool editBuffer, int numParts, int& bank, int& program);

    /** The row's number as the progress texts show it. */
    juce::String (*numberText) (int row, int numParts);
};

namespace programKinds
{
    /** Programs in a bank of the synthesizer (A to H for the Singles). */
    constexpr int programsPerBank = 128;

    /** The row of the list's kind, as the list answers it; null for a null list and for a
        list of no kind (the clipboard). */
    const PX_ProgramKindRow* find (const IfcProgramList* list);

    const PX_ProgramKindRow& get (ProgramKind kind);

    /** Bank letter A..H ("?" beyond) and three digits: 0 -> A000, 1024 -> ?000. */
    juce::String programId (int index, int bankSize);
}
