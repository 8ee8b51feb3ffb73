#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <memory>
#include <vector>

#include "core/utils/PX_XmlReader.h"
#include "platform/PX_InterProcessLock.h"
#include "platform/PX_PlainFile.h"

/** A settings file in the framework's properties-file form (a "PROPERTIES" element of
    "VALUE" elements, each a name and a value): the plug-in's own, and the one the
    Standalone's window keeps its audio set-up in.

    The framework's own properties file cannot be given such a file safely: it reads the
    file itself (a FIFO blocks it, a device never ends, the first 8,192 bytes are parsed
    apart and may end inside a character), inserts each name with a linear search, saves
    the file the moment it is opened and parses every value as XML when it saves (a value
    holding an escaped document recurses without end). So the file is read here once,
    whole: the document is walked without the framework's reader, only the properties its
    owner knows are taken, each checked on its own before anything else sees it, and only
    they go to the framework's XML reader, which then never meets the rest. The file is
    written in the very form the framework writes, so either can read what the other wrote.

    One value that fails its check costs only that value: the rest of the file is used, and
    the file as it was is kept beside it before it is written again. Only a file that cannot
    be read as a whole (no properties document, cut short, a document type) is set aside.

    Several instances, in this process and in others, share the file. Every read and write
    runs under an inter-process lock beside the file, and a write takes the file as it is
    then and changes in it only what this instance changed since it last read or wrote it.

    The set is a juce::PropertySet, so the framework's Standalone window can use it as it
    would use a properties file. */
class PX_SettingsFile : public juce::PropertySet,
                        private juce::Timer
{
public:
    /** A file below this size is never refused for its size: room for what another version
        of the program may have kept in it beside the known properties. */
    static constexpr size_t minFileSizeLimit = PX_XmlReader::maxTextSize;

    /** How many files set aside beside the settings file are kept: the newest. */
    static constexpr int numSetAsideFilesKept = 3;

    /** The longest a load or a save waits for another holder of the lock. They run on
        threads a user or a host waits on (a program's start, a host's save, an instance
        built or deleted), and a holder that hangs or was stopped must not stall them: past
        this, the file is read but not written, as when the lock cannot be opened. A real
        holder reads or writes one file meanwhile, which takes far less. */
    static constexpr int lockWaitLimitMs = 2000;

    /** What a known property's value must be for it to be taken. An empty value passes every
        kind: it is what the framework writes for a missing XML element. */
    enum class Kind
    {
        memoryBlockText,   // the framework's memory-block text form ("<count>.<characters>")
        binaryXmlBlock,    // memory-block text of a block that starts with the framework's
                           // binary XML form, whose text the XML gate takes
        xmlElement,        // one element of the given tag, text the XML gate takes
        text               // any text
    };

    struct Property
    {
        const char* name;
        Kind kind;
        /** The most bytes its VALUE element may take in the file, as written there. Bounding
            each one bounds the work of reading it: the framework's reader appends each
            character reference to its text one at a time, copying the text each time. It
            must cover the largest value the program writes (valueElementBytes). */
        size_t maxBytes;
        /** The element's tag, for Kind::xmlElement. */
        const char* xmlTag = nullptr;
    };

    /** The bytes of a VALUE element that carries a value of valueBytes (as written, escaped)
        in its attribute: '<VALUE name="' name '" val="' value '"/>'. */
    static constexpr size_t valueElementBytes (size_t nameBytes, size_t valueBytes) noexcept
    {
        return 13 + nameBytes + 7 + valueBytes + 3;
    }

    /** The length of the framework's memory-block text of a block of numBytes: the decimal
        count, a full stop and a character for every six bits. */
    static constexpr size_t memoryBlockTextBytes (size_t numBytes) noexcept
    {
        size_t digits = 1;

        for (auto n = numBytes; n >= 10; n /= 10)
            ++digits;

        return digits + 1 + (numBytes * 8 + 5) / 6;
    }

    /** The file, its known properties and the name of the inter-process lock that guards it
        (its lock file lies beside the file); the wait for that lock is measured on the clock
        given, which must outlive this object. */
    PX_SettingsFile (const juce::File& file, std::vector<Property> knownProperties, const juce::String& lockName,
                     const PX_MillisecondClock& clock = PX_MillisecondClock::system());
    ~PX_SettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }

    enum class Outcome
    {
        loaded,       // the known properties that the file holds and that pass their checks
                      // were taken (getDroppedNames lists those that did not)
        missing,      // there is no file: nothing was taken
        unreadable    // nothing was taken: not a regular file, too large, no properties
                      // document, cut short, or a document type or another declaration
    };

    /** Reads the file, whole, once: the known properties that pass their checks replace those
        of the set; names the owner does not know are dropped unread (and go at the next save).
        When a known value failed and the file can be written, the file as it was is kept
        beside it (getKeptCopy) and written again at once without that value. Runs under the
        lock; when the lock cannot be had the file is still read (it is always replaced in one
        step), but nothing is written to it (isLockAvailable). */
    Outcome load();

    /** The known names whose values the last load() dropped, in the file's order. */
    const juce::StringArray& getDroppedNames() const noexcept { return droppedNames; }
    /** The copy of the file as it was before load() dropped a value, or File() when none
        was made. */
    const juce::File& getKeptCopy() const noexcept { return keptCopy; }

    /** False when the inter-process lock could not be had at the last load or save (a
        folder that cannot be written, a lock file of another user, another holder that kept
        it past lockWaitLimitMs): then nothing is saved, since a write could undo another
        instance's. */
    bool isLockAvailable() const noexcept { return lockAvailable; }
    /** True when the last load or save gave up waiting for another holder of the lock. */
    bool isLockHeldElsewhere() const noexcept { return lockHeldElsewhere; }
    /** True while a load or a save of this process waits for another holder of the lock. */
    bool isWaitingForTheLock() const { return processLock.isWaitedFor(); }
    /** The next load or save waits its full lockWaitLimitMs for the lock even while the
        holder a wait gave up on still holds it: the user asked to wait for it again. */
    void waitAgainForTheLock() { processLock.waitAgainForItsHolder(); }
    /** The file held locked while the file is read or written. */
    const juce::File& getLockFile() const noexcept { return processLock.getLockFile(); }

    /** Renames a file that could not be read beside itself ("<name>.unreadable", or the next
        free "<name>(N).unreadable"), so nothing of it is lost and it is not met again; only
        the newest numSetAsideFilesKept of those are kept. The new file, or File() when it
        could not be renamed: then it is never overwritten by save(). */
    juce::File setAside();

    /** Whether save() can write the file now. A file made read-only is never replaced. */
    PX_PlainFile::Writability getWritability() const { return PX_PlainFile::getWritability (file); }

    /** The value of a known property in the file as it is now (read again, under the lock),
        or an empty text when it holds none that passes its check. The set is not changed. */
    juce::String readCurrentValue (const juce::String& name);

    /** The value of the property as this instance last read it from the file or wrote it
        there (empty when the file held none): what save() compares with to know what this
        instance changed. Where it asks before replacing another program's changes, a value
        it kept of another program's is not its own: the value before that. */
    juce::String getStoredValue (const juce::String& name) const;
    /** Whether the file held the property when this instance last read or wrote it. */
    bool hasStoredValue (const juce::String& name) const;

    /** Writes the set in the framework's properties-file form (a Kind::xmlElement value as
        a child element, every other as the attribute "val"), replacing the file in one step.
        Under the lock, the file is read again first: each property this instance did not
        change since it last read or wrote the file keeps the file's present value, so what
        another instance wrote meanwhile stays. False when it cannot be written
        (getWritability), when the lock cannot be had, when a file that could not be read
        stands there, when writing fails, or after stopSaving (getLastSaveProblem says
        which). The wait for the lock holds nothing of the set, so a save may run on a
        thread of its own while the set's owner goes on using it. */
    bool save();
    /** save() when a property changed since the last load or save. */
    bool saveIfNeeded();

    /** Why the last save() wrote nothing. */
    enum class SaveProblem
    {
        none,                    // it wrote the file
        lockHeldElsewhere,       // another holder kept the lock past lockWaitLimitMs
        lockCannotBeOpened,      // the lock file cannot be opened
        readOnlyFile,            // as getWritability says
        folderNotWritable,
        notAFile,
        unreadableFileInPlace,   // a file that could not be read stands there and is kept
        writeFailed,             // writing or keeping a copy beside it failed
        diskFull,                // so, for lack of room (the file stays as it was)
        stopped,                 // stopSaving() was called
        changedElsewhere         // another program changed a value this one changed too
                                 // (setAsksBeforeReplacingOthersChanges)
    };
    SaveProblem getLastSaveProblem() const;

    /** Nothing more is written to the file through this object, however its values change
        later: the user chose to lose what was not saved. */
    void stopSaving();

    /** With true, a save that finds a value another program changed in the file since this
        object read or wrote it, which this object changed too (to something else), writes
        nothing and says so (SaveProblem::changedElsewhere), so that the owner can ask the
        user; by default this object's value wins, as with one program on the file. */
    void setAsksBeforeReplacingOthersChanges (bool asks);
    /** The next save writes this object's values over those another program changed: the
        user chose to. */
    void replaceOthersChangesAtTheNextSave();

    /** With a delay of 0 or more, a change is saved that many milliseconds later on the
        message thread, as the framework's properties file does; by default (-1) changes wait
        for save(). */
    void setSaveDelay (int milliseconds);

    /** Whether a known property's value passes its check: what load() asks of each one. */
    static bool isAcceptableValue (const Property& property, const juce::String& value);

    /** The framework's memory-block text form, with a count its characters can fill. */
    static bool isMemoryBlockText (const juce::String& text);

protected:
    void propertyChanged() override;

private:
    /** The file's contents as read: the known values that pass their checks, and what else
        was found. */
    struct Reading;

    void timerCallback() override;
    const Property* findProperty (const juce::String& name) const;
    Reading read() const;
    /** Keeps the bytes beside the file under the next set-aside name; the new file or File(). */
    juce::File keepBeside (const juce::MemoryBlock& bytes);
    juce::File nextSetAsideFile() const;
    void removeOldSetAsideFiles (int numToKeep) const;
    bool write (const juce::StringPairArray& values);
    /** Replaces the target whole or leaves it as it was; notes whether it failed for lack
        of room. */
    bool writeWhole (const juce::File& target, const void* data, size_t size);
    /** What the last write that failed found. */
    SaveProblem writeProblem() const;
    /** Enters the lock for a load or a save, waiting at most lockWaitLimitMs, and notes how
        it went (isLockAvailable, isLockHeldElsewhere). */
    bool enterLockForUse();
    /** What keeps the file from being written, other than the lock. */
    SaveProblem findFileProblem() const;

    const juce::File file;
    const std::vector<Property> known;
    const size_t maxFileSize;             // the largest file read: the known properties at their bounds, and room beside them
    PX_InterProcessLock processLock;
    juce::StringPairArray stored;         // the values as last read from or written to the file
    juce::StringPairArray ownView;        // as last read, or written from this instance's own values
    juce::uint64 storedHash = 0;          // of the file's bytes as then
    juce::StringArray droppedNames;
    juce::File keptCopy;
    bool needsWriting = false;
    bool unreadableFileInPlace = false;   // load() refused it and it was not set aside
    std::atomic<bool> lockAvailable { true };   // set while the set itself may be busy
    std::atomic<bool> lockHeldElsewhere { false };
    bool savingStopped = false;
    bool lastWriteFoundTheDiskFull = false;
    bool asksBeforeReplacingOthers = false, replacesOthersOnce = false;
    SaveProblem lastSaveProblem = SaveProblem::none;
    int saveDelayMs = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_SettingsFile)
};
