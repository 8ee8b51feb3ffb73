#pragma once

#include <JuceHeader.h>

/** Where the plug-in keeps its files on this machine.

    The settings file lives in "Application Support/Holvarin" of a library folder: the one
    common to all users when its file can be written, else the user's own. On Linux these
    library folders are the framework's common and user application-data folders.
    Tests redirect both (and the lock folder) into a folder of their own with ScopedOverride.
*/
class PX_PlatformFolders
{
public:
    /** The library folder common to all users, and the user's own. */
    static juce::File getCommonLibraryFolder();
    static juce::File getUserLibraryFolder();

    /** "Application Support/Holvarin" under the common or the user's library folder, then
        extraFolderName as one more level when it names a plain folder. A name that could
        lead elsewhere ("..", separators) is made into a plain folder name first. */
    static juce::File getSettingsFolder (bool commonToAllUsers, const juce::String& extraFolderName);

    /** "HolvarinVST.settings" in the common settings folder when that file can be written
        (or created), else in the user's settings folder. */
    static juce::File getSettingsFile (const juce::String& extraFolderName);

    /** The folder of the files behind the named inter-process locks. */
    static juce::File getLockFolder();

    /** Redirects every folder of this class into root ("common", "user" and "locks"
        below it) for its lifetime. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (const juce::File& root);
        ~ScopedOverride();

    private:
        juce::File previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };

    static const char* const settingsSubFolder;   // "Application Support/Holvarin"
    static const char* const settingsFileName;    // "HolvarinVST"
    static const char* const settingsFileSuffix;  // "settings"
};
