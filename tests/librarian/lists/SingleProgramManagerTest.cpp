/*
 * Drives the list of 1024 Singles through selection, locks, bookmarks, filters, activation, synth
 * transfers, block copy, painting and undo. The tests change programs or the selection, call the
 * list and read the result back from the programs, the app manager or a simulated synth. Uploads,
 * downloads and undo finish later than the call that starts them, so the tests wait for an upload,
 * the jobs or a condition before they compare. Rows outside 0 to 1023 are tried in several places,
 * because the list must ignore them.
 */
#include <algorithm>

#include "librarian/lists/ProgramListFixture.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::clickAt;
}

// Asking for the selected items has a side effect: with nothing selected, the active Single
// becomes the stored selection, as getSelectedSet shows afterwards. That is why activating Single
// 9 later no longer changes the answer.
TEST (SingleProgramManager, EmptySelectionSelectsTheActiveSingleAndKeepsIt)
{
    ProgramListFixture f;
    f.app().activateSingleProgram (5);

    EXPECT_EQ (ProgramListFixture::toVector (f.singles().getSelectedItems()), std::vector<int> ({ 5 }));
    EXPECT_EQ (ProgramListFixture::toVector (f.singles().getSelectedSet()), std::vector<int> ({ 5 }));

    f.app().activateSingleProgram (9);
    EXPECT_EQ (ProgramListFixture::toVector (f.singles().getSelectedItems()), std::vector<int> ({ 5 }))
        << "the selection stays until the view changes it";
}

// Locking and bookmarking do not fall back to the active Single: an empty selection must leave all
// 1024 programs alone.
TEST (SingleProgramManager, LockAndBookmarksActOnTheSelectedSetOnly)
{
    struct Case
    {
        const char* name;
        std::vector<int> selected;
    };
    // 1023 is the last row, so the third case has one valid row, which must still be handled
    // although 1024 and 5000 are skipped.
    const Case cases[] = {
        { "nothing selected changes nothing", {} },
        { "two rows", { 3, 9 } },
        { "rows past the end are skipped", { 1023, 1024, 5000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProgramListFixture f;
        juce::SparseSet<int> set;
        for (auto r : c.selected)
            set.addRange ({ r, r + 1 });
        f.singles().setSelectedItems (set);

        f.singles().lockSelectedPrograms (true);
        f.singles().selectionToggleBookmarks();

        // Both flags start cleared, so one toggle sets the bookmark on the selected rows, and the
        // other rows must still be clear.
        for (int i = 0; i < 1024; ++i)
        {
            const bool selected = std::find (c.selected.begin(), c.selected.end(), i) != c.selected.end();
            ASSERT_EQ (f.ifc().getSingleProgram (i).isLocked(), selected) << i;
            ASSERT_EQ (f.ifc().getSingleProgram (i).getBookmark(), selected) << i;
        }

        // The second toggle clears the bookmarks again, so the ones found below were set by
        // bookmarkSelection.
        f.singles().selectionToggleBookmarks();
        f.singles().bookmarkSelection (true);
        f.singles().lockSelectedPrograms (false);

        for (auto r : c.selected)
            if (r < 1024)
            {
                EXPECT_TRUE (f.ifc().getSingleProgram (r).getBookmark());
                EXPECT_FALSE (f.ifc().getSingleProgram (r).isLocked());
            }
    }
}

TEST (SingleProgramManager, NextBookmarkSearchesForwardWithoutWrapping)
{
    struct Case
    {
        const char* name;
        std::vector<int> selected;
        std::vector<int> bookmarked;
        int active;
        int expected;
    };
    // The search starts one row after the first selected row, or from the active Single if no row
    // is selected. With rows 3 and 9 selected it starts at 4 and finds 500. A bookmark on 2 lies
    // behind that start, so the expected answer is 0; going round the end would have given 2.
    const Case cases[] = {
        // clang-format off
        { "after the first selected row",        { 3, 9 }, { 500 },     0,    500 },
        { "a bookmark before the selection",     { 3, 9 }, { 2 },       0,    0 },
        { "the first selected row is skipped",   { 7 },    { 7, 8 },    0,    8 },
        { "the active Single when none selected", {},      { 1023 },    1020, 1023 },
        { "nothing after the last Single",       { 1023 }, { 0 },       0,    0 },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProgramListFixture f;
        f.app().activateSingleProgram (c.active);
        juce::SparseSet<int> set;
        for (auto r : c.selected)
            set.addRange ({ r, r + 1 });
        f.singles().setSelectedItems (set);

        for (auto b : c.bookmarked)
            f.ifc().getSingleProgram (b).setBookmark (true);

        EXPECT_EQ (f.singles().getNextBookmarkedItem(), c.expected);
    }
}

TEST (SingleProgramManager, HidesRowsByCategoriesAndName)
{
    struct Case
    {
        const char* name;
        int category1;
        int category2;
        const char* search;
        int byte251;
        int byte252;
        const char* programName;
        bool hidden;
    };
    // A category of -1 switches that filter off, while 0 is a value to match, so filter 0 hides a
    // program in category 3. Bytes 251 and 252 of the program hold its two categories. One
    // mismatch is enough to hide a row: in the fourth case "bass" is found, but category 5 against
    // filter 4 still hides it.
    const Case cases[] = {
        // clang-format off
        { "no filter",                       -1, -1, "",     0, 0, "Bass One", false },
        { "category 1 matches, name found",   4, -1, "bass", 4, 0, "Bass One", false },
        { "category 1 differs",               4, -1, "",     5, 0, "Bass One", true },
        { "category 1 differs, name found",   4, -1, "bass", 5, 0, "Bass One", true },
        { "category 0 is a real category",    0, -1, "",     3, 0, "Bass One", true },
        { "category 2 differs",              -1,  7, "",     0, 6, "Bass One", true },
        { "category 2 matches",              -1,  7, "",     0, 7, "Bass One", false },
        { "name not found",                  -1, -1, "lead", 0, 0, "Bass One", true },
        { "search ignores letter case",      -1, -1, "ONE",  0, 0, "Bass One", false },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProgramListFixture f;
        auto& single = f.ifc().getSingleProgram (42);
        single.setParameter (251, (juce::uint8) c.byte251);
        single.setParameter (252, (juce::uint8) c.byte252);
        single.setName (c.programName);

        f.singles().setCategory1 (c.category1);
        f.singles().setCategory2 (c.category2);
        f.singles().setItemTextToSearch (c.search);

        EXPECT_EQ (f.singles().shouldHideRow (42), c.hidden);
        EXPECT_EQ (f.singles().isRowHidden (42), c.hidden);
    }

    // A row outside the list has no program to compare, so it counts as not hidden even while a
    // search is set.
    ProgramListFixture f;
    f.singles().setItemTextToSearch ("x");
    EXPECT_FALSE (f.singles().shouldHideRow (-1));
    EXPECT_FALSE (f.singles().shouldHideRow (1024));
}

TEST (SingleProgramManager, ActivatingARowSendsItToTheEditBuffer)
{
    ProgramListFixture f;
    auto& single = f.ifc().getSingleProgram (7);
    single.setName ("Seven");
    // The edited flag is cleared first, so finding it set afterwards shows that activating a row
    // marks the session as edited.
    f.app().setSessionEditState (false);

    f.singles().activateRow (7);

    EXPECT_EQ (f.app().getActiveSingleProgramId(), 7);
    EXPECT_TRUE (f.app().isSessionEdited());
    // The upload arrives after activateRow has returned, so the synth's memory is read after a
    // wait. Bank 0 with number 0x40 addresses the edit buffer.
    ASSERT_TRUE (f.synth.waitForUploads (1));
    EXPECT_EQ (f.synth.getSingle (0, 0x40), ProgramListFixture::dataOf (single));
}

TEST (SingleProgramManager, RowsOutsideTheListAndInactiveRowsSendNothing)
{
    ProgramListFixture f;
    // One real activation makes 7 the active Single and accounts for the first upload. The total
    // of 2 at the end then leaves none for the four calls that must be ignored.
    f.singles().activateRow (7);
    ASSERT_TRUE (f.synth.waitForUploads (1));
    ASSERT_TRUE (f.waitForJobs());

    f.singles().activateRow (1024);
    f.singles().activateRow (-1);
    f.singles().sendProgram (8);     // not the active Single
    f.singles().sendProgram (-3);
    EXPECT_EQ (f.app().getActiveSingleProgramId(), 7);

    // One more real send: jobs run in order, so anything queued above would arrive first.
    f.singles().sendProgram (7);
    ASSERT_TRUE (f.synth.waitForUploads (2));
    ASSERT_TRUE (f.waitForJobs());
    EXPECT_EQ (f.synth.getNumUploads(), 2);
}

TEST (SingleProgramManager, DownloadsAndUploadsTheSelectionAfterTheQuestion)
{
    ProgramListFixture f;
    f.singles().setSelectedItems (ProgramListFixture::rows ({ 5, 300 }));

    f.singles().downloadSelectedPrograms();
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.waitForJobs());
    // A request carries the bank counted from one and the number within it. Row 300 is 2 * 128 +
    // 44, so it asks for bank 3 and number 0x2C, which is 44; row 5 asks for bank 1, number 5.
    EXPECT_EQ (f.synth.getRequests(), (std::vector<ProgramListFixture::Bytes> { { 0x30, 0x01, 0x05 }, { 0x30, 0x03, 0x2C } }));
    EXPECT_EQ (ProgramListFixture::dataOf (f.ifc().getSingleProgram (300)), SimulatedSynth::makeInitialSingle (3, 44));

    // The new name makes the program differ from what was downloaded, so the synth's copy can
    // match it only after a real upload.
    f.ifc().getSingleProgram (5).setName ("Upload Me");
    f.singles().uploadSelectedPrograms();
    f.dumps().startProgramUploadJobs (false);
    ASSERT_TRUE (f.synth.waitForUploads (2));
    EXPECT_EQ (f.synth.getSingle (1, 5), ProgramListFixture::dataOf (f.ifc().getSingleProgram (5)));

    // The edit memory is requested as bank 0, number 0x40, not by the bank and number of Single
    // 12. The last request is compared, since the two earlier ones are still in the list.
    f.singles().setSelectedItems ({});
    f.app().activateSingleProgram (12);
    f.singles().downloadEditMemory();
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.waitForJobs());
    EXPECT_EQ (f.synth.getRequests().back(), (ProgramListFixture::Bytes { 0x30, 0x00, 0x40 }));
}

TEST (SingleProgramManager, BlockCopyRowIsResetAndClicksOutsideTheButtonDoNothing)
{
    ProgramListFixture f;
    auto& list = f.singles();
    // The button's rectangle belongs to a row of 400 by 20, so the row has to be laid out before a
    // click can be aimed at it.
    list.preRenderItemPath (400, 20);
    const auto button = list.getRowGeometry().blockCopyButton;
    ASSERT_FALSE (button.isEmpty());

    // The copy row starts at 0 and is -1 after a copy has finished, so a value still at 0 shows
    // that no click has begun one.
    EXPECT_EQ (list.getBlockCopyRow(), 0);
    list.listBoxItemClicked (3, clickAt ({ 5.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    list.listBoxItemClicked (3, clickAt (button.getCentre(), juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (list.getBlockCopyRow(), 0) << "no copy started";

    list.listBoxItemClicked (3, clickAt (button.getCentre(), juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (list.getBlockCopyRow(), -1) << "copy started and finished, buttons hidden or not";

    // The copy row is moved off -1 first, so that the reset is visible. It must happen in mode 1
    // as well.
    f.app().setEditMode (1);
    list.setBlockCopyRow (0);
    list.performBlockCopyOperation (4);
    EXPECT_EQ (list.getBlockCopyRow(), -1);
}

TEST (SingleProgramManager, DoubleClickActivatesInSingleModeOnly)
{
    ProgramListFixture f;
    const auto left = clickAt ({ 1.0f, 1.0f }, juce::ModifierKeys::leftButtonModifier);

    f.singles().listBoxItemDoubleClicked (20, clickAt ({ 1.0f, 1.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_NE (f.app().getActiveSingleProgramId(), 20);

    f.singles().listBoxItemDoubleClicked (20, left);
    EXPECT_EQ (f.app().getActiveSingleProgramId(), 20);

    // Single 20 is active already, so mode 2 is tried with row 21, where an unwanted activation
    // would show.
    f.app().setEditMode (2);
    f.singles().listBoxItemDoubleClicked (21, left);  // no window: copies nothing, activates nothing
    EXPECT_EQ (f.app().getActiveSingleProgramId(), 20);
}

TEST (SingleProgramManager, CommentsAndFindingDoublesUseTheRealList)
{
    ProgramListFixture f;
    auto& reference = f.ifc().getSingleProgram (3);
    reference.setName ("Unique");
    reference.setParameter (20, 77);
    // The lambda turns getDataBlock, which fills a block passed to it, into an expression that
    // yields the block. Single 700 becomes a byte copy of Single 3, whose name and parameter 20
    // were set to tell it apart from the others.
    f.ifc().getSingleProgram (700).replaceDataBlock ([&] { juce::MemoryBlock b; reference.getDataBlock (b); return b; }(), false);

    EXPECT_EQ (f.singles().getItemComment (3), "No Comment");
    reference.setComment ("Warm pad");
    f.ifc().getSingleProgram (700).setComment ("Warm pad");
    EXPECT_EQ (f.singles().getItemComment (3), "Warm pad");
    EXPECT_EQ (f.singles().getItemComment (1024), "");

    f.singles().setSelectedItems (ProgramListFixture::rows ({ 3 }));
    f.dumps().addFindSingleDoubleJobs (&f.singles(), true);
    f.dumps().startFindSingleDoublesJobs (false);
    ASSERT_TRUE (f.waitForJobs());

    EXPECT_TRUE (f.ifc().getSingleProgram (700).getBookmark());
    EXPECT_FALSE (f.ifc().getSingleProgram (4).getBookmark());
    EXPECT_TRUE (reference.getBookmark()) << "the reference is marked with its doubles";
}

TEST (SingleProgramManager, PaintsSelectedAndHiddenRowsAndNothingOutsideTheList)
{
    ProgramListFixture f;
    auto& list = f.singles();
    list.setFontColour (juce::Colours::white);
    list.preRenderItemPath (300, 20);
    f.ifc().getSingleProgram (1).lock (true);
    f.ifc().getSingleProgram (1).setBookmark (true);

    // Adds up the alpha of all pixels of a row painted on a transparent image, which measures how
    // much was drawn, whatever its colour. The inner braces end the Graphics object before the
    // pixels are read, so the drawing is complete by then.
    auto inkOf = [&] (int row, bool selected) {
        juce::Image image (juce::Image::ARGB, 300, 20, true);
        {
            juce::Graphics g (image);
            list.paintListBoxItem (row, g, 300, 20, selected);
        }
        double ink = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 300; ++x)
                ink += image.getPixelAt (x, y).getFloatAlpha();
        return ink;
    };

    const auto plain = inkOf (1, false);
    EXPECT_GT (plain, 0.0);
    EXPECT_GT (inkOf (1, true), plain * 1.5) << "the selection rectangle";
    EXPECT_EQ (inkOf (1024, true), 0.0);
    EXPECT_EQ (inkOf (-1, true), 0.0);

    list.setItemTextToSearch ("no such name");
    EXPECT_LT (inkOf (1, false), plain * 0.5) << "hidden rows are faded";
}

TEST (SingleProgramManager, UndoAndRedoStepTheActiveSingle)
{
    ProgramListFixture f;
    f.singles().activateRow (12);
    ASSERT_TRUE (f.waitForJobs());

    auto& single = f.ifc().getSingleProgram (12);
    const auto before = ProgramListFixture::dataOf (single);

    juce::MemoryBlock replaced;
    single.getDataBlock (replaced);
    static_cast<juce::uint8*> (replaced.getData())[30] = 99;
    // Recording comes before replacing, while the program still holds the old data that undo must
    // bring back.
    f.ifc().getUndoCore().recordSingleProgramExchange (12, replaced, "No Comment", "replaced");
    single.replaceDataBlock (replaced, false);
    const auto after = ProgramListFixture::dataOf (single);
    ASSERT_NE (before, after);

    // Single 13 gets a value of its own, so a step that also replaced its data would show.
    auto& other = f.ifc().getSingleProgram (13);
    other.setParameter (30, 55);
    const auto otherData = ProgramListFixture::dataOf (other);

    // The old data does not have to be back when the call returns, so the check pumps until the
    // bytes match.
    f.singles().performUndo();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ProgramListFixture::dataOf (single) == before; }));

    f.singles().performRedo();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ProgramListFixture::dataOf (single) == after; }));
    EXPECT_EQ (ProgramListFixture::dataOf (other), otherData) << "only the active Single steps";
}
