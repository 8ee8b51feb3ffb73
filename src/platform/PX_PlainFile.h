#pragma once

#include <JuceHeader.h>

/** Reading, writing, renaming and judging a small file with the system's own calls, where
    the framework's would wait, run without end or lose the file: its reader blocks on a FIFO
    until a writer comes and reads a link to a device for ever (it trusts the size the system
    gives, 0 for both), its rename falls back to copying the contents, which reads them the
    same way, and its replacing writer ignores a write cut short (a full disk) and renames
    the short file over the whole one. Every file the program writes is written by replace().
*/
class PX_PlainFile
{
public:
    enum class Status
    {
        read,         // bytes holds the whole file
        missing,      // no file there (or a link that leads nowhere)
        notRegular,   // a folder, FIFO, device or socket
        tooLarge,     // more than the limit
        failed        // it could not be opened or read
    };

    struct Contents
    {
        Status status = Status::failed;
        juce::MemoryBlock bytes;
        int error = 0;   // the system's error number when missing or failed
    };

    /** The whole file when it is a regular file (after links) of at most maxBytes. It is
        opened without waiting, so a FIFO never blocks, and at most maxBytes + 1 bytes are
        read, so a file that grows meanwhile cannot run on either. A name that is not valid
        text (escaped by PX_FileNameBytes) reaches its file. */
    static Contents read (const juce::File& file, size_t maxBytes);

    /** Renames the file (whatever kind it is) in one step, never by copying it, replacing
        what stood at the new name; false when that cannot be done. Either name may be one
        that is not valid text (escaped by PX_FileNameBytes). */
    static bool rename (const juce::File& from, const juce::File& to);

    enum class WriteResult
    {
        written,    // the file holds the whole new contents
        diskFull,   // no room was left for them (the disk, the user's quota or file size limit)
        failed      // another fault: a missing or read-only folder, a folder in its place...
    };

    /** Writes the bytes to a new hidden file beside the file, checks every write, syncs it to
        the disk and only then renames it over the file (and syncs the folder), so the file
        holds either its old contents or the whole new ones, whatever fails on the way and
        whenever the power goes. On a failure the new file is removed and the old one stays
        as it was. The name may be one that is not valid text (escaped by PX_FileNameBytes). */
    static WriteResult replace (const juce::File& file, const void* data, size_t size);
    static WriteResult replace (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        return replace (file, bytes.getData(), bytes.getSize());
    }

    /** Whether anything (after links) stands at the path, its name valid text or not. */
    static bool exists (const juce::File& file);

    /** Whether a new file can take this one's place, written beside it and renamed over it
        as the framework writes its files. */
    enum class Writability
    {
        writable,
        readOnlyFile,        // write permission taken away, by its mode or for this user
        folderNotWritable,   // the folder cannot be created or written
        notAFile             // a folder or another kind of file stands there
    };
    static Writability getWritability (const juce::File& file);

private:
    PX_PlainFile() = delete;
};
