/*
 * Checks the binary form of a session that PX_SessionBinary writes and restores, over a small
 * store held in memory. Writing appends the Singles, the Multis with their parts, the splitters
 * and the lock flags; restoring walks the same order and fills a store, and isComplete tells
 * whether the bytes hold a whole binary for given counts. A typical test fills one FakeStore,
 * writes it, may cut or damage the bytes, restores them into a second store and compares. Writing
 * also changes its store: locked programs go back to the state they were locked in.
 */
#include "core/programs/MidiChannelSplitter.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/files/PX_SessionBinary.h"
#include <gtest/gtest.h>

#include <deque>
#include <vector>
#include "support/TestHelpers.h"

namespace
{
    // The values stay between 0 and 127, and two different first values below 128 give blocks that
    // differ in every byte. From 50, byte 11 is 127 and byte 12 wraps round to 6.
    juce::MemoryBlock filledBlock (juce::uint8 first)
    {
        juce::MemoryBlock block (256, true);
        for (int i = 0; i < 256; ++i)
            block[i] = (char) (juce::uint8) ((first + i * 7) & 0x7f);
        return block;
    }

    /** Small program memories (the counts come from the store, so a few programs show
        every section) with a record of the undo histories cleared. */
    struct FakeStore : PX_SessionBinary::Store
    {
        // Makes s Singles, m Multis and p parts for each Multi. The parts lie in one row, Multi
        // after Multi: with three parts each, index 4 is the second part of Multi 1.
        FakeStore (int s = 3, int m = 2, int p = 3) : numParts (p)
        {
            // clang-format off
            for (int i = 0; i < s; ++i)     singles.emplace_back (juce::MemoryBlock (256, true));
            for (int i = 0; i < m; ++i)     multis.emplace_back (juce::MemoryBlock (256, true), p);
            // clang-format on
            for (int i = 0; i < m * p; ++i) parts.emplace_back (juce::MemoryBlock (256, true));
        }

        // clang-format off
        int getNumSingles() override    { return (int) singles.size(); }
        int getNumMultis() override     { return (int) multis.size(); }
        int getNumParts() override      { return numParts; }
        // clang-format on

        PX_Program& getProgram (Kind kind, int index) override
        {
            // An index outside the store throws here, so a reader that runs past the counts fails
            // its test and touches no other memory.
            if (kind == Kind::single) return singles.at ((size_t) index);
            if (kind == Kind::multi) return multis.at ((size_t) index);
            return parts.at ((size_t) index);
        }

        // clang-format off
        MidiChannelSplitter& getSplitter (int multi) override   { return multis.at ((size_t) multi).getMidiChannelSplitter(); }
        // Only noted down, so a test can see whose history was to be cleared, and in which order.
        void clearUndo (int index, bool isMulti) override       { cleared.push_back ({ index, isMulti }); }
        void setSessionEditState (bool edited) override         { sessionEdited = edited; }
        // clang-format on

        /** Every program made different from the defaults. */
        void fill()
        {
            for (size_t i = 0; i < singles.size(); ++i)
            {
                singles[i].replaceDataBlock (filledBlock ((juce::uint8) i), true);
                // Each accented letter takes two bytes in UTF-8: "single 0" with its ending is 12
                // characters but 14 bytes, so a length counted in characters would show.
                singles[i].setComment ("single " + juce::String ((int) i) + juce::String::fromUTF8 (" \xc3\xa9t\xc3\xa9"));
                singles[i].setBookmark (i % 2 == 0);
            }
            for (size_t m = 0; m < multis.size(); ++m)
            {
                multis[m].replaceDataBlock (filledBlock ((juce::uint8) (50 + m)), true);
                multis[m].setComment ("multi " + juce::String ((int) m));
                multis[m].setBookmark (true);
            }
            for (size_t k = 0; k < parts.size(); ++k)
            {
                parts[k].replaceDataBlock (filledBlock ((juce::uint8) (90 + k)), true);
                parts[k].setBookmark (k % 3 == 1);
            }
            // Added out of order, so that sorting the targets on the way would be noticed.
            getSplitter (0).addTargetPart (2);
            getSplitter (0).addTargetPart (0);
            getSplitter (0).setMessageType (3);
            // Locking comes last: writing puts a locked program back to what it was when locked,
            // so a change made after this would be lost.
            singles.back().lock (true);
            multis.back().lock (true);
        }

        int numParts;
        // Adding at the end of a deque leaves the other elements where they are, so the program
        // types need not be movable.
        std::deque<PX_SingleProgram> singles;
        std::deque<PX_MultiProgram> multis;
        std::deque<PX_MultipartProgram> parts;
        std::vector<std::pair<int, bool>> cleared;
        // Starts as true, so a restore that gets through the programs shows by clearing it, and
        // one that stops early by leaving it.
        bool sessionEdited = true;
    };

    using testHelpers::dataOf;

    void expectSamePrograms (const PX_Program& a, const PX_Program& b)
    {
        EXPECT_EQ (dataOf (a), dataOf (b));
        EXPECT_EQ (a.getComment(), b.getComment());
        EXPECT_EQ (a.getBookmark(), b.getBookmark());
        EXPECT_EQ (a.isLocked(), b.isLocked());
    }

    using testHelpers::int32At;

    // Size of a program record with a 256-byte block and the given comment.
    size_t recordSize (const juce::String& comment) { return 4 + 256 + 4 + comment.getNumBytesAsUTF8() + 1; }
}

TEST (SessionBinary, RestoresEveryProgramSplitterAndLock)
{
    FakeStore source;
    source.fill();
    juce::MemoryBlock binary;
    PX_SessionBinary::write (source, binary);

    FakeStore target;
    PX_SessionBinary::restore (target, (const juce::uint8*) binary.getData(), (int) binary.getSize(), true, true);

    for (size_t i = 0; i < source.singles.size(); ++i) expectSamePrograms (source.singles[i], target.singles[i]);
    for (size_t i = 0; i < source.multis.size(); ++i) expectSamePrograms (source.multis[i], target.multis[i]);
    // The parts are compared field by field because their locks differ: the source locks its last
    // Multi but not that Multi's parts, and restoring hands the lock on to parts 3 to 5.
    for (size_t i = 0; i < source.parts.size(); ++i)
    {
        EXPECT_EQ (dataOf (source.parts[i]), dataOf (target.parts[i]));
        EXPECT_EQ (source.parts[i].getBookmark(), target.parts[i].getBookmark());
        EXPECT_EQ (target.parts[i].isLocked(), i >= 3) << "parts take their Multi's lock";
    }

    const auto& splitter = target.getSplitter (0);
    ASSERT_EQ (splitter.getNumTargetParts(), 2);
    EXPECT_EQ (splitter.getTargetPart (0), 2u);
    EXPECT_EQ (splitter.getTargetPart (1), 0u);
    EXPECT_EQ (splitter.getMessageType(), 3);
    EXPECT_EQ (target.getSplitter (1).getNumTargetParts(), 0);
    EXPECT_FALSE (target.sessionEdited);
    // Three Singles and two Multis; the parts are not among them.
    EXPECT_EQ (target.cleared.size(), 5u) << "every Single and Multi whose block was replaced";
}

// A comment in UTF-16 is read as 16-bit units; in a session or a host's state it may begin at
// any address, an odd one too, where they cannot be read as 16-bit numbers in place.
TEST (SessionBinary, AUtf16CommentReadsAtAnOddAddress)
{
    FakeStore source (1, 1, 1);
    source.singles[0].setComment ("abcdefgh");
    juce::MemoryBlock binary ("x", 1);   // one byte before the binary: its comment's address is odd
    PX_SessionBinary::write (source, binary);

    // The extra byte, the number of Singles, the data length, the data and the comment length add
    // up to 269, an odd offset.
    const size_t commentAt = 1 + 4 + 4 + 256 + 4;
    ASSERT_EQ (int32At (binary, commentAt - 4), 8);
    // The byte-order mark and three characters fill exactly the 8 bytes of "abcdefgh", so the
    // stored length stays right and nothing behind it moves.
    binary.copyFrom ("\xff\xfeP\0a\0d\0", (int) commentAt, 8);

    FakeStore target (1, 1, 1);
    // The binary proper begins after the extra byte, so the address goes up by one and the size
    // down by one.
    PX_SessionBinary::restore (target, static_cast<const juce::uint8*> (binary.getData()) + 1, (int) binary.getSize() - 1, false, true);
    EXPECT_EQ (target.singles[0].getComment(), "Pad");
}

TEST (SessionBinary, WritesTheDocumentedLayout)
{
    FakeStore store (1, 1, 1);
    store.singles[0].replaceDataBlock (filledBlock (1), true);
    store.singles[0].setBookmark (true);
    store.getSplitter (0).addTargetPart (3);
    store.getSplitter (0).addTargetPart (5);
    store.getSplitter (0).setMessageType (3);
    store.multis[0].lock (true);

    juce::MemoryBlock binary ("xy", 2);                 // the binary is appended
    PX_SessionBinary::write (store, binary);

    const juce::String noComment ("No Comment");
    size_t at = 2;
    EXPECT_EQ (int32At (binary, at), 1);                                    // S
    EXPECT_EQ (int32At (binary, at + 4), 256);                              // L
    EXPECT_EQ (memcmp ((const char*) binary.getData() + at + 8, filledBlock (1).getData(), 256), 0);
    EXPECT_EQ (int32At (binary, at + 264), 10);                             // C
    EXPECT_EQ (binary[at + 278], 1);                                        // bookmark
    // From 2 to 281: the count and one record of 4 + 256 + 4 + 10 + 1 = 275 bytes.
    at += 4 + recordSize (noComment);
    EXPECT_EQ (int32At (binary, at), 1);                                    // M
    EXPECT_EQ (int32At (binary, at + 4), 1);                                // P
    // The Multi's data stands before its part's record, its comment and bookmark after it. With
    // the two counts that is 558 bytes, up to offset 839.
    at += 8 + 4 + 256 + recordSize (noComment) + 4 + 10 + 1;               // the Multi record
    // The Multi's index, the number of targets, then the targets as they were added. They are
    // written as they stand: 3 and 5 lie beyond the one part this store has.
    const int splitter[] = { 0, 2, 3, 5 };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (int32At (binary, at + 4 * (size_t) k), splitter[k]);
    EXPECT_EQ (binary[at + 16], 3);
    at += 17;
    EXPECT_EQ (int32At (binary, at), 0);                                    // Single unlocked
    EXPECT_EQ (int32At (binary, at + 4), 1);                                // Multi locked
    // 839 + 17 + 8 = 864: nothing follows the lock flags.
    EXPECT_EQ (binary.getSize(), at + 8);
}

TEST (SessionBinary, WritingRevertsLockedPrograms)
{
    FakeStore store;
    store.singles[1].replaceDataBlock (filledBlock (7), true);
    store.singles[1].setComment ("kept");
    store.singles[1].lock (true);
    // Changed after locking, so this counts as an unsaved edit, which writing drops from the store
    // as well as from the binary.
    store.singles[1].replaceDataBlock (filledBlock (8), true);
    store.singles[1].setComment ("unsaved edit");
    // Locked while its block is still all zeros, so zeros are what it goes back to.
    store.parts[4].lock (true);
    store.parts[4].replaceDataBlock (filledBlock (9), true);
    // Reverting makes this one's record longer than the writer counted before it began.
    store.multis[0].setComment ("the comment the Multi had when it was locked, kept whole");
    store.multis[0].lock (true);
    store.multis[0].setComment ("x");

    juce::MemoryBlock binary;
    PX_SessionBinary::write (store, binary);

    EXPECT_EQ (dataOf (store.singles[1]), filledBlock (7));
    EXPECT_EQ (store.singles[1].getComment(), juce::String ("kept"));
    EXPECT_EQ (dataOf (store.parts[4]), juce::MemoryBlock (256, true));
    ASSERT_EQ (store.cleared.size(), 2u);
    EXPECT_EQ (store.cleared[0], std::make_pair (1, false)) << "the Single's and the Multi's histories; parts keep theirs";
    EXPECT_EQ (store.cleared[1], std::make_pair (0, true));

    juce::MemoryBlock again;
    PX_SessionBinary::write (store, again);
    EXPECT_EQ (binary, again) << "what was written while reverting is what the reverted programs write";

    FakeStore target;
    PX_SessionBinary::restore (target, (const juce::uint8*) binary.getData(), (int) binary.getSize(), false, true);
    EXPECT_EQ (dataOf (target.singles[1]), filledBlock (7));
    EXPECT_EQ (target.singles[1].getComment(), juce::String ("kept"));
    EXPECT_EQ (target.multis[0].getComment(), juce::String ("the comment the Multi had when it was locked, kept whole"));
}

TEST (SessionBinary, CountsThatDifferStopTheRead)
{
    FakeStore source;
    source.fill();
    juce::MemoryBlock binary;
    PX_SessionBinary::write (source, binary);
    const auto* bytes = (const juce::uint8*) binary.getData();

    {
        SCOPED_TRACE ("more Singles than the store holds");
        // The binary holds three Singles, this store four. The count comes before the records, so
        // not even the first Single is taken over.
        FakeStore target (4, 2, 3);
        PX_SessionBinary::restore (target, bytes, (int) binary.getSize(), true, true);
        EXPECT_EQ (dataOf (target.singles[0]), juce::MemoryBlock (256, true));
        EXPECT_TRUE (target.sessionEdited);
    }
    {
        SCOPED_TRACE ("other Multi count: the Singles are read, nothing after");
        // The number of Multis stands after the Single records: when 2 turns out not to be 5, the
        // Singles are already in the store.
        FakeStore target (3, 5, 3);
        PX_SessionBinary::restore (target, bytes, (int) binary.getSize(), true, true);
        EXPECT_EQ (dataOf (target.singles[2]), dataOf (source.singles[2]));
        EXPECT_EQ (dataOf (target.multis[0]), juce::MemoryBlock (256, true));
        EXPECT_TRUE (target.sessionEdited);
    }
    {
        SCOPED_TRACE ("Singles only");
        FakeStore target;
        PX_SessionBinary::restore (target, bytes, (int) binary.getSize(), true, false);
        EXPECT_EQ (dataOf (target.singles[2]), dataOf (source.singles[2]));
        EXPECT_EQ (dataOf (target.multis[0]), juce::MemoryBlock (256, true));
        EXPECT_TRUE (target.sessionEdited) << "the edited flag is left as it was";
    }
}

TEST (SessionBinary, ABinaryEndingAfterTheMultisLeavesSplittersEmptyAndPartLocksAlone)
{
    FakeStore source;
    source.fill();
    juce::MemoryBlock binary;
    PX_SessionBinary::write (source, binary);

    // Cut right after the Multi records: splitter records (0: 2 targets, 1: none) and the
    // lock flags (5 int32) are gone.
    const auto cut = binary.getSize() - (4 + 4 + 8 + 1) - (4 + 4 + 1) - 5 * 4;

    FakeStore target;
    // The target gets locks and a splitter target of its own, to tell what restoring resets from
    // what it leaves. Singles and Multis lose their locks and the splitters their targets, but a
    // part keeps its lock, as the bytes hold no flag for its Multi.
    target.singles[0].lock (true);
    target.multis[0].lock (true);
    target.parts[1].lock (true);
    target.getSplitter (1).addTargetPart (1);
    PX_SessionBinary::restore (target, (const juce::uint8*) binary.getData(), (int) cut, false, true);

    EXPECT_EQ (dataOf (target.parts[5]), dataOf (source.parts[5]));
    EXPECT_FALSE (target.singles[0].isLocked());
    EXPECT_FALSE (target.multis[0].isLocked());
    EXPECT_TRUE (target.parts[1].isLocked());
    EXPECT_EQ (target.getSplitter (0).getNumTargetParts(), 0);
    EXPECT_EQ (target.getSplitter (1).getNumTargetParts(), 0);
    // All programs came in, which is enough for restoring; isComplete is stricter and wants the
    // splitters and lock flags too.
    EXPECT_FALSE (target.sessionEdited);
    EXPECT_FALSE (PX_SessionBinary::isComplete ((const juce::uint8*) binary.getData(), (int) cut, 3, 2, 3));
}

TEST (SessionBinary, EveryTruncationIsReadSafelyAndOnlyTheWholeBinaryIsComplete)
{
    FakeStore source (2, 1, 2);
    source.fill();
    juce::MemoryBlock binary;
    PX_SessionBinary::write (source, binary);
    const auto* bytes = (const juce::uint8*) binary.getData();

    EXPECT_TRUE (PX_SessionBinary::isComplete (bytes, (int) binary.getSize(), 2, 1, 2));
    // The bytes are whole but not for these counts: the number of parts, or of Singles below, has
    // to be the one stored.
    EXPECT_FALSE (PX_SessionBinary::isComplete (bytes, (int) binary.getSize(), 2, 1, 3));
    EXPECT_FALSE (PX_SessionBinary::isComplete (bytes, (int) binary.getSize(), 1024, 1, 2));

    // Runs from no bytes to one byte short of the whole, so the cut falls at every place in every
    // field. Restoring has no expectation of its own here; it has to return.
    for (size_t size = 0; size < binary.getSize(); ++size)
    {
        SCOPED_TRACE (size);
        EXPECT_FALSE (PX_SessionBinary::isComplete (bytes, (int) size, 2, 1, 2));
        FakeStore target (2, 1, 2);
        PX_SessionBinary::restore (target, bytes, (int) size, true, true);
    }

    // A null pointer counts as no data, whatever size comes with it.
    PX_SessionBinary::restore (source, nullptr, 100, true, true);
    EXPECT_FALSE (PX_SessionBinary::isComplete (nullptr, 100, 2, 1, 2));
}

TEST (SessionBinary, DamagedLengthsAndCountsNeverReachPastTheBytes)
{
    FakeStore source (1, 1, 1);
    source.fill();
    juce::MemoryBlock binary;
    PX_SessionBinary::write (source, binary);

    // The Single's data length follows the number of Singles, and its comment length follows the
    // data, at offset 264.
    const size_t singleLength = 4, singleComment = 4 + 4 + 256;
    // Reckoned from the end: back over two lock flags (8 bytes) and the splitter record with its
    // two targets (17), then 4 forward past the Multi's index.
    const size_t splitterCount = binary.getSize() - 8 - (4 + 4 + 8 + 1) + 4;

    struct Case
    {
        const char* name;
        size_t offset;
        int value;
        // Whether isComplete has to refuse the bytes as well; for the negative data length only
        // restoring is checked.
        bool pastTheEnd;
    };
    // The large values also try the arithmetic: 1 << 29 targets of four bytes are 2147483648
    // bytes, one more than a 32-bit int can hold.
    const Case cases[] = {
        { "data length past the end", singleLength, 0x7fffffff, true },
        { "negative data length", singleLength, -5, false },
        { "comment length past the end", singleComment, 1 << 30, true },
        { "splitter count past the end", splitterCount, 1 << 29, true },
        { "negative splitter count", splitterCount, -1, true },
    };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.name);
        auto damaged = binary;
        auto* bytes = static_cast<juce::uint8*> (damaged.getData());
        // Lowest byte first, as the binary stores its numbers. The value becomes unsigned before
        // the shift, so a negative one gives its plain bytes.
        for (int k = 0; k < 4; ++k)
            bytes[c.offset + (size_t) k] = (juce::uint8) ((juce::uint32) c.value >> (8 * k));

        FakeStore target (1, 1, 1);
        PX_SessionBinary::restore (target, bytes, (int) damaged.getSize(), true, true);
        // Whatever length the bytes claim, the program keeps a block of 256 bytes.
        EXPECT_EQ (target.singles[0].getDataBlockSize(), 256);
        if (c.pastTheEnd)
        {
            EXPECT_FALSE (PX_SessionBinary::isComplete (bytes, (int) damaged.getSize(), 1, 1, 1));
        }
    }
}
