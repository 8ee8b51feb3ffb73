/*
 * Checks how the queue manager copies program values into a byte block, one byte per queued
 * control, and back into programs. Every test builds its own fixture, which loads known patterns
 * into a few programs. The tests then fill a block, decode each block index into parameter, page
 * code and part, and compare the byte with the program that should own it. Read-back tests alter
 * or withhold bytes between the two steps and compare whole program dumps taken before and after.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "catalogue/PX_HLControls.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_ValueQueueManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/ProcessorHarness.h"

namespace
{
    struct Fixture
    {
        Fixture()
        {
            // Give programs distinct contents so that a byte shows where it came from.
            for (int p = 0; p < 256; ++p)
            {
                // The mask keeps values within 0 to 127, and the different multipliers separate
                // the sources: parameter 50 is 23 in Single 4, 124 in Single 9 and 97 in Multi 5.
                ifc().getSingleProgram (4).setParameter (p, (juce::uint8) ((p * 3 + 1) & 0x7f));
                ifc().getSingleProgram (9).setParameter (p, (juce::uint8) ((p * 5 + 2) & 0x7f));
                ifc().getMultiProgram (5).setParameter (p, (juce::uint8) ((p * 7 + 3) & 0x7f));
            }
            // The step of 11 gives all 16 parts a different value for the same parameter, so a
            // byte taken from the wrong part shows up. Parameter 20 is 20 in part index 0 and 42
            // in part index 2.
            for (int part = 0; part < 16; ++part)
                for (int p = 0; p < 256; ++p)
                    ifc().getMultipartProgram (part, 5).setParameter (p, (juce::uint8) ((p + part * 11) & 0x7f));
        }

        IfcProcessor& ifc() { return harness.processor(); }
        const PX_HLControls& controls() { return ifc().getControls(); }
        int numQueued() { return controls().numQueuedControls; }

        // A negative size means one byte for each queued control; tests pass an explicit size to
        // get a block that is too short.
        juce::MemoryBlock block (juce::uint8 fill, int size = -1)
        {
            juce::MemoryBlock b ((size_t) (size < 0 ? numQueued() : size), false);
            b.fillWith (fill);
            return b;
        }

        struct Pos
        {
            juce::uint16 parameter;
            int pageCode;
            int part;
        };
        // Decodes a block index into its owner. Page code 0 with part 0 is a Single's parameter,
        // page code 0 with part 1 to 16 is a part's own program, and any other page code is a
        // value held by the Multi.
        Pos at (int i)
        {
            Pos p { 0, 0, 0 };
            controls().decodeVstIndex (i, p.parameter, p.pageCode, p.part);
            return p;
        }

        static juce::uint8 byte (const juce::MemoryBlock& b, int i) { return static_cast<const juce::uint8*> (b.getData())[i]; }

        ProcessorHarness harness;
        // Must stay declared after harness: members are initialised in declaration order, and this
        // initialiser already calls into the harness.
        PX_ValueQueueManager vqm { harness.processor(), harness.manager(), harness.processor().getControls().getQueuedPositions() };
    };
}

TEST (ValueQueueManager, FillFromASingleTouchesOnlyTheSinglesBytes)
{
    Fixture f;
    auto b = f.block (0x55);
    f.vqm.fillQueueFromSingleProgram (b, 4);

    int singleBytes = 0, mismatches = 0;
    for (int i = 0; i < f.numQueued(); ++i)
    {
        const auto p = f.at (i);
        const bool ofSingle = p.pageCode == 0 && p.part == 0;
        singleBytes += ofSingle ? 1 : 0;
        const auto expected = ofSingle ? f.ifc().getSingleProgram (4).getParameter (p.parameter) : (juce::uint8) 0x55;
        mismatches += Fixture::byte (b, i) == expected ? 0 : 1;
    }

    // Guards against an empty pass: if no index decoded as a Single's, every byte would be
    // expected to stay 0x55 and the mismatch count would prove nothing.
    EXPECT_GE (singleBytes, 190);
    EXPECT_EQ (mismatches, 0);
}

TEST (ValueQueueManager, FillFromAMultiRefreshesMultiWideValuesAndTheRangesParts)
{
    struct Case
    {
        const char* name;
        juce::Range<int> parts;
    };
    // Ranges exclude their end and count parts from 1, so { 1, 17 } is all 16 parts, { 3, 3 } is
    // empty and { 3, 4 } is part 3 alone.
    const Case cases[] = { { "all parts", { 1, 17 } }, { "no part", { 3, 3 } }, { "part 3 alone", { 3, 4 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        auto b = f.block (0x55);
        f.vqm.fillQueueFromMultiProgram (b, 5, c.parts);

        int mismatches = 0;
        for (int i = 0; i < f.numQueued(); ++i)
        {
            const auto p = f.at (i);
            // The fill byte stays expected for Singles and for parts outside the range. Values
            // held by the Multi are expected whatever the range is, even when it is empty. Program
            // indexes are one lower than the decoded part, so part 0 becomes -1, the Multi-wide
            // slot.
            juce::uint8 expected = 0x55;
            if (p.pageCode != 0)
                expected = f.ifc().getMultiProgram (5).getParameter (p.parameter, p.part - 1);
            else if (p.part >= 1 && c.parts.contains (p.part))
                expected = f.ifc().getMultipartProgram (p.part - 1, 5).getParameter (p.parameter);

            mismatches += Fixture::byte (b, i) == expected ? 0 : 1;
        }
        EXPECT_EQ (mismatches, 0);
    }
}

TEST (ValueQueueManager, ReadBackNeverChangesMultiTempoOrAnySingle)
{
    Fixture f;
    auto b = f.block (0);
    f.vqm.fillQueueFromMultiProgram (b, 5, { 1, 17 });

    juce::MemoryBlock singleBefore, multiBefore;
    f.ifc().getSingleProgram (0).getDataBlock (singleBefore);

    // Every byte of the block changes; the Multi Tempo byte (part 0) must not come back.
    auto* bytes = static_cast<juce::uint8*> (b.getData());
    // Adding one under the mask changes every byte, with 127 wrapping to 0, so any value that is
    // read back differs from the one the program held.
    for (int i = 0; i < f.numQueued(); ++i)
        bytes[i] = (juce::uint8) ((bytes[i] + 1) & 0x7f);

    int tempoIndex = -1;
    for (int i = 0; i < f.numQueued(); ++i)
        if (f.at (i).parameter == 144 && f.at (i).pageCode == 113)
            tempoIndex = i;
    // Without a queued tempo control the comparison below would pass without testing anything, so
    // the test stops here.
    ASSERT_GE (tempoIndex, 0);
    const auto tempoBefore = f.ifc().getMultiProgram (5).getParameter (144, -1);

    f.vqm.readFromQueueToMultiProgram (b, 5, { 1, 17 });

    EXPECT_EQ (f.ifc().getMultiProgram (5).getParameter (144, -1), tempoBefore);
    juce::MemoryBlock singleAfter;
    f.ifc().getSingleProgram (0).getDataBlock (singleAfter);
    EXPECT_EQ (singleAfter, singleBefore);

    // A plain part parameter and a part setting held by the Multi both came back.
    int checked = 0;
    for (int i = 0; i < f.numQueued(); ++i)
    {
        const auto p = f.at (i);
        // Decoded part 3 is index 2 in the program calls below. One control is stored in the
        // part's program, the other in the Multi.
        if (p.part == 3 && ((p.pageCode == 0 && p.parameter == 20) || (p.pageCode == 114 && p.parameter == 39)))
        {
            const auto now = p.pageCode == 0 ? f.ifc().getMultipartProgram (2, 5).getParameter (p.parameter)
                                             : f.ifc().getMultiProgram (5).getParameter (p.parameter, 2);
            EXPECT_EQ (now, Fixture::byte (b, i)) << "parameter " << p.parameter;
            ++checked;
        }
    }
    // Exactly two, so the test also fails if either control is absent from the queue and its
    // comparison never ran.
    EXPECT_EQ (checked, 2);
}

TEST (ValueQueueManager, GuardsAgainstBadIndexesAndShortBlocks)
{
    Fixture f;
    auto b = f.block (0x55);
    const auto untouched = b;

    for (int index : { 1024, -1 })
    {
        SCOPED_TRACE (index);
        f.vqm.fillQueueFromSingleProgram (b, index);
        EXPECT_EQ (b, untouched);
    }
    // The part range is valid here, leaving the Multi index as the sole reason to refuse the fill.
    f.vqm.fillQueueFromMultiProgram (b, 128, { 1, 17 });
    EXPECT_EQ (b, untouched);

    juce::MemoryBlock empty;
    f.vqm.fillQueueFromSingleProgram (empty, 4);
    EXPECT_EQ (empty.getSize(), 0u);

    // A short block is filled as far as it reaches and is not enlarged.
    auto shortBlock = f.block (0x55, 10);
    f.vqm.fillQueueFromSingleProgram (shortBlock, 4);
    EXPECT_EQ (shortBlock.getSize(), 10u);
    EXPECT_EQ (Fixture::byte (shortBlock, 0), f.ifc().getSingleProgram (4).getParameter (f.at (0).parameter));
}

TEST (ValueQueueManager, WriteBackNeverZeroesAProgramWhoseShareWasNeverFilled)
{
    Fixture f;
    juce::MemoryBlock multiBefore, singleBefore;
    f.ifc().getMultiProgram (5).getDataBlock (multiBefore);
    f.ifc().getSingleProgram (9).getDataBlock (singleBefore);
    juce::MemoryBlock partBefore;
    f.ifc().getMultipartProgram (2, 5).getDataBlock (partBefore);

    // Only a Single was ever activated: the rest of the block is still the empty queue's zeros.
    auto b = f.block (0);
    f.vqm.fillQueueFromSingleProgram (b, 4);

    f.vqm.readFromQueueToMultiProgram (b, 5, { 1, 17 }); // shutdown writes back the active Multi
    // The block does hold a Single's values, but those of Single 4, so writing them to Single 9
    // would overwrite it with another program's contents.
    f.vqm.readFromQueueToSingleProgram (b, 9);           // a Single the block never held

    juce::MemoryBlock multiAfter, singleAfter, partAfter;
    f.ifc().getMultiProgram (5).getDataBlock (multiAfter);
    f.ifc().getSingleProgram (9).getDataBlock (singleAfter);
    f.ifc().getMultipartProgram (2, 5).getDataBlock (partAfter);
    EXPECT_EQ (multiAfter, multiBefore);
    EXPECT_EQ (singleAfter, singleBefore);
    EXPECT_EQ (partAfter, partBefore);

    // The Single that was filled does take its values back.
    auto* bytes = static_cast<juce::uint8*> (b.getData());
    // Moves the byte away from what Single 4 holds, so the final check can pass only if the value
    // was really written back.
    bytes[0] = (juce::uint8) ((bytes[0] + 1) & 0x7f);
    const auto expected = bytes[0];
    f.vqm.readFromQueueToSingleProgram (b, 4);
    EXPECT_EQ (f.ifc().getSingleProgram (4).getParameter (f.at (0).parameter), expected);
}
