/*
 * Builds the bytes of the librarian's files in memory: each writer returns a finished block and
 * leaves storing it to the caller. The calls on Out append in file order, so their sequence is the
 * file layout, and swapping two of them changes what a reader finds at a given place. Single,
 * Multi, collection, session and block files open with the version and a zero byte, Defineables
 * and settings files with the version alone, and SysEx and MIDI files carry neither.
 */
#include "librarian/files/PX_FileWriteFormat.h"

namespace
{
    using Format = PX_ProgramFileFormat;

    // Collects the bytes of one file. The appending calls return the object itself, so a chain of
    // them reads like the layout from left to right.
    struct Out
    {
        juce::MemoryOutputStream stream;

        Out& i32 (int v)
        {
            stream.writeInt (v);
            return *this;
        }   // little-endian
        Out& u8 (int v)
        {
            // Keeps the low eight bits of the number: 255 stays 255, but 256 would be stored as 0.
            stream.writeByte ((char) (juce::uint8) v);
            return *this;
        }
        Out& bytes (const void* data, size_t size)
        {
            // An empty block or comment adds no bytes here, so the length 0 written before it
            // stands alone.
            if (size > 0)
                stream.write (data, size);
            return *this;
        }
        Out& block (const juce::MemoryBlock& m) { return bytes (m.getData(), m.getSize()); }

        /** Length, then the bytes; new layout, so the length is the byte count itself. */
        Out& sized (const juce::MemoryBlock& m)
        {
            i32 ((int) m.getSize());
            return block (m);
        }

        Out& comment (const juce::String& text)
        {
            // Counts UTF-8 bytes, not characters, and no closing zero: a comment of one "ä" is
            // stored as the length 2 and two bytes.
            const auto size = text.getNumBytesAsUTF8();
            i32 ((int) size);
            return bytes (text.toRawUTF8(), size);
        }

        // Five bytes in all: the version as four, then one zero byte.
        Out& header() { return i32 (Format::currentVersion).u8 (0); }

        /** A program's data as the readers take it back: exactly programSize bytes. */
        Out& data (const juce::MemoryBlock& m)
        {
            // The length is taken from the fitted block, not from m, so it matches the bytes that
            // follow it whatever size came in.
            return sized (Format::fitProgramBlock (m.getData(), m.getSize()));
        }

        Out& record (const Format::Record& r) { return data (r.data).comment (r.comment); }

        juce::MemoryBlock result() { return stream.getMemoryBlock(); }
    };
}

juce::MemoryBlock PX_FileWriteFormat::writeSingleFile (const Record& single)
{
    Out out;
    out.header().record (single);
    return out.result();
}

juce::MemoryBlock PX_FileWriteFormat::writeMultiFile (const PX_ProgramFileFormat::MultiFile& multi)
{
    Out out;
    out.header().data (multi.multi.data);

    for (int p = 0; p < Format::numParts; ++p)
    {
        // The number of parts is not stored, so numParts records have to be there: missing parts
        // are filled with empty records, and parts beyond numParts are not written.
        if ((size_t) p < multi.parts.size())
            out.record (multi.parts[(size_t) p]);
        else
            out.record ({});
    }

    out.comment (multi.multi.comment);

    // The reader takes only targets inside the parts; anything else would make the whole
    // file unreadable, so such targets are left out rather than written.
    juce::Array<int> targets;

    // Order and duplicates are kept. With the targets -1, 0 and numParts, just 0 remains.
    for (auto t : multi.splitterTargets)
        if (juce::isPositiveAndBelow (t, Format::numParts) && targets.size() < Format::numParts)
            targets.add (t);

    // When no target is left, the whole tail is missing, its message type included, and the file
    // ends after the Multi's comment.
    if (multi.hasSplitter && ! targets.isEmpty())
    {
        out.i32 (targets.size());

        for (auto t : targets)
            out.i32 (t);

        out.u8 (multi.splitterMessageType);
    }

    return out.result();
}

juce::MemoryBlock PX_FileWriteFormat::writeCollectionFile (const std::vector<Record>& records)
{
    Out out;
    out.header().i32 ((int) records.size());

    for (auto& r : records)
        out.record (r);

    return out.result();
}

juce::MemoryBlock PX_FileWriteFormat::writeSessionFile (const juce::MemoryBlock& sessionBinary)
{
    Out out;
    // No length goes in front of the session: its data is whatever follows the five header bytes.
    out.header().block (sessionBinary);
    return out.result();
}

juce::MemoryBlock PX_FileWriteFormat::writeBlockFile (const std::vector<PX_SmallFileFormat::Pair>& pairs)
{
    Out out;
    // The count is that of the pairs, not of bytes. A pair takes five bytes, so a file of two
    // pairs has 5 + 4 + 10 = 19.
    out.header().i32 ((int) pairs.size());

    for (auto& p : pairs)
        out.i32 (p.parameter).u8 (p.value);

    return out.result();
}

juce::MemoryBlock PX_FileWriteFormat::writeDefineablesFile (const PX_SmallFileFormat::DefineablesFile& d)
{
    Out out;
    // Not header(): no zero byte follows the version here, which makes the file nine numbers, or
    // 36 bytes.
    out.i32 (Format::currentVersion);

    for (int v : { d.def1Mode, d.def1Value, d.def1Global, d.def1Midi, d.def2Mode, d.def2Value, d.def2Global, d.def2Midi })
        out.i32 (v);

    return out.result();
}

juce::MemoryBlock PX_FileWriteFormat::writeSettingsFile (const PX_SmallFileFormat::SettingsFile& s)
{
    const int numbers[] = { s.keyboardInput, s.dataInput, s.dataOutput, s.clockOutput, s.timecodeOutput,
                            s.singleRowHeight, s.multiRowHeight, s.multipartRowHeight, s.clipboardRowHeight,
                            s.undoRowHeight, s.fileRowHeight, s.synthType, s.frameRate,
                            s.hostInputFilter, s.hostOutputFilter, s.keyboardInputFilter, s.dataInputFilter,
                            s.dataOutputFilter, s.globalMidiChannel, s.deviceId, s.midiClockOffset,
                            s.midiTimecodeOffset };
    const bool flags[] = { s.clockFollowsSong, s.timecodeFollowsSong, s.fileBrowserLinked,
                           s.reverseScrolling, s.editPagesLinked };

    // The reader takes a file by these sizes: a field added here without them would be
    // read as the panel fields, or refused.
    constexpr size_t intBytes = 4;
    // The version and 22 numbers take 92 bytes and the five flags make it 97; the two panel
    // numbers bring it to 105 and the last flag to 106.
    static_assert (intBytes * (1 + std::size (numbers)) + std::size (flags) == PX_SmallFileFormat::settingsBaseSize);
    static_assert (PX_SmallFileFormat::settingsBaseSize + 2 * intBytes == PX_SmallFileFormat::settingsWithPanelSize);
    static_assert (PX_SmallFileFormat::settingsWithPanelSize + 1 == PX_SmallFileFormat::settingsFullSize);

    Out out;
    out.i32 (Format::currentVersion);

    for (int v : numbers)
        out.i32 (v);

    for (bool flag : flags)
        out.u8 (flag ? 1 : 0);

    // Written even when the record lacks them, so the file always reaches its full size.
    out.i32 (s.panelDestination.value_or (1));
    out.i32 (s.keyboardLocal.value_or (1));
    out.u8 (s.adjustInputMidiChannel.value_or (false) ? 1 : 0);
    return out.result();
}

juce::MemoryBlock PX_FileWriteFormat::writeSysExFile (const juce::Array<juce::MidiMessage>& messages)
{
    Out out;

    // Messages of other kinds are skipped. Nothing separates the messages, as their own start and
    // end bytes mark where one stops.
    for (auto& m : messages)
        if (m.isSysEx())
            out.bytes (m.getRawData(), (size_t) m.getRawDataSize());

    return out.result();
}

juce::MemoryBlock PX_FileWriteFormat::writeMidiFile (const juce::Array<juce::MidiMessage>& messages)
{
    juce::MidiMessageSequence track;
    // 500000 microseconds a quarter is 120 beats a minute. At 96 ticks a quarter, the step of 10
    // ticks below is about 52 ms.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    double tick = 0.0;

    for (auto& m : messages)
    {
        if (! m.isSysEx())
            continue;

        // Rebuilt from its raw bytes, the message has the time 0. addEvent adds the message's own
        // time to the tick, so a time left on it would shift the event.
        track.addEvent (juce::MidiMessage (m.getRawData(), m.getRawDataSize()), tick);
        tick += 10.0;
    }

    // Ends the track 10 ticks after the last message, or at tick 0 when there was none.
    track.addEvent (juce::MidiMessage::endOfTrack(), tick);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (96);
    file.addTrack (track);

    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}
