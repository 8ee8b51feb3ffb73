#include "platform/PX_PlainFile.h"

#include "platform/PX_FileNameBytes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PX_PlainFile::Contents PX_PlainFile::read (const juce::File& file, size_t maxBytes)
{
    Contents result;

    const auto path = PX_FileNameBytes::toBytes (file.getFullPathName());
    struct stat info {};

    // Only a regular file is opened at all: opening a device can act on it.
    if (::stat (path.c_str(), &info) == 0 && ! S_ISREG (info.st_mode))
    {
        result.status = Status::notRegular;
        return result;
    }

    // Without O_NONBLOCK opening a FIFO (put in place since the look) waits for a writer;
    // for a regular file the flag changes nothing.
    const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
    {
        result.error = errno;
        result.status = (result.error == ENOENT || result.error == ENOTDIR) ? Status::missing : Status::failed;
        return result;
    }

    if (::fstat (fd, &info) != 0)
    {
        result.error = errno;
        result.status = Status::failed;
    }
    else if (! S_ISREG (info.st_mode))
        result.status = Status::notRegular;
    else if ((juce::uint64) info.st_size > (juce::uint64) maxBytes)
        result.status = Status::tooLarge;
    else
    {
        // The size is only a hint: the loop ends at the end of the file or one byte past
        // the limit, whichever comes first.
        result.bytes.setSize ((size_t) info.st_size + 1);
        size_t total = 0;
        result.status = Status::read;

        for (;;)
        {
            if (total == result.bytes.getSize())
            {
                if (total > maxBytes)
                {
                    result.status = Status::tooLarge;
                    break;
                }

                result.bytes.setSize (juce::jmin (maxBytes + 1, total * 2 + 4096));
            }

            const auto got = ::read (fd, static_cast<char*> (result.bytes.getData()) + total, result.bytes.getSize() - total);

            if (got == 0)
                break;

            if (got < 0)
            {
                if (errno == EINTR)
                    continue;

                result.error = errno;
                result.status = Status::failed;
                break;
            }

            total += (size_t) got;
        }

        if (result.status == Status::read && total > maxBytes)
            result.status = Status::tooLarge;

        result.bytes.setSize (result.status == Status::read ? total : 0);
    }

    ::close (fd);
    return result;
}

bool PX_PlainFile::rename (const juce::File& from, const juce::File& to)
{
    return ::rename (PX_FileNameBytes::toBytes (from.getFullPathName()).c_str(),
                     PX_FileNameBytes::toBytes (to.getFullPathName()).c_str())
           == 0;
}

bool PX_PlainFile::exists (const juce::File& file)
{
    struct stat info {};
    return ::stat (PX_FileNameBytes::toBytes (file.getFullPathName()).c_str(), &info) == 0;
}

PX_PlainFile::Writability PX_PlainFile::getWritability (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
    {
        if (! S_ISREG (info.st_mode))
            return Writability::notAFile;

        // A file that grants writing to nobody was made read-only on purpose: it is kept even
        // for a user (root) whom the system would let replace it.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access (file.getFullPathName().toRawUTF8(), W_OK) != 0)
            return Writability::readOnlyFile;
    }

    // The folder, or the nearest one above it that exists when it is still to be created.
    auto folder = file.getParentDirectory();

    while (! folder.exists() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    if (! folder.isDirectory() || ::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return Writability::folderNotWritable;

    return Writability::writable;
}
