/*
 * Drives the file manager of a headless processor and checks which names pass the active filter
 * and search mask, how visited folders are remembered and offered as root paths, which volumes are
 * found, and what becomes of a root folder that doesn't exist. The tests set the filter and mask
 * through the application manager, but ask the file manager for the outcome. Changes of root are
 * seen through the cached path list, which may follow only after the message loop has run.
 */
#include <gtest/gtest.h>

#include "librarian/files/PX_FileManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/InfoTexts.h"
#include "support/ProcessorHarness.h"

namespace
{
    constexpr int managerSingleFilter = 7, managerSessionFilter = 9;
}

class FileManagerTest : public ::testing::Test
{
protected:
    ProcessorHarness harness;
    PX_FileManager& files() { return harness.processor().getFileManager(); }
};

TEST_F (FileManagerTest, TypeAndMaskDecideWhatIsListed)
{
    struct Case
    {
        int filter;
        const char* mask;
        const char* name;
        bool folder;
        bool listed;
    };
    // The session rows show that the extension is compared without regard to case and that a
    // folder passes without one. With a mask, folders are judged by name too: "BASSES" and "old
    // bass" contain "bass", "drums" doesn't.
    const Case cases[] = {
        { managerSessionFilter, "", "live.ssn", false, true },
        { managerSessionFilter, "", "LIVE.SsN", false, true },
        { managerSessionFilter, "", "live.sng", false, false },
        { managerSessionFilter, "", "anyFolder", true, true },
        { managerSingleFilter, "bass", "BassLine.sng", false, true },
        // The manager keeps the mask behind a "*", so the search box finds the text anywhere.
        { managerSingleFilter, "bass", "deep bass.sng", false, true },
        { managerSingleFilter, "bass", "bas.sng", false, false },
        { managerSingleFilter, "bass", "bass.ssn", false, false },
        { managerSingleFilter, "bass", "BASSES", true, true },
        { managerSingleFilter, "bass", "old bass", true, true },
        { managerSingleFilter, "bass", "drums", true, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each row sets both filter and mask, so no row depends on what the one before it left
        // behind.
        harness.manager().setActiveFileFilterId (c.filter);
        harness.manager().setFileNameMask (c.mask);
        // The test creates none of these names on disk, so the row's folder flag has to pick which
        // of the two questions is asked.
        const auto f = harness.folder().getChildFile (c.name);
        EXPECT_EQ (c.folder ? files().isDirectorySuitable (f) : files().isFileSuitable (f), c.listed);
    }
}

TEST_F (FileManagerTest, VisitedFoldersKeepTheLastTenInFirstVisitOrder)
{
    // The visited folders are the entries after the last separator of the root menu's paths.
    const auto visitedFolders = [this] {
        juce::StringArray paths;
        files().getCachedPaths (paths);
        // Walks back from the end to the last empty path. If there is none, separator ends at -1
        // and removeRange (0, 0) keeps the whole list.
        int separator = paths.size() - 1;
        while (separator >= 0 && paths[separator].isNotEmpty())
            --separator;
        paths.removeRange (0, separator + 1);
        return paths;
    };

    // Eleven folders for ten places: f0 has to drop out, which leaves f1 first and f10 last.
    for (int i = 0; i < 11; ++i)
    {
        const auto folder = harness.folder().getChildFile ("f" + juce::String (i));
        folder.createDirectory();
        files().setRoot (folder);
        // Each visit must show in the list before the next root is set, or the order of visits
        // would not be certain.
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return visitedFolders().contains (folder.getFullPathName()); }));
    }

    const auto visited = visitedFolders();
    ASSERT_EQ (visited.size(), 10);
    EXPECT_TRUE (visited[0].endsWith ("f1"));
    EXPECT_TRUE (visited[9].endsWith ("f10"));

    // Seen again, in another case: nothing moves.
    files().setRoot (harness.folder().getChildFile ("F3"));
    // Calling the callback directly makes the manager handle the change now. No new entry is
    // expected, so there would be nothing to pump for.
    files().changeListenerCallback (&files().getDirectoryList());
    EXPECT_EQ (visitedFolders(), visited);

    juce::StringArray paths, names;
    files().getCachedPaths (paths);
    files().getCachedPathNames (names);
    ASSERT_EQ (paths.size(), names.size());
    EXPECT_EQ (names[0], "Home folder");
    EXPECT_EQ (names[1], "Documents");
    EXPECT_EQ (names[2], "Desktop");
    EXPECT_EQ (names[3], "");
    // Ten visited folders fill the indices size - 10 to size - 1, which puts the separator at size
    // - 11.
    EXPECT_EQ (paths[paths.size() - 11], "");
    EXPECT_EQ (paths[paths.size() - 1], visited[9]);

    files().switchToRoot (paths.size() - 10);   // the oldest visited folder
    EXPECT_EQ (files().getCurrentFolder().getFullPathName(), visited[0]);
    files().switchToRoot (3);                    // the separator: ignored
    files().switchToRoot (paths.size());         // past the end: ignored
    EXPECT_EQ (files().getCurrentFolder().getFullPathName(), visited[0]);
}

TEST_F (FileManagerTest, VolumesLeaveOutHiddenFolders)
{
    const auto media = harness.folder().getChildFile ("media");
    // Created out of alphabetical order, while the expected names are sorted; the plain file added
    // next must not appear either.
    for (auto* n : { "USBSTICK", ".hidden", "Card" })
        media.getChildFile (n).createDirectory();
    media.getChildFile ("file.txt").create();

    juce::StringArray names, paths;
    PX_FileManager::findVolumes ({ media }, names, paths);
    EXPECT_EQ (names, juce::StringArray ({ "Card", "USBSTICK" }));
    EXPECT_EQ (paths[0], media.getChildFile ("Card").getFullPathName());
}

TEST_F (FileManagerTest, AMissingFavouriteIsKeptAndReported)
{
    const auto missing = harness.folder().getChildFile ("gone");
    // The folder is never created, yet it has to become the current one, with its full path in a
    // waiting text.
    files().setRoot (missing);
    EXPECT_EQ (files().getCurrentFolder(), missing);
    const auto waiting = infoTexts::waiting (harness.processor()).joinIntoString ("|");
    EXPECT_TRUE (waiting.contains (missing.getFullPathName())) << waiting;
}
