#pragma once

#include <JuceHeader.h>
#include <cstring>
#include <vector>

/** Little-endian byte builders for the file-format tests: every fixture is written field
    by field here, so a test shows exactly which bytes a file holds. */
namespace fileFixtures
{
    struct FileBytes
    {
        juce::MemoryBlock block;

        FileBytes& i32 (int v)
        {
            const juce::uint32 u = (juce::uint32) v;
            const juce::uint8 b[] = { (juce::uint8) u, (juce::uint8) (u >> 8), (juce::uint8) (u >> 16), (juce::uint8) (u >> 24) };
            block.append (b, 4);
            return *this;
        }
        FileBytes& i16 (int v)
        {
            const juce::uint8 b[] = { (juce::uint8) v, (juce::uint8) ((unsigned) v >> 8) };
            block.append (b, 2);
            return *this;
        }
        FileBytes& u8 (int v)
        {
            const auto b = (juce::uint8) v;
            block.append (&b, 1);
            return *this;
        }
        // One append: a byte at a time reallocates the block each time, which is quadratic
        // under the sanitizer's allocator for the large fills.
        FileBytes& fill (size_t n, int v)
        {
            const auto start = block.getSize();
            block.setSize (start + n, false);
            std::memset (static_cast<char*> (block.getData()) + start, v & 0xff, n);
            return *this;
        }
        FileBytes& raw (const juce::MemoryBlock& m)
        {
            block.append (m.getData(), m.getSize());
            return *this;
        }
        FileBytes& text (const juce::String& s)
        {
            block.append (s.toRawUTF8(), s.getNumBytesAsUTF8());
            return *this;
        }
        /** The low bytes of v, most significant first, as standard MIDI files hold numbers. */
        FileBytes& bigEndian (juce::uint32 v, int bytes)
        {
            for (int i = bytes - 1; i >= 0; --i)
                u8 ((int) ((v >> (8 * i)) & 0xff));
            return *this;
        }

        const void* data() const { return block.getData(); }
        size_t size() const { return block.getSize(); }
    };

    inline int lengthField (int bytes, bool newLayout) { return newLayout ? bytes : bytes - 1; }

    /** A 256-byte program of 7-bit bytes (i + offset) & 0x7f, as the synthesizer's are. */
    inline juce::MemoryBlock program (int offset)
    {
        juce::MemoryBlock m (256);
        for (int i = 0; i < 256; ++i)
            m[i] = (char) (juce::uint8) ((i + offset) & 0x7f);
        return m;
    }

    /** Data length, data, comment length, comment, as a program record stores them. */
    inline FileBytes& record (FileBytes& b, const juce::MemoryBlock& data, const juce::String& comment, bool newLayout)
    {
        b.i32 (lengthField ((int) data.getSize(), newLayout)).raw (data);
        b.i32 (lengthField ((int) comment.getNumBytesAsUTF8(), newLayout)).text (comment);
        return b;
    }

    inline FileBytes singleFile (int version, const juce::MemoryBlock& data, const juce::String& comment)
    {
        FileBytes b;
        b.i32 (version).u8 (0);
        const bool newLayout = (version < 1000 ? version * 10 : version) > 3500;
        return record (b, data, comment, newLayout), b;
    }

    inline FileBytes multiFile (int version, int offset, const juce::String& comment)
    {
        FileBytes b;
        const bool newLayout = (version < 1000 ? version * 10 : version) > 3500;
        b.i32 (version).u8 (0);
        const auto multi = program (offset);
        b.i32 (lengthField (256, newLayout)).raw (multi);
        for (int p = 0; p < 16; ++p)
            record (b, program (offset + 1 + p), "part " + juce::String (p + 1), newLayout);
        b.i32 (lengthField ((int) comment.getNumBytesAsUTF8(), newLayout)).text (comment);
        return b;
    }

    inline FileBytes collectionFile (int version, int count, int offset)
    {
        FileBytes b;
        const bool newLayout = (version < 1000 ? version * 10 : version) > 3500;
        b.i32 (version).u8 (0).i32 (count);
        for (int i = 0; i < count; ++i)
            record (b, program (offset + i), "c" + juce::String (i), newLayout);
        return b;
    }

    /** A program dump: F0 header, device id, type, bank, program, data, checksum, F7;
        length is the whole message (267 or 524 for the generations). */
    inline juce::MemoryBlock dump (int type, int dataOffset, size_t length = 267, int bank = 0, int number = 0)
    {
        FileBytes b;
        b.u8 (0xf0).u8 (0x00).u8 (0x20).u8 (0x33).u8 (0x01).u8 (0x10).u8 (type).u8 (bank).u8 (number);
        for (size_t i = 0; i + 11 < length; ++i)
            b.u8 ((int) ((i + (size_t) dataOffset) & 0x7f));
        b.u8 (0x55).u8 (0xf7);   // a wrong checksum: files load anyway
        return b.block;
    }

    /** A Single dump of 267 bytes as dump makes it (bank 1, that program number and data
        offset) whose ten name bytes (data bytes 240 to 249) are the given ones, zero-padded. */
    inline juce::MemoryBlock singleDumpNamed (const std::vector<juce::uint8>& name, int number)
    {
        auto d = dump (0x10, number, 267, 1, number);
        auto* data = static_cast<juce::uint8*> (d.getData()) + 9;

        for (size_t i = 0; i < 10; ++i)
            data[240 + i] = i < name.size() ? name[i] : 0;

        return d;
    }

    /** A SysEx message that is no dump (a universal device inquiry). */
    inline juce::MemoryBlock otherSysEx()
    {
        FileBytes b;
        b.u8 (0xf0).u8 (0x7e).u8 (0x7f).u8 (0x06).u8 (0x01).u8 (0xf7);
        return b.block;
    }

    /** A standard MIDI file of one track holding the messages as SysEx events. */
    inline juce::MemoryBlock midiFile (const juce::Array<juce::MemoryBlock>& messages)
    {
        juce::MidiMessageSequence track;
        double t = 0;
        for (auto& m : messages)
            track.addEvent (juce::MidiMessage (m.getData(), (int) m.getSize(), t++));
        track.updateMatchedPairs();
        juce::MidiFile file;
        file.setTicksPerQuarterNote (96);
        file.addTrack (track);
        juce::MemoryOutputStream out;
        file.writeTo (out);
        return out.getMemoryBlock();
    }

    /** A variable-length number of a MIDI file: seven bits a byte, the high bit on every byte but the last. */
    inline juce::MemoryBlock varLength (juce::uint32 v)
    {
        FileBytes b;
        for (int shift = 21; shift > 0; shift -= 7)
            if (v >> shift)
                b.u8 ((int) (0x80 | ((v >> shift) & 0x7f)));
        b.u8 ((int) (v & 0x7f));
        return b.block;
    }

    /** A SysEx event of a MIDI track: delta time 0, F0, the length of the rest, the rest (to F7). */
    inline juce::MemoryBlock sysExEvent (const juce::MemoryBlock& message)
    {
        FileBytes b;
        b.u8 (0).u8 (0xf0).raw (varLength ((juce::uint32) message.getSize() - 1));
        b.block.append (static_cast<const char*> (message.getData()) + 1, message.getSize() - 1);
        return b.block;
    }

    /** An escape event of a MIDI track: delta time 0, F7, the length of the bytes, the bytes
        as they stand (whole messages keep their own F0 and F7). */
    inline juce::MemoryBlock escapeEvent (const juce::MemoryBlock& bytes)
    {
        FileBytes b;
        b.u8 (0).u8 (0xf7).raw (varLength ((juce::uint32) bytes.getSize())).raw (bytes);
        return b.block;
    }

    /** The header chunk of a standard MIDI file of that format and number of tracks, at 96
        ticks a quarter. */
    inline FileBytes midiFileHeader (int format, size_t numTracks)
    {
        FileBytes file;
        file.text ("MThd").bigEndian (6, 4).bigEndian ((juce::uint32) format, 2).bigEndian ((juce::uint32) numTracks, 2).bigEndian (96, 2);
        return file;
    }

    /** A standard MIDI file (format 1, 96 ticks a quarter) whose track chunks hold these
        bytes as they stand, each chunk's length the length of its bytes. */
    inline juce::MemoryBlock midiFileOfTracks (const std::vector<juce::MemoryBlock>& tracks)
    {
        auto file = midiFileHeader (1, tracks.size());

        for (auto& t : tracks)
            file.text ("MTrk").bigEndian ((juce::uint32) t.getSize(), 4).raw (t);
        return file.block;
    }

    /** A standard MIDI file written byte by byte, as some emulators save their dumps: each
        track holds the messages as SysEx events (delta 0, F0, length, the rest to F7) and
        its chunk ends right after the last F7; the end-of-track event FF 2F 00 follows the
        last chunk, without a delta time. With cutBy > 0 the last track's chunk claims that
        many bytes more than the file holds. */
    inline juce::MemoryBlock emulatorMidiFile (const std::vector<std::vector<juce::MemoryBlock>>& tracks, size_t cutBy = 0)
    {
        auto file = midiFileHeader (tracks.size() > 1 ? 1 : 0, tracks.size());

        for (size_t t = 0; t < tracks.size(); ++t)
        {
            FileBytes track;
            for (auto& m : tracks[t])
            {
                const auto length = (juce::uint32) m.getSize() - 1;
                track.u8 (0).u8 (0xf0);
                if (length >= 0x80)
                    track.u8 ((int) (0x80 | (length >> 7)));
                track.u8 ((int) (length & 0x7f));
                track.block.append (static_cast<const char*> (m.getData()) + 1, length);
            }

            file.text ("MTrk").bigEndian ((juce::uint32) (track.size() + (t == tracks.size() - 1 ? cutBy : 0)), 4).raw (track.block);
        }

        file.u8 (0xff).u8 (0x2f).u8 (0x00);
        return file.block;
    }
}
