/*
 * Drives the clipboard manager of a real processor through the calls its list view makes, and
 * checks the rows, texts and selections it answers with. Each test fills its own fixture with
 * groups of Single copies; those that read rows call updateSearch after adding, while container
 * lookups work without it. Rows are flat: a header, then its programs while the group is open, so
 * opening or closing a group shifts every row below it. The last test adds groups from a second
 * thread while this one reads.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/clipboard/ClipboardGroups.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/clipboard/PX_ClipboardObjectContainer.h"
#include "support/ProcessorHarness.h"

namespace
{
    // Each test makes its own, so it starts with an empty clipboard; the manager belongs to the
    // harness's processor and lives only as long as the fixture.
    struct ClipboardFixture
    {
        PX_ClipboardManager& clipboard() { return harness.processor().getClipboardManager(); }

        /** A group of copies named name + index, each with its first category. */
        static PX_ClipboardObjectContainer* group (const juce::String& name, std::vector<int> categories)
        {
            return clipboardGroups::singleGroup (name, categories);
        }

        // Writes each row as a mark, its group index and its program index, so one comparison
        // checks the whole layout. A header has program index -1: "# 0:-1" is the newest group's
        // header, "  1:0" the first program of the group after it.
        juce::StringArray rowTexts()
        {
            juce::StringArray texts;
            for (int row = 0; row < clipboard().getNumRows(); ++row)
            {
                int c = 0, o = 0;
                bool open = false;
                const bool header = clipboard().isRowTheContainer (row, c, o, open);
                texts.add ((header ? "# " : "  ") + juce::String (c) + ":" + juce::String (o));
            }
            return texts;
        }

        // Selects exactly these rows and returns the names of the programs the manager makes of
        // them, in its order. Trailing spaces are cut so that names compare with plain text.
        juce::StringArray selectedNames (std::initializer_list<int> selectedRows)
        {
            juce::SparseSet<int> set;
            // The end of a range is exclusive, so { r, r + 1 } is row r alone.
            for (auto r : selectedRows)
                set.addRange ({ r, r + 1 });
            clipboard().setSelectedItems (set);
            juce::Array<PX_ClipboardObject*> objects;
            clipboard().getSelectedObjects (objects);
            juce::StringArray names;
            for (auto* o : objects)
                names.add (o->getName().trimEnd());
            return names;
        }

        ProcessorHarness harness;
    };
}

TEST (Clipboard, EmptyClipboardHasNoRowsAndStillSelectsRowZero)
{
    ClipboardFixture f;
    EXPECT_EQ (f.clipboard().getNumRows(), 0);
    juce::Array<PX_ClipboardObject*> objects;
    f.clipboard().getSelectedObjects (objects);
    EXPECT_TRUE (objects.isEmpty());
    EXPECT_EQ (f.clipboard().getSelectedItems()[0], 0);
    EXPECT_EQ (f.clipboard().getItemText (0), juce::String());
    EXPECT_EQ (f.clipboard().getContainer (0), nullptr);

    // Starting at -1 shows that the call writes both indices even for a row that does not exist.
    int c = -1, o = -1;
    bool open = true;
    EXPECT_FALSE (f.clipboard().isRowTheContainer (3, c, o, open));
    EXPECT_EQ (c, 0);
    EXPECT_EQ (o, 0);

    // An empty group is accepted, yet leaves neither a row nor a container.
    EXPECT_TRUE (f.clipboard().addToClipboard (ClipboardFixture::group ("none", {})));
    f.clipboard().updateSearch();
    EXPECT_EQ (f.clipboard().getNumRows(), 0) << "an empty group is dropped";
    EXPECT_EQ (clipboardGroups::count (f.clipboard()), 0);
}

TEST (Clipboard, NewestGroupFirstAndHeadersOpenAndClose)
{
    ClipboardFixture f;
    f.clipboard().addToClipboard (ClipboardFixture::group ("two", { 1, 2 }));
    f.clipboard().addToClipboard (ClipboardFixture::group ("three", { 1, 2, 3 }));
    f.clipboard().updateSearch();

    // Two headers and 3 + 2 programs make seven rows, 0 to 6, so row 7 below is the first past the
    // end.
    EXPECT_EQ (f.rowTexts(), juce::StringArray ({ "# 0:-1", "  0:0", "  0:1", "  0:2", "# 1:-1", "  1:0", "  1:1" }));
    EXPECT_EQ (clipboardGroups::programsIn (f.clipboard(), 0), 3);
    EXPECT_EQ (clipboardGroups::programsIn (f.clipboard(), 1), 2);
    EXPECT_EQ (f.clipboard().getContainer (2), nullptr);
    EXPECT_EQ (f.clipboard().getItemText (2), "comment three1");
    EXPECT_EQ (f.clipboard().getItemText (7), juce::String());

    f.clipboard().getContainer (0)->setComment ("group comment");
    EXPECT_EQ (f.clipboard().getItemText (0), "group comment");

    // Closing group 0 takes its three program rows away at once, and row 2 becomes the first
    // program of "two".
    f.clipboard().returnKeyPressed (0);
    EXPECT_EQ (f.rowTexts(), juce::StringArray ({ "# 0:-1", "# 1:-1", "  1:0", "  1:1" }));
    f.clipboard().returnKeyPressed (2); // a program row: nothing
    EXPECT_EQ (f.clipboard().getNumRows(), 4);
}

TEST (Clipboard, SelectedObjectsTakeEachProgramOnce)
{
    ClipboardFixture f;
    f.clipboard().addToClipboard (ClipboardFixture::group ("two", { 1, 2 }));
    f.clipboard().addToClipboard (ClipboardFixture::group ("three", { 1, 2, 3 }));
    f.clipboard().updateSearch();

    EXPECT_EQ (f.selectedNames ({ 0 }), juce::StringArray ({ "three0", "three1", "three2" }));
    // A header stands for its whole group only while none of its programs is selected too: row 2
    // is three1, so the header in row 0 adds nothing.
    EXPECT_EQ (f.selectedNames ({ 0, 2 }), juce::StringArray ({ "three1" }));
    EXPECT_EQ (f.selectedNames ({ 5, 6, 40 }), juce::StringArray ({ "two0", "two1" })) << "a row past the end is never read";

    // Row 4 stays the header of "two"; its programs lose rows 5 and 6 but can still be selected
    // through it.
    f.clipboard().returnKeyPressed (4); // close "two"
    EXPECT_EQ (f.selectedNames ({ 4 }), juce::StringArray ({ "two0", "two1" })) << "a closed header yields its programs";
}

TEST (Clipboard, CategoryFilterFadesProgramsAndKeepsMatchingHeaders)
{
    ClipboardFixture f;
    f.clipboard().addToClipboard (ClipboardFixture::group ("mixed", { 4, 9, 9 }));
    f.clipboard().addToClipboard (ClipboardFixture::group ("none", { 9 }));
    f.clipboard().updateSearch();
    // rows: 0 "none" header, 1 none0, 2 "mixed" header, 3 mixed0 (4), 4 mixed1, 5 mixed2

    f.clipboard().setCategory1 (4);
    // One flag per row, and no row is removed: "mixed" keeps its header because mixed0 matches,
    // while "none" fades whole.
    EXPECT_EQ (f.clipboard().getHiddenRows(), (std::vector<bool> { true, true, false, false, true, true }));

    // -1 turns the filter off, which gives an empty list, not six false flags.
    f.clipboard().setCategory1 (-1);
    EXPECT_TRUE (f.clipboard().getHiddenRows().empty());
}

TEST (Clipboard, AFullClipboardRefusesWithATextAndKeepsWhatItHolds)
{
    ClipboardFixture f;
    for (int i = 0; i < PX_ClipboardManager::maxGroups; ++i)
        ASSERT_TRUE (f.clipboard().addToClipboard (ClipboardFixture::group ("g", { 1 })));

    // The new group is turned away; no older one makes room for it.
    EXPECT_FALSE (f.clipboard().addToClipboard (ClipboardFixture::group ("late", { 1 })));
    EXPECT_EQ (clipboardGroups::count (f.clipboard()), PX_ClipboardManager::maxGroups);

    juce::StringArray errors;
    f.harness.processor().getSettings().getErrorMessages (errors);
    EXPECT_TRUE (errors.joinIntoString ("\n").contains ("clipboard is full"));
}

TEST (ClipboardConcurrency, GroupsAddedFromAnotherThreadNeverShowHalfInserted)
{
    ClipboardFixture f;
    std::atomic<bool> done { false };

    // Despite its name this thread adds the groups; the test's own thread does the reading.
    std::thread reader ([&] {
        for (int i = 0; i < 200; ++i)
            f.clipboard().addToClipboard (ClipboardFixture::group ("t", { 1, 2 }));
        done = true;
    });

    while (! done.load())
    {
        f.clipboard().updateSearch();
        // Two rows past the end are asked for on purpose, and the count is read anew each time.
        for (int row = 0; row < f.clipboard().getNumRows() + 2; ++row)
        {
            int c = 0, o = 0;
            bool open = false;
            if (! f.clipboard().isRowTheContainer (row, c, o, open) && row < f.clipboard().getNumRows())
            {
                ASSERT_NE (f.clipboard().getContainer (c), nullptr);
            }
            juce::ignoreUnused (f.clipboard().getItemText (row));
        }
    }

    reader.join();
    f.clipboard().updateSearch();
    // 200 groups of a header and two programs give 600 rows, so the clipboard must hold at least
    // 200 groups.
    EXPECT_EQ (f.clipboard().getNumRows(), 600);
}
