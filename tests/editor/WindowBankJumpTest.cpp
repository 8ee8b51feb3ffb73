// A jump to a Single bank, by its button or its key through the window's peer, shows the
// bank's first row at the top of the list, whole, with nothing of the row before it.

#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

namespace
{
    struct BankJumpWindow
    {
        BankJumpWindow()
        {
            harness.manager().setEditMode (0);
            window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
            window->addToDesktop (0);
            window->setVisible (true);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->isShowing() && window->getPeer() != nullptr && list().isShowing(); }));
        }

        ~BankJumpWindow()
        {
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
            ProcessorHarness::pump (10);
        }

        PX_ProgramManagerListBox& list() { return *window->getProgramManagerListBox(); }

        /** The first row the list shows, and whether it shows whole. */
        std::pair<int, bool> topRow()
        {
            const auto top = list().getViewport()->getViewPositionY();
            const auto row = top / list().getRowHeight();
            return { row, top % list().getRowHeight() == 0 };
        }

        /** Waits until the list shows the row whole at its top. */
        bool showsAtTop (int row)
        {
            return ProcessorHarness::pumpUntil ([&] { return topRow() == std::make_pair (row, true); });
        }

        ProcessorHarness harness;
        std::unique_ptr<PX_Editor> window;
        WindowInput input;
    };
}

TEST (WindowBankJump, TheBanksFirstRowStandsWholeAtTheTopOfTheList)
{
    BankJumpWindow f;
    const auto rowsShown = (double) f.list().getViewport()->getViewHeight() / (double) f.list().getRowHeight();
    ASSERT_GT (rowsShown - std::floor (rowsShown), 0.0) << "a list of a whole number of rows hides the fault";

    // The window takes the keys once the user has clicked into it.
    ASSERT_TRUE (f.input.click (f.list(), f.list().getRowPosition (0, true).getCentre()));

    // Bank C first, as in the report, then every bank, by key and by button.
    for (const char bank : { 'C', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H' })
    {
        SCOPED_TRACE (juce::String::charToString (bank));
        const auto first = (bank - 'A') * 128;

        ASSERT_TRUE (f.input.press (juce::KeyPress (bank, juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier, (juce::juce_wchar) bank)));
        EXPECT_TRUE (f.showsAtTop (first)) << f.topRow().first << (f.topRow().second ? " whole" : " in part");
        EXPECT_EQ (f.list().getSelectedRow(), first);

        // Away from the bank, then back by its button.
        f.list().getViewport()->setViewPosition (0, ((bank - 'A' + 4) % 8) * 128 * f.list().getRowHeight() + 7);
        auto* button = componentLookup::findNamed<PX_ShapeButton> (*f.window, juce::String ("btnJump2") + bank);
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (f.input.click (*button));
        EXPECT_TRUE (f.showsAtTop (first)) << f.topRow().first << (f.topRow().second ? " whole" : " in part");
    }
}
