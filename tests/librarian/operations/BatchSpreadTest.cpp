/*
 * Checks that one parameter change is copied to further programs when a view made it and those
 * programs were chosen as targets. Each test activates a Single and Multi 0, chooses the targets,
 * then sends a change through the fixture and waits, since the value and its copies arrive while
 * the message loop runs. The first test marks Singles in a list, the second names Multi parts as
 * splitter targets.
 */
#include "plugin/ApplicationManagerFixture.h"

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "support/TestControls.h"

namespace
{
    using testControls::cutoff;

    // Adds one half-open range per row: row 5 goes in as 5 up to but not including 6.
    juce::SparseSet<int> rowsOf (std::initializer_list<int> rows)
    {
        juce::SparseSet<int> set;
        for (int row : rows)
            set.addRange ({ row, row + 1 });
        return set;
    }
}

TEST (BatchSpread, AViewChangeOfTheActiveSingleReachesTheOtherBatchMarkedSingles)
{
    AppManagerFixture f;
    auto& m = f.manager();
    m.activateSingleProgram (2);
    m.activateMultiProgram (0);
    f.ifc().getSingleProgramManager().addItemsToBatchProcessing (rowsOf ({ 0, 2, 5 }));

    // Part 0 addresses the active Single, here Single 2, and type 1 is a change made in a view.
    f.set (f.vstIndex (cutoff, 0, 0), 44, 1);
    ASSERT_TRUE (f.waitForValue (f.vstIndex (cutoff, 0, 0), 44));

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
        return f.ifc().getSingleProgram (0).getParameter (cutoff) == 44
               && f.ifc().getSingleProgram (5).getParameter (cutoff) == 44;
    }));
    EXPECT_NE (f.ifc().getSingleProgram (3).getParameter (cutoff), 44) << "unmarked Singles keep their value";

    // Host automation (type 2) is not spread.
    f.set (f.vstIndex (cutoff, 0, 0), 45, 2);
    ASSERT_TRUE (f.waitForValue (f.vstIndex (cutoff, 0, 0), 45));
    // An absent copy gives nothing to wait for, so the loop runs on before 44 is expected to
    // remain.
    ProcessorHarness::pump (50);
    EXPECT_EQ (f.ifc().getSingleProgram (5).getParameter (cutoff), 44);
}

TEST (BatchSpread, APartChangeIsCopiedToTheOtherSplitterTargetsOnce)
{
    AppManagerFixture f;
    auto& m = f.manager();
    m.activateSingleProgram (0);
    m.activateMultiProgram (0);
    m.setEditMode (1);

    auto& parts = f.ifc().getMultipartManager();
    parts.setInputSplitterTargetParts ({ 1, 3, 5 }); // zero-based: one-based parts 2, 4 and 6
    parts.setInputSplitterMessageType (2);

    f.set (f.vstIndex (cutoff, 2, 0), 33, 1);
    ASSERT_TRUE (f.waitForValue (f.vstIndex (cutoff, 2, 0), 33));
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 4, 0), 33));
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 6, 0), 33));
    EXPECT_NE (m.getParameterValue (f.vstIndex (cutoff, 3, 0)), 33) << "a part outside the targets is left alone";

    // A change of a part that is not a target copies nothing.
    f.set (f.vstIndex (cutoff, 3, 0), 70, 1);
    ASSERT_TRUE (f.waitForValue (f.vstIndex (cutoff, 3, 0), 70));
    ProcessorHarness::pump (50);
    // Both still hold 33 from the first change, so a stray copy of 70 would show here.
    EXPECT_EQ (m.getParameterValue (f.vstIndex (cutoff, 2, 0)), 33);
    EXPECT_EQ (m.getParameterValue (f.vstIndex (cutoff, 4, 0)), 33);
}
