#include "platform/PX_PlainFile.h"

#include "platform/PX_FileNameBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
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

namespace
{
    bool plainFileIsLackOfSpace (int error) noexcept
    {
        // A file size limit cuts a write short as a full disk does.
        return error == ENOSPC || error == EDQUOT || error == EFBIG;
    }

    /** Writes all of it, or returns the error that stopped it. */
    int plainFileWriteAll (int fd, const char* data, size_t size)
    {
        size_t done = 0;

        while (done < size)
        {
            const auto got = ::write (fd, data + done, std::min<size_t> (size - done, 1 << 30));

            if (got < 0)
            {
                if (errno == EINTR)
                    continue;

                return errno;
            }

            // No progress at all: nothing more fits.
            if (got == 0)
                return ENOSPC;

            done += (size_t) got;
        }

        return 0;
    }

    std::string plainFileFolderOf (const std::string& path)
    {
        const auto slash = path.rfind ('/');
        return slash == std::string::npos ? std::string (".") : path.substr (0, std::max<size_t> (slash, 1));
    }

    /** The new file's descriptor, created beside the target under a hidden name no file
        has, or -1. */
    int plainFileCreateBeside (const std::string& target, std::string& created)
    {
        const auto slash = target.rfind ('/');
        const auto folder = plainFileFolderOf (target);
        // A name near the system's longest still leaves room for the marks around it.
        const auto name = target.substr (slash == std::string::npos ? 0 : slash + 1).substr (0, 200);

        for (int n = 0; n < 1000; ++n)
        {
            created = folder + "/." + name + (n == 0 ? std::string() : "." + std::to_string (n)) + ".part";
            const int fd = ::open (created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);

            if (fd >= 0 || errno != EEXIST)
                return fd;
        }

        errno = EEXIST;
        return -1;
    }
}

PX_PlainFile::WriteResult PX_PlainFile::replace (const juce::File& file, const void* data, size_t size)
{
    const auto target = PX_FileNameBytes::toBytes (file.getFullPathName());
    std::string temp;
    const int fd = plainFileCreateBeside (target, temp);

    if (fd < 0)
        return plainFileIsLackOfSpace (errno) ? WriteResult::diskFull : WriteResult::failed;

    int error = plainFileWriteAll (fd, static_cast<const char*> (data), size);

    // A file system may take the data and find out only now that it has no room for them.
    // One that cannot sync this kind of file at all (EINVAL) is still written.
    if (error == 0 && ::fsync (fd) != 0 && errno != EINVAL)
        error = errno;

    if (::close (fd) != 0 && error == 0 && errno != EINTR)
        error = errno;

    if (error == 0 && ::rename (temp.c_str(), target.c_str()) != 0)
        error = errno;

    if (error != 0)
    {
        ::unlink (temp.c_str());
        return plainFileIsLackOfSpace (error) ? WriteResult::diskFull : WriteResult::failed;
    }

    // The rename itself reaches the disk with its folder. The file is replaced either way.
    if (const int folder = ::open (plainFileFolderOf (target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
    {
        ::fsync (folder);
        ::close (folder);
    }

    return WriteResult::written;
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
