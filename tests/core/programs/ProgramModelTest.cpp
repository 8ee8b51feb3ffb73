/*
 * Checks the behaviour the program classes share, from the raw byte container up to names, links,
 * locking, change counting and copying. Bytes go in through a block or a setter and are read back
 * as a copy of the whole block, so the tests see what is really stored and not just what a getter
 * reports. Listener tests have to pump the message loop before they count. The later tests run
 * copies and comparisons from two threads and decode name bytes that may not be valid text.
 */
#include <JuceHeader.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "support/ProcessorHarness.h"
#include "support/TestHelpers.h"

namespace
{
    juce::MemoryBlock makeBlock (size_t size, juce::uint8 fill = 0)
    {
        juce::MemoryBlock block (size);
        block.fillWith (fill);
        return block;
    }

    // Builds a block the size of a single program with the name at bytes 240 to 249 and 7
    // everywhere else. Later tests rely on that 7 as the untouched value of a parameter.
    juce::MemoryBlock singleBlockNamed (const char* name)
    {
        auto block = makeBlock (256, 7);
        auto* bytes = static_cast<char*> (block.getData());
        // Clearing the field first gives a short name its ending zero; otherwise the 7s of the
        // fill would follow it. A name of ten characters or more fills the field and has no ending
        // zero.
        memset (bytes + 240, 0, 10);
        memcpy (bytes + 240, name, juce::jmin ((size_t) 10, strlen (name)));
        return block;
    }

    // Reads from a copy of the stored block, past any parameter mapping. The position must lie
    // inside the block, as nothing is checked here.
    juce::uint8 byteAt (const PX_Program& p, int position)
    {
        juce::MemoryBlock block;
        p.getDataBlock (block);
        return static_cast<const juce::uint8*> (block.getData())[position];
    }

    /** Counts the change messages a broadcaster delivers. */
    using testHelpers::ChangeCounter;
}

TEST (ProgramData, ReadsAndWritesOnlyInsideTheBlock)
{
    ProgramData data (makeBlock (8, 1));

    struct Case
    {
        int position;
        juce::uint8 expected;
    } cases[] = { { -1, 0 }, { 0, 1 }, { 7, 1 }, { 8, 0 }, { 1000, 0 } };
    // Each position is read before it is written, so the expected value is the original 1 inside
    // the block and 0 outside. Only the writes to 0 and 7 take effect, and the size stays 8.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        EXPECT_EQ (data.getByte (c.position), c.expected);
        data.setByte (c.position, 9);   // ignored outside
    }

    EXPECT_EQ (data.getSize(), 8);
    EXPECT_EQ (data.getByte (0), 9);
    EXPECT_EQ (data.getByte (7), 9);
}

TEST (ProgramData, SectionsAreClippedToTheBlock)
{
    ProgramData data (makeBlock (10, 0));

    // Start, length, value: 6 with length 100 is cut to bytes 6 to 9. Starting at -3 with length 5
    // covers -3 to 1, of which only bytes 0 and 1 exist, so byte 2 must keep its 0.
    data.fillSection (6, 100, 5);
    data.fillSection (-3, 5, 4);
    EXPECT_EQ (data.getSize(), 10);
    EXPECT_EQ (data.getByte (0), 4);
    EXPECT_EQ (data.getByte (1), 4);
    EXPECT_EQ (data.getByte (2), 0);
    EXPECT_EQ (data.getByte (9), 5);

    const juce::uint8 source[20] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
    // The second argument is the position in the block, not in the source. Two bytes fit from 8
    // on, and they come from the start of the source: 1 and 2.
    data.copySection (source, 8, 20);
    EXPECT_EQ (data.getSize(), 10);
    EXPECT_EQ (data.getByte (8), 1);
    EXPECT_EQ (data.getByte (9), 2);

    EXPECT_FALSE (data.compareSection (makeBlock (10), 5, 10));  // past the end of both
    EXPECT_TRUE (data.compareSection (data.getDataBlock(), 0, 10));
}

TEST (ProgramData, CompareDataSkipsIndexesPastEitherBlock)
{
    ProgramData a (makeBlock (10, 1));
    auto other = makeBlock (20, 1);
    static_cast<juce::uint8*> (other.getData())[15] = 2;

    // Index 15 differs from the fill but exists only in the longer block, so it is skipped like
    // 300 and -4. An empty list has nothing to compare and counts as equal.
    EXPECT_TRUE (a.compareData (other, { 0, 9, 15, 300, -4 }));
    EXPECT_TRUE (a.compareData (other, {}));
    // Index 3 lies inside both blocks, so a difference there does count.
    static_cast<juce::uint8*> (other.getData())[3] = 2;
    EXPECT_FALSE (a.compareData (other, { 3 }));
}

TEST (Program, StartsUnchangedWithDefaults)
{
    PX_SingleProgram p (singleBlockNamed ("Init"));

    EXPECT_EQ (p.getEditState(), 0);
    EXPECT_EQ (p.getUndoLevel(), 1);
    EXPECT_FALSE (p.getBookmark());
    EXPECT_FALSE (p.isLocked());
    EXPECT_EQ (p.getNumLinks(), 0);
    // A program that was never given a comment answers with this text instead of an empty string.
    EXPECT_EQ (p.getComment(), juce::String ("No Comment"));
    EXPECT_EQ (p.getName(), juce::String ("Init"));
}

TEST (Program, UndoLevelNeverDropsBelowOneAndCommentIsCut)
{
    PX_SingleProgram p (makeBlock (256));

    // Values below 1 are raised to 1 rather than rejected, so the level is usable whatever was
    // passed in.
    for (int level : { 0, -5 })
    {
        p.setUndoLevel (level);
        EXPECT_EQ (p.getUndoLevel(), 1);
    }
    p.setUndoLevel (7);
    EXPECT_EQ (p.getUndoLevel(), 7);

    p.setComment (juce::String::repeatedString ("x", 600));
    EXPECT_EQ (p.getComment().length(), 512);
}

TEST (Program, SetNameFillsOnlyTheNameField)
{
    // The 0xAA fill marks the neighbours of the name field: bytes 239 and 250 must still hold it
    // after the name is written, while the unused rest of the field becomes zero.
    PX_SingleProgram p (makeBlock (256, 0xAA));
    p.setName ("Bass");

    EXPECT_EQ (byteAt (p, 239), 0xAA);
    EXPECT_EQ (byteAt (p, 240), 'B');
    EXPECT_EQ (byteAt (p, 243), 's');
    for (int i = 244; i < 250; ++i)
        EXPECT_EQ (byteAt (p, i), 0) << i;
    EXPECT_EQ (byteAt (p, 250), 0xAA);

    p.setName ("A name far too long");
    // Extracts the name from a copy of the block instead of asking for the current name, so this
    // checks that the stored bytes themselves were cut to ten characters.
    EXPECT_EQ (p.extractNameFromDataBlock ([&] { juce::MemoryBlock b; p.getDataBlock (b); return b; }()),
               juce::String ("A name far"));
}

TEST (Program, NameIsReadUpToTheFirstZeroAndTheRestCleared)
{
    auto block = singleBlockNamed ("ABC");
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    // Byte 243 keeps its zero, so the name ends there and the z bytes behind it are leftovers. The
    // constructor is expected to clear them.
    for (int i = 244; i < 250; ++i)
        bytes[i] = 'z';

    PX_SingleProgram p (block);
    EXPECT_EQ (p.getName(), juce::String ("ABC"));
    for (int i = 243; i < 250; ++i)
        EXPECT_EQ (byteAt (p, i), 0) << i;
}

TEST (Program, BlocksOfAnySizeNeverMakeItWriteOutsideTheBlock)
{
    // A short block would put the name field past its end; a long one is kept whole.
    for (size_t size : { (size_t) 1, (size_t) 10, (size_t) 244, (size_t) 250, (size_t) 300 })
    {
        // The name field of a single program is bytes 240 to 249. Size 244 cuts it after four
        // bytes, 250 ends exactly with it, and the two smallest sizes lack it altogether.
        SCOPED_TRACE ((int) size);
        PX_SingleProgram p (makeBlock (size, 3));
        EXPECT_EQ (p.getDataBlockSize(), (int) size);

        // Each of these calls aims at a place that some of the sizes do not have. The part outside
        // is dropped, and the block must neither grow nor shrink.
        p.setName ("Overflow!!");
        p.fillProgramDataBlock (1);
        p.setParameter (255, 9);
        p.setParameter (PX_SingleProgram::filterSelectParameter, 2);
        EXPECT_EQ (p.getDataBlockSize(), (int) size);

        p.replaceDataBlock (makeBlock (size, 4), true);
        EXPECT_EQ (p.getDataBlockSize(), (int) size);

        // A multi has its name at byte 4, so here the 10-byte block cuts the field. Parameter 78
        // of part 15 is in byte 255, which only the 300-byte block contains.
        PX_MultiProgram m (makeBlock (size, 3), 16);
        m.setName ("Overflow!!");
        m.setParameter (78, 1, 15);
        EXPECT_EQ (m.getDataBlockSize(), (int) size);
    }

    PX_SingleProgram p (singleBlockNamed ("Keep"));
    // A shorter block is taken over at its own size, without padding. Its name field is missing,
    // so the old name must go as well.
    p.replaceDataBlock (makeBlock (20, 5), false);
    EXPECT_EQ (p.getDataBlockSize(), 20);
    EXPECT_EQ (p.getName(), juce::String());
}

TEST (Program, ReplaceDataBlockTakesNameAndResetsEditStateOnRequest)
{
    PX_SingleProgram p (singleBlockNamed ("Old"));
    ChangeCounter ui, change;
    p.addUiUpdaterListener (&ui);
    p.addChangeListener (&change);

    // Changing the edit state tells neither listener, and an empty block is ignored altogether, so
    // both counts are still zero after the pump although a reset was requested.
    p.setEditState (1);
    p.replaceDataBlock ({}, true);
    ProcessorHarness::pump (10);
    EXPECT_EQ (p.getName(), juce::String ("Old"));
    EXPECT_EQ (p.getEditState(), 1);
    EXPECT_EQ (ui.count + change.count, 0);

    // The second argument decides whether the edit state returns to 0; the new data and name are
    // taken over either way.
    p.replaceDataBlock (singleBlockNamed ("New"), false);
    EXPECT_EQ (p.getEditState(), 1);
    p.replaceDataBlock (singleBlockNamed ("Newer"), true);
    ProcessorHarness::pump (10);
    EXPECT_EQ (p.getName(), juce::String ("Newer"));
    EXPECT_EQ (p.getEditState(), 0);
    EXPECT_GE (ui.count, 1);
    EXPECT_GE (change.count, 1);

    p.removeUiUpdaterListener (&ui);
    p.removeChangeListener (&change);
}

TEST (Program, LockKeepsTheFirstBackupAndRevertRestoresIt)
{
    PX_SingleProgram p (singleBlockNamed ("Orig"));
    p.setParameter (10, 60);
    p.revertChanges();   // never locked: no backup to go back to
    EXPECT_EQ (p.getParameter (10), 60);
    // This is the state the first lock saves: parameter 10 at 7 and the comment "first". Parameter
    // 11 still has the 7 of the block's fill, so all the later edits can be told from the backup.
    p.setParameter (10, 7);
    p.setComment ("first");
    p.lock (true);
    p.setParameter (10, 99);
    p.setComment ("edited");
    p.lock (true);      // already locked: the first backup stays
    p.setParameter (11, 98);
    p.setName ("Changed");

    p.revertChanges();
    EXPECT_EQ (p.getParameter (10), 7);
    EXPECT_EQ (p.getParameter (11), 7);
    EXPECT_EQ (p.getName(), juce::String ("Orig"));
    EXPECT_EQ (p.getComment(), juce::String ("first"));
    // Reverting restores the data but keeps the lock and its backup.
    EXPECT_TRUE (p.isLocked());

    p.setParameter (10, 50);
    p.lock (false);   // the backup goes with the lock
    p.revertChanges();
    EXPECT_EQ (p.getParameter (10), 50);
}

TEST (Program, EveryChangeOfWhatItStoresMovesTheChangeCountAndReadsDoNot)
{
    PX_SingleProgram p (singleBlockNamed ("Orig"));
    // A restored name comes as display text together with its raw bytes, so this list also covers
    // that second way of setting a name.
    const juce::uint8 nameBytes[] { 'A', 'b' };
    // The steps run in this order on one program, and the later ones need the earlier ones: the
    // revert has a backup only because of the lock before it, and the unlock needs that lock too.
    // A new step belongs where its precondition holds.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "setParameter", [&] { p.setParameter (10, 60); } },
        { "setName", [&] { p.setName ("Other"); } },
        { "restoreName", [&] { p.restoreName ("Ab", nameBytes, sizeof (nameBytes)); } },
        { "replaceDataBlock", [&] { p.replaceDataBlock (singleBlockNamed ("New"), true); } },
        { "fillProgramDataBlock", [&] { p.fillProgramDataBlock (3); } },
        { "setComment", [&] { p.setComment ("text"); } },
        { "setBookmark", [&] { p.setBookmark (true); } },
        { "lock", [&] { p.lock (true); } },
        { "setParameter while locked", [&] { p.setParameter (10, 61); } },
        { "revertChanges", [&] { p.revertChanges(); } },
        { "unlock", [&] { p.lock (false); } },
    };

    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        const auto before = p.getChangeCount();
        change();
        // Only a difference is required, not a step of one, so a change may move the count more
        // than once.
        EXPECT_NE (p.getChangeCount(), before);
    }

    // Taken after all the changes, so that nothing but the reads below could move it.
    const auto before = p.getChangeCount();
    juce::MemoryBlock block;
    p.getDataBlock (block);
    juce::ignoreUnused (p.getComment(), p.getBookmark(), p.isLocked(), p.getName(), p.getParameter (10));
    EXPECT_EQ (p.getChangeCount(), before);
}

TEST (Program, CopyOfALockedProgramRevertsToItsDataAtCopyTime)
{
    PX_SingleProgram source (singleBlockNamed ("Src"));
    source.setComment ("c");
    source.setBookmark (true);
    source.addLinkedProgramId (3);
    // The source's backup holds 7 for parameter 20, and the edit to 77 comes after it. The copy
    // takes the current data as its own backup, so its revert gives 77, not 7.
    source.lock (true);
    source.setParameter (20, 77);

    PX_SingleProgram copy (source);
    EXPECT_TRUE (copy.isLocked());
    EXPECT_TRUE (copy.getBookmark());
    juce::Array<int> copiedLinks;
    copy.getLinkedProgramIds (copiedLinks);
    EXPECT_EQ (copiedLinks, juce::Array<int> ({ 3 }));
    copy.setParameter (20, 1);
    copy.revertChanges();
    EXPECT_EQ (copy.getParameter (20), 77);
    EXPECT_EQ (copy.getRawComment(), juce::String());   // the backup comment is not copied
}

TEST (Program, CompareDataLooksAtListedBytesAndTheName)
{
    PX_SingleProgram a (singleBlockNamed ("Same"));
    PX_SingleProgram b (singleBlockNamed ("Same"));
    b.setParameter (50, 1);

    // Byte 50 differs but is not listed, and index 400 is outside the blocks, so both are passed
    // over. The name is compared even with an empty list, which is what the last check relies on.
    EXPECT_TRUE (a.compareData (b, { 10, 20, 400 }));
    EXPECT_FALSE (a.compareData (b, { 50 }));
    EXPECT_TRUE (a.compareData (b, {}));

    b.setName ("Samf");
    EXPECT_FALSE (a.compareData (b, {}));
}

TEST (Program, LinkListByValueAndIndex)
{
    PX_SingleProgram p (makeBlock (256));
    // An id is held once, so the second 5 adds nothing.
    p.addLinkedProgramId (5);
    p.addLinkedProgramId (5);
    p.addLinkedProgramId (8);
    EXPECT_EQ (p.getNumLinks(), 2);

    // The argument is an index, not an id: 3 is past the end and ignored, while removing 0 further
    // down takes out the id 6.
    p.removeLinkedProgramId (3);
    EXPECT_EQ (p.getNumLinks(), 2);
    // The result tells whether the list changed. It is false for the id already in that place and
    // for an index past the end.
    EXPECT_FALSE (p.setLinkedProgramId (0, 5));
    EXPECT_TRUE (p.setLinkedProgramId (0, 6));
    EXPECT_FALSE (p.setLinkedProgramId (2, 1));
    juce::Array<int> ids;
    p.getLinkedProgramIds (ids);
    EXPECT_EQ (ids, juce::Array<int> ({ 6, 8 }));

    p.removeLinkedProgramId (0);
    // The array still holds 6 and 8 from the call above; the result has to replace them, not be
    // appended.
    p.getLinkedProgramIds (ids);
    EXPECT_EQ (ids, juce::Array<int> ({ 8 }));
    p.clearProgramLinks();
    EXPECT_EQ (p.getNumLinks(), 0);
}

TEST (ProgramConcurrency, CopyingAndComparingTheSamePairFromTwoThreadsDoesNotDeadlock)
{
    PX_SingleProgram a (singleBlockNamed ("A"));
    PX_SingleProgram b (singleBlockNamed ("B"));
    std::atomic<int> done { 0 };

    // Comparing needs the data of both programs. With the pair swapped between the threads,
    // locking each program in argument order could leave each thread waiting for the other. The
    // copy also reads the program that the other thread is writing to.
    auto work = [&] (PX_SingleProgram& x, PX_SingleProgram& y) {
        for (int i = 0; i < 2000; ++i)
        {
            x.compareData (y, { 1, 2, 3 });
            PX_SingleProgram copy (y);
            // The index stays below 200, so the writes never reach the name field at byte 240.
            x.setParameter (i % 200, (juce::uint8) i);
        }
        ++done;
    };

    std::thread t1 (work, std::ref (a), std::ref (b));
    std::thread t2 (work, std::ref (b), std::ref (a));
    // A deadlock shows up as a test that hangs here, not as a failed expectation.
    t1.join();
    t2.join();
    EXPECT_EQ (done.load(), 2);
}

TEST (ProgramName, BytesFromOutsideShowOneStandInForEachCharacterAndStayAsTheyAre)
{
    const juce::String q = juce::String::charToString (PX_Program::nameStandIn);
    const auto yen = juce::String::charToString ((juce::juce_wchar) 0xa5);
    struct Case
    {
        const char* what;
        std::vector<juce::uint8> bytes;
        juce::String expected;
    };
    const Case cases[] = {
        { "plain name", { 'P', 'a', 'd', ' ', '1' }, "Pad 1" },
        { "the name ends at a zero byte", { 'X', 0, 'Y' }, "X" },
        { "two-byte name characters", { 0xC2, 0xB4, 'x', 0xCB, 0x86 }, juce::String::charToString ((juce::juce_wchar) 0xb4) + "x" + juce::String::charToString ((juce::juce_wchar) 0x2c6) },
        { "the three plain characters outside the set, and a control byte", { 0xC2, 0xA5, 0x7E, 0x27, 0x5E, 0x01, 0x7F }, yen + q + q + q + q + q },
        { "Latin-1 letter", { 'C', 'a', 'f', 0xE9, ' ', 'P', 'a', 'd' }, "Caf" + q + " Pad" },
        { "UTF-8 letter of another tool", { 'F', 'l', 0xC3, 0xB6, 't', 'e' }, "Fl" + q + "te" },
        { "UTF-8 four-byte character", { 0xF0, 0x9F, 0x98, 0x80, 'x' }, q + "x" },
        { "a lead byte at the very end", { 'A', 'B', 0xF0 }, "AB" + q },
        { "a character cut by the field's end", { 'a', 0xE2, 0x82 }, "a" + q + q },
        { "a character cut by a zero byte", { 0xC3, 0x00, 'z' }, q },
        { "half of a name character", { 0xC2 }, q },
        { "a lead byte without its pair", { 0xCB, 'a' }, q + "a" },
        { "overlong two- and three-byte forms", { 0xC0, 0x80, 0xE0, 0x80, 0x80 }, q + q + q + q + q },
        { "the longest overlong three-byte form", { 0xE0, 0x9F, 0xBF }, q + q + q },
        { "the longest overlong four-byte form", { 0xF0, 0x8F, 0xBF, 0xBF }, q + q + q + q },
        { "the shortest overlong four-byte form", { 0xF0, 0x80, 0x80, 0x80 }, q + q + q + q },
        { "a surrogate", { 0xED, 0xA0, 0x80 }, q + q + q },
        { "beyond U+10FFFF", { 0xF4, 0x90, 0x80, 0x80, 0xF5, 0x80 }, q + q + q + q + q + q },
        { "continuation bytes alone", { 0x80, 0xBF }, q + q },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Exactly as large as the bytes, so a read beyond them shows under the sanitizers.
        std::unique_ptr<juce::uint8[]> exact (new juce::uint8[c.bytes.size()]);
        std::copy (c.bytes.begin(), c.bytes.end(), exact.get());
        EXPECT_EQ (PX_Program::decodeNameBytes (exact.get(), (int) c.bytes.size()), c.expected);

        // A program with these name bytes shows the same name and keeps its bytes.
        if (c.bytes.size() <= 10)
        {
            juce::MemoryBlock block (256, true);
            block.copyFrom (c.bytes.data(), 240, c.bytes.size());
            PX_SingleProgram program (block);
            // The constructor clears what follows the first zero in the name field, while
            // replacing the data keeps it. The bytes are therefore put in again, or the 'Y' behind
            // the zero would be missing from the comparison below.
            program.replaceDataBlock (block, false);
            EXPECT_EQ (program.getName(), c.expected);
            juce::MemoryBlock kept;
            program.getDataBlock (kept);
            EXPECT_EQ (std::memcmp (kept.begin() + 240, block.begin() + 240, 10), 0);
        }
    }

    // A field longer than any name of the synthesizer: every byte still counts.
    {
        std::vector<juce::uint8> longField (200, 'a');
        longField[150] = '~';
        const auto decoded = PX_Program::decodeNameBytes (longField.data(), (int) longField.size());
        EXPECT_EQ (decoded, juce::String::repeatedString ("a", 150) + q + juce::String::repeatedString ("a", 49));

        const std::vector<juce::uint8> allReplaced (200, 0x80);
        EXPECT_EQ (PX_Program::decodeNameBytes (allReplaced.data(), (int) allReplaced.size()),
                   juce::String::repeatedString (q, 200));
    }

    // A null pointer gives an empty name whatever the length says, and so does a length of zero.
    EXPECT_EQ (PX_Program::decodeNameBytes (nullptr, 10), juce::String());
    EXPECT_EQ (PX_Program::decodeNameBytes ("abc", 0), juce::String());
}
