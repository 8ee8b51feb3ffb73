#include "librarian/files/FileReaderFixture.h"

using namespace fileFixtures;

namespace
{
    juce::MemoryBlock join (const juce::Array<juce::MemoryBlock>& parts)
    {
        juce::MemoryBlock all;
        for (auto& p : parts)
            all.append (p.getData(), p.getSize());
        return all;
    }
}

TEST_F (FileReaderTest, OneDumpReplacesTheSelectedSingle)
{
    const auto d = dump (0x10, 5);
    for (const auto& [name, bytes, id] : { std::tuple { "one.syx", d, 12 }, std::tuple { "one.mid", midiFile ({ d }), 16 } })
    {
        SCOPED_TRACE (name);
        select (singles(), 5);
        processor().getSingleProgram (5).setComment ("old");
        ASSERT_EQ (juce::String(), load (&singles(), { write (name, bytes) }, id));
        EXPECT_EQ (dumpData (d), dataOf (processor().getSingleProgram (5)));
        EXPECT_EQ (juce::String ("No Comment"), processor().getSingleProgram (5).getComment());
        EXPECT_EQ (juce::String ("Replaced with File '") + name + "'", undo().getDescription (5, 0));
    }
}

TEST_F (FileReaderTest, SingleListTakesOnlySingleDumpsOfEitherLength)
{
    const auto a = dump (0x10, 1), m = dump (0x11, 2), b = dump (0x10, 3, 524);
    select (singles(), 100);
    ASSERT_EQ (juce::String(), load (&singles(), { write ("mixed.syx", join ({ otherSysEx(), a, m, otherSysEx(), b })) }, 12));
    EXPECT_EQ (dumpData (a), dataOf (processor().getSingleProgram (100)));
    EXPECT_EQ (dumpData (b), dataOf (processor().getSingleProgram (101)));

    // Every Single of the bank names the file in its own history.
    for (int row : { 100, 101 })
        EXPECT_EQ (juce::String ("Replaced with File 'mixed.syx'"), undo().getDescription (row, 0)) << row;
}

TEST_F (FileReaderTest, AWrongDumpLengthChangesNothing)
{
    select (singles(), 0);
    const auto before = snapshot();
    EXPECT_EQ (PX_SysExFileFormat::invalidDataText, load (&singles(), { write ("bad.syx", join ({ dump (0x10, 1), dump (0x10, 2, 268) })) }, 12));
    EXPECT_EQ (before, snapshot());
}

TEST_F (FileReaderTest, TwentyDumpsIntoThePartsFromPartTen)
{
    processor().getApplicationManager().activateMultiProgram (6);
    processor().getApplicationManager().setEditMode (1);
    select (parts(), 9);
    juce::Array<juce::MemoryBlock> dumps;
    for (int i = 0; i < 20; ++i)
        dumps.add (dump (0x10, i));

    ASSERT_EQ (juce::String(), load (&parts(), { write ("bank.syx", join (dumps)) }, 12));
    EXPECT_EQ (dumpData (dumps[0]), dataOf (processor().getMultipartProgram (9, 6)));
    EXPECT_EQ (dumpData (dumps[6]), dataOf (processor().getMultipartProgram (15, 6)));
    EXPECT_EQ (juce::String ("7 Parts replaced from File 'bank.syx'"), undo().getDescription (6, 0));
}

TEST_F (FileReaderTest, MultiDumpsTakeTheSingleDumpsThatFollowAsParts)
{
    auto multiDump = [] (int offset, int linkedProgram) {
        auto d = dump (0x11, offset);
        auto* data = static_cast<juce::uint8*> (d.getData()) + 9;
        for (int p = 0; p < 16; ++p)
        {
            data[32 + p] = 0;                        // bank A
            data[48 + p] = (juce::uint8) (linkedProgram + p);
        }
        return d;
    };

    juce::Array<juce::MemoryBlock> messages { multiDump (1, 0) };
    for (int i = 0; i < 16; ++i)
        messages.add (dump (0x10, 20 + i));
    messages.add (multiDump (2, 40));
    for (int i = 0; i < 3; ++i)
        messages.add (dump (0x10, 60 + i));
    const auto f = write ("multis.syx", join (messages));

    select (multis(), 10);
    ASSERT_EQ (juce::String(), load (&multis(), { f }, 12));
    EXPECT_EQ (dumpData (messages[0]), dataOf (processor().getMultiProgram (10)));
    EXPECT_EQ (dumpData (messages[16]), dataOf (processor().getMultipartProgram (15, 10)));
    EXPECT_EQ (dumpData (messages[17]), dataOf (processor().getMultiProgram (11)));
    EXPECT_EQ (dumpData (messages[20]), dataOf (processor().getMultipartProgram (2, 11)));
    // Parts 4 to 16 of B come from the Singles its links name (A044 onwards).
    const auto linked = dataOf (processor().getSingleProgram (processor().getMultiProgram (11).getLinkedProgramId (3)));
    EXPECT_EQ (linked, dataOf (processor().getMultipartProgram (3, 11)));
    processor().getApplicationManager().setEditMode (1);
    EXPECT_EQ (juce::String ("Replaced with File 'multis.syx'"), undo().getDescription (11, 0));

    // At the last row only A lands; B and its Singles lie past the list.
    select (multis(), 127);
    ASSERT_EQ (juce::String(), load (&multis(), { f }, 12));
    EXPECT_EQ (dumpData (messages[0]), dataOf (processor().getMultiProgram (127)));

    // Single dumps alone change no Multi.
    const auto before = snapshot();
    ASSERT_EQ (juce::String(), load (&multis(), { write ("singles.syx", join ({ messages[1], messages[2] })) }, 12));
    EXPECT_EQ (before, snapshot());
}

TEST_F (FileReaderTest, HostileSysExAndMidiFilesAreRefusedOrIgnored)
{
    select (singles(), 0);
    const auto before = snapshot();
    FileBytes huge;
    huge.fill (1, 0xf0);
    auto big = write ("big.syx", huge);
    {
        juce::FileOutputStream out (big);
        out.setPosition (PX_SysExFileFormat::maxFileSize + 1);
        out.writeByte (0);
    }

    juce::MemoryBlock shortEvent ("\xf0\x00\x20\x33\x01\x00\x10\xf7", 8);
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int id;
        bool fails;
    };
    const Case cases[] = {
        { "noise.mid", juce::MemoryBlock ("MThd\0\0\0\6\0\1\0\1\0\x60MTrk\xff\xff\xff\xff", 22), 16, true },
        { "short.mid", midiFile ({ shortEvent }), 16, true },
        { "cut.mid", midiFile ({ dump (0x10, 1, 200) }), 16, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.fails, load (&singles(), { write (c.name, c.bytes) }, c.id).isNotEmpty());
    }

    EXPECT_TRUE (load (&singles(), { big }, 12).startsWith ("big.syx - "));
    EXPECT_EQ (before, snapshot());
}

TEST_F (FileReaderTest, DumpMessagesHandedOverWholeAreAppliedToo)
{
    select (singles(), 30);
    const auto d = dump (0x10, 5, 524);   // no zero inside the name field, which the program rewrites
    juce::Array<juce::MemoryBlock> messages { otherSysEx(), d };
    PX_FileReadJob job (&singles(), 12, false, 0);
    job.addFile (harness.folder().getChildFile ("given.syx"));
    ASSERT_EQ (juce::String(), reader().replaceProgramsFromSysexDumps (messages, &job));
    EXPECT_EQ (dumpData (d), dataOf (processor().getSingleProgram (30)));

    juce::Array<juce::MemoryBlock> cut { dump (0x10, 1, 100) };
    EXPECT_EQ (PX_SysExFileFormat::invalidDataText, reader().replaceProgramsFromSysexDumps (cut, &job));
}

TEST_F (FileReaderTest, FilesWithoutAProgramDumpChangeNothingAndSayTheyAreCorrupt)
{
    select (singles(), 0);
    const auto before = snapshot();

    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOff (1, 60), 96);
    juce::MidiFile song;
    song.setTicksPerQuarterNote (96);
    song.addTrack (notes);
    juce::MemoryOutputStream songBytes;
    song.writeTo (songBytes);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int id;
    };
    const Case cases[] = {
        { "notes.syx", juce::MemoryBlock ("just some text\n", 15), 12 },
        { "inquiry.syx", otherSysEx(), 12 },
        { "empty.syx", juce::MemoryBlock(), 12 },
        { "none.mid", midiFile ({}), 16 },
        { "inquiry.mid", midiFile ({ otherSysEx() }), 16 },
        { "song.mid", songBytes.getMemoryBlock(), 16 },
        { "text.mid", juce::MemoryBlock ("just some text\n", 15), 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = write (c.name, c.bytes);
        ASSERT_TRUE (file.create());   // the empty one too
        EXPECT_EQ (PX_SysExFileFormat::invalidDataText, load (&singles(), { file }, c.id));
        EXPECT_EQ (before, snapshot());
    }
}

TEST_F (FileReaderTest, AMidiFileWithTheEndOfTrackBehindItsTrackLoads)
{
    // As an emulator saves its dumps: the track ends after the last F7, FF 2F 00 follows it.
    const auto a = dump (0x10, 11), b = dump (0x10, 12);
    select (singles(), 50);
    ASSERT_EQ (juce::String(), load (&singles(), { write ("emulator.mid", emulatorMidiFile ({ { a, b } })) }, 16));
    EXPECT_EQ (dumpData (a), dataOf (processor().getSingleProgram (50)));
    EXPECT_EQ (dumpData (b), dataOf (processor().getSingleProgram (51)));
}
