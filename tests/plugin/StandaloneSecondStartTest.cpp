// The user's second start of the Standalone program while the first runs: the program's
// own start, as the framework runs it, in a process of its own (this test program started
// again with one disabled test), beside a first program in this process or in another.

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/PX_OneInstance.h"
#include "plugin/PX_StandaloneApp.h"
#include "support/ComponentLookup.h"
#include "support/DesktopWorkspaces.h"
#include "support/ProcessorHarness.h"
#include "support/TestClock.h"
#include "support/TestProgramAgain.h"
#include "support/WindowInput.h"

namespace
{
    /** What the second start printed: its message window's text, or that it ended at once. */
    const char* const secondStartSaid = "the second start said: ";
    const char* const secondStartEndedAtOnce = "the second start ended at once";
    const char* const firstProgramListens = "the first program listens in process ";

    /** Everything in the folder and below, as the user could find it: each entry's kind,
        owner and permissions, a file's bytes and a link's target (never followed). The
        program keeps its files in the settings folder (".config" in the home); what the
        system's libraries keep of a process elsewhere (their caches) is not the program's. */
    std::map<std::string, std::string> secondStartFolderContents (const juce::File& folder)
    {
        std::map<std::string, std::string> found;
        std::vector<std::string> toRead { "" };

        while (! toRead.empty())
        {
            const auto relative = toRead.back();
            toRead.pop_back();
            const auto path = folder.getFullPathName().toStdString() + relative;
            auto* listing = ::opendir (path.c_str());

            if (listing == nullptr)
                continue;

            while (auto* entry = ::readdir (listing))
            {
                const std::string name = entry->d_name;

                if (name == "." || name == "..")
                    continue;

                const auto child = relative + "/" + name;
                struct stat info {};

                if (::lstat ((folder.getFullPathName().toStdString() + child).c_str(), &info) != 0)
                    continue;

                auto& seen = found[child];
                seen = std::to_string (info.st_mode) + " " + std::to_string (info.st_uid) + " ";
                const juce::File file (folder.getFullPathName() + juce::String (child));

                if (S_ISDIR (info.st_mode))
                    toRead.push_back (child);
                else if (S_ISLNK (info.st_mode))
                    seen += file.getLinkedTarget().getFullPathName().toStdString();
                else if (S_ISREG (info.st_mode))
                    seen += file.loadFileAsString().toStdString();
            }

            ::closedir (listing);
        }

        return found;
    }

    /** A settings file the second start must not read: a value that fails its check makes a
        start that reads it keep the file as it was beside it, and tell. */
    bool secondStartWriteDamagedSettings (const juce::File& home)
    {
        const auto file = home.getChildFile (".config/HolvarinVST.settings");
        return file.getParentDirectory().createDirectory().wasOk()
               && file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"windowX\" val=\"10\"/>\n"
                                        "  <VALUE name=\"shouldMuteInput\" val=\""
                                            + juce::String::repeatedString ("1", 200) + "\"/>\n</PROPERTIES>\n",
                                        false, false, "\n");
    }

    /** The user's second start, in that home, run to its end while this program's own loop
        runs (a first program in it answers from there): the disabled test named, one of the
        two below. The output it printed; its exit code in code, -1 when it did not end. */
    juce::String secondStartRun (const juce::File& home, const char* start, juce::uint32& code)
    {
        juce::ChildProcess second;
        code = (juce::uint32) -1;

        if (! testProgramAgain::start (second, home, juce::String ("StandaloneSecondStart.") + start))
            return "the second start could not be started";

        // Its output, a few lines, waits in the pipe until it ended. The limit only ends a
        // hung run.
        if (! ProcessorHarness::pumpUntil ([&] { return ! second.isRunning(); }, 300000))
        {
            second.kill();
            return "the second start did not end";
        }

        code = second.getExitCode();
        return second.readAllProcessOutput();
    }

    /** What the second start's message window said, or empty when it showed none. */
    juce::String secondStartMessage (const juce::String& output)
    {
        return output.contains (secondStartSaid) ? output.fromFirstOccurrenceOf (secondStartSaid, false, false).upToFirstOccurrenceOf ("\n", false, false)
                                                 : juce::String();
    }

    /** A window of the first program's, shown. */
    struct SecondStartFirstWindow : juce::DocumentWindow
    {
        SecondStartFirstWindow() : juce::DocumentWindow ("first", juce::Colours::grey, juce::DocumentWindow::allButtons)
        {
            setUsingNativeTitleBar (true);
            setBounds (100, 100, 300, 200);
        }
    };
}

namespace
{
    /** The user's start of the program, as the framework's main runs it: the program made
        (its waits measured on that clock), its start, its loop (here the test's, which clicks
        OK in the message window the start may show) and its end. */
    void secondStartTheUsersStart (const PX_MillisecondClock& clock)
    {
        static const PX_MillisecondClock* programClock = nullptr;
        programClock = &clock;
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return new PX_StandaloneApp (*programClock); };
        std::unique_ptr<juce::JUCEApplicationBase> program (juce::JUCEApplicationBase::createInstance());
        auto& desktop = juce::Desktop::getInstance();
        auto* messages = juce::MessageManager::getInstance();

        if (! program->initialiseApp())
        {
            // It asked to end before its loop: no window of any kind came up.
            EXPECT_EQ (desktop.getNumComponents(), 0);
            std::cout << secondStartEndedAtOnce << std::endl;
        }
        else
        {
            // A window of the program's shows: the message, or (wrongly) the program itself.
            juce::Component::SafePointer<juce::AlertWindow> message;
            juce::Component* shown = nullptr;
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (auto* c = desktop.getComponent (i); c->isShowing())
                        shown = c;

                message = dynamic_cast<juce::AlertWindow*> (shown);
                return shown != nullptr;
            }));
            ASSERT_NE (message, nullptr) << "the second start opened " << shown->getName() << ", not a message";
            EXPECT_EQ (message->getName(), "HolvarinVST");
            std::cout << secondStartSaid << message->getDescription().replaceCharacters ("\r\n", "  ") << std::endl;

            // The user reads it and clicks its OK: the program ends.
            auto buttons = componentLookup::findAll<juce::TextButton> (*message);
            ASSERT_EQ (buttons.size(), 1u);
            EXPECT_EQ (buttons[0]->getButtonText(), "OK");
            WindowInput input;
            ASSERT_TRUE (input.click (*buttons[0]));
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return messages->hasStopMessageBeenSent(); })) << "OK did not end the program";
        }

        EXPECT_EQ (program->shutdownApp(), 0);
        program = nullptr;
        juce::JUCEApplicationBase::createInstance = nullptr;
    }
}

// The user's start, started as a process of its own by the tests below, in their home: its
// waits on the system's clock, as the program runs them, for a first program that is stopped.
TEST (StandaloneSecondStart, DISABLED_TheUsersStart)
{
    secondStartTheUsersStart (PX_MillisecondClock::system());
}

// The same start for a first program that answers: its waits on a clock that stands still, so
// that it waits for the answer itself however long a loaded machine takes to give it.
TEST (StandaloneSecondStart, DISABLED_TheUsersStartWaitingForTheAnswer)
{
    const TestClock standing (juce::Time::getMillisecondCounter());
    secondStartTheUsersStart (standing);
}

// A first program in a process of its own, listening until it is ended. Started by the tests
// below, in their home.
TEST (StandaloneSecondStart, DISABLED_TheFirstProgramRuns)
{
    PX_OneInstance first (PX_StandaloneApp::getWindowSettingsFile().getParentDirectory());
    ASSERT_FALSE (first.isAnotherRunning());
    SecondStartFirstWindow window;
    window.setVisible (true);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return window.isShowing(); }));
    first.listen (window);
    std::cout << firstProgramListens << ::getpid() << std::endl;
    ProcessorHarness::pumpUntil ([] { return false; }, 600000);
}

TEST (StandaloneSecondStart, WhenTheFirstCannotBeReachedTheSecondSaysWhyAndEnds)
{
    enum class Fault
    {
        firstStopped,
        file,
        symbolicLink,
        pipeOfAnotherUser,
        pipeOthersMayWrite,
        socket,
        removed,
        folderWhenTheFirstStarts
    };

    struct Case
    {
        const char* name;
        Fault fault;
        const char* told;
    };

    const Case cases[] = {
        { "the first program stopped (SIGSTOP)", Fault::firstStopped, "it did not take the call to come to the front" },
        { "a file in the pipe's place", Fault::file, "is a file, not the program's own named pipe" },
        { "a symbolic link to a file in the pipe's place", Fault::symbolicLink, "is a symbolic link, not the program's own named pipe" },
        { "a named pipe of another user's", Fault::pipeOfAnotherUser, "belongs to another user" },
        { "a named pipe that others may write", Fault::pipeOthersMayWrite, "may be written by other users" },
        { "a socket in the pipe's place", Fault::socket, "is not a named pipe" },
        { "the pipe removed", Fault::removed, "is missing" },
        { "the pipe could not be made: a folder in its place", Fault::folderWhenTheFirstStarts, "is a folder" },
    };

    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    int row = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.fault == Fault::pipeOfAnotherUser && ::geteuid() != 0)
        {
            std::cout << "row \"" << c.name << "\" skipped: only root can give a pipe to another user" << std::endl;
            continue;
        }

        const auto home = harness.folder().getChildFile ("home " + juce::String (++row));
        ASSERT_TRUE (secondStartWriteDamagedSettings (home));
        const auto config = home.getChildFile (".config");
        const auto pipe = config.getChildFile ("HolvarinVST.front");
        const auto pipePath = pipe.getFullPathName().toRawUTF8();
        const auto target = home.getChildFile ("target.txt");
        ASSERT_TRUE (target.replaceWithText ("kept"));

        // The first program runs, in this process or, to be stopped, in its own (which goes
        // with the row however it ends).
        juce::ChildProcess firstProcess;
        const auto endFirst = std::unique_ptr<juce::ChildProcess, void (*) (juce::ChildProcess*)> (&firstProcess, [] (juce::ChildProcess* p) {
            if (p->isRunning())
                p->kill();
        });
        std::unique_ptr<PX_OneInstance> first;
        int firstPid = ::getpid();

        if (c.fault == Fault::folderWhenTheFirstStarts)
            ASSERT_TRUE (pipe.getChildFile ("inside").create().wasOk());

        if (c.fault == Fault::firstStopped)
        {
            ASSERT_TRUE (testProgramAgain::start (firstProcess, home, "StandaloneSecondStart.DISABLED_TheFirstProgramRuns"));
            const auto said = testProgramAgain::readLineStartingWith (firstProcess, firstProgramListens);
            ASSERT_TRUE (said.isNotEmpty()) << "the first program did not start: " << firstProcess.readAllProcessOutput();
            firstPid = said.fromFirstOccurrenceOf (firstProgramListens, false, false).getIntValue();
            ASSERT_EQ (::kill (firstPid, SIGSTOP), 0);
        }
        else
        {
            first = std::make_unique<PX_OneInstance> (config);
            ASSERT_FALSE (first->isAnotherRunning());
        }

        // Meanwhile something takes the pipe's place.
        switch (c.fault)
        {
            case Fault::firstStopped:
            case Fault::folderWhenTheFirstStarts: break;
            case Fault::file: ASSERT_TRUE (pipe.deleteFile() && pipe.replaceWithText ("kept")); break;
            case Fault::symbolicLink: ASSERT_TRUE (pipe.deleteFile() && ::symlink (target.getFullPathName().toRawUTF8(), pipePath) == 0); break;
            case Fault::pipeOfAnotherUser:
                ASSERT_TRUE (pipe.deleteFile() && ::mkfifo (pipePath, 0600) == 0 && ::chown (pipePath, 65534, 65534) == 0);
                break;
            case Fault::pipeOthersMayWrite: ASSERT_TRUE (pipe.deleteFile() && ::mkfifo (pipePath, 0600) == 0 && ::chmod (pipePath, 0622) == 0); break;
            case Fault::socket:
            {
                ASSERT_TRUE (pipe.deleteFile());
                const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                ASSERT_LT (std::strlen (pipePath), sizeof (address.sun_path));
                std::strcpy (address.sun_path, pipePath);
                ASSERT_EQ (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
                ::close (fd);
                break;
            }
            case Fault::removed: ASSERT_TRUE (pipe.deleteFile() && ! pipe.exists()); break;
        }

        const auto before = secondStartFolderContents (home.getChildFile (".config"));

        // The user starts the program again: it says that the first runs but does not
        // answer, and why; OK ends it, and it read and wrote nothing.
        juce::uint32 code = 0;
        const auto output = secondStartRun (home, "DISABLED_TheUsersStart", code);
        const auto said = secondStartMessage (output);
        EXPECT_EQ (code, 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test.")) << output;
        EXPECT_TRUE (said.contains ("HolvarinVST is already running for this user (process " + juce::String (firstPid) + ")")) << output;
        EXPECT_TRUE (said.contains ("does not answer") && said.contains (c.told)) << said;
        EXPECT_TRUE (said.contains ("does not run twice")) << said;
        EXPECT_EQ (secondStartFolderContents (home.getChildFile (".config")), before);
        EXPECT_EQ (target.loadFileAsString(), "kept");
    }
}

TEST (StandaloneSecondStart, TheFirstComesToTheUsersWorkspaceActiveAndTheSecondTouchesNothing)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    const auto home = harness.folder().getChildFile ("home");
    ASSERT_TRUE (secondStartWriteDamagedSettings (home));

    // The first program runs; its window is on the first of two workspaces, and the user is
    // on the second.
    PX_OneInstance first (home.getChildFile (".config"));
    ASSERT_FALSE (first.isAnotherRunning());
    SecondStartFirstWindow window;
    window.setVisible (true);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return window.isShowing(); }));
    first.listen (window);
    DesktopWorkspaces workspaces (2, 1);
    ASSERT_TRUE (workspaces.isReady()) << "no display";
    ASSERT_TRUE (workspaces.putOn (window, 0));
    const auto before = secondStartFolderContents (home.getChildFile (".config"));

    // The user starts the program again: it ends at once and says nothing, and the first
    // asks the window manager to bring its window to the user's workspace, then to make it
    // the active window.
    juce::uint32 code = 0;
    const auto output = secondStartRun (home, "DISABLED_TheUsersStartWaitingForTheAnswer", code);
    EXPECT_EQ (code, 0u) << output;
    EXPECT_TRUE (output.contains (secondStartEndedAtOnce) && output.contains ("[  PASSED  ] 1 test.")) << output;
    EXPECT_EQ (secondStartFolderContents (home.getChildFile (".config")), before);

    const auto activated = [&] {
        for (const auto& request : workspaces.requestsFor (window))
            if (request.name == "_NET_ACTIVE_WINDOW")
                return true;
        return false;
    };
    ASSERT_TRUE (ProcessorHarness::pumpUntil (activated)) << "the first program's window was not made active";
    const auto requests = workspaces.requestsFor (window);
    const auto firstOf = [&requests] (const char* name) {
        return std::find_if (requests.begin(), requests.end(), [name] (const auto& r) { return r.name == name; }) - requests.begin();
    };
    const auto moved = firstOf ("_NET_WM_DESKTOP"), active = firstOf ("_NET_ACTIVE_WINDOW");
    ASSERT_LT (moved, (std::ptrdiff_t) requests.size()) << "the window was not brought to the user's workspace";
    EXPECT_LT (moved, active) << "made active before it was brought to the user's workspace";
    EXPECT_EQ (requests[(size_t) moved].first, 1) << "moved onto another workspace than the user's";
}
