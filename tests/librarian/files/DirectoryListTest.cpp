// The file browser model's listing: a listing for a folder or a file type no longer shown
// never lands; and the reader's opening of files: only regular files, without waiting,
// whatever bytes their names hold.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "platform/PX_FileNameBytes.h"
#include "support/ListingGate.h"
#include "support/ProcessorHarness.h"
#include "support/TestDeadline.h"

namespace
{
    constexpr int dirListSingleType = 7, dirListSysExType = 12;

    struct DirListFixture
    {
        ProcessorHarness harness;
        juce::File tree = harness.folder().getChildFile ("tree");

        DirListFixture()
        {
            for (auto* folder : { "a", "b" })
                tree.getChildFile (folder).createDirectory();
            for (auto* file : { "a/a1.sng", "a/a2.syx", "b/b1.sng", "b/b2.syx" })
                tree.getChildFile (file).replaceWithText ("x");
        }

        PX_FileManager& model() { return harness.processor().getFileManager(); }
        PX_DirectoryList& list() { return model().getDirectoryList(); }

        juce::StringArray rows()
        {
            juce::StringArray names;
            for (int i = 0; i < list().getNumFiles(); ++i)
                names.add (list().getFile (i).getFileName());
            return names;
        }

        bool lists (const juce::StringArray& names)
        {
            return ProcessorHarness::pumpUntil ([&] { return rows() == names; });
        }
    };
}

TEST (FileManagerListing, AListingForAFolderOrATypeNoLongerWantedNeverLands)
{
    DirListFixture f;
    f.harness.manager().setActiveFileFilterId (dirListSingleType);
    f.model().setRoot (f.tree);
    ASSERT_TRUE (f.lists ({ "a", "b" }));

    // Another folder while "a" is read.
    auto& gate = f.harness.listings();
    gate.holdEach();
    f.model().setRoot (f.tree.getChildFile ("a"));
    ASSERT_EQ (gate.waitForNext(), f.tree.getChildFile ("a"));
    f.model().setRoot (f.tree.getChildFile ("b"));
    gate.release();
    ASSERT_EQ (gate.waitForNext(), f.tree.getChildFile ("b"));
    ProcessorHarness::pump();
    EXPECT_EQ (f.rows(), juce::StringArray()) << "nothing of the folder left";
    gate.release();
    ASSERT_TRUE (f.lists ({ "b1.sng" }));

    // The file type changes while "b" is read again, with no refresh yet: the listing read
    // for the old type is dropped and the folder read anew.
    f.model().allJobsDoneMessageCallback (nullptr);
    ASSERT_EQ (gate.waitForNext(), f.tree.getChildFile ("b"));
    f.harness.manager().setActiveFileFilterId (dirListSysExType);
    gate.release();
    ASSERT_EQ (gate.waitForNext(), f.tree.getChildFile ("b"));
    ProcessorHarness::pump();
    EXPECT_EQ (f.rows(), juce::StringArray()) << "no Single file under the SysEx type";
    gate.release();
    EXPECT_TRUE (f.lists ({ "b2.syx" }));
}

// Linux keeps at most 15 characters of a thread's name and refuses a longer one whole, so a
// debugger or a profiler would show the read thread under the name of the host thread that
// started it.
TEST (FileManagerListing, TheReadThreadGoesByItsOwnNameOnTheSystem)
{
    DirListFixture f;
    f.model().setRoot (f.tree);
    ASSERT_TRUE (f.lists ({ "a", "b" }));

    auto& gate = f.harness.listings();
    gate.holdEach();
    f.model().setRoot (f.tree.getChildFile ("a"));
    ASSERT_EQ (gate.waitForNext(), f.tree.getChildFile ("a"));

    const auto [systemName, ownName] = gate.threadNamesOfTaken();
    gate.openForGood();
    EXPECT_FALSE (ownName.isEmpty());
    EXPECT_EQ (systemName, ownName);
}

TEST (FileReaderOpening, OnlyRegularFilesAreReadWithoutWaitingWhateverTheirNames)
{
    ProcessorHarness harness;
    const auto folder = harness.folder();
    const auto rawPath = folder.getFullPathName().toStdString() + "/caf\xe9.syx";
    {
        const int fd = ::open (rawPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::write (fd, "\xf0\xf7", 2), 2);
        ::close (fd);
    }
    const auto fifo = folder.getChildFile ("pipe.syx");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    folder.getChildFile ("big.syx").replaceWithText ("0123456789");
    folder.getChildFile ("dir.syx").createDirectory();

    // The Latin-1 name as the browser lists it (escaped) and as it may come another way (its
    // bytes as they are).
    const auto escaped = folder.getChildFile (PX_FileNameBytes::toText ("caf\xe9.syx", 8));
    const juce::File raw (juce::String (juce::CharPointer_UTF8 (rawPath.c_str())));

    struct Case
    {
        juce::File file;
        const char* errorPart;   // empty: read
    };
    const Case cases[] = {
        { escaped, "" },
        { raw, "" },
        { fifo, "pipe.syx - Only regular files are loaded" },
        { folder.getChildFile ("dir.syx"), "dir.syx - Only regular files are loaded" },
        { folder.getChildFile ("big.syx"), "big.syx - The file is too large" },
        { folder.getChildFile ("gone.syx"), "gone.syx - The file does not exist" },
    };

    auto& reader = harness.processor().getFileReader();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.errorPart);
        EXPECT_EQ (reader.isFileValid (c.file, dirListSysExType), juce::String (c.errorPart).isEmpty() || ! juce::String (c.errorPart).startsWith ("dir"));

        // On a thread of its own, so a read that waits fails the test instead of hanging it.
        juce::MemoryBlock bytes;
        auto result = std::async (std::launch::async, [&] { return PX_HL_FileReader::readWholeFile (c.file, 5, bytes); });

        if (result.wait_for (testDeadline::event) != std::future_status::ready)
        {
            ADD_FAILURE() << "the read waits";
            const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        }

        const auto error = result.get();

        if (juce::String (c.errorPart).isEmpty())
        {
            EXPECT_EQ (error, "");
            EXPECT_EQ (bytes.getSize(), 2u);
        }
        else
        {
            EXPECT_TRUE (error.startsWith (c.errorPart)) << error;
        }
    }
}
