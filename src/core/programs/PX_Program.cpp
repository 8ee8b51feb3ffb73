/*
 * Keeps a program's raw bytes and its shown name together under one mutex and tells others when
 * they change. A load stores the bytes, decodes the name from them, counts the change, alerts the
 * link watcher and then posts the broadcaster notices. Text turns into bytes when a name is set;
 * on load and revert the bytes decide the text. Bookmark, comment and lock changes are counted
 * without alerting the watcher, and edits of the link list are not counted. The mutex is
 * recursive, so a caller holding it through getMutex can still call these methods.
 */
#include "core/programs/PX_Program.h"

// Leaves the name empty: a virtual call made here would not reach a derived class's name position,
// so the derived constructor has to read it.
PX_Program::PX_Program (const juce::MemoryBlock& block)
    : data (block)
{
}

PX_Program::PX_Program (const PX_Program& other)
    : PX_ClipboardObject()
{
    // Taking both mutexes in one step avoids a deadlock with a thread that copies or compares the
    // same two programs the other way round.
    std::scoped_lock both (mutex, other.mutex);

    bookmarked = other.bookmarked;
    locked = other.locked;
    name = other.name;
    comment = other.comment;
    links = other.links;
    data = other.data;
    // Atomics cannot be copied, so their values are loaded and stored one by one.
    editState = other.editState.load();
    undoLevel = other.undoLevel.load();

    if (locked)
        data.createBackup();
}

PX_Program::~PX_Program() = default;

//==============================================================================
juce::uint8 PX_Program::getParameter (int position) const
{
    const ScopedLock sl (mutex);
    return data.getByte (position);
}

void PX_Program::setParameter (int position, juce::uint8 value)
{
    const ScopedLock sl (mutex);
    data.setByte (position, value);
    announceDataChange();
}

void PX_Program::writeNameField (const juce::String& text)
{
    const auto start = getNameStartPos();
    const auto length = getNameLen();

    // fillSection and copySection clip to the block, so a short block is never overrun.
    data.fillSection (start, length, 0);

    const auto utf8 = text.toUTF8();
    // The limit counts UTF-8 bytes without the terminator. A ten-letter name fills a ten-byte
    // field with no zero after it; a shorter one ends in the zeros written above.
    const auto bytes = (int) juce::jmin ((size_t) length, strlen (utf8.getAddress()));
    data.copySection (utf8.getAddress(), start, bytes);
}

// Once a zero byte is met, the rest of the field becomes zero too: "AB", 0, "XY" turns into "AB"
// and zeros. Leftovers behind the end would otherwise make two equal names differ in compareData,
// which looks at the whole field.
void PX_Program::clearNameFieldTail()
{
    const auto start = getNameStartPos();
    const auto length = getNameLen();
    bool ended = false;

    for (int i = 0; i < length; ++i)
    {
        // setByte and getByte ignore positions outside the block.
        ended = ended || data.getByte (start + i) == 0;
        if (ended)
            data.setByte (start + i, 0);
    }
}

juce::String PX_Program::readNameField (const juce::MemoryBlock& block) const
{
    const auto start = getNameStartPos();
    const auto length = getNameLen();

    // The block must reach beyond the field's end: with start 240 and length 10, 251 bytes give a
    // name and 250 give an empty one. The sum is made in 64 bits so that it cannot overflow.
    if ((juce::int64) start + length >= (juce::int64) block.getSize() || start < 0 || length <= 0)
        return {};

    return decodeNameBytes (static_cast<const char*> (block.getData()) + start, length);
}

juce::String PX_Program::decodeNameBytes (const void* data, int numBytes)
{
    if (data == nullptr || numBytes < 1)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    // Names are written as UTF-8 of the name characters: three of them are two bytes long.
    struct Pair
    {
        juce::uint8 first, second;
    };
    constexpr Pair twoByteCharacters[] = { { 0xc2, 0xb4 }, { 0xc2, 0xa5 }, { 0xcb, 0x86 } };

    // How many bytes the well-formed UTF-8 character at i takes (another tool may write a
    // name as UTF-8), or 0: a byte that begins none, an overlong form, a surrogate, a code
    // point beyond U+10FFFF, or a character cut short by the field's end or its zero byte.
    auto utf8Length = [bytes, numBytes] (int i) -> int {
        // The lead byte alone fixes the length. 0xc0 and 0xc1 could start only overlong forms, and
        // bytes above 0xf4 only code points out of range, so they count as no lead byte.
        const auto b = bytes[i];
        const int length = b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3
                                                    : b >= 0xf0 && b <= 0xf4   ? 4
                                                                               : 0;

        if (length == 0 || i + length > numBytes)
            return 0;

        // Each following byte must have the form 10xxxxxx. A zero byte fails this, so a character
        // never reaches across the name's end.
        for (int k = 1; k < length; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return 0;

        // Four lead bytes also restrict the second byte: 0xe0 0x80 would be overlong, and 0xed
        // 0xa0 would begin a surrogate.
        const auto second = bytes[i + 1];
        const bool overlong = (b == 0xe0 && second < 0xa0) || (b == 0xf0 && second < 0x90);
        const bool outside = (b == 0xed && second >= 0xa0) || (b == 0xf4 && second >= 0x90);
        return overlong || outside ? 0 : length;
    };

    // The text is gathered as UTF-8 and made into a string once: a program's name is decoded
    // every time its data is replaced, so a bank load decodes hundreds of them. The text
    // is never longer than the bytes.
    constexpr int stackBytes = 64;
    char onStack[stackBytes];
    juce::HeapBlock<char> onHeap;
    char* out = onStack;

    if (numBytes > stackBytes)
    {
        onHeap.malloc ((size_t) numBytes);
        out = onHeap.get();
    }

    const char* const start = out;

    for (int i = 0; i < numBytes && bytes[i] != 0; ++i)
    {
        const auto b = bytes[i];

        if (b >= 0x20 && b < 0x7f)
        {
            // The plain characters, but not the three that the synthesizer shows otherwise.
            *out++ = b == '\'' || b == '^' || b == '~' ? nameStandIn : (char) b;
            continue;
        }

        bool paired = false;

        if (i + 1 < numBytes)
        {
            for (const auto& pair : twoByteCharacters)
            {
                if (b == pair.first && bytes[i + 1] == pair.second)
                {
                    *out++ = (char) pair.first;
                    *out++ = (char) pair.second;
                    paired = true;
                    // Skips the pair's second byte; the loop's own step passes the first.
                    ++i;
                    break;
                }
            }
        }

        if (paired)
            continue;

        // One stand-in for each character another tool meant, as the name is read: a
        // well-formed UTF-8 character is one, any other byte one of its own.
        *out++ = nameStandIn;
        // The loop adds one itself, hence the minus one. 0xe2 0x82 0xac has length 3, so i moves
        // on by 2 here and the three bytes show one "?". A lone 0x80 has length 0, which is raised
        // to 1, so just that byte is consumed.
        i += juce::jmax (1, utf8Length (i)) - 1;
    }

    return juce::String::fromUTF8 (start, (int) (out - start));
}

void PX_Program::setName (const juce::String& newName)
{
    const ScopedLock sl (mutex);
    name = newName;
    writeNameField (newName);
    announceDataChange();
    uiUpdater.sendChangeMessage();
}

juce::String PX_Program::getName() const
{
    const ScopedLock sl (mutex);
    return name;
}

juce::MemoryBlock PX_Program::getNameFieldBytes() const
{
    const ScopedLock sl (mutex);
    const auto start = getNameStartPos();
    // A block that ends inside the field gives what is there: 245 bytes with the field at 240 give
    // 5. A block ending before the field makes the count negative, which the test below catches.
    const auto count = juce::jmin (getNameLen(), data.getSize() - start);

    if (start < 0 || count <= 0)
        return {};

    return { static_cast<const char*> (data.getDataBlock().getData()) + start, (size_t) count };
}

void PX_Program::restoreName (const juce::String& shownName, const void* fieldBytes, size_t numBytes)
{
    const ScopedLock sl (mutex);
    const auto length = getNameLen();

    // The text is taken as given and not decoded from the bytes, since the two need not agree.
    name = shownName;
    // fillSection and copySection clip to the block, as writeNameField relies on.
    data.fillSection (getNameStartPos(), length, 0);
    data.copySection (fieldBytes, getNameStartPos(), (int) juce::jmin ((size_t) juce::jmax (0, length), numBytes));
    announceDataChange();
    uiUpdater.sendChangeMessage();
}

juce::String PX_Program::extractNameFromDataBlock (const juce::MemoryBlock& block) const
{
    const ScopedLock sl (mutex);
    return readNameField (block);
}

void PX_Program::replaceDataBlock (const juce::MemoryBlock& block, bool resetEditState)
{
    // The work is done in the overload below, which is not virtual: an override of this one is not
    // reached by callers that pass a pointer and size.
    replaceDataBlock (block.getData(), block.getSize(), resetEditState);
}

void PX_Program::replaceDataBlock (const void* bytes, size_t size, bool resetEditState)
{
    if (bytes == nullptr || size == 0)
        return;

    // Held to the end, so other threads that take the mutex never see the new bytes with the old
    // name or edit state.
    const ScopedLock sl (mutex);
    data.setData (bytes, size);

    if (resetEditState)
        setEditState (0);

    // The name shown comes from the bytes, which stay as they came: decoding a byte that is
    // no name character must never change the program's data.
    name = readNameField (data.getDataBlock());
    announceDataChange();
    changeBroadcaster.sendChangeMessage();
    uiUpdater.sendChangeMessage();
}

//==============================================================================
int PX_Program::getEditState() const
{
    // The value is atomic already; the mutex makes the reader wait until a running
    // replaceDataBlock has finished, so the state belongs to the bytes.
    const ScopedLock sl (mutex);
    return editState.load();
}

void PX_Program::setEditState (int state)
{
    // Stores the state without taking the mutex. A failed exchange reloads expected, so the loop
    // repeats until the value is in.
    auto expected = editState.load();
    while (! editState.compare_exchange_weak (expected, state))
    {}
}

int PX_Program::getUndoLevel() const
{
    const ScopedLock sl (mutex);
    return undoLevel.load();
}

void PX_Program::setUndoLevel (int level)
{
    // The clamp comes before the exchange, so no reader ever sees a level below 1, not even
    // briefly: 0 and -3 are both stored as 1.
    const auto stored = juce::jmax (1, level);
    auto expected = undoLevel.load();
    while (! undoLevel.compare_exchange_weak (expected, stored))
    {}
}

void PX_Program::setBookmark (bool bookmark)
{
    const ScopedLock sl (mutex);
    bookmarked = bookmark;
    // Counted so that keepers of a copy notice, but the link watcher is left alone, as links
    // compare bytes and names and not bookmarks.
    countChange();
}

bool PX_Program::getBookmark() const
{
    const ScopedLock sl (mutex);
    return bookmarked;
}

void PX_Program::setComment (const juce::String& text)
{
    const ScopedLock sl (mutex);
    comment = text.substring (0, maxCommentLength);
    countChange();
}

juce::String PX_Program::getComment() const
{
    // Made once: a session binary asks every program for its comment.
    static const juce::String noComment ("No Comment");
    const ScopedLock sl (mutex);
    return comment.isEmpty() ? noComment : comment;
}

juce::String PX_Program::getRawComment() const
{
    const ScopedLock sl (mutex);
    return comment;
}

//==============================================================================
int PX_Program::getNumLinks() const
{
    const ScopedLock sl (mutex);
    return links.size();
}

void PX_Program::addLinkedProgramId (int value)
{
    const ScopedLock sl (mutex);
    links.addIfNotAlreadyThere (value);
}

void PX_Program::removeLinkedProgramId (int index)
{
    const ScopedLock sl (mutex);
    if (juce::isPositiveAndBelow (index, links.size()))
        links.remove (index);
}

bool PX_Program::setLinkedProgramId (int index, int value)
{
    const ScopedLock sl (mutex);
    // The range test comes first because getUnchecked does not check the index. An equal value
    // returns false, which lets a caller act on real changes alone.
    if (! juce::isPositiveAndBelow (index, links.size()) || links.getUnchecked (index) == value)
        return false;

    links.set (index, value);
    return true;
}

void PX_Program::getLinkedProgramIds (juce::Array<int>& target) const
{
    const ScopedLock sl (mutex);
    target = links;
}

void PX_Program::clearProgramLinks()
{
    const ScopedLock sl (mutex);
    links.clear();
}

//==============================================================================
int PX_Program::getDataBlockSize() const
{
    const ScopedLock sl (mutex);
    return data.getSize();
}

void PX_Program::getDataBlock (juce::MemoryBlock& target) const
{
    const ScopedLock sl (mutex);
    const auto& block = data.getDataBlock();

    if (block.getSize() == 0)
        target.reset();
    else
        target.replaceAll (block.getData(), block.getSize());
}

void PX_Program::fillProgramDataBlock (juce::uint8 value)
{
    const ScopedLock sl (mutex);
    data.fillSection (0, data.getSize(), value);
    announceDataChange();
    changeBroadcaster.sendChangeMessage();
    uiUpdater.sendChangeMessage();
}

void PX_Program::revertChanges()
{
    const ScopedLock sl (mutex);
    // Without a backup this is false, and comment, name and change count stay as they are.
    if (! data.revertChanges())
        return;

    comment = backupComment;
    // The name is not backed up as text; it is decoded again from the restored bytes.
    name = readNameField (data.getDataBlock());
    announceDataChange();
    uiUpdater.sendChangeMessage();
}

void PX_Program::lock (bool shouldBeLocked)
{
    const ScopedLock sl (mutex);

    if (shouldBeLocked)
    {
        // Locking a locked program keeps the first backup. Lock, edit, lock again and revert leads
        // back to the state before the edit.
        if (! locked)
        {
            data.createBackup();
            backupComment = comment;
        }
        locked = true;
    }
    else
    {
        // Unlocking drops the backup, so edits made while locked stay and can no longer be
        // reverted.
        data.resetBackup();
        backupComment = {};
        locked = false;
    }

    countChange();
}

bool PX_Program::isLocked() const
{
    const ScopedLock sl (mutex);
    return locked;
}

bool PX_Program::compareData (const PX_Program& other, const juce::Array<int>& byteIndexes) const
{
    if (&other == this)
        return true;

    std::scoped_lock both (mutex, other.mutex);

    const auto& otherBlock = other.data.getDataBlock();
    // The name field is compared as raw bytes, not as shown text: two names that both show "?" can
    // still differ.
    return data.compareData (otherBlock, byteIndexes)
           && data.compareSection (otherBlock, getNameStartPos(), getNameLen());
}

//==============================================================================
void PX_Program::sendUiUpdateMessage()
{
    uiUpdater.sendChangeMessage();
}

// clang-format off
void PX_Program::addUiUpdaterListener (juce::ChangeListener* listener)       { uiUpdater.addChangeListener (listener); }
void PX_Program::removeUiUpdaterListener (juce::ChangeListener* listener)    { uiUpdater.removeChangeListener (listener); }
void PX_Program::addChangeListener (juce::ChangeListener* listener)          { changeBroadcaster.addChangeListener (listener); }
void PX_Program::removeChangeListener (juce::ChangeListener* listener)       { changeBroadcaster.removeChangeListener (listener); }
// clang-format on
