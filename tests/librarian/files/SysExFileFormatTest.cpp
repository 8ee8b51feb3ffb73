#include <gtest/gtest.h>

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
}

TEST (SysExFileFormat, DumpsOfBothLengthsWithOtherSysExBetween)
{
    const auto a = dump (0x10, 1);
    const auto b = dump (0x11, 2, 524);
    const auto c = dump (0x10, 3, 534);   // two short lengths, one message: still its first 256 bytes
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

TEST (SysExFileFormat, AMessageWithoutItsOwnF0IsMeasuredFromTheOneBefore)
{
    const auto first = dump (0x10, 1);
    const auto second = dump (0x10, 2);
    const auto* rest = static_cast<const char*> (second.getData()) + 1;

    // Without its F0 the second message runs from the first F0: 267 + 266 bytes, no dump length.
    juce::MemoryBlock odd (first);
    odd.append (rest, second.getSize() - 1);
    std::vector<SysExFormat::Dump> dumps;
    EXPECT_EQ (SysExFormat::invalidDataText, SysExFormat::readSysExFile (odd.getData(), odd.getSize(), dumps));

    // One byte more makes it 2 x 267: it loads, as the first dump's data again.
    juce::MemoryBlock even (first);
    even.append ("\x00", 1);
    even.append (rest, second.getSize() - 1);
    ASSERT_EQ (juce::String(), SysExFormat::readSysExFile (even.getData(), even.getSize(), dumps));
    ASSERT_EQ (2u, dumps.size());
    EXPECT_EQ (dumps[0].data.toMemoryBlock(), dumps[1].data.toMemoryBlock());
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
    const juce::MemoryBlock cases[] = {
        juce::MemoryBlock ("\xf0\xf7", 2),
        juce::MemoryBlock ("\xf0\x00\x20\x33\x01\xf7", 6),
        juce::MemoryBlock ("MThd", 4),
        midiFile ({ juce::MemoryBlock ("\xf0\x00\x20\xf7", 4) }),
        midiFile ({}),
    };

    for (const auto& c : cases)
    {
        std::vector<SysExFormat::Dump> dumps;
        EXPECT_EQ (juce::String(), SysExFormat::readSysExFile (c.getData(), c.getSize(), dumps));
        EXPECT_TRUE (dumps.empty());
        EXPECT_EQ (juce::String(), SysExFormat::readMidiFile (c.getData(), c.getSize(), dumps));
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
