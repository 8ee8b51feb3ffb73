#include "librarian/files/PX_SysExFileFormat.h"

#include <cstring>

const juce::String PX_SysExFileFormat::invalidDataText ("The file you're trying to load is either\rcorrupt or contains invalid SysEx data!");

namespace
{
    using SysExFormat = PX_SysExFileFormat;

    constexpr juce::uint8 manufacturerAndProduct[] = { 0x00, 0x20, 0x33, 0x01 };

    // Appends the dump's first 256 data bytes; false when it holds fewer.
    bool appendDump (const juce::uint8* message, size_t size, std::vector<SysExFormat::Dump>& dumps)
    {
        if (size < SysExFormat::dumpFrameSize + SysExFormat::dumpDataSize)
            return false;

        SysExFormat::Dump dump;
        dump.type = message[6];
        dump.data.replaceAll (message + SysExFormat::dumpDataOffset, SysExFormat::dumpDataSize);
        dumps.push_back (std::move (dump));
        return true;
    }
}

bool PX_SysExFileFormat::isDump (const juce::uint8* message, size_t size) noexcept
{
    return message != nullptr && size >= dumpFrameSize && message[0] == 0xf0
           && std::memcmp (message + 1, manufacturerAndProduct, sizeof (manufacturerAndProduct)) == 0;
}

int PX_SysExFileFormat::getDumpType (const juce::uint8* message, size_t size) noexcept
{
    if (! isDump (message, size))
        return -1;

    const int type = message[6];
    return (type == singleDumpType || type == multiDumpType) ? type : -1;
}

juce::String PX_SysExFileFormat::readSysExFile (const void* data, size_t size, std::vector<Dump>& dumps)
{
    dumps.clear();

    if (data == nullptr)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    size_t start = 0;
    size_t pos = 0;

    // A message runs from the last F0 seen to each F7; the start stays at an F7, so a
    // message without its own F0 is measured from the one before. The markers are found
    // with memchr rather than byte by byte: a bank is tens of kilobytes of data bytes.
    while (pos < size)
    {
        const auto* f7 = static_cast<const juce::uint8*> (std::memchr (bytes + pos, 0xf7, size - pos));
        const auto end = f7 != nullptr ? (size_t) (f7 - bytes) : size;

        while (pos < end)
        {
            const auto* f0 = static_cast<const juce::uint8*> (std::memchr (bytes + pos, 0xf0, end - pos));

            if (f0 == nullptr)
                break;

            start = (size_t) (f0 - bytes);
            pos = start + 1;
        }

        if (f7 == nullptr)
            break;

        pos = end + 1;
        const auto* message = bytes + start;
        const size_t length = end + 1 - start;

        if (getDumpType (message, length) < 0)
            continue;

        if (length % shortDumpLength != 0 && length % longDumpLength != 0)
            return invalidDataText;

        appendDump (message, length, dumps);
    }

    return {};
}

juce::String PX_SysExFileFormat::readMidiFile (const void* data, size_t size, std::vector<Dump>& dumps)
{
    dumps.clear();

    if (data == nullptr || size == 0)
        return {};

    juce::MemoryInputStream stream (data, size, false);
    juce::MidiFile file;

    // The result is not what counts: the reader reports failure for bytes left after the
    // last track (emulators write the end-of-track event behind the chunk) or a cut chunk,
    // yet keeps every track whose chunk it read whole. Those are the ones used.
    file.readFrom (stream, false);

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);

        for (int e = 0; e < track->getNumEvents(); ++e)
        {
            const auto& message = track->getEventPointer (e)->message;

            if (! message.isSysEx())
                continue;

            const auto* raw = message.getRawData();
            const auto length = (size_t) juce::jmax (0, message.getRawDataSize());

            if (getDumpType (raw, length) < 0)
                continue;

            if (! appendDump (raw, length, dumps))
                return invalidDataText;
        }
    }

    return {};
}
