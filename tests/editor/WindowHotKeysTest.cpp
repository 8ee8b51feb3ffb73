// The hot keys pressed as the user presses them: the window on the screen, the keyboard focus
// put where a click puts it (a row of the program list, the program search field), and the
// key delivered through the window's peer, so it travels the focused component, its key
// listeners and its parents before it reaches the window's key handler.

#include <gtest/gtest.h>
#include <functional>

#include "controls/values/PX_TextEditor.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/ProgramListFixture.h"
#include "librarian/undo/PX_UndoCore.h"
#include "services/dialogs/DialogComponent.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ComponentLookup.h"
#include "support/WindowInput.h"

namespace
{
    using juce::KeyPress;
    using juce::ModifierKeys;

    const int ctrlMod = ModifierKeys::ctrlModifier, shiftMod = ModifierKeys::shiftModifier, altMod = ModifierKeys::altModifier;

    /** A window shown on the screen over an instance that talks to the simulated synthesizer. */
    struct HotKeyWindow : ProgramListFixture
    {
        HotKeyWindow()
        {
            harness.manager().setEditMode (0);
            harness.manager().activateSingleProgram (5);
            window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
            window->addToDesktop (0);
            window->setVisible (true);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->isShowing() && window->getPeer() != nullptr; }));

            saves = harness.folder().getChildFile ("keys");
            saves.createDirectory();
            ifc().getFileManager().setRoot (saves);
            ProcessorHarness::pumpUntil ([&] { return ifc().getFileManager().getCurrentFolder() == saves; });
        }

        ~HotKeyWindow()
        {
            ifc().getDialogHandler().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
        }

        PX_ProgramManagerListBox& list() { return *window->getProgramManagerListBox(); }
        PX_TextEditor& search() { return window->getSearchField(); }

        void clickRow (int row)
        {
            list().scrollToEnsureRowIsOnscreen (row);
            ASSERT_TRUE (input.click (list(), list().getRowPosition (row, true).getCentre()));
        }

        /** The key where the keyboard focus is, as the window system delivers it. */
        void press (const KeyPress& key)
        {
            ASSERT_TRUE (input.press (key));
        }

        lumoDialog::DialogComponent* dialog()
        {
            return dynamic_cast<lumoDialog::DialogComponent*> (ifc().getDialogHandler().getDialogComponent());
        }

        void answerOk()
        {
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialog() != nullptr; })) << "a question is asked";
            ASSERT_TRUE (input.click (*dialog()->getOkButton()));
            ASSERT_TRUE (waitForJobs());
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialog() == nullptr; }));
        }

        std::vector<int> selected() { return toVector (list().getSelectedRows()); }

        static juce::String nameIn (const Bytes& dump) { return PX_Program::decodeNameBytes (dump.data() + 240, 10); }

        std::unique_ptr<PX_Editor> window;
        WindowInput input;
        juce::File saves;
    };

    /** A key, where the focus is when it is pressed, and what the user then sees. */
    struct HotKeyCase
    {
        const char* name;
        KeyPress key;
        std::function<void (HotKeyWindow&)> prepare;
        bool asks;
        std::function<void (HotKeyWindow&)> check;
    };

    // Keys as the X window system reports them: ctrl gives a control character, shift and
    // alt leave the letter's own character.
    KeyPress ctrlKey (char letter) { return KeyPress (letter, ctrlMod, (juce::juce_wchar) (letter - 'a' + 1)); }
    KeyPress bankKey (char bank) { return KeyPress (bank, shiftMod | altMod, bank); }

    void renameActiveThenUndo (HotKeyWindow& f)
    {
        auto& single = f.ifc().getSingleProgram (5);
        ASSERT_TRUE (f.ifc().getUndoCore().recordProgramNameChange (5, "Redone", false));
        single.setName ("Redone");
        f.app().performUndo();
        ASSERT_NE (single.getName(), "Redone");
    }

    void runKeys (HotKeyWindow& f, const HotKeyCase& c, const std::function<void()>& focus)
    {
        SCOPED_TRACE (c.name);

        focus();

        if (c.prepare)
            c.prepare (f);
        f.press (c.key);

        if (c.asks)
            f.answerOk();

        c.check (f);
    }
}

TEST (WindowHotKeys, KeysPressedAfterAClickOnTheListReachTheCommands)
{
    HotKeyWindow f;

    const HotKeyCase cases[] = {
        { "ctrl + S saves the session", ctrlKey ('s'), {}, false, [] (HotKeyWindow& w) { EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.saves.getChildFile ("newSession.ssn").existsAsFile(); })); } },
        { "ctrl + Y redoes", ctrlKey ('y'), renameActiveThenUndo, false,
          [] (HotKeyWindow& w) { EXPECT_EQ (w.ifc().getSingleProgram (5).getName(), "Redone"); } },
        { "ctrl + A selects every row", ctrlKey ('a'), {}, false, [] (HotKeyWindow& w) { EXPECT_EQ (w.list().getNumSelectedRows(), 1024);
                                 EXPECT_EQ (w.singles().getSelectedItems().size(), 1024); } },
        { "shift + cursor down adds the next row", KeyPress (KeyPress::downKey, shiftMod, 0), {}, false, [] (HotKeyWindow& w) { EXPECT_EQ (w.selected(), std::vector<int> ({ 20, 21 })); } },
        { "shift + cursor up adds the row above", KeyPress (KeyPress::upKey, shiftMod, 0), {}, false, [] (HotKeyWindow& w) { EXPECT_EQ (w.selected(), std::vector<int> ({ 19, 20 })); } },
        { "shift + alt + C goes to bank C", bankKey ('C'), {}, false, [] (HotKeyWindow& w) { EXPECT_EQ (w.selected(), std::vector<int> ({ 256 })); } },
        { "Home goes to the active Single", KeyPress (KeyPress::homeKey), {}, false, [] (HotKeyWindow& w) { EXPECT_EQ (w.selected(), std::vector<int> ({ 5 })); } },
        // The edit buffer holds whatever the plug-in sent last; the Single takes it over.
        { "ctrl + cursor left downloads the edit buffer", KeyPress (KeyPress::leftKey, ctrlMod, 0),
          [] (HotKeyWindow& w) { w.ifc().getSingleProgram (20).setName ("Before"); }, true,
          [] (HotKeyWindow& w) { EXPECT_NE (w.ifc().getSingleProgram (20).getName(), "Before");
                                 EXPECT_EQ (w.ifc().getSingleProgram (20).getName(), HotKeyWindow::nameIn (w.synth.getSingle (0, 0x40))); } },
        { "ctrl + shift + cursor left downloads the program", KeyPress (KeyPress::leftKey, ctrlMod | shiftMod, 0),
          [] (HotKeyWindow& w) { w.ifc().getSingleProgram (20).setName ("Stale"); }, true,
          [] (HotKeyWindow& w) { EXPECT_EQ (w.ifc().getSingleProgram (20).getName(), HotKeyWindow::nameIn (SimulatedSynth::makeInitialSingle (1, 20))); } },
        { "ctrl + shift + cursor right uploads the program", KeyPress (KeyPress::rightKey, ctrlMod | shiftMod, 0),
          [] (HotKeyWindow& w) { w.ifc().getSingleProgram (20).setName ("Going Up"); }, true,
          [] (HotKeyWindow& w) { EXPECT_EQ (HotKeyWindow::nameIn (w.synth.getSingle (1, 20)), "Going Up"); } },
    };

    for (const auto& c : cases)
        runKeys (f, c, [&] {
            f.clickRow (20);
            EXPECT_EQ (f.selected(), std::vector<int> ({ 20 })) << "the click selects the row";
            EXPECT_FALSE (f.search().hasKeyboardFocus (true));
        });
}

TEST (WindowHotKeys, KeysTheSearchFieldDoesNotUseReachTheCommands)
{
    HotKeyWindow f;

    // Keys of the field's own editing stay with the field; the others are hot keys.
    const HotKeyCase cases[] = {
        { "ctrl + S saves the session", ctrlKey ('s'), {}, false, [] (HotKeyWindow& w) { EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.saves.getChildFile ("newSession.ssn").existsAsFile(); })); } },
        { "ctrl + Y redoes", ctrlKey ('y'), renameActiveThenUndo, false,
          [] (HotKeyWindow& w) { EXPECT_EQ (w.ifc().getSingleProgram (5).getName(), "Redone"); } },
        { "shift + alt + D goes to bank D", bankKey ('D'), {}, false, [] (HotKeyWindow& w) { EXPECT_EQ (w.selected(), std::vector<int> ({ 384 }));
                                 EXPECT_EQ (w.search().getText(), "Pad") << "no letter is typed"; } },
        { "ctrl + A selects the field's text, not the rows", ctrlKey ('a'), {}, false, [] (HotKeyWindow& w) { EXPECT_EQ (componentLookup::first<juce::TextEditor> (w.search()).getHighlightedText(), "Pad");
                                 EXPECT_EQ (w.selected(), std::vector<int> ({ 20 })); } },
        { "Home moves the caret, not the list", KeyPress (KeyPress::homeKey), {}, false, [] (HotKeyWindow& w) { EXPECT_EQ (componentLookup::first<juce::TextEditor> (w.search()).getCaretPosition(), 0);
                                 EXPECT_EQ (w.selected(), std::vector<int> ({ 20 })); } },
    };

    for (const auto& c : cases)
        runKeys (f, c, [&] {
            f.search().setText ("Pad", true);
            f.clickRow (20);
            // Without a window manager the X server may take the window's focus back for a
            // moment; a click in that moment finds no focused window, as it would for a user.
            for (int attempt = 0; attempt < 3 && ! f.search().hasKeyboardFocus (true); ++attempt)
                ASSERT_TRUE (f.input.click (f.search()));
            ASSERT_TRUE (f.search().hasKeyboardFocus (true)) << "the click puts the focus into the field";
            componentLookup::first<juce::TextEditor> (f.search()).moveCaretToEnd();
        });
}
