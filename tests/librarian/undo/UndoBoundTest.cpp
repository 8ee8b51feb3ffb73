#include "plugin/ApplicationManagerFixture.h"

#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/texts/HL_StringResources.h"
#include "librarian/undo/PX_UndoCore.h"

#include <vector>

namespace
{
    /** Dumps arrive as a host sends them: in the host's MIDI buffer of processBlock. */
    struct HostDumpFixture : AppManagerFixture
    {
        HostDumpFixture()
        {
            manager().activateSingleProgram (0);
            manager().activateMultiProgram (0);
            processor().setRateAndBufferSizeDetails (48000.0, 512);
        }

        PX_UndoCore& undo() { return ifc().getUndoCore(); }

        /** A hundred dumps a block. */
        void sendFromHost (const std::vector<juce::MidiMessage>& dumps)
        {
            juce::AudioBuffer<float> audio (2, 512);

            for (size_t i = 0; i < dumps.size();)
            {
                juce::MidiBuffer midi;

                for (int position = 0; position < 100 && i < dumps.size(); ++position, ++i)
                    midi.addEvent (dumps[i], position);

                processor().processBlock (audio, midi);
            }
        }

        juce::MidiMessage singleDump (int bank, int program, const juce::String& name)
        {
            juce::MemoryBlock body;
            body.setSize (256);
            body.fillWith ((juce::uint8) (name.hashCode() & 0x7f));
            writeName (body, 240, name);
            manager().createProgramDump (body, 0x10, bank, program);
            return manager().createSysExMessage (body, 0, true);
        }

        juce::MidiMessage multiDump (int multi, const juce::String& name)
        {
            juce::MemoryBlock body;
            ifc().getMultiProgram (multi).getDataBlock (body);
            writeName (body, 4, name);
            manager().createProgramDump (body, 0x11, 1, multi);
            return manager().createSysExMessage (body, 0, true);
        }

        static void writeName (juce::MemoryBlock& block, int start, const juce::String& name)
        {
            for (int i = 0; i < 10; ++i)
                static_cast<char*> (block.getData())[start + i] = i < name.length() ? (char) name[i] : ' ';
        }

        static juce::String nameOf (const char* prefix, int i) { return prefix + juce::String (i).paddedLeft ('0', 4); }
    };
}

// A flood of dumps into one Single: its history keeps the newest steps up to the bound, and
// undo goes back as far as they reach.
TEST (UndoBound, ADumpFloodFromTheHostKeepsTheNewestStepsOfTheProgram)
{
    HostDumpFixture f;
    constexpr int bound = PX_UndoCore::maxStepsPerHistory;
    constexpr int dumps = bound + 5;
    const int index = 1 * 128 + 7; // B007
    auto& single = f.ifc().getSingleProgram (index);
    const auto name = [] (int i) { return HostDumpFixture::nameOf ("Flood ", i); };

    std::vector<juce::MidiMessage> flood;
    for (int i = 0; i < dumps; ++i)
        flood.push_back (f.singleDump (2, 7, name (i)));

    f.sendFromHost (flood);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getName() == name (dumps - 1); }));

    auto& undo = f.undo();
    EXPECT_EQ (undo.getNumUndoActions (index), bound + 1) << "the bound's steps and \"End of List\"";
    EXPECT_EQ (undo.getDescription (index, 0), "Replaced with '" + name (dumps - 1) + "'");
    EXPECT_EQ (undo.getDescription (index, bound - 1), "Replaced with '" + name (dumps - bound) + "'");
    EXPECT_EQ (undo.getDescription (index, bound), HL_StringResources::gEndOfList);

    undo.performUndo (index, dumps, false);
    EXPECT_EQ (single.getName(), name (dumps - bound - 1)) << "back to the state before the oldest kept step";
    EXPECT_EQ (single.getUndoLevel(), 1);

    undo.performRedo (index, 1, false);
    EXPECT_EQ (single.getName(), name (dumps - bound));
}

// Past the bytes all histories may hold, the step filed first of all goes first, whichever
// program it belongs to; the newer steps stay whole and undo as before.
TEST (UndoBound, PastTheBytesOfAllHistoriesTheStepFiledFirstGoesFirst)
{
    HostDumpFixture f;
    auto& undo = f.undo();
    const int single = 1 * 128 + 1;
    const auto multiName = [] (int m) { return HostDumpFixture::nameOf ("Multi ", m); };

    f.sendFromHost ({ f.singleDump (2, 1, "Oldest One") });
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (single).getName() == "Oldest One"; }));
    const auto bytesOfTheSingleStep = undo.getHistoryBytes();

    f.sendFromHost ({ f.multiDump (0, multiName (0)) });
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getMultiProgram (0).getName() == multiName (0); }));
    const auto bytesOfAMultiStep = undo.getHistoryBytes() - bytesOfTheSingleStep;
    ASSERT_GT (bytesOfAMultiStep, bytesOfTheSingleStep);

    // Room for four and a half Multi steps.
    const auto bound = 4 * bytesOfAMultiStep + bytesOfAMultiStep / 2;
    undo.setHistoryBounds (PX_UndoCore::maxStepsPerHistory, bound);
    const auto multi9Before = f.ifc().getMultiProgram (9).getName();

    std::vector<juce::MidiMessage> dumps;
    for (int m = 1; m < 10; ++m)
        dumps.push_back (f.multiDump (m, multiName (m)));

    f.sendFromHost (dumps);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getMultiProgram (9).getName() == multiName (9); }));

    EXPECT_LE (undo.getHistoryBytes(), bound);
    EXPECT_EQ (undo.getNumUndoActions (single), 1) << "the Single's step was filed first of all";

    f.manager().setEditMode (1);
    for (int m = 0; m < 10; ++m)
    {
        SCOPED_TRACE (m);
        EXPECT_EQ (undo.getNumUndoActions (m), m >= 6 ? 2 : 1) << "the four newest Multi steps stay";
        EXPECT_EQ (f.ifc().getMultiProgram (m).getUndoLevel(), m >= 6 ? 2 : 1);
    }

    undo.performUndo (9, 1, false);
    EXPECT_EQ (f.ifc().getMultiProgram (9).getName(), multi9Before);
}
