// The keyboard commands that act on the open window.

#include "services/ApplicationCommandManager.h"

#include "core/appmanager/IfcAppManager.h"
#include "core/processor/IfcProcessor.h"
#include "editor/PX_Editor.h"
#include "librarian/PX_MultipartManager.h"
#include "services/PX_Dialog.h"
#include "services/PX_DialogHandler.h"

namespace lumoApplication
{
    void ApplicationCommandManager::setEditModeOfWindow (int)        { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::switchFileFilterButtonOn (int)   { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::switchEditPageButtonOn (int)     { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::goToFavourite (int)              { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::jumpTo (int)                     { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::moveSelectionOfEditMode (bool)   { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::moveProgramListSelection (bool)  { processor.getActivePluginEditor(); }

    void ApplicationCommandManager::saveSession (const juce::KeyPress&)                    { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::performListBoxStandardKeypress (const juce::KeyPress&) { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::scrollToNextBookmark (const juce::KeyPress&)           { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::searchPatch (const juce::KeyPress&)                    { processor.getActivePluginEditor(); }
    void ApplicationCommandManager::searchFile (const juce::KeyPress&)                     { processor.getActivePluginEditor(); }

    // The key handlers of this group ignore the key press and pass on a fixed number. The numbers
    // do not follow the order of the lines: they run 0, 3, 6, 1, 4, 7, 2, 5, 8. Lines may change
    // places, but each must keep its number.
    void ApplicationCommandManager::showEditPageOscillator (const juce::KeyPress&)  { switchEditPageButtonOn (0); }
    void ApplicationCommandManager::showEditPageFilter (const juce::KeyPress&)      { switchEditPageButtonOn (3); }
    void ApplicationCommandManager::showEditPageLfo (const juce::KeyPress&)         { switchEditPageButtonOn (6); }
    void ApplicationCommandManager::showEditPageControl (const juce::KeyPress&)     { switchEditPageButtonOn (1); }
    void ApplicationCommandManager::showEditPageCommon (const juce::KeyPress&)      { switchEditPageButtonOn (4); }
    void ApplicationCommandManager::showEditPageSingleFx (const juce::KeyPress&)    { switchEditPageButtonOn (7); }
    void ApplicationCommandManager::showEditPageAssign (const juce::KeyPress&)      { switchEditPageButtonOn (2); }
    void ApplicationCommandManager::showEditPageEq (const juce::KeyPress&)          { switchEditPageButtonOn (5); }
    void ApplicationCommandManager::showEditPageDelayReverb (const juce::KeyPress&) { switchEditPageButtonOn (8); }
    // From here the numbers have gaps: 9 and 11 are passed by no handler of this group, and 13
    // comes before 12.
    void ApplicationCommandManager::showEditPageMulti (const juce::KeyPress&)       { switchEditPageButtonOn (10); }
    void ApplicationCommandManager::showEditPageDefinable (const juce::KeyPress&)   { switchEditPageButtonOn (13); }
    void ApplicationCommandManager::showEditPagePreferences (const juce::KeyPress&) { switchEditPageButtonOn (12); }

    // The digit at the end of the name is the argument, from 0 to 9. The help text on the file
    // browser (id 8 in HL_StringResources) speaks of 10 favourite buttons, so a change of the
    // number concerns both.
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

    // The active patch takes 0, so the banks start at 1: A is 1, B is 2, up to H with 8. A
    // zero-based bank index would be one too low here.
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
        // An id below zero ends the method before a question is asked, while 0 counts as a
        // program.
        if (manager.getActiveMultiProgramId() < 0)
            return;

        // Only the question is put here. partsInitializeQuestion is handed along for the answer,
        // and the overwriting waits until PartsInitializeQuestion::buttonClicked() is given the OK
        // button.
        constexpr int questionStyle = 3;
        // Without a window no question can be asked, so nothing is initialised.
        processor.getDialogHandler().showUserDialog (initializePartsTitle,
                                                     "This will overwrite the selected Multipart program(s)\r"
                                                     "of the active Multi with the initial program!",
                                                     questionStyle, *partsInitializeQuestion, nullptr);
    }

    // Tells the buttons apart by their address and not by their text, so captions can change
    // without touching this code. A button that is neither OK nor Cancel has no effect here and
    // leaves the dialog alone.
    void ApplicationCommandManager::PartsInitializeQuestion::buttonClicked (juce::Button* button)
    {
        auto* dialog = getDialog();

        // Without a dialog there is nothing to compare with or to close. A null button is refused
        // as well, because it would equal a null from getOkButton() and so pass for a yes.
        if (dialog == nullptr || button == nullptr)
            return;

        // One value for both branches, so that OK and Cancel close the dialog alike.
        constexpr int fadeOutMs = 20;

        if (button == dialog->getOkButton())
        {
            // The dialog is closed before the programs are overwritten, and its pointer is not
            // used again after this call. Keep that order: code placed below must not count on the
            // dialog still being there.
            processor.getDialogHandler().closeDialog (fadeOutMs, dialog);
            // The question passes no list of programs along, so the manager settles which ones are
            // selected at the moment of the click, not at the moment the question was asked.
            processor.getMultipartManager().initializeSelectedPrograms();
        }
        else if (button == dialog->getCancelButton())
        {
            // Cancel closes the dialog and does nothing else; no program is initialised on this
            // path.
            processor.getDialogHandler().closeDialog (fadeOutMs, dialog);
        }
    }
}
