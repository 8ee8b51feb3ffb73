#include "librarian/files/PX_SysExFileFormat.h"

#include <cstring>

const juce::String PX_SysExFileFormat::invalidDataText ("The file you're trying to load is either\rcorrupt or contains invalid SysEx data!");

namespace
{
    using SysExFormat = PX_SysExFileFormat;

    constexpr juce::uint8 manufacturerAndProduct[] = { 0x00, 0x20, 0x33, 0x01 };
    constexpr size_t typeOffset = 6, bankOffset = 7, programOffset = 8;

    // True when the bytes of a message that never reached its F7 could be the start of a
    // program dump: its header bytes, as far as they go, and its type byte when it is there.
    // Such a dump was cut off; another cut-off message (no header of ours) is passed over as
    // whole ones are.
    bool isCutOffDump (const juce::uint8* fragment, size_t length) noexcept
    {
        if (length == 0 || fragment[0] != 0xf0)
            return false;

        for (size_t i = 1; i < length && i <= sizeof (manufacturerAndProduct); ++i)
            if (fragment[i] != manufacturerAndProduct[i - 1])
                return false;

        return length <= typeOffset || fragment[typeOffset] == SysExFormat::singleDumpType
               || fragment[typeOffset] == SysExFormat::multiDumpType;
    }

    juce::uint32 readBigEndian (const juce::uint8* bytes, int count) noexcept
    {
        juce::uint32 value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | bytes[i];
        return value;
    }

    // Walks the chunks of a standard MIDI file as the framework's reader does (an optional
    // RIFF wrapper, the header, then one chunk for each track the header counts) and tells
    // whether a chunk the header promises is missing or claims more bytes than remain: the
    // file was cut off, and the reader would drop that track and its dumps without a word.
    // A file that does not start as a MIDI file is not judged here.
    bool isMidiFileCutOff (const juce::uint8* bytes, size_t size) noexcept
    {
        size_t pos = 0;
        auto next32 = [&] (juce::uint32& value) {
            if (size - pos < 4)
                return false;
            value = readBigEndian (bytes + pos, 4);
            pos += 4;
            return true;
        };

        constexpr juce::uint32 mthd = 0x4d546864, riff = 0x52494646;
        juce::uint32 chunk = 0;

        if (! next32 (chunk))
            return false;

        if (chunk == riff)
            for (int i = 0; i < 8 && chunk != mthd; ++i)
                if (! next32 (chunk))
                    return false;

        juce::uint32 headerLength = 0;

        if (chunk != mthd || ! next32 (headerLength) || headerLength > size - pos || size - pos < 6)
            return false;

        const auto numTracks = (short) readBigEndian (bytes + pos + 2, 2);
        pos += 6;

        for (int t = 0; t < numTracks; ++t)
        {
            juce::uint32 length = 0;

            if (! next32 (chunk) || ! next32 (length) || length > size - pos)
                return true;

            pos += length;
        }

        return false;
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

    const int type = message[typeOffset];
    return (type == singleDumpType || type == multiDumpType) ? type : -1;
}

bool PX_SysExFileFormat::isWholeDumpLength (size_t size) noexcept
{
    return size >= dumpFrameSize + dumpDataSize && (size % shortDumpLength == 0 || size % longDumpLength == 0);
}

bool PX_SysExFileFormat::DumpData::sameBytes (const void* a, size_t aSize, const void* b, size_t bSize) noexcept
{
    return aSize == bSize && (aSize == 0 || std::memcmp (a, b, aSize) == 0);
}

PX_SysExFileFormat::Dump PX_SysExFileFormat::makeDump (const juce::uint8* message, size_t size)
{
    jassert (getDumpType (message, size) >= 0 && isWholeDumpLength (size));
    juce::ignoreUnused (size);

    Dump dump;
    dump.type = message[typeOffset];
    dump.bank = message[bankOffset];
    dump.program = message[programOffset];
    dump.data.bytes = message + dumpDataOffset;
    dump.data.size = dumpDataSize;
    return dump;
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
    // A start that another F0, or the end of the file, follows before any F7 never ended:
    // when it began as a dump, the dump was cut off, and that is a length failure too.
    while (pos < size)
    {
        const auto* f7 = static_cast<const juce::uint8*> (std::memchr (bytes + pos, 0xf7, size - pos));
        const auto end = f7 != nullptr ? (size_t) (f7 - bytes) : size;
        bool startedHere = false;

        while (pos < end)
        {
            const auto* f0 = static_cast<const juce::uint8*> (std::memchr (bytes + pos, 0xf0, end - pos));

            if (f0 == nullptr)
                break;

            const auto next = (size_t) (f0 - bytes);

            if (startedHere && isCutOffDump (bytes + start, next - start))
                return invalidDataText;

            start = next;
            startedHere = true;
            pos = start + 1;
        }

        if (f7 == nullptr)
        {
            if (startedHere && isCutOffDump (bytes + start, size - start))
                return invalidDataText;

            break;
        }

        pos = end + 1;
        const auto* message = bytes + start;
        const size_t length = end + 1 - start;

        if (getDumpType (message, length) < 0)
            continue;

        if (! isWholeDumpLength (length))
            return invalidDataText;

        dumps.push_back (makeDump (message, length));
    }

    return {};
}

juce::String PX_SysExFileFormat::readMidiFile (const void* data, size_t size, std::vector<Dump>& dumps)
{
    dumps.clear();

    if (data == nullptr || size == 0)
        return {};

    // A track that the file promises and that is cut short would vanish with its dumps.
    if (isMidiFileCutOff (static_cast<const juce::uint8*> (data), size))
        return invalidDataText;

    juce::MemoryInputStream stream (data, size, false);
    juce::MidiFile file;

    // The result is not what counts: the reader reports failure for bytes left after the
    // last track (emulators write the end-of-track event behind the chunk), yet keeps every
    // track it read. A cut chunk was refused above.
    file.readFrom (stream, false);

    // The framework's events are gone when this returns: the dumps' data bytes are gathered
    // into one block that the dumps share, then viewed there.
    auto owner = std::make_shared<juce::MemoryBlock>();
    std::vector<size_t> offsets;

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

            // The same length rule as in SysEx files: an event cut short is no whole dump.
            // The dumps so far view the framework's events, which end with this call.
            if (! isWholeDumpLength (length))
            {
                dumps.clear();
                return invalidDataText;
            }

            offsets.push_back (owner->getSize());
            owner->append (raw + dumpDataOffset, dumpDataSize);
            dumps.push_back (makeDump (raw, length));
        }
    }

    const auto* base = static_cast<const juce::uint8*> (owner->getData());

    for (size_t d = 0; d < dumps.size(); ++d)
    {
        dumps[d].data.bytes = base + offsets[d];
        dumps[d].data.owner = owner;
    }

    return {};
}
