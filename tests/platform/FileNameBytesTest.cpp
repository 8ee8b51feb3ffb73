// File names that are not valid text, as the system gives them: turned into text and back
// to the same bytes, shown with stand-ins, listed from a folder and read.

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PX_FileNameBytes.h"
#include "platform/PX_FolderReader.h"
#include "platform/PX_PlainFile.h"

namespace
{
    const juce::String nameStandIn = juce::String::charToString (PX_FileNameBytes::standIn);

    /** A temporary folder, removed with its contents. */
    struct NameBytesFolder
    {
        juce::TemporaryFile temp;
        juce::File folder = temp.getFile();

        NameBytesFolder() { folder.createDirectory(); }
        ~NameBytesFolder() { folder.deleteRecursively(); }

        std::string path (const char* rawName) const { return folder.getFullPathName().toStdString() + "/" + rawName; }

        void write (const char* rawName, const char* text) const
        {
            const int fd = ::open (path (rawName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE (fd, 0);
            ASSERT_EQ (::write (fd, text, std::strlen (text)), (ssize_t) std::strlen (text));
            ::close (fd);
        }
    };
}

TEST (FileNameBytes, EveryNameComesBackAsItsBytesAndShowsStandInsForWhatIsNoText)
{
    struct Case
    {
        const char* bytes;
        const char* shownUtf8;   // what the user sees; "#" stands for the stand-in character
    };
    const Case cases[] = {
        { "plain.syx", "plain.syx" },
        { "caf\xc3\xa9 \xce\xa9 \xf0\x9f\x8e\xb9.syx", "caf\xc3\xa9 \xce\xa9 \xf0\x9f\x8e\xb9.syx" },   // valid UTF-8 stays
        { "caf\xe9.syx", "caf#.syx" },                  // Latin-1
        { "caf\xe9", "caf#" },                          // ending in a lead byte
        { "\xc0\x80x", "##x" },                         // an overlong NUL
        { "\xe0\x9f\xbfx", "###x" },                    // overlong three- and four-byte forms
        { "\xf0\x8f\xbf\xbfx", "####x" },
        { "\xf0\x80\x80\x80", "####" },
        { "a\xed\xa0\x80z", "a###z" },                  // a surrogate written as UTF-8
        { "a\xed\xb3\xa9z", "a###z" },                  // the bytes of an escape, found on disk
        { "ab\xe2\x82", "ab##" },                       // a character cut short
        { "\xf4\x90\x80\x80", "####" },                 // past U+10FFFF
        { "\x80\xbf\xff\xfe", "####" },                 // lone continuation and never-valid bytes
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shownUtf8);
        const auto text = PX_FileNameBytes::toText (c.bytes, std::strlen (c.bytes));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) std::strlen (text.toRawUTF8())));
        EXPECT_EQ (PX_FileNameBytes::toBytes (text), std::string (c.bytes)) << "the name reaches its file again";

        const auto expectedShown = juce::String (juce::CharPointer_UTF8 (c.shownUtf8)).replace ("#", nameStandIn);
        EXPECT_EQ (PX_FileNameBytes::toShownText (text), expectedShown);
        EXPECT_EQ (PX_FileNameBytes::holdsInvalidBytes (text), expectedShown.containsChar (PX_FileNameBytes::standIn));
    }

    // A path that came another way with its bytes as they are still names its file.
    const juce::String raw (juce::CharPointer_UTF8 ("/tmp/caf\xe9.syx"));
    EXPECT_EQ (PX_FileNameBytes::toBytes (raw), std::string ("/tmp/caf\xe9.syx"));
    EXPECT_EQ (PX_FileNameBytes::toShownText (raw), "/tmp/caf" + nameStandIn + ".syx");
}

TEST (FolderReader, ListsEveryNameAndLooksAtAFifoWithoutOpeningIt)
{
    NameBytesFolder f;
    f.write ("caf\xe9.syx", "latin");
    f.write ("plain.syx", "plain");
    f.write (".hidden.syx", "hidden");
    ASSERT_EQ (::mkfifo (f.path ("pipe.syx").c_str(), 0644), 0);
    ASSERT_EQ (::mkdir (f.path ("d\xe9mos").c_str(), 0755), 0);

    juce::StringArray names;
    juce::Array<bool> folders;
    ASSERT_TRUE (PX_FolderReader::read (f.folder, [&] (PX_FolderReader::Entry&& e) {
        names.add (PX_FileNameBytes::toShownText (e.name));
        folders.add (e.isFolder);
        return true;
    }));

    const auto latin = "caf" + nameStandIn + ".syx", demos = "d" + nameStandIn + "mos";
    EXPECT_EQ (names.size(), 4) << names.joinIntoString (", ");
    for (const auto& n : { latin, juce::String ("plain.syx"), juce::String ("pipe.syx"), demos })
        EXPECT_TRUE (names.contains (n)) << n;
    EXPECT_TRUE (folders[names.indexOf (demos)]);
    EXPECT_FALSE (folders[names.indexOf ("pipe.syx")]);

    // The escaped names reach their file and folder.
    const auto folderText = PX_FileNameBytes::toText ("d\xe9mos", 6);
    EXPECT_TRUE (PX_FolderReader::isFolder (PX_FolderReader::childOf (f.folder, folderText)));
    const auto latinFile = PX_FolderReader::childOf (f.folder, PX_FileNameBytes::toText ("caf\xe9.syx", 8));
    const auto read = PX_PlainFile::read (latinFile, 100);
    ASSERT_EQ (read.status, PX_PlainFile::Status::read);
    EXPECT_EQ (read.bytes.toString(), "latin");

    // Only a regular file is read: the FIFO is refused at once, without a writer.
    EXPECT_EQ (PX_PlainFile::read (f.folder.getChildFile ("pipe.syx"), 100).status, PX_PlainFile::Status::notRegular);

    // A name is a name: "~" and ".." do not lead elsewhere.
    EXPECT_EQ (PX_FolderReader::childOf (f.folder, "~x.syx").getParentDirectory(), f.folder);
    EXPECT_FALSE (PX_FolderReader::read (f.folder.getChildFile ("missing"), [] (PX_FolderReader::Entry&&) { return true; }));
}
