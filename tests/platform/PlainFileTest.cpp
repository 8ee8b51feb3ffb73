// Files replaced whole: under a real file size limit, which cuts the writes short as a full
// disk does, every kind of file the program writes keeps its old contents and the failure
// says it was the lack of room; with room, the new contents arrive whole, and no hidden
// file of the write is left behind either way.

#include <gtest/gtest.h>

#include <string>

#include "platform/PX_FileNameBytes.h"
#include "platform/PX_PlainFile.h"
#include "platform/PX_UserFolders.h"
#include "support/FileSizeLimit.h"

namespace
{
    /** A temporary folder, removed with its contents. */
    struct PlainFileFolder
    {
        juce::TemporaryFile temp;
        juce::File folder = temp.getFile();

        PlainFileFolder() { folder.createDirectory(); }
        ~PlainFileFolder() { folder.deleteRecursively(); }
    };

    std::string plainFileBytes (const juce::File& file)
    {
        const auto read = PX_PlainFile::read (file, 1 << 24);
        return read.status == PX_PlainFile::Status::read ? std::string (static_cast<const char*> (read.bytes.getData()), read.bytes.getSize())
                                                         : std::string ("(none)");
    }

    /** Every name in the folder and below, hidden ones included. */
    juce::StringArray plainFileNamesBelow (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (folder));

        names.sort (false);
        return names;
    }

    std::string plainFileText (size_t size, char fill)
    {
        std::string text (size, fill);
        text.front() = '<';
        text.back() = '>';
        return text;
    }
}

TEST (PlainFile, AWriteCutShortLeavesTheOldFileWholeAndSaysTheDiskIsFull)
{
    constexpr rlim_t limit = 4096;

    // The kinds of file the program writes, as they stand when it replaces them.
    struct Case
    {
        const char* name;
        juce::String fileName;
        size_t oldSize;   // 0: no file there yet
        size_t newSize;
    };
    const Case cases[] = {
        { "a settings file, larger than the room", "HolvarinVST.settings", 3000, 1182592 },
        { "a copy set aside beside it, new", "HolvarinVST.settings(2).unreadable", 0, 20000 },
        { "a session replaced", "Live set.hlm", 60000, 70000 },
        { "a program file that fits but for its last byte", "Bass.sng", 100, limit + 1 },
        { "a SysEx export whose name is not valid text", PX_FileNameBytes::toText ("caf\xe9.syx", 8), 500, 267 * 128 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlainFileFolder f;
        const auto file = f.folder.getChildFile (c.fileName);
        const auto oldText = c.oldSize > 0 ? plainFileText (c.oldSize, 'o') : std::string ("(none)");
        const auto newText = plainFileText (c.newSize, 'n');

        if (c.oldSize > 0)
            ASSERT_EQ (PX_PlainFile::replace (file, oldText.data(), oldText.size()), PX_PlainFile::WriteResult::written);

        const auto namesBefore = plainFileNamesBelow (f.folder);

        {
            FileSizeLimit full (limit);
            ASSERT_TRUE (full.isSet());
            EXPECT_EQ (PX_PlainFile::replace (file, newText.data(), newText.size()), PX_PlainFile::WriteResult::diskFull);
        }

        const auto kept = plainFileBytes (file);
        EXPECT_TRUE (kept == oldText) << "the file holds " << kept.size() << " bytes, not its old " << oldText.size();
        EXPECT_EQ (plainFileNamesBelow (f.folder), namesBefore);

        // Room again: the same write arrives whole.
        EXPECT_EQ (PX_PlainFile::replace (file, newText.data(), newText.size()), PX_PlainFile::WriteResult::written);
        const auto written = plainFileBytes (file);
        EXPECT_TRUE (written == newText) << "the file holds " << written.size() << " bytes, not the new " << newText.size();
        EXPECT_EQ (plainFileNamesBelow (f.folder).size(), 1) << plainFileNamesBelow (f.folder).joinIntoString (", ");
    }
}

TEST (PlainFile, TheTrashTakesNothingWhenItsInfoFileCannotBeWritten)
{
    PlainFileFolder f;
    const auto trash = f.folder.getChildFile ("Trash");
    const auto file = f.folder.getChildFile ("bank.syx");
    ASSERT_EQ (PX_PlainFile::replace (file, "bank", 4), PX_PlainFile::WriteResult::written);

    {
        // Not one byte of the info file fits.
        FileSizeLimit full (0);
        ASSERT_TRUE (full.isSet());
        EXPECT_FALSE (PX_UserFolders::moveToTrash (file, trash, juce::Time (2026, 11, 14, 9, 5, 7)));
    }

    EXPECT_EQ (plainFileBytes (file), "bank");
    EXPECT_EQ (plainFileNamesBelow (trash), juce::StringArray ({ "files", "info" }));

    // With room, it goes with its info file whole.
    EXPECT_TRUE (PX_UserFolders::moveToTrash (file, trash, juce::Time (2026, 11, 14, 9, 5, 7)));
    EXPECT_EQ (plainFileBytes (trash.getChildFile ("info/bank.syx.trashinfo")),
               PX_UserFolders::makeTrashInfo (file, juce::Time (2026, 11, 14, 9, 5, 7)).toStdString());
}

TEST (PlainFile, AWriteThatCannotBeMadeLeavesWhatStandsThere)
{
    PlainFileFolder f;
    const std::string text = "new";

    // A folder that is not there: nothing is made, and it is not for lack of room.
    const auto nowhere = f.folder.getChildFile ("missing/a.set");
    EXPECT_EQ (PX_PlainFile::replace (nowhere, text.data(), text.size()), PX_PlainFile::WriteResult::failed);
    EXPECT_FALSE (nowhere.getParentDirectory().exists());

    // A folder in the file's place stays, with what it holds.
    const auto folderInPlace = f.folder.getChildFile ("b.set");
    ASSERT_TRUE (folderInPlace.getChildFile ("inside").createDirectory().wasOk());
    EXPECT_EQ (PX_PlainFile::replace (folderInPlace, text.data(), text.size()), PX_PlainFile::WriteResult::failed);
    EXPECT_TRUE (folderInPlace.getChildFile ("inside").isDirectory());
    EXPECT_EQ (plainFileNamesBelow (f.folder), juce::StringArray ({ "b.set", "b.set/inside" }));
}
