/*
 * Runs the part list of the active Multi: its help texts, context menu, renaming and drops. Mouse,
 * menu and drag events are checked against the current model and then passed on to the part model,
 * the transfer, the file reader or the undo core. Posted row selections also switch the active
 * part on the hardware. Rows count from 0 here, whereas the manager and the hardware count parts
 * from 1.
 */
#include "editor/lists/PX_MultipartManagerListBox.h"

#include "core/bus/PX_Message.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_FileTypes.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramTransfer.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "core/texts/lumoHLStringDefs.h"

namespace
{
    // Item ids of the Multipart menu, in a namespace of their own: the Single and Multi
    // list menus compiled in the same batch use the same names.
    namespace PartMenu
    {
        // No item uses 0, which JUCE returns for a menu closed without a choice.
        enum
        {
            renameItem = 1,
            initialise = 2,
            copy = 4,
            paste = 5,
            bookmark = 6,
            deleteBookmark = 7,
            copyToSingles = 20,
            splitNotes = 21,
            resetSplitter = 22,
            splitAll = 23,
            splitControllers = 24,
            compareReference = 33,
            save = 34
        };
    }

    // Message-type bits of the MIDI input splitter.
    constexpr juce::uint8 splitterNotes = 1;
    // The two values are separate bits, so they can be joined: 1 | 2 gives 3 for notes and
    // controllers together.
    constexpr juce::uint8 splitterControllers = 2;
}

PX_MultipartManagerListBox::PX_MultipartManagerListBox (IfcProcessor& p, IfcAppManager& m, PX_DialogHandler& d, const juce::String& name,
                                                        HL_LookAndFeel& windowLook)
    : PX_ProgramManagerListBox (p, m, d, name, windowLook)
{
}

PX_MultipartManagerListBox::~PX_MultipartManagerListBox() = default;

//==============================================================================
void PX_MultipartManagerListBox::setModel (juce::ListBoxModel* newModel)
{
    // Listening moves to the new programs before the list takes the model, so the old ones no
    // longer report to this view once it shows the new rows.
    stopListeningToPrograms();
    startListeningToPrograms (newModel);
    juce::ListBox::setModel (newModel);

    // The container rebuilds its row meters for the new model.
    sendChangeMessage();

    // The model keeps the selection, and the list takes it over after the change. This time
    // listeners are notified. Without a part model there is nothing to restore.
    if (auto* parts = multipartModel())
        setSelectedRows (parts->getSelectedItems(), juce::sendNotification);
}

void PX_MultipartManagerListBox::setRowHeight (int newRowHeight)
{
    // The height is set first, then the model renders its row graphics for the new size.
    juce::ListBox::setRowHeight (newRowHeight);

    if (auto* parts = multipartModel())
        parts->preRenderItemPath (getVisibleRowWidth(), newRowHeight);
}

//==============================================================================
void PX_MultipartManagerListBox::mouseDown (const juce::MouseEvent& event)
{
    PX_ProgramManagerListBox::mouseDown (event);

    // The event may come from a child component, so its position is converted to this list's
    // coordinates before the row is looked up. Points to the right of the visible row width, such
    // as the scroll bar, open no menu.
    const auto local = event.getEventRelativeTo (this).getPosition();

    if (local.x < getVisibleRowWidth() && (event.mods.isCtrlDown() || event.mods.isRightButtonDown()))
        showPopupMenu (getRowAtPoint (local), event);
}

void PX_MultipartManagerListBox::mouseMove (const juce::MouseEvent& event)
{
    auto* parts = multipartModel();

    if (parts == nullptr)
    {
        sendHelpTextIndex (helpNoMultipartModel);
        return;
    }

    const int row = rowUnderEvent (event);

    // The areas are tested in a fixed order and the first hit decides the help text. A point in
    // none of them, or outside the rows, gets the general text at the end.
    if (row >= 0)
    {
        const auto p = positionInRow (event, row);
        const auto& r = parts->getRowGeometry();

        if (r.channelBox.contains (p))
        {
            sendHelpTextIndex (helpMidiChannel);
            return;
        }
        if (r.linkedIdText.contains (p))
        {
            sendHelpTextIndex (helpLinkedSingle);
            return;
        }
        if (r.splitterMarker.contains (p))
        {
            sendHelpTextIndex (helpSplitter);
            return;
        }

        if (r.blockCopyButton.contains (p))
        {
            // With the icons hidden the area still ends the search but sends nothing, so the help
            // text shown before stays.
            if (parts->getBlockLoadButtonsVisibility())
                sendHelpTextIndex (helpBlockCopy);
            return;
        }

        if (r.editBox.contains (p))
        {
            sendHelpTextIndex (helpEditState);
            return;
        }
    }

    sendHelpTextIndex (helpPartList);
}

void PX_MultipartManagerListBox::mouseEnter (const juce::MouseEvent& event)
{
    // Only a real row sends its comment; entering the list beside the rows leaves the text as it
    // was.
    const int row = rowUnderEvent (event);

    if (auto* parts = multipartModel())
        if (row >= 0)
            parts->sendTextMessage (parts->getItemComment (row));
}

//==============================================================================
void PX_MultipartManagerListBox::handleMessage (const juce::Message& message)
{
    // The base class handles the message first, whatever its kind; only a row selection goes on to
    // change the active part.
    PX_ProgramManagerListBox::handleMessage (message);

    auto* m = dynamic_cast<const PX_Message*> (&message);
    auto* parts = multipartModel();

    if (m == nullptr || m->getMessageKind() != PX_Message::selectRow || parts == nullptr)
        return;

    // The row comes from a channel strip or from the synthesizer's controller 123: a row
    // outside the parts must never become the active part.
    const int row = m->getIndex();

    if (! juce::isPositiveAndBelow (row, parts->getNumRows()))
        return;

    parts->activateRow (row);
    // Row 0 is part 1 on the hardware, hence the added one.
    manager.changeHardwareMultipart (row + 1);
}

//==============================================================================
juce::PopupMenu PX_MultipartManagerListBox::createPopupMenu (int row)
{
    using namespace PartMenu;

    juce::PopupMenu menu;
    auto* parts = multipartModel();

    // The menu stays empty without a part model, without a row under the pointer or without an
    // active Multi, since its items act on parts of that Multi.
    if (parts == nullptr || row == -1 || manager.getActiveMultiProgramId() < 0)
        return menu;

    const int mode = manager.getEditMode();
    const bool severalSelected = getNumSelectedRows() > 1;

    menu.addItem (renameItem, "Edit name or comment");
    menu.addSeparator();
    menu.addItem (initialise, "Initialize");
    menu.addSeparator();
    menu.addItem (copy, "Copy");
    menu.addItem (paste, "Paste");
    menu.addSeparator();
    menu.addItem (bookmark, "Bookmark");
    menu.addItem (deleteBookmark, "Delete bookmark");
    menu.addSeparator();

    if (mode == editModes::multiSingle)
    {
        menu.addItem (copyToSingles, "Copy patch to Single Manager");
        menu.addSeparator();
    }

    if (mode == editModes::multi || mode == editModes::multiSingle)
    {
        juce::PopupMenu splitter;

        // Splitting needs at least two target parts, so these items appear only for a multiple
        // selection.
        if (severalSelected)
        {
            splitter.addItem (splitNotes, "Split Note Messages to selected Part");
            splitter.addItem (splitControllers, "Split Ctrl Messages to selected Part");
            splitter.addItem (splitAll, "Split all Messages to selected Part");
        }

        // Offered only while a splitter is set, whatever the selection.
        if (parts->getNumInputSplitterTargets() > 0)
            splitter.addItem (resetSplitter, "Reset Midi Input Splitter");

        // Present even when empty, so the user sees where the splitter lives.
        menu.addSubMenu ("Midi Input Splitter", splitter, true);
        menu.addSeparator();
    }

    // The save item depends on whether the browser's current file filter suits this list.
    if (manager.isFileFilterValidForSaving (parts))
    {
        menu.addItem (save, saveItemText());
        menu.addSeparator();
    }

    menu.addItem (compareReference, "Make this Single patch the Compare Reference");
    return menu;
}

void PX_MultipartManagerListBox::showPopupMenu (int row, const juce::MouseEvent&)
{
    // The row is captured when the menu opens, so renaming and the compare reference act on the
    // row clicked, while most other items work on the selection.
    showMenu (createPopupMenu (row), [this, row] (int id) { popupMenuItemChosen (id, row); });
}

// Passes on the target rows and the message bits, then has the value queue notify its listeners.
// An empty array with type 0 is how the menu resets the splitter.
void PX_MultipartManagerListBox::setInputSplitter (const juce::Array<int>& targets, juce::uint8 messageType)
{
    auto* parts = multipartModel();

    if (parts == nullptr)
        return;

    parts->setInputSplitterTargetParts (targets);
    parts->setInputSplitterMessageType (messageType);

    if (auto* queue = manager.getValueQueue())
        queue->sendChangeMessage();
}

void PX_MultipartManagerListBox::popupMenuItemChosen (int itemId, int row)
{
    using namespace PartMenu;

    auto* parts = multipartModel();
    // Model and active Multi are looked up again, as either may have changed while the menu was
    // open.
    const int activeMulti = manager.getActiveMultiProgramId();

    if (parts == nullptr || activeMulti < 0)
        return;

    auto splitToSelection = [this] (juce::uint8 type) {
        // Checked again now: the selection may have changed since the menu opened.
        const auto rows = getSelectedRows();

        if (rows.size() <= 1)
            return;

        // Copies the selected rows into a plain array: with rows 2 and 5 selected, the splitter
        // gets the targets 2 and 5.
        juce::Array<int> targets;

        for (int i = 0; i < rows.size(); ++i)
            targets.add (rows[i]);

        setInputSplitter (targets, type);
    };

    switch (itemId)
    {
        case renameItem:
            // The row was taken when the menu opened and is checked against the present number of
            // parts before a program is fetched for it.
            if (juce::isPositiveAndBelow (row, parts->getNumRows()))
                openProgramRenameDialog (processor.getMultipartProgram (row, activeMulti), row);
            break;

        // clang-format off
        case initialise:        parts->initializeSelectedPrograms(); break;
        case copy:              parts->copySelectedProgramsToClipboard(); break;
        case paste:             parts->pasteFromClipboard(); break;
        case bookmark:          parts->bookmarkSelection (true); break;
        case deleteBookmark:    parts->bookmarkSelection (false); break;
        case copyToSingles:     PX_ProgramTransfer (processor, manager).copyToSingleManager (parts); break;
        case splitNotes:        splitToSelection (splitterNotes); break;
        case splitControllers:  splitToSelection (splitterControllers); break;
        case splitAll:          splitToSelection (splitterNotes | splitterControllers); break;
        case resetSplitter:     setInputSplitter ({}, 0); break;
        // clang-format on

        case compareReference:
            // The same check as for renaming: a reference to a part program must not be formed
            // from a row outside the list.
            if (juce::isPositiveAndBelow (row, parts->getNumRows()))
                processor.getProgramComparer().setSingleCompareReference (&processor.getMultipartProgram (row, -1));
            break;

        case save:
        {
            auto& writer = processor.getFileWriter();
            const int filter = manager.getActiveFileFilterId();
            const auto folder = processor.getFileManager().getCurrentFolder().getFullPathName();
            // The placeholder TYPE in the stored text is replaced by the name of the current file
            // filter, so the question names what is about to be saved.
            const auto question = lumoHLStringDefs::gSaveFile.replace ("TYPE", manager.getFileFilterName (filter));
            const auto rows = getSelectedRows();

            fileTypes::saveSelection (filter, { writer, folder, parts, rows, question });
            break;
        }

        default:
            break;
    }
}

//==============================================================================
void PX_MultipartManagerListBox::buttonClicked (juce::Button* button)
{
    PX_ProgramManagerListBox::buttonClicked (button);
}

void PX_MultipartManagerListBox::applyPartRename (const PendingRename& rename, const juce::String& name, const juce::String& comment)
{
    auto& parts = processor.getMultipartManager();
    // Row and Multi come from the rename record, not from the present selection, and both are
    // range-checked before they are used as indexes.
    const int a = rename.row;
    const int m = rename.multi;

    // The part of the Multi that was active when the dialog opened, even when another
    // Multi became active while the user typed.
    if (rename.model != &parts || m < 0 || m >= (int) processor.getMultiProgs().size()
        || ! juce::isPositiveAndBelow (a, parts.getNumRows()))
        return;

    auto& undo = processor.getUndoCore();
    auto& part = processor.getMultipartProgram (a, m);

    // The undo core is given the new name while the part still holds the old one, and its result
    // decides whether the name is applied. Setting the name first would leave no old value in the
    // part to record.
    if (undo.recordMultipartNameChange (a, name, m))
    {
        part.setName (name);
        part.sendUiUpdateMessage();
        manager.setSessionEditState (true);

        // The part is sent only while its Multi is still the active one; otherwise the rename
        // stays in the stored program.
        if (manager.getActiveMultiProgramId() == m)
            parts.sendProgram (a);
    }

    // The comment has its own undo record and is handled apart from the name, so either can change
    // without the other.
    if (undo.recordMultipartCommentChange (a, comment, m))
        part.setComment (comment);
}

//==============================================================================
bool PX_MultipartManagerListBox::isInterestedInDragSource (const SourceDetails& details)
{
    auto* source = sourceModel (details);

    if (source == nullptr || getModel() == nullptr)
        return false;

    // Takes Singles, clipboard entries and browser files. Parts dragged within this list are not
    // among the accepted sources.
    return source == &processor.getSingleProgramManager()
           || source == &processor.getClipboardManager()
           || isFileListSource (details);
}

void PX_MultipartManagerListBox::itemDragMove (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this || getModel() == nullptr)
        return;

    const int row = getRowAtPoint (details.localPosition);

    if (isFileListSource (details))
    {
        const auto* type = fileTypes::find (manager.getActiveFileFilterId());
        // The file type decides which row a drag marks. An unknown filter has no entry and counts
        // as none, so the selection stays as it is.
        const auto drag = type != nullptr ? type->dragOverParts : FileDragRow::none;

        if (drag == FileDragRow::active)
        {
            // Converts the part number to a row: part 3 is row 2. A part number of 0 gives -1,
            // which fails the range check and selects nothing.
            const int activePart = manager.getOneBasedMultipart() - 1;

            if (juce::isPositiveAndBelow (activePart, getModel()->getNumRows()))
                selectRow (activePart, false, true);
        }
        else if (drag == FileDragRow::underPointer)
        {
            selectRowUnderDrag (row);
        }

        return;
    }

    auto* source = sourceModel (details);

    // Singles and clipboard entries land where the pointer is, so the selection follows the drag
    // and shows the target row.
    if (source == &processor.getSingleProgramManager() || source == &processor.getClipboardManager())
        selectRowUnderDrag (row);
}

void PX_MultipartManagerListBox::itemDropped (const SourceDetails& details)
{
    auto* parts = multipartModel();
    auto* source = sourceModel (details);

    // A drop from the list's own model is refused, so parts are not copied onto themselves.
    if (parts == nullptr || source == nullptr || source == getModel())
        return;

    // File drops are handled first and return, because they are read from disk with the active
    // filter, while the two cases below copy programs already in memory.
    if (isFileListSource (details))
    {
        const int filter = manager.getActiveFileFilterId();
        const auto files = selectedBrowserFiles (details);

        // A Multi's part settings: the reader takes them with the Multi list.
        const auto* type = fileTypes::find (filter);

        // The entry is null for an unknown filter; such files go to the part list like ordinary
        // part files.
        if (type != nullptr && type->partOfMulti)
            readDroppedFiles (files, &processor.getMultiProgramManager(), filter);
        else
            readDroppedFiles (files, parts, filter);

        return;
    }

    // Both sources use the same transfer and differ only in the list the programs are taken from.
    // Any other source is ignored.
    if (source == &processor.getSingleProgramManager())
        PX_ProgramTransfer (processor, manager).copyToMultipartManager (&processor.getSingleProgramManager());
    else if (source == &processor.getClipboardManager())
        PX_ProgramTransfer (processor, manager).copyToMultipartManager (&processor.getClipboardManager());
}
