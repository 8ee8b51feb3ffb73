/*
 * Reads and writes a Single's bytes by parameter number, under the mutex, and translates the one
 * parameter that is packed into another byte. Each write announces a data change; a category write
 * also notifies uiUpdater.
 */
#include "core/programs/PX_SingleProgram.h"

PX_SingleProgram::PX_SingleProgram (const juce::MemoryBlock& block)
    : PX_Program (block)
{
    const ScopedLock sl (mutex);
    // A block of 250 bytes or fewer gets an empty name.
    name = block.getSize() > 250 ? readNameField (block) : juce::String();
    clearNameFieldTail();
}

juce::uint8 PX_SingleProgram::getParameter (int parameterNumber) const
{
    const ScopedLock sl (mutex);

    if (parameterNumber == filterSelectParameter)
        return (juce::uint8) ((data.getByte (filterSelectByte) & 3) - 1);

    return data.getByte (parameterNumber);
}

void PX_SingleProgram::setParameter (int parameterNumber, juce::uint8 value)
{
    const ScopedLock sl (mutex);

    if (parameterNumber == filterSelectParameter)
    {
        // Bits 2 and 3 of the byte are always written as 1 alongside the selection.
        data.setByte (filterSelectByte, (juce::uint8) ((value + 1) | 12));
        announceDataChange();
        return;
    }

    data.setByte (parameterNumber, value);
    announceDataChange();

    // Lists filtered by category redraw when a category changes.
    if (parameterNumber == category1Byte || parameterNumber == category2Byte)
        uiUpdater.sendChangeMessage();
}

bool PX_SingleProgram::matchesWithCategory1 (int category) const
{
    // The sign is tested first because the cast would turn -1 into 255, which a stored byte can
    // equal.
    return category >= 0 && (juce::uint8) category == getParameter (category1Byte);
}

bool PX_SingleProgram::matchesWithCategory2 (int category) const
{
    return category >= 0 && (juce::uint8) category == getParameter (category2Byte);
}
