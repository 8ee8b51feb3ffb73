/*
 * Tests what each kind of undo record stores and gives back: names, comments, whole data blocks,
 * Multi operations with their parts, and single values. Recording does not write the new name,
 * comment or data, so a test records first, while the program still holds the old state, and then
 * makes the change itself. Undo and redo are checked in the programs and in the batches of triples
 * that reach the recording manager. Taking the batches empties the recorder, so tests do it just
 * before the step they examine. Knob moves are committed by hand with the fixture's clock.
 */
#include <cstring>
#include <functional>
#include <vector>

#include "support/TestControls.h"
#include "UndoFixture.h"

namespace
{
    using Triples = std::vector<UndoFixture::Triple>;
    using Batches = std::vector<Triples>;
    using testControls::cutoff;

    // Each part is added as a range of length one. The set keeps its values sorted, so the order
    // of the arguments is lost.
    juce::SparseSet<int> partsOf (std::initializer_list<int> parts)
    {
        juce::SparseSet<int> set;
        for (auto p : parts)
            set.addRange (juce::Range<int> (p, p + 1));
        return set;
    }
}

//==============================================================================
TEST (MultiUndoDataCollector, KeepsOneSlotPerCollectedPartInAscendingOrder)
{
    PX_MultiUndoDataCollector c (partsOf ({ 4, 1, 9 }));

    EXPECT_EQ (c.getNumMultipartsUsed(), 3);
    EXPECT_EQ (c.getMultipartId (0), 1);
    EXPECT_EQ (c.getMultipartId (1), 4);
    EXPECT_EQ (c.getMultipartId (2), 9);
    // A slot outside the three in use gives -1 on either side instead of reading past the end.
    EXPECT_EQ (c.getMultipartId (3), -1);
    EXPECT_EQ (c.getMultipartId (-1), -1);
    EXPECT_EQ (c.getFirstMultipartUsed(), 1);

    // The setters and getters for data take a part number, not a slot: 4 sits in slot 1 here.
    c.setPartRedoDataBlock (4, UndoFixture::filled (7));
    c.setPartRedoComment (4, "four");
    // Part 5 was not collected, so the write is dropped, and reading it below gives a null block
    // and an empty comment.
    c.setPartRedoComment (5, "ignored");
    ASSERT_NE (c.getPartRedoDataBlock (4), nullptr);
    EXPECT_EQ (*c.getPartRedoDataBlock (4), UndoFixture::filled (7));
    EXPECT_EQ (c.getPartRedoComment (4), "four");
    EXPECT_EQ (c.getPartRedoDataBlock (5), nullptr);
    EXPECT_EQ (c.getPartRedoComment (5), "");

    // An empty collector answers 0, the same as one whose first part is 0, so this result alone
    // does not tell whether parts were collected.
    EXPECT_EQ (PX_MultiUndoDataCollector ({}).getFirstMultipartUsed(), 0);
}

//==============================================================================
TEST (UndoRecords, NameAndCommentChangesOfASingle)
{
    UndoFixture f;
    auto& s = f.single (4);
    s.setName ("Old Name");
    s.setEditState (0);

    // The text is compared with the program's present name, and an equal one is refused with
    // false.
    EXPECT_FALSE (f.undo->recordProgramNameChange (4, "Old Name", false));
    EXPECT_EQ (f.entries (4), 1) << "the same name records nothing";

    ASSERT_TRUE (f.undo->recordProgramNameChange (4, "New Name", false));
    s.setName ("New Name");
    EXPECT_EQ (f.entries (4), 2);
    EXPECT_EQ (s.getUndoLevel(), 2);
    EXPECT_EQ (s.getEditState(), 1);
    EXPECT_EQ (f.undo->getDescription (4, 0), "Name changed to 'New Name");

    EXPECT_FALSE (f.undo->recordProgramCommentChange (4, "No Comment", false)) << "an empty comment shows the placeholder";
    ASSERT_TRUE (f.undo->recordProgramCommentChange (4, "bright pad", false));
    s.setComment ("bright pad");
    EXPECT_EQ (f.undo->getDescription (4, 0), "Comment changed to 'bright pad");

    // Clears out whatever recording sent, so the batches compared below come from undo alone.
    f.manager.activeSingle = 4;
    f.manager.takeBatches();

    f.undo->performUndo (4, 1, true);
    EXPECT_EQ (s.getRawComment(), "") << "the placeholder is never stored as the user's comment";
    EXPECT_EQ (f.manager.takeBatches(), (Batches { { { 0, 4, 12 } } })) << "a comment is not sent";

    f.undo->performUndo (4, 1, true);
    EXPECT_EQ (s.getName(), "Old Name") << "at once, not through the queue";
    // The state from before the first record comes back only now, after both entries are undone.
    EXPECT_EQ (s.getEditState(), 0);
    EXPECT_EQ (f.manager.takeBatches(), (Batches { { { 0, 4, 9 }, { 0, 4, 12 } } }));

    // Two steps in one call bring back the rename first and then the comment.
    f.undo->performRedo (4, 2, true);
    EXPECT_EQ (s.getName(), "New Name");
    EXPECT_EQ (s.getRawComment(), "bright pad");
    EXPECT_EQ (s.getEditState(), 1);
}

TEST (UndoRecords, SingleExchangesRestoreDataCommentAndEditState)
{
    UndoFixture f;
    auto& s = f.single (20);
    s.replaceDataBlock (UndoFixture::filled (0x11, "Before"), true);
    s.setComment ("");

    // as a received dump does it: record, then replace
    const auto received = UndoFixture::filled (0x22, "Received");
    // The comment passed here is the shown one, which for an empty comment is the placeholder. The
    // raw comment must still be empty after undo.
    f.undo->recordSingleProgramExchange (20, received, s.getComment(), "Replaced with 'Received'");
    s.replaceDataBlock (received, true);
    // Set after recording, as the state the next record finds. Undoing the part load has to return
    // to 2, not to 0 or 1.
    s.setEditState (2);

    const auto loaded = UndoFixture::filled (0x33, "Loaded");
    f.undo->recordSingleProgramPartLoad (20, loaded, "Part loaded from File 'x.osc'");
    s.replaceDataBlock (loaded, false);
    EXPECT_EQ (s.getEditState(), 1) << "a block load leaves the Single edited";

    f.manager.activeSingle = 20;
    f.manager.takeBatches();

    f.undo->performUndo (20, 1, true);
    EXPECT_EQ (UndoFixture::dataOf (s), received);
    EXPECT_EQ (s.getEditState(), 2);

    f.undo->performUndo (20, 1, true);
    EXPECT_EQ (UndoFixture::dataOf (s), UndoFixture::filled (0x11, "Before"));
    // The name was padded with spaces to ten characters, so they are trimmed before comparing.
    EXPECT_EQ (s.getName().trimEnd(), "Before");
    EXPECT_EQ (s.getRawComment(), "");
    EXPECT_EQ (s.getEditState(), 0);
    // Two separate undo calls send two batches, even though their contents are equal.
    EXPECT_EQ (f.manager.takeBatches(), (Batches { { { 0, 20, 9 }, { 0, 20, 12 } }, { { 0, 20, 9 }, { 0, 20, 12 } } }));

    f.undo->performRedo (20, 2, true);
    EXPECT_EQ (UndoFixture::dataOf (s), loaded);
    EXPECT_EQ (s.getEditState(), 1);
}

// Whatever replaces whole programs marks the session edited, so leaving it asks to save.
TEST (UndoRecords, EveryWholeProgramRecordMarksTheSessionEdited)
{
    // Shared by all cases, whose functions capture it by reference, so it has to outlive the loop
    // below.
    const auto received = UndoFixture::filled (0x22, "Received");

    struct Case
    {
        const char* what;
        std::function<void (UndoFixture&)> record;
    };

    const Case cases[] = {
        { "a bank load, one call for several Singles",
          [&] (UndoFixture& f) {
              // The three exchanges point at the same received bytes, which stay valid during the
              // call.
              std::vector<PX_UndoCore::SingleExchange> bank;
              for (int i = 30; i < 33; ++i)
                  bank.push_back ({ i, received.getData(), received.getSize(), "", "Replaced with File 'bank.syx'" });
              f.undo->recordSingleProgramExchanges (bank.data(), bank.size());
          } },
        { "a received Single dump or a pasted Single",
          [&] (UndoFixture& f) { f.undo->recordSingleProgramExchange (30, received, "", "Replaced with 'Received'"); } },
        { "a block file loaded into a Single",
          [&] (UndoFixture& f) { f.undo->recordSingleProgramPartLoad (30, received, "Part loaded from File 'x.osc'"); } },
        { "a received Multi dump",
          [&] (UndoFixture& f) {
              // The collector lives only as long as this function, so the engine must have taken
              // what it needs when the call returns.
              PX_MultiUndoDataCollector collector (partsOf ({ 0 }));
              collector.setMultiProgramUndoData (f.multi (3));
              collector.setMultiRedoDataBlock (received);
              f.undo->handleMultiProgramExchange (3, &collector);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UndoFixture f;
        // Cleared after the fixture is built and right before recording, so a set flag can come
        // only from the record.
        f.manager.sessionEdited = false;
        c.record (f);
        EXPECT_TRUE (f.manager.sessionEdited.load());
    }
}

TEST (UndoRecords, NameAndCommentChangesOfAMultiAndItsParts)
{
    UndoFixture f;
    f.manager.editMode = 1;
    f.manager.activeMulti = 1; // another Multi is active: the entries still go to Multi 3
    auto& m = f.multi (3);
    auto& p = f.part (2, 3);
    m.setName ("Multi Old");
    p.setName ("Part Old");

    ASSERT_TRUE (f.undo->recordProgramNameChange (3, "Multi New", true));
    m.setName ("Multi New");
    ASSERT_TRUE (f.undo->recordProgramCommentChange (3, "multi note", true));
    m.setComment ("multi note");
    // An equal part name is refused like an equal program name, so this call adds nothing to the
    // count below.
    EXPECT_FALSE (f.undo->recordMultipartNameChange (2, "Part Old", 3));
    ASSERT_TRUE (f.undo->recordMultipartNameChange (2, "Part New", 3));
    p.setName ("Part New");
    ASSERT_TRUE (f.undo->recordMultipartCommentChange (2, "part note", 3));
    p.setComment ("part note");

    // Four accepted changes and the bottom row make 5. The part's changes are counted with those
    // of its Multi, and Multi 1 keeps its bottom row alone.
    EXPECT_EQ (f.entries (3), 5);
    EXPECT_EQ (f.entries (1), 1);
    // Row 0 is the newest entry, the part's comment, so the part's rename is in row 1.
    EXPECT_EQ (f.undo->getDescription (3, 1), "Name changed Part3 to 'Part New'");
    EXPECT_EQ (f.undo->getDescription (3, 0), "Comment changed Part3 to 'part note'");
    EXPECT_EQ (p.getEditState(), 1);
    EXPECT_EQ (m.getEditState(), 1);

    f.undo->performUndo (3, 4, true);
    EXPECT_EQ (m.getName(), "Multi Old");
    EXPECT_EQ (m.getRawComment(), "");
    EXPECT_EQ (p.getName(), "Part Old");
    EXPECT_EQ (p.getRawComment(), "");
    EXPECT_EQ (p.getEditState(), 0);
    EXPECT_EQ (m.getEditState(), 0);
    // Four steps in one call are gathered into one batch that names the Multi and its part once
    // for each kind of triple, not once for each step.
    EXPECT_EQ (f.manager.takeBatches(), (Batches { { { 0, 3, 10 }, { 0, 2, 11 }, { 0, 3, 13 }, { 0, 2, 14 } } }));

    f.undo->performRedo (3, 4, false);
    EXPECT_EQ (m.getName(), "Multi New");
    EXPECT_EQ (m.getRawComment(), "multi note");
    EXPECT_EQ (p.getName(), "Part New");
    EXPECT_EQ (p.getRawComment(), "part note");
}

TEST (UndoRecords, UndoingARenameGivesBackTheNameFieldsOwnBytes)
{
    // Name bytes another tool wrote, which the name shows with stand-ins; a byte after the
    // zero that ends the name belongs to the field as well.
    const juce::uint8 foreign[] = { 'C', 'a', 'f', 0xe9, '\'', 0x01, 'X', 0xff, 0, 0x7f };
    // The field is compared as ten raw bytes, including those after the zero, which a comparison
    // of the shown names would miss.
    const juce::MemoryBlock foreignField (foreign, sizeof (foreign));
    // The length is given explicitly, so the block holds seven letters and three zeros; without it
    // the text would end at the first zero.
    const juce::MemoryBlock renamedField ("Renamed\0\0\0", 10);
    constexpr int otherByte = 1; // outside every kind's name field

    struct Case
    {
        const char* what;
        int editMode;
        // A part has no history of its own, so the entry for part 2 of Multi 3 is looked up under
        // 3.
        int history; // the program whose history holds the entry
        std::function<PX_Program&(UndoFixture&)> program;
        std::function<bool (UndoFixture&, const juce::String&)> record;
    };

    // The return type is written out because deduction would drop the reference, and the test
    // would then work on a copy of the program.
    const Case cases[] = {
        { "a Single", 0, 4, [] (UndoFixture& f) -> PX_Program& { return f.single (4); },
          [] (UndoFixture& f, const juce::String& n) { return f.undo->recordProgramNameChange (4, n, false); } },
        { "a Multi", 1, 3, [] (UndoFixture& f) -> PX_Program& { return f.multi (3); },
          [] (UndoFixture& f, const juce::String& n) { return f.undo->recordProgramNameChange (3, n, true); } },
        { "a part of a Multi", 1, 3, [] (UndoFixture& f) -> PX_Program& { return f.part (2, 3); },
          [] (UndoFixture& f, const juce::String& n) { return f.undo->recordMultipartNameChange (2, n, 3); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UndoFixture f;
        f.manager.editMode = c.editMode;
        auto& program = c.program (f);

        // The program as a load leaves it: its bytes as they came.
        auto block = UndoFixture::dataOf (program);
        // The name starts at a different place in each kind of program, so the program is asked
        // for the position.
        std::memcpy (static_cast<char*> (block.getData()) + program.getNameStartPos(), foreign, sizeof (foreign));
        program.replaceDataBlock (block, false);
        const auto shown = program.getName();
        ASSERT_TRUE (shown.containsChar (PX_Program::nameStandIn)) << shown;

        ASSERT_TRUE (c.record (f, "Renamed"));
        program.setName ("Renamed");
        // Kept to check that undo does not change the text: the undone entry stays in row 0 and
        // must still describe the rename.
        const auto description = f.undo->getDescription (c.history, 0);
        // An edit after the rename (the value queue writes the active program's values back
        // later): undoing the rename takes back the name alone.
        const auto edited = (juce::uint8) (program.getParameter (otherByte) ^ 0x55);
        program.setParameter (otherByte, edited);

        f.undo->performUndo (c.history, 1, true);
        EXPECT_EQ (program.getNameFieldBytes(), foreignField);
        EXPECT_EQ (program.getName(), shown);
        EXPECT_EQ (program.getParameter (otherByte), edited);
        EXPECT_EQ (f.undo->getDescription (c.history, 0), description);

        f.undo->performRedo (c.history, 1, true);
        EXPECT_EQ (program.getNameFieldBytes(), renamedField);
        EXPECT_EQ (program.getName(), "Renamed");
        EXPECT_EQ (program.getParameter (otherByte), edited);

        // Undo must work from the bytes stored in the entry. Reading them back from the shown name
        // would lose the foreign ones.
        f.undo->performUndo (c.history, 1, true);
        EXPECT_EQ (program.getNameFieldBytes(), foreignField) << "and again after a redo";
    }
}

TEST (UndoRecords, MultiOperationsRestoreTheMultiAndTheCollectedParts)
{
    // Each case records one Multi operation replacing parts 2 and 5 of the active Multi 6,
    // then undoes it.
    struct Case
    {
        // The flags say which parts of the old state undo brings back for this type. Where a flag
        // is false, the state set after recording must survive the undo.
        const char* what;
        int type;
        bool multiCommentRestored;
        bool partsRestored;
        bool multiDataRestored;
        Batches sent;
    };

    // Both lists run in ascending part order, though the collector is given 5 before 2. They
    // differ in the first triple, which is left out when the Multi's own data is not restored.
    const Batches partsAndMulti { { { 0, 6, 10 }, { 0, 2, 11 }, { 0, 5, 11 }, { 0, 6, 13 }, { 0, 2, 14 }, { 0, 5, 14 } } };
    const Batches partsOnly { { { 0, 2, 11 }, { 0, 5, 11 }, { 0, 6, 13 }, { 0, 2, 14 }, { 0, 5, 14 } } };

    const Case cases[] = {
        // clang-format off
        { "10 Multi and parts replaced", 10, true,  true,  true,  partsAndMulti },
        { "11 parts replaced",           11, false, true,  true,  partsAndMulti },
        { "12 parts linked",             12, false, false, true,  partsAndMulti },
        { "15 parts initialised",        15, false, true,  false, partsOnly },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UndoFixture f;
        f.manager.editMode = 1;
        f.manager.activeMulti = 6;
        auto& m = f.multi (6);
        // The name of a Multi starts at byte 4 here, not at 240 as in the blocks for the parts.
        m.replaceDataBlock (UndoFixture::filled (0x01, "Multi Was", 4), true);
        m.setComment ("multi before");
        f.part (2, 6).replaceDataBlock (UndoFixture::filled (0x02, "Two"), true);
        f.part (2, 6).setComment ("two before");
        f.part (5, 6).replaceDataBlock (UndoFixture::filled (0x05, "Five"), true);
        // Part 3 is not collected, so neither the record nor the undo may touch it.
        const auto untouched = UndoFixture::dataOf (f.part (3, 6));

        PX_MultiUndoDataCollector collector (partsOf ({ 5, 2 }));
        collector.setMultiProgramId (6);
        collector.setDescription ("2 Parts replaced");
        // The before-state is collected while the Multi and its parts still hold it; after the
        // replacement below it would be lost.
        collector.setMultiProgramUndoData (m);
        for (int p : { 2, 5 })
            collector.setMultipartUndoData (p, f.part (p, 6));
        collector.setMultiRedoDataBlock (UndoFixture::filled (0x40, "Multi Now", 4));
        collector.setMultiRedoComment ("multi after");
        collector.setMultiRedoEditFlag (1);
        for (int p : { 2, 5 })
        {
            // The fill tells the parts apart: 0x52 for part 2 and 0x55 for part 5.
            collector.setPartRedoDataBlock (p, UndoFixture::filled ((juce::uint8) (0x50 + p), "After"));
            collector.setPartRedoComment (p, "after");
            collector.setPartRedoEditState (p, 1);
        }

        // Type 10 has a call of its own, while the other types share one that takes the type as an
        // argument.
        if (c.type == 10)
            f.undo->handleMultiProgramExchange (6, &collector);
        else
            f.undo->handleMultipartDataBlockOperation (6, c.type, &collector);

        EXPECT_EQ (f.part (2, 6).getEditState(), 1) << "recording sets the collected parts' after-states";
        EXPECT_EQ (f.part (3, 6).getEditState(), 0);
        // Recording leaves data and comments alone, so the test now makes the replacement from the
        // same after-state the collector holds.
        m.replaceDataBlock (collector.getMultiRedoDataBlock(), false);
        m.setComment (collector.getMultiRedoComment());
        for (int p : { 2, 5 })
        {
            f.part (p, 6).replaceDataBlock (*collector.getPartRedoDataBlock (p), false);
            f.part (p, 6).setComment (collector.getPartRedoComment (p));
        }

        f.manager.takeBatches();
        f.undo->performUndo (6, 1, true);

        EXPECT_EQ (f.manager.takeBatches(), c.sent);
        // Only type 10 gives the Multi its old comment back; the others leave "multi after" in
        // place.
        EXPECT_EQ (m.getRawComment(), c.multiCommentRestored ? "multi before" : "multi after");
        EXPECT_EQ (UndoFixture::dataOf (m), c.multiDataRestored ? UndoFixture::filled (0x01, "Multi Was", 4) : UndoFixture::filled (0x40, "Multi Now", 4));
        // For type 12 the parts keep their later data and comments, although its batch still names
        // them.
        EXPECT_EQ (UndoFixture::dataOf (f.part (2, 6)), c.partsRestored ? UndoFixture::filled (0x02, "Two") : UndoFixture::filled (0x52, "After"));
        EXPECT_EQ (f.part (2, 6).getRawComment(), c.partsRestored ? "two before" : "after");
        EXPECT_EQ (UndoFixture::dataOf (f.part (3, 6)), untouched);

        f.undo->performRedo (6, 1, true);
        // Redo ends in the same after-state for all types: what undo restored is replaced again,
        // and what it left alone already matches.
        EXPECT_EQ (UndoFixture::dataOf (f.part (5, 6)), UndoFixture::filled (0x55, "After"));
        EXPECT_EQ (UndoFixture::dataOf (m), UndoFixture::filled (0x40, "Multi Now", 4));
    }
}

TEST (UndoRecords, ValuesOfTheActiveMultiGoThroughTheQueue)
{
    UndoFixture f;
    f.manager.editMode = 1;
    f.manager.activeMulti = 0;
    // The lookup counts parts from 1 here, so 6 is the part with index 5, which is the number seen
    // in the batch below.
    const int partCutoff = f.vst (cutoff, 6, 0);

    f.committedMove (0, partCutoff, 80, 70);
    f.manager.takeBatches();

    f.undo->performUndo (0, 1, true);
    // The old value 70 goes out first, in the same batch as the triples for Multi 0 and its part
    // 5.
    EXPECT_EQ (f.manager.takeBatches(), (Batches { { { partCutoff, 70, 4 }, { 0, 0, 13 }, { 0, 5, 14 } } }));
}

TEST (UndoRecords, MultiWideValuesAreQueuedForTheActiveMultiAndWrittenForAnother)
{
    UndoFixture f;
    f.manager.editMode = 1;
    const auto& controls = f.ifc().getControls();
    int tempo = -1;

    // Takes the first index outside page 0 that decodes to parameter 22. If there is none, the
    // variable stays -1 and the assertion below ends the test before it is used as an index.
    for (int i = 0; i < controls.getNumEntries() && tempo < 0; ++i)
    {
        juce::uint16 parameter = 0;
        int page = 0, part = 0;
        controls.decodeVstIndex (i, parameter, page, part);

        if (page != 0 && parameter == 22)
            tempo = i;
    }

    ASSERT_GE (tempo, 0);

    f.manager.activeMulti = 1;
    f.committedMove (1, tempo, 90, 80);
    f.manager.takeBatches();
    f.undo->performUndo (1, 1, true);
    // For the active Multi the old value 80 is sent with its index, and no part is named, because
    // the value belongs to the whole Multi.
    EXPECT_EQ (f.manager.takeBatches(), (Batches { { { tempo, 80, 4 }, { 0, 1, 13 } } }));

    // A committed move only tells the engine about the change. The test therefore writes 80 before
    // it and 90 after it, so undo has a real difference to take back.
    f.multi (2).setParameter (22, 80, 0);
    f.committedMove (2, tempo, 90, 80);
    f.multi (2).setParameter (22, 90, 0);
    f.undo->performUndo (2, 1, true);
    EXPECT_EQ (f.multi (2).getParameter (22, 0), 80) << "a Multi that is not active is written at once";
    EXPECT_EQ (f.multi (2).getEditState(), 0);
}
