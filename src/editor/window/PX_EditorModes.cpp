// The window's edit modes and the switching of pages, panels and file types.

#include "editor/window/PX_Editor.h"

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/display/PX_MidiKeyboardComp.h"
#include "controls/values/HL_SingleReferenceControl.h"
#include "controls/values/PX_Slider.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_ComponentArray.h"
#include "librarian/files/PX_FileTypes.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "pages/base/HL_EditPage.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "core/texts/HL_StringResources.h"

namespace
{
    // File types of the file-type buttons, in their order; none: the shown page's blocks.
    constexpr FileFilterId fileTypeFilters[] { FileFilterId::session, FileFilterId::single, FileFilterId::multi,
                                               FileFilterId::none, FileFilterId::collection, FileFilterId::sysEx,
                                               FileFilterId::midi };
    // Position of the none entry in the table above and of the matching button in fileTypeButtons.
    // If the order of either changes, this index must change with it.
    constexpr int blocksButtonIndex = 3;

    /** Which lists show the block-copy icons of their rows for a page in a mode. */
    struct BlockIcons
    {
        // The first row says whether a list's icons are visible, the second whether that list is
        // touched at all. Single mode, for example, leaves setMultis and setParts false, so multis
        // and parts keep the state they had.
        bool singles, multis, parts;
        bool setSingles, setMultis, setParts;
    };

    // Decides from which list blocks can be copied into the shown page. The settings and
    // defineables pages offer no icons in Single and Multi mode, and an unknown mode changes no
    // list.
    BlockIcons blockIconsFor (int mode, int pageId)
    {
        const auto page = editPages::fromInt (pageId);
        const bool settingsOrGlobals = page == EditPageId::settings || page == EditPageId::defineables;

        switch (mode)
        {
            case editModes::single:
                return { ! settingsOrGlobals, false, false, true, false, false };
            case editModes::multi:
                return { false, false, ! (settingsOrGlobals || page == EditPageId::multiDelRev || page == EditPageId::multi), true, true, true };
            case editModes::multiSingle:
                // The multi pages take their blocks from multis, so singles and parts are switched
                // off here. The other pages take them from singles and parts.
                if (page == EditPageId::multiDelRev || page == EditPageId::multi)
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

// Translates a page into its counterpart in the given mode: the multi Delay/Reverb page becomes
// the single one in Single mode, and the other way round elsewhere. The Multi page and a channel
// strip become the oscillator page in Single mode. editPageButtonClicked also uses it as a test,
// since a result that differs from the input means the mode does not have that page.
int PX_Editor::getPageForMode (int pageId, int mode) const
{
    auto page = editPages::fromInt (pageId);

    if (mode == editModes::single)
    {
        if (page == EditPageId::multiDelRev)
            page = EditPageId::singleDelRev;
        else if (page == EditPageId::multi || page == EditPageId::channelStrip)
            page = EditPageId::osc;
    }
    else
    {
        if (page == EditPageId::singleDelRev)
            page = EditPageId::multiDelRev;
        else if (page == EditPageId::channelStrip)
            page = EditPageId::multi;
    }

    // A page that has not been put in the page area cannot be shown, so the oscillator page stands
    // in for it.
    return pageArea->findComponent (editPages::toInt (page)) != nullptr ? editPages::toInt (page)
                                                                        : editPages::toInt (EditPageId::osc);
}

// Takes the lit button from the page actually in view and not from the last click, so it must run
// after the page has been switched. If no edit page is shown, or the page has no button of its
// own, all of them go dark. btnMore is only ever switched off here.
void PX_Editor::updateEditPageButtons()
{
    const auto* shown = dynamic_cast<HL_EditPage*> (pageArea->getViewedComponent());
    auto* lit = shown != nullptr ? getEditPageSelectButton (shown->getEditPageId()) : nullptr;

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

    return ! btnClipboard->getToggleState() && ! btnUndoList->getToggleState();
}

//==============================================================================
void PX_Editor::setEditMode (int mode)
{
    // The mode is stored first because later steps, such as setPartLoadButtonVisibility, read it
    // back from the application manager. A value outside the three modes is still passed on, but
    // the controls stay as they are.
    appManager.setEditMode (mode);

    if (mode < editModes::single || mode > editModes::multiSingle)
        return;

    setEditModeControls (mode);

    // Each mode remembers its own page. If that page does not exist in the mode, the counterpart
    // is shown and stored, so that later readers of the active page agree with what is on screen.
    int page = appManager.getActiveEditPage (mode);
    const int pageInMode = getPageForMode (page, mode);

    if (pageInMode != page)
    {
        page = pageInMode;
        appManager.setActiveEditPage (mode, page);
    }

    pageArea->makeComponentVisible (page);
    setPartLoadButtonVisibility (page);
    updateEditPageButtons();

    // With the browser linked, the file type follows the page. This has to come before
    // updateFileFilterButtons, which lights the button of the filter stored here.
    if (processorRef.getSettings().getFileBrowserLinked())
        appManager.setActiveFileFilterId (appManager.getFileFilterForEditPageId (page));

    updateFileFilterButtons();

    // A change message from the queue makes changeListenerCallback refresh tempo, transpose,
    // filter caption and info area. JUCE delivers it later on the message thread, after this
    // method has finished.
    if (auto* queue = appManager.getValueQueue())
        queue->sendChangeMessage();

    appManager.sendChangeMessageFromAppManager();
    sendChangeMessage();
}

// Brings buttons, list models, row heights, scroll position and selection in line with the mode.
// The mode must already be checked: whatever is neither Single nor Multi is treated as
// Multi/Single.
void PX_Editor::setEditModeControls (int mode)
{
    auto& settings = processorRef.getSettings();
    auto& singles = processorRef.getSingleProgramManager();
    auto& multis = processorRef.getMultiProgramManager();
    auto& parts = processorRef.getMultipartManager();
    auto* modeButton = mode == editModes::single ? btnSingleMode.get() : mode == editModes::multi ? btnMultiMode.get()
                                                                                                  : btnMultiSingleMode.get();
    // A notification would lead through buttonClicked and handleSwitchingButton back into
    // setEditMode.
    modeButton->setToggleState (true, juce::dontSendNotification);

    PX_ProgramManager& listModel = mode == editModes::multi ? (PX_ProgramManager&) multis : (PX_ProgramManager&) singles;
    setProgramListModel (&listModel);

    // Parts exist only within a multi, so in Single mode the part list has no model and shows no
    // rows.
    if (mode == editModes::single)
        partListBox->setModel (nullptr);
    else
        partListBox->setModel (&parts);

    setSingleManagerRowHeight (settings.getSingleManagerRowHeight());
    setMultiManagerRowHeight (settings.getMultiManagerRowHeight());

    if (mode != editModes::single)
        setMultipartManagerRowHeight (settings.getMultipartManagerRowHeight());

    auto* list = getProgramManagerListBox();
    // Each list model keeps a scroll position per mode, so returning to a mode shows the same
    // stretch of the list as before.
    const auto scrollToCachedPosition = [list, &listModel, mode] {
        if (list != nullptr)
            list->getVerticalScrollBar().setCurrentRangeStart (listModel.getVerticalListBoxPosition (mode));
    };

    // In Multi/Single mode only the position is restored; the block further down that also
    // restores selection and drop target is skipped.
    if (mode == editModes::multiSingle)
        scrollToCachedPosition();

    // Bank jumps apply to singles, and Multi mode lists multis. jumpTo makes the same check, since
    // it can be called without the button.
    for (auto& bank : bankButtons)
        bank->setEnabled (mode != editModes::multi);

    btnMulti->setEnabled (mode != editModes::single);
    btnProgramCat1->setEnabled (mode != editModes::multi);
    btnProgramCat2->setEnabled (mode != editModes::multi);
    btnShowAllKeyZones->setEnabled (mode != editModes::single);
    // Goes together with jumpTo, which ignores the jump to the active program in Multi/Single
    // mode.
    btnGoActive->setEnabled (mode != editModes::multiSingle);

    // The stored key-zone choice outlives Single mode, which only hides the zones.
    const bool showAllZones = mode != editModes::single && appManager.getShowAllKeyZones();
    // Silent on purpose: through buttonClicked, a notification would store the hidden state as the
    // user's choice, and the zones would stay off after leaving Single mode.
    btnShowAllKeyZones->setToggleState (showAllZones, juce::dontSendNotification);
    keyboard->setShowAllKeyZones (showAllZones);

    if (mode != editModes::multiSingle && list != nullptr)
    {
        list->setSelectedRows (listModel.getSelectedSet(), juce::dontSendNotification);

        if (auto* programList = getProgramList())
            programList->selectRowAsDropTarget (listModel.getFirstSelectedRow (0));

        scrollToCachedPosition();
    }

    if (mode != editModes::single)
    {
        // The part counts from 1 and the row from 0: part 1 is row 0. A part of 0 would give -1
        // and is held at row 0.
        const int row = juce::jmax (0, appManager.getOneBasedMultipart() - 1);
        // The row is activated before the selected set is read, so the list box shows the
        // manager's selection as it stands after the activation.
        parts.activateRow (row);
        partListBox->selectRowAsDropTarget (row);
        partListBox->setSelectedRows (parts.getSelectedSet(), juce::dontSendNotification);
    }
}

//==============================================================================
void PX_Editor::setPartLoadButtonVisibility (int page)
{
    const int mode = appManager.getEditMode();
    const auto icons = blockIconsFor (mode, page);
    auto& singles = processorRef.getSingleProgramManager();
    auto& multis = processorRef.getMultiProgramManager();
    auto& parts = processorRef.getMultipartManager();

    // Only lists whose set flag is true are changed. The others keep their icons as an earlier
    // page or mode left them.
    if (icons.setSingles) singles.setBlockLoadButtonsVisibility (icons.singles);
    // clang-format off
    if (icons.setMultis)  multis.setBlockLoadButtonsVisibility (icons.multis);
    if (icons.setParts)   parts.setBlockLoadButtonsVisibility (icons.parts);
    // clang-format on

    auto* list = getProgramManagerListBox();

    if (list == nullptr || mode < editModes::single || mode > editModes::multiSingle)
        return;

    // Row graphics are prepared for the current width and height, so the row heights must have
    // been set before, as setEditMode does by calling setEditModeControls first.
    const int width = list->getVisibleRowWidth();
    const int rowHeight = list->getRowHeight();

    if (mode == editModes::multi)
    {
        multis.preRenderItemPath (width, rowHeight);
        parts.preRenderItemPath (partListBox->getVisibleRowWidth(), partListBox->getRowHeight());
    }
    else
    {
        singles.preRenderItemPath (width, rowHeight);

        // Multi/Single mode works with all three kinds of program. Singles and multis are prepared
        // at the size of the program list, the parts at the size of their own list.
        if (mode == editModes::multiSingle)
        {
            multis.preRenderItemPath (width, rowHeight);
            parts.preRenderItemPath (partListBox->getVisibleRowWidth(), partListBox->getRowHeight());
        }
    }

    list->repaint();

    if (mode != editModes::single)
        partListBox->repaint();
}

void PX_Editor::jumpTo (EJumpTargetIds target)
{
    auto* list = getProgramList();
    const int mode = appManager.getEditMode();

    if (list == nullptr)
        return;

    if (target == jumpToActiveProgram)
    {
        // Targets that do not fit the mode are ignored without a message, because hot keys can ask
        // for them while the button is disabled.
        if (mode != editModes::multiSingle)
            list->scrollToActiveItem();
    }
    else if (target >= jumpToBankA && target <= jumpToBankH)
    {
        if (mode != editModes::multi)
            list->scrollToSingleBank ((int) target - 1);
    }
}

void PX_Editor::updateFileFilterButtons()
{
    // While the clipboard or undo list covers the browser, no file type is being shown, so every
    // type button is off.
    if (! isFileBrowserShown())
    {
        for (auto& button : fileTypeButtons)
            button->setToggleState (false, juce::dontSendNotification);

        return;
    }

    const int filter = appManager.getActiveFileFilterId();
    auto* active = getFileFilterButton (filter);

    if (active == nullptr)   // settings, channel strips and the like are listed as blocks
        active = fileTypeButtons[blocksButtonIndex].get();

    active->setToggleState (true, juce::dontSendNotification);
}

void PX_Editor::setEditPageButtonNotification (bool on, int editPageId)
{
    // A negative id stands for all pages, which is how changeListenerCallback clears every mark
    // when a comparison ends. Pages without a button are passed over.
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
    // The panel and both toggles are set before updateFileFilterButtons, which asks
    // isFileBrowserShown. That answer depends on the panel or, until the panels are in place, on
    // the two toggles.
    showPanel (fileBrowserPanel);
    btnClipboard->setToggleState (false, juce::dontSendNotification);
    btnUndoList->setToggleState (false, juce::dontSendNotification);
    sendChangeMessage();
    updateFileFilterButtons();
}

PX_ShapeButton* PX_Editor::getEditPageSelectButton (int editPageId) const
{
    switch (editPages::fromInt (editPageId))
    {
        // clang-format off
        case EditPageId::osc:          return btnOsc.get();
        case EditPageId::control:      return btnCtrl.get();
        case EditPageId::assign:       return btnAssign.get();
        case EditPageId::filter:       return btnFilter.get();
        case EditPageId::common:       return btnCommon.get();
        case EditPageId::equalizer:    return btnEq.get();
        case EditPageId::lfo:          return btnLfo.get();
        case EditPageId::singleFx:     return btnSingleFx.get();
        // Both Delay/Reverb pages share one button; handleSwitchingButton picks the page by mode.
        case EditPageId::singleDelRev:
        case EditPageId::multiDelRev:  return btnDelRev.get();
        case EditPageId::multi:        return btnMulti.get();
        case EditPageId::settings:     return btnPreferences.get();
        case EditPageId::defineables:  return btnDefineables.get();
        // clang-format on
        case EditPageId::none:
        // A channel strip has no button of its own, so callers must be ready for a null result.
        case EditPageId::channelStrip:
        default: return nullptr;
    }
}

PX_ShapeButton* PX_Editor::getFileFilterButton (int fileFilterId) const
{
    const auto* type = fileTypes::find (fileFilterId);

    if (type == nullptr || type->browserGroup == FileBrowserGroup::none)
        return nullptr;

    // All block types share one button, so the exact type cannot be told from which button is lit;
    // it is held by the application manager.
    if (type->browserGroup == FileBrowserGroup::blocks)
        return fileTypeButtons[blocksButtonIndex].get();

    // Buttons and filters are matched by index, so fileTypeButtons must have the same order as
    // fileTypeFilters and no more entries than it.
    for (size_t i = 0; i < fileTypeButtons.size(); ++i)
        if (fileTypeFilters[i] == type->id)
            return fileTypeButtons[i].get();

    return nullptr;
}

//==============================================================================
bool PX_Editor::handleSwitchingButton (juce::Button* button)
{
    struct PageButton
    {
        PX_ShapeButton* button;
        EditPageId page;
        FileFilterId fileFilter;
    };
    const int mode = appManager.getEditMode();

    // The table is built at each click because the page behind the Delay/Reverb button depends on
    // the current mode. Each row also names the file type the browser shows when it is linked to
    // the page.
    const PageButton pageButtons[] {
        { btnPreferences.get(), EditPageId::settings, FileFilterId::settings },
        { btnDefineables.get(), EditPageId::defineables, FileFilterId::defineables },
        { btnOsc.get(), EditPageId::osc, FileFilterId::osc },
        { btnCtrl.get(), EditPageId::control, FileFilterId::control },
        { btnAssign.get(), EditPageId::assign, FileFilterId::assign },
        { btnFilter.get(), EditPageId::filter, FileFilterId::filter },
        { btnCommon.get(), EditPageId::common, FileFilterId::common },
        { btnEq.get(), EditPageId::equalizer, FileFilterId::equalizer },
        { btnLfo.get(), EditPageId::lfo, FileFilterId::lfo },
        { btnSingleFx.get(), EditPageId::singleFx, FileFilterId::singleFx },
        { btnDelRev.get(), mode == editModes::single ? EditPageId::singleDelRev : EditPageId::multiDelRev, FileFilterId::delayReverb },
        { btnMulti.get(), EditPageId::multi, FileFilterId::channelStrip },
    };

    for (const auto& p : pageButtons)
        if (button == p.button)
        {
            editPageButtonClicked (*p.button, editPages::toInt (p.page), fileFilters::toInt (p.fileFilter));
            return true;
        }

    const std::pair<PX_ShapeButton*, int> modeButtons[] {
        { btnSingleMode.get(), editModes::single }, { btnMultiMode.get(), editModes::multi }, { btnMultiSingleMode.get(), editModes::multiSingle }
    };

    for (const auto& m : modeButtons)
        if (button == m.first)
        {
            // Only a button that has gone on switches the mode. One going off is still reported as
            // handled, so buttonClicked does not test it any further.
            if (button->getToggleState())
                setEditMode (m.second);

            return true;
        }

    if (button == btnClipboard.get() || button == btnUndoList.get())
    {
        const bool clipboard = button == btnClipboard.get();
        auto* other = clipboard ? btnUndoList.get() : btnClipboard.get();

        // The clipboard and the undo list exclude each other. Opening one turns the other's button
        // off, and closing the open one brings back the file browser.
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
    // Only a button that has just gone on changes the page, so a click that ends in the off state
    // has no effect here.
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

    if (processorRef.getSettings().getFileBrowserLinked())
    {
        // Linked, the browser comes to the front with the page's own file type, even if the
        // clipboard or undo list was open.
        showFileBrowserFor (fileFilter);
    }
    else if (&button != btnMulti.get() && fileTypeButtons[blocksButtonIndex]->getToggleState())
    {
        sendChangeMessage();   // the browser lists the block files of the new page
    }

    // The page is stored and shown before the two calls below, since the first reads the stored
    // page back and updateEditPageButtons looks at the component in view.
    appManager.setActiveEditPage (mode, page);
    pageArea->makeComponentVisible (page);
    setPartLoadButtonVisibility (appManager.getActiveEditPage (mode));
    updateEditPageButtons();
}

void PX_Editor::fileTypeButtonClicked (int index)
{
    if (! fileTypeButtons[(size_t) index]->getToggleState())
        return;

    int filter = fileFilters::toInt (fileTypeFilters[index]);

    // The blocks button has no type of its own; its table entry converts to a negative number. The
    // type is then taken from the page active in the current mode, so the same button lists filter
    // files on the filter page and LFO files on the LFO page.
    if (filter < 0)
        filter = appManager.getFileFilterForEditPageId (appManager.getActiveEditPage (appManager.getEditMode()));

    showFileBrowserFor (filter);
}

void PX_Editor::showFileBrowserFor (int fileFilterId)
{
    // The filter is stored first because listeners and updateFileFilterButtons read it from the
    // application manager.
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
    auto* queue = appManager.getValueQueue();

    // The queue can be null, so the source is checked as well; otherwise a null source would match
    // a missing queue.
    if (source != nullptr && source == queue)
    {
        // The %g format drops needless zeros: 120.0 is shown as 120 and 120.5 as 120.5.
        tempoField->setLabelText (0, HL_StringResources::gInfoControlTempo.replace ("NO", juce::String::formatted ("%g", appManager.getTempo())));

        const int transpose = appManager.getKeyboardTranspose();
        // Reverses sliderValueChanged: 40, 52, 64, 76 and 88 are shown as -2, -1, 0, 1 and 2. An
        // offset that is no whole octave from 64, such as 70, is shown as it is.
        const int shown = (transpose >= 40 && transpose <= 88 && (transpose - 40) % 12 == 0) ? (transpose - 64) / 12 : transpose;
        // Without a notification, so that showing the value does not run sliderValueChanged and
        // write it back to the application manager.
        transposeKnob->setValue (shown, juce::dontSendNotification);

        btnFilter->setButtonText (appManager.isVocoderActive() ? "Vocoder" : "Filter");
        dialogHandler.checkForNewInfoMessages();
        updateInfoArea();
        return;
    }

    auto& comparer = processorRef.getProgramComparer();

    if (source == &comparer)
    {
        if (auto* row = compareField->getRowButton (0))
        {
            // The button can be used only while there is a reference program, the same condition
            // buttonClicked checks before it starts a comparison.
            row->setEnabled (comparer.getCompareRefProgram() != nullptr);
            row->setToggleState (comparer.isComparing(), juce::dontSendNotification);
        }

        compareField->setLabelText (0, comparer.getCurrentReferenceName());

        if (! comparer.isComparing())
            setEditPageButtonNotification (false, -1);

        return;
    }

    if (source == pageArea.get())
    {
        // The page area can change its page without a click on a page button, so the lit button
        // and the block icons are brought in line with the page now visible.
        updateEditPageButtons();
        setPartLoadButtonVisibility (pageArea->getIndexOfVisibleEditPage());
        return;
    }

    // Any other source, a null one included, only refreshes the session and program labels.
    updateInfoArea();
}
