#pragma once

#include <JuceHeader.h>

/** Where the plug-in keeps its files: a value the instance is built with.

    The settings file lives in "Application Support/Holvarin" of a library folder: the one
    common to all users when its file can be written, else the user's own. The plug-in's
    factory passes forThisMachine(); tests pass library folders of their own.
*/
class PX_PlatformFolders
{
public:
    /** The library folder common to all users, and the user's own. */
    PX_PlatformFolders (const juce::File& commonLibraryFolder, const juce::File& userLibraryFolder);

    /** This machine's library folders: on Linux the framework's common and user
        application-data folders. */
    static PX_PlatformFolders forThisMachine();

    /** "Application Support/Holvarin" under the common or the user's library folder, then
        extraFolderName as one more level when it names a plain folder. A name that could
        lead elsewhere ("..", separators) is made into a plain folder name first. */
    juce::File getSettingsFolder (bool commonToAllUsers, const juce::String& extraFolderName) const;

    /** "HolvarinVST.settings" in the common settings folder when that file can be written
        (or created), else in the user's settings folder. */
    juce::File getSettingsFile (const juce::String& extraFolderName) const;

    static const char* const settingsSubFolder;   // "Application Support/Holvarin"
    static const char* const settingsFileName;    // "HolvarinVST"
    static const char* const settingsFileSuffix;  // "settings"

private:
    juce::File commonLibrary, userLibrary;
};
