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
