/*
 * Runs the command keys against an open editor window and checks the edit mode, the selected rows,
 * the dialogs and the toggle buttons. The fixture opens the window, passes each key to the command
 * manager and pumps messages, so that delayed updates are done before a test looks. Tests that use
 * parts first activate a Multi, because the part list shows the parts of that one. The window has
 * to be closed in a fixed order, which the destructor keeps.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "../librarian/lists/ProgramListFixture.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_ComponentArray.h"
#include "editor/window/PX_Editor.h"
#include "services/commands/ApplicationCommandManager.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/hotkeys/HotKeyManager.h"
#include "support/ComponentLookup.h"

namespace
{
    using juce::KeyPress;
    using juce::ModifierKeys;

    const auto ctrl = ModifierKeys::ctrlModifier;
    const auto alt = ModifierKeys::altModifier;

    /** The command keys of an open window. */
    struct WindowCommands : ProgramListFixture
    {
        // The processor creates the editor, but the caller owns it, hence the unique_ptr. Pumping
        // lets the new window finish its posted work before the first key.
        WindowCommands() : window (harness.processor().createEditorIfNeeded()) { ProcessorHarness::pump (10); }
        ~WindowCommands()
        {
            // The order matters: the dialog goes while its window still exists, then the processor
            // forgets the editor, and only then is the editor deleted. JUCE expects
            // editorBeingDeleted before the editor's destructor runs.
            dialogs().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
        }

        PX_Editor& editor() { return *dynamic_cast<PX_Editor*> (window.get()); }
        PX_DialogHandler& dialogs() { return ifc().getDialogHandler(); }
        PX_Dialog* dialog() { return dynamic_cast<PX_Dialog*> (dialogs().getDialogComponent()); }
        PX_ProgramManagerListBox& programList() { return *editor().getProgramManagerListBox(); }
        PX_MultipartManagerListBox& partList() { return *editor().getPartManagerListBox(); }

        void press (const KeyPress& key)
        {
            ifc().getApplicationCommandManager().handleHotKey (key);
            ProcessorHarness::pump (20);
        }

        void mode (int editMode)
        {
            // Goes through the editor rather than the application state alone, so the window's
            // lists and buttons follow the mode.
            editor().setEditMode (editMode);
            ProcessorHarness::pump (20);
        }

        std::unique_ptr<juce::AudioProcessorEditor> window;
    };
}

TEST (CommandWindow, FunctionKeysSwitchTheEditModeAndLetterKeysThePage)
{
    WindowCommands f;
    f.press (KeyPress (KeyPress::F2Key));
    EXPECT_EQ (f.app().getEditMode(), 1);
    f.press (KeyPress (KeyPress::F3Key));
    EXPECT_EQ (f.app().getEditMode(), 2);
    // F1 comes last, because a return from mode 2 to mode 0 is a change that can be seen.
    f.press (KeyPress (KeyPress::F1Key));
    EXPECT_EQ (f.app().getEditMode(), 0);

    auto* filter = f.editor().getEditPageSelectButton (3);
    ASSERT_NE (filter, nullptr);
    f.press (KeyPress ('f', alt, 0));
    EXPECT_TRUE (filter->getToggleState());
}

TEST (CommandWindow, CursorKeysMoveTheListOfTheModeAndActivate)
{
    WindowCommands f;
    f.app().activateMultiProgram (1);

    f.mode (0);
    f.programList().selectRow (5, false, true);
    f.press (KeyPress (KeyPress::downKey));
    EXPECT_EQ (f.singles().getFirstSelectedRow (-1), 6);
    // Down has moved the selection from 5 to 6; with ctrl, up moves it back to 5 and also
    // activates that Single.
    f.press (KeyPress (KeyPress::upKey, ctrl, 0));
    EXPECT_EQ (f.app().getActiveSingleProgramId(), 5);

    f.mode (2);
    f.partList().selectRow (2, false, true);
    f.press (KeyPress (KeyPress::downKey));
    EXPECT_EQ (f.parts().getFirstSelectedRow (-1), 3);
    // Row 5 is left over from the ctrl + up press: moving in the part list must not touch the
    // Single list.
    EXPECT_EQ (f.singles().getFirstSelectedRow (-1), 5);

    // In MultiSingle mode alt + cursor keys move the Single list instead.
    f.programList().selectRow (10, false, true);
    f.press (KeyPress (KeyPress::downKey, alt, 0));
    EXPECT_EQ (f.singles().getFirstSelectedRow (-1), 11);
    EXPECT_EQ (f.parts().getFirstSelectedRow (-1), 3);

    // ... and nowhere else.
    f.mode (0);
    f.programList().selectRow (10, false, true);
    f.press (KeyPress (KeyPress::downKey, alt, 0));
    EXPECT_EQ (f.singles().getFirstSelectedRow (-1), 10);
}

TEST (CommandWindow, TheBookmarkJumpStaysInTheListOfTheMode)
{
    WindowCommands f;
    f.app().activateMultiProgram (1);
    const KeyPress jump ('b', ctrl | alt, 0);

    f.mode (0);
    f.ifc().getSingleProgram (20).setBookmark (true);
    f.programList().selectRow (3, false, true);
    f.press (jump);
    EXPECT_EQ (f.singles().getFirstSelectedRow (-1), 20);
    EXPECT_EQ (f.singles().getDropTargetRow(), 20);

    // MultiSingle mode: the next bookmarked part of the active Multi, in the part list.
    f.mode (2);
    // A decoy: Multi 9 lies between row 2 and part 12, so a jump that searched the Multis would
    // stop at 9 instead of 12.
    f.ifc().getMultiProgram (9).setBookmark (true);
    f.ifc().getMultipartProgram (12, 1).setBookmark (true);
    f.partList().selectRow (2, false, true);
    f.press (jump);
    EXPECT_EQ (f.parts().getFirstSelectedRow (-1), 12);
    EXPECT_EQ (f.singles().getFirstSelectedRow (-1), 20);
}

TEST (CommandWindow, TheDeleteKeyAsksBeforeInitialisingInEveryMode)
{
    WindowCommands f;
    f.app().activateMultiProgram (2);
    auto& part = f.ifc().getMultipartProgram (3, 2);
    auto& single = f.ifc().getSingleProgram (4);
    const KeyPress del (KeyPress::deleteKey);

    struct Case
    {
        int mode;
        const char* what;
    };
    // The selected rows match the named programs: Single 4, Multi 2 and part 3 of Multi 2. A key
    // that acted without asking would therefore change one of the three names.
    for (auto c : { Case { 0, "Single" }, Case { 1, "Multi" }, Case { 2, "MultiSingle" } })
    {
        SCOPED_TRACE (c.what);
        part.setName ("Keep part");
        single.setName ("Keep single");
        f.ifc().getMultiProgram (2).setName ("Keep multi");
        f.mode (c.mode);
        if (c.mode == 0) f.programList().selectRow (4, false, true);
        if (c.mode == 1) f.programList().selectRow (2, false, true);
        if (c.mode == 2) f.partList().selectRow (3, false, true);

        f.press (del);
        ASSERT_NE (f.dialog(), nullptr) << "no question";
        EXPECT_EQ (part.getName(), "Keep part");
        EXPECT_EQ (single.getName(), "Keep single");
        EXPECT_EQ (f.ifc().getMultiProgram (2).getName(), "Keep multi");

        // triggerClick only posts the click, so messages must be pumped until the dialog is gone.
        // After that waitForJobs lets any work that was started finish, because a name checked too
        // early could still be unchanged.
        f.dialog()->getCancelButton()->triggerClick();
        ProcessorHarness::pumpUntil ([&] { return f.dialogs().getDialogComponent() == nullptr; });
        f.waitForJobs();
        EXPECT_EQ (part.getName(), "Keep part");
        EXPECT_EQ (single.getName(), "Keep single");
    }

    // Yes to the parts' question initialises the selected part.
    f.press (del);
    ASSERT_NE (f.dialog(), nullptr);
    EXPECT_NE (componentLookup::findShowing<juce::Label> (*f.dialog(), lumoApplication::ApplicationCommandManager::initializePartsTitle), nullptr);
    f.dialog()->getOkButton()->triggerClick();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return part.getName() != "Keep part"; }));
}

TEST (CommandWindow, ButtonCommandsSwitchOnlyEnabledButtons)
{
    WindowCommands f;
    f.mode (0);

    // "Show Multi" has no page in Single mode: its button is disabled and stays off.
    auto* multi = f.editor().getEditPageSelectButton (10);
    ASSERT_NE (multi, nullptr);
    // Checked first, since an enabled button that stayed off would make the next expectation fail
    // for another reason.
    ASSERT_FALSE (multi->isEnabled());
    f.press (KeyPress ('m', alt, 0));
    EXPECT_FALSE (multi->getToggleState());

    auto* singleFiles = f.editor().getFileFilterButton (7);
    ASSERT_NE (singleFiles, nullptr);
    f.press (KeyPress (KeyPress::F5Key));
    EXPECT_TRUE (singleFiles->getToggleState());
    auto* midiFiles = f.editor().getFileFilterButton (16);
    f.press (KeyPress (KeyPress::F10Key));
    EXPECT_TRUE (midiFiles->getToggleState());
    // The file filters exclude each other: turning on 16 turns off 7.
    EXPECT_FALSE (singleFiles->getToggleState());

    // A favourite key shows the file browser on that favourite.
    f.press (KeyPress ('3'));
    EXPECT_EQ (f.app().getActiveFavouriteFolderId(), 3);
    auto* browser = f.editor().getPanelArea().findComponent (PX_Editor::fileBrowserPanel);
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isVisible());
}
