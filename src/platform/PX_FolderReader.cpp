#include "platform/PX_FolderReader.h"

#include "platform/PX_FileNameBytes.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool PX_FolderReader::read (const juce::File& folder, const std::function<bool (Entry&&)>& take)
{
    const auto path = PX_FileNameBytes::toBytes (folder.getFullPathName());
    const int fd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    // fdopendir owns the descriptor from here on; closedir closes both.
    auto* dir = ::fdopendir (fd);

    if (dir == nullptr)
    {
        ::close (fd);
        return false;
    }

    for (;;)
    {
        const auto* de = ::readdir (dir);

        if (de == nullptr)
            break;

        const auto* name = de->d_name;

        if (name[0] == '.')   // ".", ".." and hidden entries
            continue;

        Entry entry;
        entry.name = PX_FileNameBytes::toText (name, std::strlen (name));

        struct stat info {};

        if (::fstatat (fd, name, &info, 0) == 0)
        {
            entry.isFolder = S_ISDIR (info.st_mode);
            entry.size = (juce::int64) info.st_size;
            entry.modified = juce::Time ((juce::int64) info.st_mtime * 1000);
            entry.created = juce::Time ((juce::int64) info.st_ctime * 1000);
        }

        entry.isReadOnly = ::faccessat (fd, name, W_OK, 0) != 0;

        if (! take (std::move (entry)))
            break;
    }

    ::closedir (dir);
    return true;
}

bool PX_FolderReader::isFolder (const juce::File& path)
{
    struct stat info {};
    return ::stat (PX_FileNameBytes::toBytes (path.getFullPathName()).c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}

juce::File PX_FolderReader::childOf (const juce::File& folder, const juce::String& name)
{
    // An absolute path is taken as it stands, so the name is never read as "~" (a home
    // folder) or as a step up.
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}
