/*
 * Checks that an edit, undo or redo on one program spreads to a set of others: Singles marked for
 * batch processing, or parts chosen as targets of the input splitter. Some tests turn a parameter
 * through the real manager and wait until programs and histories have followed. Others build a
 * batch processor around a recording manager, whose active program and edit mode are set directly
 * and whose outgoing changes can be read back. A history starts with one entry, so a finished
 * sweep shows as two.
 */
#include "librarian/undo/RecordingAppManager.h"
#include "plugin/ApplicationManagerFixture.h"

#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "librarian/undo/PX_UndoCore.h"
#include "support/TestControls.h"

namespace
{
    using testControls::cutoff;

    struct BatchFixture : AppManagerFixture
    {
        PX_UndoCore& undo() { return ifc().getUndoCore(); }
        PX_SingleProgramManager& singles() { return ifc().getSingleProgramManager(); }

        static juce::SparseSet<int> rows (std::initializer_list<int> values)
        {
            juce::SparseSet<int> set;
            for (auto v : values)
                set.addRange ({ v, v + 1 });
            return set;
        }

        int valueOf (int single) { return ifc().getSingleProgram (single).getParameter (cutoff); }

        /** Turns the active Single's cutoff in a view, one move per value, and waits until
            every listed Single holds its history entry for the sweep. */
        void sweepTo (int target, const std::vector<int>& expectEntries)
        {
            const int vst = vstIndex (cutoff, 0, 0);
            // Moves one step at a time, so going from 40 to 60 makes twenty moves that must end up
            // as one history entry. The target has to differ from the present value, or there is
            // no move and the wait for an entry fails.
            int v = (int) manager().getParameterValue (vst);

            while (v != target)
            {
                v += v < target ? 1 : -1;
                set (vst, v, 1);
            }

            ASSERT_TRUE (waitForValue (vst, target));
            // The count is polled because the entries need not be there when the last move has
            // been sent. The text after the assertion is built on failure and lists the Singles
            // whose count is off. A failure leaves this helper, not the calling test.
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
                for (int s : expectEntries)
                    if (undo().getNumUndoActions (s) != 2)
                        return false;
                return true;
            }))
                << "each Single gets one committed entry: " << [&] {
                       juce::String counts;
                       for (int s : expectEntries)
                           if (undo().getNumUndoActions (s) != 2)
                               counts << s << ":" << undo().getNumUndoActions (s) << " ";
                       return counts;
                   }();
        }
    };
}

// Each marked Single keeps its own value before the edit, so undo gives every Single back
// what it had rather than the active Single's old value.
TEST (BatchProcessor, AnEditReachesTheMarkedSinglesAndUndoRestoresEachOwnValue)
{
    BatchFixture f;
    f.manager().activateSingleProgram (5);
    f.ifc().getSingleProgram (3).setParameter (cutoff, 10);
    f.ifc().getSingleProgram (9).setParameter (cutoff, 90);
    f.ifc().getSingleProgram (7).setParameter (cutoff, 33);
    const int before5 = f.valueOf (5);
    // Choosing the direction by the middle of the range keeps the target within 0 to 127 and 20
    // away from the start: 63 goes to 83, 64 goes to 44.
    const int target = before5 < 64 ? before5 + 20 : before5 - 20;
    f.singles().addItemsToBatchProcessing (BatchFixture::rows ({ 3, 5, 9 }));

    f.sweepTo (target, { 3, 5, 9 });
    EXPECT_EQ (f.valueOf (3), target);
    EXPECT_EQ (f.valueOf (9), target);
    EXPECT_EQ (f.valueOf (7), 33) << "an unmarked Single stays";
    EXPECT_EQ (f.undo().getNumUndoActions (7), 1);

    // One undo on the list steps the active Single and the marked ones together. The wait is on
    // Single 5; 3 and 9 are then compared with their own former values.
    f.singles().performUndo();
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 0, 0), before5));
    EXPECT_EQ (f.valueOf (3), 10);
    EXPECT_EQ (f.valueOf (9), 90);

    f.singles().performRedo();
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 0, 0), target));
    EXPECT_EQ (f.valueOf (3), target);
    EXPECT_EQ (f.valueOf (9), target);
}

TEST (BatchProcessor, WithoutMarksOnlyTheActiveSingleChanges)
{
    BatchFixture f;
    f.manager().activateSingleProgram (5);
    f.ifc().getSingleProgram (3).setParameter (cutoff, 10);
    const int target = f.valueOf (5) < 64 ? f.valueOf (5) + 5 : f.valueOf (5) - 5;

    f.sweepTo (target, { 5 });
    EXPECT_EQ (f.valueOf (3), 10);
    EXPECT_EQ (f.undo().getNumUndoActions (3), 1);
}

// Hundreds of marked Singles turn one knob: several thousand moves arrive in one pass of
// the engine, and none of them may be lost.
TEST (BatchProcessor, ASweepOverTwoHundredMarkedSinglesLosesNoUndoEntry)
{
    BatchFixture f;
    f.manager().activateSingleProgram (0);
    std::vector<int> marked;

    for (int h = 1; h <= 200; ++h)
    {
        // h % 50 gives 0 to 49, for example 37 for Single 137, so a target of 90 or 100 changes
        // each marked Single, and one shared old value could not satisfy the check after undo.
        f.ifc().getSingleProgram (h).setParameter (cutoff, (juce::uint8) (h % 50));
        marked.push_back (h);
    }

    juce::SparseSet<int> set;
    // The range is half-open and marks 0 to 200, the active Single plus the 200 in the vector.
    // From a start of 64, a sweep to 100 is 36 moves, or 7200 changes across those 200.
    set.addRange ({ 0, 201 });
    f.singles().addItemsToBatchProcessing (set);
    const int target = f.valueOf (0) == 100 ? 90 : 100; // above every marked Single's own value

    f.sweepTo (target, marked);

    for (int h = 1; h <= 200; ++h)
        ASSERT_EQ (f.valueOf (h), target) << "Single " << h;

    f.singles().performUndo();

    for (int h = 1; h <= 200; ++h)
    {
        ASSERT_EQ (f.valueOf (h), h % 50) << "Single " << h;
        ASSERT_EQ (f.ifc().getSingleProgram (h).getUndoLevel(), 1);
    }
}

TEST (BatchProcessor, UndoStepsEachMarkedSingleOnlyAsFarAsItsOwnHistoryGoes)
{
    BatchFixture f;
    RecordingAppManager app (f.manager());
    PX_BatchProcessor batch (f.ifc(), app);
    app.activeSingle = 5;
    auto& three = f.ifc().getSingleProgram (3);
    three.setName ("Zero");
    // Each name is recorded before it is set. With the entry Single 3 starts with, that makes
    // level 3, and one undo leads to "First" at level 2.
    f.undo().recordProgramNameChange (3, "First", false);
    three.setName ("First");
    f.undo().recordProgramNameChange (3, "Second", false);
    three.setName ("Second");
    f.singles().addItemsToBatchProcessing (BatchFixture::rows ({ 3, 9 }));
    ASSERT_EQ (f.ifc().getSingleProgram (3).getUndoLevel(), 3);

    app.editMode = 1;
    batch.batchProcessUndo (1);
    EXPECT_EQ (f.ifc().getSingleProgram (3).getUndoLevel(), 3) << "outside Single mode nothing steps";

    app.editMode = 0;
    batch.batchProcessUndo (1);
    EXPECT_EQ (f.ifc().getSingleProgram (3).getUndoLevel(), 2);
    EXPECT_EQ (f.ifc().getSingleProgram (3).getName(), "First");
    EXPECT_EQ (f.ifc().getSingleProgram (9).getUndoLevel(), 1);

    // Five steps are asked for but one is left, so the level stops at 1. Single 9 has nothing
    // recorded and stays at 1 throughout.
    batch.batchProcessUndo (5);
    EXPECT_EQ (f.ifc().getSingleProgram (3).getUndoLevel(), 1) << "stops at the end of its list";

    batch.batchProcessRedo (2);
    EXPECT_EQ (f.ifc().getSingleProgram (3).getName(), "Second");
    EXPECT_EQ (f.ifc().getSingleProgram (9).getUndoLevel(), 1);
}

TEST (BatchProcessor, ASplitterPartChangeIsCopiedToTheOtherTargetsOnly)
{
    BatchFixture f;
    f.manager().activateMultiProgram (4);
    RecordingAppManager app (f.manager());
    app.activeMulti = 4;
    PX_BatchProcessor batch (f.ifc(), app);
    auto& parts = f.ifc().getMultipartManager();
    // Target parts count from 0, while the part argument of the event and of vstIndex counts from
    // 1. The event for 2 therefore comes from target part 1, and the copies go to parts 4 and 6,
    // which vstIndex takes as 5 and 7.
    parts.setInputSplitterTargetParts ({ 1, 4, 6 });
    parts.setInputSplitterMessageType (2);

    batch.processMultipartMidiInputSplitterEvent (cutoff, 77, 2, 0);
    // Both copies must arrive as one batch. Taking the batches empties the recorder, so the later
    // check sees the second event alone.
    const auto batches = app.takeBatches();
    ASSERT_EQ (batches.size(), 1u);
    const std::vector<RecordingAppManager::Triple> expected {
        { f.vstIndex (cutoff, 5, 0), 77, 15 },
        { f.vstIndex (cutoff, 7, 0), 77, 15 }
    };
    EXPECT_EQ (batches[0], expected);

    batch.processMultipartMidiInputSplitterEvent (cutoff, 77, 3, 0);
    EXPECT_TRUE (app.takeBatches().empty()) << "part 3 is not a target";
}

TEST (BatchProcessor, ThroughTheParameterPathCopiesLandInTheOtherPartsAndDoNotCascade)
{
    BatchFixture f;
    f.manager().activateSingleProgram (0);
    f.manager().activateMultiProgram (4);
    f.manager().setEditMode (2);
    auto& parts = f.ifc().getMultipartManager();
    parts.setInputSplitterTargetParts ({ 1, 4, 6 });
    const int part5 = f.vstIndex (cutoff, 5, 0);
    const int before5 = (int) f.manager().getParameterValue (part5);
    // Adding 11 modulo 128 gives a valid value that differs from the present one, for instance 3
    // for 120.
    const int value = (before5 + 11) % 128;

    f.set (f.vstIndex (cutoff, 2, 0), value, 1);
    // Pending work has to finish first, as a copy that arrived late would slip past a check that
    // none came.
    f.settle();
    EXPECT_EQ ((int) f.manager().getParameterValue (part5), before5) << "controller processing off: no copies";

    // The same value goes to the same part again, so the copies must not depend on the source part
    // changing; message type 2 is what turns them on.
    parts.setInputSplitterMessageType (2);
    f.set (f.vstIndex (cutoff, 2, 0), value, 1);
    EXPECT_TRUE (f.waitForValue (part5, value));
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 7, 0), value));
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 2, 0), value));
}
