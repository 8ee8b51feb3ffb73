/*
 * Stores Singles, Multis with their parts, splitter targets and lock flags in one little-endian
 * binary, restores them from it, and measures such a binary without touching a program. The order
 * is the Singles, the Multis with their parts, one splitter record per Multi, then the lock words.
 * write, restore and bytesAfterBinary each walk this order by hand, so a change to the layout has
 * to be made in all three. Programs are reached through a Store; ProcessorStore only notes which
 * undo histories to clear, and clearPendingUndo carries that out after the walk.
 */
#include "librarian/files/PX_SessionBinary.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/MidiChannelSplitter.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
    using Kind = PX_SessionBinary::Store::Kind;

    //==============================================================================
    /** Little-endian writer that appends to a block. The block is sized once for what the
        caller expects to write (a session binary is close to a megabyte written in small
        pieces, and every growth copies all of it) and trimmed to what was written when the
        writer goes; a wrong guess costs a copy, never a byte. */
    struct Writer
    {
        // Writing starts behind what the target already holds. The new space is left
        // uninitialised, which is harmless because the destructor cuts off whatever was not
        // written.
        Writer (juce::MemoryBlock& target, size_t expectedSize)
            : block (target), pos (target.getSize())
        {
            block.setSize (pos + expectedSize, false);
        }

        // Until this runs the block may be longer than its content, so the target's size is only
        // right once the writer is gone.
        ~Writer() { block.setSize (pos, false); }

        void int32 (int value)
        {
            const auto v = (juce::uint32) value;
            const juce::uint8 bytes[4] { (juce::uint8) v, (juce::uint8) (v >> 8), (juce::uint8) (v >> 16), (juce::uint8) (v >> 24) };
            this->bytes (bytes, 4);
        }

        void byte (juce::uint8 value) { bytes (&value, 1); }
        void bytes (const void* data, size_t size)
        {
            // memcpy must not get a null pointer even for a length of zero, so an empty run ends
            // here.
            if (size == 0)
                return;

            // Grows to one and a half times the need, so a low estimate does not copy the block at
            // each small piece: at 1000 bytes, adding 200 makes room for 1800.
            if (pos + size > block.getSize())
                block.setSize (pos + size + (pos + size) / 2, false);

            std::memcpy (static_cast<char*> (block.getData()) + pos, data, size);
            pos += size;
        }

        // The length counts bytes, not characters, and no terminator follows: "é" is stored as the
        // number 2 and two bytes.
        void text (const juce::String& text)
        {
            const auto* utf8 = text.toRawUTF8();
            const auto numBytes = utf8Length (text);
            int32 ((int) numBytes);
            bytes (utf8, numBytes);
        }

        /** A text's UTF-8 bytes, counted without decoding it: the framework keeps texts in
            UTF-8, which holds no zero byte. */
        static size_t utf8Length (const juce::String& text) { return std::strlen (text.toRawUTF8()); }

        juce::MemoryBlock& block;
        size_t pos;
    };

    //==============================================================================
    /** Bounded little-endian reader. Past the end an integer or a byte reads as 0 (a
        binary that simply ends early); a run of bytes longer than what remains is refused,
        never copied. */
    struct Reader
    {
        // A null pointer or a size of zero or less becomes an empty range, so the reads below need
        // no check of their own.
        Reader (const juce::uint8* d, int s) : data (d), size (d != nullptr && s > 0 ? (size_t) s : 0) {}

        // pos never passes size, so this unsigned subtraction cannot wrap.
        size_t remaining() const noexcept { return size - pos; }

        int int32() noexcept
        {
            if (remaining() < 4)
            {
                // Drops the one to three bytes left over, so that a following byte() also reads 0
                // instead of a piece of the broken number.
                pos = size;
                return 0;
            }

            const auto* p = data + pos;
            pos += 4;
            return (int) ((juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24));
        }

        juce::uint8 byte() noexcept
        {
            return remaining() > 0 ? data[pos++] : 0;
        }

        /** The next length bytes, or null (and nothing consumed) when fewer remain. */
        const juce::uint8* take (int length) noexcept
        {
            // The length is compared with what remains, not added to pos first, so a huge stored
            // length cannot overflow the test.
            if (length < 0 || (size_t) length > remaining())
                return nullptr;

            const auto* p = data + pos;
            pos += (size_t) length;
            return p;
        }

        // Not owned: the pointers take() returns are valid only as long as the caller's bytes.
        const juce::uint8* data;
        size_t size;
        size_t pos = 0;
    };

    /** One program record: data, comment, bookmark. False when a length runs past the end. */
    bool readProgramRecord (Reader& reader, PX_Program& program, const std::function<void()>& beforeData)
    {
        // The program is changed while the record is read: when the comment turns out too long,
        // the data block has already been replaced. A length of zero or less means no block, and
        // then beforeData is not called either.
        const auto dataLength = reader.int32();

        if (dataLength > 0)
        {
            const auto* bytes = reader.take (dataLength);

            if (bytes == nullptr)
                return false;

            // Called once the block is known to fit and before the old one is replaced, so a
            // record refused for its data length triggers no undo clear. Parts pass an empty
            // function.
            if (beforeData)
                beforeData();

            // A state from elsewhere may hold a longer block; a program keeps what the
            // program memory holds, so every state saved after it stays within its bound.
            program.replaceDataBlock (PX_ProgramFileFormat::fitProgramBlock (bytes, (size_t) dataLength), true);
        }

        const auto commentLength = reader.int32();

        if (commentLength > 0)
        {
            const auto* bytes = reader.take (commentLength);

            if (bytes == nullptr)
                return false;

            program.setComment (PX_ProgramFileFormat::textFromData (bytes, (size_t) commentLength));
        }

        // A record that ends before this byte reads as not bookmarked, whereas skipProgramRecord
        // refuses it.
        program.setBookmark (reader.byte() != 0);
        return true;
    }

    /** A program's data as a block record: its length, then the bytes, copied once. */
    void writeDataRecord (Writer& writer, const PX_Program& program)
    {
        // Length and bytes come from the same call, so the stored length matches the run that
        // follows it.
        program.readDataBlock ([&writer] (const void* bytes, size_t size) {
            writer.int32 ((int) size);
            writer.bytes (bytes, size);
        });
    }

    void writeProgramRecord (Writer& writer, PX_Program& program)
    {
        writeDataRecord (writer, program);
        writer.text (program.getComment());
        writer.byte (program.getBookmark() ? 1 : 0);
    }

    /** The bytes a program record takes as it stands. */
    size_t programRecordSize (const PX_Program& program)
    {
        // Two length words, the data, the comment and the bookmark byte: a 256-byte block with a
        // 10-byte comment takes 4 + 256 + 4 + 10 + 1 = 275 bytes.
        return 4 + (size_t) program.getDataBlockSize() + 4 + Writer::utf8Length (program.getComment()) + 1;
    }

    /** Skips one program record; false when it does not fit. */
    bool skipProgramRecord (Reader& reader)
    {
        const auto dataLength = reader.int32();
        if (dataLength > 0 && reader.take (dataLength) == nullptr)
            return false;

        const auto commentLength = reader.int32();
        if (commentLength > 0 && reader.take (commentLength) == nullptr)
            return false;

        // This also catches a record cut inside a length word: int32 then returns 0 and uses up
        // the rest, so no byte is left to take here.
        return reader.take (1) != nullptr;
    }
}

//==============================================================================
PX_SessionBinary::ProcessorStore::ProcessorStore (IfcProcessor& p, IfcAppManager& m)
    : processor (p), appManager (m)
{
}

// The binary holds as many programs as the lists show; the stores are never smaller.
int PX_SessionBinary::ProcessorStore::getNumSingles()
{
    return juce::jmin (processor.getSingleProgramManager().getNumRows(), (int) processor.getSingleProgs().size());
}

int PX_SessionBinary::ProcessorStore::getNumMultis()
{
    return juce::jmin (processor.getMultiProgramManager().getNumRows(), (int) processor.getMultiProgs().size());
}

int PX_SessionBinary::ProcessorStore::getNumParts() { return processor.getNumMultiparts(); }

PX_Program& PX_SessionBinary::ProcessorStore::getProgram (Kind kind, int index)
{
    switch (kind)
    {
        case Kind::single:
            return processor.getSingleProgram (index);
        // clang-format off
        case Kind::multi:  return processor.getMultiProgram (index);
        case Kind::part:   break;
        // clang-format on
    }

    // Only parts get here. Their index runs on across the Multis: with 16 parts each, part 3 of
    // Multi 2 is 2 * 16 + 3 = 35.
    return processor.getMultipartProgram (index);
}

MidiChannelSplitter& PX_SessionBinary::ProcessorStore::getSplitter (int multi)
{
    return processor.getMultiProgram (multi).getMidiChannelSplitter();
}

// Keeps each index once, in the order of first request: 3, 1, 3 leaves 3, 1. The flags in noted
// answer the duplicate test without searching order.
void PX_SessionBinary::ProcessorStore::PendingClears::note (int index)
{
    if (index < 0)
        return;   // no program has it: the engine would ignore it

    if ((size_t) index >= noted.size())
        noted.resize ((size_t) index + 1, false);

    if (! noted[(size_t) index])
    {
        noted[(size_t) index] = true;
        order.add (index);
    }
}

void PX_SessionBinary::ProcessorStore::clearUndo (int index, bool isMulti)
{
    (isMulti ? multisToClear : singlesToClear).note (index);
}

// Emptying both sets at the end makes a second call do nothing, until new clears are noted.
void PX_SessionBinary::ProcessorStore::clearPendingUndo()
{
    auto& undo = processor.getUndoCore();

    for (auto i : singlesToClear.order)
        undo.clearUndo (i, false);

    for (auto m : multisToClear.order)
        undo.clearUndo (m, true);

    singlesToClear = {};
    multisToClear = {};
}

void PX_SessionBinary::ProcessorStore::setSessionEditState (bool edited)
{
    appManager.setSessionEditState (edited);
}

//==============================================================================
void PX_SessionBinary::write (Store& store, juce::MemoryBlock& target)
{
    // The counts are taken once and steer every loop below, so the stored counts agree with the
    // number of records written.
    const auto numSingles = store.getNumSingles();
    const auto numMultis = store.getNumMultis();
    const auto numParts = store.getNumParts();

    // What the binary will take, counted first: a locked program that reverts below may
    // change it, which only costs the writer a growth.
    size_t expected = 4 + 8 + (size_t) juce::jmax (0, numSingles + numMultis) * 4;

    for (int i = 0; i < numSingles; ++i)
        expected += programRecordSize (store.getProgram (Kind::single, i));

    for (int m = 0; m < numMultis; ++m)
    {
        auto& multi = store.getProgram (Kind::multi, m);
        // programRecordSize covers the Multi's data, comment and bookmark, although the parts are
        // stored between them. The rest is its splitter record: index, target count, type byte and
        // four bytes per target.
        expected += programRecordSize (multi) + 4 + 4 + 1 + 4 * (size_t) store.getSplitter (m).getNumTargetParts();

        for (int p = 0; p < numParts; ++p)
            expected += programRecordSize (store.getProgram (Kind::part, m * numParts + p));
    }

    Writer writer (target, expected);

    writer.int32 (numSingles);

    for (int i = 0; i < numSingles; ++i)
    {
        auto& single = store.getProgram (Kind::single, i);

        // Saving is not read-only: a locked program is first put back, so that the binary holds
        // its reverted state, and its undo history is marked for clearing because the program has
        // changed under it.
        if (single.isLocked())
        {
            single.revertChanges();
            store.clearUndo (i, false);
        }

        writeProgramRecord (writer, single);
    }

    writer.int32 (numMultis);
    writer.int32 (numParts);

    for (int m = 0; m < numMultis; ++m)
    {
        auto& multi = store.getProgram (Kind::multi, m);

        if (multi.isLocked())
        {
            multi.revertChanges();
            store.clearUndo (m, true);
        }

        // Only the data goes here; the Multi's comment and bookmark follow its parts, so
        // writeProgramRecord does not fit this layout.
        writeDataRecord (writer, multi);

        for (int p = 0; p < numParts; ++p)
        {
            auto& part = store.getProgram (Kind::part, m * numParts + p);

            // Each part follows its own lock flag here. No undo clear is noted for it, as
            // clearUndo addresses Singles and Multis only.
            if (part.isLocked())
                part.revertChanges();

            writeProgramRecord (writer, part);
        }

        writer.text (multi.getComment());
        writer.byte (multi.getBookmark() ? 1 : 0);
    }

    for (int m = 0; m < numMultis; ++m)
    {
        auto& splitter = store.getSplitter (m);
        const auto numTargets = splitter.getNumTargetParts();

        // The record names its Multi, and restore goes by this index, not by position. Multi 2
        // with targets 0 and 5 is stored as 2, 2, 0, 5 and the type byte, 17 bytes in all.
        writer.int32 (m);
        writer.int32 (numTargets);

        for (int t = 0; t < numTargets; ++t)
            writer.int32 ((int) splitter.getTargetPart (t));

        writer.byte (splitter.getMessageType());
    }

    // One 32-bit word per program, Singles first. Parts have no word of their own: restore gives
    // them the lock of their Multi.
    for (int i = 0; i < numSingles; ++i)
        writer.int32 (store.getProgram (Kind::single, i).isLocked() ? 1 : 0);

    for (int m = 0; m < numMultis; ++m)
        writer.int32 (store.getProgram (Kind::multi, m).isLocked() ? 1 : 0);
}

// Applies each record as it is read and stops at the first that does not fit. Programs before that
// point keep their new content, later ones stay as they were, and the edit state is not reset. A
// caller that wants all or nothing can ask isComplete first, which changes nothing.
void PX_SessionBinary::restore (Store& store, const juce::uint8* data, int size, bool clearUndo, bool loadMultis)
{
    Reader reader (data, size);
    const auto numSingles = store.getNumSingles();

    // Nothing has been changed yet at this point. An empty binary reads as 0 and so ends here too,
    // unless the store has no Singles.
    if (reader.int32() != numSingles)
        return;

    for (int i = 0; i < numSingles; ++i)
    {
        auto& single = store.getProgram (Kind::single, i);

        if (! readProgramRecord (reader, single, [&] { if (clearUndo) store.clearUndo (i, false); }))
            return;

        // Unlocked for now; the lock words at the end of the binary decide again, if they are
        // there.
        single.lock (false);
    }

    // Without Multis the walk ends here, short of the lock words, so the Singles stay unlocked and
    // the edit state is left alone.
    if (! loadMultis)
        return;

    const auto numMultis = store.getNumMultis();
    const auto numParts = store.getNumParts();
    const auto storedMultis = reader.int32();
    const auto storedParts = reader.int32();

    // Both counts must match, because part indices are computed from numParts and a different
    // number would put parts into the wrong Multi.
    if (storedMultis != numMultis || storedParts != numParts)
        return;

    for (int m = 0; m < numMultis; ++m)
    {
        auto& multi = store.getProgram (Kind::multi, m);
        // Read by hand and not with readProgramRecord, since the part records lie between the
        // Multi's data and its comment.
        const auto dataLength = reader.int32();

        if (dataLength > 0)
        {
            const auto* bytes = reader.take (dataLength);

            if (bytes == nullptr)
                return;

            if (clearUndo)
                store.clearUndo (m, true);

            multi.replaceDataBlock (PX_ProgramFileFormat::fitProgramBlock (bytes, (size_t) dataLength), true);
        }

        for (int p = 0; p < numParts; ++p)
            if (! readProgramRecord (reader, store.getProgram (Kind::part, m * numParts + p), {}))
                return;

        const auto commentLength = reader.int32();

        if (commentLength > 0)
        {
            const auto* bytes = reader.take (commentLength);

            if (bytes == nullptr)
                return;

            multi.setComment (PX_ProgramFileFormat::textFromData (bytes, (size_t) commentLength));
        }

        multi.setBookmark (reader.byte() != 0);
        // Targets are added one by one further down, so the old ones have to go first. A binary
        // without splitter records leaves the Multi with none.
        store.getSplitter (m).clear();
        multi.lock (false);
    }

    bool intact = true;

    // A binary may end after the Multis: splitter records and lock words are then simply skipped.
    if (reader.remaining() > 0)
    {
        for (int record = 0; record < numMultis && intact; ++record)
        {
            const auto index = reader.int32();
            const auto numTargets = reader.int32();

            // A count beyond the bytes left is damage: the rest cannot be trusted.
            if (numTargets < 0 || (size_t) numTargets > reader.remaining() / 4)
            {
                intact = false;
                break;
            }

            // Targets of an unknown Multi are still read, though not applied, so that the reader
            // stays at the right place for the next record. A part number out of range is passed
            // over in the same way.
            const bool known = index >= 0 && index < numMultis;

            for (int t = 0; t < numTargets; ++t)
            {
                const auto part = reader.int32();

                if (known && part >= 0 && part < numParts)
                    store.getSplitter (index).addTargetPart ((unsigned int) part);
            }

            const auto messageType = reader.byte();

            if (known)
                store.getSplitter (index).setMessageType (messageType);
        }
    }

    // After a damaged splitter record the position of the lock words is unknown, so none are read
    // and the unlocking done above stands.
    if (intact && reader.remaining() > 0)
    {
        for (int i = 0; i < numSingles; ++i)
            store.getProgram (Kind::single, i).lock (reader.int32() > 0);

        for (int m = 0; m < numMultis; ++m)
        {
            // Words missing at the end read as 0, which means unlocked.
            const bool locked = reader.int32() > 0;
            store.getProgram (Kind::multi, m).lock (locked);

            for (int p = 0; p < numParts; ++p)
                store.getProgram (Kind::part, m * numParts + p).lock (locked);
        }
    }

    // Also reached when the splitter records were damaged, since the programs themselves have been
    // read in full by then.
    store.setSessionEditState (false);
}

// Extra bytes behind the binary are accepted here; isExactlyWhole refuses them.
bool PX_SessionBinary::isComplete (const juce::uint8* data, int size, int numSingles, int numMultis, int numParts)
{
    return bytesAfterBinary (data, size, numSingles, numMultis, numParts) >= 0;
}

bool PX_SessionBinary::isExactlyWhole (const juce::uint8* data, int size, int numSingles, int numMultis, int numParts)
{
    return bytesAfterBinary (data, size, numSingles, numMultis, numParts) == 0;
}

// Returns how many bytes follow the binary, or -1 when it is cut short or its counts differ from
// those given. It is stricter than restore: splitter records and lock words must be present. Multi
// indices and part numbers in the splitter records are not checked.
int PX_SessionBinary::bytesAfterBinary (const juce::uint8* data, int size, int numSingles, int numMultis, int numParts)
{
    Reader reader (data, size);
    constexpr int incomplete = -1;

    // The size is tested first because a missing word reads as 0 and would match an expected count
    // of 0.
    if (reader.remaining() < 4 || reader.int32() != numSingles)
        return incomplete;

    for (int i = 0; i < numSingles; ++i)
        if (! skipProgramRecord (reader))
            return incomplete;

    // The two reads rely on || working from left to right: Multis are stored before parts.
    if (reader.remaining() < 8 || reader.int32() != numMultis || reader.int32() != numParts)
        return incomplete;

    for (int m = 0; m < numMultis; ++m)
    {
        const auto dataLength = reader.int32();
        if (dataLength > 0 && reader.take (dataLength) == nullptr)
            return incomplete;

        for (int p = 0; p < numParts; ++p)
            if (! skipProgramRecord (reader))
                return incomplete;

        const auto commentLength = reader.int32();
        if (commentLength > 0 && reader.take (commentLength) == nullptr)
            return incomplete;

        if (reader.take (1) == nullptr)
            return incomplete;
    }

    for (int m = 0; m < numMultis; ++m)
    {
        if (reader.remaining() < 8)
            return incomplete;

        reader.int32();
        const auto numTargets = reader.int32();

        // The bound on numTargets comes before the multiplication, so numTargets * 4 cannot
        // overflow. With 10 bytes left, at most 2 targets pass.
        if (numTargets < 0 || (size_t) numTargets > reader.remaining() / 4
            || reader.take (numTargets * 4) == nullptr || reader.take (1) == nullptr)
            return incomplete;
    }

    // The lock words of every Single and Multi end the binary.
    const auto lockWords = (size_t) (numSingles + numMultis) * 4;

    if (reader.remaining() < lockWords)
        return incomplete;

    // With 1024 Singles and 128 Multis the lock words take 4608 bytes; if 4610 remain the result
    // is 2, which is complete but not exactly whole.
    return (int) (reader.remaining() - lockWords);
}

//==============================================================================
void PX_SessionBinary::write (IfcProcessor& processor, IfcAppManager& appManager, juce::MemoryBlock& target)
{
    ProcessorStore store (processor, appManager);
    write (store, target);
    // The undo histories are cleared only now, after the last program has been written.
    store.clearPendingUndo();
}

void PX_SessionBinary::restore (IfcProcessor& processor, IfcAppManager& appManager, juce::CriticalSection& managerLock,
                                const juce::uint8* data, int size, bool clearUndo, bool loadMultis)
{
    ProcessorStore store (processor, appManager);

    {
        // Held for the whole restore and released before the undo histories are cleared.
        const juce::ScopedLock sl (managerLock);
        restore (store, data, size, clearUndo, loadMultis);
    }

    // Runs even when restore stopped early, so programs replaced before that point still lose
    // their old undo steps.
    store.clearPendingUndo();
}
