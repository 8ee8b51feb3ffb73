/*
 * Holds one table row per program kind, with the SysEx bytes, label, addressing and number text of
 * that kind. A caller gets its row through find, which asks the list, or through get, which
 * indexes the table by the enum value. The row's function pointers then turn a list row into a
 * bank and program or into display text.
 */
#include "core/programs/PX_ProgramKinds.h"

#include "core/interfaces/IfcProgramList.h"

namespace
{
    // The Singles' edit buffer is program 0x40 of bank 0; stored Singles are banks 1 to 8.
    constexpr int singleEditBufferProgramNumber = 0x40;

    void singleAddress (int row, bool editBuffer, int, int& bank, int& program)
    {
        // Row 300 is stored at bank 300 / 128 + 1 = 3, program 300 % 128 = 44.
        bank = editBuffer ? 0 : row / programKinds::programsPerBank + 1;
        program = editBuffer ? singleEditBufferProgramNumber : row % programKinds::programsPerBank;
    }

    void multiAddress (int row, bool editBuffer, int, int& bank, int& program)
    {
        bank = editBuffer ? 0 : 1;
        program = editBuffer ? 0 : row;
    }

    // A part is addressed by its number within the Multi, in bank 0.
    void multipartAddress (int row, bool, int numParts, int& bank, int& program)
    {
        bank = 0;
        // The divisor is kept at 1 or more, so numParts 0 gives program 0 instead of a division by
        // zero. With 16 parts, row 18 gives program 2.
        program = row % juce::jmax (1, numParts);
    }

    // clang-format off
    juce::String singleNumber (int row, int)         { return programKinds::programId (row, programKinds::programsPerBank); }
    juce::String multiNumber (int row, int)          { return juce::String (row); }
    // clang-format on
    juce::String multipartNumber (int row, int numParts) { return juce::String (row % juce::jmax (1, numParts)); }

    // In ProgramKind order.
    const PX_ProgramKindRow programKindRows[] = {
        { ProgramKind::single, 0x30, 0x10, "Singleprogram", singleAddress, singleNumber },
        { ProgramKind::multi, 0x31, 0x11, "Multiprogram", multiAddress, multiNumber },
        { ProgramKind::multipart, 0x30, 0x10, "Multipart Program", multipartAddress, multipartNumber },
    };
}

namespace programKinds
{
    const PX_ProgramKindRow* find (const IfcProgramList* list)
    {
        return list != nullptr ? list->kindRow() : nullptr;
    }

    const PX_ProgramKindRow& get (ProgramKind kind)
    {
        // There is no range check, so kind must be one of the declared enumerators.
        return programKindRows[(size_t) kind];
    }

    juce::String programId (int index, int bankSize)
    {
        // A bank size of 0 or less puts every index under letter A, with the whole index as the
        // number.
        const int bank = bankSize > 0 ? index / bankSize : 0;
        const int number = bankSize > 0 ? index % bankSize : index;
        const juce::String letter = juce::isPositiveAndBelow (bank, 8) ? juce::String::charToString ((juce::juce_wchar) ('A' + bank))
                                                                       : juce::String ("?");
        // Adding 1000 and dropping the first digit pads with zeros: index 133 with bank size 128
        // is bank 1, number 5, so 1005 becomes "005" and the result is B005.
        return letter + juce::String (number + 1000).substring (1);
    }
}
