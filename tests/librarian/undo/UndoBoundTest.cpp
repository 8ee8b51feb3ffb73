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

        static constexpr int numMultis = 128;
        static juce::String multiDumpName (int d) { return nameOf ("Multi ", d); }
        /** Multi dumps sent so far by sendMultiDumpsInTurn. */
        int multiDumpsSent = 0;

        /** Multi dumps in turn over the Multis (some kilobytes of undo each), each named by
            its count; true once the last one's undo step is filed. A dump's program takes
            its name before its step is filed, so the name alone says nothing of the step. */
        bool sendMultiDumpsInTurn (int count)
        {
            std::vector<juce::MidiMessage> dumps;
            for (int i = 0; i < count; ++i, ++multiDumpsSent)
                dumps.push_back (multiDump (multiDumpsSent % numMultis, multiDumpName (multiDumpsSent)));

            sendFromHost (dumps);
            return ProcessorHarness::pumpUntil ([&] { return lastMultiStepFiled(); });
        }

        /** Whether the last Multi dump's step is its Multi's newest. In a Multi edit mode
            the history shows it; in the Single mode only the Multi's undo level does, which
            counts every dump sent to the Multi while none of its steps has gone (a Single's
            step filed earlier goes first). */
        bool lastMultiStepFiled()
        {
            const int last = multiDumpsSent - 1;
            const int m = last % numMultis;

            if (manager().getEditMode() != 0)
                return undo().getDescription (m, 0) == "Replaced with '" + multiDumpName (last) + "'";

            return ifc().getMultiProgram (m).getUndoLevel() == 1 + dumpsSentTo (m);
        }

        /** The Multi dumps sent to Multi m since multiDumpsSent was last set to 0. */
        int dumpsSentTo (int m) const { return multiDumpsSent / numMultis + (m < multiDumpsSent % numMultis ? 1 : 0); }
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
// program it belongs to; the newer steps stay whole and undo as before. Multi dumps in turn
// over the 128 Multis (some kilobytes of undo each) pass the real bound within a few thousand.
TEST (UndoBound, PastTheBytesOfAllHistoriesTheStepFiledFirstGoesFirst)
{
    HostDumpFixture f;
    f.manager().setEditMode (1);   // the Multis' histories show, and undo steps through them
    constexpr int multis = HostDumpFixture::numMultis;
    const auto name = [] (int d) { return HostDumpFixture::multiDumpName (d); };
    const auto multi = [&] (int m) -> PX_MultiProgram& { return f.ifc().getMultiProgram (m); };
    juce::StringArray namesBefore;
    for (int m = 0; m < multis; ++m)
        namesBefore.add (multi (m).getName());

    auto& oldest = f.ifc().getSingleProgram (1 * 128 + 1);
    f.sendFromHost ({ f.singleDump (2, 1, "Oldest One") });
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return oldest.getName() == "Oldest One"; }));
    ASSERT_EQ (oldest.getUndoLevel(), 2);

    int& sent = f.multiDumpsSent;

    // The steps kept must be the newest dumps, every Multi's own: dump d went to Multi d % 128.
    const auto expectTheNewestKept = [&] {
        int kept = 0;
        for (int m = 0; m < multis; ++m)
            kept += multi (m).getUndoLevel() - 1;

        for (int m = 0; m < multis; ++m)
        {
            int newest = 0;
            for (int d = sent - kept; d < sent; ++d)
                newest += d % multis == m ? 1 : 0;

            EXPECT_EQ (multi (m).getUndoLevel() - 1, newest) << "Multi " << m << ": the oldest steps go first";
        }
        return kept;
    };

    while (oldest.getUndoLevel() == 2 && sent < 20000)
        ASSERT_TRUE (f.sendMultiDumpsInTurn (100));

    ASSERT_EQ (oldest.getUndoLevel(), 1) << "the Single's step was filed first of all";
    const int keptAtTheBound = expectTheNewestKept();
    EXPECT_GE (keptAtTheBound, sent - 100) << "no Multi step went before the bound was past";
    EXPECT_EQ (oldest.getName(), "Oldest One") << "a step that goes leaves the program as it is";

    // Past the bound each new step lets an older one of the same size go: the histories hold
    // as many steps as before, the newest.
    ASSERT_TRUE (f.sendMultiDumpsInTurn (3 * multis));
    const int keptLater = expectTheNewestKept();
    EXPECT_NEAR (keptLater, keptAtTheBound, 1);

    // Undo goes back as far as the kept steps reach, to the state before the oldest of them.
    const int m = (sent - 1) % multis;
    const int steps = multi (m).getUndoLevel() - 1;
    const int oldestKept = sent - 1 - (steps - 1) * multis;
    f.undo().performUndo (m, steps + 5, false);
    EXPECT_EQ (multi (m).getUndoLevel(), 1);
    EXPECT_EQ (multi (m).getName(), oldestKept >= multis ? name (oldestKept - multis) : namesBefore[m]);
}

// A history whose steps are all undone lets its newest undone step go when the bytes of all
// histories pass their bound: redo then stops one step earlier, and the steps it still
// redoes come back in their order, from the first.
TEST (UndoBound, AWhollyUndoneHistoryLosesItsNewestStepsAndRedoesTheRestInOrder)
{
    HostDumpFixture f;
    constexpr int steps = PX_UndoCore::maxStepsPerHistory;
    const int index = 1 * 128 + 1; // B001
    auto& single = f.ifc().getSingleProgram (index);
    const auto original = single.getName();
    const auto stepName = [] (int i) { return HostDumpFixture::nameOf ("Steps ", i); };
    auto& undo = f.undo();

    std::vector<juce::MidiMessage> dumps;
    for (int i = 0; i < steps; ++i)
        dumps.push_back (f.singleDump (2, 1, stepName (i)));
    f.sendFromHost (dumps);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getName() == stepName (steps - 1); }));
    ASSERT_EQ (undo.getNumUndoActions (index), steps + 1);

    undo.performUndo (index, steps, false);
    ASSERT_EQ (single.getName(), original);
    ASSERT_EQ (single.getUndoLevel(), 1);

    // The Single's steps were filed first of all, so they go first once the Multis' dumps
    // pass the bound. A few dumps at a time, so the Single keeps most of its steps.
    while (undo.getNumUndoActions (index) == steps + 1 && f.multiDumpsSent < 20000)
        ASSERT_TRUE (f.sendMultiDumpsInTurn (25));

    const int kept = undo.getNumUndoActions (index) - 1;
    ASSERT_LT (kept, steps) << "the bound was never reached";
    ASSERT_GE (kept, 2) << "too few steps left to show their order";
    EXPECT_EQ (single.getUndoLevel(), 1);
    EXPECT_EQ (single.getName(), original) << "a step that goes leaves the program as it is";

    for (int i = 0; i < kept; ++i)
    {
        undo.performRedo (index, 1, false);
        ASSERT_EQ (single.getName(), stepName (i)) << "redo " << i + 1 << " of " << kept;
    }

    undo.performRedo (index, 1, false);
    EXPECT_EQ (single.getName(), stepName (kept - 1)) << "redo stops where the kept steps end";
}

// A history cleared (here: every history, by a host restoring its project) gives its bytes
// back to the bound: after it, the histories fill up to the whole bound again.
TEST (UndoBound, HistoriesClearedByARestoredProjectGiveTheirBytesBackToTheBound)
{
    HostDumpFixture f;
    f.manager().setEditMode (1);   // the Multis' histories show
    constexpr int multis = HostDumpFixture::numMultis;
    const auto multi = [&] (int m) -> PX_MultiProgram& { return f.ifc().getMultiProgram (m); };
    auto& sentinel = f.ifc().getSingleProgram (1 * 128 + 1);

    juce::MemoryBlock project;
    f.processor().getStateInformation (project);

    int& sent = f.multiDumpsSent;
    const auto fileSentinel = [&] (const juce::String& text) {
        f.sendFromHost ({ f.singleDump (2, 1, text) });
        return ProcessorHarness::pumpUntil ([&] { return sentinel.getName() == text; }) && sentinel.getUndoLevel() == 2;
    };

    // The histories filled to the bound: the first step filed goes once they pass it.
    ASSERT_TRUE (fileSentinel ("Oldest One"));
    while (sentinel.getUndoLevel() == 2 && sent < 20000)
        ASSERT_TRUE (f.sendMultiDumpsInTurn (100));
    ASSERT_EQ (sentinel.getUndoLevel(), 1);
    const int dumpsToTheBound = sent;

    f.processor().setStateInformation (project.getData(), (int) project.getSize());
    for (int m = 0; m < multis; ++m)
        ASSERT_EQ (multi (m).getUndoLevel(), 1) << "Multi " << m << ": the restore cleared its history";

    // Half as many steps as the bound held before fit whole.
    ASSERT_TRUE (fileSentinel ("Oldest Two"));
    const int afterRestore = dumpsToTheBound / 2;
    sent = 0;
    while (sent < afterRestore)
        ASSERT_TRUE (f.sendMultiDumpsInTurn (juce::jmin (100, afterRestore - sent)));

    EXPECT_EQ (sentinel.getUndoLevel(), 2) << "no step went: the cleared histories' bytes are free again";
    int kept = 0;
    for (int m = 0; m < multis; ++m)
        kept += multi (m).getUndoLevel() - 1;
    EXPECT_EQ (kept, afterRestore);
}
