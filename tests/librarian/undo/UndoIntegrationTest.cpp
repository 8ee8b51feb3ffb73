/*
 * Runs the undo engine inside a headless application, so that entries come from knob moves, SysEx
 * dumps delivered to a synth port and whole session loads. The tests change programs through the
 * manager or the engine, then check row counts, descriptions, program data and edit states after
 * undo and redo. A fresh history already counts one row, "End of List", so one recorded change
 * gives a count of 2. The manager's edit mode decides whether an index means a Single or a Multi
 * in those counts and descriptions. Two tests run the engine from several threads at once.
 */
#include "plugin/ApplicationManagerFixture.h"

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/undo/PX_UndoCore.h"
#include "core/texts/HL_StringResources.h"

#include <atomic>
#include <thread>
#include "support/TestControls.h"

namespace
{
    using testControls::cutoff;

    struct UndoAppFixture : AppManagerFixture
    {
        PX_UndoCore& undo() { return ifc().getUndoCore(); }

        // Writes the name to bytes 240 to 249, padded with spaces and cut after ten characters.
        // The fill stays everywhere else, so blocks with the same name still differ by their fill.
        static juce::MemoryBlock namedBlock (const char* name, juce::uint8 fill)
        {
            juce::MemoryBlock b;
            b.setSize (256);
            b.fillWith (fill);
            const juce::String text (name);
            for (int i = 0; i < 10; ++i)
                static_cast<char*> (b.getData())[240 + i] = i < text.length() ? (char) text[i] : ' ';
            return b;
        }

        // The dump is built up in a copy, because the body is reworked in place and the caller
        // still compares against its own block.
        juce::MidiMessage singleDump (int bank, int program, const juce::MemoryBlock& data)
        {
            auto body = data;
            manager().createProgramDump (body, 0x10, bank, program);
            return manager().createSysExMessage (body, 0, true);
        }

        // The data input has to be open before the message arrives. Waiting for the delivery lets
        // a test check the program as soon as this returns.
        void fromSynth (const juce::MidiMessage& message)
        {
            const int port = ifc().getMidiDeviceManager().getInputId (ProcessorHarness::synthPortName);
            manager().openDataMidiInput (port, 0);
            harness.midi().deliverInput (ProcessorHarness::synthPortName, message);
            harness.midi().waitUntilInputDelivered();
        }
    };

    juce::MemoryBlock dataOfSingle (UndoAppFixture& f, int index)
    {
        juce::MemoryBlock m;
        f.ifc().getSingleProgram (index).getDataBlock (m);
        return m;
    }
}

TEST (UndoThroughManager, AKnobTurnIsRecordedMarksTheProgramAndCanBeUndoneAndRedone)
{
    UndoAppFixture f;
    f.manager().activateSingleProgram (3);
    const int vst = f.vstIndex (cutoff, 0, 0);
    const int before = f.manager().getParameterValue (vst);
    // Wraps like the loop below: from 100 the sweep runs 101 to 127 and then 0 to 12, and this
    // gives 140 % 128 = 12.
    const int after = (before + 40) % 128;
    // Starts from a known state, so the 1 expected later comes from the sweep and undo has a 0 to
    // go back to.
    f.ifc().getSingleProgram (3).setEditState (0);

    for (int v = before + 1; v <= before + 40; ++v)
        f.set (vst, v % 128, 1);

    ASSERT_TRUE (f.waitForValue (vst, after));
    // The moves are merged and committed on the engine's own thread some time after the last one,
    // so the count is polled.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.undo().getNumUndoActions (3) == 2; })) << "one entry for the sweep";
    EXPECT_EQ (f.ifc().getSingleProgram (3).getEditState(), 1) << "the engine marks the program edited";
    EXPECT_TRUE (f.manager().isSessionEdited());

    f.manager().performUndo();
    EXPECT_TRUE (f.waitForValue (vst, before));
    EXPECT_EQ (f.ifc().getSingleProgram (3).getEditState(), 0);

    f.manager().performRedo();
    EXPECT_TRUE (f.waitForValue (vst, after));
    // Level 1 is the bottom row, so level 2 means the one entry is applied again.
    EXPECT_EQ (f.ifc().getSingleProgram (3).getUndoLevel(), 2);
}

TEST (UndoThroughManager, ASingleDumpIntoAPartIsRecordedOnItsMulti)
{
    UndoAppFixture f;
    f.manager().activateSingleProgram (0);
    f.manager().activateMultiProgram (4);
    auto& part = f.ifc().getMultipartProgram (2, 4);
    juce::MemoryBlock before;
    part.getDataBlock (before);

    // A dump for bank 0 goes to the part with the program's number: with Multi 4 active, program 2
    // lands in its part 2.
    f.fromSynth (f.singleDump (0, 2, UndoAppFixture::namedBlock ("Into Part1", 0x21)));
    ASSERT_EQ (part.getName(), "Into Part1");
    EXPECT_EQ (part.getEditState(), 2);

    EXPECT_EQ (f.undo().getNumUndoActions (2), 1) << "Single 2's history is not the part's";

    // Up to here an index was looked up among the Singles. From now on 4 means Multi 4, whose
    // history also holds the changes of its parts.
    f.manager().setEditMode (1);
    ASSERT_EQ (f.undo().getNumUndoActions (4), 2);
    // Descriptions count parts from 1, so part index 2 reads as Part 3.
    EXPECT_EQ (f.undo().getDescription (4, 0), "Part 3 replaced with 'Into Part1'");

    f.manager().performUndo();
    juce::MemoryBlock restored;
    part.getDataBlock (restored);
    EXPECT_EQ (restored, before);
    EXPECT_EQ (part.getEditState(), 0);

    f.manager().performRedo();
    EXPECT_EQ (part.getName(), "Into Part1");
    EXPECT_EQ (part.getEditState(), 2);
}

TEST (UndoThroughManager, AReceivedSingleDumpCanBeUndone)
{
    UndoAppFixture f;
    f.manager().activateSingleProgram (0);
    // Banks in a dump count from 1 here, so bank 2, program 2 is (2 - 1) * 128 + 2 = 130.
    auto& single = f.ifc().getSingleProgram (130);
    const auto oldName = single.getName();

    f.fromSynth (f.singleDump (2, 2, UndoAppFixture::namedBlock ("Dumped In1", 0x31)));
    ASSERT_EQ (single.getName(), "Dumped In1");
    ASSERT_EQ (f.undo().getNumUndoActions (130), 2);
    EXPECT_EQ (f.undo().getDescription (130, 0), "Replaced with 'Dumped In1'");

    f.undo().performUndo (130, 1, true);
    EXPECT_EQ (single.getName(), oldName);
    EXPECT_EQ (single.getRawComment(), "");
}

//==============================================================================
// The session load takes the manager's lock and clears histories; undo holds the engine's
// lock and writes programs and calls the manager. Both run at once without waiting on each
// other (run under ThreadSanitizer, which also reports a lock-order inversion).
TEST (UndoConcurrency, SessionLoadsActivationsAndUndoRunTogether)
{
    UndoAppFixture f;
    f.manager().activateSingleProgram (0);
    juce::MemoryBlock session;
    f.manager().getSessionDataAsBinary (session);
    // The activations below alternate between this locked Single and Single 6.
    f.ifc().getSingleProgram (5).lock (true);

    std::atomic<bool> stop { false };

    std::thread loader ([&] {
        for (int i = 0; i < 4 && ! stop.load(); ++i)
            f.manager().restoreSessionFromBinary (static_cast<const juce::uint8*> (session.getData()), (int) session.getSize(), true, true);
    });

    std::thread editor ([&] {
        auto& undo = f.undo();

        for (int i = 0; ! stop.load(); ++i)
        {
            // Singles 0 to 7 include 5 and 6, so undo writes programs that the main thread is
            // activating.
            const int single = i % 8;
            undo.recordProgramNameChange (single, "Name " + juce::String (i), false);
            undo.recordSingleProgramExchange (single, UndoAppFixture::namedBlock ("Swap", (juce::uint8) i), "", "Replaced");
            // A session load can clear the history between two of these calls, so undo and redo
            // must cope with fewer entries than they ask for.
            undo.performUndo (single, 2, true);
            undo.performRedo (single, 1, true);
            // The stop flag is read at the top of the loop, so the last round still gets here. The
            // final count of 1 relies on that.
            undo.clearUndo (single, false);
        }
    });

    for (int i = 0; i < 40; ++i)
        f.manager().activateSingleProgram (i % 2 == 0 ? 5 : 6);

    // The loader ends by itself after its loads, while the editor runs until told to stop. Joining
    // in this order keeps the editor busy during every load.
    loader.join();
    stop.store (true);
    editor.join();

    EXPECT_EQ (f.undo().getNumUndoActions (5), 1);
}

// A bank recorded in one call holds the engine's lock once, while the engine's own thread
// merges knob moves and another thread undoes, redoes and clears some of the same Singles.
TEST (UndoConcurrency, ABankRecordedInOneCallRunsWithMovesUndoAndClearing)
{
    UndoAppFixture f;
    f.manager().activateSingleProgram (3);
    auto& undo = f.undo();
    const int cutoffVst = f.vstIndex (cutoff, 0, 0);

    // Singles 0 to 7 are shared with the other threads; 8 to 15 only the bank writes to.
    std::vector<juce::MemoryBlock> blocks;
    for (int i = 0; i < 16; ++i)
        blocks.push_back (UndoAppFixture::namedBlock ("Bank", (juce::uint8) i));
    // The exchanges hold pointers into the blocks, so the blocks are complete before this list is
    // built and must stay unchanged while it is used.
    std::vector<PX_UndoCore::SingleExchange> bank;
    for (int i = 0; i < 16; ++i)
        bank.push_back ({ i, blocks[(size_t) i].getData(), blocks[(size_t) i].getSize(), "", "Bank" });
    const auto untouched = dataOfSingle (f, 12);

    std::atomic<bool> stop { false };

    std::thread mover ([&] {
        // The old value is one above the new one, modulo 128 (i = 127 moves from 0 to 127), so
        // each move is a real change.
        for (int i = 0; ! stop.load(); ++i)
            undo.addVstParameterValueChange ((unsigned int) (i % 8), cutoffVst, i % 128, (i + 1) % 128);
    });

    std::thread editor ([&] {
        for (int i = 0; ! stop.load(); ++i)
        {
            const int single = i % 8;
            undo.performUndo (single, 1, true);
            undo.performRedo (single, 1, true);
            if (i % 5 == 0)
                undo.clearUndo (single, false);
            // The text does not matter here; the call reads the list while other threads change
            // it.
            juce::ignoreUnused (undo.getDescription (single, 0));
        }
    });

    constexpr int rounds = 40;
    for (int round = 0; round < rounds; ++round)
        undo.recordSingleProgramExchanges (bank.data(), bank.size());

    stop.store (true);
    mover.join();
    editor.join();

    // No round may be lost or merged with another: 40 entries and the bottom row make 41.
    EXPECT_EQ (undo.getNumUndoActions (12), rounds + 1);
    EXPECT_EQ (undo.getDescription (12, 0), "Bank");
    undo.performUndo (12, rounds, false);
    EXPECT_EQ (dataOfSingle (f, 12), untouched) << "recording changes no program";
    // One step is enough, since each round recorded the same block for Single 12.
    undo.performRedo (12, 1, false);
    EXPECT_EQ (dataOfSingle (f, 12), blocks[12]);
}

TEST (UndoThroughManager, RestoringASessionEmptiesEveryHistoryItReplacesOrKeepsThemWhenAsked)
{
    UndoAppFixture f;
    juce::MemoryBlock session;
    f.manager().getSessionDataAsBinary (session);
    const auto* bytes = static_cast<const juce::uint8*> (session.getData());

    struct History
    {
        int index;
        bool isMulti;
    };
    const History histories[] = { { 0, false }, { 3, false }, { 1023, false }, { 0, true }, { 127, true } };

    // The keeping pass comes first and its entries stay, so the clearing pass has at least five
    // rows to empty: the bottom row and two pairs of names.
    for (const bool clearUndo : { false, true })
    {
        SCOPED_TRACE (clearUndo ? "clearing" : "keeping");

        for (const auto& h : histories)
        {
            // The program's name is left alone after recording, so both texts differ from it and
            // each call adds an entry.
            ASSERT_TRUE (f.undo().recordProgramNameChange (h.index, "First " + juce::String (h.index), h.isMulti));
            ASSERT_TRUE (f.undo().recordProgramNameChange (h.index, "Second " + juce::String (h.index), h.isMulti));
        }

        f.manager().restoreSessionFromBinary (bytes, (int) session.getSize(), clearUndo, true);

        for (const auto& h : histories)
        {
            SCOPED_TRACE (juce::String (h.isMulti ? "Multi " : "Single ") + juce::String (h.index));
            // Index 0 is in the table once for each kind; the mode set here decides which of the
            // two histories the checks read.
            f.manager().setEditMode (h.isMulti ? 1 : 0);
            auto& program = h.isMulti ? (PX_Program&) f.ifc().getMultiProgram (h.index) : (PX_Program&) f.ifc().getSingleProgram (h.index);

            if (clearUndo)
            {
                EXPECT_EQ (f.undo().getNumUndoActions (h.index), 1);
                EXPECT_EQ (f.undo().getDescription (h.index, 0), "End of List");
                EXPECT_EQ (program.getUndoLevel(), 1);
            }
            else
            {
                EXPECT_GE (f.undo().getNumUndoActions (h.index), 3);
                EXPECT_EQ (f.undo().getDescription (h.index, 0), HL_StringResources::gNameChange + "Second " + juce::String (h.index));
            }
        }

        // The next pass records and loads from Single mode again.
        f.manager().setEditMode (0);
    }
}
