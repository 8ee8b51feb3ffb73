#include "librarian/files/PX_SysExFileFormat.h"

#include <cstring>

const juce::String PX_SysExFileFormat::invalidDataText ("The file you're trying to load is either\rcorrupt or contains invalid SysEx data!");

namespace
{
    using SysExFormat = PX_SysExFileFormat;

    constexpr juce::uint8 manufacturerAndProduct[] = { 0x00, 0x20, 0x33, 0x01 };

    // Offsets counted from the byte after the F0: in a MIDI file the F0 and the rest of its
    // message do not touch (the event's length lies between), so both readers look at a
    // message as its F0 and what follows it.
    constexpr size_t typeAfterF0 = 5, bankAfterF0 = 6, programAfterF0 = 7, dataAfterF0 = SysExFormat::dumpDataOffset - 1;

    // The dump type of a message of restSize bytes after its F0, -1 for no dump. The header
    // and the type byte make a dump, whatever its length: a dump too short or too long to be
    // whole is a damaged dump, not some other message to pass over.
    int dumpTypeAfterF0 (const juce::uint8* rest, size_t restSize) noexcept
    {
        if (restSize <= typeAfterF0 || std::memcmp (rest, manufacturerAndProduct, sizeof (manufacturerAndProduct)) != 0)
            return -1;

        const int type = rest[typeAfterF0];
        return (type == SysExFormat::singleDumpType || type == SysExFormat::multiDumpType) ? type : -1;
    }

    SysExFormat::Dump dumpAfterF0 (const juce::uint8* rest) noexcept
    {
        SysExFormat::Dump dump;
        dump.type = rest[typeAfterF0];
        dump.bank = rest[bankAfterF0];
        dump.program = rest[programAfterF0];
        dump.data.bytes = rest + dataAfterF0;
        dump.data.size = SysExFormat::dumpDataSize;
        return dump;
    }

    // True when the bytes after the F0 of a message that never reached its F7 could be the
    // start of a program dump: its header bytes, as far as they go, and its type byte when it
    // is there. Such a dump was cut off; another cut-off message (no header of ours) is passed
    // over as whole ones are.
    bool isCutOffDump (const juce::uint8* rest, size_t restSize) noexcept
    {
        for (size_t i = 0; i < restSize && i < sizeof (manufacturerAndProduct); ++i)
            if (rest[i] != manufacturerAndProduct[i])
                return false;

        return restSize <= typeAfterF0 || rest[typeAfterF0] == SysExFormat::singleDumpType
               || rest[typeAfterF0] == SysExFormat::multiDumpType;
    }

    /** Splits bytes into SysEx messages and keeps their dumps, in order, as views into the
        bytes. A message runs from the last F0 seen to the next F7; other messages are passed
        over. insideMessage: the bytes begin after an F0 that lies before them (a MIDI file's
        SysEx event, whose F0 and data its length parts), so an event that holds several
        messages back to back gives each of them, as a SysEx file would. False when a dump is
        damaged: a length other than a dump's, broken off by another F0, by the end or by an
        F7 (also one inside its header), or followed by bytes that end in an F7 of their own
        without an F0 between (measured from its F0, such a message holds the dump and the
        stray bytes, and is no dump). An empty message (F0 F7) followed by such bytes is a
        dump cut short right after its F0. */
    bool splitMessages (const juce::uint8* bytes, size_t size, bool insideMessage, std::vector<SysExFormat::Dump>& dumps)
    {
        size_t start = 0;   // the first byte after the F0 of the message read now
        bool open = insideMessage;
        bool lastWasDump = false;
        size_t pos = 0;

        // The markers are found with memchr rather than byte by byte: a bank is tens of
        // kilobytes of data bytes.
        while (pos < size)
        {
            const auto* f7 = static_cast<const juce::uint8*> (std::memchr (bytes + pos, 0xf7, size - pos));
            const auto end = f7 != nullptr ? (size_t) (f7 - bytes) : size;

            while (pos < end)
            {
                const auto* f0 = static_cast<const juce::uint8*> (std::memchr (bytes + pos, 0xf0, end - pos));

                if (f0 == nullptr)
                    break;

                const auto next = (size_t) (f0 - bytes);

                if (open && isCutOffDump (bytes + start, next - start))
                    return false;

                start = next + 1;
                open = true;
                lastWasDump = false;
                pos = start;
            }

            if (f7 == nullptr)
                return ! (open && isCutOffDump (bytes + start, size - start));

            pos = end + 1;

            if (! open)
            {
                if (lastWasDump)
                    return false;

                continue;
            }

            open = false;
            const size_t restSize = end + 1 - start;   // with the F7
            lastWasDump = dumpTypeAfterF0 (bytes + start, restSize) >= 0;

            if (! lastWasDump)
            {
                // An F7 inside a dump's header, before its type byte, cut the dump short
                // there, as one in its data does: the rest of the dump follows as stray
                // bytes. Header bytes before the F7 are enough to tell; an F7 right after
                // the F0 leaves none, and the stray bytes ending in the dump's own F7 tell.
                if (restSize > 1 && isCutOffDump (bytes + start, restSize - 1))
                    return false;

                lastWasDump = restSize == 1;
                continue;
            }

            if (! SysExFormat::isWholeDumpLength (restSize + 1))
                return false;

            dumps.push_back (dumpAfterF0 (bytes + start));
        }

        return ! (open && isCutOffDump (bytes + start, size - start));
    }

    juce::uint32 readBigEndian (const juce::uint8* bytes, int count) noexcept
    {
        juce::uint32 value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | bytes[i];
        return value;
    }

    /** Reads a standard MIDI file where it lies, event by event, and keeps its dumps as views
        into its bytes. Nothing is built for the other events (a song of notes costs one pass
        and no memory), and a track that cannot be read to the end of its chunk fails the
        file: a reader that stopped there would drop the dumps after the fault without a word. */
    class MidiFileDumpReader
    {
    public:
        MidiFileDumpReader (const juce::uint8* fileBytes, size_t fileSize) noexcept : bytes (fileBytes), size (fileSize) {}

        /** False when a track the header counts is missing, cut short or unreadable; true
            (with no dumps) for bytes that are no MIDI file at all. */
        bool read (std::vector<SysExFormat::Dump>& dumps)
        {
            int numTracks = 0;

            if (! readHeader (numTracks))
                return true;

            // Chunks of other kinds are passed over and not counted, as the file format
            // asks; bytes after the last track (an emulator's end-of-track event) too.
            for (int t = 0; t < numTracks;)
            {
                juce::uint32 chunk = 0, length = 0;

                if (! next32 (chunk) || ! next32 (length) || length > size - pos)
                    return false;

                if (chunk == mtrk)
                {
                    if (! readTrack (bytes + pos, length, dumps))
                        return false;

                    ++t;
                }

                pos += length;
            }

            return true;
        }

    private:
        static constexpr juce::uint32 mthd = 0x4d546864, mtrk = 0x4d54726b, riff = 0x52494646;
        static constexpr size_t headerSize = 6;
        /** A variable-length number has at most four bytes (up to 0x0fffffff). */
        static constexpr int maxVarLengthBytes = 4;

        const juce::uint8* bytes;
        size_t size;
        size_t pos = 0;

        bool next32 (juce::uint32& value) noexcept
        {
            if (size - pos < 4)
                return false;

            value = readBigEndian (bytes + pos, 4);
            pos += 4;
            return true;
        }

        // The header chunk, after the RIFF wrapper some files have; the track count when the
        // bytes begin as a MIDI file of a known format.
        bool readHeader (int& numTracks) noexcept
        {
            juce::uint32 chunk = 0, headerLength = 0;

            if (! next32 (chunk))
                return false;

            if (chunk == riff)
                for (int i = 0; i < 8 && chunk != mthd; ++i)
                    if (! next32 (chunk))
                        return false;

            if (chunk != mthd || ! next32 (headerLength) || headerLength < headerSize || headerLength > size - pos)
                return false;

            const auto format = readBigEndian (bytes + pos, 2);
            numTracks = (int) readBigEndian (bytes + pos + 2, 2);
            pos += headerLength;
            return format <= 2 && (format != 0 || numTracks == 1);
        }

        static bool readVarLength (const juce::uint8* track, size_t length, size_t& at, juce::uint32& value) noexcept
        {
            value = 0;

            for (int i = 0; i < maxVarLengthBytes && at < length; ++i)
            {
                const auto b = track[at++];
                value = (value << 7) | (b & 0x7fu);

                if (b < 0x80)
                    return true;
            }

            return false;
        }

        // The data bytes of a message with this status byte (channel messages and the system
        // messages a track may carry; the framework's table of MIDI message lengths).
        static size_t dataBytesOf (juce::uint8 status) noexcept
        {
            switch (status & 0xf0)
            {
                case 0xc0:
                case 0xd0: return 1;
                case 0xf0: return status == 0xf2 ? 2 : (status == 0xf1 || status == 0xf3 ? 1 : 0);
                default: return 2;
            }
        }

        static bool readTrack (const juce::uint8* track, size_t length, std::vector<SysExFormat::Dump>& dumps)
        {
            size_t at = 0;
            juce::uint8 runningStatus = 0;

            while (at < length)
            {
                juce::uint32 delta = 0;

                if (! readVarLength (track, length, at, delta))
                    return false;

                // A chunk may end after a delta time: the end-of-track event then lies behind it.
                if (at == length)
                    break;

                auto status = track[at];

                if (status < 0x80)
                {
                    if (runningStatus == 0)
                        return false;

                    status = runningStatus;
                }
                else
                {
                    ++at;
                }

                if (status == 0xf0 || status == 0xf7 || status == 0xff)
                {
                    // Meta events (FF, type, length) are passed over; a SysEx event (F0,
                    // length) and an escape event (F7, length, bytes sent as they stand) may
                    // hold dumps.
                    if (status == 0xff)
                    {
                        if (at == length)
                            return false;

                        ++at;   // the meta event's type
                    }

                    juce::uint32 eventLength = 0;

                    if (! readVarLength (track, length, at, eventLength) || eventLength > length - at)
                        return false;

                    if (status == 0xf0 && ! takeSysEx (track + at, eventLength, dumps))
                        return false;

                    if (status == 0xf7 && ! takeEscaped (track + at, eventLength, dumps))
                        return false;

                    // SysEx and meta events cancel the running status, as the file format
                    // has it: a data byte after one is a stray byte, which read on would take
                    // the next event's bytes for times and data and lose the dumps there.
                    runningStatus = 0;
                    at += eventLength;
                    continue;
                }

                const auto dataBytes = dataBytesOf (status);

                if (dataBytes > length - at)
                    return false;

                for (size_t i = 0; i < dataBytes; ++i)
                    if (track[at + i] >= 0x80)
                        return false;

                at += dataBytes;

                // A channel message sets the running status; a system common message ends
                // it, as on a MIDI cable, and a real-time one leaves it.
                if (status < 0xf0)
                    runningStatus = status;
                else if (status < 0xf8)
                    runningStatus = 0;
            }

            return true;
        }

        // The bytes of a SysEx event after its F0, read as the messages of a SysEx file: an
        // event may hold several dumps back to back, each with its F0 and F7, and each is
        // taken; a dump that does not reach its F7 was cut off or sent in packets, which is
        // refused rather than joined.
        static bool takeSysEx (const juce::uint8* rest, size_t restSize, std::vector<SysExFormat::Dump>& dumps)
        {
            return splitMessages (rest, restSize, true, dumps);
        }

        // The bytes of an escape event, which some tools write whole messages in (F0 to F7,
        // one or several): read as the bytes of a SysEx file are, so each dump is taken and
        // stray bytes after one are refused. Bytes with no F0 (a real-time byte, or the
        // continuation of a message an earlier SysEx event began) give no message: a dump
        // that such a continuation would finish was refused at its own event, cut off.
        static bool takeEscaped (const juce::uint8* escaped, size_t escapedSize, std::vector<SysExFormat::Dump>& dumps)
        {
            return splitMessages (escaped, escapedSize, false, dumps);
        }
    };
}

bool PX_SysExFileFormat::isWholeDumpLength (size_t size) noexcept
{
    return size == shortDumpLength || size == longDumpLength;
}

juce::String PX_SysExFileFormat::readSysExFile (const void* data, size_t size, std::vector<Dump>& dumps)
{
    dumps.clear();

    if (data == nullptr)
        return {};

    if (splitMessages (static_cast<const juce::uint8*> (data), size, false, dumps))
        return {};

    dumps.clear();
    return invalidDataText;
}

juce::String PX_SysExFileFormat::readMidiFile (const void* data, size_t size, std::vector<Dump>& dumps)
{
    dumps.clear();

    if (data == nullptr || size == 0)
        return {};

    if (MidiFileDumpReader (static_cast<const juce::uint8*> (data), size).read (dumps))
        return {};

    dumps.clear();
    return invalidDataText;
}
