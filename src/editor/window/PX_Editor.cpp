/*
 * Builds the editor window, lays it out and wires it to the processor's models. The constructor
 * creates the children, sizes the window, connects the listeners, restores the stored state and
 * applies the edit mode; only then does it hand itself to the list models, the command manager,
 * the dialog handler and the settings. The destructor takes those links down again. In between,
 * resized places the children by fixed coordinates and then creates the background, while the
 * models read and steer the list views through small methods that do nothing when a view is
 * absent.
 */
#include "editor/window/PX_Editor.h"

#include <set>

#include "catalogue/PX_CtrlPropertySet.h"
#include "catalogue/PX_HLControls.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/display/PX_MidiKeyboardComp.h"
#include "controls/display/PX_Progressbar.h"
#include "controls/display/PX_QuickTipsControl.h"
#include "controls/lookandfeel/HL_Contrast.h"
#include "controls/lookandfeel/HL_ComposedImageCache.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/HL_SingleReferenceControl.h"
#include "controls/values/PX_FilmStripControl.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/bus/PX_IndexUsageBroadcaster.h"
#include "core/bus/PX_Message.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/lists/PX_ProgramManagerContainer.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_ClipboardComponent.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "editor/panels/PX_UndoManagerComponent.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_ComponentArray.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "librarian/undo/PX_UndoManager.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_SysexDumpManager.h"
#include "pages/base/PX_Settings.h"
#include "pages/edit/HL_EditPage_Assign.h"
#include "pages/edit/HL_EditPage_Common.h"
#include "pages/edit/HL_EditPage_Ctrl.h"
#include "pages/edit/HL_EditPage_DelRev.h"
#include "pages/edit/HL_EditPage_DelRev_Multi.h"
#include "pages/edit/HL_EditPage_Eq.h"
#include "pages/edit/HL_EditPage_Filter.h"
#include "pages/edit/HL_EditPage_Globals.h"
#include "pages/edit/HL_EditPage_Lfo.h"
#include "pages/edit/HL_EditPage_Multi.h"
#include "pages/edit/HL_EditPage_OSC.h"
#include "pages/edit/HL_EditPage_SingleFX.h"
#include "services/commands/ApplicationCommandManager.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "core/texts/HL_StringResources.h"
#include "platform/PX_MillisecondClock.h"

namespace
{
    /** Theme colour ids of the program's colour table. */
    juce::Colour themeColour (HL_LookAndFeel& lf, ThemeColourId id) { return lf.findColour (id); }

    // Row height settings count upwards from 15 pixels: setting 0 gives rows of 15, setting 5
    // gives rows of 20. The row height setters of the window share this conversion.
    int rowHeightOf (int setting) { return setting + 15; }

    // Walks the component tree depth first and gathers each distinct film strip once. Several
    // controls can share one strip through separate image handles, so identity is judged by the
    // address of the pixel data and not by the handle.
    void collectFilmStrips (juce::Component& parent, std::set<const void*>& seen, juce::Array<juce::Image>& strips)
    {
        for (auto* child : parent.getChildren())
        {
            // A strip never drawn is not scaled now only to be kept.
            if (auto* control = dynamic_cast<PX_FilmStripControl*> (child); control != nullptr && ! control->isFilmStripScalingPending())
            {
                const auto& strip = control->getFilmStrip();

                // The validity test comes first because an invalid image has no pixel data to
                // identify it by. insert reports true only for an address not met before: three
                // knobs on one strip add it a single time.
                if (strip.isValid() && seen.insert (strip.getPixelData()).second)
                    strips.add (strip);
            }

            collectFilmStrips (*child, seen, strips);
        }
    }
}

//==============================================================================
PX_Editor::PX_Editor (juce::AudioProcessor& owner, IfcProcessor& p, IfcAppManager& m, PX_DialogHandler& dialogs,
                      lumoApplication::ApplicationCommandManager& commands, lumoHotKeys::HotKeyManager& hotKeys, HL_LookAndFeel& lf)
    : juce::AudioProcessorEditor (owner), processorRef (p), appManager (m), dialogHandler (dialogs), commandManager (commands), hotKeyManager (hotKeys), lookAndFeel (&lf), background (*this, lf, p)
{
    // Set before the children are created, so that they find this look and feel through their
    // parent as soon as they are added.
    setLookAndFeel (lookAndFeel);
    setWantsKeyboardFocus (true);
    setOpaque (true);

    // All ten slots exist from the start, so that setFavouriteFolderPath can replace any index
    // from 0 to 9 in place. A slot left empty reads as the working directory in
    // getFavouriteFolderPath.
    for (int i = 0; i < 10; ++i)
        favouriteFolders.add ({});

    buildButtons();

    searchField = std::make_unique<PX_TextEditor> ("txtSearch");
    searchField->setMultiLine (false);
    searchField->setReturnKeyStartsNewLine (false);
    searchField->setScrollbarsShown (false);
    searchField->setPopupMenuEnabled (true);
    // The field's default font in the program's face, which spares the framework looking
    // the default face up among the system's fonts.
    searchField->setFont (lookAndFeel->getFont (0));
    searchField->setText ({}, false);
    searchField->addListener (this);
    // The second argument includes nested children, so mouse events that land on the inner
    // components of the text field are reported to the window too.
    searchField->addMouseListener (this, true);
    searchField->addEditingKeyListener (this);
    searchField->setHelpIndex (HL_StringResources::programSearchText);
    addAndMakeVisible (*searchField);

    keyboard = std::make_unique<PX_MidiKeyboardComp> (appManager.getMidiKeyboardState(),
                                                      juce::MidiKeyboardComponent::horizontalKeyboard, processorRef, appManager,
                                                      *lookAndFeel);
    keyboard->setVelocity (1.0f, true);
    keyboard->setAvailableRange (0, 127);
    keyboard->setScrollButtonsVisible (false);
    // The setting counts MIDI channels from 0, the keyboard component from 1: setting 0 plays on
    // channel 1, setting 15 on channel 16. The limit is applied before the addition, so a setting
    // of 20 also ends at 16.
    keyboard->setMidiChannel (juce::jlimit (0, 15, processorRef.getSettings().getGlobalMidiChannel()) + 1);
    keyboard->setWantsKeyboardFocus (true);
    addAndMakeVisible (*keyboard);

    programListBox = new PX_ProgramManagerListBox (processorRef, appManager, dialogHandler, "ProgramManagerListBox", *lookAndFeel);
    programListContainer = std::make_unique<PX_ProgramManagerContainer> ("ProgramManagerContainer", programListBox);
    programListBox->setWantsKeyboardFocus (false);
    programListContainer->setWantsKeyboardFocus (false);
    addAndMakeVisible (*programListContainer);
    partListBox = new PX_MultipartManagerListBox (processorRef, appManager, dialogHandler, "MultipartManagerListBox", *lookAndFeel);
    partListContainer = std::make_unique<PX_ProgramManagerContainer> ("MultipartManagerContainer", partListBox);
    partListBox->setWantsKeyboardFocus (false);
    addAndMakeVisible (*partListContainer);

    // The casts give the braced list a single element type, which three different manager classes
    // would not yield by themselves. The font and colour go to models that belong to the
    // processor, not to the window, so each new window sets them afresh.
    for (PX_ProgramManager* list : { (PX_ProgramManager*) &processorRef.getSingleProgramManager(),
                                     (PX_ProgramManager*) &processorRef.getMultiProgramManager(),
                                     (PX_ProgramManager*) &processorRef.getMultipartManager() })
    {
        list->setFont (lookAndFeel->getFont (0));
        list->setFontColour (themeColour (*lookAndFeel, ThemeColourId::foreground));
    }

    for (juce::ListBox* list : { (juce::ListBox*) programListBox, (juce::ListBox*) partListBox })
    {
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
        list->setMultipleSelectionEnabled (true);
        list->getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId, themeColour (*lookAndFeel, ThemeColourId::scrollBarBackground));
        list->getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, themeColour (*lookAndFeel, ThemeColourId::scrollBarTrack));
        list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, themeColour (*lookAndFeel, ThemeColourId::scrollBarThumb));
        list->getViewport()->setScrollBarsShown (true, false);
    }

    statusLine = std::make_unique<PX_Progressbar> (0.1f, true);
    statusLine->setBackgroundColour (themeColour (*lookAndFeel, ThemeColourId::statusBackground));
    statusLine->setForegroundColour (themeColour (*lookAndFeel, ThemeColourId::statusText));
    statusLine->setMeterColour (themeColour (*lookAndFeel, ThemeColourId::statusText));
    statusLine->setWantsKeyboardFocus (false);
    addAndMakeVisible (*statusLine);

    const auto& catalogue = processorRef.getControls();
    // Finds the catalogue entry of a control through its encoded index. A negative position means
    // there is no such entry, and the default property set takes its place. The return type is
    // spelled out because a lambda with a deduced type would return a copy, and the knob would
    // then be built from a temporary.
    auto entryOf = [&catalogue] (int control, int part, int pageCode) -> const PX_CtrlPropertySet& {
        const auto position = catalogue.getVstIndexOfEncodedIndex (PX_CtrlPropertySet::encodeCtrlIndex ((unsigned short) control, part, pageCode));
        return position >= 0 ? catalogue.get (position) : catalogue.ctrlProperties.defaultPropertySet;
    };
    volumeKnob = std::make_unique<PX_Slider> (entryOf (127, 0, pageCodes::multi), *lookAndFeel, 0);
    transposeKnob = std::make_unique<PX_Slider> (entryOf (66, 1, pageCodes::multi), *lookAndFeel, 0);

    for (auto* knob : { volumeKnob.get(), transposeKnob.get() })
    {
        knob->addListener (this);
        addAndMakeVisible (*knob);
    }

    // The order of the last two calls matters: buildInfoArea looks up the clipboard panel to
    // register its list as a drop source, and it finds that panel only after buildPanels has
    // created it.
    buildPages();
    buildPanels();
    buildInfoArea();

    // The theme is chosen ahead of setSize, because the resize that follows already creates the
    // background picture.
    background.setColourTheme (processorRef.getSettings().getColorThemeId());

    windowSizeId = processorRef.getSettings().getAppSizeId();
    // Size id 0 takes the full height, every other id the small one. setSize calls resized before
    // it returns, so all children that resized touches have to exist by this point.
    setSize (windowWidth, windowSizeId != 0 ? smallHeight : fullHeight);

    // Covers the direct children of the window only, so the row buttons inside the info fields are
    // not reached. It has to run after all buttons have been added. The More button is the one
    // exception that does not toggle when clicked.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<PX_ShapeButton*> (child))
            button->setClickingTogglesState (button != btnMore.get());

    for (auto* button : { btnClearSearch.get(), btnUndo.get(), btnRedo.get(), btnGoActive.get(), btnAbout.get() })
        button->momentary = true;

    for (auto& button : bankButtons)
        button->momentary = true;

    // Save Session acts once per click; Compare stays on while compare mode is on.
    sessionField->getRowButton (0)->momentary = true;

    layOutRowHeights();

    // The listeners are connected before the stored state is loaded, so that change messages sent
    // during the load find their receivers.
    addUIListener();
    loadEditorState();

    // The mode itself is applied by setEditMode; the matching button is then switched on silently,
    // since the button's listeners have nothing left to do. Single, Multi and MultiSingle share a
    // radio group, so switching one on releases the others.
    switch (appManager.getEditMode())
    {
        case editModes::multiSingle:
            setEditMode (editModes::multiSingle);
            btnMultiSingleMode->setToggleState (true, juce::dontSendNotification);
            break;
        case editModes::multi:
            setEditMode (editModes::multi);
            btnMultiMode->setToggleState (true, juce::dontSendNotification);
            break;
        case editModes::single:
            setEditMode (editModes::single);
            btnSingleMode->setToggleState (true, juce::dontSendNotification);
            break;
        default: break;
    }

    // The file manager receives its root folder directly here. The browser panel is then moved to
    // the same favourite without a notification, as the folder is already set.
    processorRef.getFileManager().setRoot (juce::File (getFavouriteFolderPath (appManager.getActiveFavouriteFolderId())));
    if (auto* files = getFileManagerComponent())
        files->switchToFavourite (appManager.getActiveFavouriteFolderId(), juce::dontSendNotification);

    // Here the notification is wanted, unlike for the mode buttons above: the restored value
    // reaches the button's listeners in the same way as a click. In Single mode the button is left
    // as it is.
    if (appManager.getEditMode() != editModes::single)
        btnShowAllKeyZones->setToggleState (appManager.getShowAllKeyZones(), juce::sendNotification);

    // The value comes from the application manager, so it is set silently and is not sent back to
    // where it was read.
    volumeKnob->setValue (appManager.getMasterVolume(), juce::dontSendNotification);

    reverseControlScrolling (processorRef.getSettings().isControlScrollingReversed());
    setSliderDragStyle (processorRef.getSettings().getSliderDragStyle());

    updateFileFilterButtons();
    updateInfoArea();

    // Last, so that nothing the window does while it builds itself reaches the models
    // through a half-built window.
    connectListModels (this);
    if (auto* list = undoList())
        list->setTheme (lookAndFeel);
    // From here on these three objects hold a pointer to the window although they are not owned by
    // it. Each registration has its counterpart in the destructor, and one added here needs one
    // there.
    commandManager.setWindow (this);
    dialogHandler.setWindow (this);
    processorRef.getSettings().setView (this);

    // Info texts that arrived while no window was open are shown once this one is up.
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<PX_Editor> (this)] {
        // The call runs later from the message queue, and the window may have been closed by then.
        // The safe pointer turns null when the component is deleted, so the lambda then does
        // nothing.
        if (window != nullptr)
            window->dialogHandler.checkForNewInfoMessages();
    });
}

PX_Editor::~PX_Editor()
{
    // A dialog that is up when the window closes can never be answered.
    dialogHandler.killDialog();

    if (keysWindow != nullptr)
        keysWindow->removeKeyListener (this);

    // Disconnecting comes first because connectUIListeners uses the lists, pages, panels and info
    // fields directly. Once the containers below have been reset, those accesses would no longer
    // be valid.
    removeUIListener();
    saveEditorState();

    // The look and feel keeps this window's rescaled strips for the next one.
    {
        // The strips are gathered while the controls are still in the component tree, which is how
        // the walk finds them. The array holds image handles that share ownership of their pixels,
        // so the strips survive the controls they came from.
        std::set<const void*> seen;
        juce::Array<juce::Image> strips;
        collectFilmStrips (*this, seen, strips);
        lookAndFeel->getComposedImageCache().keepFilmStrips (std::move (strips));
    }

    // The lists, panels and pages go while the window's look and feel is still set; the
    // other children follow in reverse order of their fields.
    partListContainer.reset();
    programListContainer.reset();
    panelArea.reset();
    pageArea.reset();
    setLookAndFeel (nullptr);
    // The models live on in the processor after the window has gone. A link left in place would
    // point at a destroyed window, so it is replaced by null.
    connectListModels (nullptr);
    commandManager.setWindow (nullptr);
    dialogHandler.setWindow (nullptr);
    processorRef.getSettings().setView (nullptr);
}

//==============================================================================
PX_ShapeButton* PX_Editor::makeButton (const juce::String& name, const juce::String& caption, int radioGroup, int helpIndex)
{
    // Returns a raw pointer that the caller has to own, because addAndMakeVisible does not take
    // ownership. buildButtons puts each result into a smart pointer with reset.
    auto* button = new PX_ShapeButton (name, helpIndex);
    button->setButtonText (caption);

    // Zero stands for no radio group. Buttons with the same id under one parent release each
    // other: 1 links the edit modes, 2 the page buttons and 4 the file types.
    if (radioGroup > 0)
        button->setRadioGroupId (radioGroup);

    button->addListener (this);
    addAndMakeVisible (button);
    return button;
}

void PX_Editor::buildButtons()
{
    btnPreferences.reset (makeButton ("Preferences", "Preferences", 2, 0));
    btnDefineables.reset (makeButton ("btnDefineables", "Defineables", 2, 0));
    btnMore.reset (makeButton ("btnMore", "More...", 2, 0));
    btnOsc.reset (makeButton ("btnOsc", "Osc's", 2, 0));
    btnCtrl.reset (makeButton ("btnCtrl", "Control", 2, 0));
    btnAssign.reset (makeButton ("btnAssign", "Assign", 2, 0));
    btnFilter.reset (makeButton ("btnFilter", "Filter", 2, 0));
    btnCommon.reset (makeButton ("btnCommon", "Common", 2, 0));
    btnEq.reset (makeButton ("btnEq", "Equalizer", 2, 0));
    // Only the button is blocked for synth types 0 and 1; buildPages creates the Equalizer page in
    // any case.
    btnEq->setEnabled (processorRef.getSettings().getSynthType() >= 2);
    btnLfo.reset (makeButton ("btnLfo", "Lfo's", 2, 0));
    btnSingleFx.reset (makeButton ("btnSingleFx", "SingleFx", 2, 0));
    btnDelRev.reset (makeButton ("btnDelRev", "Del/Rev", 2, 0));
    btnMulti.reset (makeButton ("btnMulti", "Multi", 2, 0));

    btnSingleMode.reset (makeButton ("btnSingleMode", "Single", 1, 0));
    btnMultiMode.reset (makeButton ("btnMultiMode", "Multi", 1, 0));
    btnMultiSingleMode.reset (makeButton ("btnMultiSingleMode", "MultiSingle", 1, 0));

    for (auto* button : { btnSingleMode.get(), btnMultiMode.get(), btnMultiSingleMode.get() })
        button->setFontHeightScalingFactor (0.35f);

    btnClipboard.reset (makeButton ("btnClipboard", "Clipboard", 0, 0));
    btnUndoList.reset (makeButton ("btnUndoList", "Undolist", 0, 0));
    btnUndo.reset (makeButton ("btnUndo", "Undo", 0, 0));
    btnRedo.reset (makeButton ("btnRedo", "Redo", 0, 0));

    static const char* const fileTypeNames[] { "btnShowSession", "btnShowSingle", "btnShowMulti", "btnShowBlocks",
                                               "btnShowCollection", "btnShowSysEx", "btnShowMidi" };
    static const char* const fileTypeCaptions[] { "Show Session Files", "Show Single File", "Show Multi Files",
                                                  "Show Block Files", "Show Collection Files", "Show SysEx Files",
                                                  "Show Midi Files" };

    // Names, captions and help texts run in parallel, with help indices 9 to 15: entry 3, the
    // block files, takes index 12. An entry inserted into one array therefore has to be inserted
    // into the other, and the help texts have to follow the same order.
    for (int i = 0; i < 7; ++i)
    {
        fileTypeButtons[(size_t) i].reset (makeButton (fileTypeNames[i], fileTypeCaptions[i], 4, 9 + i));
        fileTypeButtons[(size_t) i]->setFontHeightScalingFactor (0.5f);
        fileTypeButtons[(size_t) i]->setJustificationType (juce::Justification::centred);
    }

    btnShowAllKeyZones.reset (makeButton ("btnShowAllKeyZones", "Show All Key Zones", 0, 0));
    btnProgramCat1.reset (makeButton ("btnProgramCat1", "Cat1:Off", 0, 41));
    btnProgramCat2.reset (makeButton ("btnProgramCat2", "Cat2:Off", 0, 41));
    // As a button listener the window learns of clicks only; as a mouse listener it also receives
    // the raw mouse events of these two buttons.
    btnProgramCat1->addMouseListener (this, false);
    btnProgramCat2->addMouseListener (this, false);
    btnGoActive.reset (makeButton ("btnGoActive", "Show Active", 0, 0));

    for (int i = 0; i < 8; ++i)
    {
        // Index 0 gives the caption A and the name btnJump2A, index 7 gives H and btnJump2H.
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        bankButtons[(size_t) i].reset (makeButton ("btnJump2" + letter, letter, 0, 0));
    }

    btnClearSearch.reset (makeButton ("btnClearSearch", "X", 0, 0));
    // The search field starts empty, so there is nothing to clear yet.
    btnClearSearch->setEnabled (false);
    btnAbout.reset (makeButton ("btnAbout", "About", 0, 0));
}

void PX_Editor::buildPages()
{
    pageArea = std::make_unique<HL_EditPageArray> (this);
    addAndMakeVisible (*pageArea);

    auto& lf = *lookAndFeel;
    // The page array takes ownership of each page and files it under its id. The order of the
    // calls below counts as well: when a control moves on the synthesizer, the array searches the
    // pages in order of addition and stops at the first one that holds it.
    auto add = [this] (EditPageId id, juce::Component* page) { pageArea->addComponent (editPages::toInt (id), page); };
    add (EditPageId::osc, new HL_EditPage_OSC (processorRef, appManager, lf));
    add (EditPageId::filter, new HL_EditPage_Filter (processorRef, appManager, lf));
    add (EditPageId::lfo, new HL_EditPage_Lfo (processorRef, appManager, lf));
    add (EditPageId::control, new HL_EditPage_Ctrl (processorRef, appManager, lf));
    add (EditPageId::common, new HL_EditPage_Common (processorRef, appManager, lf));
    add (EditPageId::singleFx, new HL_EditPage_SingleFX (processorRef, appManager, lf));
    add (EditPageId::assign, new HL_EditPage_Assign (processorRef, appManager, lf));
    add (EditPageId::equalizer, new HL_EditPage_Eq (processorRef, appManager, lf));
    add (EditPageId::singleDelRev, new HL_EditPage_DelRev (processorRef, appManager, lf, editPages::toInt (EditPageId::singleDelRev), 0));
    add (EditPageId::multiDelRev, new HL_EditPage_DelRev_Multi (processorRef, appManager, lf, editPages::toInt (EditPageId::multiDelRev), 1));
    add (EditPageId::multi, new HL_EditPage_Multi (processorRef, appManager, lf));
    add (EditPageId::settings, new PX_Settings (processorRef, appManager, lf, processorRef.getSettings()));
    add (EditPageId::defineables, new HL_EditPage_Globals (processorRef, appManager, lf));

    pageArea->setScrollBarsShown (true, false);
    pageArea->setScrollBarThickness (9);
    pageArea->getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, themeColour (lf, ThemeColourId::scrollBarTrack));
    pageArea->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, themeColour (lf, ThemeColourId::scrollBarThumb));
    pageArea->getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentWhite);
    // The hover texts of the knobs come from the mouse events of every page and control.
    pageArea->addMouseListener (this, true);
}

void PX_Editor::buildPanels()
{
    // The panels are filed under the same keys that getClipboardComponent, getFileManagerComponent
    // and undoList use to find them again. A panel stored under another key would make its getter
    // return null.
    panelArea = std::make_unique<PX_ComponentArray> (this);
    panelArea->addComponent (fileBrowserPanel, new PX_FileManagerComponent (processorRef, appManager, *lookAndFeel));
    panelArea->addComponent (clipboardPanel, new PX_ClipboardComponent (processorRef, appManager, dialogHandler, *lookAndFeel));
    panelArea->addComponent (undoPanel, new PX_UndoManagerComponent (1000, processorRef, appManager, *lookAndFeel));
    panelArea->makeComponentVisible (fileBrowserPanel);
    addAndMakeVisible (*panelArea);
    // This version of the method also passes the setting on to every child already in the array,
    // so it has to follow the addComponent calls.
    panelArea->setWantsKeyboardFocus (false);
}

void PX_Editor::buildInfoArea()
{
    sessionField = std::make_unique<PX_InfoControl> (1);
    sessionField->setRowButtonVisible (0, true);
    sessionField->setButtonText (0, "Save Session");
    if (auto* row = sessionField->getRowButton (0))
        row->addListener (this);
    sessionField->setLabelHelptextIndex (0, 46);

    programField = std::make_unique<PX_InfoControl> (1);
    programField->setLabelHelptextIndex (0, 47);

    tempoField = std::make_unique<PX_InfoControl> (1);

    quickTips = std::make_unique<PX_QuickTipsControl> (processorRef.getStringResources(), PX_MillisecondClock::system());

    compareField = std::make_unique<HL_SingleReferenceControl> (processorRef, 1);
    compareField->setRowButtonVisible (0, true);
    compareField->setButtonText (0, "Compare");
    if (auto* row = compareField->getRowButton (0))
        row->addListener (this);
    compareField->setLabelText (0, processorRef.getProgramComparer().getCurrentReferenceName());
    // The compare row is made a drop target for programs dragged from the program list, the part
    // list and the clipboard list. The clipboard is registered only when its panel can be found.
    compareField->setIsDropTarget (0, true);
    compareField->addDropSourceComponent (0, programListBox);
    compareField->addDropSourceComponent (0, partListBox);
    if (auto* clipboard = getClipboardComponent())
        compareField->addDropSourceComponent (0, &clipboard->getListBox());
    compareField->setLabelHelptextIndex (0, 45);

    for (PX_InfoControl* field : { sessionField.get(), programField.get(), tempoField.get(),
                                   (PX_InfoControl*) quickTips.get(), (PX_InfoControl*) compareField.get() })
    {
        field->setWantsKeyboardFocus (false);
        addAndMakeVisible (*field);
    }
}

//==============================================================================
void PX_Editor::paint (juce::Graphics& g)
{
    // The background is painted first, since anything drawn before it would be covered.
    background.paint (g);

    // resized hides the knob in the layout without keyboard, and the caption then has to disappear
    // with it.
    if (transposeKnob->isVisible())
    {
        g.setColour (getTransposeCaptionColour());
        g.setFont (lookAndFeel->getFont (0).withHeight (10.0f));
        g.drawFittedText ("Transpose", getTransposeCaptionArea(), juce::Justification::centred, 1);
    }
}

juce::Rectangle<int> PX_Editor::getTransposeCaptionArea() const
{
    // A strip 10 pixels high directly below the knob and just as wide. Both paint and the colour
    // choice use it, so the brightness is measured exactly where the text will stand.
    return { transposeKnob->getX(), transposeKnob->getBottom(), transposeKnob->getWidth(), 10 };
}

juce::Colour PX_Editor::getTransposeCaptionColour() const
{
    // The caption stands on the bare background, light in some themes and dark in others:
    // a light grey where that reads, else the dark grey of the window's frames.
    const auto ground = hlContrast::meanColour (background.getBackgroundImage(), getTransposeCaptionArea());
    return hlContrast::clearer (juce::Colour (0xffc8c8c8), juce::Colour (0xff383838), ground);
}

void PX_Editor::resized()
{
    const int h = getHeight();
    // The size id is read again at every layout, because the height alone cannot tell the two
    // small layouts apart.
    windowSizeId = processorRef.getSettings().getAppSizeId();
    const bool small = h < fullHeight;
    // The layout without keyboard exists only in the small window.
    const bool withKeyboard = ! (small && windowSizeId == 2);
    // Top edge of the status line and the buttons beside it. At a height of 720 it is 626 with the
    // keyboard below it and 692 without.
    const int v = withKeyboard ? h - 94 : h - 28;

    static constexpr int column[] { 290, 370, 450 };
    btnOsc->setBounds (290, 17, 80, 20);
    btnFilter->setBounds (290, 37, 80, 20);
    btnLfo->setBounds (290, 57, 80, 20);
    btnDefineables->setBounds (290, 77, 80, 20);
    btnCtrl->setBounds (370, 17, 80, 20);
    btnCommon->setBounds (370, 37, 80, 20);
    btnSingleFx->setBounds (370, 57, 80, 20);
    btnAssign->setBounds (450, 17, 80, 20);
    btnEq->setBounds (450, 37, 80, 20);
    btnDelRev->setBounds (450, 57, 80, 20);
    btnMulti->setBounds (450, 77, 80, 20);
    btnSingleMode->setBounds (column[0], 97, 80, 41);
    btnMultiMode->setBounds (column[1], 97, 80, 41);
    btnMultiSingleMode->setBounds (column[2], 97, 80, 41);
    btnClipboard->setBounds (290, 139, 80, 20);
    btnUndoList->setBounds (370, 139, 80, 20);
    btnUndo->setBounds (450, 139, 40, 20);
    btnRedo->setBounds (490, 139, 40, 20);

    // Seven rows of 20 pixels fill the column from 18 down to 158.
    for (int i = 0; i < 7; ++i)
    {
        fileTypeButtons[(size_t) i]->setBounds (1092, 18 + 20 * i, 97, 20);
        fileTypeButtons[(size_t) i]->setFont (lookAndFeel->getFont (3));
    }

    btnProgramCat1->setBounds (11, 202, 136, 20);
    btnProgramCat2->setBounds (147, 202, 136, 20);
    btnGoActive->setBounds (11, 226, 104, 20);

    // A step of 21 leaves one pixel between the 20-pixel buttons. A starts at 116 and H at 263, so
    // the row ends at 283, flush with the category buttons above it.
    for (int i = 0; i < 8; ++i)
        bankButtons[(size_t) i]->setBounds (116 + 21 * i, 226, 20, 20);

    searchField->setBounds (11, 177, 248, 22);
    btnClearSearch->setBounds (263, 178, 20, 20);

    sessionField->setBounds (14, 37, 268, 20);
    sessionField->setLabelFont (lookAndFeel->getFont (1), 0.8f);
    programField->setBounds (14, 57, 205, 20);
    programField->setLabelFont (lookAndFeel->getFont (1), 0.6f);
    compareField->setBounds (14, 133, 268, 18);
    compareField->setLabelFont (lookAndFeel->getFont (1), 0.6f);
    tempoField->setBounds (45, 90, 165, 34);
    tempoField->setLabelFont (lookAndFeel->getFont (3), 0.6f);
    // Top and height match the inner frame rectangle of PX_BackgroundComposer, which is fixed at
    // 31 and 124. A change of either value here needs the same change there.
    quickTips->setBounds (855, 31, 234, 124);
    quickTips->setScrollbarThickness (9);
    quickTips->setLabelFont (lookAndFeel->getFont (5), 0.09f);

    volumeKnob->setBounds (234, 60, 30, 45);
    volumeKnob->setValueBoxVisible (true);

    // The same rectangle as PX_BackgroundComposer::defaultMultipartListBounds, so the two have to
    // be changed together.
    partListContainer->setBounds (534, 33, 315, 122);
    partListContainer->setListBoxBounds (10, 0, 305, 122);

    statusLine->setBounds (13, v, 887, 18);
    btnShowAllKeyZones->setBounds (912, v, 110, 18);
    btnShowAllKeyZones->setVisible (withKeyboard);
    btnPreferences->setBounds (1022, v, withKeyboard ? 56 : 55, 18);
    btnMore->setBounds (1078, v, 56, 18);
    btnAbout->setBounds (1134, v, withKeyboard ? 55 : 56, 18);

    // Leaves 10 pixels between the areas and the bottom row. At a height of 720 with keyboard this
    // is 440, so the area runs from 176 to 616 and the row starts at 626; without keyboard it is
    // 506, ending at 682 ahead of 692.
    const int areaHeight = withKeyboard ? h - 280 : h - 214;
    panelArea->setBounds (912, 176, 280, areaHeight);
    // The program list starts lower, at 253, and stops 13 pixels above the bottom row: at a height
    // of 720 it gets 360 pixels with keyboard and 426 without.
    const int listHeight = withKeyboard ? h - 360 : h - 294;
    programListContainer->setBounds (10, 253, 274, listHeight);
    programListContainer->setListBoxBounds (0, 0, 274, listHeight);
    pageArea->setBounds (290, 176, 616, areaHeight);

    // Pages keep one fixed height whatever the window size, and the viewport scrolls over the part
    // that does not fit. The panels in the next loop are fitted to their area instead.
    for (int i = 0; i < pageArea->getNumComponents(); ++i)
        pageArea->getComponent (i)->setBounds (0, 0, 616, pageHeight);

    for (int i = 0; i < panelArea->getNumComponents(); ++i)
        panelArea->getComponent (i)->setBounds (0, 0, panelArea->getWidth(), panelArea->getHeight());

    // The keyboard keeps its place while hidden.
    const juce::Rectangle<int> keyboardBounds { 290, h - 70, 900, keyboardHeight };
    keyboard->setBounds (keyboardBounds);
    // Notes 0 to 127 contain 75 white keys, and 900 / 75 is exactly 12 pixels. The whole range
    // thus fits the width, which is why the constructor can do without scroll buttons.
    keyboard->setKeyWidth ((float) (keyboardBounds.getWidth() / 75));
    keyboard->setVisible (withKeyboard);

    // At the first layout the knob has no size yet and gets 30 by 45. Later layouts keep the size
    // it has and only move it.
    const int knobWidth = transposeKnob->getWidth() > 0 ? transposeKnob->getWidth() : 30;
    const int knobHeight = transposeKnob->getHeight() > 0 ? transposeKnob->getHeight() : 45;
    // With a width of 30 the knob starts at 290 - 36 = 254 and ends 6 pixels to the left of the
    // keyboard. Dividing the spare height by 3 places it above the middle, which leaves more room
    // below for the caption.
    transposeKnob->setBounds (keyboardBounds.getX() - (int) (knobWidth * 1.2),
                              keyboardBounds.getY() + (keyboardBounds.getHeight() - knobHeight) / 3,
                              knobWidth, knobHeight);
    transposeKnob->setVisible (withKeyboard);

    // The picture comes after the children have been placed, because the group frames are drawn
    // around the bounds of the part list and the quick tips.
    if (withKeyboard)
        createBackgroundImage();
    else
        createBackgroundImageNoKeyboard();
}

void PX_Editor::layOutRowHeights()
{
    auto& settings = processorRef.getSettings();

    // The program list view has no model yet; the edit mode applies its row height.
    partListBox->setRowHeight (rowHeightOf (settings.getMultipartManagerRowHeight()));
    setClipboardManagerRowHeight (settings.getClipboardManagerRowHeight());
    setUndoManagerRowHeight (settings.getUndoManagerRowHeight());
    setFileManagerRowHeight (settings.getFileManagerRowHeight());
}

//==============================================================================
PX_ProgramManagerListBox* PX_Editor::getProgramManagerListBox()
{
    return programListBox;
}

PX_MultipartManagerListBox* PX_Editor::getPartManagerListBox()
{
    return partListBox;
}

PX_ClipboardComponent* PX_Editor::getClipboardComponent()
{
    // The test for the panel area allows a call before buildPanels has run. Callers have to expect
    // null.
    return panelArea != nullptr ? dynamic_cast<PX_ClipboardComponent*> (panelArea->findComponent (clipboardPanel)) : nullptr;
}

PX_FileManagerComponent* PX_Editor::getFileManagerComponent()
{
    return dynamic_cast<PX_FileManagerComponent*> (panelArea != nullptr ? panelArea->findComponent (fileBrowserPanel) : nullptr);
}

void PX_Editor::connectListModels (PX_ListViewLink* link)
{
    // One link serves all four list models: the constructor passes the window to attach them, the
    // destructor passes null to detach them.
    for (PX_ProgramManager* list : { (PX_ProgramManager*) &processorRef.getSingleProgramManager(),
                                     (PX_ProgramManager*) &processorRef.getMultiProgramManager(),
                                     (PX_ProgramManager*) &processorRef.getMultipartManager(),
                                     (PX_ProgramManager*) &processorRef.getClipboardManager() })
        list->setListViewLink (link);
}

void PX_Editor::pushProgramListSelection (PX_ProgramManager& model)
{
    // The view is the source here: its selected rows are copied into the model that asks. Without
    // a list the model keeps the selection it had.
    if (auto* list = getProgramManagerListBox())
        model.setSelectedItems (list->getSelectedRows());
}

void PX_Editor::pushPartListSelection (PX_ProgramManager& model)
{
    if (auto* list = getPartManagerListBox())
        model.setSelectedItems (list->getSelectedRows());
}

void PX_Editor::pushClipboardSelection (PX_ProgramManager& model)
{
    if (auto* panel = getClipboardComponent())
        model.setSelectedItems (panel->getListBox().getSelectedRows());
}

void PX_Editor::pushProgramListScrollPosition (PX_ProgramManager& model, int editMode)
{
    // The position is filed together with the edit mode, so that the modes do not overwrite each
    // other's place in the list.
    if (auto* list = getProgramManagerListBox())
        model.setVerticalListBoxPosition (editMode, list->getVerticalScrollBar().getCurrentRangeStart());
}

//==============================================================================
void PX_Editor::showFavouriteFolder (int favourite)
{
    // The panel area shows one panel at a time, so the clipboard and undo panels have to give way
    // before the file browser can be seen.
    turnOffClipboardAndUndoList();

    if (auto* files = getFileManagerComponent())
        files->switchToFavourite (favourite, juce::sendNotification);
}

void PX_Editor::jumpToTarget (int target)
{
    jumpTo ((EJumpTargetIds) target);
}

void PX_Editor::moveListSelection (bool partList, bool down)
{
    // The part list box derives from the program list box, so one base pointer serves both lists
    // and the calls below need no second branch.
    PX_ProgramManagerListBox* list = partList ? getPartManagerListBox() : getProgramManagerListBox();

    if (list == nullptr)
        return;

    if (down)
        list->selectNextUpperRow();
    else
        list->selectNextLowerRow();
}

void PX_Editor::pressKeyInList (bool partList, const juce::KeyPress& key)
{
    PX_ProgramManagerListBox* list = partList ? getPartManagerListBox() : getProgramManagerListBox();

    // Both list boxes have keyboard focus switched off in the constructor. The key is therefore
    // handed over by a direct call, which does not depend on focus.
    if (list != nullptr)
        list->keyPressed (key);
}

void PX_Editor::scrollProgramListToRow (int row)
{
    if (auto* list = getProgramManagerListBox())
        list->scrollToItem (row);
}

void PX_Editor::selectPartListRow (int row)
{
    // False lets the list scroll until the row is visible, and true first clears any other
    // selected rows.
    if (auto* list = getPartManagerListBox())
        list->selectRow (row, false, true);
}

//==============================================================================
void PX_Editor::setSingleManagerRowHeight (int setting)
{
    // One list view displays either the Singles or the Multis. The height is applied only when the
    // Single model is the one on display, so changing this setting cannot resize the rows of the
    // Multi list.
    if (programListBox->getModel() == &processorRef.getSingleProgramManager())
        programListBox->setRowHeight (rowHeightOf (setting));
}

void PX_Editor::setMultiManagerRowHeight (int setting)
{
    if (programListBox->getModel() == &processorRef.getMultiProgramManager())
        programListBox->setRowHeight (rowHeightOf (setting));
}

void PX_Editor::setMultipartManagerRowHeight (int setting)
{
    partListBox->setRowHeight (rowHeightOf (setting));
}

void PX_Editor::setClipboardManagerRowHeight (int setting)
{
    if (auto* clipboard = getClipboardComponent())
        clipboard->getListBox().setRowHeight (rowHeightOf (setting));
}

void PX_Editor::setUndoManagerRowHeight (int setting)
{
    if (auto* list = undoList())
        list->setRowHeight (rowHeightOf (setting));
}

void PX_Editor::postPartListRowSelection (int row)
{
    // The selection is posted and not made at once, so it takes place after the current callback
    // has returned. The message queue takes ownership of the new message, so it is not deleted
    // here.
    if (partListBox != nullptr)
        partListBox->postMessage (new PX_Message (PX_Message::selectRow, row, 1.0f));
}

PX_UndoManager* PX_Editor::undoList() const
{
    // The list is reached through its panel at each call and no pointer is kept. The result is
    // null when either the panel area or the panel is absent.
    auto* panel = panelArea != nullptr ? dynamic_cast<PX_UndoManagerComponent*> (panelArea->findComponent (undoPanel)) : nullptr;
    return panel != nullptr ? panel->getUndoManager() : nullptr;
}

void PX_Editor::setFileManagerRowHeight (int setting)
{
    if (auto* files = getFileManagerComponent())
        files->setRowHeight (rowHeightOf (setting));
}

void PX_Editor::reverseControlScrolling (bool reverse)
{
    // The page array passes the setting on to its pages, but these two knobs sit directly on the
    // window and have to be told separately. The same holds for the drag style below.
    pageArea->reverseControlScrolling (reverse);
    volumeKnob->reverseScrolling (reverse);
    transposeKnob->reverseScrolling (reverse);
}

void PX_Editor::setSliderDragStyle (int style)
{
    pageArea->setSliderDragStyle (style);
    volumeKnob->setMouseDragStyle (style);
    transposeKnob->setMouseDragStyle (style);
}

juce::String PX_Editor::getFavouriteFolderPath (int index) const
{
    // An index outside 0 to 9 and a slot without a path both fall through to the working
    // directory, so the caller gets a folder in either case.
    if (juce::isPositiveAndBelow (index, 10) && favouriteFolders[index].isNotEmpty())
        return favouriteFolders[index];

    return juce::File::getCurrentWorkingDirectory().getFullPathName();
}

void PX_Editor::setFavouriteFolderPath (int index, const juce::String& path)
{
    // Kept, such a path would be lost with every other remembered setting at the next
    // opening; the Global Path keeps the last folder it could hold.
    if (juce::isPositiveAndBelow (index, 10) && PX_EditorStateBlock::isStorablePath (path))
        favouriteFolders.set (index, path);
}

//==============================================================================
void PX_Editor::addUIListener()
{
    // The flag makes a repeated call do nothing, and removeUIListener applies the same rule in
    // reverse. Each listener is thus connected once and removed once.
    if (listenersAdded)
        return;

    listenersAdded = true;
    connectUIListeners (true);
}

void PX_Editor::removeUIListener()
{
    if (! listenersAdded)
        return;

    listenersAdded = false;
    connectUIListeners (false);
}

void PX_Editor::connectUIListeners (bool connect)
{
    // One routine serves both directions: the lambdas add or remove depending on connect, so a
    // connection listed below is undone by the very line that made it. This holds only if both
    // calls find the same objects, which is why the destructor disconnects before it resets
    // anything.
    const auto change = [connect] (auto& broadcaster, auto* listener) {
        if (connect)
            broadcaster.addChangeListener (listener);
        else
            broadcaster.removeChangeListener (listener);
    };
    const auto message = [connect] (auto& broadcaster, PX_MessageListener* listener) {
        if (connect)
            broadcaster.addMessageListener (listener);
        else
            broadcaster.removeMessageListener (listener);
    };
    const auto helpIndex = [connect] (auto& broadcaster, PX_MessageListener* listener) {
        if (connect)
            broadcaster.addHelpIndexListener (listener);
        else
            broadcaster.removeHelpIndexListener (listener);
    };
    // The application manager names its listener methods differently from the other broadcasters,
    // so it needs a lambda of its own.
    const auto appMessage = [this, connect] (PX_MessageListener* listener) {
        if (connect)
            appManager.addMessageListenerToAppManager (listener);
        else
            appManager.removeMessageListenerFromAppManager (listener);
    };

    auto& singles = processorRef.getSingleProgramManager();
    auto& multis = processorRef.getMultiProgramManager();
    auto& parts = processorRef.getMultipartManager();
    auto& clipboard = processorRef.getClipboardManager();
    auto& undo = processorRef.getUndoCore();
    auto& fileManager = processorRef.getFileManager();
    auto& reader = processorRef.getFileReader();
    // The queue arrives as a pointer and is tested before each use below; without one, the
    // keyboard, the pages and the window simply do not listen to it.
    auto* queue = appManager.getValueQueue();
    auto* status = statusLine.get();
    auto* tips = quickTips.get();

    // Looked up once for all the connections below. Null when the undo panel is absent, and its
    // connections are then left out.
    auto* undoPanelList = undoList();
    if (undoPanelList != nullptr)
        change (undo, undoPanelList);
    change (undo, &singles);
    change (undo, &multis);
    if (undoPanelList != nullptr)
    {
        // The panel shows the history of the active program: the lists announce a new one.
        change (singles, undoPanelList);
        change (multis, undoPanelList);
        change (*this, undoPanelList);
    }
    // The window is the broadcaster in this line: its own change messages go to the file manager,
    // as they do to the undo list above.
    change (*this, &fileManager);

    // The file writer has its own pair of methods for this listener, which none of the lambdas
    // covers, so both directions are written out.
    if (connect)
        processorRef.getFileWriter().addCallbackThreadListener (&fileManager);
    else
        processorRef.getFileWriter().removeCallbackThreadListener (&fileManager);

    if (auto* files = getFileManagerComponent())
        change (fileManager.getDirectoryList(), files);
    change (reader, &singles);
    change (reader, &multis);
    change (reader, &clipboard);
    // The status line is the common receiver for the messages of the lists, the MIDI and SysEx
    // managers, the panels and the window itself.
    message (singles, status);
    message (multis, status);
    message (parts, status);
    message (clipboard, status);
    message (processorRef.getSysexDumpManager(), status);
    message (processorRef.getMidiDeviceManager(), status);
    if (auto* files = getFileManagerComponent())
        message (*files, status);
    if (undoPanelList != nullptr)
        message (*undoPanelList, status);
    message (*this, status);
    if (queue != nullptr)
        change (*queue, keyboard.get());

    change (processorRef.getSettings(), keyboard.get());

    // Changes of the queue and of the comparer arrive in the page array's changeListenerCallback,
    // which refreshes the pages. The index checker's messages reach its controllerMessageCallback,
    // which shows the page of a moved control.
    if (queue != nullptr)
        change (*queue, pageArea.get());

    change (processorRef.getProgramComparer(), pageArea.get());
    message (appManager.getIndexChecker(), pageArea.get());
    change (parts, partListContainer.get());
    appMessage (partListContainer.get());

    if (queue != nullptr)
        change (*queue, this);

    change (processorRef.getProgramComparer(), this);

    if (connect)
        appManager.addChangeListenerToAppManager (this);
    else
        appManager.removeChangeListenerFromAppManager (this);

    // The page array broadcasts whenever makeComponentVisible runs, so the window hears of a page
    // switch no matter whether a button or a moved control caused it.
    change (*pageArea, this);
    helpIndex (*programListBox, tips);
    helpIndex (*partListBox, tips);
    if (auto* clipboardView = getClipboardComponent())
        helpIndex (clipboardView->getListBox(), tips);
    if (auto* files = getFileManagerComponent())
        helpIndex (*files, tips);
    appMessage (tips);

    for (auto& button : fileTypeButtons)
        helpIndex (*button, tips);

    helpIndex (*compareField, tips);
    helpIndex (*btnProgramCat1, tips);
    helpIndex (*btnProgramCat2, tips);
    helpIndex (*searchField, tips);
    helpIndex (*programField, tips);
    helpIndex (*sessionField, tips);

    for (int i = 0; i < pageArea->getNumComponents(); ++i)
        if (auto* page = dynamic_cast<HL_EditPage*> (pageArea->getComponent (i)))
        {
            // The help index is a plain value and not a connection, so there is nothing to take
            // back when disconnecting.
            if (connect)
                page->setHelpIndex (HL_StringResources::editPageText);
            helpIndex (*page, tips);
        }

    // The dialog handler is registered with the settings as the receiver of error triggers.
    // Neither object belongs to the window, so the registration would stay behind if it were not
    // removed here.
    if (connect)
        processorRef.getSettings().addErrorTriggerListener (&dialogHandler);
    else
        processorRef.getSettings().removeErrorTriggerListener (&dialogHandler);
}
