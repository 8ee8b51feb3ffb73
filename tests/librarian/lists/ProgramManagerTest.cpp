/*
 * Tests the behaviour the program lists share, mostly through a small list of four names, and the
 * table that describes the three kinds of program. The small list counts how often it is asked to
 * hide a row, which tells a search that ran from one that was skipped. Lists of a real processor
 * step in where the result depends on active programs, MIDI program changes or painted rows. One
 * test reads the selection on a second thread while the main thread keeps changing it.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_ProgramKinds.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/TestHelpers.h"

namespace
{
    /** A list over a table of names that counts how often a row was asked whether to hide. */
    class NamedList : public PX_ProgramManager
    {
    public:
        // The base class is constructed before the member, so rowNames.size() is read while the
        // array is still full and only then is it moved into names.
        NamedList (IfcProcessor& p, IfcAppManager& m, juce::StringArray rowNames)
            : PX_ProgramManager (rowNames.size(), "TestList", p, m), names (std::move (rowNames)) {}

        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}

        // Counts before it compares, so a query is recorded whether or not the name matches.
        bool shouldHideRow (int row) override
        {
            ++rowsAsked;
            return ! nameMatchesSearch (names[row]);
        }

        juce::StringArray names;
        int rowsAsked = 0;
    };

    struct ListFixture
    {
        // Declared before the list, which is built from its processor and manager; the list is
        // therefore also destroyed first.
        ProcessorHarness harness;
        NamedList list { harness.processor(), harness.manager(), { "Bass One", "Lead Saw", "bassoon", "Pad" } };
    };

    using testHelpers::rows;

    // A SparseSet hands out its values in ascending order, so rows added as 3, 1 come back as 1,
    // 3.
    std::vector<int> toVector (const juce::SparseSet<int>& set)
    {
        std::vector<int> result;
        for (int i = 0; i < set.size(); ++i)
            result.push_back (set[i]);
        return result;
    }
}

TEST (ProgramList, ProgramIdOfAnIndex)
{
    struct Case
    {
        int index, bankSize;
        const char* id;
    };
    // The letter is index / bankSize and the number the remainder: 17 with banks of 16 gives bank
    // 1, number 1, so B001. Letters end at H, so index 2000, which is bank 15 and number 80, shows
    // a question mark.
    const Case cases[] = {
        { 0, 128, "A000" },
        { 127, 128, "A127" },
        { 128, 128, "B000" },
        { 1023, 128, "H127" },
        { 1024, 128, "?000" },
        { 2000, 128, "?080" },
        { 17, 16, "B001" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (PX_ProgramManager::getProgramId (c.index, c.bankSize), c.id);
    }
}

TEST (ProgramList, CategoryFiltersTurnOnFromZeroAndStoreMinusOneBelow)
{
    ListFixture f;
    struct Case
    {
        int given, stored;
        bool on;
    };
    // Category 0 is a real filter, which is why off is stored as -1 and other negative values are
    // brought to it.
    const Case cases[] = { { -5, -1, false }, { -1, -1, false }, { 0, 0, true }, { 7, 7, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        f.list.setCategory1 (c.given);
        f.list.setCategory2 (c.given);
        EXPECT_EQ (f.list.getCategory1(), c.stored);
        EXPECT_EQ (f.list.getCategory2(), c.stored);
        EXPECT_EQ (f.list.isCategory1On(), c.on);
        EXPECT_EQ (f.list.isCategory2On(), c.on);
    }
}

TEST (ProgramList, SearchAsksEveryRowOnlyWhileAFilterIsActive)
{
    ListFixture f;

    // With neither text nor category set no row is asked, and the table of hidden rows stays empty
    // instead of being filled with false.
    f.list.setItemTextToSearch ({});
    EXPECT_EQ (f.list.rowsAsked, 0);
    EXPECT_TRUE (f.list.getHiddenRows().empty());

    f.list.setItemTextToSearch ("BASS");
    EXPECT_EQ (f.list.rowsAsked, 4);
    // The search ignores case: rows 0 and 2, Bass One and bassoon, stay visible and the other two
    // are hidden.
    EXPECT_EQ (f.list.getHiddenRows(), (std::vector<bool> { false, true, false, true }));
    EXPECT_TRUE (f.list.isRowHidden (1));
    EXPECT_FALSE (f.list.isRowHidden (4)) << "a row past the table counts as shown";
    EXPECT_FALSE (f.list.isRowHidden (-1));

    // A category filter alone makes the search ask every row as well; the empty text is
    // found in every name.
    f.list.setItemTextToSearch ({});
    EXPECT_TRUE (f.list.getHiddenRows().empty());
    // Cleared so that the four queries expected next cannot be those left over from the BASS
    // search.
    f.list.rowsAsked = 0;
    f.list.setCategory2 (0);
    EXPECT_EQ (f.list.rowsAsked, 4);
    // This list looks only at the name, so the category hides nothing; the table still has one
    // entry for each row, unlike the empty one without a filter.
    EXPECT_EQ (f.list.getHiddenRows(), std::vector<bool> (4, false));

    f.list.setCategory2 (-1);
    EXPECT_TRUE (f.list.getHiddenRows().empty());
}

TEST (ProgramList, SearchSendsTheChangeMessage)
{
    ListFixture f;
    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter;

    f.list.addChangeListener (&counter);
    f.list.setItemTextToSearch ("pad");
    // Change messages are delivered later by the message loop, so the count rises only while
    // messages are pumped.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return counter.count > 0; }));
    // The counter is destroyed before the list, which would otherwise be left with a pointer to a
    // dead listener.
    f.list.removeChangeListener (&counter);
}

TEST (ProgramList, BatchMarksAddAndRemoveOnlyWhatIsGiven)
{
    ListFixture f;
    struct Step
    {
        bool add;
        juce::SparseSet<int> given;
        std::vector<int> expected;
    };
    // The steps build on one another. Adding rows that are already marked and removing rows that
    // are not, such as 0 and 5, must leave the marks as they were.
    const Step steps[] = {
        // clang-format off
        { true,  rows ({ 1, 2 }),    { 1, 2 } },
        { true,  rows ({ 2, 1 }),    { 1, 2 } },
        { true,  rows ({ 3 }),       { 1, 2, 3 } },
        { false, rows ({ 0, 5 }),    { 1, 2, 3 } },
        { false, rows ({ 2 }),       { 1, 3 } },
        { false, rows ({ 1, 3 }),    {} },
        // clang-format on
    };

    int n = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (n++);
        s.add ? f.list.addItemsToBatchProcessing (s.given) : f.list.removeItemsFromBatchProcessing (s.given);
        EXPECT_EQ (toVector (f.list.getBatchItems()), s.expected);
    }

    EXPECT_FALSE (f.list.isBatchItem (1));
}

TEST (ProgramList, EmptySelectionTakesTheActiveRowAndKeepsIt)
{
    ListFixture f;
    // The argument is the answer for an empty selection, so a caller can pick a value that is no
    // row.
    EXPECT_EQ (f.list.getFirstSelectedRow (-7), -7);

    EXPECT_EQ (toVector (f.list.getSelectedItemsOrSelect (-1)), std::vector<int> {}) << "no active program: nothing selected";
    // The fallback row is stored as the selection. That is why the later call with 3 still gives
    // 2: the selection is no longer empty.
    EXPECT_EQ (toVector (f.list.getSelectedItemsOrSelect (2)), std::vector<int> { 2 });
    EXPECT_EQ (toVector (f.list.getSelectedSet()), std::vector<int> { 2 }) << "the active row stays selected";
    EXPECT_EQ (toVector (f.list.getSelectedItemsOrSelect (3)), std::vector<int> { 2 });

    f.list.setSelectedItems (rows ({ 3, 1 }));
    EXPECT_EQ (toVector (f.list.getSelectedItemsOrSelect (0)), (std::vector<int> { 1, 3 }));
    // The first row is the lowest one, not the one given first: 3, 1 answers 1.
    EXPECT_EQ (f.list.getFirstSelectedRow (-1), 1);
}

TEST (ProgramList, SingleAndMultiListsSelectTheirActiveProgramWhenNothingIsSelected)
{
    ProcessorHarness h;
    // Two different ids show that each list falls back on the active program of its own kind.
    h.manager().activateSingleProgram (5);
    h.manager().activateMultiProgram (9);

    EXPECT_EQ (toVector (h.processor().getSingleProgramManager().getSelectedItems()), std::vector<int> { 5 });
    EXPECT_EQ (toVector (h.processor().getMultiProgramManager().getSelectedItems()), std::vector<int> { 9 });
}

TEST (ProgramList, ProgramChangeFromMidiActivatesTheListsRow)
{
    struct Case
    {
        bool singleList;
        int bank, number, expected;
    };
    // The row is bank * 128 + number, so bank 1 with number 3 gives 131, and bank 9 clamped to 7
    // gives 7 * 128 + 127 = 1023. An expected -2 means that the active program must stay what it
    // was.
    const Case cases[] = {
        // clang-format off
        { true,  9, 127, 1023 }, // bank clamped onto H
        { true,  1, 3,   131 },
        { false, 0, 5,   5 },
        // clang-format on
        { false, 9, 127, -2 },   // the Multi list only hears bank 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.singleList ? "Single " : "Multi ") + juce::String (c.bank) + "/" + juce::String (c.number));
        // The bank arrives in a message of its own and has to be remembered by the list; a new
        // harness keeps it from reaching the next case.
        ProcessorHarness h;
        auto& m = h.manager();
        PX_ProgramManager& list = c.singleList ? static_cast<PX_ProgramManager&> (h.processor().getSingleProgramManager())
                                               : h.processor().getMultiProgramManager();
        const int before = c.singleList ? m.getActiveSingleProgramId() : m.getActiveMultiProgramId();

        // The bank must be sent first, because the program message is the one that activates a
        // row, using the bank known by then.
        list.actionMessageCallback (&m, PX_ProgramManager::programChangeBankSelect, c.bank);
        list.actionMessageCallback (&m, PX_ProgramManager::programChangeProgram, c.number);
        list.actionMessageCallback (&m, 7, 1); // other kinds are ignored

        const int after = c.singleList ? m.getActiveSingleProgramId() : m.getActiveMultiProgramId();
        EXPECT_EQ (after, c.expected == -2 ? before : c.expected);
    }
}

TEST (ProgramList, ScrollPositionsAndDragDescriptionWithoutAWindow)
{
    ListFixture f;
    for (int mode : { -1, 0, 2, 3 })
        f.list.cacheVerticalListBoxPosition (mode);

    // Mode 1 was not cached above and reads 0.0, the same as the modes cached while there was no
    // list box to ask.
    for (int mode : { 0, 1, 2, 3 })
        EXPECT_EQ (f.list.getVerticalListBoxPosition (mode), 0.0);

    // The description is the name given to the base class constructor and does not mention the
    // dragged rows.
    EXPECT_EQ (f.list.getDragSourceDescription (rows ({ 1 })).toString(), "TestList");
    EXPECT_EQ (f.list.getBlockCopyRow(), 0);
    EXPECT_EQ (f.list.getDropTargetRow(), 0);
    EXPECT_FALSE (f.list.getLockIcon().isEmpty());
}

TEST (ProgramList, SingleAndMultiRowsShowTheirMarksInTheSameBoxes)
{
    ProcessorHarness harness;
    auto& ifc = harness.processor();
    auto& singles = ifc.getSingleProgramManager();
    auto& multis = ifc.getMultiProgramManager();

    // Row 2 plain, 3 edited, 4 received, 5 locked and bookmarked, 6 in the batch.
    auto mark = [&] (PX_Program& p, int row) {
        if (row == 3) p.setEditState (1);
        if (row == 4) p.setEditState (2);
        if (row == 5)
        {
            p.lock (true);
            p.setBookmark (true);
        }
    };
    // Both kinds get the same marks on the same rows, so one table of expectations serves both
    // lists.
    for (int row = 2; row <= 6; ++row)
    {
        mark (ifc.getSingleProgram (row), row);
        mark (ifc.getMultiProgram (row), row);
    }

    struct ListCase
    {
        const char* name;
        PX_ProgramManager& list;
        // A reference and not a copy, since preRenderItemPath lays the boxes out after this table
        // is built, and does so again when the block buttons are switched.
        const PX_ProgramRowPath::ProgramRowBoxes& boxes;
    };
    const ListCase lists[] = { { "Singles", singles, singles.getRowGeometry() }, { "Multis", multis, multis.getRowGeometry() } };

    for (const auto& l : lists)
    {
        SCOPED_TRACE (l.name);
        l.list.addItemsToBatchProcessing ([] { juce::SparseSet<int> s; s.addRange ({ 6, 7 }); return s; }());
        l.list.setFontColour (juce::Colours::white);

        for (bool blockButtons : { false, true })
        {
            // Set before the layout and the painting, so both work with the same state of the
            // buttons.
            l.list.setBlockLoadButtonsVisibility (blockButtons);
            if (&l.list == &singles)
                singles.preRenderItemPath (300, 20);
            else
                multis.preRenderItemPath (300, 20);

            // Ink inside a box, its frame left out.
            auto inkIn = [&] (int row, juce::Rectangle<float> box) {
                juce::Image image (juce::Image::ARGB, 300, 20, true);
                {
                    juce::Graphics g (image);
                    l.list.paintListBoxItem (row, g, 300, 20, false);
                }
                double ink = 0;
                // Takes 2 pixels off each side to leave the frame out, rounds outwards to whole
                // pixels and clips to the image, so that only existing pixels are read.
                const auto inside = box.reduced (2.0f).getSmallestIntegerContainer().getIntersection (image.getBounds());
                for (int y = inside.getY(); y < inside.getBottom(); ++y)
                    for (int x = inside.getX(); x < inside.getRight(); ++x)
                        ink += image.getPixelAt (x, y).getFloatAlpha();
                return ink;
            };

            struct Case
            {
                int row;
                bool editMark, bookmark, batch;
            };
            // The edit box is marked on rows 3 and 4 by their edit state and on row 5 by its lock.
            // Row 2 is the control without marks.
            for (const auto c : { Case { 2, false, false, false }, Case { 3, true, false, false }, Case { 4, true, false, false },
                                  Case { 5, true, true, false }, Case { 6, false, false, true } })
            {
                SCOPED_TRACE (juce::String (c.row) + (blockButtons ? " with block buttons" : ""));
                EXPECT_EQ (inkIn (c.row, l.boxes.editBox) > 0, c.editMark) << "lock, E or R in the edit box";
                // Expanding by 2 cancels the reduction inside inkIn. Without it a bar up to 4
                // pixels wide would shrink to nothing and never show ink.
                EXPECT_EQ (inkIn (c.row, l.boxes.bookmarkBar.expanded (2.0f)) > 0, c.bookmark) << "the bookmark bar";
                EXPECT_EQ (inkIn (c.row, l.boxes.marker) > 0, c.batch) << "the batch mark";
                // This caption depends on the button setting alone, so the same answer is expected
                // for all five rows.
                EXPECT_EQ (inkIn (c.row, l.boxes.blockCopyButton) > 0, blockButtons) << "the block-copy caption";
                EXPECT_GT (inkIn (c.row, l.boxes.nameText), 0.0) << "the name";
            }
        }
    }
}

TEST (ProgramListConcurrency, SelectionIsSafeToReadWhileTheWindowChangesIt)
{
    ListFixture f;
    std::atomic<bool> stop { false };
    // The reader only counts what it finds wrong; the expectation is made once on the main thread
    // after the join.
    std::atomic<int> bad { 0 };

    std::thread reader ([&] {
        while (! stop.load())
        {
            // Until the main thread has set its first selection, this call finds none and selects
            // row 0, hence the single row allowed below. A mixture such as 4, 5, 6 from two
            // selections counts as bad.
            const auto set = f.list.getSelectedItemsOrSelect (0);
            // Every selection the window makes is one contiguous range of two rows, or the active row.
            if (! (set.size() == 2 && set[1] == set[0] + 1) && ! (set.size() == 1 && set[0] == 0))
                ++bad;
            // The text itself does not matter; it is read here so that reads overlap with the
            // changes the main thread makes on each hundredth pass.
            juce::ignoreUnused (f.list.getItemTextToSearch());
        }
    });

    for (int i = 0; i < 20000; ++i)
    {
        f.list.setSelectedItems (rows ({ i % 50, i % 50 + 1 }));
        if (i % 100 == 0)
            f.list.setItemTextToSearch (juce::String (i));
    }

    // The reader uses the fixture and the counter, so it has to end before they are checked and
    // destroyed; a thread still joinable at its destruction would also terminate the program.
    stop = true;
    reader.join();
    EXPECT_EQ (bad.load(), 0);
}

TEST (ProgramKinds, EachProgramListFindsTheRowOfItsKindAndNoOtherListHasOne)
{
    ProcessorHarness harness;
    auto& p = harness.processor();

    const std::pair<PX_ProgramManager*, ProgramKind> lists[] {
        { &p.getSingleProgramManager(), ProgramKind::single },
        { &p.getMultiProgramManager(), ProgramKind::multi },
        { &p.getMultipartManager(), ProgramKind::multipart },
    };

    for (const auto& [list, kind] : lists)
    {
        const auto* row = programKinds::find (list);
        // Stops the test here on a null row, which the next line would dereference.
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->kind, kind);
    }

    // A manager that is not one of the three program lists gets null, and so does a null pointer,
    // so callers have to check the result.
    EXPECT_EQ (programKinds::find (&p.getClipboardManager()), nullptr);
    EXPECT_EQ (programKinds::find (nullptr), nullptr);
}

TEST (ProgramKinds, RowsGiveTheSynthesizersBytesAddressesAndTexts)
{
    struct Case
    {
        ProgramKind kind;
        int row;
        bool editBuffer;
        int request, dump, bank, program;
        const char *number, *label;
    };
    // Stored Singles use bank row / 128 + 1 and program row % 128, so row 133 gives bank 2,
    // program 5. Edit buffers have a fixed address whatever the row, while the number text still
    // names the row. A part is addressed by row % 16 in bank 0, so 19 gives 3.
    const Case cases[] {
        // clang-format off
        { ProgramKind::single,    0,    false, 0x30, 0x10, 1, 0,    "A000", "Singleprogram" },
        { ProgramKind::single,    127,  false, 0x30, 0x10, 1, 127,  "A127", "Singleprogram" },
        { ProgramKind::single,    128,  false, 0x30, 0x10, 2, 0,    "B000", "Singleprogram" },
        { ProgramKind::single,    133,  false, 0x30, 0x10, 2, 5,    "B005", "Singleprogram" },
        { ProgramKind::single,    1023, false, 0x30, 0x10, 8, 127,  "H127", "Singleprogram" },
        { ProgramKind::single,    133,  true,  0x30, 0x10, 0, 0x40, "B005", "Singleprogram" },
        { ProgramKind::multi,     7,    false, 0x31, 0x11, 1, 7,    "7",    "Multiprogram" },
        { ProgramKind::multi,     7,    true,  0x31, 0x11, 0, 0,    "7",    "Multiprogram" },
        { ProgramKind::multipart, 3,    false, 0x30, 0x10, 0, 3,    "3",    "Multipart Program" },
        { ProgramKind::multipart, 19,   false, 0x30, 0x10, 0, 3,    "3",    "Multipart Program" },
        // clang-format on
    };
    constexpr int numParts = 16;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + " row " + juce::String (c.row) + (c.editBuffer ? " edit buffer" : ""));
        const auto& row = programKinds::get (c.kind);
        // No case expects -1, so an address function that leaves one of the two unset is noticed.
        int bank = -1, program = -1;
        row.address (c.row, c.editBuffer, numParts, bank, program);

        EXPECT_EQ (row.kind, c.kind);
        EXPECT_EQ (row.requestByte, c.request);
        EXPECT_EQ (row.dumpByte, c.dump);
        EXPECT_EQ (bank, c.bank);
        EXPECT_EQ (program, c.program);
        EXPECT_EQ (row.numberText (c.row, numParts), juce::String (c.number));
        // Both sides are C strings, so their characters are compared and not their pointers.
        EXPECT_STREQ (row.label, c.label);
    }
}
