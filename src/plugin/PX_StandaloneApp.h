#pragma once

#include <JuceHeader.h>
#include <functional>
#include <memory>

#include "platform/PX_OneInstance.h"
#include "platform/PX_QueuedWindowEvents.h"
#include "plugin/PX_SettingsFile.h"

namespace juce
{
    class StandaloneFilterWindow;
}

/** The Standalone program: the framework's Standalone window around one plug-in instance,
    as the framework's own Standalone program makes it, except for the window's settings
    file ("~/.config/HolvarinVST.settings", which holds the audio set-up, the window's place
    and the instance's last state). The framework's program hands that file to its
    properties file unread; here it is read and checked as the plug-in's own settings file
    is (PX_SettingsFile), before the window or its audio set-up sees any of it.

    The Standalone target makes this its program (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP). */
class PX_StandaloneApp : public juce::JUCEApplication
{
public:
    /** The program's waits (for another program of the user's to take its call, for the
        settings file's lock) are measured on the clock given, which must outlive it. */
    explicit PX_StandaloneApp (const PX_MillisecondClock& clock = PX_MillisecondClock::system());
    ~PX_StandaloneApp() override;

    /** Where the framework's Standalone program keeps the window's settings. */
    static juce::File getWindowSettingsFile();

    /** The window's settings file, read: an entry that fails its check is left out alone
        (the file as it was kept beside it), a file that cannot be read as a whole is set
        aside and the window starts from its defaults. Each thing the user should know (what
        was left out or set aside, or that changes will not be saved) is added to notices.
        The waits for its lock are measured on the clock given, which must outlive it. */
    static std::unique_ptr<PX_SettingsFile> openWindowSettings (juce::StringArray& notices,
                                                                const PX_MillisecondClock& clock = PX_MillisecondClock::system());

    /** The framework's window around a new instance, as the program opens it at its start
        with the settings read: the instance restores its last state from them, and its
        window shows the notices. Its close button saves the settings before it calls quit,
        without stalling the window while it waits for their lock; when the save fails and
        the run changed anything, it first says why and asks the user whether to wait or try
        again, to quit without saving or to go back to the program. */
    static std::unique_ptr<juce::StandaloneFilterWindow> openWindow (PX_SettingsFile& settings, const juce::StringArray& notices,
                                                                     std::function<void()> quit);

    /** What the program does when it ends, after the window's close button stored the
        instance's state in the settings and saved them (or the user chose to quit without
        that): the window goes (storing its place and the audio set-up as it does) and the
        settings are saved when anything is left to save and the lock can be had. */
    static void closeWindow (std::unique_ptr<juce::StandaloneFilterWindow>& window, PX_SettingsFile& settings);

    /** The desktop's request to quit the program whose window that is (or null): the
        window's close button is pressed for it, once no modal component is up. */
    static void handleQuitRequest (juce::StandaloneFilterWindow* window, const std::function<void()>& quit);

    /** A signal that tells the program to end (SIGINT, as ctrl+C in its terminal, SIGTERM,
        or SIGHUP as its terminal closes), for the program whose window that is (or null): SIGINT with the window on
        the screen asks as the desktop's close request does (handleQuitRequest); otherwise
        the window stores and saves what its close button would, without a question, and
        the program ends once that ended, saying on the terminal why where the save could
        not be made (the file then stays as it was). */
    static void handleQuitSignal (int signalNumber, juce::StandaloneFilterWindow* window, const std::function<void()>& quit);

    /** Catches SIGINT, SIGTERM and SIGHUP for its lifetime, unless the program was started
        to ignore them (the handlers before come back as it goes) and hands each one to the message thread: the handler only writes the signal's
        number into a pipe that the message loop watches. One at a time. */
    class QuitSignals
    {
    public:
        explicit QuitSignals (std::function<void (int signalNumber)> onSignal);
        ~QuitSignals();

    private:
        const std::function<void (int)> handler;
        int readEnd = -1;

        JUCE_DECLARE_NON_COPYABLE (QuitSignals)
    };

    /** The watch over window-system events read in behind the message loop's back, as the
        program keeps it while its window shows. Each of its checks counts as a wake-up of
        the message thread (PX_WakeCounter). */
    static std::unique_ptr<PX_QueuedWindowEvents> watchQueuedWindowEvents();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;


private:
    const PX_MillisecondClock& clock;
    std::unique_ptr<PX_OneInstance> oneInstance;
    juce::StringArray notices;
    std::unique_ptr<PX_SettingsFile> windowSettings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<PX_QueuedWindowEvents> queuedWindowEvents;
    std::unique_ptr<QuitSignals> quitSignals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_StandaloneApp)
};
