#include "platform/PX_PlatformFolders.h"

#include <mutex>

// clang-format off
const char* const PX_PlatformFolders::settingsSubFolder  = "Application Support/Holvarin";
const char* const PX_PlatformFolders::settingsFileName   = "HolvarinVST";
// clang-format on
const char* const PX_PlatformFolders::settingsFileSuffix = "settings";

namespace
{
    std::mutex overrideLock;
    juce::File overrideRoot;   // none while it is the default File()

    juce::File getOverrideRoot()
    {
        std::lock_guard<std::mutex> guard (overrideLock);
        return overrideRoot;
    }

    bool canWriteFile (const juce::File& file)
    {
        if (file.existsAsFile())
            return file.hasWriteAccess();

        if (file.exists())
            return false;

        const auto folder = file.getParentDirectory();
        return folder.createDirectory().wasOk() && folder.hasWriteAccess();
    }
}

juce::File PX_PlatformFolders::getCommonLibraryFolder()
{
    const auto root = getOverrideRoot();
    return root != juce::File() ? root.getChildFile ("common")
                                : juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
}

juce::File PX_PlatformFolders::getUserLibraryFolder()
{
    const auto root = getOverrideRoot();
    return root != juce::File() ? root.getChildFile ("user")
                                : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File PX_PlatformFolders::getLockFolder()
{
    const auto root = getOverrideRoot();
    return root != juce::File() ? root.getChildFile ("locks")
                                : getUserLibraryFolder().getChildFile (settingsSubFolder);
}

juce::File PX_PlatformFolders::getSettingsFolder (bool commonToAllUsers, const juce::String& extraFolderName)
{
    auto folder = (commonToAllUsers ? getCommonLibraryFolder() : getUserLibraryFolder()).getChildFile (settingsSubFolder);

    // The extra level comes from the host's command line; it names a folder, never a path.
    auto extra = juce::File::createLegalFileName (extraFolderName.removeCharacters ("\"/\\")).trim();

    if (extra.isNotEmpty() && extra.removeCharacters (".").isNotEmpty())
        folder = folder.getChildFile (extra);

    return folder;
}

juce::File PX_PlatformFolders::getSettingsFile (const juce::String& extraFolderName)
{
    const auto fileName = juce::String (settingsFileName) + "." + settingsFileSuffix;
    const auto common = getSettingsFolder (true, extraFolderName).getChildFile (fileName);

    if (canWriteFile (common))
        return common;

    return getSettingsFolder (false, extraFolderName).getChildFile (fileName);
}

PX_PlatformFolders::ScopedOverride::ScopedOverride (const juce::File& root)
{
    std::lock_guard<std::mutex> guard (overrideLock);
    previous = overrideRoot;
    overrideRoot = root;
}

PX_PlatformFolders::ScopedOverride::~ScopedOverride()
{
    std::lock_guard<std::mutex> guard (overrideLock);
    overrideRoot = previous;
}
