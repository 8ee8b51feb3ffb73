#include "plugin/PX_StandaloneApp.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "core/interfaces/DialogListener.h"
#include "core/interfaces/IfcUserDialog.h"
#include "core/types/PX_WakeCounter.h"
#include "core/utils/PX_NameText.h"
#include "platform/PX_PlainFile.h"
#include "platform/PX_ThreadName.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_HostStateSize.h"
#include "services/dialogs/PX_DialogHandler.h"

#include <atomic>
#include <thread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    /** The longest path the system opens, in bytes. */
    constexpr size_t standaloneMaxPathBytes = 4096;

    constexpr size_t standaloneMaxStateBytes = PX_SettingsFile::valueElementBytes (sizeof ("filterState") - 1,
                                                                                   PX_SettingsFile::memoryBlockTextBytes (PX_HostStateSize::maxBytes));
    // Each character of a path at least one byte, each written as at most the longest reference.
    constexpr size_t standaloneMaxPathTextBytes = standaloneMaxPathBytes * static_cast<size_t> (PX_NameText::maxWrittenBytesPerCharacter);
    constexpr size_t standaloneMaxPathElementBytes = PX_SettingsFile::valueElementBytes (sizeof ("lastStateFile") - 1, standaloneMaxPathTextBytes);
    constexpr size_t standaloneMaxPathValueBytes = 64 * 1024;
    static_assert (standaloneMaxPathElementBytes <= standaloneMaxPathValueBytes, "every last-state path the window stores is read back");

    /** What the framework's Standalone window keeps in its settings file. The audio set-up
        is a small element (device names, rates, the enabled MIDI inputs), or empty when no
        device is open; the last state ("filterState") is the instance's whole host state,
        which takes up to 10 MB with every program's comment at its longest. */
    std::vector<PX_SettingsFile::Property> standaloneWindowProperties()
    {
        using ValueKind = PX_SettingsFile::Kind;

        return { { "audioSetup", ValueKind::xmlElement, 64 * 1024, "DEVICESETUP" },
                 { "shouldMuteInput", ValueKind::text, 64 },
                 { "filterState", ValueKind::memoryBlockText, standaloneMaxStateBytes },
                 { "lastStateFile", ValueKind::text, standaloneMaxPathValueBytes },
                 { "windowX", ValueKind::text, 64 },
                 { "windowY", ValueKind::text, 64 } };
    }

    /** The framework's Standalone program saves a change three seconds later. */
    constexpr int standaloneSaveDelayMs = 3000;

    /** Guards the file against another Standalone program writing it at the same time. */
    const char* const standaloneLockName = "HolvarinVST.settings";

    /** What the file keeps of a run, as the notices name what is lost when it is not saved:
        the instance's last state holds its programs and session. */
    const char* const standaloneKeptInTheFile = "the programs, the session, the audio settings and the window";

    /** What each value the window keeps holds, as the user knows it: the quit names only
        what it would lose. In the order named. */
    struct StandaloneKeptPart
    {
        const char* name;
        const char* what;
    };
    const StandaloneKeptPart standaloneKeptParts[] = { { "filterState", "the programs" },
                                                       { "filterState", "the session" },
                                                       { "audioSetup", "the audio settings" },
                                                       { "shouldMuteInput", "the audio settings" },
                                                       { "lastStateFile", "the last state file's place" },
                                                       { "windowX", "the window's place" },
                                                       { "windowY", "the window's place" } };

    /** How often the window looks whether its save at the quit ended, while it waits. */
    constexpr int standaloneSaveLookIntervalMs = 20;

    /** The framework's Standalone window, but for its end. Its close button (which the
        desktop's close request presses too) stores what the window would store as it goes
        and saves the settings, on a thread of its own: the wait for another program's lock
        leaves the window alive, and the window says that it waits. When nothing changed in
        this run, nothing can be lost: it ends at once (the program's end saves when it can).
        When the save fails, the window does not end without a word, losing the programs: it
        says why and asks whether to wait or try again, to quit without saving (Don't save,
        which then writes nothing at all) or to go back (Cancel). Only then does it call
        quit, which ends the program. While the wait or the question is up, another close
        request changes nothing. Message thread. */
    class StandaloneQuittingWindow final : public juce::StandaloneFilterWindow,
                                           private juce::Timer
    {
    public:
        StandaloneQuittingWindow (PX_SettingsFile& file, std::function<void()> quitProgram)
            : juce::StandaloneFilterWindow (JucePlugin_Name,
                                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                            &file, false),
              settings (file),
              quit (std::move (quitProgram)),
              answers (*this),
              atTheStart (whatTheWindowKeeps())
        {
        }

        ~StandaloneQuittingWindow() override
        {
            stopTimer();

            if (saving.joinable())
                saving.join();
        }

        void closeButtonPressed() override { quitOnceSaved(); }

        /** The framework's options menu, but its "Save current state..." writes the state file
            through the program's writer: the framework's own ignores a write cut short by a
            full disk and puts the short file in the place of the one chosen. */
        void buttonClicked (juce::Button*) override
        {
            juce::PopupMenu menu;
            menu.addItem (1, TRANS ("Audio/MIDI Settings..."));
            menu.addSeparator();
            menu.addItem (2, TRANS ("Save current state..."));
            menu.addItem (3, TRANS ("Load a saved state..."));
            menu.addSeparator();
            menu.addItem (4, TRANS ("Reset to default state"));
            menu.showMenuAsync ({}, juce::ModalCallbackFunction::forComponent (optionChosen, this));
        }

    private:
        enum class Stage
        {
            running,
            saving,   // the save runs on its thread; the window waits for it
            asking    // the save failed: the question is up
        };

        /** What the window stores in the settings when it closes, as it stands now; the rest
            of the settings as they are. */
        juce::StringPairArray whatTheWindowKeeps()
        {
            juce::PropertySet kept;
            kept.getAllProperties() = settings.getAllProperties();
            juce::MemoryBlock state;

            if (auto* processor = getAudioProcessor())
                processor->getStateInformation (state);

            kept.setValue ("filterState", state.toBase64Encoding());
            const auto audioSetup = pluginHolder->deviceManager.createStateXml();
            kept.setValue ("audioSetup", audioSetup.get());
            kept.setValue ("shouldMuteInput", (bool) pluginHolder->shouldMuteInput.getValue());
            kept.setValue ("windowX", getX());
            kept.setValue ("windowY", getY());
            return kept.getAllProperties();
        }

        /** Whether quitting unsaved loses that value: the file does not hold it, unless the
            file holds none and it is what the program started with (on a first start no
            file holds the defaults, and the next start has them all the same). A value saved
            during the run and set back since is lost: the file holds the other one. */
        bool wouldLose (const juce::String& name) const
        {
            const auto& now = settings.getAllProperties();
            const bool inNow = now.containsKey (name), inFile = settings.hasStoredValue (name);

            if (inNow == inFile && now[name] == settings.getStoredValue (name))
                return false;

            return inFile || now[name] != atTheStart[name];
        }

        /** What quitting unsaved loses, as the user knows it ("the programs, the session and
            the window's place"), or an empty text when nothing. */
        juce::String whatWouldBeLost() const
        {
            juce::StringArray parts;

            for (const auto& part : standaloneKeptParts)
                if (wouldLose (part.name))
                    parts.addIfNotAlreadyThere (part.what);

            if (parts.size() < 2)
                return parts.joinIntoString ({});

            return parts.joinIntoString (", ", 0, parts.size() - 1) + " and " + parts[parts.size() - 1];
        }

        bool hasSomethingToLose() const { return whatWouldBeLost().isNotEmpty(); }

    public:
        /** The program is told to end without a question (a signal): it stores and saves
            what the close button would, on the save's thread, and ends once that ended;
            where it could not be saved it says why on the terminal, and the file stays as
            it is. A question up goes; a save running ends it. */
        void endWithoutAsking()
        {
            endsWithoutAsking = true;

            if (stage == Stage::saving)
                return;

            if (stage == Stage::asking)
            {
                if (auto* dialogs = dialogHandler())
                    dialogs->killDialog();

                stage = Stage::running;
            }

            storeWhatTheWindowKeeps();

            if (! hasSomethingToLose())
            {
                quit();
                return;
            }

            startSaving();
        }

    private:
        void storeWhatTheWindowKeeps()
        {
            pluginHolder->savePluginState();
            pluginHolder->saveAudioDeviceState();
            settings.setValue ("windowX", getX());
            settings.setValue ("windowY", getY());
        }

        void quitOnceSaved()
        {
            if (stage != Stage::running)
                return;

            storeWhatTheWindowKeeps();

            if (! hasSomethingToLose())
            {
                quit();
                return;
            }

            startSaving();
        }

        void startSaving()
        {
            stage = Stage::saving;
            saveEnded = false;
            waitShown = false;
            cancelledWhileWaiting = false;

            if (saving.joinable())
                saving.join();

            saving = std::thread ([this] {
                PX_ThreadName::nameThisThread ("Quit Save Thread");
                saved = settings.saveIfNeeded();
                saveEnded = true;
            });
            startTimer (standaloneSaveLookIntervalMs);
        }

        void timerCallback() override
        {
            if (! saveEnded)
            {
                if (! waitShown && settings.isWaitingForTheLock())
                    showWaiting();

                return;
            }

            stopTimer();
            saving.join();

            if (auto* processor = dynamic_cast<PX_AudioProcessor*> (getAudioProcessor()); processor != nullptr && waitShown)
                processor->getDialogHandler().killDialog();

            stage = Stage::running;

            if (endsWithoutAsking)
            {
                if (! saved)
                {
                    const auto said = juce::String (JucePlugin_Name) + ": the changes cannot be saved: " + describeProblem() + ". The changes to "
                                      + whatWouldBeLost() + " are lost; the file is left as it was.\n";
                    std::fputs (said.toRawUTF8(), stderr);
                    std::fflush (stderr);
                    settings.stopSaving();
                }

                quit();
                return;
            }

            if (cancelledWhileWaiting)
                return;

            if (saved)
                quit();
            else
                askWhatToDo();
        }

        PX_DialogHandler* dialogHandler()
        {
            auto* processor = dynamic_cast<PX_AudioProcessor*> (getAudioProcessor());
            return processor != nullptr ? &processor->getDialogHandler() : nullptr;
        }

        void showWaiting()
        {
            waitShown = true;
            auto* dialogs = dialogHandler();

            if (dialogs == nullptr)
                return;

            // It comes first: a notice still up waits in its queue.
            dialogs->killDialog();
            const auto text = "Saving the changes to " + whatWouldBeLost()
                              + ": waiting for another program to let go of the lock of the Standalone's settings file (\""
                              + settings.getLockFile().getFullPathName() + "\").\r\rCancel goes back to the program once the wait ends.";
            dialogs->showUserDialog ("Quit", text, dialogStyles::cancel, answers, nullptr);
        }

        static void optionChosen (int result, StandaloneQuittingWindow* window)
        {
            if (window == nullptr || result == 0)
                return;

            if (result == 2)
                window->saveStateToAFile();
            else
                window->handleMenuResult (result);
        }

        void saveStateToAFile()
        {
            auto& holder = *pluginHolder;
            holder.stateFileChooser = std::make_unique<juce::FileChooser> (TRANS ("Save current state"), holder.getLastFile(),
                                                                           juce::StandalonePluginHolder::getFilePatterns ({}));
            const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting;

            holder.stateFileChooser->launchAsync (chooserFlags, [this] (const juce::FileChooser& chooser) {
                const auto file = chooser.getResult();

                if (file == juce::File())
                    return;

                pluginHolder->setLastFile (chooser);
                juce::MemoryBlock state;

                if (auto* processor = getAudioProcessor())
                    processor->getStateInformation (state);

                const auto result = PX_PlainFile::replace (file, state);
                auto* dialogs = dialogHandler();

                if (result != PX_PlainFile::WriteResult::written && dialogs != nullptr)
                    dialogs->showInfoDialog ("The state could not be saved to \"" + file.getFullPathName() + "\": "
                                             + (result == PX_PlainFile::WriteResult::diskFull ? "the disk is full" : "writing it failed")
                                             + ". A file that stood there is kept as it was.");
            });
        }

        /** Why the save failed. */
        juce::String describeProblem() const
        {
            using Problem = PX_SettingsFile::SaveProblem;
            const auto path = settings.getFile().getFullPathName();

            switch (settings.getLastSaveProblem())
            {
                case Problem::lockHeldElsewhere:
                    return "another program holds the lock of the Standalone's settings file (\"" + settings.getLockFile().getFullPathName()
                           + "\")";
                case Problem::lockCannotBeOpened:
                    return "the lock file \"" + settings.getLockFile().getFullPathName()
                           + "\" of the Standalone's settings file cannot be opened";
                case Problem::readOnlyFile: return "the Standalone's settings file \"" + path + "\" is read-only";
                case Problem::folderNotWritable:
                    return "the folder \"" + settings.getFile().getParentDirectory().getFullPathName()
                           + "\" of the Standalone's settings file cannot be written";
                case Problem::notAFile: return "something that is not a file stands in the place of the Standalone's settings file \"" + path + "\"";
                case Problem::unreadableFileInPlace:
                    return "the Standalone's settings file \"" + path + "\" could not be read, and it is kept as it is";
                case Problem::diskFull:
                    return "the disk is full: the Standalone's settings file \"" + path + "\" could not be written, and it is kept as it was";
                case Problem::changedElsewhere:
                    return "another program changed the Standalone's settings file \"" + path
                           + "\" since this program read it, and saving now replaces its changes";
                case Problem::writeFailed:
                case Problem::stopped:
                case Problem::none: break;
            }

            return "writing the Standalone's settings file \"" + path + "\" failed";
        }

        void askWhatToDo()
        {
            auto* dialogs = dialogHandler();

            // Without a window of the instance's there is no one to ask.
            if (dialogs == nullptr)
            {
                quit();
                return;
            }

            // The question comes first: a notice still up waits in its queue.
            dialogs->killDialog();

            using Problem = PX_SettingsFile::SaveProblem;
            const auto problem = settings.getLastSaveProblem();
            const bool waitsForTheLock = problem == Problem::lockHeldElsewhere;
            const bool replacesTheirs = problem == Problem::changedElsewhere;
            const auto choices = waitsForTheLock  ? juce::String ("Wait for the lock again, or quit without saving (Don't save)?")
                                 : replacesTheirs ? juce::String ("Save over the other program's changes, or quit without saving (Don't save)?")
                                 : problem == Problem::diskFull
                                     ? juce::String ("Try again (once space is freed on the disk), or quit without saving (Don't save)?")
                                     : juce::String ("Try again (once that is mended), or quit without saving (Don't save)?");
            const auto text = (replacesTheirs ? "The changes are not saved yet: " : "The changes cannot be saved: ") + describeProblem()
                              + ". Quitting now loses the changes to " + whatWouldBeLost() + ".\r\r" + choices + " Cancel goes back to the program.";
            auto* dialog = dialogs->showUserDialog ("Quit", text, dialogStyles::yesNoCancel, answers, nullptr);

            if (dialog == nullptr)
            {
                quit();
                return;
            }

            stage = Stage::asking;
            retryWaitsForTheLock = waitsForTheLock;
            retryReplacesTheirs = replacesTheirs;
            dialog->getOkButton()->setButtonText (waitsForTheLock ? "Wait again" : replacesTheirs ? "Save over them"
                                                                                                  : "Try again");
            dialog->getNoButton()->setButtonText ("Don't save");
        }

        /** The answer to the question: wait or try again, quit without saving, or (Cancel)
            go on; or the Cancel of the wait. */
        struct Answers final : DialogListener
        {
            explicit Answers (StandaloneQuittingWindow& w) : window (w) {}

            void buttonClicked (juce::Button* button) override
            {
                auto* dialog = getDialog();
                auto* dialogs = window.dialogHandler();

                if (dialog == nullptr || button == nullptr || dialogs == nullptr)
                    return;

                const bool again = button == dialog->getOkButton();
                const bool withoutSaving = button == dialog->getNoButton();
                dialogs->closeDialog (fadeOutMs, dialog);

                if (window.stage == Stage::saving)
                {
                    // The wait goes on until it ends by itself; then the window stays.
                    window.cancelledWhileWaiting = true;
                    return;
                }

                if (window.stage != Stage::asking)
                    return;

                window.stage = Stage::running;

                if (again)
                {
                    if (window.retryWaitsForTheLock)
                        window.settings.waitAgainForTheLock();

                    if (window.retryReplacesTheirs)
                        window.settings.replaceOthersChangesAtTheNextSave();

                    window.startSaving();
                }
                else if (withoutSaving)
                {
                    window.settings.stopSaving();
                    window.quit();
                }
            }

            static constexpr int fadeOutMs = 20;
            StandaloneQuittingWindow& window;
        };

        PX_SettingsFile& settings;
        const std::function<void()> quit;
        Answers answers;
        const juce::StringPairArray atTheStart;   // what the window would have stored as it opened
        Stage stage = Stage::running;
        std::thread saving;
        std::atomic<bool> saveEnded { false }, saved { false };
        bool waitShown = false, cancelledWhileWaiting = false, retryWaitsForTheLock = false, retryReplacesTheirs = false;
        bool endsWithoutAsking = false;   // told by a signal: no question, and the program ends

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneQuittingWindow)
    };
}

//==============================================================================
namespace
{
    /** The pipe's end the signal handler writes to, or -1. */
    volatile std::sig_atomic_t standaloneSignalPipe = -1;

    /** A closed terminal (SIGHUP) ends the program as a request to end does. */
    constexpr int standaloneQuitSignals[] = { SIGINT, SIGTERM, SIGHUP };
    struct sigaction standaloneSignalActionsBefore[std::size (standaloneQuitSignals)] {};

    /** Only calls that are safe in a signal handler: the number goes to the message thread. */
    void standaloneSignalCaught (int number)
    {
        const int savedErrno = errno;
        const int fd = standaloneSignalPipe;

        if (fd >= 0)
        {
            const auto byte = (unsigned char) number;
            [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
        }

        errno = savedErrno;
    }
}

PX_StandaloneApp::QuitSignals::QuitSignals (std::function<void (int)> onSignal) : handler (std::move (onSignal))
{
    int ends[2];

    if (::pipe2 (ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return;

    readEnd = ends[0];
    standaloneSignalPipe = ends[1];

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int fd) {
        unsigned char numbers[16];
        ssize_t got = 0;

        while ((got = ::read (fd, numbers, sizeof (numbers))) > 0)
            for (ssize_t k = 0; k < got; ++k)
                handler ((int) numbers[k]);
    });

    struct sigaction action {};
    action.sa_handler = standaloneSignalCaught;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    // A signal the program was started to ignore (nohup, a background job) stays ignored.
    for (size_t k = 0; k < std::size (standaloneQuitSignals); ++k)
        if (::sigaction (standaloneQuitSignals[k], nullptr, &standaloneSignalActionsBefore[k]) == 0
            && standaloneSignalActionsBefore[k].sa_handler != SIG_IGN)
            ::sigaction (standaloneQuitSignals[k], &action, nullptr);
}

PX_StandaloneApp::QuitSignals::~QuitSignals()
{
    if (readEnd < 0)
        return;

    for (size_t k = 0; k < std::size (standaloneQuitSignals); ++k)
        ::sigaction (standaloneQuitSignals[k], &standaloneSignalActionsBefore[k], nullptr);

    const int writeEnd = standaloneSignalPipe;
    standaloneSignalPipe = -1;
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

void PX_StandaloneApp::handleQuitSignal (int signalNumber, juce::StandaloneFilterWindow* window, const std::function<void()>& quit)
{
    if (signalNumber == SIGINT && window != nullptr && window->isShowing())
        handleQuitRequest (window, quit);
    else if (auto* quitting = dynamic_cast<StandaloneQuittingWindow*> (window))
        quitting->endWithoutAsking();
    else
        quit();
}

//==============================================================================
PX_StandaloneApp::PX_StandaloneApp (const PX_MillisecondClock& c) : clock (c) {}

PX_StandaloneApp::~PX_StandaloneApp() = default;

juce::File PX_StandaloneApp::getWindowSettingsFile()
{
    // The framework's Standalone program's options, of which only the file is used.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#endif
    return options.getDefaultFile();
}

std::unique_ptr<PX_SettingsFile> PX_StandaloneApp::openWindowSettings (juce::StringArray& notices, const PX_MillisecondClock& clock)
{
    auto settings = std::make_unique<PX_SettingsFile> (getWindowSettingsFile(), standaloneWindowProperties(), standaloneLockName, clock);
    settings->setSaveDelay (standaloneSaveDelayMs);

    // Each program saves its whole state: another program's on the same file (the one-program
    // lock defeated) is not replaced without asking.
    settings->setAsksBeforeReplacingOthersChanges (true);
    const auto path = settings->getFile().getFullPathName();

    if (settings->load() == PX_SettingsFile::Outcome::unreadable)
    {
        const auto target = settings->setAside();

        // Everything in it starts from its defaults: the audio settings, the window's place and
        // the instance's last state with its programs.
        if (target != juce::File())
            notices.add ("The Standalone's settings file \"" + path + "\" could not be read. It was renamed to \""
                         + target.getFileName()
                         + "\"; the audio settings, the window's place and the last state (programs and session) start "
                           "from their defaults.");
        else
            notices.add ("The Standalone's settings file \"" + path + "\" could not be read and could not be renamed."
                         + juce::String (" The audio settings, the window's place and the last state (programs and session) "
                                         "start from their defaults, and nothing is saved to it."));

        return settings;
    }

    // One value that fails its check costs only itself.
    if (! settings->getDroppedNames().isEmpty())
    {
        const auto kept = settings->getKeptCopy();
        notices.add ("The Standalone's settings file \"" + path + "\" holds entries that could not be read (\""
                     + settings->getDroppedNames().joinIntoString ("\", \"")
                     + "\"): they start from their defaults, and the rest of the file was used"
                     + (kept != juce::File() ? ". The file as it was is kept as \"" + kept.getFileName() + "\"."
                                             : ", and the file is left as it is."));
    }

    using Writability = PX_PlainFile::Writability;
    const auto writability = settings->getWritability();

    if (writability == Writability::readOnlyFile)
        notices.add ("The Standalone's settings file \"" + path + "\" is read-only. Its settings are used, but changes to "
                     + standaloneKeptInTheFile + " are not saved.");
    else if (writability == Writability::folderNotWritable)
        notices.add ("The folder \"" + settings->getFile().getParentDirectory().getFullPathName()
                     + "\" of the Standalone's settings file cannot be written. Changes to " + standaloneKeptInTheFile + " are not saved.");
    else if (settings->isLockHeldElsewhere())
        notices.add ("The Standalone's settings file \"" + path + "\" is kept locked by another program (its lock file \""
                     + settings->getLockFile().getFullPathName() + "\"). Its settings are used, but changes to " + standaloneKeptInTheFile
                     + " are not saved while it stays locked.");
    else if (! settings->isLockAvailable())
        notices.add ("The lock file \"" + settings->getLockFile().getFullPathName() + "\" of the Standalone's settings file \"" + path
                     + "\" cannot be opened. Its settings are used, but changes to " + standaloneKeptInTheFile + " are not saved.");

    return settings;
}

const juce::String PX_StandaloneApp::getApplicationName()
{
    return JucePlugin_Name;
}

const juce::String PX_StandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

std::unique_ptr<juce::StandaloneFilterWindow> PX_StandaloneApp::openWindow (PX_SettingsFile& settings, const juce::StringArray& notices,
                                                                            std::function<void()> quit)
{
    std::unique_ptr<juce::StandaloneFilterWindow> window = std::make_unique<StandaloneQuittingWindow> (settings, std::move (quit));

    // The instance's window shows them, as it shows its own settings file's.
    if (auto* processor = dynamic_cast<PX_AudioProcessor*> (window->getAudioProcessor()))
        for (const auto& text : notices)
            processor->getSettings().addErrorMessage (text);

    return window;
}

void PX_StandaloneApp::closeWindow (std::unique_ptr<juce::StandaloneFilterWindow>& window, PX_SettingsFile& settings)
{
    // The window stores its place and the audio set-up in the settings as it goes.
    window = nullptr;
    settings.saveIfNeeded();
}

std::unique_ptr<PX_QueuedWindowEvents> PX_StandaloneApp::watchQueuedWindowEvents()
{
    return std::make_unique<PX_QueuedWindowEvents> ([] { PX_WakeCounter::note (PX_WakeCounter::Source::windowEventCheck); });
}

namespace
{
    /** What a start that found another Standalone program of the user's running, but could
        not call it to the front, tells the user before it ends. The pipe is where that
        program listens. */
    juce::String standaloneUnansweredCallText (const PX_OneInstance::Call& call, const juce::File& pipe)
    {
        using Fault = PX_OneInstance::PipeFault;
        const juce::String name (JucePlugin_Name);
        const auto running = name + " is already running for this user"
                             + (call.firstProcess > 0 ? " (process " + juce::String (call.firstProcess) + ")" : juce::String());
        const auto ends = " " + name + " does not run twice on the same settings, so this start ends here and changes nothing.";
        juce::String what;

        switch (call.fault)
        {
            case Fault::none:
                return running + ", but it does not answer: it did not take the call to come to the front (it may be busy or stopped)."
                       + ends + " If it stays so, end that process and start " + name + " again.";
            case Fault::missing: what = "is missing"; break;
            case Fault::symbolicLink: what = "is a symbolic link"; break;
            case Fault::file: what = "is a file"; break;
            case Fault::folder: what = "is a folder"; break;
            case Fault::notAPipe: what = "is not a named pipe"; break;
            case Fault::otherOwner: what = "belongs to another user"; break;
            case Fault::openToOthers: what = "may be written by other users"; break;
            case Fault::noListener: what = "has no program listening on it"; break;
        }

        return running + ", but it does not answer: \"" + pipe.getFullPathName() + "\", through which a new start calls it to the front, "
               + what + ", not the program's own named pipe." + ends
               + (call.fault == Fault::folder ? " Remove that folder, then quit " + name + " and start it again."
                                              : " Quit " + name + " and start it again to make that pipe anew.");
    }
}

void PX_StandaloneApp::initialise (const juce::String&)
{
    // Another Standalone program of the user's runs: it comes to the front, and this one
    // ends before it reads or writes anything. When that one cannot be reached, this one
    // says so before it ends, rather than vanish without a word.
    oneInstance = std::make_unique<PX_OneInstance> (getWindowSettingsFile().getParentDirectory(), clock);

    if (oneInstance->isAnotherRunning())
    {
        const auto call = oneInstance->callTheFirst();
        const auto pipe = oneInstance->getPipeFile();
        oneInstance = nullptr;

        if (call.answered)
            quit();
        else
            juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                              .withIconType (juce::MessageBoxIconType::WarningIcon)
                                              .withTitle (JucePlugin_Name)
                                              .withMessage (standaloneUnansweredCallText (call, pipe))
                                              .withButton ("OK"),
                                          [] (int) { quit(); });
        return;
    }

    windowSettings = openWindowSettings (notices, clock);
    mainWindow = openWindow (*windowSettings, notices, [] { juce::JUCEApplicationBase::quit(); });
    mainWindow->setVisible (true);

    oneInstance->listen (*mainWindow);

    // ctrl+C in the terminal and a request to end (SIGTERM) save or ask as a close does,
    // instead of ending the program unsaved.
    quitSignals = std::make_unique<QuitSignals> ([this] (int number) { handleQuitSignal (number, mainWindow.get(), [] { quit(); }); });

    // The program's own loop: a desktop's close request read in while the window paints is
    // handled, not left waiting for the next mouse move.
    queuedWindowEvents = watchQueuedWindowEvents();
}

void PX_StandaloneApp::shutdown()
{
    if (windowSettings != nullptr)
        closeWindow (mainWindow, *windowSettings);

    // The instance lock goes last, once everything is saved.
    quitSignals = nullptr;
    oneInstance = nullptr;
}

void PX_StandaloneApp::systemRequestedQuit()
{
    handleQuitRequest (mainWindow.get(), [] { quit(); });
}

void PX_StandaloneApp::handleQuitRequest (juce::StandaloneFilterWindow* window, const std::function<void()>& quit)
{
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // Asked again once they went; a window gone meanwhile leaves only the quit.
        juce::Component::SafePointer<juce::StandaloneFilterWindow> shown (window);
        juce::Timer::callAfterDelay (100, [shown, quit] { handleQuitRequest (shown.getComponent(), quit); });
    }
    else if (window != nullptr)
    {
        // As its close button: the settings saved first, or the user asked (a question or
        // a wait already up stays as it is).
        window->closeButtonPressed();
    }
    else
    {
        quit();
    }
}

// The Standalone target's program (it defines JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP); the
// other formats never ask for it.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new PX_StandaloneApp();
}
