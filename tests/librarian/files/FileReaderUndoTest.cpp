// Every program file type loaded into its list can be taken back: Undo restores the exact
// bytes each changed program had, Redo brings the loaded ones back.

#include "librarian/files/FileReaderFixture.h"

using namespace fileFixtures;

namespace
{
    juce::MemoryBlock joinedMessages (const juce::Array<juce::MemoryBlock>& parts)
    {
        juce::MemoryBlock all;
        for (auto& p : parts)
            all.append (p.getData(), p.getSize());
        return all;
    }

    // A Single dump whole: its head, 256 data bytes, the checksum and the end byte.
    constexpr size_t wholeSingleDump = 267;

    /** A bank of 128 Single dumps, each to its own program number; the seed makes the bytes
        of one bank differ from another's. */
    juce::Array<juce::MemoryBlock> singleBank (int seed)
    {
        juce::Array<juce::MemoryBlock> bank;
        for (int number = 0; number < 128; ++number)
            bank.add (dump (0x10, seed + number, wholeSingleDump, 1, number));
        return bank;
    }

    /** A Multi dump whose parts link to Singles of bank A from the given program on. */
    juce::MemoryBlock linkingMultiDump (int offset, int firstLinked)
    {
        auto d = dump (0x11, offset);
        auto* data = static_cast<juce::uint8*> (d.getData()) + 9;
        for (int p = 0; p < 16; ++p)
        {
            data[32 + p] = 0;
            data[48 + p] = (juce::uint8) (firstLinked + p);
        }
        return d;
    }
}

class FileReaderUndoTest : public FileReaderTest
{
protected:
    /** The data of every Single, Multi and part, in that order. */
    struct Programs
    {
        std::vector<juce::MemoryBlock> singles, multis, parts;
        bool operator== (const Programs& o) const { return singles == o.singles && multis == o.multis && parts == o.parts; }
    };

    Programs programs()
    {
        Programs p;
        for (int i = 0; i < 1024; ++i)
            p.singles.push_back (dataOf (processor().getSingleProgram (i)));
        for (int m = 0; m < 128; ++m)
        {
            p.multis.push_back (dataOf (processor().getMultiProgram (m)));
            for (int part = 0; part < 16; ++part)
                p.parts.push_back (dataOf (processor().getMultipartProgram (part, m)));
        }
        return p;
    }

    /** The histories a load wrote to: the changed Singles in edit mode 0, the Multis whose
        data or parts changed otherwise. */
    static juce::Array<int> changedHistories (const Programs& a, const Programs& b, bool multiMode)
    {
        juce::Array<int> ids;
        if (! multiMode)
        {
            for (int i = 0; i < (int) a.singles.size(); ++i)
                if (a.singles[(size_t) i] != b.singles[(size_t) i])
                    ids.add (i);
            return ids;
        }

        for (int m = 0; m < (int) a.multis.size(); ++m)
        {
            bool changed = a.multis[(size_t) m] != b.multis[(size_t) m];
            for (int part = 0; part < 16; ++part)
                changed = changed || a.parts[(size_t) (m * 16 + part)] != b.parts[(size_t) (m * 16 + part)];
            if (changed)
                ids.add (m);
        }
        return ids;
    }
};

TEST_F (FileReaderUndoTest, UndoRestoresTheOldBytesOfEveryLoadedProgramAndRedoTheLoadedOnes)
{
    auto& m = processor().getApplicationManager();
    m.activateMultiProgram (6);
    m.activateSingleProgram (40);

    FileBytes block;   // old layout: three pairs of the Osc page
    block.i32 (300).u8 (0).u8 (3).i16 (10).u8 (64).i16 (11).u8 (3).i16 (250).u8 (1);
    FileBytes strip;   // the part's volume
    strip.i32 (500).u8 (0).i32 (1).i32 (39).u8 (99);

    juce::Array<juce::MemoryBlock> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.add (dump (0x10, 40 + i));
    juce::Array<juce::MemoryBlock> multiAndParts { linkingMultiDump (1, 0) };
    for (int i = 0; i < 3; ++i)
        multiAndParts.add (dump (0x10, 70 + i));
    const auto three = joinedMessages ({ dump (0x10, 90), dump (0x10, 91), dump (0x10, 92) });

    struct Case
    {
        const char* file;
        juce::MemoryBlock bytes;
        int id;
        PX_ProgramManager* target;
        int editMode;
        int row;   // selected row of the target, -1 for the active program
    };
    const Case cases[] = {
        { "one.sng", singleFile (500, program (77), "single").block, 7, &singles(), 0, 20 },
        { "part.sng", singleFile (500, program (78), "part").block, 7, &parts(), 1, 3 },
        { "stack.mul", multiFile (500, 50, "Stack").block, 8, &multis(), 1, 7 },
        { "four.col", collectionFile (500, 4, 30).block, 15, &singles(), 0, 10 },
        { "parts.col", collectionFile (500, 4, 60).block, 15, &parts(), 1, 2 },
        { "bright.osc", block.block, 0, &singles(), 0, -1 },
        { "bright.osc", block.block, 0, &parts(), 1, -1 },
        { "loud.chs", strip.block, 11, &multis(), 1, -1 },
        { "three.syx", three, 12, &singles(), 0, 100 },
        { "twenty.syx", joinedMessages (twenty), 12, &parts(), 1, 9 },
        { "multi.syx", joinedMessages (multiAndParts), 12, &multis(), 1, 12 },
        { "three.mid", midiFile ({ dump (0x10, 93), dump (0x10, 94), dump (0x10, 95) }), 16, &singles(), 0, 300 },
        { "parts.mid", midiFile ({ dump (0x10, 96), dump (0x10, 97) }), 16, &parts(), 1, 14 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.file) + " into list kind " + juce::String ((int) reader().getTargetKind (c.target)));
        m.setEditMode (c.editMode);
        if (c.row >= 0)
            select (*c.target, c.row);

        const auto before = programs();
        ASSERT_EQ (juce::String(), load (c.target, { write (c.file, c.bytes) }, c.id));
        const auto loaded = programs();
        const auto histories = changedHistories (before, loaded, c.editMode != 0);
        ASSERT_FALSE (histories.isEmpty()) << "the load changed nothing";

        for (int id : histories)
            undo().performUndo (id, 1, false);
        EXPECT_TRUE (programs() == before) << "Undo";

        for (int id : histories)
            undo().performRedo (id, 1, false);
        EXPECT_TRUE (programs() == loaded) << "Redo";
    }
}

TEST_F (FileReaderUndoTest, EachSingleOfABankLoadUndoesAndRedoesItsOwnLoadAlone)
{
    auto& m = processor().getApplicationManager();
    m.setEditMode (0);
    m.activateSingleProgram (5);

    const auto first = singleBank (3), second = singleBank (9);
    const auto original = programs();

    select (singles(), 0);
    ASSERT_EQ (juce::String(), load (&singles(), { write ("first.syx", joinedMessages (first)) }, 12));
    ASSERT_EQ (juce::String(), load (&singles(), { write ("second.syx", joinedMessages (second)) }, 12));

    // Two steps in every Single's own history, named by their files, the newest first.
    for (int i : { 0, 5, 127 })
    {
        SCOPED_TRACE (i);
        ASSERT_EQ (undo().getNumUndoActions (i), 3);
        EXPECT_TRUE (undo().getDescription (i, 0).contains ("second.syx"));
        EXPECT_TRUE (undo().getDescription (i, 1).contains ("first.syx"));
    }
    EXPECT_EQ (undo().getNumUndoActions (128), 1) << "past the bank";

    // Undoing one Single takes back its load alone, one step at a time.
    const auto loaded = programs();
    undo().performUndo (5, 1, false);
    EXPECT_EQ (dataOf (processor().getSingleProgram (5)), dumpData (first[5]));
    undo().performUndo (5, 1, false);
    EXPECT_EQ (dataOf (processor().getSingleProgram (5)), original.singles[5]);
    EXPECT_EQ (dataOf (processor().getSingleProgram (6)), dumpData (second[6])) << "a neighbour keeps its load";
    undo().performRedo (5, 2, false);
    EXPECT_TRUE (programs() == loaded);

    // Every Single taken back step by step gives the bytes before each load.
    for (int i = 0; i < 128; ++i)
        undo().performUndo (i, 1, false);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (dataOf (processor().getSingleProgram (i)), dumpData (first[i])) << i;
    for (int i = 0; i < 128; ++i)
        undo().performUndo (i, 1, false);
    EXPECT_TRUE (programs() == original) << "Undo of both loads";
    for (int i = 0; i < 128; ++i)
        undo().performRedo (i, 2, false);
    EXPECT_TRUE (programs() == loaded) << "Redo of both loads";
}

TEST_F (FileReaderUndoTest, ABankWithABrokenDumpInTheMiddleIsRefusedAndKeepsEveryHistory)
{
    const auto bank = singleBank (0);

    // One Single already holds a loaded program with its history.
    const auto original64 = dataOf (processor().getSingleProgram (64));
    select (singles(), 64);
    ASSERT_EQ (juce::String(), load (&singles(), { write ("one.syx", bank[7]) }, 12));

    auto withBroken64 = [&] (size_t keep) {
        juce::MemoryBlock file;
        for (int i = 0; i < 128; ++i)
            file.append (bank[i].getData(), i == 64 ? keep : bank[i].getSize());
        return file;
    };
    struct Case
    {
        const char* what;
        juce::MemoryBlock file;
    };
    const Case cases[] = {
        { "a dump one data byte short", [&] {
             auto file = withBroken64 (wholeSingleDump - 2);
             file.append ("\xf7", 1);
             return file;
         }() },
        { "a dump the next one breaks off", withBroken64 (130) },
        { "a dump cut off at the end", [&] {
             auto file = withBroken64 (wholeSingleDump);
             file.setSize (file.getSize() - 100);
             return file;
         }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        select (singles(), 0);
        const auto before = snapshot();
        EXPECT_EQ (PX_SysExFileFormat::invalidDataText, load (&singles(), { write ("broken.syx", c.file) }, 12));
        EXPECT_EQ (before, snapshot());
        EXPECT_EQ (undo().getNumUndoActions (0), 1);
        EXPECT_EQ (undo().getNumUndoActions (64), 2);
    }

    undo().performUndo (64, 1, false);
    EXPECT_EQ (dataOf (processor().getSingleProgram (64)), original64) << "the earlier load is still the one undone";
}
