/*
 * Puts the Single, Multi and multipart lists through the same calls with rows beyond their ends,
 * then checks selections, transfers, active programs and the lock and bookmark flags of the parts.
 * One fixture serves all three lists, so the upload count taken at the start covers the whole run.
 */
#include <functional>

#include "librarian/lists/ProgramListFixture.h"

// Rows reach the lists from views, messages and drops; a row outside a list must never
// address a program or a job.
TEST (ProgramListBounds, RowsOutsideTheListsReachNoProgramAndNoJob)
{
    ProgramListFixture f;
    f.app().setEditMode (1);
    f.app().activateMultiProgram (2);
    ASSERT_TRUE (f.waitForJobs());
    const int uploads = f.synth.getNumUploads();

    struct Case
    {
        const char* name;
        PX_ProgramManager& list;
        // Reads the selection through the concrete list, as the table otherwise holds only a base
        // reference; being a function, it gives the state at the time of the call.
        std::function<juce::SparseSet<int>()> selected;
        int numRows;
    };
    const Case cases[] = {
        // clang-format off
        { "Singles",    f.singles(), [&] { return f.singles().getSelectedItems(); }, 1024 },
        { "Multis",     f.multis(),  [&] { return f.multis().getSelectedItems(); },  128 },
        { "Multiparts", f.parts(),   [&] { return f.parts().getSelectedItems(); },   16 },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::SparseSet<int> outside;
        // Ranges are half-open, so the 16 parts get rows 16, 17 and 18, starting right behind the
        // last valid one.
        outside.addRange ({ c.numRows, c.numRows + 3 });
        outside.addRange ({ 100000, 100001 });
        c.list.setSelectedItems (outside);

        // Unlike an empty selection, rows out of range do not bring in the active row: Multi 2 is
        // active, yet the Multi list answers empty.
        EXPECT_TRUE (c.selected().isEmpty());

        c.list.downloadSelectedPrograms();
        c.list.uploadSelectedPrograms();
        c.list.initializeSelectedPrograms();
        c.list.lockSelectedPrograms (true);
        c.list.bookmarkSelection (true);
        c.list.selectionToggleBookmarks();
        EXPECT_TRUE (f.nothingWaits());
        EXPECT_EQ (c.list.getNextBookmarkedItem(), 0);

        for (int row : { -1, c.numRows, 100000 })
        {
            c.list.activateRow (row);
            c.list.sendProgram (row);
            c.list.performBlockCopyOperation (row);
            EXPECT_FALSE (c.list.shouldHideRow (row));
        }

        juce::SparseSet<int> mixed (outside);
        mixed.addRange ({ 1, 2 });
        c.list.setSelectedItems (mixed);
        EXPECT_EQ (ProgramListFixture::toVector (c.selected()), std::vector<int> ({ 1 }));
    }

    f.multis().sendProgram (128, true);
    f.multis().sendProgram (-1, true);
    ASSERT_TRUE (f.waitForJobs());
    EXPECT_EQ (f.synth.getNumUploads(), uploads);
    EXPECT_EQ (f.app().getActiveMultiProgramId(), 2);
    EXPECT_EQ (f.app().getActiveSingleProgramId(), 0);

    // Covers the parts of all 128 Multis, because a bad row would hit a neighbour: row 16 of Multi
    // 2 would be program 48, part 0 of Multi 3.
    for (int i = 0; i < 2048; ++i)
        ASSERT_FALSE (f.ifc().getMultipartProgram (i).isLocked() || f.ifc().getMultipartProgram (i).getBookmark()) << i;
}
