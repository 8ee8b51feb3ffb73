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

// The synthesizer's own Multi bank dump puts each Multi's 16 parts (Single dumps with bank
// byte 0x20 + the Multi's number, program byte the part) BEFORE the Multi; its arrangement
// dump puts them after the one Multi with bank byte 0. Both, and a file mixing them, load
// into the Multi list with every Multi holding its own parts; a part as far from the Multi
// of its number before it as from the one after it goes to the one after it.
TEST_F (FileReaderTest, MultiBankAndArrangementDumpsGiveEachMultiItsOwnParts)
{
    // Every dump of the file its own content: data bytes 0 to 2 say which one it is.
    int serial = 0;
    auto tagged = [&serial] (int type, int length, int bank, int number) {
        auto d = dump (type, serial % 100, (size_t) length, bank, number);
        auto* data = static_cast<juce::uint8*> (d.getData()) + 9;
        data[0] = (juce::uint8) (serial & 0x7f);
        data[1] = (juce::uint8) ((serial >> 7) & 0x7f);
        data[2] = (juce::uint8) type;
        ++serial;
        return d;
    };

    struct Layout
    {
        const char* name;
        juce::Array<juce::MemoryBlock> messages;
        // For each Multi row from 0: its Multi dump and its 16 part dumps.
        std::vector<std::pair<juce::MemoryBlock, std::vector<juce::MemoryBlock>>> expected;
    };
    std::vector<Layout> layouts;

    auto addParts = [&] (Layout& l, int bank, bool reversed) {
        std::vector<juce::MemoryBlock> parts (16);
        for (int i = 0; i < 16; ++i)
        {
            const int p = reversed ? 15 - i : i;
            parts[(size_t) p] = tagged (0x10, 524, bank, bank == 0 ? i : p);
            l.messages.add (parts[(size_t) p]);
        }
        return parts;
    };
    auto addMulti = [&] (Layout& l, int bank, int number) {
        const auto m = tagged (0x11, 267, bank, number);
        l.messages.add (m);
        return m;
    };

    {
        // As the synthesizer dumps its Multi bank.
        Layout l { "Multi bank", {}, {} };
        for (int m = 0; m < 16; ++m)
        {
            auto parts = addParts (l, 0x20 + m, false);
            l.expected.push_back ({ addMulti (l, 0x32, m), parts });
        }
        for (int m = 16; m < 128; ++m)
            addMulti (l, 0x32, m);
        layouts.push_back (std::move (l));
    }
    {
        // As the synthesizer dumps one arrangement.
        Layout l { "arrangement", {}, {} };
        const auto m = addMulti (l, 0, 0);
        l.expected.push_back ({ m, addParts (l, 0, false) });
        layouts.push_back (std::move (l));
    }
    {
        // An arrangement, a Multi with its parts before it, one with its parts after it (in
        // reverse order), and a stored Multi with its parts after it as this plug-in saves it.
        Layout l { "mixed", {}, {} };
        auto m = addMulti (l, 0, 0);
        l.expected.push_back ({ m, addParts (l, 0, false) });
        auto parts = addParts (l, 0x21, false);
        l.expected.push_back ({ addMulti (l, 0x32, 1), parts });
        m = addMulti (l, 0x32, 2);
        l.expected.push_back ({ m, addParts (l, 0x22, true) });
        m = addMulti (l, 1, 3);
        l.expected.push_back ({ m, addParts (l, 0, false) });
        layouts.push_back (std::move (l));
    }
    {
        // Two Multis of number 0, as two bank dumps joined give them, their parts before
        // them: the second one's part 15 stands between the two, as far from the one
        // before it as from the one after it, and goes to the one after it. (The first
        // one's part 15 leads the file, so that no other part ties.)
        Layout l { "tie", {}, {} };
        std::vector<juce::MemoryBlock> first (16), second (16);
        first[15] = tagged (0x10, 524, 0x20, 15);
        l.messages.add (first[15]);
        for (int p = 0; p < 15; ++p)
            l.messages.add (first[(size_t) p] = tagged (0x10, 524, 0x20, p));
        const auto firstMulti = addMulti (l, 0x32, 0);
        second[15] = tagged (0x10, 524, 0x20, 15);
        l.messages.add (second[15]);
        const auto secondMulti = addMulti (l, 0x32, 0);
        for (int p = 0; p < 15; ++p)
            l.messages.add (second[(size_t) p] = tagged (0x10, 524, 0x20, p));
        l.expected.push_back ({ firstMulti, first });
        l.expected.push_back ({ secondMulti, second });
        layouts.push_back (std::move (l));
    }

    for (const auto& l : layouts)
    {
        SCOPED_TRACE (l.name);
        select (multis(), 0);
        ASSERT_EQ (juce::String(), load (&multis(), { write (juce::String (l.name) + ".syx", join (l.messages)) }, 12));

        for (size_t row = 0; row < l.expected.size(); ++row)
        {
            const auto& [multi, parts] = l.expected[row];
            EXPECT_EQ (dumpData (multi), dataOf (processor().getMultiProgram ((int) row))) << "Multi " << row;

            int own = 0;
            for (int p = 0; p < 16; ++p)
                own += dumpData (parts[(size_t) p]) == dataOf (processor().getMultipartProgram (p, (int) row)) ? 1 : 0;
            EXPECT_EQ (own, 16) << "parts of Multi " << row << " that hold their own dump";
        }
    }
}

TEST_F (FileReaderTest, ACutOffBankLoadsNothingAndSaysTheFileIsCorrupt)
{
    juce::Array<juce::MemoryBlock> bank;
    for (int i = 0; i < 128; ++i)
        bank.add (dump (0x10, i, 524, 1, i));
    const auto whole = join (bank);
    const juce::MemoryBlock cut (whole.getData(), 30000);   // 57 dumps and most of the 58th

    const auto singlesBefore = dataOf (processor().getSingleProgram (0));
    for (const auto& [name, bytes, id] : { std::tuple { "cut.syx", cut, 12 },
                                           std::tuple { "cut.mid", emulatorMidiFile ({ { bank[0] }, { bank[1] } }, 300), 16 } })
    {
        SCOPED_TRACE (name);
        for (auto* list : std::initializer_list<PX_ProgramManager*> { &singles(), &multis() })
        {
            select (*list, 0);
            const auto before = snapshot();
            EXPECT_EQ (PX_SysExFileFormat::invalidDataText, load (list, { write (name, bytes) }, id));
            EXPECT_EQ (before, snapshot()) << "nothing applied";
        }
    }
    EXPECT_EQ (singlesBefore, dataOf (processor().getSingleProgram (0)));

    // The whole bank loads all 128.
    select (singles(), 0);
    ASSERT_EQ (juce::String(), load (&singles(), { write ("whole.syx", whole) }, 12));
    EXPECT_EQ (dumpData (bank[127]), dataOf (processor().getSingleProgram (127)));
}

// A MIDI file whose track cannot be read to its end would lose the dumps after the fault
// without a word, however whole the dumps before it are: the file is refused as a cut one is.
TEST_F (FileReaderTest, AMidiTrackThatCannotBeReadToItsEndLoadsNothing)
{
    juce::Array<juce::MemoryBlock> six;
    juce::Array<juce::MemoryBlock> events;
    for (int i = 0; i < 6; ++i)
    {
        six.add (dump (0x10, 10 * i, 267, 1, i));
        events.add (sysExEvent (six.getReference (i)));
    }
    auto eventsOf = [&] (int from, int to) {
        juce::Array<juce::MemoryBlock> part;
        for (int i = from; i < to; ++i)
            part.add (events[i]);
        return join (part);
    };
    const auto firstTwo = eventsOf (0, 2), lastFour = eventsOf (2, 6);

    FileBytes overlongText;
    overlongText.u8 (0).u8 (0xff).u8 (0x01).raw (varLength ((juce::uint32) lastFour.getSize() + 100)).text ("notes");

    struct Case
    {
        const char* name;
        std::vector<juce::MemoryBlock> tracks;
    };
    const Case cases[] = {
        { "a stray byte after the second dump", { join ({ firstTwo, juce::MemoryBlock ("\x00", 1), lastFour }) } },
        { "a text event longer than its track", { join ({ firstTwo, overlongText.block, lastFour }) } },
        { "a track that holds a whole MIDI file", { firstTwo, midiFileOfTracks ({ lastFour }) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        select (singles(), 0);
        const auto before = snapshot();
        EXPECT_EQ (PX_SysExFileFormat::invalidDataText, load (&singles(), { write ("faulty.mid", midiFileOfTracks (c.tracks)) }, 16));
        EXPECT_EQ (before, snapshot()) << "nothing applied";
    }

    // Without the fault the six load, in one track or in two.
    for (const auto& tracks : { std::vector<juce::MemoryBlock> { join ({ firstTwo, lastFour }) },
                                std::vector<juce::MemoryBlock> { firstTwo, lastFour } })
    {
        select (singles(), 0);
        ASSERT_EQ (juce::String(), load (&singles(), { write ("whole.mid", midiFileOfTracks (tracks)) }, 16));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (dumpData (six[i]), dataOf (processor().getSingleProgram (i))) << i;
    }
}

// A song of nothing but notes holds no bank, however long: it is refused with the text every
// file without a dump gets. Its notes use running status, as sequencers save them.
TEST_F (FileReaderTest, ASongOfPlainNotesAtTheSizeLimitIsRefusedAsNoBank)
{
    const juce::uint8 noteOnC[] = { 0x00, 0x90, 0x3c, 0x64 };
    const juce::uint8 runningStatus[] = { 0x60, 0x3c, 0x00, 0x00, 0x3e, 0x64, 0x60, 0x3e, 0x00, 0x00, 0x3c, 0x64 };
    constexpr size_t headerAndChunk = 14 + 8;
    juce::MemoryBlock notes (noteOnC, sizeof (noteOnC));
    const auto repeats = ((size_t) PX_SysExFileFormat::maxFileSize - headerAndChunk - sizeof (noteOnC)) / sizeof (runningStatus);
    notes.setSize (sizeof (noteOnC) + repeats * sizeof (runningStatus), false);
    for (size_t at = sizeof (noteOnC); at + sizeof (runningStatus) <= notes.getSize(); at += sizeof (runningStatus))
        notes.copyFrom (runningStatus, (int) at, sizeof (runningStatus));

    select (singles(), 0);
    const auto before = snapshot();
    const auto file = write ("song.mid", midiFileOfTracks ({ notes }));
    ASSERT_LE (file.getSize(), PX_SysExFileFormat::maxFileSize);
    EXPECT_EQ (PX_SysExFileFormat::invalidDataText, load (&singles(), { file }, 16));
    EXPECT_EQ (before, snapshot());
}

// The events a track may hold around its dumps are stepped over by their own lengths (running
// status included, up to the next SysEx or meta event, which ends it); what breaks the event
// structure refuses the file.
TEST_F (FileReaderTest, MidiTrackEventsAroundTheDumpsAreSteppedOverOrRefuseTheFile)
{
    const auto a = dump (0x10, 1), b = dump (0x10, 2, 524);
    const auto ea = sysExEvent (a), eb = sysExEvent (b);
    auto bytes = [] (std::initializer_list<int> list) {
        FileBytes f;
        for (int v : list)
            f.u8 (v);
        return f.block;
    };

    // A dump sent in two packets: F0 with the first bytes, an F7 event with the rest.
    const auto splitAt = (size_t) 100;
    FileBytes split;
    split.u8 (0).u8 (0xf0).raw (varLength ((juce::uint32) splitAt - 1));
    split.block.append (static_cast<const char*> (a.getData()) + 1, splitAt - 1);
    split.u8 (0).u8 (0xf7).raw (varLength ((juce::uint32) (a.getSize() - splitAt)));
    split.block.append (static_cast<const char*> (a.getData()) + splitAt, a.getSize() - splitAt);

    FileBytes alienChunk;
    alienChunk.text ("XFIH").u8 (0).u8 (0).u8 (0).u8 (4).u8 (0xf0).u8 (0xff).u8 (0x90).u8 (0x00);
    auto withAlienChunkFirst = [&] (const juce::MemoryBlock& track) {
        const auto smf = midiFileOfTracks ({ track });
        juce::MemoryBlock file (smf.getData(), 14);
        file.append (alienChunk.data(), alienChunk.size());
        file.append (static_cast<const char*> (smf.getData()) + 14, smf.getSize() - 14);
        return file;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        std::vector<juce::MemoryBlock> loaded;   // none: refused
    };
    const Case cases[] = {
        { "notes in running status around the dumps",
          midiFileOfTracks ({ join ({ bytes ({ 0, 0x90, 60, 100, 0x10, 62, 100 }), ea, bytes ({ 0x10, 0x90, 60, 0, 0, 62, 0, 0, 0xc0, 5, 0x20, 0xd0, 0x7f }), eb, bytes ({ 0, 0xb0, 7, 100, 0, 8, 64, 0, 0xff, 0x2f, 0 }) }) }),
          { a, b } },
        { "meta, escape and system events",
          midiFileOfTracks ({ join ({ bytes ({ 0, 0xff, 0x03, 4, 'S', 'y', 'n', 'A', 0, 0xf7, 2, 0xf8, 0xfa }), ea,
                                      bytes ({ 0, 0xf2, 1, 2, 0, 0xf8, 0, 0xff, 0x51, 3, 7, 0xa1, 0x20 }), eb }) }),
          { a, b } },
        { "a track ending after a delta time", midiFileOfTracks ({ join ({ ea, bytes ({ 0x40 }) }), eb }), { a, b } },
        { "a chunk of another kind before the track", withAlienChunkFirst (join ({ ea, eb })), { a, b } },
        { "a dump sent in two packets", midiFileOfTracks ({ join ({ ea, split.block, eb }) }), {} },
        { "a status byte inside a note", midiFileOfTracks ({ join ({ ea, bytes ({ 0, 0x90, 60, 0xf0 }), eb }) }), {} },
        { "running status before any status", midiFileOfTracks ({ join ({ ea, bytes ({ 0, 60, 100 }), eb }) }), {} },
        { "running status across a dump", midiFileOfTracks ({ join ({ bytes ({ 0, 0x90, 60, 100 }), ea, bytes ({ 0x10, 60, 0 }), eb }) }), {} },
        { "a delta time of five bytes", midiFileOfTracks ({ join ({ ea, bytes ({ 0x80, 0x80, 0x80, 0x80, 0 }), eb }) }), {} },
        { "a note cut off by the end of its track", midiFileOfTracks ({ join ({ ea, eb, bytes ({ 0, 0x90, 60 }) }) }), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        select (singles(), 0);
        const auto before = snapshot();
        const auto result = load (&singles(), { write ("events.mid", c.file) }, 16);

        if (c.loaded.empty())
        {
            EXPECT_EQ (PX_SysExFileFormat::invalidDataText, result);
            EXPECT_EQ (before, snapshot()) << "nothing applied";
            continue;
        }

        EXPECT_EQ (juce::String(), result);
        for (size_t i = 0; i < c.loaded.size(); ++i)
            EXPECT_EQ (dumpData (c.loaded[i]), dataOf (processor().getSingleProgram ((int) i))) << i;
    }
}

// An F7 anywhere in a dump ends it there: a dump cut short in its header (before its type
// byte tells it is one) is as damaged as one cut short in its data, and the rest of its bytes
// are stray bytes. The file is refused whole, in a SysEx file and in a MIDI file's events.
TEST_F (FileReaderTest, AStrayF7InsideADumpRefusesTheWholeFile)
{
    juce::Array<juce::MemoryBlock> six;
    for (int i = 0; i < 6; ++i)
        six.add (dump (0x10, 10 * i, 267, 1, i));

    for (int position : { 1, 2, 3, 4, 5, 6, 7, 8, 100 })
    {
        auto damaged = six;
        static_cast<juce::uint8*> (damaged.getReference (2).getData())[(size_t) position] = 0xf7;
        juce::Array<juce::MemoryBlock> events;
        for (auto& d : damaged)
            events.add (sysExEvent (d));

        struct Case
        {
            const char* name;
            juce::MemoryBlock bytes;
            int id;
        };
        const Case cases[] = {
            { "bank.syx", join (damaged), 12 },
            { "escaped.mid", midiFileOfTracks ({ escapeEvent (join (damaged)) }), 16 },
            { "events.mid", midiFileOfTracks ({ join (events) }), 16 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + ", F7 at byte " + juce::String (position) + " after the F0");
            select (singles(), 0);
            const auto before = snapshot();
            EXPECT_EQ (PX_SysExFileFormat::invalidDataText, load (&singles(), { write (c.name, c.bytes) }, c.id));
            EXPECT_EQ (before, snapshot()) << "nothing applied";
        }
    }

    // The six whole load from each.
    juce::Array<juce::MemoryBlock> events;
    for (auto& d : six)
        events.add (sysExEvent (d));
    for (const auto& [name, bytes, id] : { std::tuple { "bank.syx", join (six), 12 },
                                           std::tuple { "escaped.mid", midiFileOfTracks ({ escapeEvent (join (six)) }), 16 },
                                           std::tuple { "events.mid", midiFileOfTracks ({ join (events) }), 16 } })
    {
        SCOPED_TRACE (name);
        select (singles(), 0);
        ASSERT_EQ (juce::String(), load (&singles(), { write (name, bytes) }, id));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (dumpData (six[i]), dataOf (processor().getSingleProgram (i))) << i;
    }
}
