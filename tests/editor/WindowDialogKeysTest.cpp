// A dialog that asks for a name takes every key from the moment it shows: the window on the
// virtual screen, the dialog opened as the user opens it (the list's popup menu entry clicked
// on the menu's own window, the Save Session button clicked), and the keys typed at once where
// the focus is, without a click into the field first: as the window system hands them over
// while the program is still at work (the focus given back late with the first key, the keys
// of a quick hand before the click's own messages are delivered).

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/WindowFixture.h"
#include "support/ShownDialog.h"
#include "support/WindowInput.h"

#include "controls/display/PX_InfoControl.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "librarian/files/PX_FileManager.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"

namespace
{
    struct DialogKeysWindow : WindowFixture
    {
        DialogKeysWindow() { showOnScreen(); }

        ~DialogKeysWindow()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            ifc().getDialogHandler().killDialog();
        }

        PX_DialogHandler& dialogs() { return ifc().getDialogHandler(); }

        /** The dialog as soon as it is on the screen, null when none comes. */
        PX_Dialog* shownDialog() { return ::shownDialog (dialogs()); }

        bool dialogClosed()
        {
            return ProcessorHarness::pumpUntil ([&] { return dialogs().getDialogComponent() == nullptr; });
        }

        /** Single 5, named "Banjo", shown in the list: its row selected with a click and its
            rename dialog opened from the list's popup menu, as the user does. */
        PX_SingleProgram& openRenameDialogOfRow5()
        {
            auto& list = *window().getProgramManagerListBox();
            auto& program = ifc().getSingleProgram (5);
            program.setName ("Banjo     ");
            list.scrollToEnsureRowIsOnscreen (5);
            const auto row = list.getRowPosition (5, true).getCentre();

            EXPECT_TRUE (input.click (list, row));
            EXPECT_TRUE (input.rightClick (list, row));
            EXPECT_TRUE (input.chooseFromMenu ({ "Edit name or comment" }));
            return program;
        }

        WindowInput input;
    };
}

TEST (WindowDialogKeys, TheRenameDialogFromTheListsMenuTakesTheFirstKey)
{
    DialogKeysWindow f;

    for (auto typed : { "RT1", "RT9" })
    {
        SCOPED_TRACE (typed);
        auto& program = f.openRenameDialogOfRow5();
        auto* dialog = f.shownDialog();
        ASSERT_NE (dialog, nullptr);

        // The name is selected as the dialog shows: what is typed replaces it, every key, also
        // when the window system's notice that the window has the focus again (the menu's
        // window had taken it) comes only with the first key.
        ASSERT_TRUE (f.input.typeAsFocusReturns (typed));
        EXPECT_EQ (dialog->getNameEditor().getText(), typed);
        ASSERT_TRUE (f.input.press (juce::KeyPress (juce::KeyPress::returnKey)));
        ASSERT_TRUE (f.dialogClosed());
        EXPECT_EQ (program.getName().trimEnd(), typed);
    }
}

TEST (WindowDialogKeys, EscapeWhereTheFocusIsClosesTheRenameDialogAndKeepsTheName)
{
    DialogKeysWindow f;
    auto& program = f.openRenameDialogOfRow5();
    ASSERT_NE (f.shownDialog(), nullptr);
    ASSERT_TRUE (f.input.typeAsFocusReturns ("Gone"));

    // Escape goes where the focus is, the dialog's field: the dialog closes as Cancel would.
    ASSERT_TRUE (f.input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (f.dialogClosed());
    EXPECT_EQ (program.getName(), "Banjo     ");
}

TEST (WindowDialogKeys, TheSaveSessionDialogRightAfterAFileJobsDialogTakesTheFirstKey)
{
    DialogKeysWindow f;
    const auto folder = f.harness.folder().getChildFile ("dialog keys");
    ASSERT_TRUE (folder.createDirectory());
    // Every favourite is this folder: a key that went astray as a hot key (1 to 9 switch
    // favourites) leaves the browser, and the file saved, here.
    for (int favourite = 0; favourite < 10; ++favourite)
        f.window().setFavouriteFolderPath (favourite, folder.getFullPathName());
    f.ifc().getFileManager().setRoot (folder);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getFileManager().getCurrentFolder() == folder; }));
    auto& saveButton = *f.window().getSessionField().getRowButton (0);

    // Each save is a file job whose dialog closes when the file is written; the next one
    // is asked for right after.
    for (auto typed : { "RT1", "RT9", "RT3" })
    {
        SCOPED_TRACE (typed);
        ASSERT_TRUE (f.input.clickThenType (saveButton, typed));
        auto* dialog = f.shownDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getNameEditor().getText(), typed);
        ASSERT_TRUE (f.input.press (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return folder.getChildFile (juce::String (typed) + ".ssn").existsAsFile(); }))
            << folder.findChildFiles (juce::File::findFiles, false).size() << " files";
        ASSERT_TRUE (f.dialogClosed());
    }
}
