// The keyboard commands' handlers: which object a command addresses in which edit
// mode, which row it takes, and when it does nothing.

#include "services/commands/ApplicationCommandManager.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramTransfer.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"

namespace lumoApplication
{
    //==============================================================================
    PX_ProgramManager& ApplicationCommandManager::managerOfEditMode()
    {
        // Reads the edit mode afresh on each call, so a handler that needs the list twice keeps
        // the returned reference instead of asking again.
        switch (manager.getEditMode())
        {
            case editModeSingle:
                return processor.getSingleProgramManager();
            // clang-format off
            case editModeMulti:  return processor.getMultiProgramManager();
            // Any value other than Single or Multi ends here, so a reference is returned for an
            // unexpected mode too. editModeUsesPartList splits the modes the same way, which keeps
            // list manager and list view in step.
            default:             return processor.getMultipartManager();
            // clang-format on
        }
    }

    // Differs from getSelectedProgramItem, which can change the selection while reading it. The
    // const parameter keeps this read free of such side effects.
    int ApplicationCommandManager::firstSelectedRowDirect (const PX_ProgramManager& list)
    {
        return list.getFirstSelectedRow (0);
    }

    //==============================================================================
    // Edit modes, file types, save (need the window)
    // clang-format off
    void ApplicationCommandManager::setSingleMode (const juce::KeyPress&)       { setEditModeOfWindow (editModeSingle); }
    // The mode change goes through the window, so these three commands do nothing while it is
    // closed.
    void ApplicationCommandManager::setMultiMode (const juce::KeyPress&)        { setEditModeOfWindow (editModeMulti); }
    void ApplicationCommandManager::setMultiSingleMode (const juce::KeyPress&)  { setEditModeOfWindow (editModeMultiSingle); }

    // These commands press the window's filter buttons instead of setting a filter themselves. A
    // button that is already on is left alone, so repeating the key does not trigger it again.
    void ApplicationCommandManager::showSessionFiles (const juce::KeyPress&)    { switchFileFilterButtonOn (FileFilterId::session); }
    void ApplicationCommandManager::showSingleFiles (const juce::KeyPress&)     { switchFileFilterButtonOn (FileFilterId::single); }
    void ApplicationCommandManager::showMultiFiles (const juce::KeyPress&)      { switchFileFilterButtonOn (FileFilterId::multi); }
    void ApplicationCommandManager::showBlockFiles (const juce::KeyPress&)      { switchFileFilterButtonOn (FileFilterId::osc); }
    void ApplicationCommandManager::showCollectionFiles (const juce::KeyPress&) { switchFileFilterButtonOn (FileFilterId::collection); }
    void ApplicationCommandManager::showSysExFiles (const juce::KeyPress&)      { switchFileFilterButtonOn (FileFilterId::sysEx); }
    void ApplicationCommandManager::showMidiFiles (const juce::KeyPress&)       { switchFileFilterButtonOn (FileFilterId::midi); }
    // clang-format on

    //==============================================================================
    // Undo and redo work without the window
    void ApplicationCommandManager::performUndo (const juce::KeyPress&) { manager.performUndo(); }
    void ApplicationCommandManager::performRedo (const juce::KeyPress&) { manager.performRedo(); }

    //==============================================================================
    // List navigation
    void ApplicationCommandManager::goToNextLowerPatch (const juce::KeyPress&) { moveSelectionOfEditMode (false); }
    // Lower and upper follow the row number, which grows down the list: upper passes down = true
    // and goes from row 4 to row 5, lower goes from row 4 to row 3.
    void ApplicationCommandManager::goToNextUpperPatch (const juce::KeyPress&) { moveSelectionOfEditMode (true); }

    // With nothing selected this activates row 0, because the row is read without falling back to
    // the active program.
    void ApplicationCommandManager::activatePatch (const juce::KeyPress&)
    {
        auto& list = managerOfEditMode();
        list.activateRow (firstSelectedRowDirect (list));
    }

    // The move has to come first, since activatePatch takes its row from the selection the move
    // leaves behind. The move needs the window; while that is closed, only the activation acts, on
    // the row already selected.
    void ApplicationCommandManager::activateNextLowerPatch (const juce::KeyPress& key)
    {
        goToNextLowerPatch (key);
        activatePatch (key);
    }

    void ApplicationCommandManager::activateNextUpperPatch (const juce::KeyPress& key)
    {
        // Same order as for the lower patch: starting at row 4, the selection goes to row 5 and
        // row 5 is then activated.
        goToNextUpperPatch (key);
        activatePatch (key);
    }

    //==============================================================================
    // Operations on the selected programs
    void ApplicationCommandManager::initializePatches (const juce::KeyPress&)
    {
        // Single and Multi programs are initialised within this call. For parts this only puts the
        // question; the work is done by PartsInitializeQuestion::buttonClicked once OK is pressed.
        switch (manager.getEditMode())
        {
            case editModeSingle: processor.getSingleProgramManager().initializeSelectedPrograms(); break;
            case editModeMulti: processor.getMultiProgramManager().initializeSelectedPrograms(); break;
            // The Multipart list initialises its parts at once; a key press must not
            // overwrite programs without the question the lists ask elsewhere.
            default: askBeforeInitializingParts(); break;
        }
    }

    void ApplicationCommandManager::downloadEditMemory (const juce::KeyPress&)
    {
        // Does not use managerOfEditMode, because the Multi list has its own call for the edit
        // memory and because MultiSingle mode belongs to the Multi branch here, not to the
        // Multipart list.
        if (manager.getEditMode() == editModeSingle)
            processor.getSingleProgramManager().downloadEditMemory();
        else
            processor.getMultiProgramManager().downloadEditMemoryArrangement();
    }

    void ApplicationCommandManager::downloadPatch (const juce::KeyPress&)
    {
        // In MultiSingle mode the rows selected in the Multi list count, not the selected parts.
        if (manager.getEditMode() == editModeSingle)
            processor.getSingleProgramManager().downloadSelectedPrograms();
        else
            processor.getMultiProgramManager().downloadSelectedPrograms();
    }

    void ApplicationCommandManager::uploadPatch (const juce::KeyPress&)
    {
        // Unlike the download, MultiSingle mode uploads through the Multipart list here.
        managerOfEditMode().uploadSelectedPrograms();
    }

    void ApplicationCommandManager::selectionToggleBookmarks (const juce::KeyPress&)
    {
        // In MultiSingle mode this marks parts, and those are the bookmarks scrollToNextBookmark
        // looks for in that mode.
        managerOfEditMode().selectionToggleBookmarks();
    }

    void ApplicationCommandManager::copySelectedPatchesToClipboard (const juce::KeyPress&)
    {
        managerOfEditMode().copySelectedProgramsToClipboard();
    }

    void ApplicationCommandManager::pasteFromClipboard (const juce::KeyPress&)
    {
        // pasteFromClipboard takes no row, so the drop target must be set before it is called.
        // With nothing selected, the target is row 0.
        auto& list = managerOfEditMode();
        list.setDropTargetRow (firstSelectedRowDirect (list));
        list.pasteFromClipboard();
    }

    //==============================================================================
    // Compare
    void ApplicationCommandManager::setPatchAsCompareReferenceOrToogle (const juce::KeyPress&)
    {
        // One key both sets the reference and ends a compare. The mode is read once, so the checks
        // below agree with each other.
        auto& comparer = processor.getProgramComparer();
        const int mode = manager.getEditMode();

        // The comparer works on Singles and parts only: a Multi is never offered to it
        // as a Single. In Multi mode the command only ends a running compare.
        if (mode == editModeMulti)
        {
            if (comparer.isComparing())
                comparer.compare (false);
            return;
        }

        // Read after the Multi case has returned, because this call may select the active
        // program's row when the list has no selection.
        const int row = getSelectedProgramItem();
        PX_SingleProgram* program = nullptr;

        // Parts can be addressed only while a Multi is active, which an id of 0 or more shows.
        // Otherwise program stays null and the command can do no more than end a running compare.
        if (mode == editModeSingle)
            program = &processor.getSingleProgram (row);
        else if (manager.getActiveMultiProgramId() >= 0)
            program = &processor.getMultipartProgram (row, -1);

        // A running compare is ended first, whichever row is selected. Choosing another reference
        // therefore takes a second press.
        if (comparer.isComparing())
            comparer.compare (false);
        else if (program != nullptr)
            comparer.setSingleCompareReference (program);
    }

    //==============================================================================
    // Block copies
    void ApplicationCommandManager::copyBlockFromSelectedPatch (const juce::KeyPress&)
    {
        // The list is the one of the current edit mode, so in MultiSingle mode this copies from a
        // part; the multiSingleMode handlers below copy from a Single instead. An empty selection
        // means row 0.
        auto& list = managerOfEditMode();
        list.performBlockCopyOperation (firstSelectedRowDirect (list));
    }

    void ApplicationCommandManager::copyBlockFromNextLowerPatch (const juce::KeyPress& key)
    {
        // The copy reads the selection, so the move must be done before it: from row 4, row 3
        // becomes selected and is the source.
        goToNextLowerPatch (key);
        copyBlockFromSelectedPatch (key);
    }

    void ApplicationCommandManager::copyBlockFromNextUpperPatch (const juce::KeyPress& key)
    {
        goToNextUpperPatch (key);
        copyBlockFromSelectedPatch (key);
    }

    //==============================================================================
    // MultiSingle mode: the Single list into the active part
    void ApplicationCommandManager::multiSingleModeSelectNextLowerSinglePatch (const juce::KeyPress&)
    {
        // In MultiSingle mode goToNextLowerPatch moves the part selection. This command moves the
        // program list instead, so that source and target can be stepped separately.
        if (manager.getEditMode() == editModeMultiSingle)
            moveProgramListSelection (false);
    }

    void ApplicationCommandManager::multiSingleModeSelectNextUpperSinglePatch (const juce::KeyPress&)
    {
        if (manager.getEditMode() == editModeMultiSingle)
            moveProgramListSelection (true);
    }

    void ApplicationCommandManager::multiSingleModeCopySelectedSinglePatchToMultipart (const juce::KeyPress&)
    {
        if (manager.getEditMode() != editModeMultiSingle)
            return;

        // The Single list is handed over as the source. The transfer object is a temporary and is
        // gone when this statement ends, so nothing may keep a reference to it.
        PX_ProgramTransfer (processor, manager).copyToMultipartManager (&processor.getSingleProgramManager());
    }

    void ApplicationCommandManager::multiSingleModeCopyNextLowerSinglePatchToMultipart (const juce::KeyPress& key)
    {
        if (manager.getEditMode() != editModeMultiSingle)
            return;

        // Select first, then copy, because the copy handler is given no row. With Single row 7
        // selected and the window open, row 6 is selected and then copied to the part.
        multiSingleModeSelectNextLowerSinglePatch (key);
        multiSingleModeCopySelectedSinglePatchToMultipart (key);
    }

    void ApplicationCommandManager::multiSingleModeCopyNextUpperSinglePatchToMultipart (const juce::KeyPress& key)
    {
        if (manager.getEditMode() != editModeMultiSingle)
            return;

        // From Single row 7 this selects row 8 before the copy.
        multiSingleModeSelectNextUpperSinglePatch (key);
        multiSingleModeCopySelectedSinglePatchToMultipart (key);
    }

    void ApplicationCommandManager::multiSingleModeCopyBlockFromSelectedSinglePatchToMultipart (const juce::KeyPress&)
    {
        if (manager.getEditMode() != editModeMultiSingle)
            return;

        // Asks for the Single list by name, because managerOfEditMode would return the Multipart
        // list in this mode. The row comes from getSelectedItems, so with nothing selected the
        // active program's row is used, not row 0 as in copyBlockFromSelectedPatch.
        auto& singles = processor.getSingleProgramManager();
        singles.performBlockCopyOperation (singles.getSelectedItems()[0]);
    }

    void ApplicationCommandManager::multiSingleModeCopyBlockFromNextLowerSinglePatchToMultipart (const juce::KeyPress& key)
    {
        if (manager.getEditMode() != editModeMultiSingle)
            return;

        // Both handlers called here test the edit mode themselves as well; the order matters,
        // since the second reads the row the first has selected.
        multiSingleModeSelectNextLowerSinglePatch (key);
        multiSingleModeCopyBlockFromSelectedSinglePatchToMultipart (key);
    }

    void ApplicationCommandManager::multiSingleModeCopyBlockFromNextUpperSinglePatchToMultipart (const juce::KeyPress& key)
    {
        if (manager.getEditMode() != editModeMultiSingle)
            return;

        // Mirrors the lower variant with the selection moving down one row before the block is
        // copied.
        multiSingleModeSelectNextUpperSinglePatch (key);
        multiSingleModeCopyBlockFromSelectedSinglePatchToMultipart (key);
    }
}
