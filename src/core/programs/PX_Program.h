#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <mutex>

#include "core/programs/PX_ChangeUpdater.h"
#include "core/programs/PX_ClipboardObject.h"
#include "core/programs/PX_LinkWatcher.h"
#include "core/programs/ProgramData.h"

/** One sound program: the synthesizer's parameter block with the librarian's state
    beside it (name, comment, bookmark, lock with backup, links, edit state, undo level)
    and two change broadcasters: the UI updater for views, and the change broadcaster for
    the owner of the active program.

    Programs are shared between threads (the queue thread, MIDI input, job threads, undo,
    the views); every operation holds the program's own recursive mutex for its whole run.
    Operations on two programs take both mutexes together without a fixed order. */
class PX_Program : public PX_ClipboardObject
{
public:
    static constexpr int maxCommentLength = 512;

    /** What a name shows for a character outside the 95 name characters (other tools write
        such bytes into names). It is one of them, so the window draws it, every list, page
        and dialog shows the same text, a file named after the program takes it (as "_")
        and a rename that keeps it writes a byte the synthesizer shows. */
    static constexpr char nameStandIn = '?';

    /** The one way name bytes from outside (a dump, a file, a host state) become text: up to
        the first zero byte or numBytes, each of the 95 name characters kept and every other
        character shown as nameStandIn: one for each well-formed UTF-8 character, else one
        for each byte. The bytes themselves stay as they are. Never reads beyond numBytes;
        null or a count below 1 gives "". */
    static juce::String decodeNameBytes (const void* bytes, int numBytes);

    explicit PX_Program (const juce::MemoryBlock& block);
    /** Copies everything but the backup comment and the listeners; a locked copy takes its
        backup anew from its data. */
    PX_Program (const PX_Program& other);
    PX_Program& operator= (const PX_Program&) = delete;
    ~PX_Program() override;

    //==============================================================================
    virtual juce::uint8 getParameter (int position) const;
    virtual void setParameter (int position, juce::uint8 value);
    /** Stores the name and writes it into the block's name field, zero-padded. */
    virtual void setName (const juce::String& newName);
    juce::String getName() const override;
    /** The name field's bytes as the block holds them: what the program keeps of its name,
        which the text getName shows may not spell (see decodeNameBytes). Fewer bytes when
        the block ends inside the field, none when it ends before it. */
    juce::MemoryBlock getNameFieldBytes() const;
    /** Gives the name back as getName and getNameFieldBytes read it: the text shown, and the
        field's bytes exactly as given (zero past them). Only the name field changes, so the
        rest of the block keeps what was edited meanwhile. */
    void restoreName (const juce::String& shownName, const void* fieldBytes, size_t numBytes);
    virtual int getNameStartPos() const { return 240; }
    virtual int getNameLen() const { return 10; }
    /** Takes the block (an empty one is ignored), reads the name from it and announces
        the change. The backup is kept, so a locked program stays revertible. */
    virtual void replaceDataBlock (const juce::MemoryBlock& block, bool resetEditState);
    /** As above from bytes that lie elsewhere (a dump in a file's buffer), with no block made. */
    void replaceDataBlock (const void* bytes, size_t size, bool resetEditState);

    //==============================================================================
    /** 0 unchanged, 1 edited, 2 replaced by a dump received from the synthesizer. */
    int getEditState() const;
    void setEditState (int state);
    int getUndoLevel() const;
    /** A level below 1 is stored as 1. */
    void setUndoLevel (int level);

    void setBookmark (bool bookmark);
    bool getBookmark() const;

    /** The name held in a block of this kind, or empty when the block is too short. */
    juce::String extractNameFromDataBlock (const juce::MemoryBlock& block) const;

    /** Keeps the first 512 characters. */
    void setComment (const juce::String& text);
    /** "No Comment" when the comment is empty. */
    juce::String getComment() const;
    /** The comment as stored, empty when there is none. */
    juce::String getRawComment() const;

    //==============================================================================
    int getNumLinks() const;
    /** Appends the value unless it is there already. */
    void addLinkedProgramId (int value);
    /** Removes the entry at the index; an index outside the list is ignored. */
    void removeLinkedProgramId (int index);
    /** True when the index is in range and the entry changed. */
    bool setLinkedProgramId (int index, int value);
    void getLinkedProgramIds (juce::Array<int>& target) const;
    void clearProgramLinks();

    //==============================================================================
    int getDataBlockSize() const;
    void getDataBlock (juce::MemoryBlock& target) const;
    /** Calls fn (bytes, size) with the block under the program's mutex: a reader that keeps
        a copy of its own makes it once, with no block in between. */
    template <typename Fn>
    void readDataBlock (Fn&& fn) const
    {
        const ScopedLock sl (mutex);
        const auto& block = data.getDataBlock();
        fn (static_cast<const void*> (block.getData()), block.getSize());
    }
    /** Sets every byte, then announces the change on both broadcasters. */
    void fillProgramDataBlock (juce::uint8 value);

    /** Back to the data and comment of the moment of locking; nothing without a backup. */
    void revertChanges();
    void lock (bool shouldBeLocked);
    bool isLocked() const;

    /** True when the listed bytes (indexes past either block skipped) and the name
        fields are equal; an empty list compares the names alone. */
    bool compareData (const PX_Program& other, const juce::Array<int>& byteIndexes) const;

    //==============================================================================
    void sendUiUpdateMessage();
    void addUiUpdaterListener (juce::ChangeListener* listener);
    void removeUiUpdaterListener (juce::ChangeListener* listener);
    void addChangeListener (juce::ChangeListener* listener);
    void removeChangeListener (juce::ChangeListener* listener);

    PX_ChangeUpdater& getChangeBroadcaster() noexcept { return changeBroadcaster; }

    /** Who hears of every change of the bytes or the name (the link checker, for the
        programs of the stores); a copy hears nothing. Null stops the notices. */
    void setLinkWatcher (PX_LinkWatcher* watcher) noexcept { linkWatcher.store (watcher, std::memory_order_release); }

    /** Counts the changes of what the program stores (bytes, name, comment, bookmark,
        lock): a caller that keeps a copy of it knows the copy is current while the count
        stays, without reading the program again. Any thread. */
    juce::uint32 getChangeCount() const noexcept { return changeCount.load (std::memory_order_acquire); }

    /** The program's own mutex, for callers that must keep several operations together. */
    std::recursive_mutex& getMutex() const noexcept { return mutex; }

protected:
    using ScopedLock = std::lock_guard<std::recursive_mutex>;

    /** Writes the name field of the block; the caller holds the mutex. */
    void writeNameField (const juce::String& text);
    /** Zeroes the name field after its first zero byte; the name's own bytes stay as they are. */
    void clearNameFieldTail();
    juce::String readNameField (const juce::MemoryBlock& block) const;
    /** Counts the change and tells the link watcher that the bytes or the name changed; after
        every such write. */
    void announceDataChange() const noexcept
    {
        countChange();

        if (auto* watcher = linkWatcher.load (std::memory_order_acquire))
            watcher->linksMayHaveChanged();
    }

    void countChange() const noexcept { changeCount.fetch_add (1, std::memory_order_acq_rel); }

    mutable std::recursive_mutex mutex;
    juce::Array<int> links;
    bool bookmarked = false;
    bool locked = false;
    juce::String name;
    juce::String comment;
    juce::String backupComment;
    PX_ChangeUpdater uiUpdater;
    PX_ChangeUpdater changeBroadcaster;
    ProgramData data;
    std::atomic<int> editState { 0 };
    std::atomic<int> undoLevel { 1 };
    std::atomic<PX_LinkWatcher*> linkWatcher { nullptr };
    mutable std::atomic<juce::uint32> changeCount { 0 };

private:
    JUCE_LEAK_DETECTOR (PX_Program)
};
