#include "midi/PX_MidiMessageFilter.h"

bool PX_MidiMessageFilter::searchFilterForEvent (const juce::MidiMessage& message) const noexcept
{
    return isDroppedBy (getFilterFlags(), message.getRawData(), message.getRawDataSize());
}

bool PX_MidiMessageFilter::isDroppedBy (int filterFlags, const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes <= 0)
        return false;

    const int status = data[0];

    if (status < 0x80)
        return false;

    if (status == 0xFE)
        return true;

    if (status < 0xF0)
    {
        switch (status >> 4)
        {
            case 0x8:
            // clang-format off
            case 0x9:  return (filterFlags & noteBit) != 0;
            case 0xA:
            case 0xB:  return (filterFlags & controllerBit) != 0;
            default:   return (filterFlags & realTimeBit) != 0;   // 0xC, 0xD, 0xE
            // clang-format on
        }
    }

    if (status == 0xF0)
        return (filterFlags & sysExBit) != 0;

    return (filterFlags & realTimeBit) != 0;
}

void PX_MidiMessageFilter::removeDroppedEvents (int filterFlags, juce::MidiBuffer& buffer, juce::MidiBuffer& keptEvents)
{
    keptEvents.clear();

    for (const auto metadata : buffer)
        if (! isDroppedBy (filterFlags, metadata.data, metadata.numBytes))
            keptEvents.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    // Copied back, not swapped: the scratch buffer stays the one its owner sized and wrote
    // before the first block (a swap would hand it to the host and leave the next block the
    // host's storage), and the host's buffer, which held every event, holds the kept ones
    // without growing.
    buffer.data.clearQuick();
    buffer.data.addArray (keptEvents.data);
}
