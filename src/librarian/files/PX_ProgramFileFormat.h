#pragma once

#include <JuceHeader.h>
#include <vector>

class PX_ByteCursor;

/** The byte layouts of the program files: sessions (old layout; the new one wraps the
    session binary), Singles, Multis and collections of Singles. The readers work on bytes
    in memory, so a file, a test fixture and a round trip of the writer read alike.

    Every reader checks each length and count against the bytes that remain before it
    copies anything, and reads the whole file before it reports success: a caller applies
    what it got only when the result text is empty, so a damaged file changes nothing.
    The result text is empty on success, else the reason, without the file's name. */
class PX_ProgramFileFormat
{
public:
    static constexpr int programSize = 256;
    static constexpr int numSingles = 1024;
    static constexpr int numMultis = 128;
    static constexpr int numParts = 16;
    /** Versions up to this value (after the version rule) are the old layout. */
    static constexpr int lastOldLayoutVersion = 3500;
    /** The version the writer stores; reads as the new layout. */
    static constexpr int currentVersion = 500;

    /** Version numbers below 1000 are stored divided by ten. */
    static juce::int64 versionValue (int storedVersion) noexcept { return storedVersion < 1000 ? (juce::int64) storedVersion * 10 : storedVersion; }
    static bool isNewLayout (int storedVersion) noexcept { return versionValue (storedVersion) > lastOldLayoutVersion; }

    /** One program as a file stores it. data is empty or exactly programSize bytes. */
    struct Record
    {
        juce::MemoryBlock data;
        juce::String comment;
        bool hasBookmark = false;
        bool bookmark = false;
    };

    struct MultiFile
    {
        int version = 0;
        Record multi;
        std::vector<Record> parts;
        /** The optional input-splitter tail: present only when the file carries targets. */
        bool hasSplitter = false;
        juce::Array<int> splitterTargets;
        juce::uint8 splitterMessageType = 0;
    };

    struct SingleFile
    {
        int version = 0;
        Record single;
    };

    struct CollectionFile
    {
        int version = 0;
        /** The count the file states; records holds at most the number asked for. */
        int storedCount = 0;
        std::vector<Record> records;
    };

    struct SessionFile
    {
        int version = 0;
        bool newLayout = false;
        /** New layout: the session binary, a view into the bytes given to the reader. */
        const juce::uint8* binary = nullptr;
        size_t binarySize = 0;
        /** Old layout. */
        std::vector<Record> singles;
        std::vector<Record> multis;
        /** numParts records per Multi, in Multi order. */
        std::vector<Record> parts;
        /** Versions 2000 to 2009 stored no parts: every part is initialised instead. */
        bool partsInitialised = false;
        bool multisRead = false;
    };

    static juce::String readSingleFile (const void* data, size_t size, SingleFile& result);
    static juce::String readMultiFile (const void* data, size_t size, MultiFile& result);
    /** Reads at most maxRecords records (the rows the target can take); the stated count
        must still fit in the file. */
    static juce::String readCollectionFile (const void* data, size_t size, int maxRecords, CollectionFile& result);
    /** Without loadMultis the Multi section of the old layout is not read. */
    static juce::String readSessionFile (const void* data, size_t size, bool loadMultis, SessionFile& result);

    /** A stored data block made fit for a program: longer ones keep their first
        programSize bytes, shorter ones are padded with zeros, empty stays empty. */
    static juce::MemoryBlock fitProgramBlock (const void* data, size_t size);

    /** A stored comment as text: UTF-8 (a leading byte-order mark skipped) up to the first
        zero byte, UTF-16 after its byte-order mark, and bytes that are no valid UTF-8 taken
        one character each, so no stored text can make the decoder misread. Only the
        characters a program keeps (PX_Program::maxCommentLength) are decoded. */
    static juce::String decodeComment (const void* data, size_t size);

    /** A stored text of unknown encoding: UTF-16 after its byte-order mark (a surrogate
        without its partner read as U+FFFD), well-formed UTF-8, else 8-bit text read as
        decodeComment reads it, wherever the text lies in the file: the framework reads
        UTF-16 as 16-bit numbers, which a text at an odd address cannot be read as in place. */
    static juce::String textFromData (const void* data, size_t size);

    static const juce::String damagedText;

private:
    PX_ProgramFileFormat() = delete;
};
