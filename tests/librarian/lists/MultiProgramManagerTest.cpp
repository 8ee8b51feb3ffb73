/*
 * Drives the Multi list against a fixture whose synth records uploads and requests, and checks
 * sending, activation, program changes, locking, initialising, downloading, searching and
 * painting. Multi m owns the Multipart programs m * 16 to m * 16 + 15, so a full send is 17
 * uploads. Transfers run as jobs: a test triggers them, waits for them to finish and only then
 * reads the counts, since an earlier read could miss an extra transfer. One table-driven test also
 * runs the Single list, to compare initialisation in both.
 */
#include "librarian/lists/ProgramListFixture.h"

TEST (MultiProgramManager, SendsTheActiveMultiWithItsPartsOnly)
{
    ProgramListFixture f;
    f.app().activateMultiProgram (4);
    // Multi 5 owns parts 5 * 16 = 80 to 95. Naming the first and the last one makes their data
    // differ from the other parts, so a shifted range would show in the comparison below.
    f.ifc().getMultiProgram (5).setName ("Five");
    f.ifc().getMultipartProgram (80).setName ("Part80");
    f.ifc().getMultipartProgram (95).setName ("Part95");

    // None of these three calls may upload anything. That is checked later, by the total of
    // exactly 17.
    f.multis().sendProgram (5, true);   // not active: nothing
    f.multis().sendProgram (5);         // the one-argument form does nothing on this list
    f.multis().sendProgram (128, true);

    f.app().activateMultiProgram (5);
    f.multis().sendProgram (5, true);
    // Waiting for 17 uploads proves only that enough arrived. The count is compared after the jobs
    // have finished, so that an extra upload is noticed too.
    ASSERT_TRUE (f.synth.waitForUploads (17));
    ASSERT_TRUE (f.waitForJobs());
    EXPECT_EQ (f.synth.getNumUploads(), 17) << "the Multi and its 16 parts, nothing before them";

    EXPECT_EQ (f.synth.getMulti (0, 0), ProgramListFixture::dataOf (f.ifc().getMultiProgram (5)));
    EXPECT_EQ (f.synth.getSingle (0, 0), ProgramListFixture::dataOf (f.ifc().getMultipartProgram (80)));
    EXPECT_EQ (f.synth.getSingle (0, 15), ProgramListFixture::dataOf (f.ifc().getMultipartProgram (95)));

    // With false the Multi goes out without its parts, which adds one upload: 17 + 1 = 18.
    f.multis().sendProgram (5, false);
    ASSERT_TRUE (f.synth.waitForUploads (18));
    ASSERT_TRUE (f.waitForJobs());
    EXPECT_EQ (f.synth.getNumUploads(), 18);
}

TEST (MultiProgramManager, ActivatingARowMakesItActiveAndSendsIt)
{
    ProgramListFixture f;
    // The edited flag is cleared first, so that it can show that rows 128 and -1, just outside 0
    // to 127, change nothing and that row 3 does.
    f.app().setSessionEditState (false);

    f.multis().activateRow (128);
    f.multis().activateRow (-1);
    EXPECT_EQ (f.app().getActiveMultiProgramId(), 0);
    EXPECT_FALSE (f.app().isSessionEdited());

    f.multis().activateRow (3);
    EXPECT_EQ (f.app().getActiveMultiProgramId(), 3);
    EXPECT_TRUE (f.app().isSessionEdited());
    ASSERT_TRUE (f.synth.waitForUploads (17));
    ASSERT_TRUE (f.waitForJobs());
    EXPECT_EQ (f.synth.getNumUploads(), 17);
}

TEST (MultiProgramManager, ProgramChangeReachesOnlyBankZero)
{
    ProgramListFixture f;
    f.app().setEditMode (1);

    // The bank arrives first and the program second. With 128 programs to a bank, bank 1 and
    // program 9 give row 1 * 128 + 9 = 137, beyond the last Multi at 127.
    f.multis().actionMessageCallback (nullptr, 0, 1);
    f.multis().actionMessageCallback (nullptr, 1, 9);
    EXPECT_EQ (f.app().getActiveMultiProgramId(), 0) << "bank 1 gives a row past the list";

    // Bank 0 is sent again so that the bank 1 from before cannot count; program 5 then gives row
    // 5.
    f.multis().actionMessageCallback (nullptr, 0, 0);
    f.multis().actionMessageCallback (nullptr, 1, 5);
    EXPECT_EQ (f.app().getActiveMultiProgramId(), 5);
}

TEST (MultiProgramManager, LocksTheSelectedMultisWithTheirParts)
{
    ProgramListFixture f;
    f.multis().lockSelectedPrograms (true);
    for (int m = 0; m < 128; ++m)
        ASSERT_FALSE (f.ifc().getMultiProgram (m).isLocked()) << "nothing selected, nothing locked";

    f.multis().setSelectedItems (ProgramListFixture::rows ({ 2 }));
    f.multis().lockSelectedPrograms (true);

    // The 128 Multis have 128 * 16 = 2048 parts. Multi 2 owns 2 * 16 = 32 to 47, and checking the
    // whole range catches a lock that spills over either end.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (f.ifc().getMultipartProgram (i).isLocked(), i >= 32 && i < 48) << i;
    EXPECT_TRUE (f.ifc().getMultiProgram (2).isLocked());
    EXPECT_FALSE (f.ifc().getMultiProgram (1).isLocked());

    f.multis().selectionToggleBookmarks();
    EXPECT_TRUE (f.ifc().getMultiProgram (2).getBookmark());
    EXPECT_FALSE (f.ifc().getMultipartProgram (32).getBookmark()) << "parts keep their bookmarks";

    f.multis().lockSelectedPrograms (false);
    EXPECT_FALSE (f.ifc().getMultipartProgram (40).isLocked());
}

// "Init" over the selection of the Single or the Multi list resets the programs and uploads
// only the active one again: a Single to the Single edit buffer, a Multi with its 16 parts.
TEST (ProgramInitialisation, ResetsTheSelectionAndUploadsOnlyTheActiveProgram)
{
    struct Case
    {
        const char* name;
        bool multis;
        // A Multi case needs at least two rows, because the test changes and checks selected[1].
        // The Single cases work on row 10 directly.
        std::vector<int> selected;
        int active;
        int uploads;
    };
    const Case cases[] = {
        // clang-format off
        { "a Single, active",                false, { 10 },    10, 1 },
        { "a Single, another one active",    false, { 10 },    11, 0 },
        { "Multis, none of them active",     true,  { 0, 2 },  7,  0 },
        { "Multis, the active one with them", true, { 0, 7 },  7,  17 },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new fixture for each case starts the upload count at zero and keeps changed programs
        // out of the next case.
        ProgramListFixture f;
        PX_ProgramManager& list = c.multis ? static_cast<PX_ProgramManager&> (f.multis()) : static_cast<PX_ProgramManager&> (f.singles());
        juce::SparseSet<int> selection;
        for (auto r : c.selected)
            selection.addRange ({ r, r + 1 });

        if (c.multis)
        {
            f.app().activateMultiProgram (c.active);
            // The Multi's last part is changed to test the end of the range: 2 * 16 + 15 = 47, or
            // 7 * 16 + 15 = 127. Part 48 is the first part of Multi 3, which neither case selects,
            // and directly follows the parts of Multi 2.
            f.ifc().getMultiProgram (c.selected[1]).setName ("Changed");
            f.ifc().getMultipartProgram (c.selected[1] * 16 + 15).setName ("Changed");
            f.ifc().getMultipartProgram (48).setName ("Kept");
        }
        else
        {
            f.app().activateSingleProgram (c.active);
            f.ifc().getSingleProgram (10).setName ("Changed");
            // A parameter is changed along with the name, so resetting the name alone would not
            // pass.
            f.ifc().getSingleProgram (10).setParameter (17, 99);
        }

        list.setSelectedItems (selection);
        list.initializeSelectedPrograms();

        f.dumps().startProgramInitJobs (false);
        ASSERT_TRUE (f.waitForJobs());
        EXPECT_EQ (f.synth.getNumUploads(), c.uploads);

        // Parts are reset to the same init data as Singles, so one reference serves both branches.
        const auto initSingle = ProgramListFixture::bytesOf (f.ifc().getControls().initSingleData);
        if (c.multis)
        {
            const int multi = c.selected[1];
            EXPECT_EQ (ProgramListFixture::dataOf (f.ifc().getMultiProgram (multi)), ProgramListFixture::bytesOf (f.ifc().getControls().initMultiData));
            EXPECT_EQ (ProgramListFixture::dataOf (f.ifc().getMultipartProgram (multi * 16 + 15)), initSingle);
            EXPECT_EQ (f.ifc().getMultipartProgram (48).getName(), "Kept") << "a part of a Multi not selected";
        }
        else
        {
            EXPECT_EQ (ProgramListFixture::dataOf (f.ifc().getSingleProgram (10)), initSingle);
        }
    }
}

TEST (MultiProgramManager, DownloadsTheEditMemoryArrangement)
{
    ProgramListFixture f;
    f.app().activateMultiProgram (6);
    f.multis().downloadEditMemoryArrangement();

    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.waitForJobs());

    const auto requests = f.synth.getRequests();
    ASSERT_EQ (requests.size(), 17u);
    // Requests are compared by position: the 0x31 request must come first, followed by sixteen
    // 0x30 requests whose last byte counts from 0 to 15.
    EXPECT_EQ (requests[0], (ProgramListFixture::Bytes { 0x31, 0x00, 0x00 }));
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (requests[(size_t) p + 1], (ProgramListFixture::Bytes { 0x30, 0x00, (juce::uint8) p }));

    f.multis().setSelectedItems (ProgramListFixture::rows ({ 9, 10 }));
    f.multis().downloadSelectedPrograms();
    f.multis().uploadSelectedPrograms();
    f.multis().downloadEditMemory();
    // Read after the upload was asked for but before the jobs start, so the 2 expected below also
    // requires that nothing was sent early. It is one upload for each selected Multi, without
    // parts.
    const int uploadsBefore = f.synth.getNumUploads();
    f.dumps().startProgramDownloadJobs (false);
    ASSERT_TRUE (f.waitForJobs());
    EXPECT_EQ (f.synth.getRequests().size() - requests.size(), 4u) << "two Multis and the edit memory's Multi and part";
    EXPECT_EQ (f.synth.getNumUploads() - uploadsBefore, 2);
}

TEST (MultiProgramManager, SearchesNamesOnlyAndFindsTheNextBookmark)
{
    ProgramListFixture f;
    f.ifc().getMultiProgram (3).setName ("Live Set");
    f.ifc().getMultiProgram (4).setName ("Studio");
    // Neither Multi is given a category, so a category filter that took effect could hide row 3 as
    // well. The search ignores case: "LIVE" finds "Live Set".
    f.multis().setCategory1 (5);   // no effect on Multis
    f.multis().setItemTextToSearch ("LIVE");

    EXPECT_FALSE (f.multis().shouldHideRow (3));
    EXPECT_TRUE (f.multis().shouldHideRow (4));
    EXPECT_FALSE (f.multis().shouldHideRow (128));

    f.ifc().getMultiProgram (100).setBookmark (true);
    f.multis().setSelectedItems (ProgramListFixture::rows ({ 50 }));
    EXPECT_EQ (f.multis().getNextBookmarkedItem(), 100);
    // The search starts after the selected row. Nothing past 100 is bookmarked, so the answer is
    // 0, although this test sets no bookmark on row 0.
    f.multis().setSelectedItems (ProgramListFixture::rows ({ 100 }));
    EXPECT_EQ (f.multis().getNextBookmarkedItem(), 0);
}

TEST (MultiProgramManager, PaintsEveryRowOfTheListAndNothingPastIt)
{
    ProgramListFixture f;
    auto& list = f.multis();
    list.setFontColour (juce::Colours::white);
    // The size given here is the one the rows are painted at below.
    list.preRenderItemPath (300, 20);
    f.ifc().getMultiProgram (127).lock (true);

    // Adds up the alpha of an image that starts fully transparent, so the sum is exactly 0.0 only
    // if nothing visible was painted. The inner scope ends the Graphics object before the pixels
    // are read, so that its drawing has reached the image.
    auto inkOf = [&] (int row) {
        juce::Image image (juce::Image::ARGB, 300, 20, true);
        {
            juce::Graphics g (image);
            list.paintListBoxItem (row, g, 300, 20, true);
        }
        double ink = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 300; ++x)
                ink += image.getPixelAt (x, y).getFloatAlpha();
        return ink;
    };

    // Rows 0 and 127 are the two ends of the list, and 128 and -1 are their first neighbours
    // outside it. All are painted as selected, so a row past the end must not even get a selection
    // background.
    EXPECT_GT (inkOf (0), 0.0);
    EXPECT_GT (inkOf (127), 0.0);
    EXPECT_EQ (inkOf (128), 0.0);
    EXPECT_EQ (inkOf (-1), 0.0);
}
