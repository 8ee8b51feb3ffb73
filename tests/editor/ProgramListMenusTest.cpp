// The program lists' menus: their entries in each mode, and what the entries do, chosen in
// the open window as the user chooses them (the rows clicked and right-clicked through the
// window's peer, the entry clicked by its text, the dialog typed into and its OK clicked).

#include "controls/buttons/PX_ShapeButton.h"
#include "editor/ListWindowFixture.h"
#include "editor/panels/PX_ClipboardComponent.h"

#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ComponentLookup.h"

namespace
{
    // Item ids of the Single list menu.
    constexpr int renameId = 1, initialiseId = 2, enableBatchId = 40, disableBatchId = 41,
                  copyToPartsId = 39, saveId = 38, bankCId = 10;
}

// Checks the menu built directly for row 5 in the three edit modes, then marks that row for batch
// processing through the real window to see the opposite entry appear.
TEST (ProgramListMenus, SingleMenuEntriesFollowTheEditMode)
{
    ListWindowFixture f;
    f.view.setModel (&f.singles());

    struct Case
    {
        int mode;
        bool rename, initialise, enableBatch, copyToParts;
    };
    // The columns follow the fields of Case. Mode 0 enables renaming, initialising and batch
    // marking, mode 1 enables none of the four, and mode 2 enables copying to the parts alone.
    const Case cases[] = {
        { 0, true, true, true, false },
        { 1, false, false, false, false },
        { 2, false, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        f.app().setEditMode (c.mode);
        const auto menu = f.view.createSingleManagerPopupMenu (5);
        EXPECT_EQ (findMenuItem (menu, renameId).enabled, c.rename);
        EXPECT_EQ (findMenuItem (menu, initialiseId).enabled, c.initialise);
        EXPECT_EQ (findMenuItem (menu, enableBatchId).enabled, c.enableBatch);
        EXPECT_EQ (findMenuItem (menu, copyToPartsId).enabled, c.copyToParts);
        EXPECT_FALSE (findMenuItem (menu, disableBatchId).enabled) << "no row is batch-marked";
        // Outside the table, because the bank entries are expected in all three modes.
        EXPECT_EQ (findMenuItem (menu, bankCId).text, "Bank C");
    }

    EXPECT_EQ (f.view.createSingleManagerPopupMenu (-1).getNumItems(), 0) << "no menu below the last row";

    // Marked for batch processing from the window's menu, the row's menu offers the removal.
    f.app().setEditMode (0);
    // The loop ended in mode 2, where batch marking is disabled, so mode 0 had to be restored
    // before this entry can be chosen.
    ASSERT_TRUE (f.chooseOnRow (f.programList(), 5, { "Enable Batch Processing" }));
    ASSERT_TRUE (f.rightClickRow (f.programList(), 5));
    EXPECT_TRUE (WindowInput::menuEntries().contains ("Disable Batch Processing")) << WindowInput::menuEntries().joinIntoString (", ");
    // The menu was opened just to read its entries, so it is closed again without a choice.
    ASSERT_TRUE (f.input.dismissMenu());
}

TEST (ProgramListMenus, SaveEntryNamesTheActiveFileType)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());

    // The filter id decides the wording of the save entry: 9 gives the Session text, while 8
    // stands for Multi files and removes the entry from the Single menu.
    f.app().setActiveFileFilterId (9);
    EXPECT_EQ (findMenuItem (f.view.createSingleManagerPopupMenu (0), saveId).text, "Save Session file");

    f.app().setActiveFileFilterId (8);
    EXPECT_FALSE (findMenuItem (f.view.createSingleManagerPopupMenu (0), saveId).present) << "Multis are not saved from the Single list";

    f.view.setModel (&f.multis());
    // The 8 here is the id of a menu item in the Multi menu. It is unrelated to the filter id 8
    // set above, although that filter is still active.
    EXPECT_EQ (findMenuItem (f.view.createMultiManagerPopupMenu (0), 8).text, "Save Multi file");
}

TEST (ProgramListMenus, SelectEntriesKeepOrReplaceTheSelection)
{
    ListWindowFixture f;
    auto& list = f.programList();

    ASSERT_TRUE (f.chooseOnRow (list, 3, { "Select...", "Bank C" }));
    const auto bankC = list.getSelectedRows();
    // Bank C is the third bank of 128, so it starts at 2 * 128 = 256 and ends at 383. A size of
    // 128 between these two ends also proves that the run has no gaps.
    EXPECT_EQ (bankC.size(), 128);
    EXPECT_EQ (bankC[0], 256);
    EXPECT_EQ (bankC[127], 383);

    // Opened on a selected row, the menu leaves the selection to the entry.
    ASSERT_TRUE (f.rightClickRow (list, 256));
    ASSERT_TRUE (f.input.chooseFromMenu ({ "Select...", "all" }));
    // Eight banks of 128 rows make 1024.
    EXPECT_EQ (list.getSelectedRows().size(), 1024);

    // Keep only what passes, in ascending order; the drop target ends on the last kept.
    f.ifc().getSingleProgram (300).addLinkedProgramId (0);
    // 300 lies in Bank C and 700 is added to the selection by hand. 701 has a link too but stays
    // unselected, so it must not turn up in the result.
    f.ifc().getSingleProgram (700).addLinkedProgramId (0);
    f.ifc().getSingleProgram (701).addLinkedProgramId (3);
    // All rows are still selected, so the right click on row 0 keeps them. Bank C then has to
    // replace the 1024 rows with its own 128 instead of adding to them.
    ASSERT_TRUE (f.rightClickRow (list, 0));
    ASSERT_TRUE (f.input.chooseFromMenu ({ "Select...", "Bank C" }));
    ASSERT_TRUE (f.clickRow (list, 700, juce::ModifierKeys::ctrlModifier));
    // 128 rows of the bank plus row 700 from the ctrl click. The right click that follows lands on
    // a selected row, which keeps all 129 for the filter.
    ASSERT_EQ (list.getSelectedRows().size(), 129);
    ASSERT_TRUE (f.rightClickRow (list, 700));
    ASSERT_TRUE (f.input.chooseFromMenu ({ "Select...", "linked patches in selection" }));
    EXPECT_EQ (ListViewFixture::selectionOf (list), std::vector<int> ({ 300, 700 }));
    EXPECT_EQ (f.singles().getDropTargetRow(), 700);

    ASSERT_TRUE (f.rightClickRow (list, 700));
    // Neither of the two remaining programs is locked. A filter that matches nothing must empty
    // the selection, not leave it as it was.
    ASSERT_TRUE (f.input.chooseFromMenu ({ "Select...", "locked patches in selection" }));
    EXPECT_TRUE (ListViewFixture::selectionOf (list).empty());
}

// The links are stored in the Single: program 9 gets the numbers of two Multis, and the menu turns
// them back into names.
TEST (ProgramListMenus, DependencyMenuListsTheLinkingMultis)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());
    f.ifc().getMultiProgram (5).setName ("Dub Set");
    f.ifc().getMultiProgram (17).setName ("Keys");
    f.ifc().getSingleProgram (9).addLinkedProgramId (5);
    f.ifc().getSingleProgram (9).addLinkedProgramId (17);

    const auto menu = f.view.createDependencyPopupMenu (9);
    const auto* usedIn = findSubMenu (menu, "Used in:");
    ASSERT_NE (usedIn, nullptr);
    EXPECT_EQ (usedIn->getNumItems(), 2);
    // The entries are numbered from 1 in the order of the links. The text shows the Multi's index
    // as it is, counted from 0 and padded to three digits. The name is read back from the program,
    // so the check holds in whatever form the program stores it.
    EXPECT_EQ (findMenuItem (*usedIn, 1).text, "Multi 005: " + f.ifc().getMultiProgram (5).getName());
    EXPECT_EQ (findMenuItem (*usedIn, 2).text, "Multi 017: " + f.ifc().getMultiProgram (17).getName());
    // The entries are there to be read, so they are disabled.
    EXPECT_FALSE (findMenuItem (*usedIn, 1).enabled);

    EXPECT_EQ (f.view.createDependencyPopupMenu (10).getNumItems(), 0) << "no linking Multi, no menu";
}

TEST (ProgramListMenus, CompareReferenceIsTheFirstSelectedSingle)
{
    ListWindowFixture f;
    // Makes a different Single active than the one clicked, so a reference taken from the active
    // program would fail the test.
    f.singles().activateRow (1);
    ASSERT_TRUE (f.chooseOnRow (f.programList(), 20, { "Make this Single patch the Compare Reference" }));
    // Compares addresses: the reference has to be the program in the bank itself, not a copy of
    // it.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getProgramComparer().getCompareRefProgram() == &f.ifc().getSingleProgram (20); }));
}

TEST (ProgramListMenus, CopyToPartsFillsTheActiveMultiFromTheSelectedPart)
{
    ListWindowFixture f (2);
    // The target Multi is 0. Naming Single 6 beforehand gives the copy a mark by which it can be
    // recognised in the part.
    f.app().activateMultiProgram (0);
    f.ifc().getSingleProgram (6).setName ("Copied");

    // The part clicked in the Multipart list, then the Single's menu.
    ASSERT_TRUE (f.clickRow (f.partList(), 2));
    ASSERT_TRUE (f.chooseOnRow (f.programList(), 6, { "Copy to Multipart Manager" }));
    // The first argument is the part and the second the Multi, so Single 6 has to arrive in part 2
    // of Multi 0, the row clicked in the other list.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getMultipartProgram (2, 0).getName() == "Copied"; }))
        << f.ifc().getMultipartProgram (2, 0).getName();
}

TEST (ProgramListMenus, DownloadingThroughTheMenuAndItsQuestion)
{
    ListWindowFixture f;
    // Keeps the active Single away from the rows 0 to 3 that are about to be overwritten.
    f.app().activateSingleProgram (200);
    auto& list = f.programList();

    // Four rows keep the test short: each request waits for its answer and a pause.
    ASSERT_TRUE (f.clickRow (list, 0));
    // The shift click extends the selection from row 0 to row 3. The right click then falls on a
    // selected row, so the menu acts on all four.
    ASSERT_TRUE (f.clickRow (list, 3, juce::ModifierKeys::shiftModifier));
    ASSERT_TRUE (f.rightClickRow (list, 0));
    ASSERT_TRUE (f.input.chooseFromMenu ({ "Download patch from hardware" }));
    auto* question = f.shownDialog();
    ASSERT_NE (question, nullptr) << "the download asks first";
    // One job per selected row is already queued while the question is open, and the jobs wait for
    // the answer.
    ASSERT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 4);

    ASSERT_TRUE (f.input.click (*question->getOkButton()));
    ASSERT_TRUE (f.dialogClosed());
    // The closed dialog says nothing about the transfer, so the names may be compared only after
    // the jobs are done.
    ASSERT_TRUE (f.waitForJobs());

    for (int i = 0; i < 4; ++i)
    {
        // The expected name is decoded from the dump the simulated synth builds for the same
        // program: ten bytes from offset 240, so 240 to 249.
        const auto bytes = SimulatedSynth::makeInitialSingle (1, i);
        EXPECT_EQ (f.ifc().getSingleProgram (i).getName(), PX_Program::decodeNameBytes (bytes.data() + 240, 10)) << i;
    }
}

// The dialog must stay bound to the program it was opened for. The test goes through a rename, an
// OK without changes and a cancel, each starting from the state the one before it left.
TEST (ProgramListMenus, RenameWritesToTheProgramWhoseNameWasShown)
{
    ListWindowFixture f;
    auto& list = f.programList();
    f.app().activateSingleProgram (5);
    f.ifc().getSingleProgram (5).setName ("Before");

    ASSERT_TRUE (f.chooseOnRow (list, 5, { "Edit name or comment" }));
    auto* dialog = f.shownDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getNameEditor().getText(), "Before") << "filled from the clicked row";

    // While the user types, the selection and the active Single move on.
    list.selectRow (9, false, true);
    f.app().activateSingleProgram (9);
    // Program 9 is now both selected and active, so it is where a rename that looked up its target
    // at OK would land.
    const auto nameOf9 = f.ifc().getSingleProgram (9).getName();

    ASSERT_TRUE (f.typeInto (dialog->getNameEditor(), "After"));
    ASSERT_TRUE (f.typeInto (dialog->getCommentEditor(), "bright lead"));
    // Counted after the typing and right before OK, so an increase can come only from the
    // confirmation.
    const int undoBefore = f.ifc().getUndoCore().getNumUndoActions (5);
    ASSERT_TRUE (f.input.click (*dialog->getOkButton()));

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (5).getName() == "After"; }))
        << f.ifc().getSingleProgram (5).getName();
    EXPECT_EQ (f.ifc().getSingleProgram (5).getRawComment(), "bright lead");
    EXPECT_EQ (f.ifc().getSingleProgram (9).getName(), nameOf9);
    // Asks for an increase, not for a number, since name and comment are both changed by the one
    // OK.
    EXPECT_GT (f.ifc().getUndoCore().getNumUndoActions (5), undoBefore);
    EXPECT_TRUE (f.dialogClosed()) << "OK closes the dialog";

    // The same name again records nothing.
    ASSERT_TRUE (f.chooseOnRow (list, 5, { "Edit name or comment" }));
    // The first dialog has closed, so its pointer must not be used any more and the new dialog is
    // looked up.
    dialog = f.shownDialog();
    ASSERT_NE (dialog, nullptr);
    const int undoNow = f.ifc().getUndoCore().getNumUndoActions (5);
    ASSERT_TRUE (f.input.click (*dialog->getOkButton()));
    ASSERT_TRUE (f.dialogClosed());
    // Name and comment were confirmed as they stood, so the undo history must not grow.
    EXPECT_EQ (f.ifc().getUndoCore().getNumUndoActions (5), undoNow);

    // Cancel leaves the program as it was.
    ASSERT_TRUE (f.chooseOnRow (list, 5, { "Edit name or comment" }));
    dialog = f.shownDialog();
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (f.typeInto (dialog->getNameEditor(), "Cancelled"));
    ASSERT_TRUE (f.input.click (*dialog->getCancelButton()));
    ASSERT_TRUE (f.dialogClosed());
    EXPECT_EQ (f.ifc().getSingleProgram (5).getName(), "After");
}

// One list box shows either the Multis or the Singles by changing its model. The rename has to
// outlive that change and still reach the Multi.
TEST (ProgramListMenus, MultiRenameSurvivesAModeChangeWhileTyping)
{
    ListWindowFixture f (1);
    f.app().activateMultiProgram (3);
    auto& list = f.programList();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return list.getModel() == &f.multis(); }));

    ASSERT_TRUE (f.chooseOnRow (list, 3, { "Edit name or comment" }));
    auto* dialog = f.shownDialog();
    ASSERT_NE (dialog, nullptr);

    // The window goes over to Single mode (as its mode button or hot key does) while the
    // user types.
    f.editor().setEditMode (0);
    // Waits until the Multis are really gone from the list. A rename that went by row 3 of the
    // current model would now hit Single 3.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return list.getModel() == &f.singles(); }));
    ASSERT_TRUE (f.typeInto (dialog->getNameEditor(), "Live Set"));
    ASSERT_TRUE (f.input.click (*dialog->getOkButton()));

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getMultiProgram (3).getName() == "Live Set"; }))
        << f.ifc().getMultiProgram (3).getName();
}

TEST (ProgramListMenus, ClipboardRenameFindsItsGroupAfterNewGroupsArrive)
{
    ListWindowFixture f;
    // Copying one Single creates one clipboard group, which becomes container 0. Its pointer is
    // kept because its index changes later in the test.
    f.singles().setSelectedItems (ProgramListFixture::rows ({ 1 }));
    f.singles().copySelectedProgramsToClipboard();
    auto* group = f.clipboard().getContainer (0);
    ASSERT_NE (group, nullptr);

    // The clipboard panel shown with its button; the group's row has the menu, a program's none.
    auto* show = componentLookup::findNamed<PX_ShapeButton> (f.editor(), "btnClipboard");
    ASSERT_NE (show, nullptr);
    ASSERT_TRUE (f.input.click (*show));
    ASSERT_NE (f.editor().getClipboardComponent(), nullptr);
    auto& clipboardList = f.editor().getClipboardComponent()->getListBox();
    // Two rows are needed for the checks below: row 0 is the group and row 1 the program in it.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return clipboardList.isShowing() && f.clipboard().getNumRows() >= 2; }));
    EXPECT_EQ (clipboardList.createClipboardManagerPopupMenu (0).getNumItems(), 1);
    EXPECT_EQ (clipboardList.createClipboardManagerPopupMenu (1).getNumItems(), 0) << "a program row has no menu";

    // (A left click on the group's row would fold it: the right click alone opens the menu.)
    ASSERT_TRUE (f.rightClickRow (clipboardList, 0));
    ASSERT_TRUE (f.input.chooseFromMenu ({ "Rename group" }));
    auto* dialog = f.shownDialog();
    ASSERT_NE (dialog, nullptr);

    // A second copy puts a new group in front while the user types.
    f.singles().setSelectedItems (ProgramListFixture::rows ({ 2 }));
    f.singles().copySelectedProgramsToClipboard();
    // The new group has taken index 0. A dialog that had remembered the index instead of the group
    // would rename the wrong one.
    ASSERT_NE (f.clipboard().getContainer (0), group);

    ASSERT_TRUE (f.typeInto (dialog->getNameEditor(), "Basses"));
    ASSERT_TRUE (f.input.click (*dialog->getOkButton()));
    // Checked through the pointer, as the group no longer sits where it was found.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return group->getName() == "Basses"; })) << group->getName();
    EXPECT_NE (f.clipboard().getContainer (0)->getName(), "Basses");
}
