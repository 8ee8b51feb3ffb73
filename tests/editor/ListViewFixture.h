#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/lists/ProgramListFixture.h"

/** Records the menus a view would show instead of opening them (a popup is a top-level
    window), and lets the test drive the help-index clock. */
template <typename View>
struct RecordingView : public View
{
    RecordingView (IfcProcessor& p, IfcAppManager& m, PX_DialogHandler& d, const juce::String& name, HL_LookAndFeel& lf) : View (p, m, d, name, lf) {}

    void showMenu (const juce::PopupMenu& menu, std::function<void (int)> callback) override
    {
        ++menusShown;
        lastMenu = menu;
        lastCallback = std::move (callback);
    }

    juce::uint32 getMillisecondCounter() const override { return clock; }

    int menusShown = 0;
    juce::PopupMenu lastMenu;
    std::function<void (int)> lastCallback;
    juce::uint32 clock = 1000;
};

using ProgramListView = RecordingView<PX_ProgramManagerListBox>;
using PartListView = RecordingView<PX_MultipartManagerListBox>;

/** Collects what the bus delivers to a listener. */
struct BusRecorder : public PX_MessageListener
{
    void intValueMessageCallback (int value) override { ints.push_back (value); }
    void textMessageCallback (const juce::String& text) override { texts.add (text); }
    std::vector<int> ints;
    juce::StringArray texts;
};

/** A menu item found by id anywhere in a menu, with the submenu that holds it. */
struct FoundItem
{
    bool present = false;
    bool enabled = false;
    juce::String text;
};

inline FoundItem findMenuItem (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID == id && item.subMenu == nullptr)
            return { true, item.isEnabled, item.text };
    }
    return {};
}

/** The submenu with that caption at the top level of a menu, null when there is none. */
inline const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, const juce::String& caption)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == caption)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** Program list views over the real models of a headless instance that talks to a
    simulated synthesizer. */
struct ListViewFixture : public ProgramListFixture
{
    static constexpr int rowHeight = 15;

    ListViewFixture()
    {
        view.setVisible (true);
        partsView.setVisible (true);
        view.setBounds (0, 0, 300, 400);
        view.setMultipleSelectionEnabled (true);
        view.setRowHeight (rowHeight);
        partsView.setBounds (0, 0, 300, 16 * rowHeight + 4);
        partsView.setMultipleSelectionEnabled (true);
        partsView.setRowHeight (rowHeight);
    }

    ~ListViewFixture()
    {
        ifc().getDialogHandler().killDialog();
        view.setModel (nullptr);
        partsView.setModel (nullptr);

        if (window != nullptr)
        {
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
        }
    }

    PX_ClipboardManager& clipboard() { return ifc().getClipboardManager(); }
    HL_LookAndFeel& look() { return harness.manager().getHLLookAndFeel(); }

    /** The framework's window of this instance, so dialogs can be shown. */
    void openWindow() { window.reset (harness.processor().createEditorIfNeeded()); }

    static juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &target, &target, now, position, now, 1, false);
    }

    /** The list box's own component of a row on screen (the one the mouse hits). */
    static juce::Component* rowComponent (PX_ProgramManagerListBox& list, int row)
    {
        list.scrollToEnsureRowIsOnscreen (row);
        auto* c = list.getComponentAt (list.getRowPosition (row, true).getCentre());
        return c != &list ? c : nullptr;
    }

    /** A press on a row as the window delivers it: the row's own handling (selection),
        then the view as the rows' mouse listener. x is in row coordinates. */
    static void pressRow (PX_ProgramManagerListBox& list, int row, float x, juce::ModifierKeys mods)
    {
        auto* rowComp = rowComponent (list, row);
        ASSERT_NE (rowComp, nullptr);
        const auto e = mouseEvent (*rowComp, { x, 0.5f * (float) rowHeight }, mods);
        rowComp->mouseDown (e);
        list.mouseDown (e);
        rowComp->mouseUp (e);
        list.mouseUp (e);
    }

    static juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
    static juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }

    static std::vector<int> selectionOf (const juce::ListBox& list) { return toVector (list.getSelectedRows()); }

    ProgramListView view { ifc(), app(), harness.processor().getDialogHandler(), "ProgramManagerListBox", look() };
    PartListView partsView { ifc(), app(), harness.processor().getDialogHandler(), "MultipartManagerListBox", look() };
    std::unique_ptr<juce::AudioProcessorEditor> window;
};
