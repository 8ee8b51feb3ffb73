/*
 * Links command ids to handlers and runs the handler that belongs to a pressed key. The
 * constructor fills the command table from an array in which the position is the id. On a key
 * press, handleHotKey looks for the key's text among the hot keys, takes the id of the first match
 * and calls the table's member function on this object, passing the key along. The hot key list is
 * read on each press, so a changed assignment counts from the next key on.
 */
#include "services/commands/ApplicationCommandManager.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "services/hotkeys/HotKeyManager.h"

#include <iterator>

namespace lumoApplication
{
    using ACM = ApplicationCommandManager;

    // The processor, the app manager and the hot key manager are kept as references and must
    // outlive this object. The window is not among the arguments: it stays null until setWindow
    // hands one over.
    ApplicationCommandManager::ApplicationCommandManager (IfcProcessor& p, IfcAppManager& m, lumoHotKeys::HotKeyManager& hotKeys)
        : processor (p), manager (m), hotKeyManager (hotKeys), partsInitializeQuestion (std::make_shared<PartsInitializeQuestion> (p))
    {
        // The position in this array is the command id, so the order must match the numbers beside
        // the declarations in the header. Swapping two entries still compiles but exchanges what
        // their hot keys do. performListBoxStandardKeypress stands here three times, for ids 15,
        // 16 and 17, because it passes the key itself on to the list.
        static constexpr CommandTable::Operation handlers[] = {
            &ACM::setSingleMode,
            &ACM::setMultiMode,
            &ACM::setMultiSingleMode,
            &ACM::showSessionFiles,
            &ACM::showSingleFiles,
            &ACM::showMultiFiles,
            &ACM::showBlockFiles,
            &ACM::showCollectionFiles,
            &ACM::showSysExFiles,
            &ACM::showMidiFiles,
            &ACM::saveSession,
            &ACM::performUndo,
            &ACM::performRedo,
            &ACM::goToNextLowerPatch,
            &ACM::goToNextUpperPatch,
            &ACM::performListBoxStandardKeypress,
            &ACM::performListBoxStandardKeypress,
            &ACM::performListBoxStandardKeypress,
            &ACM::activatePatch,
            &ACM::activateNextLowerPatch,
            &ACM::activateNextUpperPatch,
            &ACM::initializePatches,
            &ACM::downloadEditMemory,
            &ACM::downloadPatch,
            &ACM::uploadPatch,
            &ACM::selectionToggleBookmarks,
            &ACM::scrollToNextBookmark,
            &ACM::showEditPageOscillator,
            &ACM::showEditPageFilter,
            &ACM::showEditPageLfo,
            &ACM::showEditPageControl,
            &ACM::showEditPageCommon,
            &ACM::showEditPageSingleFx,
            &ACM::showEditPageAssign,
            &ACM::showEditPageEq,
            &ACM::showEditPageDelayReverb,
            &ACM::showEditPageMulti,
            &ACM::showEditPageDefinable,
            &ACM::showEditPagePreferences,
            &ACM::goToFavouriteFileFolder0,
            &ACM::goToFavouriteFileFolder1,
            &ACM::goToFavouriteFileFolder2,
            &ACM::goToFavouriteFileFolder3,
            &ACM::goToFavouriteFileFolder4,
            &ACM::goToFavouriteFileFolder5,
            &ACM::goToFavouriteFileFolder6,
            &ACM::goToFavouriteFileFolder7,
            &ACM::goToFavouriteFileFolder8,
            &ACM::goToFavouriteFileFolder9,
            &ACM::jumpToActivePatch,
            &ACM::jumpToBankA,
            &ACM::jumpToBankB,
            &ACM::jumpToBankC,
            &ACM::jumpToBankD,
            &ACM::jumpToBankE,
            &ACM::jumpToBankF,
            &ACM::jumpToBankG,
            &ACM::jumpToBankH,
            &ACM::searchPatch,
            &ACM::searchFile,
            &ACM::setPatchAsCompareReferenceOrToogle,
            &ACM::copySelectedPatchesToClipboard,
            &ACM::pasteFromClipboard,
            &ACM::copyBlockFromSelectedPatch,
            &ACM::copyBlockFromNextLowerPatch,
            &ACM::copyBlockFromNextUpperPatch,
            &ACM::multiSingleModeSelectNextLowerSinglePatch,
            &ACM::multiSingleModeSelectNextUpperSinglePatch,
            &ACM::multiSingleModeCopySelectedSinglePatchToMultipart,
            &ACM::multiSingleModeCopyNextLowerSinglePatchToMultipart,
            &ACM::multiSingleModeCopyNextUpperSinglePatchToMultipart,
            &ACM::multiSingleModeCopyBlockFromSelectedSinglePatchToMultipart,
            &ACM::multiSingleModeCopyBlockFromNextLowerSinglePatchToMultipart,
            &ACM::multiSingleModeCopyBlockFromNextUpperSinglePatchToMultipart,
        };
        // Every id from 0 to 73 runs a command: a list one short would leave an id whose key
        // calls nothing at all.
        static_assert (std::size (handlers) == numCommands);
        // The size check alone would accept a null entry, so this one looks at the pointers, also
        // at compile time. The lambda needs no capture because the array is static.
        static_assert ([] {
            for (auto handler : handlers)
                if (handler == nullptr)
                    return false;
            return true;
        }());

        // Position becomes id: handlers[0] is setSingleMode and handlers[73] is the last block
        // copy.
        for (int id = 0; id < numCommands; ++id)
            commandTable.insert (id, handlers[id]);
    }

    void ApplicationCommandManager::handleHotKey (const juce::KeyPress& key)
    {
        auto& hotKeys = hotKeyManager.getHotKeys();
        // Hot keys are compared as text, so a stored key matches only when it is written just as
        // JUCE describes the pressed one.
        const auto text = key.getTextDescription();

        // Without this check, a key that has no description would match a hot key whose text is
        // empty.
        if (text.isEmpty())
            return;

        // List order decides between duplicates: if two hot keys hold the same text, the one
        // further down is not reached.
        for (auto& hotKey : hotKeys)
        {
            if (hotKey.getKeyPress() != text)
                continue;

            // Only the first hot key of a key counts, even when its id names no command.
            if (auto* entry = commandTable.find ((int) hotKey.getId()))
                (this->*(entry->operation)) (key);

            // Leaving here also means the list is not walked any further after a handler has run.
            return;
        }
    }

    // Not a pure read: asking for the selected items can select the active program's row. Handlers
    // that must leave the selection as it is use firstSelectedRowDirect.
    int ApplicationCommandManager::getSelectedProgramItem()
    {
        switch (manager.getEditMode())
        {
            // clang-format off
            case editModeSingle:  return processor.getSingleProgramManager().getSelectedItems()[0];
            // The result is a row of the list that belongs to the mode, so it means something only
            // together with that same mode: 5 may be a Multi here and a part in the default case.
            case editModeMulti:   return processor.getMultiProgramManager().getSelectedItems()[0];
            // clang-format on
            default: return processor.getMultipartManager().getSelectedItems()[0];
        }
    }
}
