#include "editor/ListViewFixture.h"

#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"

namespace
{
    // Item ids of the Single list menu.
    constexpr int renameId = 1, initialiseId = 2, downloadId = 24, enableBatchId = 40, disableBatchId = 41,
                  copyToPartsId = 39, saveId = 38, compareId = 33, bankCId = 10,
                  selectLinkedId = 18, selectLockedId = 47, selectAllId = 16;
}

TEST (ProgramListMenus, SingleMenuEntriesFollowTheEditMode)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());

    struct Case
    {
        int mode;
        bool rename, initialise, enableBatch, copyToParts;
    };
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
        EXPECT_EQ (findMenuItem (menu, bankCId).text, "Bank C");
    }

    EXPECT_EQ (f.view.createSingleManagerPopupMenu (-1).getNumItems(), 0) << "no menu below the last row";

    f.app().setEditMode (0);
    f.view.selectRow (5, false, true);
    f.view.singleManagerMenuItemChosen (enableBatchId, 5);
    EXPECT_TRUE (findMenuItem (f.view.createSingleManagerPopupMenu (5), disableBatchId).enabled);
}

TEST (ProgramListMenus, SaveEntryNamesTheActiveFileType)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());

    f.app().setActiveFileFilterId (9);
    EXPECT_EQ (findMenuItem (f.view.createSingleManagerPopupMenu (0), saveId).text, "Save Session file");

    f.app().setActiveFileFilterId (8);
    EXPECT_FALSE (findMenuItem (f.view.createSingleManagerPopupMenu (0), saveId).present) << "Multis are not saved from the Single list";

    f.view.setModel (&f.multis());
    EXPECT_EQ (findMenuItem (f.view.createMultiManagerPopupMenu (0), 8).text, "Save Multi file");
}

TEST (ProgramListMenus, SelectEntriesKeepOrReplaceTheSelection)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());

    f.view.selectRow (3, false, true);
    f.view.singleManagerMenuItemChosen (bankCId, 3);
    const auto bankC = f.view.getSelectedRows();
    EXPECT_EQ (bankC.size(), 128);
    EXPECT_EQ (bankC[0], 256);
    EXPECT_EQ (bankC[127], 383);

    f.view.singleManagerMenuItemChosen (selectAllId, 0);
    EXPECT_EQ (f.view.getSelectedRows().size(), 1024);

    // Keep only what passes, in ascending order; the drop target ends on the last kept.
    f.ifc().getSingleProgram (300).addLinkedProgramId (0);
    f.ifc().getSingleProgram (700).addLinkedProgramId (0);
    f.ifc().getSingleProgram (701).addLinkedProgramId (3);
    f.view.singleManagerMenuItemChosen (bankCId, 0);
    f.view.selectRow (700, true, false);
    f.view.singleManagerMenuItemChosen (selectLinkedId, 0);
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 300, 700 }));
    EXPECT_EQ (f.singles().getDropTargetRow(), 700);

    f.view.singleManagerMenuItemChosen (selectLockedId, 0);
    EXPECT_TRUE (ListViewFixture::selectionOf (f.view).empty());
}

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
    EXPECT_EQ (findMenuItem (*usedIn, 1).text, "Multi 005: " + f.ifc().getMultiProgram (5).getName());
    EXPECT_EQ (findMenuItem (*usedIn, 2).text, "Multi 017: " + f.ifc().getMultiProgram (17).getName());
    EXPECT_FALSE (findMenuItem (*usedIn, 1).enabled);

    EXPECT_EQ (f.view.createDependencyPopupMenu (10).getNumItems(), 0) << "no linking Multi, no menu";
}

TEST (ProgramListMenus, CompareReferenceIsTheFirstSelectedSingle)
{
    ListViewFixture f;
    f.singles().activateRow (1);
    f.view.setModel (&f.singles());
    f.view.selectRow (20, false, true);
    f.view.singleManagerMenuItemChosen (compareId, 20);
    EXPECT_EQ (f.ifc().getProgramComparer().getCompareRefProgram(), &f.ifc().getSingleProgram (20));
}

TEST (ProgramListMenus, CopyToPartsFillsTheActiveMultiFromTheSelectedPart)
{
    ListViewFixture f;
    f.app().setEditMode (2);
    f.view.setModel (&f.singles());
    f.ifc().getSingleProgram (6).setName ("Copied");
    f.view.selectRow (6, false, true);
    // The window's list view hands its selection to the model; this view is not the window's.
    f.singles().setSelectedItems (f.view.getSelectedRows());

    f.app().activateMultiProgram (0);
    f.parts().setSelectedItems (ProgramListFixture::rows ({ 2 }));
    f.view.singleManagerMenuItemChosen (copyToPartsId, 6);
    EXPECT_EQ (f.ifc().getMultipartProgram (2, 0).getName(), "Copied");
}

TEST (ProgramListMenus, DownloadingThroughTheMenuAndItsQuestion)
{
    ListViewFixture f;
    f.openWindow();
    f.app().activateSingleProgram (200);
    f.view.setModel (&f.singles());

    // Four rows keep the test short: each request waits for its answer and a pause.
    f.view.deselectAllRows();
    f.view.selectRangeOfRows (0, 3, true);
    f.singles().setSelectedItems (f.view.getSelectedRows());
    f.view.singleManagerMenuItemChosen (downloadId, 0);
    ProcessorHarness::pump (30);
    ASSERT_NE (f.ifc().getDialogHandler().getDialogComponent(), nullptr) << "the download asks first";
    ASSERT_EQ (f.dumps().getNumJobsAwaitingAnswer(), 4);
    ProcessorHarness::pump (30);

    f.dumps().handleDialogAnswer (true);
    ASSERT_TRUE (f.waitForJobs (60000));

    for (int i = 0; i < 4; ++i)
    {
        const auto bytes = SimulatedSynth::makeInitialSingle (1, i);
        EXPECT_EQ (f.ifc().getSingleProgram (i).getName(), PX_Program::decodeNameBytes (bytes.data() + 240, 10)) << i;
    }
}

TEST (ProgramListMenus, RenameWritesToTheProgramWhoseNameWasShown)
{
    ListViewFixture f;
    f.openWindow();
    f.app().activateSingleProgram (5);
    f.view.setModel (&f.singles());
    f.ifc().getSingleProgram (5).setName ("Before");
    f.view.selectRow (5, false, true);

    f.view.singleManagerMenuItemChosen (renameId, 5);
    ProcessorHarness::pump (30);
    auto* dialog = dynamic_cast<PX_Dialog*> (f.ifc().getDialogHandler().getDialogComponent());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getNameEditor().getText(), "Before") << "filled from the clicked row";

    // While the user types, the selection and the active Single move on.
    f.view.selectRow (9, false, true);
    f.app().activateSingleProgram (9);
    const auto nameOf9 = f.ifc().getSingleProgram (9).getName();

    dialog->getNameEditor().setText ("After");
    dialog->getCommentEditor().setText ("bright lead");
    const int undoBefore = f.ifc().getUndoCore().getNumUndoActions (5);
    f.view.buttonClicked (dialog->getOkButton());

    EXPECT_EQ (f.ifc().getSingleProgram (5).getName(), "After");
    EXPECT_EQ (f.ifc().getSingleProgram (5).getRawComment(), "bright lead");
    EXPECT_EQ (f.ifc().getSingleProgram (9).getName(), nameOf9);
    EXPECT_GT (f.ifc().getUndoCore().getNumUndoActions (5), undoBefore);
    ProcessorHarness::pump (50);
    EXPECT_EQ (f.ifc().getDialogHandler().getDialogComponent(), nullptr) << "OK closes the dialog";

    // The same name again records nothing.
    f.view.singleManagerMenuItemChosen (renameId, 5);
    ProcessorHarness::pump (30);
    dialog = dynamic_cast<PX_Dialog*> (f.ifc().getDialogHandler().getDialogComponent());
    ASSERT_NE (dialog, nullptr);
    const int undoNow = f.ifc().getUndoCore().getNumUndoActions (5);
    f.view.buttonClicked (dialog->getOkButton());
    EXPECT_EQ (f.ifc().getUndoCore().getNumUndoActions (5), undoNow);

    // Cancel leaves the program as it was.
    ProcessorHarness::pump (50);
    f.view.singleManagerMenuItemChosen (renameId, 5);
    ProcessorHarness::pump (30);
    dialog = dynamic_cast<PX_Dialog*> (f.ifc().getDialogHandler().getDialogComponent());
    ASSERT_NE (dialog, nullptr);
    dialog->getNameEditor().setText ("Cancelled");
    f.view.buttonClicked (dialog->getCancelButton());
    EXPECT_EQ (f.ifc().getSingleProgram (5).getName(), "After");
}

TEST (ProgramListMenus, MultiRenameSurvivesAModeChangeWhileTyping)
{
    ListViewFixture f;
    f.openWindow();
    f.app().activateMultiProgram (3);
    f.view.setModel (&f.multis());

    f.view.multiManagerMenuItemChosen (2, 3);
    ProcessorHarness::pump (30);
    auto* dialog = dynamic_cast<PX_Dialog*> (f.ifc().getDialogHandler().getDialogComponent());
    ASSERT_NE (dialog, nullptr);

    f.view.setModel (&f.singles());
    dialog->getNameEditor().setText ("Live Set");
    f.view.buttonClicked (dialog->getOkButton());

    EXPECT_EQ (f.ifc().getMultiProgram (3).getName(), "Live Set");
}

TEST (ProgramListMenus, ClipboardRenameFindsItsGroupAfterNewGroupsArrive)
{
    ListViewFixture f;
    f.openWindow();
    f.view.setModel (&f.singles());
    f.singles().setSelectedItems (ProgramListFixture::rows ({ 1 }));
    f.singles().copySelectedProgramsToClipboard();

    ProgramListView clipboardView (f.ifc(), f.app(), f.ifc().getDialogHandler(), "ClipboardListBox", f.look());
    clipboardView.setBounds (0, 0, 300, 300);
    clipboardView.setModel (&f.clipboard());
    auto* group = f.clipboard().getContainer (0);
    ASSERT_NE (group, nullptr);

    EXPECT_EQ (clipboardView.createClipboardManagerPopupMenu (0).getNumItems(), 1);
    EXPECT_EQ (clipboardView.createClipboardManagerPopupMenu (1).getNumItems(), 0) << "a program row has no menu";

    clipboardView.clipboardManagerMenuItemChosen (1, 0);
    ProcessorHarness::pump (30);
    auto* dialog = dynamic_cast<PX_Dialog*> (f.ifc().getDialogHandler().getDialogComponent());
    ASSERT_NE (dialog, nullptr);

    // A second copy puts a new group in front while the user types.
    f.singles().setSelectedItems (ProgramListFixture::rows ({ 2 }));
    f.singles().copySelectedProgramsToClipboard();
    ASSERT_NE (f.clipboard().getContainer (0), group);

    dialog->getNameEditor().setText ("Basses");
    clipboardView.buttonClicked (dialog->getOkButton());
    EXPECT_EQ (group->getName(), "Basses");
    EXPECT_NE (f.clipboard().getContainer (0)->getName(), "Basses");
    clipboardView.setModel (nullptr);
}
