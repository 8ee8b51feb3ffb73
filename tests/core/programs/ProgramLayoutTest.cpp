/*
 * Pins down which byte and bit of a program's data block each parameter uses. The tests write
 * through the program's own setters and read the raw bytes back through the base class, or set the
 * bytes and read the decoded value. The programs start from a 256-byte block of zeros, so whatever
 * else stands in a byte was put there by the test. The last test covers the channel splitter that
 * a multi program owns, including what happens to it when the program is copied.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/programs/MidiChannelSplitter.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "support/ProcessorHarness.h"
#include "support/TestHelpers.h"

namespace
{
    // A juce::MemoryBlock built from a size alone holds uninitialised bytes, so the fill is what
    // makes the expected values below predictable.
    juce::MemoryBlock zeroBlock()
    {
        juce::MemoryBlock block (256);
        block.fillWith (0);
        return block;
    }

    // The qualified call runs the base class version even on a derived object, so no parameter
    // mapping comes between the test and the stored byte.
    juce::uint8 rawByte (const PX_Program& p, int position) { return p.PX_Program::getParameter (position); }

    using testHelpers::ChangeCounter;
}

TEST (SingleProgramLayout, FilterSelectLivesInTheLowBitsOfByte4)
{
    PX_SingleProgram p (zeroBlock());

    // The value read is the two low bits minus one: 0x0E ends in binary 10, so 2 - 1 = 1. With
    // both low bits clear, 0 - 1 wraps to 255 in a juce::uint8, whatever the upper bits hold, as
    // 0x0C and 0xF0 show.
    struct Case
    {
        juce::uint8 byte4;
        juce::uint8 expected;
    } reads[] = { { 0x0E, 1 }, { 0x0D, 0 }, { 0x0F, 2 }, { 0x0C, 255 }, { 0xF0, 255 } };
    for (auto& c : reads)
    {
        SCOPED_TRACE ((int) c.byte4);
        p.setParameter (4, c.byte4);
        EXPECT_EQ (p.getParameter (PX_SingleProgram::filterSelectParameter), c.expected);
    }

    // Writing replaces the whole byte. The read cases leave 0xF0 behind, yet storing 0 gives (0 +
    // 1) | 12 = 0x0D, so the old upper bits are gone and bits 2 and 3 are set.
    for (juce::uint8 value : { (juce::uint8) 0, (juce::uint8) 1, (juce::uint8) 2 })
    {
        SCOPED_TRACE ((int) value);
        p.setParameter (PX_SingleProgram::filterSelectParameter, value);
        EXPECT_EQ (rawByte (p, 4), (juce::uint8) ((value + 1) | 12));
        EXPECT_EQ (p.getParameter (PX_SingleProgram::filterSelectParameter), value);
    }

    EXPECT_EQ (rawByte (p, 250), 0);   // byte 250 is no stored parameter
}

TEST (SingleProgramLayout, CategoryBytesRedrawTheListsAndMatch)
{
    PX_SingleProgram p (zeroBlock());
    ChangeCounter ui;
    p.addUiUpdaterListener (&ui);

    // An ordinary byte must not notify the UI listeners. The pump gives a pending message time to
    // arrive, since change messages are delivered asynchronously; without it the zero count would
    // prove nothing.
    p.setParameter (100, 5);
    ProcessorHarness::pump (10);
    EXPECT_EQ (ui.count, 0);

    p.setParameter (PX_SingleProgram::category1Byte, 255);
    p.setParameter (PX_SingleProgram::category2Byte, 3);
    ProcessorHarness::pump (10);
    // At least one, not exactly two: change messages sent in quick succession may be merged into
    // one callback.
    EXPECT_GE (ui.count, 1);

    // The byte holds 255, which is what -1 becomes when narrowed to eight bits. The comparison has
    // to use the full int, or -1 would match here.
    EXPECT_FALSE (p.matchesWithCategory1 (-1));
    EXPECT_TRUE (p.matchesWithCategory1 (255));
    EXPECT_TRUE (p.matchesWithCategory2 (3));
    EXPECT_FALSE (p.matchesWithCategory2 (4));
    // The counter is declared after the program and so is destroyed first; it has to be taken off
    // the list before that.
    p.removeUiUpdaterListener (&ui);
}

TEST (SingleProgramLayout, MultipartIsASingleOfItsOwnKind)
{
    PX_MultipartProgram part (zeroBlock());
    // Going through a base pointer makes the casts look at the object's real type at run time.
    PX_Program* asProgram = &part;
    EXPECT_NE (dynamic_cast<PX_SingleProgram*> (asProgram), nullptr);
    EXPECT_NE (dynamic_cast<PX_MultipartProgram*> (asProgram), nullptr);
    EXPECT_EQ (part.getNameStartPos(), 240);
}

TEST (MultiProgramLayout, ParametersMapToBytesAndFlagBits)
{
    // One parameter and its place in the block. A bit of -1 means the value fills the whole byte;
    // otherwise it is a flag at that bit of a byte shared with other flags.
    struct Case
    {
        int parameter;
        int part;
        int byte;
        int bit;
        const char* description;
    };
    // Parameters 34 to 41 and 43 have a row of 16 bytes each, one per part, at (parameter - 30) *
    // 16 + part: 37 for part 15 is 7 * 16 + 15 = 127. The flags 72 to 78 share byte 240 + part.
    // Parameter 22 and those from 112 on, except 113, exist once for the whole multi, so part 9
    // for parameter 112 still reaches byte 16.
    const Case cases[] = {
        { 22, 5, 22, -1, "Delay Output" },
        { 34, 3, 67, -1, "MidiChannel" },
        { 35, 3, 83, -1, "Low Key" },
        { 36, 0, 96, -1, "High Key" },
        { 37, 15, 127, -1, "Transpose" },
        { 38, 1, 129, -1, "Detune" },
        { 39, 2, 146, -1, "Volume" },
        { 40, 3, 163, -1, "Channel Volume Init" },
        { 41, 4, 180, -1, "Output Select" },
        { 43, 5, 213, -1, "Panning" },
        { 72, 3, 243, 0, "Enable/Disable" },
        { 73, 3, 243, 1, "Ena/Dis Receive Channel Volume" },
        { 74, 3, 243, 2, "Hold Pedal" },
        { 75, 3, 243, 3, "Keyboard To Midi" },
        { 77, 3, 243, 5, "Note Steal Priority" },
        { 78, 3, 243, 6, "En/Dis Program Change" },
        { 112, 9, 16, -1, "Delay/Reverb Mode" },
        { 113, 7, 199, -1, "Delay/Reverb Send" },
        // clang-format off
        { 114, 0,  17, -1, "Delay/Reverb Time" },
        { 115, 0,  18, -1, "Delay/Reverb Feedback" },
        { 116, 0,  19, -1, "Delay/Reverb Rate" },
        { 117, 0,  20, -1, "Delay/Reverb Depth" },
        { 118, 0,  21, -1, "Delay/Reverb Shape" },
        { 119, 0,  24, -1, "Delay/Reverb Colour" },
        { 144, 0,  15, -1, "Tempo" },
        { 148, 0,  23, -1, "Delay/Reverb Clock" },
        // clang-format on
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        // A fresh program for each case, because the flag cases all use byte 243 and would
        // otherwise see each other's bits.
        PX_MultiProgram m (zeroBlock(), 16);
        m.PX_Program::setParameter (c.byte, 0x90);   // bits 4 and 7 have no parameter

        m.setParameter (c.parameter, c.bit < 0 ? 0x42 : 1, c.part);
        if (c.bit < 0)
        {
            EXPECT_EQ (rawByte (m, c.byte), 0x42);
            EXPECT_EQ (m.getParameter (c.parameter, c.part), 0x42);
        }
        else
        {
            // A flag write may touch its own bit only: for bit 5, 0x90 becomes 0xB0, and clearing
            // it must bring back 0x90.
            EXPECT_EQ (rawByte (m, c.byte), 0x90 | (1 << c.bit));
            EXPECT_EQ (m.getParameter (c.parameter, c.part), 1);
            m.setParameter (c.parameter, 0, c.part);
            EXPECT_EQ (rawByte (m, c.byte), 0x90);
        }

        EXPECT_EQ (PX_MultiProgram::getParameterDescription (c.parameter), juce::String (c.description));
    }
}

TEST (MultiProgramLayout, UnknownParametersChangeNothing)
{
    PX_MultiProgram m (zeroBlock(), 16);
    juce::MemoryBlock before;
    m.getDataBlock (before);

    // 42 and 76 are gaps inside the known ranges, 0 and 999 lie outside them. Such a write is
    // dropped, a read gives 0, and comparing whole blocks shows that no other byte was hit
    // instead.
    for (int parameter : { 42, 76, 0, 999 })
    {
        SCOPED_TRACE (parameter);
        m.setParameter (parameter, 1, 3);
        EXPECT_EQ (m.getParameter (parameter, 3), 0);
        EXPECT_EQ (PX_MultiProgram::getParameterDescription (parameter), juce::String ("Multi Parameter invalid..."));
    }

    juce::MemoryBlock after;
    m.getDataBlock (after);
    EXPECT_EQ (before, after);
}

TEST (MultiProgramLayout, NameLinksAndPartFlags)
{
    auto block = zeroBlock();
    // The name field of a multi is bytes 4 to 13. The text fills all ten, so there is no zero byte
    // to end it, and the trailing blanks belong to the name.
    memcpy (static_cast<char*> (block.getData()) + 4, "Multi     ", 10);
    PX_MultiProgram m (block, 16);

    EXPECT_EQ (m.getName(), juce::String ("Multi     "));
    EXPECT_EQ (m.getNameStartPos(), 4);
    EXPECT_EQ (m.getNumLinks(), 16);
    // The links count as invalid until they have been given an id, and the loop has to cover all
    // 16 before the answer changes.
    EXPECT_TRUE (m.containsInvalidLinks());
    for (int i = 0; i < 16; ++i)
        m.PX_Program::setLinkedProgramId (i, 1);
    EXPECT_FALSE (m.containsInvalidLinks());

    // The part setters write into the block: banks start at byte 32 and ids at byte 48, so part 2
    // uses bytes 34 and 50.
    m.setPartLinkedProgramBank (2, 7);
    m.setPartLinkedProgramId (2, 127);
    EXPECT_EQ (rawByte (m, 34), 7);
    EXPECT_EQ (rawByte (m, 50), 127);
    EXPECT_EQ (m.getLinkedProgramBank (2), 7);
    EXPECT_EQ (m.getLinkedProgramId (2), 127);

    EXPECT_FALSE (m.isMultipartEnabled (4));
    // Parameter 72 is bit 0 of byte 240 + part, so this sets that bit in byte 244.
    m.setParameter (72, 1, 4);
    EXPECT_TRUE (m.isMultipartEnabled (4));
}

TEST (MidiChannelSplitter, TargetsMaskAndCopies)
{
    MidiChannelSplitter s;
    // The repeated 3 is dropped, which leaves the list 3, 5 in the order of adding. An index
    // outside the list gives 0 instead of failing.
    for (unsigned int part : { 3u, 5u, 3u })
        s.addTargetPart (part);

    EXPECT_EQ (s.getNumTargetParts(), 2);
    EXPECT_EQ (s.getTargetPart (0), 3u);
    EXPECT_EQ (s.getTargetPart (2), 0u);
    EXPECT_EQ (s.getTargetPart (-1), 0u);
    EXPECT_TRUE (s.contains (5));

    // Message types add up as bits, 1 | 2 = 3, so the second call keeps the first type.
    s.setMessageType (1);
    s.setMessageType (2);
    EXPECT_EQ (s.getMessageType(), 3);
    EXPECT_TRUE (s.isProcessingNoteMessages());
    EXPECT_TRUE (s.isProcessingControllerMessages());

    PX_MultiProgram source (zeroBlock(), 16);
    source.getMidiChannelSplitter() = s;
    PX_MultiProgram copy (source);
    EXPECT_EQ (copy.getMidiChannelSplitter().getTargetParts(), s.getTargetParts());
    EXPECT_EQ (copy.getMidiChannelSplitter().getMessageType(), 3);
    // The copy owns its own target list, so a part added there must not show up in the source.
    copy.getMidiChannelSplitter().addTargetPart (9);
    EXPECT_FALSE (source.getMidiChannelSplitter().contains (9));

    const auto& same = s;     // assigned to itself through another name
    s = same;
    s.clear();
    EXPECT_EQ (s.getMessageType(), 0);
    EXPECT_EQ (s.getNumTargetParts(), 0);
}
