#include "plugin/PX_StandaloneApp.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "plugin/PX_AudioProcessor.h"

namespace
{
    /** What the framework's Standalone window keeps in its settings file. The audio set-up
        is a small element (device names, rates, the enabled MIDI inputs); the last state
        ("filterState") is the instance's whole host state. */
    std::vector<PX_SettingsFile::Property> standaloneWindowProperties()
    {
        using ValueKind = PX_SettingsFile::Kind;

        return { { "audioSetup", ValueKind::xmlElement, 64 * 1024, "DEVICESETUP" },
                 { "shouldMuteInput", ValueKind::text, 64 },
                 { "filterState", ValueKind::memoryBlockText, PX_SettingsFile::maxFileSize },
                 { "lastStateFile", ValueKind::text, 16 * 1024 },
                 { "windowX", ValueKind::text, 64 },
                 { "windowY", ValueKind::text, 64 } };
    }

    /** The framework's Standalone program saves a change three seconds later. */
    constexpr int standaloneSaveDelayMs = 3000;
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
    auto settings = std::make_unique<PX_SettingsFile> (getWindowSettingsFile(), standaloneWindowProperties());
    settings->setSaveDelay (standaloneSaveDelayMs);
    const auto path = settings->getFile().getFullPathName();

    if (settings->load() == PX_SettingsFile::Outcome::unreadable)
    {
        const auto target = settings->setAside();

        if (target != juce::File())
            notices.add ("The Standalone's settings file \"" + path + "\" could not be read. It was renamed to \""
                         + target.getFileName() + "\" and the audio settings start from their defaults.");
        else
            notices.add ("The Standalone's settings file \"" + path + "\" could not be read and could not be renamed. "
                         "The audio settings start from their defaults and nothing is saved to it.");

        return settings;
    }

    using Writability = PX_PlainFile::Writability;
    const auto writability = settings->getWritability();

    if (writability == Writability::readOnlyFile)
        notices.add ("The Standalone's settings file \"" + path + "\" is read-only. Its settings are used, but changes to "
                     "the audio settings and the window are not saved.");
    else if (writability == Writability::folderNotWritable)
        notices.add ("The folder \"" + settings->getFile().getParentDirectory().getFullPathName()
                     + "\" cannot be written. Changes to the Standalone's audio settings and window are not saved.");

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

void PX_StandaloneApp::initialise (const juce::String&)
{
    const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    mainWindow = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, windowSettings.get(), false);

    // The instance's window shows them, as it shows its own settings file's.
    if (auto* processor = dynamic_cast<PX_AudioProcessor*> (mainWindow->getAudioProcessor()))
        for (const auto& text : notices)
            processor->getSettings().addErrorMessage (text);

    mainWindow->setVisible (true);
}

void PX_StandaloneApp::shutdown()
{
    // The window stores its place in the settings as it goes.
    mainWindow = nullptr;
    windowSettings->saveIfNeeded();
}

void PX_StandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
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
