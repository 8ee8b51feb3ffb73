#include <gtest/gtest.h>
#include <cstring>

#include "librarian/files/PX_SysExFileFormat.h"
#include "librarian/files/FileFixtures.h"

using namespace fileFixtures;
using SysExFormat = PX_SysExFileFormat;

namespace
{
    juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock all;
        for (auto& p : parts)
            all.append (p.getData(), p.getSize());
        return all;
    }

    juce::MemoryBlock dataOf (const juce::MemoryBlock& dumpMessage)
    {
        return juce::MemoryBlock (static_cast<const char*> (dumpMessage.getData()) + 9, 256);
    }

    /** The MIDI file gives the dumps of all at these indices, in order, with their data, type
        and program number; with no indices it is refused and gives none. */
    void expectMidiFileDumps (const juce::MemoryBlock& midi, const std::vector<juce::MemoryBlock>& all, const std::vector<size_t>& loaded)
    {
        std::vector<SysExFormat::Dump> dumps;
        const auto result = SysExFormat::readMidiFile (midi.getData(), midi.getSize(), dumps);

        if (loaded.empty())
        {
            EXPECT_EQ (SysExFormat::invalidDataText, result);
            EXPECT_TRUE (dumps.empty());
            return;
        }

        ASSERT_EQ (juce::String(), result);
        ASSERT_EQ (loaded.size(), dumps.size());
        for (size_t k = 0; k < dumps.size(); ++k)
        {
            const auto& d = all[loaded[k]];
            EXPECT_EQ (dataOf (d), dumps[k].data.toMemoryBlock()) << k;
            EXPECT_EQ (static_cast<const juce::uint8*> (d.getData())[6], dumps[k].type) << k;
            EXPECT_EQ ((int) loaded[k], dumps[k].program) << k;
        }
    }
}

TEST (SysExFileFormat, DumpsOfBothLengthsWithOtherSysExBetween)
{
    const auto a = dump (0x10, 1);
    const auto b = dump (0x11, 2, 524);
    const auto c = dump (0x10, 3, 524);   // the longer dump keeps its first 256 bytes
    const auto file = join ({ otherSysEx(), a, otherSysEx(), b, c });

    std::vector<SysExFormat::Dump> dumps;
    ASSERT_EQ (juce::String(), SysExFormat::readSysExFile (file.getData(), file.getSize(), dumps));
    ASSERT_EQ (3u, dumps.size());
    EXPECT_EQ (0x10, dumps[0].type);
    EXPECT_EQ (dataOf (a), dumps[0].data.toMemoryBlock());
    EXPECT_EQ (0x11, dumps[1].type);
    EXPECT_EQ (dataOf (b), dumps[1].data.toMemoryBlock());
    EXPECT_EQ (dataOf (c), dumps[2].data.toMemoryBlock());

    const auto midi = midiFile ({ a, otherSysEx(), b });
    ASSERT_EQ (juce::String(), SysExFormat::readMidiFile (midi.getData(), midi.getSize(), dumps));
    ASSERT_EQ (2u, dumps.size());
    EXPECT_EQ (dataOf (b), dumps[1].data.toMemoryBlock());
}

TEST (SysExFileFormat, ABankOf128Dumps)
{
    juce::MemoryBlock bank;
    for (int i = 0; i < 128; ++i)
    {
        const auto d = dump (0x10, i, 267, 1, i);
        bank.append (d.getData(), d.getSize());
    }
    std::vector<SysExFormat::Dump> dumps;
    ASSERT_EQ (juce::String(), SysExFormat::readSysExFile (bank.getData(), bank.getSize(), dumps));
    EXPECT_EQ (128u, dumps.size());
}

TEST (SysExFileFormat, WrongDumpLengthsFailTheWholeFile)
{
    const auto file = join ({ dump (0x10, 1), dump (0x10, 2, 268) });
    std::vector<SysExFormat::Dump> dumps;
    EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readSysExFile (file.getData(), file.getSize(), dumps));
    EXPECT_TRUE (dumps.empty() || dumps.size() == 1);

    const auto shortMidi = midiFile ({ dump (0x10, 1, 100) });
    EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readMidiFile (shortMidi.getData(), shortMidi.getSize(), dumps));
}

// Bytes between two dumps that end in an F7 of their own, without an F0, would be measured
// from the dump's F0: a message that holds the dump and the stray bytes. At the length of two
// dumps that looked whole and loaded the first dump twice, a program the file never held.
TEST (SysExFileFormat, StrayBytesEndingInAnF7AfterADumpFailTheWholeFile)
{
    const auto first = dump (0x10, 1, 267, 1, 0), second = dump (0x10, 2, 267, 1, 1);
    const auto long1 = dump (0x10, 3, 524, 1, 0);
    auto junk = [] (size_t n) {
        FileBytes b;
        b.fill (n, 0x11).u8 (0xf7);
        return b.block;
    };
    const auto rest = juce::MemoryBlock (static_cast<const char*> (second.getData()) + 1, second.getSize() - 1);

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
    };
    const Case cases[] = {
        { "266 bytes and an F7: two short dumps long", join ({ first, junk (266), second }) },
        { "265 bytes and an F7", join ({ first, junk (265), second }) },
        { "a dump without its F0", join ({ first, rest }) },
        { "a dump without its F0, one byte before it", join ({ first, juce::MemoryBlock ("\x00", 1), rest }) },
        { "a second F7 right after the dump", join ({ first, juce::MemoryBlock ("\xf7", 1), second }) },
        { "523 bytes and an F7 after a long dump", join ({ long1, junk (523), second }) },
        { "at the end of the file", join ({ first, second, junk (266) }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<SysExFormat::Dump> dumps;
        EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readSysExFile (c.file.getData(), c.file.getSize(), dumps));
        EXPECT_TRUE (dumps.empty());

        // In a MIDI file's SysEx event the same bytes fail it too.
        const auto midi = midiFile ({ c.file });
        EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readMidiFile (midi.getData(), midi.getSize(), dumps));
    }

    // After a message that is no dump, stray bytes to an F7 are passed over with it.
    const auto file = join ({ first, otherSysEx(), junk (266), second });
    std::vector<SysExFormat::Dump> dumps;
    ASSERT_EQ (juce::String(), SysExFormat::readSysExFile (file.getData(), file.getSize(), dumps));
    ASSERT_EQ (2u, dumps.size());
    EXPECT_EQ (dataOf (first), dumps[0].data.toMemoryBlock());
    EXPECT_EQ (dataOf (second), dumps[1].data.toMemoryBlock());
}

// A dump is one message of one of the two dump lengths: a message as long as two dumps (or
// any other multiple) holds no two dumps and is no whole one, and a message with a dump's
// header and type that is too short for a dump is a dump cut off.
TEST (SysExFileFormat, AMessageOfAnyOtherLengthThanADumpsFailsTheWholeFile)
{
    const auto a = dump (0x10, 1);
    std::vector<juce::MemoryBlock> damaged { juce::MemoryBlock ("\xf0\x00\x20\x33\x01\x10\x11\xf7", 8) };
    for (const int length : { 11, 266, 268, 523, 525, 534, 801, 1048, 1068 })
        damaged.push_back (dump (0x11, 2, (size_t) length));

    for (const auto& d : damaged)
    {
        SCOPED_TRACE (d.getSize());
        std::vector<SysExFormat::Dump> dumps;
        const auto file = join ({ a, d });
        EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readSysExFile (file.getData(), file.getSize(), dumps));
        const auto midi = midiFile ({ a, d });
        EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readMidiFile (midi.getData(), midi.getSize(), dumps));
    }
}

// Some tools write a bank into a MIDI file with several dumps in one SysEx event, each with its
// own F0 and F7. Each dump of the event is taken, in order, as a SysEx file gives them; an
// event whose dumps do not split whole fails the file.
TEST (SysExFileFormat, DumpsPackedInOneMidiEventAreEachTaken)
{
    std::vector<juce::MemoryBlock> six;
    for (int i = 0; i < 6; ++i)
        six.push_back (dump (i == 3 ? 0x11 : 0x10, 10 * i, i == 4 ? 524 : 267, 1, i));

    const auto cut = juce::MemoryBlock (six[1].getData(), 100);

    struct Case
    {
        const char* name;
        juce::Array<juce::MemoryBlock> events;
        std::vector<size_t> loaded;   // indices into six; none: refused
    };
    const Case cases[] = {
        { "two to an event", { join ({ six[0], six[1] }), join ({ six[2], six[3] }), join ({ six[4], six[5] }) }, { 0, 1, 2, 3, 4, 5 } },
        { "all six in one event", { join ({ six[0], six[1], six[2], six[3], six[4], six[5] }) }, { 0, 1, 2, 3, 4, 5 } },
        { "with another message between", { join ({ six[0], otherSysEx(), six[1] }), six[2] }, { 0, 1, 2 } },
        { "the second one cut off", { join ({ six[0], cut, six[2] }) }, {} },
        { "the second one without its F0", { join ({ six[0], juce::MemoryBlock (static_cast<const char*> (six[1].getData()) + 1, 266) }) }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectMidiFileDumps (midiFile (c.events), six, c.loaded);
    }
}

// Some tools write each dump of a bank into a MIDI file as an escape event (F7, length, the
// message's bytes from its F0 to its F7), alone or among SysEx events. Such an event is read as
// the bytes of a SysEx file are: each dump is taken in order, and a damaged one fails the file.
// A dump begun in one event and finished in another is sent in packets, which is refused.
TEST (SysExFileFormat, DumpsInEscapeEventsAreTakenAsInASysExFile)
{
    std::vector<juce::MemoryBlock> six;
    for (int i = 0; i < 6; ++i)
        six.push_back (dump (i == 3 ? 0x11 : 0x10, 10 * i, i == 4 ? 524 : 267, 1, i));

    auto sysEx = [&] (size_t i) { return sysExEvent (six[i]); };
    auto escaped = [&] (size_t i) { return escapeEvent (six[i]); };
    auto part = [] (const juce::MemoryBlock& m, size_t from, size_t to) {
        return juce::MemoryBlock (static_cast<const char*> (m.getData()) + from, to - from);
    };
    FileBytes junk;
    junk.fill (266, 0x11).u8 (0xf7);

    struct Case
    {
        const char* name;
        std::vector<juce::MemoryBlock> events;
        std::vector<size_t> loaded;   // indices into six; none: refused
    };
    const Case cases[] = {
        { "three SysEx events, then three escape events", { sysEx (0), sysEx (1), sysEx (2), escaped (3), escaped (4), escaped (5) }, { 0, 1, 2, 3, 4, 5 } },
        { "all six in escape events", { escaped (0), escaped (1), escaped (2), escaped (3), escaped (4), escaped (5) }, { 0, 1, 2, 3, 4, 5 } },
        { "several messages to an escape event", { escapeEvent (join ({ six[0], six[1] })), sysEx (2), escapeEvent (join ({ six[3], otherSysEx(), six[4], six[5] })) }, { 0, 1, 2, 3, 4, 5 } },
        { "an escaped real-time byte between", { sysEx (0), escapeEvent (juce::MemoryBlock ("\xf8", 1)), escaped (1) }, { 0, 1 } },
        { "a dump begun in a SysEx event, ended in an escape event", { sysEx (0), sysExEvent (part (six[1], 0, 100)), escapeEvent (part (six[1], 100, 267)), sysEx (2) }, {} },
        { "a dump split between two escape events", { escaped (0), escapeEvent (part (six[1], 0, 100)), escapeEvent (part (six[1], 100, 267)) }, {} },
        { "a dump cut off in an escape event", { escaped (0), escapeEvent (part (six[1], 0, 100)), sysEx (2) }, {} },
        { "stray bytes ending in an F7 after a dump in an escape event", { escapeEvent (join ({ six[0], junk.block })), sysEx (1) }, {} },
        { "a dump of 268 bytes in an escape event", { escaped (0), escapeEvent (dump (0x10, 1, 268)) }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FileBytes track;
        for (auto& e : c.events)
            track.raw (e);
        track.u8 (0).u8 (0xff).u8 (0x2f).u8 (0);
        expectMidiFileDumps (midiFileOfTracks ({ track.block }), six, c.loaded);
    }
}

// A SysEx, escape or meta event ends the running status, as the file format has it, and so
// does a system common message. A data byte right after one is a damaged track; read on
// under the status of an earlier channel message, it took the next dump's delta time, F0 and
// length for events and lost that dump.
TEST (SysExFileFormat, ADataByteAfterASysExOrMetaEventFailsTheWholeFile)
{
    std::vector<juce::MemoryBlock> events;
    for (int i = 0; i < 6; ++i)
        events.push_back (sysExEvent (dump (0x10, 10 * i, 267, 1, i)));

    auto bytes = [] (std::initializer_list<int> list) {
        FileBytes f;
        for (int v : list)
            f.u8 (v);
        return f.block;
    };

    struct Source
    {
        const char* name;
        juce::MemoryBlock channelMessage;
    };
    const Source sources[] = {
        { "Program Change", bytes ({ 0, 0xc0, 5 }) },
        { "Channel Pressure", bytes ({ 0, 0xd3, 0x40 }) },
        { "Note On", bytes ({ 0, 0x90, 60, 100 }) },
    };
    const auto text = bytes ({ 0, 0xff, 0x01, 3, 'a', 'b', 'c' });
    const auto escapedByte = escapeEvent (bytes ({ 0xf8 }));

    struct Between
    {
        const char* name;
        juce::MemoryBlock event;
    };
    const Between betweens[] = {
        { "a text event", text },
        { "an escaped real-time byte", escapedByte },
        { "an escape event holding a dump", escapeEvent (dump (0x10, 70, 267, 1, 7)) },
        { "a Tune Request", bytes ({ 0, 0xf6 }) },
    };

    for (const auto& source : sources)
    {
        SCOPED_TRACE (source.name);

        // After each dump, and after a text event between the dumps.
        for (size_t after = 0; after < events.size(); ++after)
        {
            for (const bool afterText : { false, true })
            {
                for (int stray = 0; stray < 0x80; ++stray)
                {
                    FileBytes track;
                    track.raw (source.channelMessage);
                    for (size_t i = 0; i < events.size(); ++i)
                    {
                        track.raw (events[i]);
                        if (i == after)
                            track.raw (afterText ? text : juce::MemoryBlock()).u8 (stray);
                    }
                    track.raw (bytes ({ 0, 0xff, 0x2f, 0 }));

                    const auto file = midiFileOfTracks ({ track.block });
                    std::vector<SysExFormat::Dump> dumps;
                    const auto result = SysExFormat::readMidiFile (file.getData(), file.getSize(), dumps);

                    if (result != SysExFormat::invalidDataText)
                    {
                        ADD_FAILURE() << "byte " << stray << " after dump " << after << (afterText ? " and a text event" : "")
                                      << " read as a track of " << dumps.size() << " dumps";
                        return;
                    }
                }
            }
        }

        // Right after the channel message, before the first dump: no SysEx event between.
        for (const auto& between : betweens)
        {
            for (int stray = 0; stray < 0x80; ++stray)
            {
                FileBytes track;
                track.raw (source.channelMessage).raw (between.event).u8 (stray);
                for (auto& e : events)
                    track.raw (e);
                track.raw (bytes ({ 0, 0xff, 0x2f, 0 }));

                const auto file = midiFileOfTracks ({ track.block });
                std::vector<SysExFormat::Dump> dumps;
                const auto result = SysExFormat::readMidiFile (file.getData(), file.getSize(), dumps);

                if (result != SysExFormat::invalidDataText)
                {
                    ADD_FAILURE() << "byte " << stray << " after " << between.name << " read as a track of " << dumps.size() << " dumps";
                    return;
                }
            }
        }

        // Without the stray byte all six load.
        FileBytes track;
        track.raw (source.channelMessage).raw (text).raw (escapedByte);
        for (auto& e : events)
            track.raw (e).raw (text);
        const auto file = midiFileOfTracks ({ track.block });
        std::vector<SysExFormat::Dump> dumps;
        ASSERT_EQ (juce::String(), SysExFormat::readMidiFile (file.getData(), file.getSize(), dumps));
        EXPECT_EQ (6u, dumps.size());
    }
}

TEST (SysExFileFormat, AMessageStartsAtTheLastF0BeforeItsF7)
{
    const auto d = dump (0x10, 1);

    // Stray starts before the dump, and a last message, no dump, that never ends.
    const auto file = join ({ juce::MemoryBlock ("\xf0\x01\xf0\x02", 4), d, juce::MemoryBlock ("\xf0\x7e\x7f", 3) });
    std::vector<SysExFormat::Dump> dumps;
    ASSERT_EQ (juce::String(), SysExFormat::readSysExFile (file.getData(), file.getSize(), dumps));
    ASSERT_EQ (1u, dumps.size());
    EXPECT_EQ (dataOf (d), dumps[0].data.toMemoryBlock());
}

TEST (SysExFileFormat, HostileInputsLoadNothingAndNeverReadPast)
{
    // A dump's header cut short by an F7 is a damaged dump, as one cut short in its data is.
    struct Case
    {
        juce::MemoryBlock bytes;
        bool damaged;
    };
    const Case cases[] = {
        { juce::MemoryBlock ("\xf0\xf7", 2), false },
        { juce::MemoryBlock ("\xf0\x00\x20\x33\x01\xf7", 6), true },
        { juce::MemoryBlock ("MThd", 4), false },
        { midiFile ({ juce::MemoryBlock ("\xf0\x00\x20\xf7", 4) }), true },
        { midiFile ({}), false },
    };

    for (const auto& c : cases)
    {
        const auto* bytes = c.bytes.getData();
        const auto size = c.bytes.getSize();
        const bool isMidiFile = c.bytes.getSize() > 4 && std::memcmp (bytes, "MThd", 4) == 0;
        const auto expected = c.damaged ? SysExFormat::invalidDataText : juce::String();
        std::vector<SysExFormat::Dump> dumps;
        EXPECT_EQ (isMidiFile ? juce::String() : expected, SysExFormat::readSysExFile (bytes, size, dumps));
        EXPECT_TRUE (dumps.empty());
        EXPECT_EQ (isMidiFile ? expected : juce::String(), SysExFormat::readMidiFile (bytes, size, dumps));
        EXPECT_TRUE (dumps.empty());
    }
}

TEST (SysExFileFormat, MidiFilesKeepTheDumpsOfEveryTrack)
{
    const auto a = dump (0x10, 1), b = dump (0x10, 2), c = dump (0x11, 3);

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        std::vector<juce::MemoryBlock> expected;
    };
    const Case cases[] = {
        { "end of track behind the chunk", emulatorMidiFile ({ { a, b } }), { dataOf (a), dataOf (b) } },
        { "two tracks", emulatorMidiFile ({ { a }, { otherSysEx(), c } }), { dataOf (a), dataOf (c) } },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        std::vector<SysExFormat::Dump> dumps;
        ASSERT_EQ (juce::String(), SysExFormat::readMidiFile (k.file.getData(), k.file.getSize(), dumps));
        std::vector<juce::MemoryBlock> data;
        for (auto& d : dumps)
            data.push_back (d.data.toMemoryBlock());
        EXPECT_EQ (k.expected, data);
    }
}

// A file cut off inside a dump (a bank copied short, a download broken off) must not look
// like a smaller bank: the programs after the cut would vanish without a word.
TEST (SysExFileFormat, ACutOffDumpFailsTheWholeFile)
{
    juce::MemoryBlock bank;
    for (int i = 0; i < 128; ++i)
    {
        const auto d = dump (0x10, i, 524, 1, i);
        bank.append (d.getData(), d.getSize());
    }

    const auto a = dump (0x10, 1), b = dump (0x11, 2);
    auto cut = [] (const juce::MemoryBlock& m, size_t bytes) { return juce::MemoryBlock (m.getData(), bytes); };

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
    };
    const Case sysExCases[] = {
        { "a bank of 128 cut at 30,000 bytes", cut (bank, 30000) },
        { "the last dump without its F7", cut (join ({ a, b }), a.getSize() + b.getSize() - 1) },
        { "the last dump cut in its header", join ({ a, juce::MemoryBlock ("\xf0\x00\x20", 3) }) },
        { "the last dump cut right after its F0", join ({ a, juce::MemoryBlock ("\xf0", 1) }) },
        { "a dump broken off by the next one", join ({ cut (a, 100), b }) },
    };

    for (const auto& c : sysExCases)
    {
        SCOPED_TRACE (c.name);
        std::vector<SysExFormat::Dump> dumps;
        EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readSysExFile (c.file.getData(), c.file.getSize(), dumps));
    }

    // A MIDI file cut short: its track chunk claims more than the file holds, or a track
    // it counts is missing; and a dump event cut short inside a whole chunk.
    const auto twoTracks = emulatorMidiFile ({ { a }, { b } });
    auto shortLong = cut (dump (0x10, 3, 524), 399);
    shortLong.append ("\xf7", 1);
    const Case midiCases[] = {
        { "the last track cut short", emulatorMidiFile ({ { a }, { b } }, 40) },
        { "the only track cut short", emulatorMidiFile ({ { a, b } }, 40) },
        { "the file ends before its last track", cut (twoTracks, twoTracks.getSize() - 3 - b.getSize() - 3 - 8) },
        { "a 524-byte dump event cut to 400 bytes", midiFile ({ a, shortLong }) },
    };

    for (const auto& c : midiCases)
    {
        SCOPED_TRACE (c.name);
        std::vector<SysExFormat::Dump> dumps;
        EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readMidiFile (c.file.getData(), c.file.getSize(), dumps));
    }

    // The whole files still load.
    std::vector<SysExFormat::Dump> dumps;
    ASSERT_EQ (juce::String(), SysExFormat::readSysExFile (bank.getData(), bank.getSize(), dumps));
    EXPECT_EQ (128u, dumps.size());
    ASSERT_EQ (juce::String(), SysExFormat::readMidiFile (twoTracks.getData(), twoTracks.getSize(), dumps));
    EXPECT_EQ (2u, dumps.size());
}
