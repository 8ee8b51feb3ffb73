// What the window does when its own buttons, knobs, search field and keys are used.

#include "editor/window/PX_Editor.h"

#include "catalogue/PX_CtrlPropertySet.h"
#include "catalogue/PX_HLControls.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/display/PX_MidiKeyboardComp.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/HL_SingleReferenceControl.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_ComponentArray.h"
#include "controls/buttons/SharedWidgets.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "pages/base/HL_EditPage.h"
#include "services/commands/ApplicationCommandManager.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "core/texts/HL_StringResources.h"

namespace
{
    // Keyboard transpose: the knob's -2..+2 are these key offsets of the synthesizer.
    constexpr int transposeCentre = 64;
    // With these two, the knob's -2 becomes 64 - 24 = 40 and +2 becomes 88. changeListenerCallback
    // in PX_EditorModes.cpp turns the same range back with its own literals, so both places have
    // to change together.
    constexpr int transposeOctave = 12;

    constexpr int categoryListNumber = 0;       // the program categories' value-name list
    constexpr int editorMenuItemHeight = 20;
    constexpr int delRevTempoControl = 113;     // the Delay/Reverb pages' shared control

    // Replaces only the first occurrence, with case respected, and returns the text unchanged if
    // the word is not in it. A name that is filled in can therefore contain the placeholder's
    // letters without being altered by the same call.
    juce::String replaceFirst (const juce::String& text, const juce::String& word, const juce::String& replacement)
    {
        const int at = text.indexOf (word);
        return at < 0 ? text : text.replaceSection (at, word.length(), replacement);
    }
}

//==============================================================================
void PX_Editor::buttonClicked (juce::Button* button)
{
    auto& comparer = processorRef.getProgramComparer();

    if (button == compareField->getRowButton (0))
    {
        // Without a reference program there is nothing to compare with, so the button goes back to
        // off. The silent reset keeps this handler from being entered again.
        if (comparer.getCompareRefProgram() == nullptr)
            button->setToggleState (false, juce::dontSendNotification);
        else
            comparer.compare (button->getToggleState());

        return;
    }

    if (button == sessionField->getRowButton (0))
    {
        if (button->getToggleState())
            saveSession (false);

        return;
    }

    if (button == btnMore.get())
    {
        showMoreMenu();
        return;
    }

    // Mode, page, panel and file-type buttons are dealt with there. A true result means the button
    // was one of them, even if its click changed nothing, so none of the tests below may depend on
    // seeing it.
    if (handleSwitchingButton (button))
        return;

    const int mode = appManager.getEditMode();

    if (button == btnUndo.get() || button == btnRedo.get())
    {
        // Undo steps are kept per program id. In Multi/Single mode the id is that of the active
        // multi, as in Multi mode, because only Single mode selects the single's id.
        const int program = mode == editModes::single ? appManager.getActiveSingleProgramId() : appManager.getActiveMultiProgramId();

        if (button == btnUndo.get())
        {
            // One click asks both the undo core and the batch processor to go back one step; redo
            // below mirrors the pair.
            processorRef.getUndoCore().performUndo (program, 1, true);
            processorRef.getBatchProcessor().batchProcessUndo (1);
        }
        else
        {
            processorRef.getUndoCore().performRedo (program, 1, true);
            processorRef.getBatchProcessor().batchProcessRedo (1);
        }

        return;
    }

    if (button == btnShowAllKeyZones.get())
    {
        // The keyboard gets the choice for display and the application manager keeps it.
        // setEditModeControls reads the kept value when Single mode is left, so setting only the
        // keyboard would lose the choice at the next change of mode.
        const bool on = button->getToggleState();
        keyboard->setShowAllKeyZones (on);
        appManager.setShowAllKeyZones (on);
        return;
    }

    if (button == btnGoActive.get())
    {
        jumpTo (jumpToActiveProgram);
        return;
    }

    // The button's index is added to jumpToBankA, so the bank buttons must stand in the same order
    // as the bank targets, and those targets must be consecutive. Index 2, for example, gives the
    // target two after bank A.
    for (int i = 0; i < (int) bankButtons.size(); ++i)
        if (button == bankButtons[(size_t) i].get())
        {
            jumpTo ((EJumpTargetIds) (jumpToBankA + i));
            return;
        }

    if (button == btnProgramCat1.get() || button == btnProgramCat2.get())
    {
        auto& category = *static_cast<PX_ShapeButton*> (button);
        auto& singles = processorRef.getSingleProgramManager();
        // Toggling the button on brings back the category last chosen from its menu, and toggling
        // it off passes -1, no category. categoryMenuItemChosen stores the remembered value.
        const int chosen = button->getToggleState() ? category.rememberedCategory : -1;

        if (button == btnProgramCat1.get())
            singles.setCategory1 (chosen);
        else
            singles.setCategory2 (chosen);

        return;
    }

    if (button == btnClearSearch.get())
    {
        // Typing sends the text only to the list of the current mode, so after a change of mode
        // the other list may still hold an earlier text. That is why both managers are reset here.
        searchField->clear();
        searchField->setCaretVisible (false);
        btnClearSearch->setToggleState (false, juce::dontSendNotification);
        btnClearSearch->setEnabled (false);
        processorRef.getSingleProgramManager().setItemTextToSearch ({});
        processorRef.getMultiProgramManager().setItemTextToSearch ({});
        return;
    }

    if (button == btnAbout.get())
    {
        if (button->getToggleState())
            dialogHandler.showAboutDialog();
    }
}

//==============================================================================
void PX_Editor::sliderValueChanged (juce::Slider* slider)
{
    if (slider == volumeKnob.get())
    {
        appManager.setMasterVolume ((int) slider->getValue(), true);
        return;
    }

    if (slider == transposeKnob.get())
    {
        const int v = (int) slider->getValue();
        // Knob values from -2 to 2 count octaves: 1 becomes 64 + 12 = 76. A value outside that
        // range is passed on as it is, which matches how changeListenerCallback shows offsets that
        // are not whole octaves.
        appManager.setKeyboardTranspose (v >= -2 && v <= 2 ? transposeCentre + transposeOctave * v : v);
    }
}

void PX_Editor::textEditorTextChanged (PX_LiveTextField& editor)
{
    if (&editor != searchField.get())
        return;

    const auto text = editor.getText();

    // Multi mode lists multis; Single and Multi/Single both list singles, so the text goes to the
    // single manager in either of them.
    if (appManager.getEditMode() == editModes::multi)
        processorRef.getMultiProgramManager().setItemTextToSearch (text);
    else
        processorRef.getSingleProgramManager().setItemTextToSearch (text);

    btnClearSearch->setEnabled (text.isNotEmpty());
}

void PX_Editor::searchPatch()
{
    searchField->setEnabled (true);

    // JUCE expects a component to be on screen when it is asked to take the keyboard focus, so a
    // hidden field is only enabled.
    if (searchField->isShowing())
        searchField->grabKeyboardFocus();
}

void PX_Editor::searchFile()
{
    if (auto* files = getFileManagerComponent())
        files->searchFile();
}

//==============================================================================
bool PX_Editor::keyPressed (const juce::KeyPress& key)
{
    // While a dialog is up its keys are its own; nothing reaches the commands. A key that
    // comes before the dialog it was typed for is up (a quick hand while the window was
    // still busy with the click that asked for it) puts the dialog up and goes to it.
    if (dialogHandler.isDialogUpOrPending())
    {
        if (dialogHandler.getDialogComponent() == nullptr)
        {
            dialogHandler.showPendingDialogNow();

            // The pending dialog may still fail to appear, so it is looked up again. The key goes
            // through the window's peer to reach whatever has the focus now. Should it come back
            // to this method, the dialog is already up, so it is swallowed below and not sent
            // round a second time.
            if (dialogHandler.getDialogComponent() != nullptr)
                if (auto* peer = getPeer())
                    peer->handleKeyPress (key);
        }

        return true;
    }

    // The key counts as used whether or not a command answers to it, so it does not travel further
    // up the component tree.
    commandManager.handleHotKey (key);
    return true;
}

// Serves as key listener for the window that parentHierarchyChanged registers with, and handles
// keys of the search field. Returning false leaves the key to the component it was meant for;
// returning true ends its journey.
bool PX_Editor::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // A key that reached the window without passing through the editor: the window itself
    // has the focus (the framework's windows take it as they open and whenever they become
    // active), nothing has, or a part of the window outside the editor has. Whatever was
    // clicked or turned last, the window's keys are the hot keys; a text field or a dialog
    // that has the keys gets them first, as they pass through the editor on their way.
    if (originatingComponent != nullptr && originatingComponent == keysWindow.getComponent())
        return keyPressed (key);

    if (originatingComponent == searchField.get() && key == juce::KeyPress::escapeKey)
    {
        // Escape works by pressing the clear button: the notification runs buttonClicked, which
        // empties the field and both searches. That handler also sets the button back to off and
        // disabled, so the next Escape is again a change from off to on and is not ignored.
        btnClearSearch->setEnabled (true);
        btnClearSearch->setToggleState (true, juce::sendNotification);

        // With the focus on the editor, the keys that follow are hot keys again and no longer
        // search text.
        if (isShowing())
            grabKeyboardFocus();
        return true;
    }

    // Alt with a character is a hot key (bank, page, bookmark keys), never text to search
    // for: without this the field would swallow it as a typed letter. The field's own alt
    // keys (word moves, word deletes) carry no character and stay the field's.
    if (originatingComponent == searchField.get() && key.getModifiers().isAltDown()
        && ! key.getModifiers().isCtrlDown() && key.getTextCharacter() > ' ')
        return keyPressed (key);

    return false;
}

void PX_Editor::parentHierarchyChanged()
{
    auto* window = getTopLevelComponent();

    // JUCE returns the component itself when it has no parent. The editor then has no window
    // around it to listen to, and listening to itself would handle its keys twice.
    if (window == this)
        window = nullptr;

    // This callback can come several times with the same window, so the listener is moved only on
    // a real change. The old window is released first; otherwise it would go on sending its keys
    // here.
    if (window != keysWindow.getComponent())
    {
        if (keysWindow != nullptr)
            keysWindow->removeKeyListener (this);

        keysWindow = window;

        if (window != nullptr)
            window->addKeyListener (this);
    }

    juce::AudioProcessorEditor::parentHierarchyChanged();
}

void PX_Editor::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    modifierKeys = modifiers;
}

//==============================================================================
void PX_Editor::mouseEnter (const juce::MouseEvent& e)
{
    auto* under = e.originalComponent;
    // The pointer may be over the knob itself or over a small button or label that belongs to it.
    // All three lead to the same slider, so the parameter name appears for the whole control.
    PX_Slider* knob = dynamic_cast<PX_Slider*> (under);

    if (knob == nullptr)
        if (auto* sub = dynamic_cast<PX_ControlSubButton*> (under))
            knob = sub->getSlider();

    if (knob == nullptr)
        if (auto* label = dynamic_cast<PX_ControlSubLabel*> (under))
            knob = label->getSlider();

    if (knob != nullptr)
    {
        int part = appManager.getOneBasedMultipart();

        // A strip edits its own part and a Delay/Reverb page the part it was built for.
        if (auto* page = dynamic_cast<HL_EditPage*> (knob->getParentComponent()))
        {
            const auto pageId = editPages::fromInt (page->getEditPageId());
            const bool delRevPage = pageId == EditPageId::singleDelRev || pageId == EditPageId::multiDelRev;

            if (pageId == EditPageId::channelStrip || (delRevPage && knob->getControlIndex() != delRevTempoControl))
                part = page->getPart();
        }

        const auto& catalogue = processorRef.getControls();
        // The catalogue is searched by control index, part and page code together, so a wrong part
        // would show another part's parameter name. A negative position means the control has no
        // entry, and then no message is sent.
        const int position = catalogue.getVstIndexOfEncodedIndex (
            PX_CtrlPropertySet::encodeCtrlIndex (knob->getControlIndex(), part, knob->getPageCode()));

        if (position >= 0 && catalogue.get (position).automationName.isNotEmpty())
            sendTextMessage ("Control VST-Name: " + catalogue.get (position).automationName);
    }

    juce::AudioProcessorEditor::mouseEnter (e);
}

void PX_Editor::mouseDown (const juce::MouseEvent& e)
{
    auto* under = e.source.getComponentUnderMouse();

    if (under == nullptr)
        under = e.originalComponent;

    if (auto* button = dynamic_cast<PX_ShapeButton*> (under))
    {
        // The left button toggles the category in buttonClicked; a right click or a click with
        // Ctrl opens the menu instead. A disabled category button, as in Multi mode, opens
        // nothing.
        if (button->isEnabled() && (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
            && (button == btnProgramCat1.get() || button == btnProgramCat2.get()))
            showCategoryMenu (*button);
    }
    else if (under == searchField.get() || searchField->isParentOf (under))
    {
        if (searchField->isShowing())
            searchField->grabKeyboardFocus();

        searchField->setCaretVisible (true);
        // There is something to clear only in a field that holds a text.
        btnClearSearch->setEnabled (! searchField->isEmpty());
    }

    juce::AudioProcessorEditor::mouseDown (e);
}

void PX_Editor::showCategoryMenu (PX_ShapeButton& categoryButton)
{
    auto menu = createCategoryMenu (categoryButton);

    auto options = SharedWidgets::menuOptionsAtMouse (editorMenuItemHeight);

    // The menu returns at once and its answer comes later, when the editor or the button may
    // already be deleted. The safe pointers then read null and the choice is dropped.
    juce::Component::SafePointer<PX_Editor> safe (this);
    juce::Component::SafePointer<PX_ShapeButton> safeButton (&categoryButton);

    menu.showMenuAsync (options, [safe, safeButton] (int result) {
        if (safe != nullptr && safeButton != nullptr)
            safe->categoryMenuItemChosen (*safeButton, result);
    });
}

juce::PopupMenu PX_Editor::createCategoryMenu (PX_ShapeButton& categoryButton)
{
    auto& lf = *lookAndFeel;
    const auto& categories = processorRef.getControls().getValueNameList (categoryListNumber);
    const int synthType = processorRef.getSettings().getSynthType();
    auto& singles = processorRef.getSingleProgramManager();
    const int current = &categoryButton == btnProgramCat1.get() ? singles.getCategory1() : singles.getCategory2();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lf);

    for (int i = 0; i < categories.size(); ++i)
    {
        // Categories that need a newer synthesizer type are left out, but the item ids still
        // follow the full list. Skipped entries leave gaps in the ids, so categoryMenuItemChosen
        // can index the unfiltered list directly.
        if (categories.getReference (i).minSynthType > synthType)
            continue;

        auto row = SharedWidgets::makeMenuRow (categories.getReference (i).text, categoryButton, lf, i == current);
        // Ids start at 1 because a popup menu reports 0 when it is dismissed. The category at
        // index 5 gets id 6 and is read back as 6 - 1.
        menu.addCustomItem (i + 1, std::move (row), nullptr, categories.getReference (i).text);
    }

    return menu;
}

void PX_Editor::categoryMenuItemChosen (PX_ShapeButton& categoryButton, int itemId)
{
    const bool first = &categoryButton == btnProgramCat1.get();
    const auto& categories = processorRef.getControls().getValueNameList (categoryListNumber);

    // A choice beyond the list cannot come from the menu; it is taken as no choice.
    if (itemId > categories.size())
        itemId = 0;

    if (itemId > 0)
    {
        auto& singles = processorRef.getSingleProgramManager();
        categoryButton.setButtonText ((first ? "Cat1:" : "Cat2:") + categories.getReference (itemId - 1).text);

        if (first)
            singles.setCategory1 (itemId - 1);
        else
            singles.setCategory2 (itemId - 1);

        // This has to stay silent: rememberedCategory is not updated until below, so a
        // notification would make buttonClicked set the previously remembered category over the
        // one just chosen.
        categoryButton.setToggleState (true, juce::dontSendNotification);
    }

    categoryButton.rememberedCategory = itemId - 1;
}

//==============================================================================
void PX_Editor::updateInfoArea()
{
    auto session = replaceFirst (HL_StringResources::gInfoControlSessionName, "NAME", appManager.getActiveSessionName());

    // The asterisk marks a session with unsaved edits. It is put in after the name, directly
    // behind the first "Session: " of the label.
    if (appManager.isSessionEdited())
        session = replaceFirst (session, "Session: ", "Session: *");

    sessionField->setLabelText (0, session);

    const int mode = appManager.getEditMode();
    const bool single = mode == editModes::single;
    const int id = single ? appManager.getActiveSingleProgramId() : appManager.getActiveMultiProgramId();

    // With no active program the session label is already up to date, while the program label
    // keeps its last text.
    if (id < 0)
        return;

    auto programId = PX_ProgramManager::getProgramId (id, 128);

    if (! single)
        programId = programId.substring (1);

    const auto name = single ? processorRef.getSingleProgram (id).getName() : processorRef.getMultiProgram (id).getName();
    const auto& pattern = single ? HL_StringResources::gInfoControlSingleName : HL_StringResources::gInfoControlMultiName;
    // The number goes in before the name. The other way round, a program called "NOISE" could have
    // its own letters taken for the "NO" placeholder.
    programField->setLabelText (0, replaceFirst (replaceFirst (pattern, "NO", programId), "NAME", name));
}

void PX_Editor::saveSession (bool flag)
{
    // The browser is switched to session files first, which also closes the clipboard or undo
    // panel; the writer is then given the file manager's current folder.
    showFileBrowserFor (fileFilters::toInt (FileFilterId::session));

    processorRef.getFileWriter().addSessionFileToSave (processorRef.getFileManager().getCurrentFolder().getFullPathName(), flag);
}
