// Counts written plainly, a byte at a time and apart from the reader's own code, so that a
// reader that loses its place, merges two dumps or makes one up differs from them.

#include "FuzzDumpCount.h"

#include <vector>

namespace fuzzDumpCount
{
    namespace
    {
        /** Adds the dump heads among the bytes, each F0 followed by 00 20 33 01, a device id and
            a dump type. An F0 or F7 where the device id stands ends the message before its
            type: that is no head. */
        void countHeads (const uint8_t* bytes, size_t size, Count& count)
        {
            for (size_t i = 0; i + 6 < size; ++i)
            {
                if (bytes[i] != 0xf0 || bytes[i + 1] != 0x00 || bytes[i + 2] != 0x20 || bytes[i + 3] != 0x33 || bytes[i + 4] != 0x01
                    || bytes[i + 5] == 0xf0 || bytes[i + 5] == 0xf7)
                    continue;

                if (bytes[i + 6] == 0x10)
                    ++count.singles;
                else if (bytes[i + 6] == 0x11)
                    ++count.multis;
            }
        }

        /** Reads forward through bytes it does not own; every read says whether the bytes were
            there. */
        struct MidiBytes
        {
            const uint8_t* data;
            size_t end;
            size_t at = 0;

            bool byte (uint8_t& b)
            {
                if (at >= end)
                    return false;

                b = data[at++];
                return true;
            }

            bool word (uint32_t& w)
            {
                w = 0;

                for (int i = 0; i < 4; ++i)
                {
                    uint8_t b = 0;

                    if (! byte (b))
                        return false;

                    w = (w << 8) | b;
                }

                return true;
            }

            // A variable-length number of at most four bytes.
            bool number (uint32_t& n)
            {
                n = 0;

                for (int i = 0; i < 4; ++i)
                {
                    uint8_t b = 0;

                    if (! byte (b))
                        return false;

                    n = (n << 7) | (b & 0x7fu);

                    if (b < 0x80)
                        return true;
                }

                return false;
            }
        };

        size_t dataBytesOfStatus (uint8_t status)
        {
            if (status >= 0xf0)
                return status == 0xf2 ? 2 : (status == 0xf1 || status == 0xf3) ? 1
                                                                               : 0;

            return (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
        }

        bool countTrack (const uint8_t* data, size_t size, Count& count)
        {
            MidiBytes track { data, size };
            uint8_t running = 0;

            while (track.at < track.end)
            {
                uint32_t delta = 0;

                if (! track.number (delta))
                    return false;

                // A chunk that ends after a delta time (its end-of-track event behind it) reads.
                if (track.at == track.end)
                    return true;

                const uint8_t first = data[track.at];

                if (first == 0xf0 || first == 0xf7 || first == 0xff)
                {
                    ++track.at;
                    uint8_t metaType = 0;

                    if (first == 0xff && ! track.byte (metaType))
                        return false;

                    uint32_t length = 0;

                    if (! track.number (length) || length > track.end - track.at)
                        return false;

                    if (first == 0xf0)
                    {
                        std::vector<uint8_t> message (1, 0xf0);
                        message.insert (message.end(), data + track.at, data + track.at + length);
                        countHeads (message.data(), message.size(), count);
                    }

                    // An escape event sends its bytes as they stand: the heads among them
                    // carry their own F0.
                    if (first == 0xf7)
                        countHeads (data + track.at, length, count);

                    track.at += length;
                    running = 0;
                    continue;
                }

                uint8_t status = first;

                if (first < 0x80)
                {
                    if (running == 0)
                        return false;

                    status = running;
                }
                else
                {
                    ++track.at;
                }

                for (size_t i = 0; i < dataBytesOfStatus (status); ++i)
                {
                    uint8_t b = 0;

                    if (! track.byte (b) || b >= 0x80)
                        return false;
                }

                if (status < 0xf0)
                    running = status;
                else if (status < 0xf8)
                    running = 0;
            }

            return true;
        }
    }

    Count inSysExFile (const uint8_t* data, size_t size)
    {
        Count count;

        if (data != nullptr)
            countHeads (data, size, count);

        return count;
    }

    std::optional<Count> inMidiFile (const uint8_t* data, size_t size)
    {
        constexpr uint32_t riff = 0x52494646, mthd = 0x4d546864, mtrk = 0x4d54726b;
        Count count;

        if (data == nullptr)
            return count;

        MidiBytes file { data, size };
        uint32_t chunk = 0, length = 0;

        if (! file.word (chunk))
            return count;

        // A RIFF wrapper holds the header a few words in.
        if (chunk == riff)
            for (int i = 0; i < 8 && chunk != mthd; ++i)
                if (! file.word (chunk))
                    return count;

        if (chunk != mthd || ! file.word (length) || length < 6 || length > size - file.at)
            return count;

        const auto format = (uint32_t) ((data[file.at] << 8) | data[file.at + 1]);
        const auto tracks = (uint32_t) ((data[file.at + 2] << 8) | data[file.at + 3]);
        file.at += length;

        if (format > 2 || (format == 0 && tracks != 1))
            return count;

        for (uint32_t t = 0; t < tracks;)
        {
            if (! file.word (chunk) || ! file.word (length) || length > size - file.at)
                return std::nullopt;

            if (chunk == mtrk)
            {
                if (! countTrack (data + file.at, length, count))
                    return std::nullopt;

                ++t;
            }

            file.at += length;
        }

        return count;
    }
}
