#pragma once

#include <JuceHeader.h>

#include <memory>

#include "core/interfaces/IfcAppManager.h"
#include "core/types/PX_SharedIds.h"
#include "services/commands/FunctionMap.h"
#include "core/interfaces/DialogListener.h"

class IfcProcessor;
class IfcAppManager;
class PX_ProgramManager;

namespace lumoHotKeys
{
    class HotKeyManager;
}

namespace lumoApplication
{
    class CommandWindow;

    /** The keyboard commands of the window. For every key press the window hands over,
        it finds the first hot key with that key text and runs the command of the hot
        key's id (0 to 73). Whether a command acts in the current edit mode is decided by
        its handler; handlers that need the window act on the one handed down by setWindow
        and do nothing while it is closed. Message thread only. */
    class ApplicationCommandManager
    {
    public:
        /** A handler: takes the pressed key, returns nothing. */
        using HandlerSignature = void (const juce::KeyPress&);
        using CommandTable = FunctionMap<ApplicationCommandManager, HandlerSignature>;

        static constexpr int numCommands = 74;
        /** The question before the delete key initialises Multipart programs. */
        static constexpr const char* initializePartsTitle = "Initialize Multipart program(s)...";

        ApplicationCommandManager (IfcProcessor& processor, IfcAppManager& manager, lumoHotKeys::HotKeyManager& hotKeys);

        /** Runs the command of the first hot key whose key text is the key's text
            description; nothing when none matches or the hot key's id has no command. */
        void handleHotKey (const juce::KeyPress& key);

        /** The first selected row of the current edit mode's list manager, read through
            the manager (which selects the active program's row when nothing is selected). */
        int getSelectedProgramItem();

        /** The window hands itself down while it is open and takes itself back (null)
            when it closes. */
        void setWindow (CommandWindow* openWindow) noexcept;

        //==============================================================================
        // The handlers, by command id
        void setSingleMode (const juce::KeyPress&);                                   // 0
        void setMultiMode (const juce::KeyPress&);                                    // 1
        void setMultiSingleMode (const juce::KeyPress&);                              // 2
        void showSessionFiles (const juce::KeyPress&);                                // 3
        void showSingleFiles (const juce::KeyPress&);                                 // 4
        void showMultiFiles (const juce::KeyPress&);                                  // 5
        void showBlockFiles (const juce::KeyPress&);                                  // 6
        void showCollectionFiles (const juce::KeyPress&);                             // 7
        void showSysExFiles (const juce::KeyPress&);                                  // 8
        void showMidiFiles (const juce::KeyPress&);                                   // 9
        void saveSession (const juce::KeyPress&);                                     // 10
        void performUndo (const juce::KeyPress&);                                     // 11
        void performRedo (const juce::KeyPress&);                                     // 12
        void goToNextLowerPatch (const juce::KeyPress&);                              // 13
        void goToNextUpperPatch (const juce::KeyPress&);                              // 14
        void performListBoxStandardKeypress (const juce::KeyPress&);                  // 15, 16, 17
        void activatePatch (const juce::KeyPress&);                                   // 18
        void activateNextLowerPatch (const juce::KeyPress&);                          // 19
        void activateNextUpperPatch (const juce::KeyPress&);                          // 20
        void initializePatches (const juce::KeyPress&);                               // 21
        void downloadEditMemory (const juce::KeyPress&);                              // 22
        void downloadPatch (const juce::KeyPress&);                                   // 23
        void uploadPatch (const juce::KeyPress&);                                     // 24
        void selectionToggleBookmarks (const juce::KeyPress&);                        // 25
        void scrollToNextBookmark (const juce::KeyPress&);                            // 26
        void showEditPageOscillator (const juce::KeyPress&);                          // 27
        void showEditPageFilter (const juce::KeyPress&);                              // 28
        void showEditPageLfo (const juce::KeyPress&);                                 // 29
        void showEditPageControl (const juce::KeyPress&);                             // 30
        void showEditPageCommon (const juce::KeyPress&);                              // 31
        void showEditPageSingleFx (const juce::KeyPress&);                            // 32
        void showEditPageAssign (const juce::KeyPress&);                              // 33
        void showEditPageEq (const juce::KeyPress&);                                  // 34
        void showEditPageDelayReverb (const juce::KeyPress&);                         // 35
        void showEditPageMulti (const juce::KeyPress&);                               // 36
        void showEditPageDefinable (const juce::KeyPress&);                           // 37
        void showEditPagePreferences (const juce::KeyPress&);                         // 38
        void goToFavouriteFileFolder0 (const juce::KeyPress&);                        // 39
        void goToFavouriteFileFolder1 (const juce::KeyPress&);                        // 40
        void goToFavouriteFileFolder2 (const juce::KeyPress&);
        void goToFavouriteFileFolder3 (const juce::KeyPress&);
        void goToFavouriteFileFolder4 (const juce::KeyPress&);
        void goToFavouriteFileFolder5 (const juce::KeyPress&);
        void goToFavouriteFileFolder6 (const juce::KeyPress&);
        void goToFavouriteFileFolder7 (const juce::KeyPress&);
        void goToFavouriteFileFolder8 (const juce::KeyPress&);
        void goToFavouriteFileFolder9 (const juce::KeyPress&);                        // 48
        void jumpToActivePatch (const juce::KeyPress&);                               // 49
        void jumpToBankA (const juce::KeyPress&);                                     // 50
        void jumpToBankB (const juce::KeyPress&);
        void jumpToBankC (const juce::KeyPress&);
        void jumpToBankD (const juce::KeyPress&);
        void jumpToBankE (const juce::KeyPress&);
        void jumpToBankF (const juce::KeyPress&);
        void jumpToBankG (const juce::KeyPress&);
        void jumpToBankH (const juce::KeyPress&);                                     // 57
        void searchPatch (const juce::KeyPress&);                                     // 58
        void searchFile (const juce::KeyPress&);                                      // 59
        void setPatchAsCompareReferenceOrToogle (const juce::KeyPress&);              // 60
        void copySelectedPatchesToClipboard (const juce::KeyPress&);                  // 61
        void pasteFromClipboard (const juce::KeyPress&);                              // 62
        void copyBlockFromSelectedPatch (const juce::KeyPress&);                      // 63
        void copyBlockFromNextLowerPatch (const juce::KeyPress&);                     // 64
        void copyBlockFromNextUpperPatch (const juce::KeyPress&);                     // 65
        void multiSingleModeSelectNextLowerSinglePatch (const juce::KeyPress&);       // 66
        void multiSingleModeSelectNextUpperSinglePatch (const juce::KeyPress&);       // 67
        void multiSingleModeCopySelectedSinglePatchToMultipart (const juce::KeyPress&);          // 68
        void multiSingleModeCopyNextLowerSinglePatchToMultipart (const juce::KeyPress&);         // 69
        void multiSingleModeCopyNextUpperSinglePatchToMultipart (const juce::KeyPress&);         // 70
        void multiSingleModeCopyBlockFromSelectedSinglePatchToMultipart (const juce::KeyPress&); // 71
        void multiSingleModeCopyBlockFromNextLowerSinglePatchToMultipart (const juce::KeyPress&);// 72
        void multiSingleModeCopyBlockFromNextUpperSinglePatchToMultipart (const juce::KeyPress&);// 73

        /** The edit modes as IfcAppManager::getEditMode gives them. */
        enum EditMode
        {
            editModeSingle = editModes::single,
            editModeMulti = editModes::multi,
            editModeMultiSingle = editModes::multiSingle
        };

    private:
        /** The list manager of the current edit mode: Single, Multi, else Multipart. */
        PX_ProgramManager& managerOfEditMode();
        /** The lowest selected row, 0 when nothing is selected; the selection stays. */
        static int firstSelectedRowDirect (const PX_ProgramManager& list);

        /** The program list view serves Single and Multi mode, the Multipart list view
            the MultiSingle mode. */
        bool editModeUsesPartList() const;

        // Shapes of the handlers that need the window; each does nothing while it is closed.
        void setEditModeOfWindow (int editMode);
        void switchFileFilterButtonOn (FileFilterId fileFilterId);
        void switchEditPageButtonOn (EditPageId editPageId);
        void goToFavourite (int favourite);
        void jumpTo (int target);
        /** Moves the selection of the current edit mode's list view one row up or down. */
        void moveSelectionOfEditMode (bool down);
        /** Moves the selection of the window's program list view one row up or down. */
        void moveProgramListSelection (bool down);
        /** The Multipart list initialises at once; the delete key asks first. */
        void askBeforeInitializingParts();

        /** Hears the question asked before the delete key initialises parts. */
        class PartsInitializeQuestion : public DialogListener
        {
        public:
            explicit PartsInitializeQuestion (IfcProcessor& p) : processor (p) {}
            void buttonClicked (juce::Button* button) override;

        private:
            IfcProcessor& processor;
        };

        IfcProcessor& processor;
        IfcAppManager& manager;
        lumoHotKeys::HotKeyManager& hotKeyManager;
        CommandWindow* window = nullptr;
        CommandTable commandTable;
        std::shared_ptr<PartsInitializeQuestion> partsInitializeQuestion;

        JUCE_LEAK_DETECTOR (ApplicationCommandManager)
    };
}
