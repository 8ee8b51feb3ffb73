#include "plugin/PX_StandaloneApp.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "core/interfaces/DialogListener.h"
#include "core/interfaces/IfcUserDialog.h"
#include "core/types/PX_WakeCounter.h"
#include "core/utils/PX_NameText.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_HostStateSize.h"
#include "services/dialogs/PX_DialogHandler.h"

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

    /** The framework's Standalone window, but for its end. Its close button (which the
        desktop's close request presses too) stores what the window would store as it goes
        and saves the settings at once, waiting for the lock as every save does. When another
        program still holds the lock, the window does not end without a word, losing the
        programs: it asks whether to wait for the lock again or to quit without saving. Only
        then does it call quit, which ends the program (whose end saves what is left to
        save, when it can). Message thread. */
    class StandaloneQuittingWindow final : public juce::StandaloneFilterWindow
    {
    public:
        StandaloneQuittingWindow (PX_SettingsFile& file, std::function<void()> quitProgram)
            : juce::StandaloneFilterWindow (JucePlugin_Name,
                                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                            &file, false),
              settings (file),
              quit (std::move (quitProgram)),
              question (*this)
        {
        }

        void closeButtonPressed() override { quitOnceSaved(); }

    private:
        void quitOnceSaved()
        {
            pluginHolder->savePluginState();
            pluginHolder->saveAudioDeviceState();
            settings.setValue ("windowX", getX());
            settings.setValue ("windowY", getY());

            // A file that cannot be written for another reason was told of at the start.
            if (settings.saveIfNeeded() || ! settings.isLockHeldElsewhere())
            {
                quit();
                return;
            }

            askWhetherToWaitAgain();
        }

        void askWhetherToWaitAgain()
        {
            auto* processor = dynamic_cast<PX_AudioProcessor*> (getAudioProcessor());

            if (processor == nullptr)
            {
                quit();
                return;
            }

            // The question comes first: a notice still up waits in its queue.
            auto& dialogs = processor->getDialogHandler();
            dialogs.killDialog();

            const auto text = "The changes cannot be saved: another program holds the lock of the Standalone's settings file (\""
                              + settings.getLockFile().getFullPathName() + "\"). Quitting now loses the changes to "
                              + standaloneKeptInTheFile
                              + ".\r\rWait for the lock again, or quit without saving (Don't save)? Cancel goes back to the "
                                "program.";
            auto* dialog = dialogs.showUserDialog ("Quit", text, dialogStyles::yesNoCancel, question, nullptr);

            // Without a window of the instance's there is no one to ask.
            if (dialog == nullptr)
            {
                quit();
                return;
            }

            dialog->getOkButton()->setButtonText ("Wait again");
            dialog->getNoButton()->setButtonText ("Don't save");
        }

        /** The answer to the question: wait again, quit without saving, or (Cancel) go on. */
        struct QuitQuestion final : DialogListener
        {
            explicit QuitQuestion (StandaloneQuittingWindow& w) : window (w) {}

            void buttonClicked (juce::Button* button) override
            {
                auto* dialog = getDialog();
                auto* processor = dynamic_cast<PX_AudioProcessor*> (window.getAudioProcessor());

                if (dialog == nullptr || button == nullptr || processor == nullptr)
                    return;

                const bool waitAgain = button == dialog->getOkButton();
                const bool withoutSaving = button == dialog->getNoButton();
                processor->getDialogHandler().closeDialog (fadeOutMs, dialog);

                if (waitAgain)
                {
                    window.settings.waitAgainForTheLock();
                    window.quitOnceSaved();
                }
                else if (withoutSaving)
                {
                    window.quit();
                }
            }

            static constexpr int fadeOutMs = 20;
            StandaloneQuittingWindow& window;
        };

        PX_SettingsFile& settings;
        const std::function<void()> quit;
        QuitQuestion question;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneQuittingWindow)
    };
}

//==============================================================================
PX_StandaloneApp::PX_StandaloneApp()
{
    windowSettings = openWindowSettings (notices);
}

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

std::unique_ptr<PX_SettingsFile> PX_StandaloneApp::openWindowSettings (juce::StringArray& notices)
{
    auto settings = std::make_unique<PX_SettingsFile> (getWindowSettingsFile(), standaloneWindowProperties(), standaloneLockName);
    settings->setSaveDelay (standaloneSaveDelayMs);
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

void PX_StandaloneApp::initialise (const juce::String&)
{
    mainWindow = openWindow (*windowSettings, notices, [] { juce::JUCEApplicationBase::quit(); });
    mainWindow->setVisible (true);

    // The program's own loop: a desktop's close request read in while the window paints is
    // handled, not left waiting for the next mouse move.
    queuedWindowEvents = watchQueuedWindowEvents();
}

void PX_StandaloneApp::shutdown()
{
    closeWindow (mainWindow, *windowSettings);
}

void PX_StandaloneApp::systemRequestedQuit()
{
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else if (mainWindow != nullptr)
    {
        // As its close button: the settings saved first, or the user asked.
        mainWindow->closeButtonPressed();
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
