#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "editor/window/PX_Editor.h"
#include "editor/window/PX_MoreMenu.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/commands/ApplicationCommandManager.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_DialogParent.h"
#include "services/hotkeys/HotKeyManager.h"
#include "services/hotkeys/HotKeysManagerComponent.h"
#include "support/ComponentLookup.h"
#include "support/DialogOnScreen.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

using namespace lumoHotKeys;

namespace
{
    const juce::KeyPress ctrlS ('s', juce::ModifierKeys::ctrlModifier, 0);

    /** The editor's rows, one per hot key, in the order they stand. */
    std::vector<HotKeyComponent*> hotKeyRows (juce::Component& panel)
    {
        return componentLookup::findAll<HotKeyComponent> (panel);
    }

    struct HotKeyEditorFixture
    {
        HotKeyEditorFixture() : panel ("Hotkeys", harness.manager(), harness.manager().getHLLookAndFeel(), keys().getHotKeys()) {}

        HotKeyManager& keys() { return harness.processor().getHotKeyManager(); }
        HotKeyComponent& row (int i) { return *hotKeyRows (panel).at ((size_t) i); }

        /** A key pressed in a row's key cell takes the framework's way: the cell, then
            its row, then the table, which ends it. */
        void pressIn (int rowIndex, const juce::KeyPress& key)
        {
            auto& cell = row (rowIndex).getKeyCell();
            if (! cell.keyPressed (key))
                panel.getTable().keyPressed (key);
        }

        bool okEnabled() { return panel.getOkButton()->isEnabled(); }

        ProcessorHarness harness;
        HotKeysManagerComponent panel;
    };
}

TEST (HotKeyEditor, LaysOutOneRowPerHotKey)
{
    HotKeyEditorFixture f;
    auto& p = f.panel;

    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 0, 800, 700));
    EXPECT_EQ (componentLookup::first<HeaderComponent> (p).getBounds(), juce::Rectangle<int> (8, 70, 774, 40));
    EXPECT_EQ (componentLookup::named<juce::Viewport> (p, "HotKeyComponent").getBounds(), juce::Rectangle<int> (8, 110, 784, 548));
    EXPECT_EQ (p.getTable().getBounds(), juce::Rectangle<int> (0, 0, 774, 2960));
    EXPECT_EQ (f.row (73).getBounds(), juce::Rectangle<int> (0, 2920, 774, 40));
    EXPECT_EQ (p.getCancelButton()->getBounds(), juce::Rectangle<int> (544, 668, 120, 22));
    EXPECT_EQ (p.getOkButton()->getBounds(), juce::Rectangle<int> (672, 668, 120, 22));
    EXPECT_TRUE (p.getOkButton()->isVisible());
    EXPECT_TRUE (p.getCancelButton()->isVisible());
    EXPECT_FALSE (p.getNoButton()->isVisible());

    EXPECT_EQ (f.row (11).getKeyCell().getText(), "ctrl + Z");
    EXPECT_EQ (f.row (11).getNameCell().getText(), "Undo");
    EXPECT_EQ (f.row (60).getModeCell().getText(), "Single\nMultiSingle");
    EXPECT_EQ (componentLookup::first<HeaderComponent> (p).getKeyCell().getText(), "Key (use backspace to delete)");
    EXPECT_FALSE (componentLookup::first<HeaderComponent> (p).getKeyCell().getWantsKeyboardFocus());
    EXPECT_TRUE (f.row (0).getKeyCell().getWantsKeyboardFocus());
    EXPECT_TRUE (f.okEnabled());
}

TEST (HotKeyEditor, AKeyUsedTwiceTintsBothRowsAndDisablesOk)
{
    HotKeyEditorFixture f;
    const auto clear = juce::Colours::transparentBlack;

    f.pressIn (11, ctrlS);
    EXPECT_EQ (f.keys().getHotKeys()[11].getKeyPress(), "ctrl + S") << "the change is live";
    EXPECT_NE (f.row (11).getTint(), clear);
    EXPECT_EQ (f.row (11).getTint(), f.row (10).getTint());
    EXPECT_FALSE (f.okEnabled());

    // A third row with the same key joins the group's tint.
    f.pressIn (12, ctrlS);
    EXPECT_EQ (f.row (12).getTint(), f.row (10).getTint());
    EXPECT_FALSE (f.okEnabled());

    // Backspace empties a key; an empty key never clashes.
    f.pressIn (12, juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (f.keys().getHotKeys()[12].getKeyPress(), "");
    EXPECT_EQ (f.row (12).getTint(), clear);
    f.pressIn (11, juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (f.row (11).getTint(), clear);
    EXPECT_EQ (f.row (10).getTint(), clear);
    EXPECT_TRUE (f.okEnabled());

    // Escape in a key cell is a key like any other; Tab only moves on.
    f.pressIn (11, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (f.keys().getHotKeys()[11].getKeyPress(), "escape");
    f.pressIn (11, juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (f.keys().getHotKeys()[11].getKeyPress(), "escape");
}

TEST (HotKeyEditor, RestoreFromBackupBringsBackEveryKey)
{
    HotKeyEditorFixture f;
    f.pressIn (11, ctrlS);
    f.pressIn (0, juce::KeyPress (juce::KeyPress::backspaceKey));

    f.panel.restoreFromBackup();
    EXPECT_EQ (f.keys().getHotKeys()[11].getKeyPress(), "ctrl + Z");
    EXPECT_EQ (f.keys().getHotKeys()[0].getKeyPress(), "F1");
    EXPECT_EQ (f.keys().getNumHotKeys(), 74);
}

namespace
{
    /** The editor shown by the dialog presenter in an open window on the screen. */
    struct ShownEditor
    {
        ShownEditor() : window (harness.processor().createEditorIfNeeded())
        {
            EXPECT_TRUE (dialogOnScreen::showWindow (*window));
            panel = new HotKeysManagerComponent ("Hotkeys", harness.manager(), harness.manager().getHLLookAndFeel(), harness.processor().getHotKeyManager().getHotKeys());
            EXPECT_NE (dialogs().showUserDialog (panel, nullptr), nullptr);
            ProcessorHarness::pumpUntil ([this] { return shown() && panel->isShowing(); });
        }

        ~ShownEditor()
        {
            dialogs().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
        }

        PX_DialogHandler& dialogs() { return harness.processor().getDialogHandler(); }
        bool shown() { return dialogs().getDialogComponent() == panel; }
        /** Escape where the focus is, after a click beside the panel: outside the key cells. */
        void escape()
        {
            ASSERT_TRUE (dialogOnScreen::clickBeside (dialogs(), input));
            ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
        }
        bool waitClosed()
        {
            return ProcessorHarness::pumpUntil ([&] { return dialogs().getDialogComponent() == nullptr; });
        }
        void pressIn (int row, const juce::KeyPress& key)
        {
            if (! hotKeyRows (*panel).at ((size_t) row)->getKeyCell().keyPressed (key))
                panel->getTable().keyPressed (key);
        }

        ProcessorHarness harness;
        std::unique_ptr<juce::AudioProcessorEditor> window;
        HotKeysManagerComponent* panel = nullptr;
        WindowInput input;
    };
}

TEST (HotKeyEditor, CancelRestoresTheKeysTheCommandsFollow)
{
    ShownEditor f;
    ASSERT_TRUE (f.shown());
    auto& keys = f.harness.processor().getHotKeyManager();

    f.pressIn (25, juce::KeyPress (juce::KeyPress::F12Key));
    EXPECT_EQ (keys.getHotKeys()[25].getKeyPress(), "F12");

    ASSERT_TRUE (f.input.click (*f.panel->getCancelButton()));
    EXPECT_TRUE (f.waitClosed());
    EXPECT_EQ (keys.getHotKeys()[25].getKeyPress(), "alt + B");
}

TEST (HotKeyEditor, EscapeKeepsTheKeysButNeverLeavesAKeyOnTwoCommands)
{
    ShownEditor f;
    ASSERT_TRUE (f.shown());
    auto& keys = f.harness.processor().getHotKeyManager();

    // With a clash Escape is refused, as OK is.
    f.pressIn (11, ctrlS);
    f.escape();
    EXPECT_TRUE (f.shown());
    EXPECT_FALSE (f.panel->getOkButton()->isEnabled());

    // Resolved, Escape closes and keeps the new key.
    f.pressIn (11, juce::KeyPress ('u', juce::ModifierKeys::ctrlModifier, 0));
    f.escape();
    EXPECT_TRUE (f.waitClosed());
    EXPECT_EQ (keys.getHotKeys()[11].getKeyPress(), "ctrl + U");
}

// The editor with a clash, as the user sees it, beside the test program (gallery/).
TEST (HotKeyEditor, Gallery)
{
    HotKeyEditorFixture f;
    f.pressIn (11, ctrlS);
    f.pressIn (20, juce::KeyPress (juce::KeyPress::homeKey));

    auto& lf = f.harness.manager().getHLLookAndFeel();
    f.panel.setBackgroundColour (lf.findColour (30));
    f.panel.setFrameColour (lf.findColour (32));
    f.panel.setFontColour (lf.findColour (31));
    f.panel.setFont (lf.getFont (1));
    componentLookup::named<juce::Viewport> (f.panel, "HotKeyComponent").setViewPosition (0, 8 * 40);

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
    ASSERT_TRUE (folder.createDirectory());
    const auto image = f.panel.createComponentSnapshot (f.panel.getLocalBounds(), true, 1.0f);
    juce::FileOutputStream out (folder.getChildFile ("hotkey-editor.png"));
    out.setPosition (0);
    out.truncate();
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

    // The clash shows: the two rows on one key share a tint that a row beside them lacks.
    const auto groundOf = [&] (int row) {
        const auto area = f.panel.getLocalArea (&f.row (row), f.row (row).getLocalBounds());
        EXPECT_TRUE (f.panel.getLocalBounds().contains (area)) << "row " << row << " is in the picture";
        return image.getPixelAt (area.getX() + 2, area.getCentreY());
    };
    ASSERT_NE (f.row (11).getTint(), juce::Colours::transparentBlack);
    EXPECT_EQ (groundOf (10), groundOf (11));
    EXPECT_NE (groundOf (11), groundOf (12));
}

// As the user reaches it: "More..." clicked on the window on the screen and "Hotkeys" chosen
// from its menu; with ctrl and alt held while choosing, the default hot keys come back first.
TEST (HotKeyEditor, TheMoreMenuOpensItAndWithCtrlAltRestoresTheDefaultsFirst)
{
    ProcessorHarness harness;
    std::unique_ptr<juce::AudioProcessorEditor> window (harness.processor().createEditorIfNeeded());
    auto& editor = *dynamic_cast<PX_Editor*> (window.get());
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return editor.isShowing() && editor.getPeer() != nullptr; }));
    WindowInput input;
    auto& more = componentLookup::named<PX_ShapeButton> (editor, "btnMore");
    auto& keys = harness.processor().getHotKeyManager();
    auto& dialogs = harness.processor().getDialogHandler();
    const auto panelShown = [&] {
        return ProcessorHarness::pumpUntil ([&] { return dynamic_cast<HotKeysManagerComponent*> (dialogs.getDialogComponent()) != nullptr; });
    };

    keys.getHotKeys()[11].setKeyPress ("ctrl + U");
    ASSERT_TRUE (input.click (more));
    ASSERT_TRUE (input.chooseFromMenu ({ "Hotkeys" }));
    ASSERT_TRUE (panelShown());
    EXPECT_EQ (keys.getHotKeys()[11].getKeyPress(), "ctrl + U");

    // While it is up it covers the window, so only the handler can ask again: the presenter
    // refuses and the window drops the panel.
    EXPECT_FALSE (input.click (more)) << "the panel covers the More button";
    editor.moreMenuItemChosen (PX_MoreMenu::hotKeys);
    dialogs.killDialog();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialogs.getDialogComponent() == nullptr; }));

    // ctrl and alt held down while "Hotkeys" is chosen.
    ASSERT_TRUE (input.click (more));
    ASSERT_TRUE (input.hold (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier)));
    ASSERT_TRUE (input.chooseFromMenu ({ "Hotkeys" }));
    ASSERT_TRUE (input.hold ({}));
    ASSERT_TRUE (panelShown());
    EXPECT_EQ (keys.getHotKeys()[11].getKeyPress(), "ctrl + Z");

    dialogs.killDialog();
    harness.processor().editorBeingDeleted (window.get());
}

// All 74 rows are reached by scrolling: with the wheel over the rows and by dragging the
// scroll bar's thumb to the bottom, the last row comes wholly into view.
TEST (HotKeyEditor, TheLastRowIsReachedWithTheWheelAndWithTheScrollBar)
{
    HotKeyEditorFixture f;
    auto& viewport = componentLookup::named<juce::Viewport> (f.panel, "HotKeyComponent");
    const auto lastRowVisible = [&] {
        const auto last = f.row ((int) hotKeyRows (f.panel).size() - 1).getBounds();
        const auto view = viewport.getViewArea();
        return view.getY() <= last.getY() && last.getBottom() <= view.getBottom();
    };

    ASSERT_EQ ((int) hotKeyRows (f.panel).size(), 74);
    ASSERT_FALSE (lastRowVisible());

    // The wheel, turned over a row's description, as far as it goes.
    const auto now = juce::Time::getCurrentTime();
    juce::MouseWheelDetails wheel { 0.0f, -0.5f, false, false, false };
    for (int turn = 0; turn < 200 && ! lastRowVisible(); ++turn)
    {
        auto& cell = f.row (3).getNameCell();
        const auto at = juce::Point<float> (5.0f, 5.0f);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &cell, &cell, now, at, now, 0, false);
        cell.mouseWheelMove (e, wheel);
    }
    EXPECT_TRUE (lastRowVisible()) << viewport.getViewArea().toString();
    EXPECT_EQ (viewport.getViewPositionX(), 0) << "the rows never move sideways";

    // Back to the top, then the scroll bar's thumb dragged to the bottom of its track.
    viewport.setViewPosition (0, 0);
    auto& bar = viewport.getVerticalScrollBar();
    ASSERT_TRUE (bar.isVisible());
    const auto track = bar.getLocalBounds();
    const auto press = juce::Point<float> ((float) track.getCentreX(), (float) track.getY() + (float) bar.getWidth() + 4.0f);
    const auto release = juce::Point<float> ((float) track.getCentreX(), (float) track.getBottom() + 200.0f);
    auto drag = [&] (juce::Point<float> p, juce::ModifierKeys mods) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &bar, &bar, now, press, now, 1, p != press);
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    bar.mouseDown (drag (press, left));
    bar.mouseDrag (drag (release, left));
    bar.mouseUp (drag (release, {}));
    // The bar tells the viewport on the message loop.
    EXPECT_TRUE (ProcessorHarness::pumpUntil (lastRowVisible)) << viewport.getViewArea().toString();
}
