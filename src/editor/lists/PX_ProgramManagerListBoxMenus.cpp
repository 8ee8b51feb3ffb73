// The popup menus of the program list views and their rename dialog.

#include "editor/lists/PX_ProgramManagerListBox.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "controls/buttons/SharedWidgets.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_FileTypes.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramTransfer.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/HL_Linker.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_SysexDumpManager.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "core/texts/lumoHLStringDefs.h"

namespace
{
    // Handed to the shared menu options in showMenu, so the menus of the Single, Multi and
    // Clipboard lists and the dependency menu all use one item height.
    constexpr int standardItemHeight = 20;
    constexpr int renameFadeMs = 20;
    // Dialog style passed to showUserDialog when a Single or Multi is renamed; the Clipboard group
    // dialog uses longNameAndCommentStyle instead.
    constexpr int nameAndCommentStyle = 5;
    constexpr int longNameAndCommentStyle = 6;
    // Program numbers run through the banks without a gap, so a bank starts at its index times 128
    // and a number modulo 128 is the position inside its bank. Both the bank selection and
    // threeDigits depend on this.
    constexpr int menuSinglesPerBank = 128;
    const juce::String renameTitle ("Edit name or comment...");
    const juce::String renameGroupTitle ("Rename Clipboard group...");

    // Item ids of the Single list menu.
    namespace SingleMenu
    {
        // No id may be 0, because showMenu takes a result of 0 as nothing chosen. The numbers
        // follow no menu order; they only have to be unique within this menu and match the cases
        // in singleManagerMenuItemChosen.
        enum
        {
            renameItem = 1,
            initialise = 2,
            copy = 4,
            paste = 5,
            bookmark = 6,
            deleteBookmark = 26,
            lock = 45,
            unlock = 46,
            findDoubles = 25,
            enableBatch = 40,
            disableBatch = 41,
            copyToMultipart = 39,
            downloadEditMemory = 23,
            download = 24,
            upload = 20,
            save = 38,
            compareReference = 33,
            // "Select..." submenu
            selectAll = 16,
            // Banks A to H need the eight consecutive ids 8 to 15. The menu builds them as
            // selectBankA plus the bank index, and the default branch of the handler turns them
            // back into a bank by subtraction. Another id placed inside this range would select a
            // bank unless it had its own case.
            selectBankA = 8,
            selectBankH = 15,
            selectBookmarked = 17,
            selectSearchResults = 7,
            selectLinked = 18,
            selectUnlinked = 19,
            selectLocked = 47
        };
    }

    // Item ids of the Multi list menu.
    namespace MultiMenu
    {
        // These ids are independent of the Single menu's: 4 copies there but downloads the edit
        // memory here. A chosen id must therefore reach the handler that belongs to the menu it
        // came from.
        enum
        {
            bookmark = 1,
            renameItem = 2,
            download = 3,
            downloadEditMemory = 4,
            initialise = 5,
            downloadArrangement = 6,
            upload = 7,
            save = 8,
            downloadEditMemoryArrangement = 9,
            relink = 10,
            deleteBookmark = 11,
            selectAll = 12,
            selectSearchResults = 13,
            lock = 45,
            unlock = 46,
            selectLocked = 47
        };
    }

    namespace ClipboardMenu
    {
        enum
        {
            renameGroup = 1
        };
    }

    /** "000" to "127": the three digits of a program id without its bank letter. */
    juce::String threeDigits (int index)
    {
        // The remainder drops the bank and the padding keeps three digits: 5 gives "005", and 300
        // gives 300 - 2 * 128 = 44, shown as "044".
        return juce::String (index % menuSinglesPerBank).paddedLeft ('0', 3);
    }
}

//==============================================================================
void PX_ProgramManagerListBox::showMenu (const juce::PopupMenu& menu, std::function<void (int)> callback)
{
    // The create functions return an empty menu when the model or the row does not fit, so their
    // callers need no check of their own; this test keeps an empty popup from opening.
    if (menu.getNumItems() == 0)
        return;

    // The look and feel is set on a copy because the menu passed in is const. It has to be set
    // before the menu is shown.
    juce::PopupMenu shown (menu);
    shown.setLookAndFeel (&look);

    auto options = SharedWidgets::menuOptionsAtMouse (standardItemHeight);

    // The callbacks passed in may capture a raw this, as the list menus do. The safe pointer turns
    // null when the list is deleted, and testing it before the callback keeps that raw pointer
    // from being used after the list is gone.
    juce::Component::SafePointer<PX_ProgramManagerListBox> safe (this);

    // This returns at once and the choice arrives later on the message thread. Selection, shown
    // model and row count may have changed by then, which is why the handlers fetch the model
    // again and check their rows.
    shown.showMenuAsync (options, [safe, callback] (int result) {
        // Choosing nothing does nothing; nor does a choice that outlives the view.
        if (result != 0 && safe != nullptr)
            callback (result);
    });
}

//==============================================================================
juce::PopupMenu PX_ProgramManagerListBox::createSingleManagerPopupMenu (int row)
{
    juce::PopupMenu menu;
    auto* singles = singleModel();

    // Row -1 means the mouse was outside the rows. It gives an empty menu, even for items that
    // would act on the selection rather than on the clicked row.
    if (singles == nullptr || row == -1)
        return menu;

    using namespace SingleMenu;
    // The edit mode only greys items out; it does not remove them. Rename, initialise and the
    // batch items need the single mode, while copying to the Multipart Manager needs the
    // multiSingle mode. The handler does not test the mode again, so these flags are the only
    // place in this code that enforces it.
    const int mode = manager.getEditMode();
    const bool singleMode = mode == editModes::single;

    menu.addItem (renameItem, "Edit name or comment", singleMode);
    menu.addSeparator();
    menu.addItem (initialise, "Initialize", singleMode);
    menu.addSeparator();
    menu.addItem (lock, "Lock patch");
    menu.addItem (unlock, "Unlock patch");
    menu.addSeparator();
    menu.addItem (copy, "Copy");
    menu.addItem (paste, "Paste");
    menu.addSeparator();
    menu.addItem (bookmark, "Bookmark");
    menu.addItem (deleteBookmark, "Delete bookmark");
    menu.addSeparator();
    menu.addItem (findDoubles, "Find and bookmark doubles");
    menu.addSeparator();

    juce::PopupMenu select;
    select.addItem (selectAll, "all");

    // Bank 0 gets id 8 and the text "Bank A", bank 7 gets id 15 and "Bank H". The loop count must
    // match the id range from selectBankA to selectBankH.
    for (int bank = 0; bank < 8; ++bank)
        select.addItem (selectBankA + bank, "Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)));

    select.addItem (selectBookmarked, "bookmarked patches in selection");
    select.addItem (selectSearchResults, "search results in selection");
    select.addItem (selectLinked, "linked patches in selection");
    select.addItem (selectUnlinked, "un-linked patches in selection");
    select.addItem (selectLocked, "locked patches in selection");
    menu.addSubMenu ("Select...", select);
    menu.addSeparator();

    menu.addItem (enableBatch, "Enable Batch Processing", singleMode);
    // Besides the single mode, this needs at least one item in the batch list. The list as a whole
    // is tested, not whether the selected rows are in it.
    menu.addItem (disableBatch, "Disable Batch Processing", singleMode && ! singles->getBatchItems().isEmpty());
    menu.addSeparator();
    menu.addItem (copyToMultipart, "Copy to Multipart Manager", mode == editModes::multiSingle);
    menu.addSeparator();
    menu.addItem (downloadEditMemory, "Download edit memory from hardware");
    menu.addItem (download, "Download patch from hardware");
    menu.addSeparator();
    menu.addItem (upload, "Upload patch to hardware");
    menu.addSeparator();

    // Unlike the items greyed out by mode, the save item is left out entirely when the active file
    // filter cannot save this list. Its separator is added inside the same branch, so no doubled
    // separator remains.
    if (manager.isFileFilterValidForSaving (singles))
    {
        menu.addItem (save, saveItemText());
        menu.addSeparator();
    }

    menu.addItem (compareReference, "Make this Single patch the Compare Reference");
    return menu;
}

void PX_ProgramManagerListBox::showSingleManagerPopupMenu (int row, const juce::MouseEvent&)
{
    // The row is captured by value when the menu opens, so a later mouse move cannot change which
    // row the choice refers to.
    showMenu (createSingleManagerPopupMenu (row), [this, row] (int id) { singleManagerMenuItemChosen (id, row); });
}

void PX_ProgramManagerListBox::singleManagerMenuItemChosen (int itemId, int row)
{
    auto* singles = singleModel();

    // The list may show another model by the time the choice arrives. The choice is then dropped
    // instead of being applied to the wrong kind of program.
    if (singles == nullptr)
        return;

    using namespace SingleMenu;
    const int numRows = singles->getNumRows();

    // Maps a row outside the list, including -1, to null, so the cases below test one pointer
    // instead of repeating the range check before getSingleProgram.
    auto singleAt = [this, numRows] (int r) -> PX_SingleProgram* {
        return juce::isPositiveAndBelow (r, numRows) ? &processor.getSingleProgram (r) : nullptr;
    };

    switch (itemId)
    {
        // Rename uses the row that was clicked. The other items work on the selected rows, on the
        // whole list or on the edit memory, so the clicked row does not matter to them.
        case renameItem:
            if (auto* single = singleAt (row))
                openProgramRenameDialog (*single, row);
            break;

        // clang-format off
        case initialise:        singles->initializeSelectedPrograms(); break;
        case lock:              singles->lockSelectedPrograms (true); break;
        case unlock:            singles->lockSelectedPrograms (false); break;
        case copy:              singles->copySelectedProgramsToClipboard(); break;
        case paste:             singles->pasteFromClipboard(); break;
        case bookmark:          singles->bookmarkSelection (true); break;
        case deleteBookmark:    singles->bookmarkSelection (false); break;
        // clang-format on

        case findDoubles:
            // The jobs are queued first and started by the second call; reversing the two would
            // start the run before its jobs were added.
            processor.getSysexDumpManager().addFindSingleDoubleJobs (singles, true);
            processor.getSysexDumpManager().startFindSingleDoublesJobs (true);
            break;

        case enableBatch:
            singles->addItemsToBatchProcessing (getSelectedRows());
            repaint();
            break;
        case disableBatch:
            singles->removeItemsFromBatchProcessing (getSelectedRows());
            repaint();
            break;

        case copyToMultipart:
            // The copy needs an active Multi as its target; a negative id means there is none, and
            // the item then does nothing. The transfer object lives only for this one call.
            if (manager.getActiveMultiProgramId() >= 0)
                PX_ProgramTransfer (processor, manager).copyToMultipartManager (singles);
            break;

        case downloadEditMemory:
            singles->downloadEditMemory();
            break;
        // clang-format off
        case download:           singles->downloadSelectedPrograms(); break;
        case upload:             singles->uploadSelectedPrograms(); break;
        case save:               saveSelection (singles); break;
        // clang-format on

        case compareReference:
            // The reference is the first selected row, not the clicked one. With nothing selected,
            // getSelectedRow returns -1, singleAt gives null and the present reference stays as it
            // is.
            if (auto* single = singleAt (getSelectedRow (0)))
                processor.getProgramComparer().setSingleCompareReference (single);
            break;

        case selectAll:
            selectAllRows();
            break;

        case selectBookmarked:
            // This and the following filters only narrow the present selection; they never add
            // rows. With rows 3, 5 and 9 selected and only 5 and 200 bookmarked, row 5 alone stays
            // selected.
            keepSelectedRows ([&] (int r) { auto* s = singleAt (r); return s != nullptr && s->getBookmark(); });
            break;

        case selectSearchResults:
            // A row counts as a search result when the model does not hide it, so the search
            // itself is not run again here.
            keepSelectedRows ([&] (int r) { return ! singles->isRowHidden (r); });
            break;

        case selectLinked:
            // Linked and unlinked split the selection by the number of links: each valid row
            // passes exactly one of the two tests, and a row without a program passes neither.
            keepSelectedRows ([&] (int r) { auto* s = singleAt (r); return s != nullptr && s->getNumLinks() > 0; });
            break;

        case selectUnlinked:
            keepSelectedRows ([&] (int r) { auto* s = singleAt (r); return s != nullptr && s->getNumLinks() == 0; });
            break;

        case selectLocked:
            keepSelectedRows ([&] (int r) { auto* s = singleAt (r); return s != nullptr && s->isLocked(); });
            break;

        default:
            // The bank items share this branch. Id 10 gives (10 - 8) * 128 = 256, so rows 256 to
            // 383, which is bank C, replace the selection. Ids outside the range are ignored.
            if (itemId >= selectBankA && itemId <= selectBankH)
                selectRowsAlone ((itemId - selectBankA) * menuSinglesPerBank, menuSinglesPerBank);
            break;
    }
}

//==============================================================================
juce::PopupMenu PX_ProgramManagerListBox::createDependencyPopupMenu (int row)
{
    juce::PopupMenu menu;

    // The row is checked against the Single list here because getSingleProgram is called with it
    // directly below, without a further test.
    if (singleModel() == nullptr || ! juce::isPositiveAndBelow (row, singleModel()->getNumRows()))
        return menu;

    juce::Array<int> links;
    // The array is an output parameter: the program fills it with the numbers of the Multis that
    // use it, and each becomes one line of the submenu.
    processor.getSingleProgram (row).getLinkedProgramIds (links);

    juce::PopupMenu usedIn;
    const int numMultis = (int) processor.getMultiProgs().size();
    // Counting starts at 1 because a popup menu reserves id 0 for nothing chosen. The ids only
    // keep the entries apart and are not evaluated.
    int id = 1;

    for (auto multi : links)
    {
        // A link may point to a number outside the present Multis. Such an entry is still listed
        // with its number but with an empty name, so no Multi is looked up out of range.
        const juce::String name = juce::isPositiveAndBelow (multi, numMultis) ? processor.getMultiProgram (multi).getName() : juce::String();
        // The false disables the entry, so it can be read but not chosen.
        usedIn.addItem (id++, "Multi " + threeDigits (multi) + ": " + name, false);
    }

    // A submenu without entries is not attached. The outer menu then stays empty too, and showMenu
    // opens nothing for a Single that no Multi uses.
    if (usedIn.getNumItems() > 0)
        menu.addSubMenu ("Used in:", usedIn);

    return menu;
}

void PX_ProgramManagerListBox::showDependencyPopupMenu (int row, const juce::MouseEvent&)
{
    // The entries only inform; whatever is chosen is ignored.
    showMenu (createDependencyPopupMenu (row), [] (int) {});
}

//==============================================================================
juce::PopupMenu PX_ProgramManagerListBox::createMultiManagerPopupMenu (int row)
{
    juce::PopupMenu menu;
    auto* multis = multiModel();

    if (multis == nullptr || row == -1)
        return menu;

    using namespace MultiMenu;
    menu.addItem (renameItem, "Edit name or comment");
    menu.addSeparator();
    menu.addItem (initialise, "Initialize");
    menu.addSeparator();
    menu.addItem (lock, "Lock patch");
    menu.addItem (unlock, "Unlock patch");
    menu.addSeparator();
    menu.addItem (bookmark, "Bookmark");
    menu.addItem (deleteBookmark, "Delete bookmark");
    menu.addSeparator();
    menu.addItem (selectAll, "Select all");
    menu.addItem (selectSearchResults, "Select search results in selection");
    menu.addItem (selectLocked, "Select locked patches in selection");
    menu.addSeparator();
    menu.addItem (downloadEditMemory, "Download edit memory from hardware");
    menu.addItem (downloadEditMemoryArrangement, "Download edit memory arrangement from hardware");
    menu.addItem (download, "Download patch from hardware");
    menu.addItem (downloadArrangement, "Download patch arrangement from hardware");
    menu.addSeparator();
    menu.addItem (relink, "Relink patch");
    menu.addSeparator();
    menu.addItem (upload, "Upload patch to hardware");

    // The separator comes before the save item, inside the branch, so the menu ends with the
    // upload item and no trailing line when the active filter cannot save Multis.
    if (manager.isFileFilterValidForSaving (multis))
    {
        menu.addSeparator();
        menu.addItem (save, saveItemText());
    }

    return menu;
}

void PX_ProgramManagerListBox::showMultiManagerPopupMenu (int row, const juce::MouseEvent&)
{
    showMenu (createMultiManagerPopupMenu (row), [this, row] (int id) { multiManagerMenuItemChosen (id, row); });
}

void PX_ProgramManagerListBox::multiManagerMenuItemChosen (int itemId, int row)
{
    auto* multis = multiModel();

    // As in the Single handler, a choice that arrives after the model was exchanged is dropped.
    if (multis == nullptr)
        return;

    using namespace MultiMenu;
    const int numRows = multis->getNumRows();

    switch (itemId)
    {
        case renameItem:
            // The row comes from the moment the menu opened, so it is checked against the present
            // row count before the Multi is fetched.
            if (juce::isPositiveAndBelow (row, numRows))
                openProgramRenameDialog (processor.getMultiProgram (row), row);
            break;

        // clang-format off
        case initialise:       multis->initializeSelectedPrograms(); break;
        case lock:             multis->lockSelectedPrograms (true); break;
        case unlock:           multis->lockSelectedPrograms (false); break;
        case bookmark:         multis->bookmarkSelection (true); break;
        case deleteBookmark:   multis->bookmarkSelection (false); break;
        case selectAll:        selectAllRows(); break;
        // clang-format on

        case selectSearchResults:
            keepSelectedRows ([&] (int r) { return ! multis->isRowHidden (r); });
            break;

        case selectLocked:
            // The range test comes first in the condition, so getMultiProgram is not called for a
            // row outside the list.
            keepSelectedRows ([&] (int r) { return juce::isPositiveAndBelow (r, numRows) && processor.getMultiProgram (r).isLocked(); });
            break;

        // clang-format off
        case downloadEditMemory:            multis->downloadEditMemory(); break;
        case downloadEditMemoryArrangement: multis->downloadEditMemoryArrangement(); break;
        case download:                      multis->downloadSelectedPrograms(); break;
        // clang-format on

        case downloadArrangement:
        {
            auto& dumps = processor.getSysexDumpManager();
            // One copy of the selection serves both job calls, so the Multis requested and the
            // Singles requested for them belong to the same rows.
            const auto rows = getSelectedRows();
            dumps.addProgramDownloadJobs (multis, rows, false);
            dumps.addLinkedSinglesRequestJobs (multis, rows);
            // The start comes last, after both the download jobs for the Multis and the request
            // jobs for their linked Singles have been added.
            dumps.startInitMultiFromSinglesJobs (true);
            break;
        }

        // Each selected Multi gets its own relink job, and the linker is started once after the
        // loop rather than once per row. The selection is copied beforehand, so the loop runs over
        // a fixed set of rows.
        case relink:
        {
            auto& linker = processor.getLinker();
            const auto rows = getSelectedRows();

            for (int i = 0; i < rows.size(); ++i)
                linker.addRelinkMultiJob (rows[i]);

            linker.startRelinkMultiJobs (true);
            break;
        }

        case upload:
            multis->uploadSelectedPrograms();
            break;
        // clang-format off
        case save:   saveSelection (multis); break;
        default:     break;
        // clang-format on
    }
}

//==============================================================================
juce::PopupMenu PX_ProgramManagerListBox::createClipboardManagerPopupMenu (int row)
{
    juce::PopupMenu menu;
    int container = 0, object = 0;
    bool isOpen = false;

    // Only the header row of a group has a menu. isRowTheContainer also fills the container index,
    // the object index and the open state; here only its return value counts. Rows of single
    // objects, and a list that is not showing the Clipboard, get an empty menu.
    if (auto* clipboard = clipboardModel())
        if (row >= 0 && clipboard->isRowTheContainer (row, container, object, isOpen))
            menu.addItem (ClipboardMenu::renameGroup, "Rename group");

    return menu;
}

void PX_ProgramManagerListBox::showClipboardManagerPopupMenu (int row, const juce::MouseEvent&)
{
    showMenu (createClipboardManagerPopupMenu (row), [this, row] (int id) { clipboardManagerMenuItemChosen (id, row); });
}

void PX_ProgramManagerListBox::clipboardManagerMenuItemChosen (int itemId, int row)
{
    auto* clipboard = clipboardModel();
    int containerIndex = 0, object = 0;
    bool isOpen = false;

    // The header test is made again because rows can shift while the menu is open. It also
    // supplies the container index needed below, which the menu did not pass on.
    if (clipboard == nullptr || itemId != ClipboardMenu::renameGroup
        || row < 0 || ! clipboard->isRowTheContainer (row, containerIndex, object, isOpen))
        return;

    if (auto* container = clipboard->getContainer (containerIndex))
    {
        openRenameDialog (renameGroupTitle, longNameAndCommentStyle, container->getName(), container->getComment(), row);

        // This has to follow openRenameDialog, which overwrites the whole record and sets the
        // container to null. The group is remembered by pointer because its row is no lasting
        // identity: new groups can move it before OK is pressed.
        if (pendingRename.row >= 0)
            pendingRename.container = container;
    }
}

//==============================================================================
void PX_ProgramManagerListBox::saveSelection (PX_ProgramManager* listModel)
{
    auto& writer = processor.getFileWriter();
    // Filter, folder and selection are read when the item is chosen, not when the menu was built,
    // so a filter changed in between decides the file type.
    const int filter = manager.getActiveFileFilterId();
    const auto folder = processor.getFileManager().getCurrentFolder().getFullPathName();
    // The placeholder TYPE in the question text is replaced by the name of the active filter.
    const auto question = lumoHLStringDefs::gSaveFile.replace ("TYPE", manager.getFileFilterName (filter));
    const auto rows = getSelectedRows();
    const bool isSingles = listModel == &processor.getSingleProgramManager();
    const bool isMultis = listModel == &processor.getMultiProgramManager();

    // The model is recognised by its address. Null or any list other than the Singles and the
    // Multis ends here without saving anything.
    if (! isSingles && ! isMultis)
        return;

    fileTypes::saveSelection (filter, { writer, folder, listModel, rows, question });
}

//==============================================================================
void PX_ProgramManagerListBox::openRenameDialog (const juce::String& title, int style, const juce::String& name,
                                                 const juce::String& comment, int row)
{
    auto* dialog = dialogHandler.showUserDialog (title, {}, style);

    // Without a dialog nothing is remembered, so pendingRename must not be written before this
    // point.
    if (dialog == nullptr)
        return;

    // A program's name fills its field with spaces; shown with them, the field would be full
    // and typing at its end would do nothing. The field shows the name without them.
    const auto shownName = name.trimEnd();
    // Filling the fields must not look like typing, so both texts are set without notifying the
    // listeners of the editors.
    dialog->getNameEditor().setText (shownName, juce::dontSendNotification);
    dialog->getCommentEditor().setText (comment, juce::dontSendNotification);
    // From here on the dialog's buttons report to buttonClicked of this list, which finds its way
    // back to the dialog through the button.
    dialog->setButtonListener (this);

    // The texts shown belong to this program: OK writes to it even when the selection,
    // the active program or the shown list changes while the user types.
    pendingRename = { getModel(), row, manager.getActiveMultiProgramId(), nullptr, name, shownName };
}

void PX_ProgramManagerListBox::openProgramRenameDialog (const PX_Program& program, int row)
{
    // The raw comment is what goes into the field, and the field's text later goes back through
    // setComment.
    openRenameDialog (renameTitle, nameAndCommentStyle, program.getName(), program.getRawComment(), row);
}

juce::String PX_ProgramManagerListBox::saveItemText() const
{
    return "Save " + manager.getFileFilterName (manager.getActiveFileFilterId()) + " file";
}

void PX_ProgramManagerListBox::buttonClicked (juce::Button* button)
{
    // The dialog is found through the button's parents rather than kept as a member, so no pointer
    // to a closed dialog can be left behind. A button outside such a dialog is ignored.
    auto* dialog = button != nullptr ? button->findParentComponentOfClass<PX_Dialog>() : nullptr;

    if (dialog == nullptr)
        return;

    auto& dialogs = dialogHandler;

    if (button == dialog->getCancelButton())
    {
        // Cancel forgets the pending rename before the dialog closes; its row returns to -1, which
        // applyRename refuses.
        pendingRename = {};
        dialogs.closeDialog (renameFadeMs, dialog);
        return;
    }

    if (button != dialog->getOkButton())
        return;

    // The record is copied and cleared before anything is applied. If OK is reported again while
    // the dialog is still closing, the second pass finds row -1 and changes nothing.
    const auto rename = pendingRename;
    pendingRename = {};

    // The name left as it was shown keeps its padding, so OK on it changes nothing.
    auto typed = dialog->getNameEditor().getText();
    // For example, a name held as "Lead" plus twelve spaces is shown as "Lead". If the field still
    // reads "Lead", the padded form is put back; "Lead 2" differs from what was shown and goes on
    // as typed.
    if (typed == rename.shownName)
        typed = rename.name;

    applyRename (rename, typed, dialog->getCommentEditor().getText());
    dialogs.closeDialog (renameFadeMs, dialog);
}

void PX_ProgramManagerListBox::applyRename (const PendingRename& rename, const juce::String& name, const juce::String& comment)
{
    // Row -1 is the state of an empty record, so this also catches an OK for which no rename is
    // pending.
    if (rename.row < 0 || rename.model == nullptr)
        return;

    auto& undo = processor.getUndoCore();
    const int a = rename.row;

    // The remembered model is only compared by address and never dereferenced. The rename
    // therefore goes to the list it was opened for, even if this view shows another one by now.
    if (rename.model == &processor.getSingleProgramManager())
    {
        auto& singles = processor.getSingleProgramManager();

        // The row was stored when the dialog opened, so it is checked again against the present
        // size before the program is fetched.
        if (! juce::isPositiveAndBelow (a, singles.getNumRows()))
            return;

        auto& single = processor.getSingleProgram (a);

        // The undo step is recorded while the program still holds its old name, and its result
        // decides whether the name is written at all. The last argument is false for a Single and
        // true for a Multi.
        if (undo.recordProgramNameChange (a, name, false))
        {
            // The name is set before the notices and before sendProgram, so whatever they read
            // from the program is already the new name.
            single.setName (name);
            single.sendUiUpdateMessage();
            manager.setSessionEditState (true);
            singles.sendProgram (a);

            // The value queue may be absent; the rename is complete without it, only this notice
            // is left out.
            if (auto* queue = manager.getValueQueue())
                queue->sendChangeMessage();
        }

        // The comment has its own undo record and its own test, so a new comment is applied even
        // when the name was left as it was.
        if (undo.recordProgramCommentChange (a, comment, false))
            single.setComment (comment);
    }
    else if (rename.model == &processor.getMultiProgramManager())
    {
        auto& multis = processor.getMultiProgramManager();

        if (! juce::isPositiveAndBelow (a, multis.getNumRows()))
            return;

        auto& multi = processor.getMultiProgram (a);

        // The same sequence as for a Single, with true telling the undo core that the row is a
        // Multi number. Record, set, notify and send must keep this order.
        if (undo.recordProgramNameChange (a, name, true))
        {
            multi.setName (name);
            multi.sendUiUpdateMessage();
            manager.setSessionEditState (true);
            multis.sendProgram (a, true);

            if (auto* queue = manager.getValueQueue())
                queue->sendChangeMessage();
        }

        if (undo.recordProgramCommentChange (a, comment, true))
            multi.setComment (comment);
    }
    else if (rename.model == &processor.getClipboardManager())
    {
        // Groups are never removed, so the group renamed is still there even when new
        // groups moved its header row while the user typed.
        if (auto* container = rename.container)
        {
            // A group is written directly, without an undo record and without sending anything.
            // The search is updated only after both texts are set, so it works on the new ones.
            container->setName (name);
            container->setComment (comment);
            processor.getClipboardManager().updateSearch();
        }
    }
    else
    {
        // Models other than the three above are left to the derived view. The record carries the
        // Multi that was active when the dialog opened, so a part can be found even if another
        // Multi is active now.
        applyPartRename (rename, name, comment);
    }
}

// The base list does nothing here, so a rename for a model it does not know is dropped; a derived
// list that shows parts overrides this to write them.
void PX_ProgramManagerListBox::applyPartRename (const PendingRename&, const juce::String&, const juce::String&)
{
}
