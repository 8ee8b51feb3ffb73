// The settings files as a host and the Standalone meet them: a real file in a temporary
// home, read by an instance built as a host builds it (or by the Standalone's window
// holder), with the files of the attacks and accidents that once crashed, stalled or
// silently replaced them.

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/programs/PX_SettingsState.h"
#include "core/utils/PX_XmlReader.h"
#include "platform/PX_InterProcessLock.h"
#include "platform/PX_OneInstance.h"
#include "platform/PX_QueuedWindowEvents.h"
#include "plugin/PX_HostStateSize.h"
#include "plugin/PX_SettingsFile.h"
#include "plugin/PX_StandaloneApp.h"
#include "services/hotkeys/HotKeyManager.h"
#include "support/ComponentLookup.h"
#include "support/FileSizeLimit.h"
#include "support/InfoTexts.h"
#include "support/LockHolder.h"
#include "support/ProcessorHarness.h"
#include "support/ShownDialog.h"
#include "support/TestClock.h"
#include "support/TestProgramAgain.h"
#include "support/WindowInput.h"
#include "support/WindowSystemSync.h"

namespace
{
    using SettingsTestValues = std::vector<std::pair<juce::String, juce::String>>;

    const juce::MemoryBlock settingsTestEditorState ("\x01\x02\xff editor", 10);

    /** The text as it stands in an attribute the framework writes. */
    juce::String settingsTestEscaped (const juce::String& text)
    {
        juce::MemoryOutputStream out;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c == '<')
                out << "&lt;";
            else if (c == '>')
                out << "&gt;";
            else if (c == '&')
                out << "&amp;";
            else if (c == '"')
                out << "&quot;";
            else
                out << juce::String::charToString (c);
        }

        return out.toString();
    }

    /** A settings file in the framework's layout; each value is given as it stands in the
        file (escape it first where it should be text). */
    juce::String settingsTestDocument (const SettingsTestValues& rawValues, const juce::String& rootAttributes = {})
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES" << rootAttributes << ">\n";

        for (const auto& [name, value] : rawValues)
            out << "  <VALUE name=\"" << name << "\" val=\"" << value << "\"/>\n";

        out << "</PROPERTIES>\n";
        return out.toString();
    }

    juce::String settingsTestRepeated (const char* text, int times)
    {
        juce::MemoryOutputStream out;

        for (int i = 0; i < times; ++i)
            out << text;

        return out.toString();
    }

    bool settingsTestWrite (const juce::File& file, const juce::String& text)
    {
        return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (text, false, false, "\n");
    }

    juce::StringArray settingsTestErrors (PX_AudioProcessor& processor)
    {
        juce::StringArray errors;
        processor.getSettings().getErrorMessages (errors);
        return errors;
    }

    juce::Array<juce::File> settingsTestSetAside (const juce::File& file)
    {
        return file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                         false, file.getFileName() + "*.unreadable");
    }

    /** Builds the instance on this thread, as a host does, while a watchdog waits for it:
        when it takes longer than any sound start could, the watchdog calls unblock, which
        frees the construction where it stalls (and says whether it could); when nothing
        can, the test program ends with the test's name rather than wait for ever. True when
        the construction ended within the bound. */
    bool settingsTestCreateWithin (ProcessorHarness& harness, const std::function<bool()>& unblock,
                                   std::chrono::milliseconds bound = std::chrono::seconds (20))
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool fired = false;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto testName = juce::String (test->test_suite_name()) + "." + test->name();

        std::thread watchdog ([&] {
            std::unique_lock<std::mutex> lock (mutex);

            if (finished.wait_for (lock, bound, [&] { return done; }))
                return;

            fired = true;
            lock.unlock();

            if (! unblock())
            {
                std::fprintf (stderr, "%s: building the instance did not end; the test program stops here.\n", testName.toRawUTF8());
                std::fflush (stderr);
                std::_Exit (1);
            }
        });

        harness.createProcessor();

        {
            std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        watchdog.join();
        return ! fired;
    }

    /** HOME pointing at a folder of the test's for its lifetime: "~" is that folder. */
    struct SettingsTestHome
    {
        explicit SettingsTestHome (const juce::File& folder)
        {
            if (const char* home = std::getenv ("HOME"))
                previous = home;

            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~SettingsTestHome()
        {
            if (previous.isNotEmpty())
                ::setenv ("HOME", previous.toRawUTF8(), 1);
            else
                ::unsetenv ("HOME");
        }

        juce::String previous;
    };

    /** The framework compares two empty blocks by handing their null data to memcmp. */
    bool settingsTestSameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
    }

    /** A harness whose instances the test builds itself, in a settings folder of their own:
        the user is told once a process for each file. */
    ProcessorHarness::Options settingsTestOwnFolder (const juce::String& name)
    {
        ProcessorHarness::Options options;
        options.createProcessor = false;
        options.settingsFolderName = name + " " + juce::Uuid().toString();
        return options;
    }

    mode_t settingsTestMode (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }
}

//==============================================================================
TEST (SettingsFile, NamesThePluginDoesNotKnowAreDroppedUnparsedAndTheFileLoads)
{
    const auto editorStateText = settingsTestEditorState.toBase64Encoding();

    // Each of these once crashed every load (the framework parsed every value as XML when
    // it saved the file it had just opened) or took minutes (a linear search per name).
    struct Case
    {
        const char* name;
        SettingsTestValues unknown;
    };
    std::vector<Case> cases;
    cases.push_back ({ "an escaped document with a self-referring entity",
                       { { "note", settingsTestEscaped ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&xa;\">]><x>&a;</x>") } } });
    cases.push_back ({ "200,000 escaped nested elements",
                       { { "note", settingsTestEscaped (settingsTestRepeated ("<a>", 200000) + settingsTestRepeated ("</a>", 200000)) } } });
    cases.push_back ({ "1,040,000 escaped '<'", { { "note", settingsTestRepeated ("&lt;", 1040000) } } });
    cases.push_back ({ "20,000 distinct names", {} });
    for (int i = 0; i < 20000; ++i)
        cases.back().unknown.emplace_back ("name" + juce::String (i).paddedLeft ('0', 5), "value" + juce::String (i));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());

        auto values = c.unknown;
        values.insert (values.begin() + (int) values.size() / 2, { "editorState", editorStateText });
        const auto file = harness.settingsFile();
        ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument (values)));
        ASSERT_LE (file.getSize(), (juce::int64) PX_XmlReader::maxTextSize);

        harness.createProcessor();
        EXPECT_EQ (harness.processor().getLocalSettings(), settingsTestEditorState);
        EXPECT_EQ (settingsTestErrors (harness.processor()), juce::StringArray());
        EXPECT_TRUE (settingsTestSetAside (file).isEmpty());

        // The next save keeps what the plug-in knows, and only that.
        harness.destroyProcessor();
        const auto written = file.loadFileAsString();
        EXPECT_LT (written.length(), 1000) << written.substring (0, 200);
        juce::PropertiesFile reread (file, {});
        EXPECT_EQ (reread.getAllProperties().getAllKeys(), juce::StringArray ("editorState"));
        EXPECT_EQ (reread.getValue ("editorState"), editorStateText);
    }
}

TEST (SettingsFile, AValueThatFailsItsCheckIsLeftOutAloneAndTheFileAsItWasIsKept)
{
    const auto editorStateText = settingsTestEditorState.toBase64Encoding();
    const auto hostileBlock = [] {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("x"), block);
        const juce::String bomb ("<!DOCTYPE x [<!ENTITY a \"&xa;\">]><x>&a;</x>");
        block.setSize (8);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) bomb.getNumBytesAsUTF8());
        block.copyFrom (&length, 4, 4);
        block.append (bomb.toRawUTF8(), bomb.getNumBytesAsUTF8() + 1);
        return block;
    }();

    // The editor state's value as the text before, one byte, the text after.
    const auto withByte = [] (const juce::String& before, char byte, const juce::String& after) {
        auto text = settingsTestDocument ({ { "editorState", before + "@" + after } }).toStdString();
        text[text.find ('@')] = byte;
        return text;
    };

    struct Case
    {
        const char* name;
        std::string text;   // bytes: a damaged file need not be UTF-8
    };
    const Case cases[] = {
        { "an escaped document with a self-referring entity",
          settingsTestDocument ({ { "note", "kept" }, { "editorState", settingsTestEscaped ("<!DOCTYPE x [<!ENTITY a \"&xa;\">]><x>&a;</x>") } }).toStdString() },
        { "a character reference in the block's text",
          settingsTestDocument ({ { "editorState", editorStateText.replace ("A", "&#65;") + "&#65;" } }).toStdString() },
        // Read as UTF-8, the byte would take the characters after it along, or end the text.
        { "a byte above 0x7F in the block's text", withByte (editorStateText.substring (0, 20), '\xe0', editorStateText.substring (20)) },
        { "a lone continuation byte after the block's text", withByte (editorStateText, '\x80', {}) },
        { "an element instead of the block's text",
          ("<PROPERTIES><VALUE name=\"editorState\"><x a=\"" + editorStateText + "\"/></VALUE></PROPERTIES>").toStdString() },
        { "a block whose XML declares a self-referring entity",
          settingsTestDocument ({ { "editorState", hostileBlock.toBase64Encoding() } }).toStdString() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());

        const auto file = harness.settingsFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (c.text.data(), c.text.size()));

        harness.createProcessor();
        EXPECT_EQ (harness.processor().getLocalSettings().getSize(), 0u);
        const auto errors = settingsTestErrors (harness.processor());
        ASSERT_EQ (errors.size(), 1);
        EXPECT_TRUE (errors[0].contains ("could not be read") && errors[0].contains ("\"editorState\"")) << errors[0];

        // The file as it was, kept beside it unchanged; the file itself goes on without it.
        const auto kept = settingsTestSetAside (file);
        ASSERT_EQ (kept.size(), 1);
        juce::MemoryBlock keptBytes;
        ASSERT_TRUE (kept[0].loadFileAsData (keptBytes));
        EXPECT_EQ (std::string (static_cast<const char*> (keptBytes.getData()), keptBytes.getSize()), c.text);
        EXPECT_TRUE (errors[0].contains (kept[0].getFileName())) << errors[0];
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_FALSE (juce::PropertiesFile (file, {}).containsKey ("editorState"));

        // The next instance meets nothing to tell.
        harness.createProcessor();
        EXPECT_EQ (settingsTestErrors (harness.processor()), juce::StringArray());
        EXPECT_EQ (settingsTestSetAside (file).size(), 1);
    }
}

TEST (SettingsFile, AnEntryItDoesNotKnowIsLeftOutUnreadHoweverItIsWritten)
{
    // Only what makes the whole document unsafe to read sets the file aside.
    const auto editorState = "<VALUE name=\"editorState\" val=\"" + settingsTestEditorState.toBase64Encoding().toStdString() + "\"/>";
    const auto nested = [] (int levels) {
        return "<VALUE name=\"note\">" + settingsTestRepeated ("<a>", levels).toStdString() + settingsTestRepeated ("</a>", levels).toStdString()
               + "</VALUE>";
    };

    static const char invalidBytes[] = "<VALUE name=\"note\" val=\"\xff\xc3\0\"/>";

    struct Case
    {
        const char* name;
        std::string unknown;
        bool setAside;
    };
    const Case cases[] = {
        { "20 levels deep", nested (20), false },
        { "200,000 levels deep", nested (200000), false },
        { "an entity reference in its value", "<VALUE name=\"note\" val=\"caf&eacute;\"/>", false },
        { "references in its text", "<VALUE name=\"note\"><a>caf&eacute; &amp c&#0;</a></VALUE>", false },
        { "bytes that are no UTF-8 and a zero byte", std::string (invalidBytes, sizeof (invalidBytes) - 1), false },
        { "a document type", "<!DOCTYPE x [<!ENTITY a \"&xa;\">]>", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto file = harness.settingsFile();
        const auto text = c.setAside ? "<?xml version=\"1.0\"?>\n" + c.unknown + "\n<PROPERTIES>\n  " + editorState + "\n</PROPERTIES>\n"
                                     : "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  " + c.unknown + "\n  " + editorState + "\n</PROPERTIES>\n";
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

        harness.createProcessor();
        const auto errors = settingsTestErrors (harness.processor());

        if (c.setAside)
        {
            EXPECT_EQ (harness.processor().getLocalSettings().getSize(), 0u);
            ASSERT_EQ (errors.size(), 1);
            EXPECT_TRUE (errors[0].contains ("could not be read")) << errors[0];
            ASSERT_EQ (settingsTestSetAside (file).size(), 1);
            juce::MemoryBlock kept;
            ASSERT_TRUE (settingsTestSetAside (file)[0].loadFileAsData (kept));
            EXPECT_TRUE (kept == juce::MemoryBlock (text.data(), text.size()));
        }
        else
        {
            EXPECT_EQ (harness.processor().getLocalSettings(), settingsTestEditorState);
            EXPECT_EQ (errors, juce::StringArray());
            EXPECT_TRUE (settingsTestSetAside (file).isEmpty());
        }
    }
}

TEST (SettingsFile, AByteOrderMarkBeforeTheDocumentIsRead)
{
    // Editors put one before the text; the framework's own reader skips it as well.
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    const auto file = harness.settingsFile();
    juce::MemoryBlock bytes ("\xef\xbb\xbf", 3);
    const auto text = settingsTestDocument ({ { "editorState", settingsTestEditorState.toBase64Encoding() } });
    bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    harness.createProcessor();
    EXPECT_EQ (harness.processor().getLocalSettings(), settingsTestEditorState);
    EXPECT_EQ (settingsTestErrors (harness.processor()), juce::StringArray());
    EXPECT_TRUE (settingsTestSetAside (file).isEmpty());
}

TEST (SettingsFile, OnlyTheNewestFilesSetAsideAreKept)
{
    // Whole files that cannot be read (renamed aside) and files that lost a value (copied
    // aside), one after the other; each way of setting a file aside comes last once, since
    // each one is where the oldest are let go.
    const juce::String lostValue[] = { settingsTestDocument ({ { "editorState", "second&#65;" } }),
                                       settingsTestDocument ({ { "editorState", "fifth&#65;" } }) };
    const std::vector<juce::String> sequences[] = {
        { "<first", lostValue[0], "<third", "<fourth", lostValue[1] },
        { lostValue[0], "<second", lostValue[1], "<fourth", "<fifth" },
    };

    for (const auto& texts : sequences)
    {
        SCOPED_TRACE (texts.back().substring (0, 24));
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto file = harness.settingsFile();

        for (const auto& text : texts)
        {
            ASSERT_TRUE (settingsTestWrite (file, text));
            harness.createProcessor();
            harness.destroyProcessor();
        }

        juce::StringArray kept;
        for (const auto& f : settingsTestSetAside (file))
            kept.add (f.loadFileAsString());
        kept.sort (false);

        juce::StringArray newest (texts[2], texts[3], texts[4]);
        newest.sort (false);
        EXPECT_EQ (kept, newest);
        EXPECT_EQ (settingsTestSetAside (file).size(), 3);
    }
}

TEST (SettingsFile, WhatIsNoRegularFileWithinTheLimitIsRefusedWithoutWaitingOrReadingOn)
{
    // A FIFO blocked the instance's construction until a writer came; a link to a device
    // that never ends was read until memory ran out; both had the size 0.
    struct Case
    {
        const char* name;
        std::function<bool (const juce::File&)> make;
        std::function<bool (const juce::File&)> unblock;   // for a build that stalls on it
    };
    const Case cases[] = {
        { "a FIFO",
          [] (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0644) == 0; },
          [] (const juce::File& f) {
              // A writer that comes and goes ends the reader's wait with an empty file.
              for (int attempt = 0; attempt < 100; ++attempt)
              {
                  const int fd = ::open (f.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

                  if (fd >= 0)
                      return ::close (fd) == 0;

                  juce::Thread::sleep (50);
              }
              return false;
          } },
        { "a link to /dev/zero",
          [] (const juce::File& f) { return ::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()) == 0; },
          [] (const juce::File&) { return false; } },
        { "a file one byte over the limit",
          [] (const juce::File& f) {
              juce::MemoryBlock spaces (PX_XmlReader::maxTextSize + 1);
              spaces.fillWith (' ');
              return f.replaceWithData (spaces.getData(), spaces.getSize());
          },
          [] (const juce::File&) { return false; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto file = harness.settingsFile();
        ASSERT_TRUE (c.make (file));

        EXPECT_TRUE (settingsTestCreateWithin (harness, [&] { return c.unblock (file); }))
            << "building the instance waited on the settings file";
        EXPECT_EQ (harness.processor().getLocalSettings().getSize(), 0u);
        const auto errors = settingsTestErrors (harness.processor());
        ASSERT_EQ (errors.size(), 1);
        EXPECT_TRUE (errors[0].contains ("could not be read")) << errors[0];

        // Set aside as it is, never copied: the same kind of file under the new name.
        EXPECT_FALSE (file.exists() || file.isSymbolicLink());
        ASSERT_EQ (settingsTestSetAside (file).size(), 1);
    }
}

TEST (SettingsFile, ACharacterAcrossByte8192IsReadWithTheWholeFile)
{
    // The framework's reader parsed the first 8,192 bytes apart, cutting such a character:
    // under AddressSanitizer it read past its block, elsewhere it set the file aside.
    const auto editorStateText = settingsTestEditorState.toBase64Encoding();
    const juce::String head ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES note=\"");

    for (const char* character : { "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9d\x84\x9e" })
    {
        const auto length = (int) std::strlen (character);

        // Every place where the character has bytes on both sides of the cut.
        for (int firstByte = 8192 - length + 1; firstByte <= 8191; ++firstByte)
        {
            SCOPED_TRACE (juce::String (length) + "-byte character at " + juce::String (firstByte));
            ProcessorHarness harness (ProcessorHarness::withoutProcessor());

            const auto padding = firstByte - (int) head.getNumBytesAsUTF8();
            const auto text = head + juce::String::repeatedString ("a", padding) + juce::String::fromUTF8 (character)
                              + "\">\n  <VALUE name=\"editorState\" val=\"" + editorStateText + "\"/>\n</PROPERTIES>\n";
            ASSERT_EQ (text.toRawUTF8()[firstByte], character[0]);

            const auto file = harness.platformFolders().getSettingsFile ({});
            ASSERT_TRUE (settingsTestWrite (file, text));

            harness.createProcessor();
            EXPECT_EQ (harness.processor().getLocalSettings(), settingsTestEditorState);
            EXPECT_EQ (settingsTestErrors (harness.processor()), juce::StringArray());
            EXPECT_TRUE (settingsTestSetAside (file).isEmpty());
        }
    }
}

TEST (SettingsFile, AFileThatCannotBeWrittenIsKeptAndTheUserIsToldOnce)
{
    const auto editorStateText = settingsTestEditorState.toBase64Encoding();

    enum class Place
    {
        readOnlyFile,
        folderThatCannotBeMade,
        folderWithoutWritePermission
    };
    struct Case
    {
        const char* name;
        Place place;
        const char* told;
    };
    std::vector<Case> cases { { "a read-only file", Place::readOnlyFile, "is read-only" },
                              { "a folder that cannot be made", Place::folderThatCannotBeMade, "cannot be written" } };

    // Permissions do not hold the superuser back.
    if (::geteuid() != 0)
        cases.push_back ({ "a folder without write permission", Place::folderWithoutWritePermission, "cannot be written" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto options = settingsTestOwnFolder ("told once");
        ProcessorHarness harness (options);

        // The common library folder cannot be had: the user's own settings file is the one.
        ASSERT_TRUE (harness.folder().getChildFile ("common").replaceWithText ("not a folder"));
        const auto file = harness.platformFolders().getSettingsFile (options.settingsFolderName);
        const auto folder = file.getParentDirectory();
        ASSERT_TRUE (file.isAChildOf (harness.folder().getChildFile ("user")));

        const auto text = settingsTestDocument ({ { "editorState", editorStateText } });

        if (c.place == Place::folderThatCannotBeMade)
        {
            ASSERT_TRUE (harness.folder().getChildFile ("user").replaceWithText ("not a folder"));
        }
        else
        {
            ASSERT_TRUE (settingsTestWrite (file, text));
            ASSERT_EQ (::chmod (c.place == Place::readOnlyFile ? file.getFullPathName().toRawUTF8()
                                                               : folder.getFullPathName().toRawUTF8(),
                                c.place == Place::readOnlyFile ? 0444 : 0555),
                       0);
        }

        const auto expectedBlock = c.place == Place::folderThatCannotBeMade ? juce::MemoryBlock() : settingsTestEditorState;

        harness.createProcessor();
        EXPECT_TRUE (settingsTestSameBytes (harness.processor().getLocalSettings(), expectedBlock));
        const auto errors = settingsTestErrors (harness.processor());
        ASSERT_EQ (errors.size(), 1);
        EXPECT_TRUE (errors[0].contains (c.told)) << errors[0];

        // The window's state changes; the file stays as it was, read-only included.
        harness.processor().getLocalSettings() = juce::MemoryBlock ("changed", 7);
        harness.destroyProcessor();

        if (c.place == Place::folderThatCannotBeMade)
        {
            EXPECT_FALSE (file.exists());
        }
        else
        {
            EXPECT_EQ (file.loadFileAsString(), text);
            EXPECT_EQ (settingsTestMode (file), c.place == Place::readOnlyFile ? 0444u : 0644u);
        }

        // Told once: the next instance reads the same file without a word.
        harness.createProcessor();
        EXPECT_TRUE (settingsTestSameBytes (harness.processor().getLocalSettings(), expectedBlock));
        EXPECT_EQ (settingsTestErrors (harness.processor()), juce::StringArray());
        harness.destroyProcessor();

        if (c.place == Place::folderWithoutWritePermission)
            ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }
}

TEST (SettingsFile, AFullDiskLeavesTheFileAsItWasAndTheSaveSaysWhy)
{
    // The system cuts every write short past a few bytes, as a full disk does.
    constexpr rlim_t room = 64;
    const auto editorStateText = settingsTestEditorState.toBase64Encoding();
    const auto hiddenFilesBeside = [] (const juce::File& file) {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (file.getParentDirectory(), false, ".*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        return names;
    };

    enum class Writer
    {
        pluginSaveAsTheInstanceGoes,
        copyKeptAtALoad,
        standaloneSave
    };
    struct Case
    {
        const char* name;
        Writer writer;
    };

    for (const auto& c : { Case { "the plug-in's save as its instance goes", Writer::pluginSaveAsTheInstanceGoes },
                           Case { "the copy kept beside the file at a load", Writer::copyKeptAtALoad },
                           Case { "a save of the Standalone's settings file", Writer::standaloneSave } })
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto file = harness.settingsFile();
        const auto text = settingsTestDocument (
            { { "editorState", c.writer == Writer::copyKeptAtALoad ? editorStateText + "&#65;" : editorStateText } });
        ASSERT_TRUE (settingsTestWrite (file, text));

        switch (c.writer)
        {
            case Writer::pluginSaveAsTheInstanceGoes:
            {
                harness.createProcessor();
                harness.processor().getLocalSettings() = juce::MemoryBlock ("changed", 7);
                FileSizeLimit full (room);
                ASSERT_TRUE (full.isSet());
                harness.destroyProcessor();
                break;
            }
            case Writer::copyKeptAtALoad:
            {
                {
                    FileSizeLimit full (room);
                    ASSERT_TRUE (full.isSet());
                    harness.createProcessor();
                }

                // The value is left out of what the instance uses, but the file is not
                // written without it: the copy of it as it was could not be made.
                const auto errors = settingsTestErrors (harness.processor());
                ASSERT_EQ (errors.size(), 1);
                EXPECT_TRUE (errors[0].contains ("the file is left as it is")) << errors[0];
                EXPECT_TRUE (settingsTestSetAside (file).isEmpty());
                break;
            }
            case Writer::standaloneSave:
            {
                PX_SettingsFile settings (file, { { "windowX", PX_SettingsFile::Kind::text, 64 } }, "full disk " + juce::Uuid().toString());
                ASSERT_EQ (settings.load(), PX_SettingsFile::Outcome::loaded);
                settings.setValue ("windowX", 10);
                FileSizeLimit full (room);
                ASSERT_TRUE (full.isSet());
                EXPECT_FALSE (settings.save());
                EXPECT_EQ (settings.getLastSaveProblem(), PX_SettingsFile::SaveProblem::diskFull);
                ASSERT_TRUE (full.lift());

                // With room again the same save is made.
                EXPECT_TRUE (settings.save());
                EXPECT_EQ (settings.getLastSaveProblem(), PX_SettingsFile::SaveProblem::none);
                EXPECT_TRUE (file.loadFileAsString().contains ("\"windowX\" val=\"10\""));
                EXPECT_EQ (hiddenFilesBeside (file), juce::StringArray());
                continue;
            }
        }

        EXPECT_EQ (file.loadFileAsString(), text);
        EXPECT_EQ (hiddenFilesBeside (file), juce::StringArray());
        harness.destroyProcessor();
    }
}

TEST (SettingsFile, TheLockLivesBesideTheFileItGuards)
{
    // A folder of its own: the user is told once a process for each file.
    ProcessorHarness::Options options;
    options.settingsFolderName = "beside " + juce::Uuid().toString();
    ProcessorHarness harness (options);

    // Another process, run with another home (as root, say), reaches the same settings file
    // in the common library folder through a path of its own; its user folder is its own.
    const auto otherHome = harness.folder().getChildFile ("other home");
    ASSERT_TRUE (otherHome.createDirectory());
    ASSERT_EQ (::symlink (harness.folder().getChildFile ("common").getFullPathName().toRawUTF8(),
                          otherHome.getChildFile ("common").getFullPathName().toRawUTF8()),
               0);
    const PX_PlatformFolders seenFromThere (otherHome.getChildFile ("common"), otherHome.getChildFile ("user"));
    const auto fileSeenFromThere = seenFromThere.getSettingsFile (options.settingsFolderName);
    const auto file = harness.settingsFile();
    ASSERT_NE (fileSeenFromThere, file);
    ASSERT_TRUE (fileSeenFromThere.getParentDirectory().isDirectory());

    // That process holds the settings file's lock, beside the file, and does not let go.
    PX_InterProcessLock there ("SettingsFileProcessLock", fileSeenFromThere.getParentDirectory());
    ASSERT_TRUE (there.enter (0));
    EXPECT_TRUE (file.getSiblingFile ("SettingsFileProcessLock.lock").existsAsFile());

    // The instance meets it before it touches the file: the host's save ends without it, and
    // the user hears that the settings file is kept locked.
    juce::MemoryBlock state;
    harness.processor().getStateInformation (state);
    const auto errors = settingsTestErrors (harness.processor());
    ASSERT_EQ (errors.size(), 1) << errors.joinIntoString ("\n");
    EXPECT_TRUE (errors[0].contains ("kept locked by another program")) << errors[0];
    there.exit();
}

TEST (SettingsFile, TwoInstancesKeepEachOthersWindowSettings)
{
    // Each instance opens its window, changes one setting and one hot key, and goes; the
    // second to go must not undo the first's.
    for (const bool fileBefore : { true, false })
    {
        SCOPED_TRACE (fileBefore ? "a settings file in place" : "no settings file yet");
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto file = harness.settingsFile();

        auto openAndClose = [] (PX_AudioProcessor& processor, const std::function<void (PX_AudioProcessor&)>& change) {
            std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
            ASSERT_NE (window, nullptr);
            change (processor);
            processor.editorBeingDeleted (window.get());
            window.reset();
        };

        if (fileBefore)
        {
            harness.createProcessor();
            openAndClose (harness.processor(), [] (PX_AudioProcessor& p) { p.getSettings().reverseControlScrolling (true); });
            harness.destroyProcessor();
            ASSERT_TRUE (file.existsAsFile());
        }

        harness.createProcessor();
        auto other = harness.createInstance();

        openAndClose (harness.processor(), [] (PX_AudioProcessor& p) {
            p.getSettings().reverseControlScrolling (false);
            p.getHotKeyManager().getHotKeys()[3].setKeyPress ("ctrl + F3");
        });
        openAndClose (*other, [] (PX_AudioProcessor& p) {
            p.getSettings().setEditPagesLinked (false);
            p.getHotKeyManager().getHotKeys()[5].setKeyPress ("ctrl + F5");
        });

        harness.destroyProcessor();
        other.reset();

        harness.createProcessor();
        openAndClose (harness.processor(), [] (PX_AudioProcessor& p) {
            EXPECT_FALSE (p.getSettings().isControlScrollingReversed());
            EXPECT_FALSE (p.getSettings().getEditPagesLinked());
            EXPECT_TRUE (p.getSettings().getFileBrowserLinked());
            EXPECT_EQ (p.getHotKeyManager().getHotKeys()[3].getKeyPress(), "ctrl + F3");
            EXPECT_EQ (p.getHotKeyManager().getHotKeys()[5].getKeyPress(), "ctrl + F5");
        });
        EXPECT_EQ (settingsTestErrors (harness.processor()), juce::StringArray());
    }
}

TEST (SettingsFile, WithoutItsLockTheSettingsAreUsedAndTheUserIsToldOnceTheyAreNotSaved)
{
    ProcessorHarness harness (settingsTestOwnFolder ("lock"));

    const auto file = harness.settingsFile();
    const auto text = settingsTestDocument ({ { "editorState", settingsTestEditorState.toBase64Encoding() } });
    ASSERT_TRUE (settingsTestWrite (file, text));

    // A lock file that no one can open, whoever runs the plug-in.
    const auto lock = file.getSiblingFile ("SettingsFileProcessLock.lock");
    ASSERT_EQ (::symlink (lock.getFileName().toRawUTF8(), lock.getFullPathName().toRawUTF8()), 0);

    harness.createProcessor();
    EXPECT_EQ (harness.processor().getLocalSettings(), settingsTestEditorState);
    const auto errors = settingsTestErrors (harness.processor());
    ASSERT_EQ (errors.size(), 1);
    EXPECT_TRUE (errors[0].contains ("cannot be opened") && errors[0].contains ("not saved")) << errors[0];

    // The window's state changes; the file stays as it was.
    harness.processor().getLocalSettings() = juce::MemoryBlock ("changed", 7);
    harness.destroyProcessor();
    EXPECT_EQ (file.loadFileAsString(), text);

    harness.createProcessor();
    EXPECT_EQ (harness.processor().getLocalSettings(), settingsTestEditorState);
    EXPECT_EQ (settingsTestErrors (harness.processor()), juce::StringArray());
}

TEST (SettingsFile, ALockAnotherProgramKeepsStallsNoHostCallAndTheUserIsToldOnce)
{
    ProcessorHarness harness (settingsTestOwnFolder ("held"));
    const auto file = harness.settingsFile();
    const auto text = settingsTestDocument ({ { "editorState", settingsTestEditorState.toBase64Encoding() } });
    ASSERT_TRUE (settingsTestWrite (file, text));

    // Another program takes the settings file's lock and hangs, or was stopped.
    LockHolder holder (file.getSiblingFile ("SettingsFileProcessLock.lock"));
    ASSERT_TRUE (holder.tookIt());

    // The host builds an instance, saves its state, builds a second instance from that state
    // and deletes both: every call returns while the other program still holds the lock,
    // with what the file stores and the state whole.
    harness.createProcessor();
    EXPECT_TRUE (holder.holds()) << "building the instance waited for the other program";
    EXPECT_EQ (harness.processor().getLocalSettings(), settingsTestEditorState);

    harness.manager().setMasterVolume (64, false);
    juce::MemoryBlock state;
    harness.processor().getStateInformation (state);
    EXPECT_TRUE (holder.holds()) << "the host's save waited for the other program";

    auto other = harness.createInstance();
    other->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (holder.holds()) << "the host's restore waited for the other program";
    EXPECT_EQ (other->getApplicationManager().getMasterVolume(), 64);

    auto errors = settingsTestErrors (harness.processor());
    errors.addArray (settingsTestErrors (*other));
    ASSERT_EQ (errors.size(), 1) << errors.joinIntoString ("\n");
    EXPECT_TRUE (errors[0].contains ("kept locked by another program") && errors[0].contains ("not saved")) << errors[0];

    // The window's state changed; deleting the instances writes nothing and waits for nothing.
    harness.processor().getLocalSettings() = juce::MemoryBlock ("changed", 7);
    harness.destroyProcessor();
    other.reset();
    EXPECT_TRUE (holder.holds()) << "deleting the instances waited for the other program";
    EXPECT_EQ (file.loadFileAsString(), text);
}

TEST (SettingsFile, AProgramThatKeptTheLockPastOneWaitCostsNoMoreWaitsButTheNextHolderIsWaitedFor)
{
    ProcessorHarness harness (settingsTestOwnFolder ("held again"));
    const auto file = harness.settingsFile();
    const auto lockFile = file.getSiblingFile ("SettingsFileProcessLock.lock");
    ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument ({ { "editorState", settingsTestEditorState.toBase64Encoding() } })));

    // Another program holds the settings file's lock and hangs while the host scans the
    // plug-in: its scan instance waits for it once, and goes.
    auto hanging = std::make_unique<LockHolder> (lockFile);
    ASSERT_TRUE (hanging->tookIt());
    harness.createProcessor();
    harness.destroyProcessor();

    // The instance the host builds next, while the same program still holds the lock, does
    // not wait for it again. From here the instances' clock stands still, so a wait for the
    // lock would never run out on its own: were the instance to wait, it would wait until
    // the program lets go (the watchdog makes it), and get the lock.
    harness.clock().hold (juce::Time::getMillisecondCounter());
    ASSERT_TRUE (settingsTestCreateWithin (harness, [&] { hanging->release(); return true; }))
        << "the next instance waited again for the program that hangs";
    EXPECT_TRUE (hanging->holds());

    // The program goes; another one saves its own settings as the instance is deleted, and
    // holds the lock for a moment: the deletion waits for it, however long the moment on a
    // busy machine, and saves the window's state.
    // (The process sees the lock free a moment after the program goes: a light look, which
    // the test waits for.)
    const PX_InterProcessLock sameLock ("SettingsFileProcessLock", file.getParentDirectory());
    hanging.reset();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! sameLock.isHeldElsewhereGivenUpOn(); }));
    LockHolder saving (lockFile);
    ASSERT_TRUE (saving.tookIt());
    harness.processor().getLocalSettings() = juce::MemoryBlock ("changed", 7);
    std::atomic<bool> stopWatching { false };
    std::thread letGo ([&] {
        while (! stopWatching && ! sameLock.isWaitedFor())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        saving.release();
    });
    harness.destroyProcessor();
    stopWatching = true;
    letGo.join();
    harness.clock().release();

    EXPECT_TRUE (file.loadFileAsString().contains (juce::MemoryBlock ("changed", 7).toBase64Encoding())) << "the window's state was not saved";
}

//==============================================================================
namespace
{
    /** The longest a test waits for an event of the program's or the window system's: only
        a program that hangs takes that long, however loaded the machine. */
    constexpr int settingsTestEventWaitMs = 600000;

    /** One run of the Standalone program in the test's home, as the program runs: its window
        settings read, then the framework's window around a new instance opened on them, which
        restores the instance's last state. The window's call to end the program is noted. */
    struct SettingsTestStandalone
    {
        explicit SettingsTestStandalone (const PX_MillisecondClock& clock = PX_MillisecondClock::system())
            : settings (PX_StandaloneApp::openWindowSettings (notices, clock)),
              window (PX_StandaloneApp::openWindow (*settings, notices, [this] { ++quitCalls; }))
        {
        }

        ~SettingsTestStandalone()
        {
            if (window != nullptr)
                close();
        }

        PX_AudioProcessor& processor() { return *dynamic_cast<PX_AudioProcessor*> (window->getAudioProcessor()); }

        /** The window's close button (it stores the instance's state in the settings), then
            the program's end. */
        void close()
        {
            window->pluginHolder->savePluginState();
            end();
        }

        /** The program's end once its window called quit: the window goes, and the settings
            are saved when anything is left to save. */
        void end()
        {
            PX_StandaloneApp::closeWindow (window, *settings);
            settings.reset();
            ProcessorHarness::pump();
        }

        /** Shows the window on the screen, where the desktop and the mouse reach it, with the
            program's own handing over of the window system's events. */
        testing::AssertionResult show()
        {
            window->setVisible (true);

            if (! ProcessorHarness::pumpUntil ([&] { return window->isShowing() && window->getPeer() != nullptr; }, settingsTestEventWaitMs))
                return testing::AssertionFailure() << "the window does not show on the screen";

            // As the program does, once its window shows and so the window system is reached.
            queuedWindowEvents = PX_StandaloneApp::watchQueuedWindowEvents();
            return testing::AssertionSuccess();
        }

        int quitCalls = 0;
        juce::StringArray notices;
        std::unique_ptr<PX_SettingsFile> settings;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
        std::unique_ptr<PX_QueuedWindowEvents> queuedWindowEvents;
    };

    /** Lets the holder go once the program waits for the lock (or once told to stop): a
        short hold of another program that the program must sit out, however slow the
        machine. */
    struct SettingsTestLetGoOnceWaitedFor
    {
        SettingsTestLetGoOnceWaitedFor (PX_SettingsFile& settings, LockHolder& holder)
            : watcher ([this, &settings, &holder] {
                  while (! stop)
                  {
                      if (settings.isWaitingForTheLock())
                      {
                          holder.release();
                          return;
                      }

                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                  }
              })
        {
        }

        ~SettingsTestLetGoOnceWaitedFor() { finish(); }

        void finish()
        {
            stop = true;

            if (watcher.joinable())
                watcher.join();
        }

        std::atomic<bool> stop { false };
        std::thread watcher;
    };

    /** The text of the dialog, or an empty one. */
    juce::String settingsTestSaid (PX_Dialog* dialog)
    {
        return dialog != nullptr ? componentLookup::named<juce::Label> (*dialog, "Info").getText() : juce::String();
    }

    /** The quit question once it is on the screen (the dialog whose "Don't save" button
        shows), other than the one before while that still lives; null when none comes
        before the program quits. */
    PX_Dialog* settingsTestQuitQuestion (SettingsTestStandalone& run, const juce::Component::SafePointer<PX_Dialog>& before = {})
    {
        auto& dialogs = run.processor().getDialogHandler();
        PX_Dialog* question = nullptr;
        ProcessorHarness::pumpUntil (
            [&] {
                auto* dialog = dynamic_cast<PX_Dialog*> (dialogs.getDialogComponent());

                if (dialog != nullptr && dialog->isShowing() && dialog != before.getComponent() && dialog->getNoButton()->isVisible()
                    && dialog->getNoButton()->getButtonText() == "Don't save")
                    question = dialog;

                return question != nullptr || run.quitCalls > 0;
            },
            settingsTestEventWaitMs);
        return question;
    }

    /** What a musician leaves in an instance: a theme, a session, named programs with comments. */
    void settingsTestChangeInstance (PX_AudioProcessor& processor)
    {
        processor.getSettings().setColorThemeId (4);
        processor.getApplicationManager().setActiveSessionName ("Gig night");
        processor.getSingleProgram (5).setName ("Kept 05");
        processor.getSingleProgram (5).setComment (juce::String::fromUTF8 ("Caf\xc3\xa9 pad"));
        processor.getMultipartProgram (2047).setComment ("last part");
    }

    void settingsTestExpectChanged (PX_AudioProcessor& processor)
    {
        EXPECT_EQ (processor.getSettings().getColorThemeId(), 4);
        EXPECT_EQ (processor.getApplicationManager().getActiveSessionName(), "Gig night");
        EXPECT_EQ (processor.getSingleProgram (5).getName(), "Kept 05");
        EXPECT_EQ (processor.getSingleProgram (5).getComment(), juce::String::fromUTF8 ("Caf\xc3\xa9 pad"));
        EXPECT_EQ (processor.getMultipartProgram (2047).getComment(), "last part");
    }

    /** The program started again after a run that settingsTestChangeInstance changed: it says
        nothing, reports no error and has what the run left; then it ends. Its wait for the
        lock runs on a clock that stands: a holder that has not let go yet (the previous
        program's, or another program's on its way out on a loaded machine) is waited for. */
    void settingsTestStartAgainAndExpectChanged()
    {
        const TestClock standing (juce::Time::getMillisecondCounter());
        SettingsTestStandalone next (standing);
        EXPECT_EQ (next.notices, juce::StringArray());
        EXPECT_EQ (settingsTestErrors (next.processor()), juce::StringArray());
        settingsTestExpectChanged (next.processor());
        next.close();
    }
}

TEST (StandaloneSettings, ClosedByItsCloseButtonAndStartedAgainItLosesNothing)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());   // the instance's own settings and MIDI kept apart
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto file = PX_StandaloneApp::getWindowSettingsFile();

    {
        SettingsTestStandalone first;
        EXPECT_EQ (first.notices, juce::StringArray());
        settingsTestChangeInstance (first.processor());
        first.close();
    }

    // With no audio device open the framework stores an empty audio set-up.
    SCOPED_TRACE ("audio set-up as stored: \"" + juce::PropertiesFile (file, {}).getValue ("audioSetup").substring (0, 80) + "\"");

    for (int start = 2; start <= 3; ++start)
    {
        SCOPED_TRACE ("start " + juce::String (start));
        settingsTestStartAgainAndExpectChanged();
    }

    EXPECT_TRUE (settingsTestSetAside (file).isEmpty());
}

TEST (StandaloneSettings, EveryValueTheWindowStoresIsReadBack)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    const juce::StringArray names ("audioSetup", "shouldMuteInput", "filterState", "lastStateFile", "windowX", "windowY");

    // What the framework's device manager stores with a device open.
    juce::XmlElement device ("DEVICESETUP");
    device.setAttribute ("deviceType", "ALSA");
    device.setAttribute ("audioOutputDeviceName", juce::String::fromUTF8 ("Built-in Audio \"Analog\" <St\xc3\xa9r\xc3\xa9o> & more"));
    device.setAttribute ("audioInputDeviceName", "");
    device.setAttribute ("audioDeviceRate", 48000.0);
    device.setAttribute ("audioDeviceBufferSize", 512);
    device.setAttribute ("audioDeviceOutChans", "11");
    auto* midi = device.createNewChildElement ("MIDIINPUT");
    midi->setAttribute ("name", "Midi Through Port-0");
    midi->setAttribute ("identifier", "14-0");
    device.setAttribute ("defaultMidiOutput", "");

    // The longest path the system opens, of the character the writer makes the most of.
    const auto longestPath = "/" + juce::String::repeatedString ("\"", 4094);

    struct Case
    {
        const char* name;
        std::function<void (PX_SettingsFile&)> store;   // as the framework's window stores them
    };
    const Case cases[] = {
        { "no audio device open", [] (PX_SettingsFile& s) { s.setValue ("audioSetup", (const juce::XmlElement*) nullptr); } },
        { "an audio device open", [&] (PX_SettingsFile& s) { s.setValue ("audioSetup", &device); } },
        { "every value empty", [&] (PX_SettingsFile& s) { for (const auto& n : names) s.setValue (n, juce::String()); } },
        { "every value missing", [&] (PX_SettingsFile& s) { for (const auto& n : names) s.removeValue (n); } },
        { "the empty state of an instance", [] (PX_SettingsFile& s) { s.setValue ("filterState", juce::MemoryBlock().toBase64Encoding()); } },
        { "the longest last-state path", [&] (PX_SettingsFile& s) { s.setValue ("lastStateFile", longestPath); } },
        { "the window far off screen and the input muted",
          [] (PX_SettingsFile& s) { s.setValue ("windowX", -2147483647); s.setValue ("windowY", 2147483647); s.setValue ("shouldMuteInput", true); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file.getParentDirectory().deleteRecursively();

        {
            SettingsTestStandalone first;
            first.close();
        }

        juce::StringPairArray stored;
        {
            juce::StringArray notices;
            auto settings = PX_StandaloneApp::openWindowSettings (notices);
            c.store (*settings);
            ASSERT_TRUE (settings->save());
            stored = settings->getAllProperties();
        }

        SettingsTestStandalone next;
        EXPECT_EQ (next.notices, juce::StringArray());
        EXPECT_TRUE (settingsTestSetAside (file).isEmpty());

        for (const auto& n : names)
        {
            SCOPED_TRACE (n);
            EXPECT_EQ (next.settings->containsKey (n), stored.containsKey (n));

            // The framework writes the audio set-up anew when the window goes.
            if (n != "audioSetup" && n != "shouldMuteInput")
            {
                EXPECT_EQ (next.settings->getValue (n), stored[n]);
            }
        }

        if (juce::String (c.name) == "an audio device open")
        {
            const auto setup = next.settings->getXmlValue ("audioSetup");
            ASSERT_NE (setup, nullptr);
            EXPECT_TRUE (setup->isEquivalentTo (&device, false));
        }
    }
}

TEST (StandaloneSettings, AFileThePreviousReleaseWroteIsReadWhole)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto file = PX_StandaloneApp::getWindowSettingsFile();

    // The previous release ran the framework's own Standalone program: the framework's
    // properties file, with that program's options, under the framework's window.
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "HolvarinVST";
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        juce::ApplicationProperties properties;
        properties.setStorageParameters (options);
        ASSERT_EQ (properties.getUserSettings()->getFile(), file);

        {
            const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
            juce::StandaloneFilterWindow window ("HolvarinVST", background, properties.getUserSettings(), false);
            settingsTestChangeInstance (*dynamic_cast<PX_AudioProcessor*> (window.getAudioProcessor()));
            window.pluginHolder->savePluginState();   // its close button
        }

        ASSERT_TRUE (properties.getUserSettings()->save());
        harness.pump();
    }

    ASSERT_TRUE (file.existsAsFile());
    settingsTestStartAgainAndExpectChanged();
    EXPECT_TRUE (settingsTestSetAside (file).isEmpty());
}

TEST (StandaloneSettings, TheLargestStateItStoresIsReadBack)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto file = PX_StandaloneApp::getWindowSettingsFile();

    // Every program's comment at its longest, each character four bytes long.
    const auto comment = juce::String::repeatedString (juce::String::charToString (0x1f3b9), PX_Program::maxCommentLength);

    {
        SettingsTestStandalone first;
        auto& processor = first.processor();

        for (int i = 0; i < (int) processor.getSingleProgs().size(); ++i)
            processor.getSingleProgram (i).setComment (comment);
        for (int i = 0; i < (int) processor.getMultiProgs().size(); ++i)
            processor.getMultiProgram (i).setComment (comment);
        for (int i = 0; i < (int) processor.getMultiparts().size(); ++i)
            processor.getMultipartProgram (i).setComment (comment);

        // Within the bound every limit is made from, and near it: this is the largest state.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        EXPECT_LE (state.getSize(), PX_HostStateSize::maxBytes);
        EXPECT_GT (state.getSize(), PX_HostStateSize::maxSessionBinaryBytes - PX_HostStateSize::numMultis * PX_HostStateSize::maxSplitterRecordBytes);
        first.close();
    }

    EXPECT_GT (file.getSize(), (juce::int64) PX_SettingsFile::minFileSizeLimit);

    SettingsTestStandalone next;
    EXPECT_EQ (next.notices, juce::StringArray());
    EXPECT_EQ (next.processor().getSingleProgram (1023).getComment(), comment);
    EXPECT_EQ (next.processor().getMultiProgram (127).getComment(), comment);
    EXPECT_EQ (next.processor().getMultipartProgram (2047).getComment(), comment);
    next.close();
    EXPECT_TRUE (settingsTestSetAside (file).isEmpty());
}

TEST (StandaloneSettings, AValueThatFailsItsCheckIsLeftOutAloneAndNothingUnknownReachesTheFramework)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));

    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    ASSERT_EQ (file, harness.folder().getChildFile ("home/.config/HolvarinVST.settings"));

    const juce::String bomb ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&xa;\">]><x>&a;</x>");
    const juce::String audioSetup ("<DEVICESETUP deviceType=\"none\" audioOutputDeviceName=\"\" audioInputDeviceName=\"\"/>");

    struct Case
    {
        const char* name;
        juce::String text;
        juce::StringArray taken;
        const char* dropped;
    };
    const Case cases[] = {
        { "a value it does not know holding an escaped self-referring entity",
          settingsTestDocument ({ { "note", settingsTestEscaped (bomb) },
                                  { "audioSetup", settingsTestEscaped (audioSetup) },
                                  { "windowX", "120" } }),
          { "audioSetup", "windowX" },
          nullptr },
        { "the audio set-up holding an escaped self-referring entity",
          settingsTestDocument ({ { "audioSetup", settingsTestEscaped (bomb) }, { "windowX", "120" } }),
          { "windowX" },
          "audioSetup" },
        // The framework wrote this back on one line with a null line end: a crash at every start.
        { "the audio set-up holding text before an element with a child",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\">x<B><C/></B></DEVICESETUP>"
          "</VALUE><VALUE name=\"windowX\" val=\"120\"/></PROPERTIES>\n",
          { "windowX" },
          "audioSetup" },
        { "the audio set-up holding that text and element one level down",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\"><A>x<B><C/></B></A></DEVICESETUP>"
          "</VALUE><VALUE name=\"windowX\" val=\"120\"/></PROPERTIES>\n",
          { "windowX" },
          "audioSetup" },
        // The framework's tags are matched as written; another case is no file of its.
        { "the audio set-up under its tag in small letters",
          settingsTestDocument ({ { "audioSetup", settingsTestEscaped (audioSetup.replace ("DEVICESETUP", "devicesetup")) }, { "windowX", "120" } }),
          { "windowX" },
          "audioSetup" },
        { "a window place of 100,000 characters",
          settingsTestDocument ({ { "audioSetup", settingsTestEscaped (audioSetup) }, { "windowX", juce::String::repeatedString ("1", 100000) } }),
          { "audioSetup" },
          "windowX" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (settingsTestWrite (file, c.text));

        juce::StringArray notices;
        auto settings = PX_StandaloneApp::openWindowSettings (notices);
        ASSERT_NE (settings, nullptr);
        EXPECT_EQ (settings->getAllProperties().getAllKeys(), c.taken);

        if (c.dropped != nullptr)
        {
            ASSERT_EQ (notices.size(), 1);
            EXPECT_TRUE (notices[0].contains ("could not be read") && notices[0].contains ("\"" + juce::String (c.dropped) + "\"")) << notices[0];
            ASSERT_EQ (settingsTestSetAside (file).size(), 1);
            EXPECT_EQ (settingsTestSetAside (file)[0].loadFileAsString(), c.text);
        }
        else
        {
            EXPECT_EQ (notices, juce::StringArray());
            EXPECT_TRUE (settingsTestSetAside (file).isEmpty());
        }

        if (settings->containsKey ("audioSetup"))
        {
            const auto setup = settings->getXmlValue ("audioSetup");
            ASSERT_NE (setup, nullptr);
            EXPECT_TRUE (setup->hasTagName ("DEVICESETUP"));
        }

        {
            juce::StandalonePluginHolder holder (settings.get(), false);
            ASSERT_NE (holder.processor, nullptr);
            holder.savePluginState();
        }

        // What the framework's file did when it saved: every value it holds, as XML where
        // it is XML. Nothing unknown is written back.
        ASSERT_TRUE (settings->save());
        juce::PropertiesFile reread (file, {});
        EXPECT_FALSE (reread.containsKey ("note"));
        EXPECT_TRUE (reread.containsKey ("filterState"));
        EXPECT_EQ (reread.getValue ("windowX"), c.taken.contains ("windowX") ? juce::String ("120") : juce::String());
        settings.reset();
        harness.pump();
    }
}

TEST (StandaloneSettings, TwoProgramsKeepEachOthersSettings)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument ({ { "windowX", "10" }, { "windowY", "20" }, { "lastStateFile", "/a" } })));

    // Both read the file; each changes one thing and saves, one after the other.
    juce::StringArray notices;
    auto first = PX_StandaloneApp::openWindowSettings (notices);
    auto second = PX_StandaloneApp::openWindowSettings (notices);
    EXPECT_EQ (notices, juce::StringArray());

    first->setValue ("windowX", 300);
    first->removeValue ("lastStateFile");
    ASSERT_TRUE (first->save());
    second->setValue ("windowY", 400);
    ASSERT_TRUE (second->save());
    first->setValue ("shouldMuteInput", true);
    ASSERT_TRUE (first->save());

    auto third = PX_StandaloneApp::openWindowSettings (notices);
    EXPECT_EQ (third->getValue ("windowX"), "300");
    EXPECT_EQ (third->getValue ("windowY"), "400");
    EXPECT_FALSE (third->containsKey ("lastStateFile"));
    EXPECT_EQ (third->getValue ("shouldMuteInput"), "1");
    first.reset();
    second.reset();
    third.reset();
    harness.pump();
}

TEST (StandaloneSettings, WithoutItsLockTheSettingsAreUsedAndTheUserIsToldTheyAreNotSaved)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    const auto text = settingsTestDocument ({ { "windowX", "10" } });
    ASSERT_TRUE (settingsTestWrite (file, text));

    // A lock file that no one can open, whoever runs the program.
    const auto lock = file.getSiblingFile ("HolvarinVST.settings.lock");
    ASSERT_EQ (::symlink (lock.getFileName().toRawUTF8(), lock.getFullPathName().toRawUTF8()), 0);

    SettingsTestStandalone run;
    ASSERT_EQ (run.notices.size(), 1);
    EXPECT_TRUE (run.notices[0].contains ("cannot be opened") && run.notices[0].contains ("not saved")) << run.notices[0];
    EXPECT_TRUE (settingsTestErrors (run.processor()).contains (run.notices[0]));
    EXPECT_EQ (run.settings->getValue ("windowX"), "10");

    run.close();
    EXPECT_EQ (file.loadFileAsString(), text);
}

TEST (StandaloneSettings, ALockAnotherProgramKeepsDelaysNoStartAndTheUserIsTold)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    const auto text = settingsTestDocument ({ { "windowX", "10" } });
    ASSERT_TRUE (settingsTestWrite (file, text));

    // Another Standalone program holds the lock and hangs, or was stopped.
    LockHolder holder (file.getSiblingFile ("HolvarinVST.settings.lock"));
    ASSERT_TRUE (holder.tookIt());

    // The program starts: its window opens while the other still holds the lock.
    SettingsTestStandalone run;
    EXPECT_TRUE (holder.holds()) << "the window waited for the other program";
    ASSERT_EQ (run.notices.size(), 1) << run.notices.joinIntoString ("\n");
    EXPECT_TRUE (run.notices[0].contains ("kept locked by another program") && run.notices[0].contains ("not saved")) << run.notices[0];
    EXPECT_TRUE (run.notices[0].contains ("the programs, the session")) << run.notices[0];
    EXPECT_TRUE (settingsTestErrors (run.processor()).contains (run.notices[0]));
    EXPECT_EQ (run.settings->getValue ("windowX"), "10");

    // The window moved; the program ends without waiting and writes nothing.
    run.settings->setValue ("windowX", 300);
    run.close();
    EXPECT_TRUE (holder.holds()) << "the program's end waited for the other program";
    EXPECT_EQ (file.loadFileAsString(), text);
}

TEST (StandaloneSettings, ALockKeptFromTheStartToTheQuitIsToldAtTheQuitToo)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument ({ { "windowX", "10" } })));
    const auto before = file.loadFileAsString();

    // Another program holds the lock from before the start to after the quit; the user was
    // told at the start, then changes the programs and closes the window.
    LockHolder holder (file.getSiblingFile ("HolvarinVST.settings.lock"));
    ASSERT_TRUE (holder.tookIt());
    SettingsTestStandalone run;
    ASSERT_EQ (run.notices.size(), 1) << run.notices.joinIntoString ("\n");
    settingsTestChangeInstance (run.processor());
    ASSERT_TRUE (run.show());
    ASSERT_TRUE (windowSystemSync::requestClose (*run.window));

    // The changes would be lost: the program asks before it ends, without waiting again.
    juce::Component::SafePointer<PX_Dialog> question (settingsTestQuitQuestion (run));
    ASSERT_NE (question, nullptr) << "the program ended without a word";
    EXPECT_EQ (run.quitCalls, 0);
    EXPECT_EQ (question->getNoButton()->getButtonText(), "Don't save");
    EXPECT_TRUE (holder.holds());

    WindowInput input;
    ASSERT_TRUE (input.click (*question->getNoButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";
    run.close();
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST (StandaloneSettings, AProgramThatHeldTheLockAtTheStartCostsNoSaveWhenAnotherHoldsItBrieflyAtTheQuit)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto lockFile = PX_StandaloneApp::getWindowSettingsFile().getSiblingFile ("HolvarinVST.settings.lock");

    // Another program holds the lock while the program starts: the window comes with its
    // notice, and the other program lets go.
    auto atStart = std::make_unique<LockHolder> (lockFile);
    ASSERT_TRUE (atStart->tookIt());
    SettingsTestStandalone run;
    ASSERT_EQ (run.notices.size(), 1) << run.notices.joinIntoString ("\n");
    atStart.reset();

    // The program sees the lock free a moment after the other lets go: a light look, which
    // a loaded machine may put off, so the test waits for it. (A hold taken again before
    // that look still counts as the one given up on.)
    const PX_InterProcessLock sameLock ("HolvarinVST.settings", lockFile.getParentDirectory());
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! sameLock.isHeldElsewhereGivenUpOn(); }, settingsTestEventWaitMs));

    // The user renames a program and changes the session; at the quit another program holds
    // the lock for a moment, as its own save does: it lets go once the program waits for it,
    // or else after the program's end.
    settingsTestChangeInstance (run.processor());
    ASSERT_TRUE (run.show());
    LockHolder atQuit (lockFile);
    ASSERT_TRUE (atQuit.tookIt());
    SettingsTestLetGoOnceWaitedFor letGo (*run.settings, atQuit);

    // The desktop asks the window to close: the save waits for that moment, and the program
    // ends without a question.
    const bool closed = windowSystemSync::requestClose (*run.window);
    const bool quit = closed && ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs);
    const auto question = dynamic_cast<PX_Dialog*> (run.processor().getDialogHandler().getDialogComponent());
    letGo.finish();
    run.end();
    atQuit.release();
    ASSERT_TRUE (closed);
    ASSERT_TRUE (quit) << "the program did not end";
    EXPECT_EQ (question, nullptr) << "a question came up";

    settingsTestStartAgainAndExpectChanged();
}

TEST (StandaloneSettings, AtTheQuitALockAnotherProgramKeepsIsToldAndTheUserWaitsForItAgainOrQuitsWithoutSaving)
{
    enum class Answer
    {
        waitsAgainUntilItLetsGo,         // the window waits, and says so, without freezing
        quitsWithoutSaving,              // while it still holds
        quitsWithoutSavingOnceItLetGo,   // it let go while the question was up
        quitsWithoutSavingAsItLetsGo,    // it lets go once the program would wait for it
        cancelsAfterTheDesktopAsksToQuit,
        waitsAgainAsTheFileBecameReadOnly,   // it let go, but now the file cannot be written
        cancelsTheWaitThenItLetsGo,          // Cancel in the waiting dialog: the program stays
        fileBecomesReadOnlyDuringTheWait     // made read-only while the save waits, then it lets go
    };
    struct Case
    {
        const char* name;
        Answer answer;
    };

    for (const auto& c : { Case { "the user waits again until the other program lets go", Answer::waitsAgainUntilItLetsGo },
                           Case { "the user quits without saving", Answer::quitsWithoutSaving },
                           Case { "the user quits without saving once the other program let go", Answer::quitsWithoutSavingOnceItLetGo },
                           Case { "the user quits without saving as the other program lets go", Answer::quitsWithoutSavingAsItLetsGo },
                           Case { "the desktop asks to quit, then the user goes back", Answer::cancelsAfterTheDesktopAsksToQuit },
                           Case { "the lock came free but the file became read-only", Answer::waitsAgainAsTheFileBecameReadOnly },
                           Case { "the user waits again, cancels the wait, and the other program lets go", Answer::cancelsTheWaitThenItLetsGo },
                           Case { "the file became read-only while the program waited again", Answer::fileBecomesReadOnlyDuringTheWait } })
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        SettingsTestHome home (harness.folder().getChildFile ("home"));
        const auto file = PX_StandaloneApp::getWindowSettingsFile();
        ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument ({ { "windowX", "10" } })));
        const auto before = file.loadFileAsString();

        SettingsTestStandalone run (harness.clock());
        ASSERT_EQ (run.notices, juce::StringArray());
        settingsTestChangeInstance (run.processor());
        ASSERT_TRUE (run.show());
        auto& dialogs = run.processor().getDialogHandler();
        WindowInput input;

        // Another program takes the lock and keeps it, or was stopped; the desktop asks the
        // window to close. The program does not end: it says what would be lost.
        auto holder = std::make_unique<LockHolder> (file.getSiblingFile ("HolvarinVST.settings.lock"));
        ASSERT_TRUE (holder->tookIt());
        ASSERT_TRUE (windowSystemSync::requestClose (*run.window));
        juce::Component::SafePointer<PX_Dialog> question (settingsTestQuitQuestion (run));
        ASSERT_NE (question, nullptr) << "the program ended without a word";
        EXPECT_EQ (run.quitCalls, 0);
        const auto said = settingsTestSaid (question);
        EXPECT_TRUE (said.contains ("the programs") && said.contains ("the session") && said.contains ("HolvarinVST.settings.lock")) << said;
        EXPECT_EQ (question->getOkButton()->getButtonText(), "Wait again");
        EXPECT_EQ (question->getNoButton()->getButtonText(), "Don't save");
        EXPECT_EQ (file.loadFileAsString(), before);

        auto expectSavedAndEnded = [&] {
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";
            EXPECT_NE (file.loadFileAsString(), before);
            run.close();
            settingsTestStartAgainAndExpectChanged();
        };

        auto expectNothingWritten = [&] {
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";

            // Its end writes nothing, whatever the lock does now.
            holder.reset();
            run.close();
            EXPECT_EQ (file.loadFileAsString(), before);
        };

        switch (c.answer)
        {
            case Answer::waitsAgainUntilItLetsGo:
            {
                // Waiting again while it still holds the lock: the window says that it waits
                // (and so is not frozen) for as long as the wait lasts, here while the clock
                // stands, and asks again once the longest wait has gone by.
                harness.clock().hold (juce::Time::getMillisecondCounter());
                ASSERT_TRUE (input.click (*question->getOkButton()));
                juce::String shown;
                const bool waitShown = ProcessorHarness::pumpUntil ([&] {
                    auto* dialog = dynamic_cast<PX_Dialog*> (dialogs.getDialogComponent());
                    shown = dialog != nullptr && dialog->isShowing() ? settingsTestSaid (dialog) : juce::String();
                    return shown.contains ("waiting for another program");
                },
                                                                    settingsTestEventWaitMs);
                EXPECT_TRUE (waitShown) << "the window did not say that it waits: " << shown;
                harness.clock().advance (PX_SettingsFile::lockWaitLimitMs + 1);
                question = settingsTestQuitQuestion (run, question);
                ASSERT_NE (question, nullptr) << "the program did not ask again";
                EXPECT_EQ (run.quitCalls, 0);
                EXPECT_TRUE (holder->holds());

                // From here the wait cannot run out on its own: the program waits until the
                // other program lets go, which it does once the program waits, and ends saved.
                harness.clock().hold (juce::Time::getMillisecondCounter());
                SettingsTestLetGoOnceWaitedFor letGo (*run.settings, *holder);
                ASSERT_TRUE (input.click (*question->getOkButton()));
                expectSavedAndEnded();
                letGo.finish();
                harness.clock().release();
                break;
            }

            case Answer::quitsWithoutSaving:
                ASSERT_TRUE (input.click (*question->getNoButton()));
                EXPECT_TRUE (holder->holds()) << "quitting without saving waited for the other program";
                expectNothingWritten();
                break;

            case Answer::quitsWithoutSavingOnceItLetGo:
                holder->release();
                ASSERT_TRUE (input.click (*question->getNoButton()));
                expectNothingWritten();
                break;

            case Answer::quitsWithoutSavingAsItLetsGo:
            {
                SettingsTestLetGoOnceWaitedFor letGo (*run.settings, *holder);
                ASSERT_TRUE (input.click (*question->getNoButton()));
                ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";
                letGo.finish();
                expectNothingWritten();
                break;
            }

            case Answer::cancelsAfterTheDesktopAsksToQuit:
            {
                // The desktop's quit request (as at a logout) leaves the question as it is.
                PX_StandaloneApp::handleQuitRequest (run.window.get(), [&] { ++run.quitCalls; });
                ProcessorHarness::pump (200);
                EXPECT_EQ (run.quitCalls, 0) << "the program quit while the question was up";
                EXPECT_EQ (question.getComponent(), dialogs.getDialogComponent());

                // Cancel goes back to the program; closed again once the other program let
                // go, it saves everything and ends.
                ASSERT_TRUE (input.click (*question->getCancelButton()));
                ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return question == nullptr; }, settingsTestEventWaitMs));
                ProcessorHarness::pump (200);
                EXPECT_EQ (run.quitCalls, 0) << "Cancel quit the program";
                EXPECT_EQ (file.loadFileAsString(), before);
                holder.reset();
                ASSERT_TRUE (windowSystemSync::requestClose (*run.window));
                expectSavedAndEnded();
                break;
            }

            case Answer::waitsAgainAsTheFileBecameReadOnly:
            {
                // What keeps the file from being saved now is the file itself: the question
                // says so, and trying again once it is mended saves everything.
                holder.reset();
                ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
                ASSERT_TRUE (input.click (*question->getOkButton()));
                question = settingsTestQuitQuestion (run, question);
                ASSERT_NE (question, nullptr) << "the program did not ask again";
                const auto saidNow = settingsTestSaid (question);
                EXPECT_TRUE (saidNow.contains ("is read-only") && ! saidNow.contains ("holds the lock")) << saidNow;
                EXPECT_EQ (question->getOkButton()->getButtonText(), "Try again");
                ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
                ASSERT_TRUE (input.click (*question->getOkButton()));
                expectSavedAndEnded();
                break;
            }

            case Answer::cancelsTheWaitThenItLetsGo:
            {
                // The wait cannot run out on its own: it lasts until the other program lets go.
                harness.clock().hold (juce::Time::getMillisecondCounter());
                ASSERT_TRUE (input.click (*question->getOkButton()));
                PX_Dialog* waiting = nullptr;
                ASSERT_TRUE (ProcessorHarness::pumpUntil (
                    [&] {
                        auto* dialog = dynamic_cast<PX_Dialog*> (dialogs.getDialogComponent());
                        const bool shown = dialog != nullptr && dialog->isShowing() && settingsTestSaid (dialog).contains ("waiting for another program");
                        waiting = shown ? dialog : nullptr;
                        return shown;
                    },
                    settingsTestEventWaitMs))
                    << "the window did not say that it waits";

                // The user cancels the wait; the other program lets go: the save ends, with
                // everything written, and the program goes on.
                ASSERT_TRUE (input.click (*waiting->getCancelButton()));
                holder->release();
                ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return file.loadFileAsString() != before; }, settingsTestEventWaitMs))
                    << "the save did not end";
                ProcessorHarness::pump (1000);
                EXPECT_EQ (run.quitCalls, 0) << "the program quit, though the user cancelled";
                harness.clock().release();

                // Closed again, it ends with nothing more to ask.
                ASSERT_TRUE (windowSystemSync::requestClose (*run.window));
                expectSavedAndEnded();
                break;
            }

            case Answer::fileBecomesReadOnlyDuringTheWait:
            {
                // The file is made read-only while the save waits for the lock; then the other
                // program lets go. What keeps the file from being saved now is the file itself.
                harness.clock().hold (juce::Time::getMillisecondCounter());
                ASSERT_TRUE (input.click (*question->getOkButton()));
                ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.settings->isWaitingForTheLock(); }, settingsTestEventWaitMs));
                ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
                holder->release();
                question = settingsTestQuitQuestion (run, question);
                harness.clock().release();
                ASSERT_NE (question, nullptr) << "the program did not ask again";
                const auto saidNow = settingsTestSaid (question);
                EXPECT_TRUE (saidNow.contains ("is read-only") && ! saidNow.contains ("holds the lock")) << saidNow;
                EXPECT_EQ (question->getOkButton()->getButtonText(), "Try again");
                EXPECT_EQ (file.loadFileAsString(), before);
                ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
                ASSERT_TRUE (input.click (*question->getOkButton()));
                expectSavedAndEnded();
                break;
            }
        }
    }
}

TEST (StandaloneSettings, TheQuitQuestionNamesOnlyWhatWouldBeLost)
{
    enum class Change
    {
        windowMoved,
        programsChanged,
        windowMovedSavedAndMovedBack   // the file holds the place it was moved to
    };
    struct Case
    {
        const char* name;
        Change change;
        const char* named;
        const char* notNamed;
    };

    for (const auto& c : { Case { "only the window moved", Change::windowMoved, "the window's place", "the programs" },
                           Case { "only the programs changed", Change::programsChanged, "the programs and the session", "window" },
                           Case { "the window moved, was saved there and moved back", Change::windowMovedSavedAndMovedBack,
                                  "the window's place", "the programs" } })
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        SettingsTestHome home (harness.folder().getChildFile ("home"));
        const auto file = PX_StandaloneApp::getWindowSettingsFile();

        SettingsTestStandalone run;
        ASSERT_TRUE (run.show());
        const auto start = run.window->getPosition();
        auto moveTo = [&] (juce::Point<int> place) {
            run.window->setTopLeftPosition (place);
            return ProcessorHarness::pumpUntil ([&] { return run.window->getPosition() == place; }, settingsTestEventWaitMs);
        };

        switch (c.change)
        {
            case Change::windowMoved: ASSERT_TRUE (moveTo (start + juce::Point<int> (40, 30))); break;
            case Change::programsChanged: settingsTestChangeInstance (run.processor()); break;
            case Change::windowMovedSavedAndMovedBack:
                // Saved there while the program runs, as the window's settings are.
                ASSERT_TRUE (moveTo (start + juce::Point<int> (40, 30)));
                run.settings->setValue ("windowX", run.window->getX());
                run.settings->setValue ("windowY", run.window->getY());
                ASSERT_TRUE (run.settings->save());
                ASSERT_TRUE (moveTo (start));
                break;
        }

        const auto before = file.loadFileAsString();

        // Another program holds the lock at the quit: the question says what would be lost.
        LockHolder holder (file.getSiblingFile ("HolvarinVST.settings.lock"));
        ASSERT_TRUE (holder.tookIt());
        ASSERT_TRUE (windowSystemSync::requestClose (*run.window));
        auto* question = settingsTestQuitQuestion (run);
        ASSERT_NE (question, nullptr) << "the program ended without a word";
        const auto said = settingsTestSaid (question);
        EXPECT_TRUE (said.contains (juce::String ("loses the changes to ") + c.named + ".") && ! said.contains (c.notNamed)) << said;

        WindowInput input;
        ASSERT_TRUE (input.click (*question->getNoButton()));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";
        run.close();
        EXPECT_EQ (file.loadFileAsString(), before);
    }
}

namespace
{
    /** Starts the test program again with that one (disabled) test alone, in that home: a
        program of the user's in a process of its own. Not one of the shards the test command
        deals the tests into: there the one test would fall into another shard, and the
        program would run nothing. Its output (both streams, a few lines) waits in the pipe
        until it ended. */
    /** Waits for the program to end (killing it when it hangs): its output, or an empty text. */
    juce::String settingsTestOutputOnceEnded (juce::ChildProcess& program, bool& ended)
    {
        ended = ProcessorHarness::pumpUntil ([&] { return ! program.isRunning(); }, settingsTestEventWaitMs);

        if (! ended)
        {
            program.kill();
            return {};
        }

        return program.readAllProcessOutput();
    }
}

// Another Standalone program on the same settings file, in a process of its own (the
// one-program lock defeated): the test below starts the test program again with this test
// alone, in its home. It changes its session and closes, saving it.
TEST (StandaloneSettings, DISABLED_AnotherProgramOnTheSameFileSavesItsChanges)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestStandalone other;
    EXPECT_EQ (other.notices, juce::StringArray());
    other.processor().getApplicationManager().setActiveSessionName ("Their session");
    other.close();
}

TEST (StandaloneSettings, ChangesAnotherProgramSavedMeanwhileAreNotReplacedWithoutAsking)
{
    enum class Answer
    {
        savesOverThem,
        quitsWithoutSaving,
        goesBack
    };
    struct Case
    {
        const char* name;
        Answer answer;
        bool savedBesideThemFirst;   // the program saved a change of its own after the other program's save
    };

    for (const auto& c : { Case { "the user saves over the other program's changes", Answer::savesOverThem, false },
                           Case { "the user quits without saving", Answer::quitsWithoutSaving, false },
                           Case { "the user goes back to the program", Answer::goesBack, false },
                           Case { "the program saved beside them meanwhile; the user quits without saving", Answer::quitsWithoutSaving, true } })
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto homeFolder = harness.folder().getChildFile ("home");
        SettingsTestHome home (homeFolder);
        const auto file = PX_StandaloneApp::getWindowSettingsFile();
        ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument ({ { "windowX", "10" } })));

        // The program runs and the user changes the programs and the session (or does so
        // only after the other program saved, below).
        SettingsTestStandalone run;

        if (! c.savedBesideThemFirst)
            settingsTestChangeInstance (run.processor());

        ASSERT_TRUE (run.show());

        // Another program on the same file changes its session and ends, saving it.
        juce::ChildProcess other;
        ASSERT_TRUE (testProgramAgain::start (other, homeFolder, "StandaloneSettings.DISABLED_AnotherProgramOnTheSameFileSavesItsChanges", juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        bool ended = false;
        const auto output = settingsTestOutputOnceEnded (other, ended);
        ASSERT_TRUE (ended) << "the other program did not end";
        ASSERT_TRUE (output.contains ("[  PASSED  ] 1 test.")) << output;
        auto theirs = file.loadFileAsString();

        if (c.savedBesideThemFirst)
        {
            // The program saves a change of its own that the other did not touch, as it saves
            // a change of the audio settings, keeping the other's; only then does the user
            // change the programs and the session.
            run.settings->setValue ("shouldMuteInput", true);
            ASSERT_TRUE (run.settings->save());
            theirs = file.loadFileAsString();
            EXPECT_TRUE (theirs.contains ("shouldMuteInput")) << theirs;
            settingsTestChangeInstance (run.processor());
        }

        // The desktop asks the window to close: saving would replace the other program's
        // changes, so the program asks.
        ASSERT_TRUE (windowSystemSync::requestClose (*run.window));
        juce::Component::SafePointer<PX_Dialog> question (settingsTestQuitQuestion (run));
        ASSERT_NE (question, nullptr) << "the program saved over the other program's changes without a word";
        EXPECT_EQ (run.quitCalls, 0);
        const auto said = settingsTestSaid (question);
        EXPECT_TRUE (said.contains ("another program changed") && said.contains ("the programs")) << said;
        EXPECT_EQ (question->getOkButton()->getButtonText(), "Save over them");
        EXPECT_EQ (file.loadFileAsString(), theirs);
        WindowInput input;

        switch (c.answer)
        {
            case Answer::savesOverThem:
                ASSERT_TRUE (input.click (*question->getOkButton()));
                ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";
                run.close();
                settingsTestStartAgainAndExpectChanged();
                break;

            case Answer::quitsWithoutSaving:
                ASSERT_TRUE (input.click (*question->getNoButton()));
                ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";
                run.close();
                EXPECT_EQ (file.loadFileAsString(), theirs);
                break;

            case Answer::goesBack:
                ASSERT_TRUE (input.click (*question->getCancelButton()));
                ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return question == nullptr; }, settingsTestEventWaitMs));
                ProcessorHarness::pump (200);
                EXPECT_EQ (run.quitCalls, 0) << "Cancel quit the program";
                EXPECT_EQ (file.loadFileAsString(), theirs);
                break;
        }

        if (run.window != nullptr)
            run.end();
    }
}

// The Standalone program in a process of its own, with its handling of SIGINT and SIGTERM,
// which the test below sends it: its window shows the instance, changed. Ready once it wrote
// its process number into its home; a quit question that comes up is written there too.
TEST (StandaloneSettings, DISABLED_AProgramThatASignalEnds)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    SettingsTestStandalone run;
    settingsTestChangeInstance (run.processor());
    ASSERT_TRUE (run.show());

    // As started from a terminal, whatever the test program was started to ignore.
    for (const int number : { SIGINT, SIGTERM, SIGHUP })
        std::signal (number, SIG_DFL);

    const PX_StandaloneApp::QuitSignals signals (
        [&run] (int number) { PX_StandaloneApp::handleQuitSignal (number, run.window.get(), [&run] { ++run.quitCalls; }); });
    ASSERT_TRUE (home.getChildFile ("pid").replaceWithText (juce::String (::getpid())));

    bool told = false;
    const bool quit = ProcessorHarness::pumpUntil (
        [&] {
            auto* dialog = dynamic_cast<PX_Dialog*> (run.processor().getDialogHandler().getDialogComponent());

            if (! told && dialog != nullptr && dialog->isShowing() && dialog->getNoButton()->getButtonText() == "Don't save")
                told = home.getChildFile ("asked").replaceWithText (settingsTestSaid (dialog));

            return run.quitCalls > 0;
        },
        settingsTestEventWaitMs);
    EXPECT_TRUE (quit);
    run.end();
}

TEST (StandaloneSettings, ASignalToEndTheProgramSavesAsACloseDoesOrSaysWhyOnTheTerminal)
{
    struct Case
    {
        const char* name;
        int signal;
        bool otherHoldsTheLock;
    };

    for (const auto& c : { Case { "a request to end (SIGTERM)", SIGTERM, false },
                           Case { "a request to end (SIGTERM) while another program holds the lock", SIGTERM, true },
                           Case { "the terminal closes (SIGHUP)", SIGHUP, false },
                           Case { "ctrl+C in the terminal (SIGINT) with the window open", SIGINT, false },
                           Case { "ctrl+C in the terminal (SIGINT) with the window open while another program holds the lock", SIGINT, true } })
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto homeFolder = harness.folder().getChildFile ("home");
        SettingsTestHome home (homeFolder);
        const auto file = PX_StandaloneApp::getWindowSettingsFile();
        ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument ({ { "windowX", "10" } })));
        const auto before = file.loadFileAsString();

        juce::ChildProcess program;
        ASSERT_TRUE (testProgramAgain::start (program, homeFolder, "StandaloneSettings.DISABLED_AProgramThatASignalEnds", juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto pidFile = homeFolder.getChildFile ("pid");
        const bool ready = ProcessorHarness::pumpUntil ([&] { return pidFile.loadFileAsString().getIntValue() > 0 || ! program.isRunning(); },
                                                        settingsTestEventWaitMs);
        const auto pid = (pid_t) pidFile.loadFileAsString().getIntValue();

        if (! ready || pid <= 0)
            program.kill();

        ASSERT_TRUE (ready && pid > 0) << "the program did not start: " << program.readAllProcessOutput();

        std::unique_ptr<LockHolder> holder;

        if (c.otherHoldsTheLock)
        {
            holder = std::make_unique<LockHolder> (file.getSiblingFile ("HolvarinVST.settings.lock"));
            ASSERT_TRUE (holder->tookIt());
        }

        ASSERT_EQ (::kill (pid, c.signal), 0);

        if (c.signal == SIGINT && c.otherHoldsTheLock)
        {
            // As the desktop's close request: the program asks, and goes on until answered.
            const auto asked = homeFolder.getChildFile ("asked");
            const bool questionShown = ProcessorHarness::pumpUntil ([&] { return asked.existsAsFile() || ! program.isRunning(); },
                                                                    settingsTestEventWaitMs);
            EXPECT_TRUE (questionShown && program.isRunning()) << "the program ended without a question";
            EXPECT_TRUE (asked.loadFileAsString().contains ("holds the lock")) << asked.loadFileAsString();

            // Then it is told to end.
            ASSERT_EQ (::kill (pid, SIGTERM), 0);
        }

        bool ended = false;
        const auto output = settingsTestOutputOnceEnded (program, ended);
        ASSERT_TRUE (ended) << "the program did not end";
        EXPECT_EQ (program.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test.")) << output;

        if (c.otherHoldsTheLock)
        {
            // It says why on the terminal, and the file stays whole.
            EXPECT_TRUE (output.contains ("the changes cannot be saved: another program holds the lock")) << output;
            EXPECT_EQ (file.loadFileAsString(), before);
            holder = nullptr;
            continue;
        }

        EXPECT_FALSE (output.contains ("cannot be saved")) << output;
        const TestClock standing (juce::Time::getMillisecondCounter());
        SettingsTestStandalone next (standing);
        EXPECT_EQ (next.notices, juce::StringArray());
        EXPECT_EQ (next.processor().getApplicationManager().getActiveSessionName(), "Gig night");
        EXPECT_EQ (next.processor().getSingleProgram (5).getName(), "Kept 05");
        next.close();
    }
}

TEST (StandaloneSettings, WhenTheFileCannotBeWrittenAtTheQuitTheWindowSaysWhyAndAsks)
{
    enum class Fault
    {
        readOnlyFile,
        folderInTheFilesPlace,
        folderInTheLockFilesPlace,
        lockFileNoOneCanOpen,
        diskFull
    };
    struct Case
    {
        const char* name;
        Fault fault;
        bool fromTheStart;   // else it comes after the start
        const char* told;
    };

    for (const auto& c : { Case { "the file made read-only", Fault::readOnlyFile, false, "is read-only" },
                           Case { "a read-only file from the start", Fault::readOnlyFile, true, "is read-only" },
                           Case { "a folder put in the file's place", Fault::folderInTheFilesPlace, false, "not a file" },
                           Case { "a folder put in the lock file's place", Fault::folderInTheLockFilesPlace, false, "cannot be opened" },
                           Case { "a lock file no one can open from the start", Fault::lockFileNoOneCanOpen, true, "cannot be opened" },
                           // A real short write: the system cuts the file at a few KiB.
                           Case { "the disk full at the quit", Fault::diskFull, false, "the disk is full" } })
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        SettingsTestHome home (harness.folder().getChildFile ("home"));
        const auto file = PX_StandaloneApp::getWindowSettingsFile();
        const auto lock = file.getSiblingFile ("HolvarinVST.settings.lock");
        ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument ({ { "windowX", "10" } })));
        const auto before = file.loadFileAsString();
        std::optional<FileSizeLimit> limit;

        // Permission bits do not hold the superuser back; a folder or a link that leads
        // nowhere does, whoever runs the program, and so does a file size limit.
        auto makeFault = [&] {
            switch (c.fault)
            {
                case Fault::readOnlyFile: return ::chmod (file.getFullPathName().toRawUTF8(), 0444) == 0;
                case Fault::folderInTheFilesPlace: return file.deleteFile() && file.createDirectory().wasOk();
                case Fault::folderInTheLockFilesPlace: return lock.deleteFile() && lock.createDirectory().wasOk();
                case Fault::lockFileNoOneCanOpen:
                    return ::symlink (lock.getFileName().toRawUTF8(), lock.getFullPathName().toRawUTF8()) == 0;
                case Fault::diskFull: return limit.emplace (4096).isSet();
            }
            return false;
        };
        auto mendIt = [&] {
            switch (c.fault)
            {
                case Fault::readOnlyFile: return ::chmod (file.getFullPathName().toRawUTF8(), 0644) == 0;
                case Fault::folderInTheFilesPlace: return file.deleteRecursively();
                case Fault::folderInTheLockFilesPlace: return lock.deleteRecursively();
                case Fault::lockFileNoOneCanOpen: return lock.deleteFile();
                case Fault::diskFull: return limit->lift();
            }
            return false;
        };

        if (c.fromTheStart)
            ASSERT_TRUE (makeFault());

        SettingsTestStandalone run;

        // Told at the start, with what is not saved.
        if (c.fromTheStart)
        {
            ASSERT_EQ (run.notices.size(), 1) << run.notices.joinIntoString ("\n");
            EXPECT_TRUE (run.notices[0].contains (c.told) && run.notices[0].contains ("the programs, the session")) << run.notices[0];
        }
        else
        {
            ASSERT_EQ (run.notices, juce::StringArray());
        }

        settingsTestChangeInstance (run.processor());
        ASSERT_TRUE (run.show());

        if (! c.fromTheStart)
            ASSERT_TRUE (makeFault());

        // The desktop asks the window to close: the program says why it cannot save and
        // what would be lost, and asks.
        ASSERT_TRUE (windowSystemSync::requestClose (*run.window));
        juce::Component::SafePointer<PX_Dialog> question (settingsTestQuitQuestion (run));
        ASSERT_NE (question, nullptr) << "the program ended without a word";
        EXPECT_EQ (run.quitCalls, 0);
        const auto said = settingsTestSaid (question);
        EXPECT_TRUE (said.contains (c.told) && said.contains ("the programs") && said.contains ("the session")) << said;
        EXPECT_EQ (question->getOkButton()->getButtonText(), "Try again");

        // Nothing of the file was lost on the way.
        if (c.fault != Fault::folderInTheFilesPlace)
            EXPECT_EQ (file.loadFileAsString(), before);

        // Mended, trying again saves everything, and the program ends.
        ASSERT_TRUE (mendIt());
        WindowInput input;
        ASSERT_TRUE (input.click (*question->getOkButton()));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";
        EXPECT_NE (file.loadFileAsString(), before);
        run.close();
        settingsTestStartAgainAndExpectChanged();
    }
}

TEST (StandaloneSettings, TheStateSavedFromTheOptionsMenuOntoAFullDiskLeavesTheFileChosenAsItWasAndSaysSo)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    SettingsTestHome home (harness.folder().getChildFile ("home"));
    const auto folder = harness.folder().getChildFile ("home/States");
    const auto stateFile = folder.getChildFile ("Gig night.state");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (stateFile.replaceWithText ("the state saved last week"));

    // The state file saved last is where the window's file chooser opens.
    ASSERT_TRUE (settingsTestWrite (PX_StandaloneApp::getWindowSettingsFile(),
                                    settingsTestDocument ({ { "lastStateFile", stateFile.getFullPathName() } })));
    SettingsTestStandalone run;
    settingsTestChangeInstance (run.processor());
    ASSERT_TRUE (run.show());
    WindowInput input;

    // A window of the framework's on the screen: the file chooser, the question whether to
    // overwrite.
    auto topWindow = [] (auto* typed) {
        using Window = std::remove_pointer_t<decltype (typed)>;
        Window* found = nullptr;
        ProcessorHarness::pumpUntil ([&] {
            auto& desktop = juce::Desktop::getInstance();

            for (int i = desktop.getNumComponents(); --i >= 0 && found == nullptr;)
                if (auto* window = dynamic_cast<Window*> (desktop.getComponent (i)); window != nullptr && window->isShowing())
                    found = window;

            return found != nullptr;
        });
        return found;
    };

    // Options, "Save current state...", the file chosen last, and yes, overwrite it.
    auto saveOverTheFile = [&]() -> testing::AssertionResult {
        if (auto clicked = input.click (componentLookup::showing<juce::TextButton> (*run.window, "Options")); ! clicked)
            return clicked;

        if (auto chosen = input.chooseFromMenu ({ "Save current state..." }); ! chosen)
            return chosen;

        auto* chooser = topWindow (static_cast<juce::FileChooserDialogBox*> (nullptr));

        if (chooser == nullptr)
            return testing::AssertionFailure() << "no file chooser";

        if (auto saved = input.click (componentLookup::showing<juce::TextButton> (*chooser, "Save")); ! saved)
            return saved;

        auto* question = topWindow (static_cast<juce::AlertWindow*> (nullptr));

        if (question == nullptr)
            return testing::AssertionFailure() << "no question whether to overwrite the file";

        return input.click (componentLookup::showing<juce::TextButton> (*question, "Overwrite"));
    };

    {
        // The system cuts the state file short, as a full disk does.
        FileSizeLimit full (4096);
        ASSERT_TRUE (full.isSet());
        ASSERT_TRUE (saveOverTheFile());
        auto& dialogs = run.processor().getDialogHandler();
        PX_InfoBox* told = nullptr;
        ProcessorHarness::pumpUntil ([&] {
            told = dynamic_cast<PX_InfoBox*> (dialogs.getDialogComponent());
            return told != nullptr && told->isShowing();
        });
        ASSERT_NE (told, nullptr) << "the save failed without a word";
        const auto said = infoTexts::readBox (dialogs).joinIntoString ("\n");
        EXPECT_TRUE (said.contains ("the disk is full") && said.contains (stateFile.getFullPathName())) << said;
        EXPECT_EQ (stateFile.loadFileAsString(), "the state saved last week");
        ASSERT_TRUE (input.click (*told->getOkButton()));
    }

    // With room again, the same save writes the whole state, and nothing else is left there.
    ASSERT_TRUE (saveOverTheFile());
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return stateFile.getSize() > 4096; })) << "the state was not saved";
    juce::MemoryBlock saved, expected;
    ASSERT_TRUE (stateFile.loadFileAsData (saved));
    run.processor().getStateInformation (expected);
    EXPECT_TRUE (saved == expected) << saved.getSize() << " bytes saved of " << expected.getSize();
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

TEST (StandaloneSettings, WithNothingChangedACloseEndsAtOnceWhileAnotherProgramHoldsTheLock)
{
    for (const bool fileBefore : { false, true })
    {
        SCOPED_TRACE (fileBefore ? "a settings file in place" : "a first start: no settings file yet");
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        SettingsTestHome home (harness.folder().getChildFile ("home"));
        const auto file = PX_StandaloneApp::getWindowSettingsFile();

        if (fileBefore)
        {
            SettingsTestStandalone first;
            settingsTestChangeInstance (first.processor());
            first.close();
            ASSERT_TRUE (file.existsAsFile());
        }

        const auto before = file.loadFileAsString();

        // Another program holds the lock from before the start; the user changes nothing
        // and closes the window. Nothing is lost: the program ends without a question.
        LockHolder holder (file.getSiblingFile ("HolvarinVST.settings.lock"));
        ASSERT_TRUE (holder.tookIt());
        SettingsTestStandalone run;
        ASSERT_TRUE (run.show());
        ASSERT_TRUE (windowSystemSync::requestClose (*run.window));
        const bool ended = ProcessorHarness::pumpUntil ([&] {
            auto* dialog = dynamic_cast<PX_Dialog*> (run.processor().getDialogHandler().getDialogComponent());
            return run.quitCalls > 0 || (dialog != nullptr && dialog->getNoButton()->getButtonText() == "Don't save");
        },
                                                        settingsTestEventWaitMs);
        EXPECT_TRUE (ended && run.quitCalls > 0) << "the program asked, though nothing would be lost";
        run.close();
        EXPECT_EQ (file.loadFileAsString(), before);
    }
}

TEST (StandaloneSettings, ASecondProgramOfTheUserBringsTheFirstToTheFrontAndEnds)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    const auto homeFolder = harness.folder().getChildFile ("home");
    SettingsTestHome home (homeFolder);
    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    ASSERT_TRUE (settingsTestWrite (file, settingsTestDocument ({ { "windowX", "10" } })));

    // The first program runs, as its start makes it run; the user changes the programs, and
    // another window covers it.
    auto once = std::make_unique<PX_OneInstance> (file.getParentDirectory());
    ASSERT_FALSE (once->isAnotherRunning());
    SettingsTestStandalone run;
    ASSERT_TRUE (run.show());
    once->listen (*run.window);
    settingsTestChangeInstance (run.processor());

    auto& desktop = juce::Desktop::getInstance();
    juce::DocumentWindow cover ("cover", juce::Colours::grey, 0);
    // The frontmost of the two windows: a window that stays on top of every other (a tooltip
    // that came up meanwhile under the pointer) says nothing of their order.
    auto inFront = [&desktop, &run, &cover]() -> juce::Component* {
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c == run.window.get() || c == &cover)
                return c;

        return nullptr;
    };
    cover.setBounds (run.window->getBounds());
    cover.setVisible (true);
    cover.toFront (false);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return cover.isShowing() && inFront() == &cover; }, settingsTestEventWaitMs));
    const auto before = file.loadFileAsString();

    // The user starts the program again: it ends at once, touching nothing, and the first
    // comes to the front.
    juce::ChildProcess second;
    ASSERT_TRUE (testProgramAgain::start (second, homeFolder, "StandaloneSecondStart.DISABLED_TheUsersStartWaitingForTheAnswer"));
    bool ended = false;
    const auto said = settingsTestOutputOnceEnded (second, ended);
    ASSERT_TRUE (ended) << "the second program did not end";
    EXPECT_EQ (second.getExitCode(), 0u) << "the second program did not bow out";
    EXPECT_TRUE (said.contains ("the second start ended at once") && said.contains ("[  PASSED  ] 1 test.")) << "the second program did not bow out:\n"
                                                                                                             << said;
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return inFront() == run.window.get(); }, settingsTestEventWaitMs)) << "the first program did not come to the front";
    EXPECT_EQ (file.loadFileAsString(), before);

    // The first program's changes are saved at its close.
    ASSERT_TRUE (windowSystemSync::requestClose (*run.window));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return run.quitCalls > 0; }, settingsTestEventWaitMs)) << "the program did not end";
    run.close();
    once = nullptr;
    settingsTestStartAgainAndExpectChanged();
}
