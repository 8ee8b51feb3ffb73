/*
 * Checks how the desktop's list of user folders is read and how files are moved to a trash folder.
 * The parser works on a text and home folder passed in, and the trash is built below a temporary
 * root.
 */
#include <gtest/gtest.h>

#include "platform/PX_UserFolders.h"

TEST (UserFolders, ReadsTheXdgUserDirectories)
{
    const juce::File home ("/home/anna");
    const juce::String text = "# written by xdg-user-dirs-update\n"
                              "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                              "XDG_DOCUMENTS_DIR=\"/data/docs\"\n"
                              "XDG_MUSIC_DIR=\"music\"\n"
                              "XDG_PICTURES_DIR=\"$HOME/../bob\"\n";

    EXPECT_EQ (PX_UserFolders::parseUserDir (text, "DESKTOP", home), juce::File ("/home/anna/Schreibtisch"));
    EXPECT_EQ (PX_UserFolders::parseUserDir (text, "DOCUMENTS", home), juce::File ("/data/docs"));
    // A relative path is refused, and an empty File stands for no answer. The same comes back
    // below for a path climbing out of home with ".." and for a key that is absent.
    EXPECT_EQ (PX_UserFolders::parseUserDir (text, "MUSIC", home), juce::File());
    EXPECT_EQ (PX_UserFolders::parseUserDir (text, "PICTURES", home), juce::File());
    EXPECT_EQ (PX_UserFolders::parseUserDir (text, "VIDEOS", home), juce::File());
    EXPECT_TRUE (PX_UserFolders::getDocumentsFolder().getFullPathName().startsWith ("/"));
}

TEST (UserFolders, MovesToTheTrashWithItsInfoFile)
{
    juce::TemporaryFile tempFolder;
    const auto root = tempFolder.getFile();
    ASSERT_TRUE (root.createDirectory());
    const auto trash = root.getChildFile ("Trash");
    const auto date = juce::Time (2026, 11, 14, 9, 5, 7);   // months count from 0

    // The same name goes to the trash twice, holding "x0" and then "x1". The second must not
    // overwrite the first, so it gets ".2" before its extension, in both files and info.
    for (int i = 0; i < 2; ++i)
    {
        const auto file = root.getChildFile ("my bank%.syx");
        ASSERT_TRUE (file.replaceWithText ("x" + juce::String (i)));
        ASSERT_TRUE (PX_UserFolders::moveToTrash (file, trash, date));
        EXPECT_FALSE (file.exists());
    }

    const auto first = trash.getChildFile ("files/my bank%.syx");
    const auto second = trash.getChildFile ("files/my bank%.2.syx");
    EXPECT_EQ (first.loadFileAsString(), "x0");
    EXPECT_EQ (second.loadFileAsString(), "x1");

    const auto info = trash.getChildFile ("info/my bank%.syx.trashinfo").loadFileAsString();
    EXPECT_TRUE (info.startsWith ("[Trash Info]\n"));
    // In the info file the space becomes %20 and the name's own percent sign %25.
    const auto encoded = root.getFullPathName().replace (" ", "%20") + "/my%20bank%25.syx";
    EXPECT_TRUE (info.contains ("Path=" + encoded + "\n")) << info;
    // Month 11, counted from 0, is written as 12.
    EXPECT_TRUE (info.contains ("DeletionDate=2026-12-14T09:05:07\n")) << info;
    EXPECT_TRUE (trash.getChildFile ("info/my bank%.2.syx.trashinfo").existsAsFile());

    EXPECT_FALSE (PX_UserFolders::moveToTrash (root.getChildFile ("missing"), trash, date));
    root.deleteRecursively();
}
