// The window's own buttons, knobs, search field, category menus, keys, hover texts and
// info area.

#include <gtest/gtest.h>
#include <set>
#include <tuple>

#include "catalogue/PX_HLControls.h"
#include "controls/InfoRows.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/values/HL_SingleReferenceControl.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/FieldFocus.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_ClipboardComponent.h"
#include "editor/WindowFixture.h"
#include "librarian/clipboard/ClipboardGroups.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "pages/PageControls.h"
#include "plugin/PX_HostStateParts.h"
#include "pages/edit/HL_EditPage_Multi.h"
#include "pages/multi/PX_ChannelStrip.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_InfoBox.h"
#include "support/DrawnParts.h"
#include "support/InfoTexts.h"
#include "support/WindowInput.h"

namespace
{
    struct TextRecorder : PX_MessageListener
    {
        juce::StringArray texts;
        void textMessageCallback (const juce::String& text) override { texts.add (text); }
    };

    /** The left mouse button pressed and released in the middle of the button. */
    void pressAndReleaseOn (juce::Button& button)
    {
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (source, centre, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &button, &button, now, centre, now, 1, false);
        auto& component = static_cast<juce::Component&> (button);
        component.mouseDown (e);
        component.mouseUp (e);
        ProcessorHarness::pump (10);
    }

    juce::MouseEvent mouseOn (juce::Component& target, juce::ModifierKeys mods = {})
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return { source, {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, {}, now, 1, false };
    }
}

TEST (WindowControls, KnobsSetVolumeAndTranspose)
{
    WindowFixture f;
    auto& transpose = f.window().getTransposeKnob();

    struct Case
    {
        double knob;
        int sent;
    };

    for (auto c : { Case { -2, 40 }, Case { -1, 52 }, Case { 0, 64 }, Case { 1, 76 }, Case { 2, 88 } })
    {
        SCOPED_TRACE (c.knob);
        transpose.setValue (c.knob, juce::dontSendNotification);
        f.window().sliderValueChanged (&transpose);
        EXPECT_EQ (f.manager().getKeyboardTranspose(), c.sent);
    }

    auto& volume = f.window().getVolumeKnob();
    volume.setValue (99.0, juce::dontSendNotification);
    f.window().sliderValueChanged (&volume);
    EXPECT_EQ (f.manager().getMasterVolume(), 99);
}

// Typed where the focus is after a click into the field, cleared with Escape and with the
// clear button, as the user does.
TEST (WindowControls, SearchFiltersTheModesListAndEscapeClearsIt)
{
    struct Case
    {
        int mode;
        bool multiList;
    };

    for (auto c : { Case { 0, false }, Case { 1, true }, Case { 2, false } })
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode));
        WindowFixture f (c.mode);
        f.showOnScreen();
        WindowInput input;
        auto& search = f.window().getSearchField();
        auto& clear = f.button ("btnClearSearch");
        auto& singles = f.ifc().getSingleProgramManager();
        auto& multis = f.ifc().getMultiProgramManager();
        auto& searched = c.multiList ? (PX_ProgramManager&) multis : (PX_ProgramManager&) singles;
        auto& other = c.multiList ? (PX_ProgramManager&) singles : (PX_ProgramManager&) multis;

        ASSERT_TRUE (clickUntilFocused (input, search));
        ASSERT_TRUE (input.type ("Pad"));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return searched.getItemTextToSearch() == "Pad"; })) << searched.getItemTextToSearch();
        EXPECT_EQ (other.getItemTextToSearch(), "");
        EXPECT_TRUE (clear.isEnabled());

        ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return searched.getItemTextToSearch().isEmpty(); })) << searched.getItemTextToSearch();
        EXPECT_TRUE (search.isEmpty());
        EXPECT_FALSE (clear.isEnabled());
        EXPECT_FALSE (clear.getToggleState());
        EXPECT_EQ (other.getItemTextToSearch(), "");

        // Other keys are the field's own; the clear button empties it too.
        ASSERT_TRUE (clickUntilFocused (input, search));
        ASSERT_TRUE (input.type ("a"));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return searched.getItemTextToSearch() == "a"; })) << searched.getItemTextToSearch();
        EXPECT_EQ (search.getText(), "a");
        ASSERT_TRUE (input.click (clear));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return searched.getItemTextToSearch().isEmpty(); })) << searched.getItemTextToSearch();
        EXPECT_TRUE (search.isEmpty());
        EXPECT_FALSE (clear.isEnabled());
    }
}

TEST (WindowControls, CategoryChoicesFilterTheSingleList)
{
    WindowFixture f;
    f.showOnScreen();
    WindowInput input;
    auto& singles = f.ifc().getSingleProgramManager();
    auto& cat1 = f.button ("btnProgramCat1");
    const auto& categories = f.ifc().getControls().getValueNameList (0);

    // The third category, chosen by its name from the menu a right click opens.
    ASSERT_TRUE (input.rightClick (cat1));
    ASSERT_TRUE (input.chooseFromMenu ({ categories.getReference (2).text }));
    EXPECT_EQ (cat1.getButtonText(), "Cat1:" + categories.getReference (2).text);
    EXPECT_EQ (singles.getCategory1(), 2);
    EXPECT_TRUE (cat1.getToggleState());

    ASSERT_TRUE (input.click (cat1));   // off: the filter goes off, the caption stays
    EXPECT_EQ (singles.getCategory1(), -1);
    EXPECT_EQ (cat1.getButtonText(), "Cat1:" + categories.getReference (2).text);
    ASSERT_TRUE (input.click (cat1));   // on again: the remembered choice
    EXPECT_EQ (singles.getCategory1(), 2);

    // A menu closed without a choice changes nothing now, and the next click turns the filter off.
    ASSERT_TRUE (input.rightClick (cat1));
    ASSERT_TRUE (WindowInput::waitForMenu());
    ASSERT_TRUE (input.dismissMenu());
    ProcessorHarness::pump (0);
    EXPECT_EQ (singles.getCategory1(), 2);
    ASSERT_TRUE (input.click (cat1));
    EXPECT_EQ (singles.getCategory1(), -1);
    ASSERT_TRUE (input.click (cat1));
    EXPECT_EQ (singles.getCategory1(), -1);

    // A choice the menu cannot hold is no choice (the handler alone: no menu offers it).
    f.window().categoryMenuItemChosen (f.button ("btnProgramCat2"), 10000);
    EXPECT_EQ (singles.getCategory2(), -1);
    EXPECT_EQ (f.button ("btnProgramCat2").getButtonText(), "Cat2:Off");
}

TEST (WindowControls, CategoryMenusOfferTheCategoriesOfTheGenerationUnderTheirListIndexes)
{
    for (int synthType : { 0, 3 })
    {
        SCOPED_TRACE ("generation " + juce::String (synthType));
        WindowFixture f (0, synthType);
        const auto& categories = f.ifc().getControls().getValueNameList (0);
        f.ifc().getSingleProgramManager().setCategory2 (4);
        auto menu = f.window().createCategoryMenu (f.button ("btnProgramCat2"));

        juce::Array<int> ids;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ids.add (it.getItem().itemID);

        juce::Array<int> expected;

        for (int i = 0; i < categories.size(); ++i)
            if (categories.getReference (i).minSynthType <= synthType)
                expected.add (i + 1);

        EXPECT_EQ (ids, expected);

        if (synthType == 0)
        {
            EXPECT_LT (ids.size(), categories.size()) << "the first generation lacks some categories";
        }
    }
}

TEST (WindowControls, BankAndActiveButtonsScrollTheListExceptWhereTheModeForbids)
{
    WindowFixture f;
    auto* list = f.window().getProgramManagerListBox();
    ASSERT_NE (list, nullptr);
    list->setBounds (0, 0, 274, 460);

    f.click ("btnJump2D");
    EXPECT_GT (list->getVerticalScrollBar().getCurrentRangeStart(), 0.0);
    const int firstVisible = list->getRowContainingPosition (10, 1);
    EXPECT_GE (firstVisible, 3 * 128 - 1);
    EXPECT_LE (firstVisible, 3 * 128 + 1);

    f.click ("btnJump2A");
    EXPECT_LE (list->getRowContainingPosition (10, 1), 1);

    f.window().setEditMode (1);
    const auto before = list->getVerticalScrollBar().getCurrentRangeStart();
    f.window().jumpTo (jumpToBankH);
    EXPECT_EQ (list->getVerticalScrollBar().getCurrentRangeStart(), before) << "no Single banks in the Multi list";
}

TEST (WindowControls, UndoAndRedoStepTheActiveProgram)
{
    WindowFixture f;
    auto& single = f.ifc().getSingleProgram (f.manager().getActiveSingleProgramId());
    const auto original = single.getName();
    ASSERT_TRUE (f.ifc().getUndoCore().recordProgramNameChange (f.manager().getActiveSingleProgramId(), "Renamed", false));
    single.setName ("Renamed");
    ProcessorHarness::pump (10);
    ASSERT_EQ (single.getName(), "Renamed");

    f.click ("btnUndo");
    EXPECT_EQ (single.getName(), original);
    f.click ("btnRedo");
    EXPECT_EQ (single.getName(), "Renamed");

    // With a dialog up the hot keys do nothing; the key is consumed either way.
    const auto undoKey = juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0);
    ASSERT_NE (f.ifc().getDialogHandler().showUserDialog ("Question", "Sure?", 3), nullptr);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getDialogHandler().getDialogComponent() != nullptr; }));
    EXPECT_TRUE (f.window().keyPressed (undoKey));
    EXPECT_EQ (single.getName(), "Renamed");
    f.ifc().getDialogHandler().killDialog();
    EXPECT_TRUE (f.window().keyPressed (undoKey));
    EXPECT_EQ (single.getName(), original);
}

// A wheel turn on a channel strip's knob and ctrl+Z at once, before the knob has rested as
// long as a step takes to form (the undo clock stands still): the key files the step being
// formed and takes it back. ctrl+Y then brings it back, and a second turn undone the same way
// leaves the first in place.
TEST (WindowControls, UndoRightAfterAWheelTurnTakesTheTurnBack)
{
    WindowFixture f (1);
    f.showOnScreen();
    WindowInput input;
    f.harness.clock().hold (1000);
    ASSERT_TRUE (input.click (f.button ("btnMulti")));

    auto* page = dynamic_cast<HL_EditPage_Multi*> (f.window().getPageArea().getViewedComponent());
    ASSERT_NE (page, nullptr);
    auto* strip = page->getChannelStrip (3);
    ASSERT_NE (strip, nullptr);
    auto* volume = strip->findControl (39);
    ASSERT_NE (volume, nullptr);
    const int vst = f.vstIndex (39, 3, 114);
    auto& undo = f.ifc().getUndoCore();
    const int multi = f.manager().getActiveMultiProgramId();
    const int stepsBefore = undo.getNumUndoActions (multi);
    const auto undoKey = juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x1a);
    const auto redoKey = juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x19);

    const auto turn = [&] {
        const int before = f.manager().getParameterValue (vst);
        const auto up = before < 64;
        if (! input.wheel (*volume, volume->getLocalBounds().getCentre(), up ? 0.5f : -0.5f))
            return -1;
        // Handled by the value path (the move is on its way to the undo history), not yet filed.
        if (! ProcessorHarness::pumpUntil ([&] { return (int) f.manager().getParameterValue (vst) != before; }))
            return -1;
        return before;
    };

    const int original = turn();
    ASSERT_GE (original, 0) << "the wheel turns the knob";
    const int turned = f.manager().getParameterValue (vst);
    ASSERT_TRUE (input.press (undoKey));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) f.manager().getParameterValue (vst) == original; }))
        << "the turn is taken back: " << (int) f.manager().getParameterValue (vst);
    EXPECT_EQ (undo.getNumUndoActions (multi), stepsBefore + 1) << "as one step";

    ASSERT_TRUE (input.press (redoKey));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) f.manager().getParameterValue (vst) == turned; })) << "redo";

    ASSERT_GE (turn(), 0);
    ASSERT_TRUE (input.press (undoKey));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) f.manager().getParameterValue (vst) == turned; }))
        << "only the second turn is taken back";
    EXPECT_EQ (undo.getNumUndoActions (multi), stepsBefore + 2);
}

// A session saved, then a row renamed from its menu: the state the host (or the Standalone,
// when it closes) keeps brings back the session's unsaved mark and the row's, in a fresh
// instance with its window. A state without the marks (an older one) restores unedited.
TEST (WindowControls, TheUnsavedMarksComeBackWithTheHostState)
{
    WindowFixture f;
    f.showOnScreen();
    WindowInput input;
    const auto folder = f.harness.folder().getChildFile ("marked sessions");
    folder.createDirectory();
    f.ifc().getFileManager().setRoot (folder);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getFileManager().getCurrentFolder() == folder; }));
    const auto shown = [] (PX_Editor& window) {
        window.updateInfoArea();
        return infoRowText (window.getSessionField(), 0);
    };
    auto& list = *f.window().getProgramManagerListBox();
    const auto rowSpot = [&] (int row) {
        list.scrollToEnsureRowIsOnscreen (row);
        return list.getRowPosition (row, true).getCentre();
    };
    constexpr int row = 9;

    // Saved as "sa" with ctrl + S: unmarked.
    f.manager().setActiveSessionName ("sa");
    f.manager().setSessionEditState (true);
    ASSERT_TRUE (input.click (list, rowSpot (row)));
    ASSERT_TRUE (input.press (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x13)));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return folder.getChildFile ("sa.ssn").existsAsFile() && ! f.manager().isSessionEdited(); }));
    ASSERT_EQ (shown (f.window()), "Session: sa");
    ASSERT_EQ (f.ifc().getSingleProgram (row).getEditState(), 0);

    // The row renamed from its menu.
    ASSERT_TRUE (input.rightClick (list, rowSpot (row)));
    ASSERT_TRUE (input.chooseFromMenu ({ "Edit name or comment" }));
    PX_Dialog* rename = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        rename = dynamic_cast<PX_Dialog*> (f.ifc().getDialogHandler().getDialogComponent());
        return rename != nullptr && rename->isShowing() && rename->getNameEditor().hasKeyboardFocus (false);
    }));
    ASSERT_TRUE (input.type ("Moved"));
    ASSERT_TRUE (input.click (*rename->getOkButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getDialogHandler().getDialogComponent() == nullptr; }));
    ASSERT_EQ (f.ifc().getSingleProgram (row).getName(), "Moved");
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return shown (f.window()) == "Session: *sa"; })) << shown (f.window());
    ASSERT_EQ (f.ifc().getSingleProgram (row).getEditState(), 1);

    juce::MemoryBlock state;
    f.processor().getStateInformation (state);

    // The row's mark is ink in its edit box.
    const auto markInk = [] (PX_AudioProcessor& instance, int r) {
        auto& singles = instance.getSingleProgramManager();
        singles.setFontColour (juce::Colours::white);
        singles.preRenderItemPath (300, 20);
        juce::Image image (juce::Image::ARGB, 300, 20, true);
        {
            juce::Graphics g (image);
            singles.paintListBoxItem (r, g, 300, 20, false);
        }
        const auto box = singles.getRowGeometry().editBox.reduced (2.0f).getSmallestIntegerContainer().getIntersection (image.getBounds());
        double ink = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                ink += image.getPixelAt (x, y).getFloatAlpha();
        return ink;
    };

    for (const bool withMarks : { true, false })
    {
        SCOPED_TRACE (withMarks ? "the state as saved" : "an older state without the marks");
        auto restoredState = state;

        if (! withMarks)
        {
            // The same state with the marks' attributes taken out of its settings element.
            const auto parts = PX_HostStateParts::find (static_cast<const juce::uint8*> (state.getData()), (int) state.getSize());
            ASSERT_TRUE (parts.currentLayout);
            auto element = juce::AudioProcessor::getXmlFromBinary (parts.element, parts.elementSize);
            ASSERT_NE (element, nullptr);
            for (auto* name : { "sessionEdited", "editedSingles", "editedMultis", "editedParts" })
            {
                EXPECT_TRUE (element->hasAttribute (name)) << name;
                element->removeAttribute (name);
            }
            juce::MemoryBlock piece;
            juce::AudioProcessor::copyXmlToBinary (*element, piece);
            restoredState.setSize ((size_t) (parts.element - static_cast<const juce::uint8*> (state.getData())));
            restoredState.append (piece.getData(), piece.getSize());
        }

        auto fresh = f.harness.createInstance();
        fresh->setStateInformation (restoredState.getData(), (int) restoredState.getSize());
        std::unique_ptr<juce::AudioProcessorEditor> editor (fresh->createEditorIfNeeded());
        auto& window = *static_cast<PX_Editor*> (editor.get());
        ProcessorHarness::pump (20);

        EXPECT_EQ (fresh->getSingleProgram (row).getName(), "Moved");
        EXPECT_EQ (shown (window), withMarks ? "Session: *sa" : "Session: sa");
        EXPECT_EQ (fresh->getSingleProgram (row).getEditState(), withMarks ? 1 : 0);
        EXPECT_EQ (markInk (*fresh, row) > 0, withMarks) << "the row's E";
        EXPECT_EQ (markInk (*fresh, row + 1), 0.0) << "an unchanged row shows none";

        fresh->editorBeingDeleted (editor.get());
        editor.reset();
        ProcessorHarness::pump (10);
    }
}

TEST (WindowControls, InfoAreaShowsSessionAndProgram)
{
    WindowFixture f;
    f.manager().setActiveSessionName ("Live Set");
    f.manager().setSessionEditState (true);
    f.manager().activateSingleProgram (2 * 128 + 5);
    f.ifc().getSingleProgram (2 * 128 + 5).setName ("Warm Pad");
    f.window().updateInfoArea();
    EXPECT_EQ (infoRowText (f.window().getSessionField(), 0), "Session: *Live Set");
    EXPECT_EQ (infoRowText (f.window().getProgramField(), 0), "Singleprogram: C005 Warm Pad");

    f.manager().setSessionEditState (false);
    f.manager().activateMultiProgram (17);
    f.ifc().getMultiProgram (17).setName ("Split Me");
    f.window().setEditMode (1);
    f.window().updateInfoArea();
    EXPECT_EQ (infoRowText (f.window().getSessionField(), 0), "Session: Live Set");
    EXPECT_EQ (infoRowText (f.window().getProgramField(), 0), "Multiprogram: 017 Split Me");
}

TEST (WindowControls, HoverOverAKnobNamesItsAutomationParameter)
{
    WindowFixture f;
    TextRecorder status;
    f.window().addMessageListener (&status);

    PX_Slider* knob = nullptr;

    for (auto* page : f.window().getPageArea().getViewedComponent()->getChildren())
        if ((knob = dynamic_cast<PX_Slider*> (page)) != nullptr)
            break;

    ASSERT_NE (knob, nullptr);
    f.window().mouseEnter (mouseOn (*knob));
    ProcessorHarness::pumpUntil ([&] { return ! status.texts.isEmpty(); });
    ASSERT_EQ (status.texts.size(), 1);
    EXPECT_TRUE (status.texts[0].startsWith ("Control VST-Name: "));
    EXPECT_GT (status.texts[0].length(), juce::String ("Control VST-Name: ").length());

    status.texts.clear();
    f.window().mouseEnter (mouseOn (f.window().getSearchField()));
    ProcessorHarness::pump (20);
    EXPECT_TRUE (status.texts.isEmpty());
    f.window().removeMessageListener (&status);
}

TEST (WindowControls, SavingTheSessionListsSessionFilesAndWritesIntoTheBrowsersFolder)
{
    WindowFixture f;
    const auto folder = f.harness.folder().getChildFile ("sessions");
    folder.createDirectory();
    f.ifc().getFileManager().setRoot (folder);
    ProcessorHarness::pumpUntil ([&] { return f.ifc().getFileManager().getCurrentFolder() == folder; });
    f.click ("btnClipboard");

    f.window().saveSession (false);   // the session row button: the user names the file first
    EXPECT_EQ (f.manager().getActiveFileFilterId(), 9);
    EXPECT_FALSE (f.button ("btnClipboard").getToggleState());
    EXPECT_TRUE (f.button ("btnShowSession").getToggleState());
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getDialogHandler().getDialogComponent() != nullptr; }));
    f.ifc().getDialogHandler().killDialog();
    ProcessorHarness::pump (10);

    f.window().saveSession (true);    // the save command writes at once
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return folder.findChildFiles (juce::File::findFiles, false, "*.ssn").size() == 1; }));
}

TEST (WindowControls, TheSessionButtonAndTheSaveKeySaveAndTheFieldShowsTheSavedSession)
{
    WindowFixture f;
    f.showOnScreen();
    WindowInput input;
    const auto folder = f.harness.folder().getChildFile ("named sessions");
    folder.createDirectory();
    f.ifc().getFileManager().setRoot (folder);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getFileManager().getCurrentFolder() == folder; }));
    auto& dialogs = f.ifc().getDialogHandler();
    const auto shown = [&] { return infoRowText (f.window().getSessionField(), 0); };
    // ctrl + S as the window system reports it: the letter with its control character.
    const juce::KeyPress saveKey ('s', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x13);

    f.manager().setSessionEditState (true);
    f.window().updateInfoArea();
    ASSERT_EQ (shown(), "Session: *newSession");

    // "Save Session" asks for the name; the typed name, blanks and all, and OK write the
    // file under it.
    auto& saveButton = *f.window().getSessionField().getRowButton (0);
    ASSERT_TRUE (input.click (saveButton));
    EXPECT_FALSE (saveButton.getToggleState()) << "the button is off again after the click";
    PX_Dialog* question = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (question = dynamic_cast<PX_Dialog*> (dialogs.getDialogComponent())) != nullptr; }));
    ASSERT_TRUE (input.type ("First session"));
    EXPECT_EQ (question->getNameEditor().getText(), juce::String ("First session"));
    ASSERT_TRUE (input.click (*question->getOkButton()));

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return shown() == "Session: First session"; })) << shown();
    EXPECT_TRUE (folder.getChildFile ("First session.ssn").existsAsFile());
    EXPECT_EQ (f.manager().getActiveSessionName(), "First session");
    EXPECT_FALSE (f.manager().isSessionEdited());
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() == nullptr; }));

    // The save key, pressed where a click on the program list put the focus, writes the
    // session again at once and clears the edited mark.
    auto& programs = *f.window().getProgramManagerListBox();
    ASSERT_TRUE (input.click (programs, programs.getRowPosition (2, true).getCentre()));
    f.manager().setSessionEditState (true);
    f.window().updateInfoArea();
    ASSERT_EQ (shown(), "Session: *First session");
    ASSERT_TRUE (input.press (saveKey));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return shown() == "Session: First session"; })) << shown();
    EXPECT_FALSE (f.manager().isSessionEdited());

    // A save that fails (a folder holds the file's name) changes neither name nor mark.
    ASSERT_TRUE (folder.getChildFile ("Blocked.ssn").createDirectory());
    f.manager().setActiveSessionName ("Blocked");
    f.manager().setSessionEditState (true);
    ASSERT_TRUE (input.press (saveKey));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() != nullptr; })) << "the failure is reported";
    f.window().updateInfoArea();
    EXPECT_EQ (shown(), "Session: *Blocked");
    EXPECT_EQ (f.manager().getActiveSessionName(), "Blocked");
    EXPECT_TRUE (f.manager().isSessionEdited());
    dialogs.killDialog();
}

TEST (WindowControls, TheCompareButtonSwitchesCompareModeOnAndOff)
{
    WindowFixture f;
    f.showOnScreen();
    WindowInput input;
    auto& comparer = f.ifc().getProgramComparer();
    auto& compareButton = *f.window().getCompareField().getRowButton (0);
    auto& list = *f.window().getProgramManagerListBox();
    const auto rowSpot = [&] (int row) {
        list.scrollToEnsureRowIsOnscreen (row);
        return list.getRowPosition (row, true).getCentre();
    };

    // Single 3 made active with a double click; Single 4 made the reference from its
    // row's menu: compare mode goes on.
    ASSERT_TRUE (input.doubleClick (list, rowSpot (3)));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.manager().getActiveSingleProgramId() == 3; }));
    ASSERT_TRUE (input.click (list, rowSpot (4)));
    ASSERT_TRUE (input.rightClick (list, rowSpot (4)));
    ASSERT_TRUE (input.chooseFromMenu ({ "Make this Single patch the Compare Reference" }));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return comparer.isComparing() && compareButton.getToggleState(); }));
    EXPECT_EQ (comparer.getCompareRefProgram(), &f.ifc().getSingleProgram (4));
    ASSERT_TRUE (compareButton.isEnabled());

    for (bool on : { false, true, false })
    {
        SCOPED_TRACE (on);
        ASSERT_TRUE (input.click (compareButton));
        EXPECT_EQ (comparer.isComparing(), on);
        EXPECT_EQ (compareButton.getToggleState(), on) << "the button shows the mode";
    }
}

// The program the pages show is the one being edited, from the start and after every change
// of mode or Multi: the Single shown from the start, the part shown once another Multi was
// double-clicked in Multi mode, and the Single shown again after Multi mode. Another program
// becomes the reference, from its row's menu or dropped on the reference field, before any
// row was double-clicked, and turns compare mode on; the shown program itself is refused
// with the notice whether compare mode is on or off, and the reference stays.
TEST (WindowControls, TheProgramShownIsRefusedAsItsOwnReferenceInEveryModeWithCompareOnOrOff)
{
    enum class Shown
    {
        singleFromTheStart,
        partOfTheMultiActivatedInMultiMode,
        singleAgainAfterMultiMode
    };
    struct Case
    {
        const char* what;
        Shown shown;
        bool byDrop, compareOn;
    };
    const Case cases[] {
        // clang-format off
        { "the Single shown from the start, the row's menu, compare off",            Shown::singleFromTheStart,                 false, false },
        { "the Single shown from the start, dropped, compare off",                   Shown::singleFromTheStart,                 true,  false },
        { "the Single shown from the start, the row's menu, compare on",             Shown::singleFromTheStart,                 false, true },
        { "the Single shown from the start, dropped, compare on",                    Shown::singleFromTheStart,                 true,  true },
        { "the part of the Multi activated in Multi mode, the row's menu, compare off", Shown::partOfTheMultiActivatedInMultiMode, false, false },
        { "the part of the Multi activated in Multi mode, dropped, compare on",      Shown::partOfTheMultiActivatedInMultiMode, true,  true },
        { "the Single shown again after Multi mode, the row's menu, compare on",     Shown::singleAgainAfterMultiMode,          false, true },
        { "the Single shown again after Multi mode, dropped, compare off",           Shown::singleAgainAfterMultiMode,          true,  false },
        // clang-format on
    };
    constexpr int otherMulti = 5;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WindowFixture f;
        f.showOnScreen();
        WindowInput input;
        auto& comparer = f.ifc().getProgramComparer();
        auto& dialogs = f.ifc().getDialogHandler();
        auto& compareButton = *f.window().getCompareField().getRowButton (0);
        auto& field = *infoRows (f.window().getCompareField())[0];
        auto& programList = *f.window().getProgramManagerListBox();
        auto& partList = *f.window().getPartManagerListBox();
        const auto rowSpot = [] (juce::ListBox& list, int row) {
            list.scrollToEnsureRowIsOnscreen (row);
            return list.getRowPosition (row, true).getCentre();
        };
        const auto showsMode = [&] (const char* modeButton, bool withParts) {
            return ProcessorHarness::pumpUntil ([&] {
                return f.button (modeButton).getToggleState() && (partList.getModel() != nullptr && partList.isShowing()) == withParts
                       && programList.isShowing();
            });
        };

        // The mode set up with the window's buttons and a double click on the Multi's row.
        if (c.shown != Shown::singleFromTheStart)
        {
            ASSERT_TRUE (input.click (f.button ("btnMultiMode")));
            ASSERT_TRUE (showsMode ("btnMultiMode", true));
        }

        if (c.shown == Shown::partOfTheMultiActivatedInMultiMode)
        {
            ASSERT_TRUE (input.doubleClick (programList, rowSpot (programList, otherMulti)));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.manager().getActiveMultiProgramId() == otherMulti; }));
        }

        if (c.shown == Shown::singleAgainAfterMultiMode)
        {
            ASSERT_TRUE (input.click (f.button ("btnSingleMode")));
            ASSERT_TRUE (showsMode ("btnSingleMode", false));
        }

        const bool partShown = c.shown == Shown::partOfTheMultiActivatedInMultiMode;
        auto& list = partShown ? (juce::ListBox&) partList : (juce::ListBox&) programList;
        const int shownRow = partShown ? f.manager().getOneBasedMultipart() - 1 : f.manager().getActiveSingleProgramId();
        ASSERT_GE (shownRow, 0);
        const int otherRow = partShown ? (shownRow + 3) % 16 : shownRow + 5;
        const auto program = [&] (int row) -> PX_SingleProgram* {
            return partShown ? &f.ifc().getMultipartProgram (row, otherMulti) : &f.ifc().getSingleProgram (row);
        };
        const auto offer = [&] (int row) {
            if (c.byDrop)
                return input.drag (list, rowSpot (list, row), field, field.getLocalBounds().getCentre());

            const auto clicked = input.click (list, rowSpot (list, row));
            if (! clicked || dialogs.isDialogUpOrPending())   // picked while comparing: already answered
                return clicked;
            const auto opened = input.rightClick (list, rowSpot (list, row));
            return opened ? input.chooseFromMenu ({ "Make this Single patch the Compare Reference" }) : opened;
        };

        // Another program becomes the reference: compare mode goes on.
        ASSERT_TRUE (offer (otherRow));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return compareButton.getToggleState(); })) << "compare mode goes on";
        EXPECT_TRUE (comparer.isComparing());
        EXPECT_EQ (comparer.getCompareRefProgram(), program (otherRow));
        EXPECT_EQ (field.getText(), comparer.getCurrentReferenceName());
        EXPECT_TRUE (field.getText().startsWith (partShown ? "Ref: Multipart " : "Ref: Single ")) << field.getText();

        if (! c.compareOn)
        {
            ASSERT_TRUE (input.click (compareButton));
            ASSERT_FALSE (comparer.isComparing());
        }

        // The shown program offered as its own reference: refused, with the notice (picked
        // while comparing, the row is offered when it is picked, and the drop offers it once
        // more), each answered with its OK.
        ASSERT_TRUE (offer (shownRow));
        PX_InfoBox* notice = nullptr;
        const auto noticeShows = [&] {
            return ProcessorHarness::pumpUntil ([&] {
                notice = dynamic_cast<PX_InfoBox*> (dialogs.getDialogComponent());
                return notice != nullptr && notice->isShowing();
            });
        };
        ASSERT_TRUE (noticeShows()) << "the refusal is told";

        for (int told = 0; notice != nullptr && told < 3; ++told)
        {
            for (const auto& text : infoTexts::readBox (dialogs))
                EXPECT_EQ (text, infoTexts::asShown (PX_ProgramComparer::selfCompareText));

            ASSERT_TRUE (input.click (*notice->getOkButton()));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() != notice; }));

            if (! dialogs.isDialogUpOrPending() || ! noticeShows())
                notice = nullptr;
        }

        EXPECT_FALSE (dialogs.isDialogUpOrPending()) << "nothing more to tell";

        EXPECT_FALSE (comparer.isComparing());
        EXPECT_FALSE (compareButton.getToggleState());
        EXPECT_EQ (comparer.getCompareRefProgram(), program (otherRow)) << "the reference stays";
    }
}

TEST (WindowControls, TheClipboardProgramSelectedInItsPanelIsWhatPastesDropsOnAPartAndBecomesTheReference)
{
    WindowFixture f;
    f.showOnScreen();
    WindowInput input;
    auto& clipboard = f.ifc().getClipboardManager();
    ASSERT_TRUE (clipboard.addToClipboard (clipboardGroups::singleGroup ("Old", { 1, 2, 3 })));
    ASSERT_TRUE (clipboard.addToClipboard (clipboardGroups::singleGroup ("New", { 4, 5 })));
    clipboard.updateSearch();
    ASSERT_TRUE (input.click (f.button ("btnClipboard")));

    // The user clicks the second program of the older group in the panel's list.
    auto& clipList = f.window().getClipboardComponent()->getListBox();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return clipList.isShowing(); }));
    int row = -1;
    for (int r = 0; r < clipboard.getNumRows(); ++r)
        if (clipboard.getItemText (r) == "comment Old1")
            row = r;
    ASSERT_GT (row, 2) << "the newer group comes first";
    const auto clipRow = [&] {
        clipList.scrollToEnsureRowIsOnscreen (row);
        return clipList.getRowPosition (row, true).getCentre();
    };
    ASSERT_TRUE (input.click (clipList, clipRow()));
    ASSERT_EQ (clipList.getSelectedRows().size(), 1);

    juce::Array<PX_ClipboardObject*> chosen;
    clipboard.getSelectedObjects (chosen);
    ASSERT_EQ (chosen.size(), 1);
    auto* old1 = dynamic_cast<PX_SingleProgram*> (chosen.getFirst());
    ASSERT_NE (old1, nullptr);
    EXPECT_EQ (old1->getName(), "Old1");

    // Pasted onto Single 40, clicked in the program list, with the paste key (ctrl + V as
    // the window system reports it).
    auto& programList = *f.window().getProgramManagerListBox();
    programList.scrollToEnsureRowIsOnscreen (40);
    ASSERT_TRUE (input.click (programList, programList.getRowPosition (40, true).getCentre()));
    ASSERT_TRUE (input.press (juce::KeyPress ('v', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x16)));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (40).getName() == "Old1"; }));
    EXPECT_NE (f.ifc().getSingleProgram (41).getName(), "Old2") << "only the selected program arrives";

    // Dragged onto part 3 of the active Multi, in the mode that shows the parts.
    ASSERT_TRUE (input.click (f.button ("btnMultiSingleMode")));
    auto& partList = *f.window().getPartManagerListBox();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return partList.isShowing() && clipList.isShowing(); }));
    ASSERT_EQ (clipList.getSelectedRows().size(), 1) << "the clipboard keeps the user's selection";
    ASSERT_TRUE (input.drag (clipList, clipRow(), partList, partList.getRowPosition (2, true).getCentre()));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getMultipartProgram (2, -1).getName() == "Old1"; }));
    EXPECT_NE (f.ifc().getMultipartProgram (3, -1).getName(), "Old2");

    // Dragged onto the compare field: that very copy becomes the reference.
    auto& comparer = f.ifc().getProgramComparer();
    auto& field = *infoRows (f.window().getCompareField())[0];
    ASSERT_TRUE (input.drag (clipList, clipRow(), field, field.getLocalBounds().getCentre()));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return comparer.getCompareRefProgram() == old1; }));
}

namespace
{
    /** The catalogue list whose names the control's menu shows; -1 when none matches. */
    int catalogueListOfValueMenu (const PX_HLControls& catalogue, const PX_Slider& control)
    {
        const auto& rows = control.getMenuItems();

        for (int n = 0; n < PX_HLControls::numValueNameLists; ++n)
        {
            const auto& list = catalogue.getValueNameList (n);
            if (list.size() != (int) rows.size())
                continue;

            bool same = true;
            for (int i = 0; same && i < list.size(); ++i)
                same = list.getReference (i).text == rows[(size_t) i].text;

            if (same)
                return n;
        }

        return -1;
    }

    void collectValueMenuRows (juce::Component& parent, std::vector<PX_MenuItemComp*>& rows)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* row = dynamic_cast<PX_MenuItemComp*> (child))
                rows.push_back (row);
            else
                collectValueMenuRows (*child, rows);
        }
    }

    /** Every edit page of the window, the channel strips inside the Multi page included. */
    void collectEveryEditPage (juce::Component& parent, std::vector<HL_EditPage*>& pages)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* page = dynamic_cast<HL_EditPage*> (child))
                pages.push_back (page);
            collectEveryEditPage (*child, pages);
        }
    }
}

// A right click on a value field opens its menu; each row must show its whole name in the
// width the menu gives it, for every value-name list of the catalogue and every size of
// field that shows one, in each synthesizer generation. The pages are shown with their
// buttons, in the Single and the Multi mode, and each field is right-clicked on the screen.
TEST (ValueMenuWidth, EveryRowShowsItsWholeNameInTheMenuTheWindowOpens)
{
    std::set<int> listsSeen;
    struct ModePages
    {
        int editMode;
        std::vector<const char*> pageButtons;
    };
    const ModePages modes[] = {
        { 0, { "btnOsc", "btnCtrl", "btnAssign", "btnFilter", "btnCommon", "btnEq", "btnLfo", "btnSingleFx", "btnDelRev", "Preferences", "btnDefineables" } },
        { 1, { "btnMulti", "btnDelRev" } },
    };

    for (int synthType : { 0, 3 })
    {
        // One menu for each list at each field size: the same list in the same field
        // gives the same menu.
        std::set<std::tuple<int, int, int>> opened;

        for (const auto& mode : modes)
        {
            WindowFixture f (mode.editMode, synthType);
            f.showOnScreen();
            WindowInput input;
            const auto& catalogue = f.ifc().getControls();
            const auto rowFont = f.harness.manager().getHLLookAndFeel().getFont (4);
            const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
            auto& pageArea = f.window().getPageArea();

            for (auto* buttonName : mode.pageButtons)
            {
                ASSERT_TRUE (input.click (f.button (buttonName)));
                auto* shownPage = dynamic_cast<HL_EditPage*> (pageArea.getViewedComponent());
                ASSERT_NE (shownPage, nullptr) << buttonName;

                std::vector<HL_EditPage*> pages { shownPage };
                collectEveryEditPage (*shownPage, pages);

                for (auto* page : pages)
                {
                    for (auto& [index, control] : pageControls (*page))
                    {
                        if (control->getMenuItems().empty() || ! control->isEnabled())
                            continue;

                        const int list = catalogueListOfValueMenu (catalogue, *control);
                        auto* face = PageFixture::faceOf (*control);
                        const bool onLabel = control->getSubControlType() == 2;
                        const auto field = onLabel ? face->getLocalBounds() : control->getTextBoxBounds();

                        // Fields the page hides in its present state (another face, another mode) are not on the screen.
                        bool onScreen = true;
                        for (auto* c = face; c != nullptr && c != shownPage; c = c->getParentComponent())
                            onScreen = onScreen && c->isVisible();

                        if (! onScreen || ! opened.insert ({ list, field.getWidth(), field.getHeight() }).second)
                            continue;

                        SCOPED_TRACE (juce::String (buttonName) + " " + control->getName() + " list " + juce::String (list) + " synth type " + juce::String (synthType));

                        // The page scrolled so the field shows, then the right click on it.
                        const auto onPage = shownPage->getLocalArea (face, field);
                        pageArea.setViewPosition (0, juce::jmax (0, onPage.getCentreY() - pageArea.getViewHeight() / 2));
                        ASSERT_TRUE (face->isShowing());
                        ASSERT_TRUE (input.rightClick (*face, field.getCentre()));
                        ASSERT_TRUE (WindowInput::waitForMenu());
                        auto* menuWindow = WindowInput::openMenus().getLast();

                        std::vector<PX_MenuItemComp*> rows;
                        collectValueMenuRows (*menuWindow, rows);

                        // The key fields of the channel strips open the key picker instead of a list.
                        if (! rows.empty())
                        {
                            EXPECT_EQ (rows.size(), control->getMenuItems().size());
                            EXPECT_TRUE (screen.contains (menuWindow->getScreenBounds())) << menuWindow->getScreenBounds().toString();

                            // Each row draws its whole text, every letter unsqueezed, and
                            // starts it right of its picture.
                            for (size_t r = 0; r < juce::jmin (rows.size(), control->getMenuItems().size()); ++r)
                            {
                                const auto& entry = control->getMenuItems()[r].text;
                                const auto drawn = drawnParts::of (*rows[r]);
                                EXPECT_EQ ((int) drawn.glyphs.size(), entry.removeCharacters (" \t").length()) << entry << " in " << rows[r]->getWidth();

                                for (const auto& glyph : drawn.glyphs)
                                    EXPECT_FLOAT_EQ (glyph.font.getHorizontalScale(), rowFont.getHorizontalScale()) << entry << " in " << rows[r]->getWidth();

                                if (! drawn.glyphs.empty())
                                {
                                    for (const auto& picture : drawn.pictures)
                                        EXPECT_GE (drawn.glyphs.front().position.x, picture.getRight()) << entry;
                                }
                            }

                            if (list >= 0)
                                listsSeen.insert (list);
                        }

                        ASSERT_TRUE (input.dismissMenu());
                    }
                }
            }
        }
    }

    // Every list was shown in some menu, but list 1, which only the wave lists copy, and
    // the reverb lists 43 to 47, whose controls the Delay/Reverb page shows in reverb mode.
    std::vector<int> unseen;
    for (int n = 0; n < PX_HLControls::numValueNameLists; ++n)
        if (listsSeen.count (n) == 0)
            unseen.push_back (n);

    EXPECT_EQ (unseen, (std::vector<int> { 1, 43, 44, 45, 46, 47 }));
}

// A slow right click (the button held past the quarter second after which a menu takes a
// release as a choice) opens the menu and chooses nothing: the menus that open at the mouse
// open beside the pointer, not under it. A busy machine that handles a quick click's release
// late meets the same.
TEST (WindowControls, ASlowRightClickOpensAMenuAtTheMouseAndChoosesNothing)
{
    WindowFixture f (0);
    f.showOnScreen();
    WindowInput input;
    constexpr int holdMs = 400;

    // A value field of the Osc page, set to a row in the middle of its list.
    ASSERT_TRUE (input.click (f.button ("btnOsc")));
    auto* page = dynamic_cast<HL_EditPage*> (f.window().getPageArea().getViewedComponent());
    ASSERT_NE (page, nullptr);
    PX_Slider* field = nullptr;
    for (auto& [index, control] : pageControls (*page))
        if (field == nullptr && control->getSubControlType() != 1 && control->isEnabled() && control->getMenuItems().size() > 4
            && PageFixture::faceOf (*control)->isShowing())
            field = control;
    ASSERT_NE (field, nullptr);
    auto* face = PageFixture::faceOf (*field);
    const auto fieldArea = field->getSubControlType() == 2 ? face->getLocalBounds() : field->getTextBoxBounds();
    auto& pageArea = f.window().getPageArea();
    pageArea.setViewPosition (0, juce::jmax (0, page->getLocalArea (face, fieldArea).getCentreY() - pageArea.getViewHeight() / 2));
    const double middle = field->getMinimum() + field->getInterval() * (double) (field->getMenuItems().size() / 2);
    field->setValue (middle, juce::sendNotificationSync);

    // A program row of the list.
    auto& list = *f.window().getProgramManagerListBox();
    list.scrollToEnsureRowIsOnscreen (4);
    ASSERT_TRUE (input.click (list, list.getRowPosition (4, true).getCentre()));

    struct Case
    {
        const char* what;
        juce::Component* target;
        juce::Point<int> at;
    };
    const Case cases[] = {
        { "value field", face, fieldArea.getCentre() },
        { "program row", &list, list.getRowPosition (4, true).getCentre() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto dialogsBefore = f.ifc().getDialogHandler().getDialogComponent();
        ASSERT_TRUE (input.rightClick (*c.target, c.at, holdMs));
        ASSERT_TRUE (WindowInput::waitForMenu());
        EXPECT_FALSE (WindowInput::openMenus().getLast()->getScreenBounds().contains (c.target->localPointToGlobal (c.at)))
            << "the menu opens beside the pointer";
        ASSERT_TRUE (input.dismissMenu()) << "the release chose nothing: the menu stays open";
        EXPECT_EQ (field->getValue(), middle);
        EXPECT_EQ (f.ifc().getDialogHandler().getDialogComponent(), dialogsBefore);
    }
}

TEST (WindowControls, ADialogOverTheWindowShowsItsTextOnSolidGround)
{
    WindowFixture f (0);
    auto& dialogs = f.ifc().getDialogHandler();
    pressAndReleaseOn (*f.window().getSessionField().getRowButton (0));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dynamic_cast<PX_Dialog*> (dialogs.getDialogComponent()) != nullptr; }));
    auto* question = dynamic_cast<PX_Dialog*> (dialogs.getDialogComponent());

    // The dialog as the window shows it, over two grounds as unlike as can be: wherever the
    // two pictures differ inside the panel's rim, the window behind would show through.
    const auto over = [&] (juce::Colour ground) {
        juce::Image image (juce::Image::ARGB, question->getWidth(), question->getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (ground);
        question->paintEntireComponent (g, true);
        return image;
    };
    const auto onBlack = over (juce::Colours::black);
    const auto onWhite = over (juce::Colours::white);

    int seeThrough = 0;
    const auto inner = question->getLocalBounds().reduced (8);
    for (int y = inner.getY(); y < inner.getBottom(); ++y)
        for (int x = inner.getX(); x < inner.getRight(); ++x)
            if (onBlack.getPixelAt (x, y) != onWhite.getPixelAt (x, y))
                ++seeThrough;

    EXPECT_EQ (seeThrough, 0) << "pixels inside the rim where the ground shows through";
    dialogs.killDialog();
}
