/*
 * Reads and writes a Multi's settings inside the program block, by catalogue number or by part.
 * One table maps a number to a byte, an optional part offset and an optional flag bit; getter and
 * setter look up the same row, so a written value reads back from the same place. A link has two
 * sides: the bank and program bytes in the block name a Single, while the inherited link list
 * records per part whether the two match. Writing the bytes announces a change but leaves the list
 * entry as it was.
 */
#include "core/programs/PX_MultiProgram.h"

namespace
{
    /** Where a Multi parameter lives: a byte (plus the part when it is per part) and,
        for the part flags, one bit of it. */
    struct MultiField
    {
        int parameter;
        int byte;
        // Per-part groups lie 16 bytes apart, so a part of 16 would land in the next group: Low
        // Key at 80 + 16 is High Key of part 0.
        bool perPart;
        int bit; // -1: the whole byte
        const char* description;
    };

    constexpr MultiField multiFields[] = {
        { 22, 22, false, -1, "Delay Output" },
        { 34, 64, true, -1, "MidiChannel" },
        { 35, 80, true, -1, "Low Key" },
        { 36, 96, true, -1, "High Key" },
        { 37, 112, true, -1, "Transpose" },
        { 38, 128, true, -1, "Detune" },
        { 39, 144, true, -1, "Volume" },
        { 40, 160, true, -1, "Channel Volume Init" },
        { 41, 176, true, -1, "Output Select" },
        { 43, 208, true, -1, "Panning" },
        { 72, 240, true, 0, "Enable/Disable" },
        { 73, 240, true, 1, "Ena/Dis Receive Channel Volume" },
        { 74, 240, true, 2, "Hold Pedal" },
        { 75, 240, true, 3, "Keyboard To Midi" },
        { 77, 240, true, 5, "Note Steal Priority" },
        { 78, 240, true, 6, "En/Dis Program Change" },
        { 112, 16, false, -1, "Delay/Reverb Mode" },
        { 113, 192, true, -1, "Delay/Reverb Send" },
        { 114, 17, false, -1, "Delay/Reverb Time" },
        { 115, 18, false, -1, "Delay/Reverb Feedback" },
        { 116, 19, false, -1, "Delay/Reverb Rate" },
        { 117, 20, false, -1, "Delay/Reverb Depth" },
        { 118, 21, false, -1, "Delay/Reverb Shape" },
        { 119, 24, false, -1, "Delay/Reverb Colour" },
        { 144, 15, false, -1, "Tempo" },
        { 148, 23, false, -1, "Delay/Reverb Clock" },
    };

    const MultiField* findField (int parameterNumber) noexcept
    {
        // Taken by reference, so the pointer returned leads into the table and not to a loop copy.
        for (auto& f : multiFields)
            if (f.parameter == parameterNumber)
                return &f;

        return nullptr;
    }

    constexpr int linkBankByte = 32;
    constexpr int linkProgramByte = 48;
    constexpr int partFlagsByte = 240;
}

PX_MultiProgram::PX_MultiProgram (const juce::MemoryBlock& block, int numParts)
    : PX_Program (block)
{
    // The name is read here and not in the base constructor, where the virtual name position would
    // still give the base's 240 instead of 4.
    const ScopedLock sl (mutex);
    name = block.getSize() > 14 ? readNameField (block) : juce::String();
    clearNameFieldTail();

    // Added directly, as addLinkedProgramId would drop the repeated zeros and leave one entry for
    // all parts.
    for (int i = 0; i < numParts; ++i)
        links.add (0);
}

PX_MultiProgram::PX_MultiProgram (const PX_MultiProgram& other)
    : PX_Program (other), HL_DelayReverbControls()
{
    std::scoped_lock both (mutex, other.mutex);
    splitter = other.splitter;
}

juce::uint8 PX_MultiProgram::getParameter (int parameterNumber, int part) const
{
    const auto* field = findField (parameterNumber);
    if (field == nullptr)
        return 0;

    const ScopedLock sl (mutex);
    const auto value = data.getByte (field->byte + (field->perPart ? part : 0));
    return field->bit < 0 ? value : (juce::uint8) ((value >> field->bit) & 1);
}

void PX_MultiProgram::setParameter (int parameterNumber, juce::uint8 value, int part)
{
    const auto* field = findField (parameterNumber);
    if (field == nullptr)
        return;

    const ScopedLock sl (mutex);
    const auto position = field->byte + (field->perPart ? part : 0);

    if (field->bit < 0)
    {
        data.setByte (position, value);
        announceDataChange();
        return;
    }

    // Clears the flag's bit, then sets it again if wanted, so the part's other flags survive.
    // Number 73 with value 9 on flags 0x05 gives 0x05, then 0x07.
    auto flags = (juce::uint8) (data.getByte (position) & ~(1 << field->bit));
    if (value != 0)
        flags = (juce::uint8) (flags | (1 << field->bit));

    data.setByte (position, flags);
    announceDataChange();
}

juce::String PX_MultiProgram::getParameterDescription (int parameterNumber)
{
    if (const auto* field = findField (parameterNumber))
        return field->description;

    return "Multi Parameter invalid...";
}

int PX_MultiProgram::getLinkedProgramBank (int part) const
{
    const ScopedLock sl (mutex);
    return data.getByte (linkBankByte + part);
}

// Bank and program are two writes with two notices; a caller that must not expose a new bank
// beside the old program holds getMutex around both.
void PX_MultiProgram::setPartLinkedProgramBank (int part, int bank)
{
    const ScopedLock sl (mutex);
    data.setByte (linkBankByte + part, (juce::uint8) bank);
    announceDataChange();
}

int PX_MultiProgram::getLinkedProgramId (int part) const
{
    const ScopedLock sl (mutex);
    return data.getByte (linkProgramByte + part);
}

void PX_MultiProgram::setPartLinkedProgramId (int part, int program)
{
    const ScopedLock sl (mutex);
    data.setByte (linkProgramByte + part, (juce::uint8) program);
    announceDataChange();
}

bool PX_MultiProgram::isMultipartEnabled (int part) const
{
    const ScopedLock sl (mutex);
    return (data.getByte (partFlagsByte + part) & 1) != 0;
}

// The constructor fills the list with zeros, so a new Multi with parts answers true until every
// entry has been set to something else.
bool PX_MultiProgram::containsInvalidLinks() const
{
    const ScopedLock sl (mutex);
    return links.contains (0);
}
