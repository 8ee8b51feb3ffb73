/*
 * Works out the settings folder and file from the two library folders kept in the object. Both
 * candidate files go through getSettingsFolder, so the shared and the personal one differ only in
 * their library. The choice is made afresh at each call and stored nowhere, so it can change when
 * permissions do.
 */
#include "platform/PX_PlatformFolders.h"

// clang-format off
const char* const PX_PlatformFolders::settingsSubFolder  = "Application Support/Holvarin";
const char* const PX_PlatformFolders::settingsFileName   = "HolvarinVST";
// clang-format on
const char* const PX_PlatformFolders::settingsFileSuffix = "settings";

namespace
{
    // Asking can change the disk: when the file is missing, its folder is created, parents
    // included, before write access is judged.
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

PX_PlatformFolders::PX_PlatformFolders (const juce::File& commonLibraryFolder, const juce::File& userLibraryFolder)
    : commonLibrary (commonLibraryFolder), userLibrary (userLibraryFolder)
{
}

PX_PlatformFolders PX_PlatformFolders::forThisMachine()
{
    return { juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory),
             juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory) };
}

juce::File PX_PlatformFolders::getSettingsFolder (bool commonToAllUsers, const juce::String& extraFolderName) const
{
    auto folder = (commonToAllUsers ? commonLibrary : userLibrary).getChildFile (settingsSubFolder);

    // The extra level comes from the host's command line; it names a folder, never a path.
    auto extra = juce::File::createLegalFileName (extraFolderName.removeCharacters ("\"/\\")).trim();

    // Dots alone would name this folder or its parent, so ".." adds no level, while "../x" has
    // become "..x" and does.
    if (extra.isNotEmpty() && extra.removeCharacters (".").isNotEmpty())
        folder = folder.getChildFile (extra);

    return folder;
}

juce::File PX_PlatformFolders::getSettingsFile (const juce::String& extraFolderName) const
{
    const auto fileName = juce::String (settingsFileName) + "." + settingsFileSuffix;
    const auto common = getSettingsFolder (true, extraFolderName).getChildFile (fileName);

    if (canWriteFile (common))
        return common;

    // Returned without a write check, so saving here can still fail.
    return getSettingsFolder (false, extraFolderName).getChildFile (fileName);
}
