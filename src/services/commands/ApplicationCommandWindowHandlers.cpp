// The keyboard commands that act on the open window.

#include "services/commands/ApplicationCommandManager.h"

#include "controls/buttons/PX_ShapeButton.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "services/commands/CommandWindow.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"

namespace lumoApplication
{
    namespace
    {
        /** Switches the button on as a click would; one that is missing, disabled or
            already on does nothing. */
        void switchOn (juce::Button* button)
        {
            // The notification makes the button's listeners run, and they carry out the actual
            // change. Testing the toggle state first keeps a repeated key from running them again.
            if (button != nullptr && button->isEnabled() && ! button->getToggleState())
                button->setToggleState (true, juce::sendNotification);
        }
    }

    // Written as neither Single nor Multi, so an unknown mode counts as a part list, just as it
    // does in managerOfEditMode.
    bool ApplicationCommandManager::editModeUsesPartList() const
    {
        return ! (manager.getEditMode() == editModeSingle || manager.getEditMode() == editModeMulti);
    }

    // The pointer is not owned, and the handlers test it only for null. The window must therefore
    // pass null before it is destroyed, or the next command would use a dangling pointer.
    void ApplicationCommandManager::setWindow (CommandWindow* openWindow) noexcept
    {
        window = openWindow;
    }

    // Passes the mode to the window and does not touch the app manager. Handlers go on reading the
    // mode from the manager, so they see the new one once it has arrived there.
    void ApplicationCommandManager::setEditModeOfWindow (int editMode)
    {
        if (window != nullptr)
            window->setEditMode (editMode);
    }

    void ApplicationCommandManager::switchFileFilterButtonOn (FileFilterId fileFilterId)
    {
        // The lookup may return null for a filter that has no button; switchOn accepts that.
        if (window != nullptr)
            switchOn (window->getFileFilterButton (fileFilters::toInt (fileFilterId)));
    }

    void ApplicationCommandManager::switchEditPageButtonOn (EditPageId editPageId)
    {
        // A page whose button is disabled at the moment cannot be opened by key either.
        if (window != nullptr)
            switchOn (window->getEditPageSelectButton (editPages::toInt (editPageId)));
    }

    void ApplicationCommandManager::goToFavourite (int favourite)
    {
        if (window != nullptr)
            window->showFavouriteFolder (favourite);
    }

    void ApplicationCommandManager::jumpTo (int target)
    {
        // Target 0 is the active program and 1 to 8 are the banks A to H, as the jump handlers
        // below pass them.
        if (window != nullptr)
            window->jumpToTarget (target);
    }

    void ApplicationCommandManager::moveSelectionOfEditMode (bool down)
    {
        // The first argument picks the list view: true for the part list, false for the program
        // list.
        if (window != nullptr)
            window->moveListSelection (editModeUsesPartList(), down);
    }

    void ApplicationCommandManager::moveProgramListSelection (bool down)
    {
        // The fixed false picks the program list view even in MultiSingle mode, where
        // moveSelectionOfEditMode would move the part selection.
        if (window != nullptr)
            window->moveListSelection (false, down);
    }

    void ApplicationCommandManager::saveSession (const juce::KeyPress&)
    {
        if (window != nullptr)
            window->saveSession (true);
    }

    void ApplicationCommandManager::performListBoxStandardKeypress (const juce::KeyPress& key)
    {
        // The key is forwarded unchanged, since the list has to tell from it which movement is
        // meant. That is why one handler can serve three command ids.
        if (window != nullptr)
            window->pressKeyInList (editModeUsesPartList(), key);
    }

    void ApplicationCommandManager::scrollToNextBookmark (const juce::KeyPress&)
    {
        // Single and Multi mode leave the search to their list manager; for parts the search is
        // written out below.
        const int mode = manager.getEditMode();

        if (mode == editModeSingle || mode == editModeMulti)
        {
            // The row is looked up before the window is tested, so the list manager is asked even
            // while the window is closed.
            const int row = mode == editModeSingle ? processor.getSingleProgramManager().getNextBookmarkedItem()
                                                   : processor.getMultiProgramManager().getNextBookmarkedItem();
            // Scrolls the row into view and selects it alone, as the drop target too.
            if (window != nullptr)
                window->scrollProgramListToRow (row);
            return;
        }

        // MultiSingle mode: the bookmark key marks parts there, so the jump goes to the
        // next bookmarked part of the active Multi in the Multipart list; a Multi row is
        // never taken for a part.
        if (manager.getActiveMultiProgramId() < 0)
            return;

        // Reached only with an active Multi, because the parts read in the loop belong to it.
        auto& parts = processor.getMultipartManager();
        // The search starts from the first selected row. With no selection, getSelectedItems
        // selects the active part's row and the search starts there.
        const int first = parts.getSelectedItems()[0];
        // Stays 0 when no bookmark follows, which takes the jump back to the top of the list
        // whether or not part 0 is bookmarked.
        int row = 0;

        // Starts behind the selected part, so repeated presses move on. With bookmarks on parts 1
        // and 6 and part 3 selected, the first press goes to 6, the second finds nothing and goes
        // to 0, and the third goes to 1.
        for (int part = first + 1; part < processor.getNumMultiparts(); ++part)
        {
            if (processor.getMultipartProgram (part, -1).getBookmark())
            {
                row = part;
                break;
            }
        }

        // The row is selected even when the search found nothing, in which case it is part 0.
        if (window != nullptr)
            window->selectPartListRow (row);
    }

    void ApplicationCommandManager::searchPatch (const juce::KeyPress&)
    {
        if (window != nullptr)
            window->searchPatch();
    }

    void ApplicationCommandManager::searchFile (const juce::KeyPress&)
    {
        if (window != nullptr)
            window->searchFile();
    }

    // clang-format off
    void ApplicationCommandManager::showEditPageOscillator (const juce::KeyPress&)  { switchEditPageButtonOn (EditPageId::osc); }
    // These page commands differ only in the button they switch on. The page itself is changed by
    // that button's listeners, so a key press and a mouse click take the same path.
    void ApplicationCommandManager::showEditPageFilter (const juce::KeyPress&)      { switchEditPageButtonOn (EditPageId::filter); }
    void ApplicationCommandManager::showEditPageLfo (const juce::KeyPress&)         { switchEditPageButtonOn (EditPageId::lfo); }
    void ApplicationCommandManager::showEditPageControl (const juce::KeyPress&)     { switchEditPageButtonOn (EditPageId::control); }
    void ApplicationCommandManager::showEditPageCommon (const juce::KeyPress&)      { switchEditPageButtonOn (EditPageId::common); }
    void ApplicationCommandManager::showEditPageSingleFx (const juce::KeyPress&)    { switchEditPageButtonOn (EditPageId::singleFx); }
    void ApplicationCommandManager::showEditPageAssign (const juce::KeyPress&)      { switchEditPageButtonOn (EditPageId::assign); }
    void ApplicationCommandManager::showEditPageEq (const juce::KeyPress&)          { switchEditPageButtonOn (EditPageId::equalizer); }
    void ApplicationCommandManager::showEditPageDelayReverb (const juce::KeyPress&) { switchEditPageButtonOn (EditPageId::singleDelRev); }
    void ApplicationCommandManager::showEditPageMulti (const juce::KeyPress&)       { switchEditPageButtonOn (EditPageId::multi); }
    void ApplicationCommandManager::showEditPageDefinable (const juce::KeyPress&)   { switchEditPageButtonOn (EditPageId::defineables); }
    // clang-format on
    void ApplicationCommandManager::showEditPagePreferences (const juce::KeyPress&) { switchEditPageButtonOn (EditPageId::settings); }

    // Ids 39 to 48 map to the favourites 0 to 9, so the favourite is the id less 39: id 42 opens
    // favourite 3.
    void ApplicationCommandManager::goToFavouriteFileFolder0 (const juce::KeyPress&) { goToFavourite (0); }
    void ApplicationCommandManager::goToFavouriteFileFolder1 (const juce::KeyPress&) { goToFavourite (1); }
    void ApplicationCommandManager::goToFavouriteFileFolder2 (const juce::KeyPress&) { goToFavourite (2); }
    void ApplicationCommandManager::goToFavouriteFileFolder3 (const juce::KeyPress&) { goToFavourite (3); }
    void ApplicationCommandManager::goToFavouriteFileFolder4 (const juce::KeyPress&) { goToFavourite (4); }
    void ApplicationCommandManager::goToFavouriteFileFolder5 (const juce::KeyPress&) { goToFavourite (5); }
    void ApplicationCommandManager::goToFavouriteFileFolder6 (const juce::KeyPress&) { goToFavourite (6); }
    void ApplicationCommandManager::goToFavouriteFileFolder7 (const juce::KeyPress&) { goToFavourite (7); }
    void ApplicationCommandManager::goToFavouriteFileFolder8 (const juce::KeyPress&) { goToFavourite (8); }
    void ApplicationCommandManager::goToFavouriteFileFolder9 (const juce::KeyPress&) { goToFavourite (9); }

    // Ids 49 to 57 map to the targets 0 to 8: jumpToBankC has id 52 and passes 3.
    void ApplicationCommandManager::jumpToActivePatch (const juce::KeyPress&) { jumpTo (0); }
    void ApplicationCommandManager::jumpToBankA (const juce::KeyPress&) { jumpTo (1); }
    void ApplicationCommandManager::jumpToBankB (const juce::KeyPress&) { jumpTo (2); }
    void ApplicationCommandManager::jumpToBankC (const juce::KeyPress&) { jumpTo (3); }
    void ApplicationCommandManager::jumpToBankD (const juce::KeyPress&) { jumpTo (4); }
    void ApplicationCommandManager::jumpToBankE (const juce::KeyPress&) { jumpTo (5); }
    void ApplicationCommandManager::jumpToBankF (const juce::KeyPress&) { jumpTo (6); }
    void ApplicationCommandManager::jumpToBankG (const juce::KeyPress&) { jumpTo (7); }
    void ApplicationCommandManager::jumpToBankH (const juce::KeyPress&) { jumpTo (8); }

    //==============================================================================
    void ApplicationCommandManager::askBeforeInitializingParts()
    {
        // Without an active Multi there are no parts to overwrite, so the question is not put. The
        // listener passed below is a member and not a local object, because the answer may come
        // after this function has returned.
        if (manager.getActiveMultiProgramId() < 0)
            return;

        constexpr int questionStyle = 3;
        // Without a window no question can be asked, so nothing is initialised.
        processor.getDialogHandler().showUserDialog (initializePartsTitle,
                                                     "This will overwrite the selected Multipart program(s)\r"
                                                     "of the active Multi with the initial program!",
                                                     questionStyle, *partsInitializeQuestion, nullptr);
    }

    // Receives the clicks of the question dialog. Only the OK and Cancel buttons are acted on; a
    // click from another button leaves the dialog open and the parts unchanged.
    void ApplicationCommandManager::PartsInitializeQuestion::buttonClicked (juce::Button* button)
    {
        // The dialog is needed to tell which button was pressed and to close it, so a click that
        // arrives without one is ignored.
        auto* dialog = getDialog();

        if (dialog == nullptr || button == nullptr)
            return;

        constexpr int fadeOutMs = 20;

        if (button == dialog->getOkButton())
        {
            // The dialog is closed before the parts are initialised, and its pointer is not used
            // again after that call.
            processor.getDialogHandler().closeDialog (fadeOutMs, dialog);
            // Takes no rows, so what gets overwritten is the selection at the time of the answer,
            // not at the time of the key press.
            processor.getMultipartManager().initializeSelectedPrograms();
        }
        else if (button == dialog->getCancelButton())
        {
            // Cancel only closes the dialog; no program has been changed up to this point.
            processor.getDialogHandler().closeDialog (fadeOutMs, dialog);
        }
    }
}
