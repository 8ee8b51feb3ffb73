#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/ListViewFixture.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ShownDialog.h"
#include "support/WindowInput.h"

/** The instance's own window on the virtual screen, over the real models and the simulated
    synthesizer of ListViewFixture, reached as the user reaches it: rows clicked and
    right-clicked through the window's peer, the menu's entry clicked by its text, the
    dialog's fields typed into where the focus is and its buttons clicked. */
struct ListWindowFixture : ListViewFixture
{
    /** The window opened in that edit mode, with Multi 0 made the active one first where
        withActiveMulti. */
    explicit ListWindowFixture (int editMode = 0, bool withActiveMulti = false)
    {
        if (withActiveMulti)
            app().activateMultiProgram (0);

        app().setEditMode (editMode);
        openWindow();
        window->addToDesktop (0);
        window->setVisible (true);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->isShowing() && window->getPeer() != nullptr; }));
    }

    ~ListWindowFixture() { juce::PopupMenu::dismissAllActiveMenus(); }

    PX_Editor& editor() { return *dynamic_cast<PX_Editor*> (window.get()); }
    PX_ProgramManagerListBox& programList() { return *editor().getProgramManagerListBox(); }
    PX_MultipartManagerListBox& partList() { return *editor().getPartManagerListBox(); }

    /** A row's place in the list, scrolled onto the screen as the user scrolls to it. */
    static juce::Point<int> rowSpot (juce::ListBox& list, int row)
    {
        list.scrollToEnsureRowIsOnscreen (row);
        return list.getRowPosition (row, true).getCentre();
    }

    /** A click on the row (with the keys held), as the user picks it; a ctrl click also
        opens the list's menu, which the user then closes with Escape. */
    testing::AssertionResult clickRow (juce::ListBox& list, int row, WindowInput::Keys keys = {})
    {
        if (! ProcessorHarness::pumpUntil ([&] { return list.isShowing() && list.getModel() != nullptr && list.getModel()->getNumRows() > row; }))
            return testing::AssertionFailure() << "the list does not show row " << row;

        if (auto clicked = input.click (list, rowSpot (list, row), keys); ! clicked)
            return clicked;

        if (keys.isCtrlDown() && ! WindowInput::openMenus().isEmpty())
            return input.dismissMenu();

        return testing::AssertionSuccess();
    }

    /** A right click on the row: its menu opens. */
    testing::AssertionResult rightClickRow (juce::ListBox& list, int row)
    {
        if (! ProcessorHarness::pumpUntil ([&] { return list.isShowing() && list.getModel() != nullptr && list.getModel()->getNumRows() > row; }))
            return testing::AssertionFailure() << "the list does not show row " << row;

        if (auto clicked = input.rightClick (list, rowSpot (list, row)); ! clicked)
            return clicked;

        return WindowInput::waitForMenu();
    }

    /** The row picked with a click, then its menu opened and the entry chosen by its text. */
    testing::AssertionResult chooseOnRow (juce::ListBox& list, int row, const juce::StringArray& path)
    {
        if (auto clicked = clickRow (list, row); ! clicked)
            return clicked;

        if (auto opened = rightClickRow (list, row); ! opened)
            return opened;

        return input.chooseFromMenu (path);
    }

    /** The dialog on the window, once it shows; null when none comes. */
    PX_Dialog* shownDialog() { return ::shownDialog (ifc().getDialogHandler()); }

    /** Waits until no dialog is up. */
    bool dialogClosed()
    {
        return ProcessorHarness::pumpUntil ([&] { return ifc().getDialogHandler().getDialogComponent() == nullptr; });
    }

    /** Clicks into the field until it has the keyboard focus (while a menu's window goes away
        the window system may move the focus once more), marks its whole text with ctrl + A
        and types the text over it. */
    testing::AssertionResult typeInto (juce::Component& field, const juce::String& text)
    {
        for (int attempt = 0; attempt < 5 && ! field.hasKeyboardFocus (true); ++attempt)
        {
            if (auto clicked = input.click (field); ! clicked)
                return clicked;

            ProcessorHarness::comesWithin ([&] { return field.hasKeyboardFocus (true); }, 1000);
        }

        if (! field.hasKeyboardFocus (true))
            return testing::AssertionFailure() << "the clicks left the focus outside the field";

        if (auto marked = input.press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)); ! marked)
            return marked;

        return input.type (text);
    }

    WindowInput input;
};
