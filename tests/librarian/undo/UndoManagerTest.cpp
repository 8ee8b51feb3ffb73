/*
 * Tests the history list that shows the active program's undo entries and steps the program when a
 * row is selected. The list reads the active program and mode from a recording manager, while the
 * engine behind it follows the real manager, so a test that changes the mode sets both. Rows run
 * from the newest entry down to "End of List", and selecting row r of n rows brings the program to
 * undo level n - r.
 */
#include "librarian/undo/RecordingAppManager.h"
#include "plugin/ApplicationManagerFixture.h"

#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"
#include "librarian/undo/PX_UndoManager.h"

namespace
{
    struct UndoListFixture : AppManagerFixture
    {
        UndoListFixture()
        {
            // The processor's batch processor reads the real manager's active Single.
            manager().activateSingleProgram (5);
            app.activeSingle = 5;
            app.activeMulti = 2;
        }

        PX_UndoCore& undo() { return ifc().getUndoCore(); }

        /** Gives the Single count recorded name changes, "Name 1" .. "Name count". */
        void rename (int single, int count)
        {
            // The name is set after each record, because recording compares the new name with the
            // one the program still has and keeps that one for undo. A count of 2 leaves three
            // rows, level 3 and "Name 2".
            auto& s = ifc().getSingleProgram (single);
            s.setName ("Name 0");

            for (int i = 1; i <= count; ++i)
            {
                undo().recordProgramNameChange (single, "Name " + juce::String (i), false);
                s.setName ("Name " + juce::String (i));
            }
        }

        std::vector<bool> doneRows()
        {
            std::vector<bool> done;
            for (int r = 0; r < list.getNumRows(); ++r)
                done.push_back (list.isRowDone (r));
            return done;
        }

        // The list keeps working with this manager, so it is declared first: it is built before
        // the list and destroyed after it.
        RecordingAppManager app { manager() };
        PX_UndoManager list { 0, ifc(), app };
    };
}

TEST (UndoHistoryList, AFreshSingleShowsOnlyTheEndOfListRowAsDone)
{
    UndoListFixture f;
    ASSERT_EQ (f.list.getNumRows(), 1);
    EXPECT_EQ (f.list.getRowDescription (0), "End of List");
    EXPECT_TRUE (f.list.isRowDone (0));
    EXPECT_FALSE (f.list.shouldHideRow (0));
}

TEST (UndoHistoryList, RowsAreNewestFirstAndUndoneRowsAreNotDone)
{
    UndoListFixture f;
    f.rename (5, 2);
    f.undo().performUndo (5, 1, false);

    ASSERT_EQ (f.list.getNumRows(), 3);
    // Row 0 is the undone "Name 2", row 1 is "Name 1" and row 2 the bottom row, which counts as
    // done at all times here.
    EXPECT_EQ (f.doneRows(), (std::vector<bool> { false, true, true }));
    EXPECT_EQ (f.list.getRowDescription (2), "End of List");
}

TEST (UndoHistoryList, SelectingARowStepsTheProgramToThatEntry)
{
    UndoListFixture f;
    f.rename (5, 2);
    auto& single = f.ifc().getSingleProgram (5);

    // Row 2 of 3 is level 3 - 2 = 1, so both renames are undone in one selection.
    f.list.selectedRowsChanged (2);
    EXPECT_EQ (single.getUndoLevel(), 1);
    EXPECT_EQ (single.getName(), "Name 0");

    f.list.selectedRowsChanged (0);
    EXPECT_EQ (single.getUndoLevel(), 3);
    EXPECT_EQ (single.getName(), "Name 2");

    f.list.selectedRowsChanged (0);
    EXPECT_EQ (single.getUndoLevel(), 3) << "the newest done row steps nothing";

    f.list.selectedRowsChanged (1);
    EXPECT_EQ (single.getName(), "Name 1");

    // -1 means that no row is selected, so the level stays where the previous selection left it.
    f.list.selectedRowsChanged (-1);
    EXPECT_EQ (single.getUndoLevel(), 2);
}

TEST (UndoHistoryList, TheMultiModesShowTheActiveMultiAndNoActiveProgramShowsNothing)
{
    UndoListFixture f;
    f.rename (5, 1);
    f.app.editMode = 1;
    f.manager().setEditMode (1); // the undo engine picks the history by the real mode
    auto& multi = f.ifc().getMultiProgram (2);
    multi.setName ("Multi A");
    f.undo().recordProgramNameChange (2, "Multi B", true);
    multi.setName ("Multi B");
    EXPECT_EQ (f.list.getNumRows(), 2);
    // Single 5 has two rows as well, so the count alone would not show whose history is listed;
    // the description does.
    EXPECT_EQ (f.list.getRowDescription (0), f.undo().getDescription (2, 0));

    f.app.activeMulti = -1;
    EXPECT_EQ (f.list.getNumRows(), 0);
    f.list.selectedRowsChanged (0); // nothing to step, and no crash

    f.app.editMode = 0;
    f.manager().setEditMode (0);
    f.app.activeSingle = -1;
    EXPECT_EQ (f.list.getNumRows(), 0);
    EXPECT_EQ (f.list.getRowDescription (0), "");
}

TEST (UndoHistoryList, InSingleModeTheBatchMarkedSinglesFollowTheStep)
{
    UndoListFixture f;
    f.rename (5, 4);
    f.rename (3, 4);
    f.rename (9, 1);
    // The ranges exclude their end, so exactly Singles 3 and 9 are marked.
    f.ifc().getSingleProgramManager().addItemsToBatchProcessing ([] {
        juce::SparseSet<int> s;
        s.addRange ({ 3, 4 });
        s.addRange ({ 9, 10 });
        return s;
    }());

    f.list.selectedRowsChanged (3);         // level 5 -> 2: three steps back
    EXPECT_EQ (f.ifc().getSingleProgram (5).getUndoLevel(), 2);
    EXPECT_EQ (f.ifc().getSingleProgram (3).getUndoLevel(), 2);
    EXPECT_EQ (f.ifc().getSingleProgram (3).getName(), "Name 1");
    // Single 9 has one entry, so three steps back stop at its bottom row instead of failing.
    EXPECT_EQ (f.ifc().getSingleProgram (9).getUndoLevel(), 1);
}
