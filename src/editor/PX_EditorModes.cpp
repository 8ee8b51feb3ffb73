// The window's edit modes and the switching of pages, panels and file types.

#include "editor/PX_Editor.h"

#include "controls/HL_SingleReferenceControl.h"
#include "controls/PX_InfoControl.h"
#include "controls/PX_MidiKeyboardComp.h"
#include "controls/PX_ShapeButton.h"
#include "controls/PX_Slider.h"
#include "core/appmanager/IfcAppManager.h"
#include "core/processor/IfcProcessor.h"
#include "core/programs/PX_ProgramComparer.h"
#include "core/programs/PX_SettingsState.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "editor/HL_EditPageArray.h"
#include "editor/PX_ComponentArray.h"
#include "editor/PX_MultipartManagerListBox.h"
#include "editor/PX_ProgramManagerListBox.h"
#include "librarian/PX_MultiProgramManager.h"
#include "librarian/PX_MultipartManager.h"
#include "librarian/PX_SingleProgramManager.h"
#include "pages/HL_EditPage.h"
#include "services/HL_StringResources.h"
#include "services/PX_DialogHandler.h"

namespace
{
    // The values must stay consecutive from 0, because setEditMode and setPartLoadButtonVisibility
    // check a mode against the first and last of them.
    enum EditModes { singleMode = 0, multiMode = 1, multiSingleMode = 2 };

    // Edit page ids that exist in one mode only.
    constexpr int singleDelRevPage = 8;
    // Counterpart of page 8 outside Single mode. Both pages share one select button, and
    // getPageForMode swaps one for the other when the mode changes.
    constexpr int multiDelRevPage = 9;
    constexpr int multiPage = 10;
    // This page has no select button. getPageForMode turns it into page 0 in Single mode and into
    // page 10 in the two others, so a mode switch never ends on it.
    constexpr int channelStripPage = 11;
    constexpr int settingsPage = 12;
    constexpr int defineablesPage = 13;

    // File filter ids of the file-type buttons, in their order; -1: the shown page's blocks.
    constexpr int fileTypeFilters[] { 9, 7, 8, -1, 15, 12, 16 };
    // Must stay the position of the -1 entry in fileTypeFilters, since the button lookups use it
    // as an index into the same order.
    constexpr int blocksButtonIndex = 3;

    /** Which lists show the block-copy icons of their rows for a page in a mode. */
    struct BlockIcons { bool singles, multis, parts; bool setSingles, setMultis, setParts; };

    // The first three flags are the visibility to apply, the last three tell whether to apply it
    // at all. A list whose set flag is false keeps the icons it had, as the Multi and part lists
    // do in Single mode.
    BlockIcons blockIconsFor (int mode, int page)
    {
        const bool settingsOrGlobals = page == settingsPage || page == defineablesPage;

        switch (mode)
        {
            case singleMode:
                return { ! settingsOrGlobals, false, false, true, false, false };
            case multiMode:
                return { false, false, ! (settingsOrGlobals || page == multiDelRevPage || page == multiPage), true, true, true };
            // Example: page 3 shows icons on Singles and parts, page 9 or 10 only on Multis, and
            // page 12 or 13 on none of the three lists.
            case multiSingleMode:
                if (page == multiDelRevPage || page == multiPage)
                    return { false, true, false, true, true, true };
                return { ! settingsOrGlobals, false, ! settingsOrGlobals, true, true, true };
            default:
                return { false, false, false, false, false, false };
        }
    }
}

//==============================================================================
PX_ProgramManagerListBox* PX_Editor::getProgramList()
{
    return getProgramManagerListBox();
}

void PX_Editor::setProgramListModel (juce::ListBoxModel* model)
{
    if (auto* list = getProgramList())
        list->setModel (model);
}

// Maps a page to its equivalent in the given mode without changing any state. For example, page 9
// becomes 8 in Single mode and page 8 becomes 9 in the others. Callers also compare the result
// with the page they passed in to learn whether the mode has that page.
int PX_Editor::getPageForMode (int page, int mode) const
{
    if (mode == singleMode)
    {
        if (page == multiDelRevPage)
            page = singleDelRevPage;
        else if (page == multiPage || page == channelStripPage)
            page = 0;
    }
    else
    {
        if (page == singleDelRevPage)
            page = multiDelRevPage;
        else if (page == channelStripPage)
            page = multiPage;
    }

    // A page that was not added to the area falls back to page 0, so the result is not checked
    // again before it is shown.
    return pageArea->findComponent (page) != nullptr ? page : 0;
}

void PX_Editor::updateEditPageButtons()
{
    // The lit button is derived from the page really on view, not from the stored page id. With no
    // edit page on view, or one without a button, lit is null and the loop below switches off
    // whatever is on.
    const auto* shown = dynamic_cast<HL_EditPage*> (pageArea->getViewedComponent());
    auto* lit = shown != nullptr ? getEditPageSelectButton (shown->getEditPageId()) : nullptr;

    // The button to be lit is skipped so that it does not go off and on again. No notification is
    // sent, as a click message would start another page switch.
    for (auto* button : { btnPreferences.get(), btnDefineables.get(), btnOsc.get(), btnCtrl.get(), btnAssign.get(),
                          btnFilter.get(), btnCommon.get(), btnEq.get(), btnLfo.get(), btnSingleFx.get(),
                          btnDelRev.get(), btnMulti.get(), btnMore.get() })
        if (button != lit && button->getToggleState())
            button->setToggleState (false, juce::dontSendNotification);

    if (lit != nullptr)
        lit->setToggleState (true, juce::dontSendNotification);
}

void PX_Editor::showPanel (int panelKey)
{
    panelArea->makeComponentVisible (panelKey);
}

bool PX_Editor::isFileBrowserShown() const
{
    // Until every panel is in the area, the panel buttons tell which one is meant.
    if (panelArea->findComponent (fileBrowserPanel) != nullptr)
        return panelArea->getViewedComponent() == panelArea->findComponent (fileBrowserPanel);

    // The file browser counts as shown when neither the clipboard nor the undo button is on.
    // Callers that change those buttons must therefore do so before they ask.
    return ! btnClipboard->getToggleState() && ! btnUndoList->getToggleState();
}

//==============================================================================
void PX_Editor::setEditMode (int mode)
{
    appManager.setEditMode (mode);

    // An unknown mode has already been handed to the manager here, but the window's controls, page
    // and file filter stay as they are.
    if (mode < singleMode || mode > multiSingleMode)
        return;

    // The lists get their models and row heights first, because setPartLoadButtonVisibility below
    // renders the row icons from the lists' current width and row height.
    setEditModeControls (mode);

    int page = appManager.getActiveEditPage (mode);
    const int pageInMode = getPageForMode (page, mode);

    // The replacement is stored too, so that the manager's page for this mode matches the page on
    // view. Page 11 stored for mode 1, for instance, is overwritten with 10.
    if (pageInMode != page)
    {
        page = pageInMode;
        appManager.setActiveEditPage (mode, page);
    }

    pageArea->makeComponentVisible (page);
    setPartLoadButtonVisibility (page);
    updateEditPageButtons();

    // With the link on, the browser's filter follows the page. It must be set before
    // updateFileFilterButtons, which reads it back to choose the button to light.
    if (processor.getSettings().getFileBrowserLinked())
        appManager.setActiveFileFilterId (appManager.getFileFilterForEditPageId (page));

    updateFileFilterButtons();

    if (auto* queue = appManager.getValueQueue())
        queue->sendChangeMessage();

    appManager.sendChangeMessageFromAppManager();
    sendChangeMessage();
}

// Brings lists, buttons and keyboard in line with a mode. The mode must be 0, 1 or 2: setEditMode
// has checked it, and any other value would be treated here as the combined Multi and Single mode.
void PX_Editor::setEditModeControls (int mode)
{
    auto& settings = processor.getSettings();
    auto& singles = processor.getSingleProgramManager();
    auto& multis = processor.getMultiProgramManager();
    auto& parts = processor.getMultipartManager();
    auto* modeButton = mode == singleMode ? btnSingleMode.get() : mode == multiMode ? btnMultiMode.get() : btnMultiSingleMode.get();
    modeButton->setToggleState (true, juce::dontSendNotification);

    // The program list shows Multis in Multi mode only; the two other modes show Singles in it.
    PX_ProgramManager& listModel = mode == multiMode ? (PX_ProgramManager&) multis : (PX_ProgramManager&) singles;
    setProgramListModel (&listModel);

    // A null model leaves the part list empty, as Single mode has no parts to show.
    if (mode == singleMode)
        partListBox->setModel (nullptr);
    else
        partListBox->setModel (&parts);

    setSingleManagerRowHeight (settings.getSingleManagerRowHeight());
    setMultiManagerRowHeight (settings.getMultiManagerRowHeight());

    if (mode != singleMode)
        setMultipartManagerRowHeight (settings.getMultipartManagerRowHeight());

    auto* list = getProgramManagerListBox();
    // Puts the scroll bar back to the position that the model keeps for this mode. The model is
    // captured by reference, so the lambda must not outlive this call.
    const auto scrollToCachedPosition = [list, &listModel, mode]
    {
        if (list != nullptr)
            list->getVerticalScrollBar().setCurrentRangeStart (listModel.getVerticalListBoxPosition (mode));
    };

    if (mode == multiSingleMode)
        scrollToCachedPosition();

    // Banks and categories go with the Singles in the program list, so they are disabled when it
    // holds Multis.
    for (auto& bank : bankButtons)
        bank->setEnabled (mode != multiMode);

    btnMulti->setEnabled (mode != singleMode);
    btnProgramCat1->setEnabled (mode != multiMode);
    btnProgramCat2->setEnabled (mode != multiMode);
    btnShowAllKeyZones->setEnabled (mode != singleMode);
    btnGoActive->setEnabled (mode != multiSingleMode);

    // The stored key-zone choice outlives Single mode, which only hides the zones.
    const bool showAllZones = mode != singleMode && appManager.getShowAllKeyZones();
    btnShowAllKeyZones->setToggleState (showAllZones, juce::dontSendNotification);
    keyboard->setShowAllKeyZones (showAllZones);

    // Selection and drop target come from the model, and the scroll position is restored after
    // both so that it has the last word. The combined mode leaves the program list's selection
    // alone and has only restored the position above.
    if (mode != multiSingleMode && list != nullptr)
    {
        list->setSelectedRows (listModel.getSelectedSet(), juce::dontSendNotification);

        if (auto* programList = getProgramList())
            programList->selectRowAsDropTarget (listModel.getFirstSelectedRow (0));

        scrollToCachedPosition();
    }

    if (mode != singleMode)
    {
        // The manager counts parts from 1 and the list from 0: part 5 is row 4. A value of 0 would
        // give -1, so it is raised to row 0.
        const int row = juce::jmax (0, appManager.getOneBasedMultipart() - 1);
        parts.activateRow (row);
        partListBox->selectRowAsDropTarget (row);
        partListBox->setSelectedRows (parts.getSelectedSet(), juce::dontSendNotification);
    }
}

//==============================================================================
void PX_Editor::setPartLoadButtonVisibility (int page)
{
    // The mode is read from the manager, so during a mode switch the manager must already hold the
    // new one. setEditMode sees to that by storing it first.
    const int mode = appManager.getEditMode();
    const auto icons = blockIconsFor (mode, page);
    auto& singles = processor.getSingleProgramManager();
    auto& multis = processor.getMultiProgramManager();
    auto& parts = processor.getMultipartManager();

    if (icons.setSingles) singles.setBlockLoadButtonsVisibility (icons.singles);
    if (icons.setMultis)  multis.setBlockLoadButtonsVisibility (icons.multis);
    if (icons.setParts)   parts.setBlockLoadButtonsVisibility (icons.parts);

    auto* list = getProgramManagerListBox();

    if (list == nullptr || mode < singleMode || mode > multiSingleMode)
        return;

    // The icon paths are rendered for the lists' present row sizes, after the visibility flags are
    // set and before the repaint that draws them.
    const int width = list->getVisibleRowWidth();
    const int rowHeight = list->getRowHeight();

    if (mode == multiMode)
    {
        multis.preRenderItemPath (width, rowHeight);
        parts.preRenderItemPath (partListBox->getVisibleRowWidth(), partListBox->getRowHeight());
    }
    else
    {
        singles.preRenderItemPath (width, rowHeight);

        // The combined mode also prepares the Multis at the program list's size, though that list
        // holds Singles at this point, because the Multi icons can be switched on for pages 9 and
        // 10.
        if (mode == multiSingleMode)
        {
            multis.preRenderItemPath (width, rowHeight);
            parts.preRenderItemPath (partListBox->getVisibleRowWidth(), partListBox->getRowHeight());
        }
    }

    list->repaint();

    if (mode != singleMode)
        partListBox->repaint();
}

void PX_Editor::jumpTo (EJumpTargetIds target)
{
    auto* list = getProgramList();
    const int mode = appManager.getEditMode();

    if (list == nullptr)
        return;

    // Jumps that do not fit the mode are ignored: the active program is not sought in the combined
    // mode, nor a bank in Multi mode, where the list holds no Singles.
    if (target == jumpToActiveProgram)
    {
        if (mode != multiSingleMode)
            list->scrollToActiveItem();
    }
    else if (target >= jumpToBankA && target <= jumpToBankH)
    {
        if (mode != multiMode)
            list->scrollToSingleBank ((int) target - 1);
    }
}

void PX_Editor::updateFileFilterButtons()
{
    // While the clipboard or undo list covers the browser, no file type is lit.
    if (! isFileBrowserShown())
    {
        for (auto& button : fileTypeButtons)
            button->setToggleState (false, juce::dontSendNotification);

        return;
    }

    // Filters 11 and 17, set by the Multi and preferences page buttons, have no button of their
    // own, so the lookup returns null and the blocks button stands in.
    const int filter = appManager.getActiveFileFilterId();
    auto* active = getFileFilterButton (filter);

    if (active == nullptr)   // settings, channel strips and the like are listed as blocks
        active = fileTypeButtons[blocksButtonIndex].get();

    active->setToggleState (true, juce::dontSendNotification);
}

// A negative id addresses the button of each edit page in the area; other components in the area
// and pages without a button are passed over. Any other id addresses one button, if it exists.
void PX_Editor::setEditPageButtonNotification (bool on, int editPageId)
{
    if (editPageId < 0)
    {
        for (int i = 0; i < pageArea->getNumComponents(); ++i)
            if (auto* page = dynamic_cast<HL_EditPage*> (pageArea->getComponent (i)))
                if (auto* button = getEditPageSelectButton (page->getEditPageId()))
                    button->showNotification (on);

        return;
    }

    if (auto* button = getEditPageSelectButton (editPageId))
        button->showNotification (on);
}

void PX_Editor::turnOffClipboardAndUndoList()
{
    showPanel (fileBrowserPanel);
    // Both buttons go off before updateFileFilterButtons runs, since it may rely on them to decide
    // whether the browser is on view.
    btnClipboard->setToggleState (false, juce::dontSendNotification);
    btnUndoList->setToggleState (false, juce::dontSendNotification);
    sendChangeMessage();
    updateFileFilterButtons();
}

// Pages 8 and 9 share a button because only one of them exists in a given mode. Page 11 and
// unknown ids give null, which callers must check.
PX_ShapeButton* PX_Editor::getEditPageSelectButton (int editPageId) const
{
    switch (editPageId)
    {
        case 0: return btnOsc.get();
        case 1: return btnCtrl.get();
        case 2: return btnAssign.get();
        case 3: return btnFilter.get();
        case 4: return btnCommon.get();
        case 5: return btnEq.get();
        case 6: return btnLfo.get();
        case 7: return btnSingleFx.get();
        case 8:
        case 9: return btnDelRev.get();
        case 10: return btnMulti.get();
        case 12: return btnPreferences.get();
        case 13: return btnDefineables.get();
        default: return nullptr;
    }
}

// The reverse of fileTypeFilters and must be kept in step with it: filter 15 stands at index 4
// there and returns button 4 here. The block filters of the edit pages share the one blocks
// button.
PX_ShapeButton* PX_Editor::getFileFilterButton (int fileFilterId) const
{
    switch (fileFilterId)
    {
        case 9:  return fileTypeButtons[0].get();
        case 7:  return fileTypeButtons[1].get();
        case 8:  return fileTypeButtons[2].get();
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 10: case 13: case 14:
                 return fileTypeButtons[blocksButtonIndex].get();
        case 15: return fileTypeButtons[4].get();
        case 12: return fileTypeButtons[5].get();
        case 16: return fileTypeButtons[6].get();
        default: return nullptr;
    }
}

//==============================================================================
bool PX_Editor::handleSwitchingButton (juce::Button* button)
{
    // Ties a button to its page and to the file filter used when the browser is linked. The Assign
    // button, for example, opens page 2 and lists filter 13.
    struct PageButton { PX_ShapeButton* button; int page; int fileFilter; };
    const int mode = appManager.getEditMode();

    const PageButton pageButtons[] {
        { btnPreferences.get(), settingsPage, 17 },
        { btnDefineables.get(), defineablesPage, 10 },
        { btnOsc.get(), 0, 0 },
        { btnCtrl.get(), 1, 3 },
        { btnAssign.get(), 2, 13 },
        { btnFilter.get(), 3, 1 },
        { btnCommon.get(), 4, 4 },
        { btnEq.get(), 5, 14 },
        { btnLfo.get(), 6, 2 },
        { btnSingleFx.get(), 7, 5 },
        { btnDelRev.get(), mode == singleMode ? singleDelRevPage : multiDelRevPage, 6 },
        { btnMulti.get(), multiPage, 11 },
    };

    // True means that the button belongs to this method, not that anything changed: a page button
    // that is off is still claimed, though editPageButtonClicked then does nothing.
    for (const auto& p : pageButtons)
        if (button == p.button)
        {
            editPageButtonClicked (*p.button, p.page, p.fileFilter);
            return true;
        }

    const std::pair<PX_ShapeButton*, int> modeButtons[] {
        { btnSingleMode.get(), singleMode }, { btnMultiMode.get(), multiMode }, { btnMultiSingleMode.get(), multiSingleMode }
    };

    for (const auto& m : modeButtons)
        if (button == m.first)
        {
            // Only the button going on switches the mode; the click of one going off is claimed
            // without effect.
            if (button->getToggleState())
                setEditMode (m.second);

            return true;
        }

    // The two buttons exclude each other, and switching the lit one off brings the file browser
    // back. The other button is cleared silently so that it does not run this branch in turn.
    if (button == btnClipboard.get() || button == btnUndoList.get())
    {
        const bool clipboard = button == btnClipboard.get();
        auto* other = clipboard ? btnUndoList.get() : btnClipboard.get();

        if (button->getToggleState())
        {
            showPanel (clipboard ? clipboardPanel : undoPanel);
            other->setToggleState (false, juce::dontSendNotification);
        }
        else
        {
            showPanel (fileBrowserPanel);
        }

        updateFileFilterButtons();
        return true;
    }

    for (int i = 0; i < (int) fileTypeButtons.size(); ++i)
        if (button == fileTypeButtons[(size_t) i].get())
        {
            fileTypeButtonClicked (i);
            return true;
        }

    return false;
}

void PX_Editor::editPageButtonClicked (PX_ShapeButton& button, int page, int fileFilter)
{
    // A button going off needs no action; the page changes only for the one that goes on.
    if (! button.getToggleState())
        return;

    const int mode = appManager.getEditMode();

    // A page that the mode does not have (the Multi page in Single mode, reached by a hot
    // key while its button is disabled) is not shown, and its button does not stay lit.
    if (getPageForMode (page, mode) != page)
    {
        updateEditPageButtons();
        return;
    }

    // When linked, the browser comes forward with the page's filter, even over the clipboard or
    // undo list. When not linked, the filter stays and listeners are only told if the blocks
    // button is lit.
    if (processor.getSettings().getFileBrowserLinked())
    {
        showFileBrowserFor (fileFilter);
    }
    else if (&button != btnMulti.get() && fileTypeButtons[blocksButtonIndex]->getToggleState())
    {
        sendChangeMessage();   // the browser lists the block files of the new page
    }

    // The page is stored before it is shown, so code that reacts to the page change finds the new
    // id in the manager.
    appManager.setActiveEditPage (mode, page);
    pageArea->makeComponentVisible (page);
    setPartLoadButtonVisibility (appManager.getActiveEditPage (mode));
    updateEditPageButtons();
}

void PX_Editor::fileTypeButtonClicked (int index)
{
    if (! fileTypeButtons[(size_t) index]->getToggleState())
        return;

    // Index 1 gives filter 7 directly. Index 3 gives -1, which is replaced by the filter of the
    // page active in the current mode, so the blocks button lists different files from page to
    // page.
    int filter = fileTypeFilters[index];

    if (filter < 0)
        filter = appManager.getFileFilterForEditPageId (appManager.getActiveEditPage (appManager.getEditMode()));

    showFileBrowserFor (filter);
}

// The filter is stored first because the button update at the end reads it. The panel buttons are
// cleared in between, so that the update finds the browser on view and lights the file type.
void PX_Editor::showFileBrowserFor (int fileFilterId)
{
    appManager.setActiveFileFilterId (fileFilterId);

    if (! isFileBrowserShown())
        showPanel (fileBrowserPanel);

    btnClipboard->setToggleState (false, juce::dontSendNotification);
    btnUndoList->setToggleState (false, juce::dontSendNotification);
    sendChangeMessage();
    updateFileFilterButtons();
}

//==============================================================================
void PX_Editor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Tells the broadcasters apart by address: the value queue, the program comparer and the page
    // area each get their own refresh and return. Any other source refreshes only the info area.
    auto* queue = appManager.getValueQueue();

    // The queue may be null, so the source is tested as well; otherwise a null source would match
    // a missing queue.
    if (source != nullptr && source == queue)
    {
        tempoField->setLabelText (0, HL_StringResources::gInfoControlTempo.replace ("NO", juce::String::formatted ("%g", appManager.getTempo())));

        const int transpose = appManager.getKeyboardTranspose();
        // Values from 40 to 88 in steps of 12 are shown as octaves around 64: 40 gives -2, 64
        // gives 0 and 76 gives 1. Other values, such as 41, are shown unchanged.
        const int shown = (transpose >= 40 && transpose <= 88 && (transpose - 40) % 12 == 0) ? (transpose - 64) / 12 : transpose;
        transposeKnob->setValue (shown, juce::dontSendNotification);

        btnFilter->setButtonText (appManager.isVocoderActive() ? "Vocoder" : "Filter");
        processor.getDialogHandler().checkForNewInfoMessages();
        updateInfoArea();
        return;
    }

    auto& comparer = processor.getProgramComparer();

    if (source == &comparer)
    {
        // Comparing can be switched on only while there is a reference program; the toggle mirrors
        // the comparer and sends no click back.
        if (auto* row = compareField->getRowButton (0))
        {
            row->setEnabled (comparer.getCompareRefProgram() != nullptr);
            row->setToggleState (comparer.isComparing(), juce::dontSendNotification);
        }

        compareField->setLabelText (0, comparer.getCurrentReferenceName());

        // The end of a comparison clears the marks on the page buttons; -1 stands for the pages in
        // the area.
        if (! comparer.isComparing())
            setEditPageButtonNotification (false, -1);

        return;
    }

    // The visible page can also change without a click on a page button, so the lit button and the
    // row icons are brought in line here again.
    if (source == pageArea.get())
    {
        updateEditPageButtons();
        setPartLoadButtonVisibility (pageArea->getIndexOfVisibleEditPage());
        return;
    }

    updateInfoArea();
}
