// The settings files as a host and the Standalone meet them: a real file in a temporary
// home, read by an instance built as a host builds it (or by the Standalone's window
// holder), with the files of the attacks and accidents that once crashed, stalled or
// silently replaced them.

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PX_InterProcessLock.h"
#include "plugin/PX_SettingsFile.h"
#include "plugin/PX_StandaloneApp.h"
#include "plugin/PX_XmlTextGuard.h"
#include "support/ProcessorHarness.h"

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
                                                         false, file.getFileName() + ".unreadable*");
    }

    /** Builds the instance on this thread, as a host does, while a watchdog waits for it:
        when it takes longer than any sound start could, the watchdog calls unblock, which
        frees the construction where it stalls (and says whether it could); when nothing
        can, the test program ends with the test's name rather than wait for ever. True when
        the construction ended within the bound. */
    bool settingsTestCreateWithin (ProcessorHarness& harness, const std::function<bool()>& unblock)
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool fired = false;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto testName = juce::String (test->test_suite_name()) + "." + test->name();

        std::thread watchdog ([&] {
            std::unique_lock<std::mutex> lock (mutex);

            if (finished.wait_for (lock, std::chrono::seconds (20), [&] { return done; }))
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
        ASSERT_LE (file.getSize(), (juce::int64) PX_XmlTextGuard::maxTextSize);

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

TEST (SettingsFile, AKnownValueThatFailsItsCheckSetsTheFileAside)
{
    const auto editorStateText = settingsTestEditorState.toBase64Encoding();

    struct Case
    {
        const char* name;
        juce::String text;
    };
    const Case cases[] = {
        { "an escaped document with a self-referring entity",
          settingsTestDocument ({ { "editorState", settingsTestEscaped ("<!DOCTYPE x [<!ENTITY a \"&xa;\">]><x>&a;</x>") } }) },
        { "a character reference in the block's text",
          settingsTestDocument ({ { "editorState", editorStateText.replace ("A", "&#65;") + "&#65;" } }) },
        { "an element instead of the block's text",
          "<PROPERTIES><VALUE name=\"editorState\"><x a=\"" + editorStateText + "\"/></VALUE></PROPERTIES>" },
        { "another root", "<SETTINGS><VALUE name=\"editorState\" val=\"" + editorStateText + "\"/></SETTINGS>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());

        const auto file = harness.settingsFile();
        ASSERT_TRUE (settingsTestWrite (file, c.text));

        harness.createProcessor();
        EXPECT_EQ (harness.processor().getLocalSettings().getSize(), 0u);
        const auto errors = settingsTestErrors (harness.processor());
        ASSERT_EQ (errors.size(), 1);
        EXPECT_TRUE (errors[0].contains ("could not be read")) << errors[0];

        const auto setAside = settingsTestSetAside (file);
        ASSERT_EQ (setAside.size(), 1);
        EXPECT_EQ (setAside[0].loadFileAsString(), c.text);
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
              juce::MemoryBlock spaces (PX_XmlTextGuard::maxTextSize + 1);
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

            const auto file = PX_PlatformFolders::getSettingsFile ({});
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
        ProcessorHarness::Options options;
        options.createProcessor = false;
        // A folder of its own: the user is told once a process for each file.
        options.settingsFolderName = "told once " + juce::Uuid().toString();
        ProcessorHarness harness (options);

        // The common library folder cannot be had: the user's own settings file is the one.
        ASSERT_TRUE (harness.folder().getChildFile ("common").replaceWithText ("not a folder"));
        const auto file = PX_PlatformFolders::getSettingsFile (options.settingsFolderName);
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

TEST (SettingsFile, TheLockLivesBesideTheFileItGuards)
{
    ProcessorHarness harness;

    // Another process, run with another home (as root, say), reaches the same settings file
    // in the common library folder through a path of its own; its user and lock folders are
    // its own.
    const auto otherHome = harness.folder().getChildFile ("other home");
    ASSERT_TRUE (otherHome.createDirectory());
    ASSERT_EQ (::symlink (harness.folder().getChildFile ("common").getFullPathName().toRawUTF8(),
                          otherHome.getChildFile ("common").getFullPathName().toRawUTF8()),
               0);
    juce::File fileSeenFromThere;
    {
        PX_PlatformFolders::ScopedOverride there (otherHome);
        fileSeenFromThere = PX_PlatformFolders::getSettingsFile ({});
    }
    const auto file = PX_PlatformFolders::getSettingsFile ({});
    ASSERT_NE (fileSeenFromThere, file);
    ASSERT_TRUE (fileSeenFromThere.getParentDirectory().isDirectory());

    // That process holds the settings file's lock, beside the file.
    PX_InterProcessLock there ("SettingsFileProcessLock", fileSeenFromThere.getParentDirectory());
    ASSERT_TRUE (there.enter (0));
    EXPECT_TRUE (file.getSiblingFile ("SettingsFileProcessLock.lock").existsAsFile());

    // The instance waits for it before it touches the file.
    std::atomic<bool> saved { false };
    std::thread host ([&] {
        juce::MemoryBlock state;
        harness.processor().getStateInformation (state);
        saved = true;
    });

    EXPECT_FALSE (ProcessorHarness::pumpUntil ([&] { return saved.load(); }, 500))
        << "the instance saved its state while another process held the settings file's lock";
    there.exit();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return saved.load(); }));
    host.join();
}

//==============================================================================
TEST (StandaloneSettings, WhatTheWindowDoesNotKnowOrThatFailsItsCheckNeverReachesTheFramework)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());   // the instance's own settings and MIDI kept apart
    SettingsTestHome home (harness.folder().getChildFile ("home"));

    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    ASSERT_EQ (file, harness.folder().getChildFile ("home/.config/HolvarinVST.settings"));

    const juce::String bomb ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&xa;\">]><x>&a;</x>");
    const juce::String audioSetup ("<DEVICESETUP deviceType=\"none\" audioOutputDeviceName=\"\" audioInputDeviceName=\"\"/>");

    struct Case
    {
        const char* name;
        juce::String text;
        bool setAside;
    };
    const Case cases[] = {
        { "a value it does not know holding an escaped self-referring entity",
          settingsTestDocument ({ { "note", settingsTestEscaped (bomb) },
                                  { "audioSetup", settingsTestEscaped (audioSetup) },
                                  { "windowX", "120" } }),
          false },
        { "the audio set-up holding an escaped self-referring entity",
          settingsTestDocument ({ { "audioSetup", settingsTestEscaped (bomb) }, { "windowX", "120" } }), true },
        { "a window place of 100,000 characters",
          settingsTestDocument ({ { "windowX", juce::String::repeatedString ("1", 100000) } }), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (settingsTestWrite (file, c.text));

        // As the Standalone program starts: its window settings, then the framework's holder
        // of the instance, which builds it, opens the audio set-up and restores the state.
        juce::StringArray notices;
        auto settings = PX_StandaloneApp::openWindowSettings (notices);
        ASSERT_NE (settings, nullptr);

        if (c.setAside)
        {
            ASSERT_EQ (notices.size(), 1);
            EXPECT_TRUE (notices[0].contains ("could not be read")) << notices[0];
            ASSERT_EQ (settingsTestSetAside (file).size(), 1);
            EXPECT_EQ (settingsTestSetAside (file)[0].loadFileAsString(), c.text);
            EXPECT_TRUE (settings->getAllProperties().getAllKeys().isEmpty());
        }
        else
        {
            EXPECT_EQ (notices, juce::StringArray());
            EXPECT_EQ (settings->getAllProperties().getAllKeys(), juce::StringArray ("audioSetup", "windowX"));
            const auto setup = settings->getXmlValue ("audioSetup");
            ASSERT_NE (setup, nullptr);
            EXPECT_TRUE (setup->hasTagName ("DEVICESETUP"));
        }

        {
            juce::StandalonePluginHolder holder (settings.get(), false);
            ASSERT_NE (holder.processor, nullptr);
            holder.savePluginState();
            holder.saveAudioDeviceState();
        }

        // What the framework's file did when it saved: every value it holds, as XML where
        // it is XML. Nothing unknown is written back.
        ASSERT_TRUE (settings->save());
        juce::PropertiesFile reread (file, {});
        EXPECT_FALSE (reread.containsKey ("note"));
        EXPECT_TRUE (reread.containsKey ("filterState"));
        EXPECT_EQ (reread.getValue ("windowX"), c.setAside ? juce::String() : juce::String ("120"));
        settings.reset();
        harness.pump();
    }
}
