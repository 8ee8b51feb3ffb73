/*
 * Finds the user's folders from the XDG environment variables and user-dirs.dirs, falling back to
 * fixed names under the home folder, and moves files into a trash folder. Nothing is cached: each
 * lookup reads the environment or the file again. The parser and the trash functions work on the
 * folders, text and time passed to them, so they can run on folders other than the user's.
 * Trashing builds the info text, stores it through PX_PlainFile and only then moves the file.
 */
#include "platform/PX_UserFolders.h"

#include "platform/PX_PlainFile.h"

namespace
{
    juce::String environment (const char* name)
    {
        return juce::SystemStats::getEnvironmentVariable (name, {});
    }

    juce::File home()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    juce::File configFolder()
    {
        const auto configured = environment ("XDG_CONFIG_HOME");
        return juce::File::isAbsolutePath (configured) ? juce::File (configured) : home().getChildFile (".config");
    }

    juce::File userDir (const juce::String& key, const juce::String& fallback)
    {
        const auto text = configFolder().getChildFile ("user-dirs.dirs").loadFileAsString();
        const auto named = PX_UserFolders::parseUserDir (text, key, home());
        // A missing user-dirs.dirs reads as empty text, so that case ends at the fallback too.
        return named != juce::File() ? named : home().getChildFile (fallback);
    }

    // Percent-encodes everything but the unreserved characters and "/", as the trash asks.
    juce::String encodePath (const juce::String& path)
    {
        // Works on UTF-8 bytes, not characters: a space becomes %20, and "é", two bytes long,
        // becomes %C3%A9.
        juce::String out;
        const char* unreserved = "-_.~/";

        for (auto* p = path.toRawUTF8(); *p != 0; ++p)
        {
            const auto c = (juce::uint8) *p;

            if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
                out += (char) c;
            else if (c < 0x80 && std::strchr (unreserved, (char) c) != nullptr)
                out += (char) c;
            else
                out += "%" + juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        }

        return out;
    }
}

juce::File PX_UserFolders::parseUserDir (const juce::String& userDirsText, const juce::String& key, const juce::File& homeFolder)
{
    const auto prefix = "XDG_" + key + "_DIR=";

    for (auto line : juce::StringArray::fromLines (userDirsText))
    {
        line = line.trim();

        // The first line for the key decides, even when its value is then refused; a line
        // commented out with # does not match.
        if (! line.startsWith (prefix))
            continue;

        auto value = line.fromFirstOccurrenceOf (prefix, false, false).trim().unquoted();

        // With the home folder /home/u, "$HOME/Desktop" loses its first 5 characters and becomes
        // /home/u/Desktop.
        if (value.startsWith ("$HOME"))
            value = homeFolder.getFullPathName() + value.substring (5);

        // A relative or parent-climbing entry is no folder the browser should offer.
        if (! juce::File::isAbsolutePath (value) || value.contains ("/../") || value.endsWith ("/.."))
            return {};

        return juce::File (value);
    }

    return {};
}

// clang-format off
juce::File PX_UserFolders::getHomeFolder()      { return home(); }
juce::File PX_UserFolders::getDocumentsFolder() { return userDir ("DOCUMENTS", "Documents"); }
juce::File PX_UserFolders::getDesktopFolder()   { return userDir ("DESKTOP", "Desktop"); }
// clang-format on

juce::Array<juce::File> PX_UserFolders::getRemovableMediaRoots()
{
    const auto user = juce::SystemStats::getLogonName();
    juce::Array<juce::File> roots;

    // Without a logon name the first two would be /media and /run/media themselves, so the list
    // then stays empty, /mnt included.
    for (auto& f : { juce::File ("/media").getChildFile (user), juce::File ("/run/media").getChildFile (user), juce::File ("/mnt") })
        if (user.isNotEmpty() && f.isDirectory())
            roots.add (f);

    return roots;
}

juce::File PX_UserFolders::getTrashFolder()
{
    const auto data = environment ("XDG_DATA_HOME");
    const auto base = juce::File::isAbsolutePath (data) ? juce::File (data) : home().getChildFile (".local/share");
    return base.getChildFile ("Trash");
}

juce::String PX_UserFolders::makeTrashInfo (const juce::File& original, juce::Time deletionDate)
{
    return "[Trash Info]\nPath=" + encodePath (original.getFullPathName())
           + "\nDeletionDate=" + deletionDate.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

bool PX_UserFolders::moveToTrash (const juce::File& file, const juce::File& trash, juce::Time deletionDate)
{
    if (! file.exists())
        return false;

    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");

    if (! files.createDirectory() || ! info.createDirectory())
        return false;

    const auto name = file.getFileName();

    for (int n = 1; n < 10000; ++n)
    {
        // A second a.txt is stored as a.2.txt, a third as a.3.txt. The name must be free in both
        // folders, since it is what pairs the info file with the trashed file.
        const auto entry = n == 1 ? name : file.getFileNameWithoutExtension() + "." + juce::String (n) + file.getFileExtension();
        const auto infoFile = info.getChildFile (entry + ".trashinfo");
        const auto target = files.getChildFile (entry);

        if (infoFile.exists() || target.exists())
            continue;

        // The info file first: the trash never holds a file without its way back.
        const auto infoText = makeTrashInfo (file, deletionDate).toStdString();

        if (PX_PlainFile::replace (infoFile, infoText.data(), infoText.size()) != PX_PlainFile::WriteResult::written)
            return false;

        if (file.moveFileTo (target))
            return true;

        // The file did not move, so its record must not stay behind and hold the name.
        infoFile.deleteFile();
        return false;
    }

    return false;
}
