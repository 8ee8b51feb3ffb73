#pragma once

#include <JuceHeader.h>
#include <vector>

/** Program dumps of the synthesizer in SysEx files (a plain run of System Exclusive
    messages) and standard MIDI files (SysEx events in their tracks), as the synthesizer
    itself and other editors save them.

    A dump is F0, 00 20 33 01 (checked by its bytes), device id, type (0x10 Single,
    0x11 Multi), bank, program, the program data, checksum and F7. The checksum is not
    checked: files from other tools often carry wrong ones, and the data is still good.
    Longer dumps keep their first 256 data bytes, as the synthesizer input does; other
    SysEx messages in the file (device inquiries, parameter messages) are passed over.
    A dump is one message of one of the two dump lengths. A damaged one (another length, a
    dump that another message or the end of the file breaks off before its F7, stray bytes
    after a dump that end in an F7 of their own, a MIDI track chunk cut short or a MIDI
    track that cannot be read to its end) fails the whole file: a bank that silently lost
    programs, or grew one, would look whole. */
class PX_SysExFileFormat
{
public:
    static constexpr int singleDumpType = 0x10;
    static constexpr int multiDumpType = 0x11;
    /** F0, header, device id, type, bank, program before the data; checksum and F7 after it. */
    static constexpr size_t dumpFrameSize = 11;
    static constexpr size_t dumpDataOffset = 9;
    static constexpr size_t dumpDataSize = 256;
    /** The dump lengths of the generations. */
    static constexpr size_t shortDumpLength = 267, longDumpLength = 524;
    /** Files above this are not program banks; refused before they are read whole. */
    static constexpr juce::int64 maxFileSize = 16 * 1024 * 1024;

    /** A dump's dumpDataSize data bytes, viewed where they lie rather than copied: a bank is
        split into its dumps without a block per dump. */
    struct DumpData
    {
        const juce::uint8* bytes = nullptr;
        size_t size = 0;

        const void* getData() const noexcept { return bytes; }
        size_t getSize() const noexcept { return size; }
        /** A copy, where a block of its own is wanted. */
        juce::MemoryBlock toMemoryBlock() const { return size > 0 ? juce::MemoryBlock (bytes, size) : juce::MemoryBlock(); }
    };

    /** A dump of a file or a message; its data stays valid while the bytes it was read from do. */
    struct Dump
    {
        int type = 0;
        /** dumpDataSize bytes. */
        DumpData data;
        /** The dump's bank and program bytes, which say where the synthesizer keeps it. */
        int bank = 0, program = 0;
    };

    /** True when a dump message of this length is whole: one of the dump lengths. A dump
        cut off anywhere fails this, also one that still holds 256 data bytes, and so does a
        message as long as two dumps. */
    static bool isWholeDumpLength (size_t size) noexcept;

    /** Splits a SysEx file into its messages and keeps the dumps, in file order, as views
        into the file's bytes; every dump of the file is kept, or the file fails. */
    static juce::String readSysExFile (const void* data, size_t size, std::vector<Dump>& dumps);
    /** Reads a standard MIDI file and keeps the dumps of its SysEx events, track by track, as
        views into the file's bytes; an event holding several messages back to back gives each
        dump among them. An escape event (F7) whose bytes hold whole messages gives their
        dumps as a SysEx file's bytes would; one without an F0 is passed over. Bytes after the
        last track are passed over. Every track is read to the end of its chunk: one that
        cannot be (a stray byte, a data byte after a SysEx, escape or meta event, an event
        longer than its track, a dump sent in packets) fails the whole file. */
    static juce::String readMidiFile (const void* data, size_t size, std::vector<Dump>& dumps);

    /** The failure of a file whose dumps are damaged. */
    static const juce::String invalidDataText;

private:
    PX_SysExFileFormat() = delete;
};
