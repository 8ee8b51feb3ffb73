/*
 * Checks how program names become file names: separators and other awkward characters turn into
 * underscores, dots in front and dots or spaces at the end go, a name with nothing left becomes
 * "untitled", and a name already taken gets a number.
 */
#include <gtest/gtest.h>

#include "librarian/files/PX_SafeFileNames.h"

TEST (SafeFileNames, NamesNeverLeaveTheFolderNorHide)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        { "Lead 1", "Lead 1" },
        { "../../etc/passwd", "_.._etc_passwd" },
        { "..", "untitled" },
        { ".hidden", "hidden" },
        { "a/b\\c:d", "a_b_c_d" },
        { "   ", "untitled" },
        { "", "untitled" },
        { "tab\there\nnl", "tab_here_nl" },
        { "end. ", "end" },
        { "C:\\Windows", "C__Windows" },
        { "what?*<>|\"", "what______" },
    };

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("names");

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (PX_SafeFileNames::makeSafeName (c.name), c.expected);
        const auto child = PX_SafeFileNames::childFile (folder, c.name, ".sng");
        EXPECT_EQ (child.getParentDirectory(), folder);
        EXPECT_FALSE (child.getFileName().startsWith ("."));
    }

    // Overlong names are cut, to 120 characters at most.
    EXPECT_LE (PX_SafeFileNames::makeSafeName (juce::String::repeatedString ("x", 1000)).length(), 120);
}

TEST (SafeFileNames, EqualNamesGetUniqueFiles)
{
    juce::TemporaryFile tempFolder;
    const auto folder = tempFolder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("Bass.sng").create();

    juce::StringArray used;
    // The files handed out are not created, so only the list of used paths keeps the second and
    // third from being "Bass (2)" again.
    for (int i = 0; i < 3; ++i)
        used.add (PX_SafeFileNames::uniqueChildFile (folder, "Bass", ".sng", used).getFullPathName());

    EXPECT_EQ (juce::File (used[0]).getFileName(), "Bass (2).sng");
    EXPECT_EQ (juce::File (used[1]).getFileName(), "Bass (3).sng");
    EXPECT_EQ (juce::File (used[2]).getFileName(), "Bass (4).sng");
    // The folder still holds Bass.sng, so it has to go together with its contents.
    folder.deleteRecursively();
}
