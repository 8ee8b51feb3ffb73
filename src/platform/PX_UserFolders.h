#pragma once

#include <JuceHeader.h>

/** The user's folders on this Linux desktop, for the file browser and the file writer:
    Documents and Desktop from the XDG user directories, the mount points of removable
    media, and the user's trash as the freedesktop trash lays it out, so the desktop's
    own file manager lists and restores what the plug-in moved there. */
class PX_UserFolders
{
public:
    /** The folder a line "XDG_<key>_DIR=..." of user-dirs.dirs names ("$HOME" expanded);
        an empty File when the text has no such line or the line names no absolute path. */
    static juce::File parseUserDir (const juce::String& userDirsText, const juce::String& key, const juce::File& home);

    static juce::File getHomeFolder();

    /** The user's Documents and Desktop: from $XDG_CONFIG_HOME/user-dirs.dirs (or
        ~/.config), else ~/Documents and ~/Desktop. */
    static juce::File getDocumentsFolder();
    static juce::File getDesktopFolder();

    /** The existing folders under which removable media appear: /media/$USER,
        /run/media/$USER and /mnt. */
    static juce::Array<juce::File> getRemovableMediaRoots();

    /** $XDG_DATA_HOME/Trash, or ~/.local/share/Trash. */
    static juce::File getTrashFolder();

    /** Moves the file or folder into trash/files under a name not yet used there, with
        trash/info/<name>.trashinfo holding its original path and the deletion date. The
        info file is written first and removed again when the move fails, so the trash
        never holds an entry without its file. */
    static bool moveToTrash (const juce::File& file, const juce::File& trash, juce::Time deletionDate);
    static bool moveToTrash (const juce::File& file) { return moveToTrash (file, getTrashFolder(), juce::Time::getCurrentTime()); }

    /** The trashinfo text of the freedesktop trash for one entry. */
    static juce::String makeTrashInfo (const juce::File& original, juce::Time deletionDate);

private:
    PX_UserFolders() = delete;
};
