/*
 * Sends key presses to the command manager with no editor window open and checks which program,
 * list or clipboard they change. The edit mode decides the target: 0 is the Single list, 1 the
 * Multi list and 2 the parts of the active Multi, so the tests activate a Multi before they touch
 * parts. A press is matched against the hot keys in order, and the command found works on the
 * selection of the mode's list. Every test builds its own fixture, so no selection or key change
 * carries over.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "librarian/clipboard/ClipboardGroups.h"
#include "../librarian/lists/ProgramListFixture.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "services/commands/ApplicationCommandManager.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/hotkeys/HotKeyManager.h"

using ACM = lumoApplication::ApplicationCommandManager;

namespace
{
    // KeyPress equality ignores the case of letter codes and lets the text character 0 match any
    // other, so 'b' here and "alt + B" in a stored record can stand for the same key.
    const juce::KeyPress altB ('b', juce::ModifierKeys::altModifier, 0);
    const juce::KeyPress ctrlP ('p', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress deleteKey (juce::KeyPress::deleteKey);
    const juce::KeyPress returnKey (juce::KeyPress::returnKey);
    const juce::KeyPress f12 (juce::KeyPress::F12Key);

    struct CommandFixture : ProgramListFixture
    {
        ACM& commands() { return ifc().getApplicationCommandManager(); }
        lumoHotKeys::HotKeyManager& hotKeys() { return ifc().getHotKeyManager(); }
        PX_ProgramComparer& comparer() { return ifc().getProgramComparer(); }
        void press (const juce::KeyPress& key) { commands().handleHotKey (key); }

        // Gives the stored form of one hot key. The id is narrowed to eight bits, so callers must
        // stay within 0 to 255.
        juce::MemoryBlock record (const juce::String& key, int id)
        {
            lumoHotKeys::HotKey hotKey (80, 40, 30);
            hotKey.setKeyPress (key);
            hotKey.setId ((std::uint8_t) id);
            return hotKey.getRawData();
        }
    };
}

TEST (CommandDispatch, TheBookmarkKeyActsOnTheListOfEachEditMode)
{
    CommandFixture f;
    f.app().activateMultiProgram (2);

    f.app().setEditMode (0);
    f.singles().setSelectedItems (f.rows ({ 5 }));
    f.press (altB);
    EXPECT_TRUE (f.ifc().getSingleProgram (5).getBookmark());

    f.app().setEditMode (1);
    f.multis().setSelectedItems (f.rows ({ 3 }));
    f.press (altB);
    EXPECT_TRUE (f.ifc().getMultiProgram (3).getBookmark());
    // Row 5 is still selected in the Single list, so this would show a press that reached both
    // lists.
    EXPECT_TRUE (f.ifc().getSingleProgram (5).getBookmark());

    f.app().setEditMode (2);
    f.parts().setSelectedItems (f.rows ({ 4 }));
    f.press (altB);
    EXPECT_TRUE (f.ifc().getMultipartProgram (4, 2).getBookmark());
    EXPECT_TRUE (f.ifc().getMultiProgram (3).getBookmark());
}

TEST (CommandDispatch, CommandsFollowTheHotKeysInEffect)
{
    CommandFixture f;
    f.app().setEditMode (0);
    f.singles().setSelectedItems (f.rows ({ 9 }));
    auto& keys = f.hotKeys().getHotKeys();

    // A key without hot key runs nothing.
    f.press (f12);
    EXPECT_FALSE (f.ifc().getSingleProgram (9).getBookmark());

    // Given another key, the command leaves its default key.
    keys[25].setKeyPress ("F12");
    f.press (altB);
    EXPECT_FALSE (f.ifc().getSingleProgram (9).getBookmark());
    f.press (f12);
    EXPECT_TRUE (f.ifc().getSingleProgram (9).getBookmark());

    // Two hot keys with one key: only the first in order runs ("Switch to Single mode",
    // which needs the window).
    keys[0].setKeyPress ("F12");
    f.press (f12);
    EXPECT_TRUE (f.ifc().getSingleProgram (9).getBookmark());
}

TEST (CommandDispatch, AStoredIdWithoutCommandStopsTheSearch)
{
    // 74 is the first id past the commands, 255 the last a hot key can store.
    for (int id : { 74, 200, 255 })
    {
        SCOPED_TRACE (id);
        CommandFixture f;
        f.app().setEditMode (0);
        f.singles().setSelectedItems (f.rows ({ 9 }));

        juce::MemoryBlock block;
        // Each record takes 151 bytes, so the second one starts at offset 151 and the order of the
        // two calls is the search order. The temporary block lives until the end of the statement,
        // long enough for append to copy from it.
        block.append (f.record ("alt + B", id).getData(), 151);
        block.append (f.record ("alt + B", 25).getData(), 151);
        f.hotKeys().restoreHotKeysFromRawData (block);

        f.press (altB);
        // Row 9 stays unmarked although the second record pairs the same key with id 25. The first
        // matching key ends the search, even when its id leads to no command.
        EXPECT_FALSE (f.ifc().getSingleProgram (9).getBookmark());
    }
}

TEST (CommandDispatch, ReturnActivatesTheFirstSelectedRowOfTheMode)
{
    CommandFixture f;
    f.app().activateMultiProgram (1);

    f.app().setEditMode (0);
    f.singles().setSelectedItems (f.rows ({ 7, 12 }));
    f.press (returnKey);
    EXPECT_EQ (f.app().getActiveSingleProgramId(), 7);

    f.app().setEditMode (2);
    f.parts().setSelectedItems (f.rows ({ 3 }));
    f.press (returnKey);
    // Rows count from zero and the active part from one, so row 3 gives 4.
    EXPECT_EQ (f.app().getOneBasedMultipart(), 4);
}

TEST (CommandDispatch, SelectedProgramItemSelectsTheActiveSingleWhenNothingIsSelected)
{
    CommandFixture f;
    f.app().setEditMode (0);
    f.app().activateSingleProgram (130);
    f.singles().setSelectedItems ({});

    // The call changes state as well as answering: with nothing selected it returns the active
    // Single and also selects its row, which the next check relies on.
    EXPECT_EQ (f.commands().getSelectedProgramItem(), 130);
    EXPECT_TRUE (f.singles().getSelectedSet().contains (130));
}

TEST (CommandDispatch, PasteStartsAtTheFirstSelectedRow)
{
    CommandFixture f;
    f.app().setEditMode (0);
    // Starts away from the expected row, so that 40 can only come from the paste command.
    f.singles().setDropTargetRow (0);
    f.singles().setSelectedItems (f.rows ({ 40, 41 }));
    f.press (juce::KeyPress ('v', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (f.singles().getDropTargetRow(), 40);
}

TEST (CommandDispatch, CompareUsesTheProgramKindOfTheMode)
{
    CommandFixture f;
    f.singles().activateRow (0);
    f.app().activateMultiProgram (2);

    // Single mode: the selected Single becomes the reference; pressed again, compare ends.
    f.app().setEditMode (0);
    f.singles().setSelectedItems (f.rows ({ 6 }));
    f.press (ctrlP);
    EXPECT_TRUE (f.comparer().isComparing());
    // Compares addresses: the reference must be the stored program itself, not an equal copy.
    EXPECT_EQ (f.comparer().getCompareRefProgram(), &f.ifc().getSingleProgram (6));
    f.press (ctrlP);
    EXPECT_FALSE (f.comparer().isComparing());

    // Multi mode: a Multi is never offered as a Single; a running compare still ends.
    f.app().setEditMode (1);
    f.multis().setSelectedItems (f.rows ({ 5 }));
    f.press (ctrlP);
    EXPECT_FALSE (f.comparer().isComparing());

    f.app().setEditMode (0);
    f.press (ctrlP);
    // An assertion, because the check that Multi mode ends the compare would mean nothing if none
    // were running.
    ASSERT_TRUE (f.comparer().isComparing());
    f.app().setEditMode (1);
    f.press (ctrlP);
    EXPECT_FALSE (f.comparer().isComparing());

    // MultiSingle mode: the selected part of the active Multi.
    f.app().setEditMode (2);
    f.parts().activateRow (0);
    f.parts().setSelectedItems (f.rows ({ 9 }));
    f.press (ctrlP);
    EXPECT_TRUE (f.comparer().isComparing());
    EXPECT_EQ (f.comparer().getCompareRefProgram(), &f.ifc().getMultipartProgram (9, 2));
}

TEST (CommandDispatch, WithoutAWindowTheDeleteKeyNeverInitialisesParts)
{
    CommandFixture f;
    f.app().activateMultiProgram (2);
    f.app().setEditMode (2);
    auto& part = f.ifc().getMultipartProgram (3, 2);
    part.setName ("Keep me");
    f.parts().setSelectedItems (f.rows ({ 3 }));

    f.press (deleteKey);
    // Gives work posted to the message thread a chance to run before the name is checked.
    ProcessorHarness::pump (30);
    EXPECT_EQ (part.getName(), "Keep me");
}

TEST (CommandDispatch, CopyToTheClipboardTakesSinglesOrPartsButNeverMultis)
{
    CommandFixture f;
    f.app().activateMultiProgram (2);
    const juce::KeyPress ctrlC ('c', juce::ModifierKeys::ctrlModifier, 0);
    auto& clipboard = f.ifc().getClipboardManager();

    struct Case
    {
        int mode;
        int groupsAdded;
    };
    // All three lists have a selection in every round, so only the mode decides what is copied.
    // Two selected Singles still make one group. The count is read anew each time, as earlier
    // rounds have already changed it.
    for (auto c : { Case { 0, 1 }, Case { 1, 0 }, Case { 2, 1 } })
    {
        SCOPED_TRACE (c.mode);
        f.app().setEditMode (c.mode);
        f.singles().setSelectedItems (f.rows ({ 1, 2 }));
        f.multis().setSelectedItems (f.rows ({ 1 }));
        f.parts().setSelectedItems (f.rows ({ 0 }));
        const int before = clipboardGroups::count (clipboard);
        f.press (ctrlC);
        ProcessorHarness::pump (20);
        EXPECT_EQ (clipboardGroups::count (clipboard), before + c.groupsAdded);
    }
}

TEST (CommandDispatch, MultiSingleCommandsActOnlyInMultiSingleMode)
{
    CommandFixture f;
    f.app().activateMultiProgram (2);
    f.ifc().getSingleProgram (7).setName ("Source");
    f.singles().setSelectedItems (f.rows ({ 7 }));
    f.parts().setDropTargetRow (5);
    f.parts().setSelectedItems (f.rows ({ 5 }));
    const juce::KeyPress copyToPart (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0);

    // The modes that must not copy come first: once the part is called "Source", the check for a
    // different name could no longer pass.
    for (int mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        f.app().setEditMode (mode);
        f.press (copyToPart);
        EXPECT_NE (f.ifc().getMultipartProgram (5, 2).getName(), "Source");
    }

    f.app().setEditMode (2);
    f.press (copyToPart);
    EXPECT_EQ (f.ifc().getMultipartProgram (5, 2).getName(), "Source");
}
