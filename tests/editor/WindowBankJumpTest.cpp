// A jump to a Single bank, by its button or its key through the window's peer, shows the
// bank's first row at the top of the list, whole, with nothing of the row before it.

#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "support/ProcessorHarness.h"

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
            ProcessorHarness::pump (30);
        }

        ~BankJumpWindow()
        {
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
            ProcessorHarness::pump (10);
        }

        juce::ComponentPeer& peer()
        {
            auto* p = window->getPeer();

            // The window system hands the window its focus when it gets round to it.
            if (! p->isFocused())
                p->grabFocus();
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([p] { return p->isFocused(); }, 5000));
            return *p;
        }

        void click (juce::Component& target)
        {
            auto& p = peer();
            const auto at = window->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
            clickTime = juce::jmax (juce::Time::currentTimeMillis(), clickTime + 50);
            p.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clickTime);
            p.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clickTime + 10);
            ProcessorHarness::pump (20);
        }

        void press (const juce::KeyPress& key)
        {
            peer().handleKeyPress (key);
            ProcessorHarness::pump (20);
        }

        PX_ProgramManagerListBox& list() { return *window->getProgramManagerListBox(); }

        /** The first row the list shows, and whether it shows whole. */
        std::pair<int, bool> topRow()
        {
            const auto top = list().getViewport()->getViewPositionY();
            const auto row = top / list().getRowHeight();
            return { row, top % list().getRowHeight() == 0 };
        }

        ProcessorHarness harness;
        std::unique_ptr<PX_Editor> window;
        juce::int64 clickTime = 0;
    };
}

TEST (WindowBankJump, TheBanksFirstRowStandsWholeAtTheTopOfTheList)
{
    BankJumpWindow f;
    const auto rowsShown = (double) f.list().getViewport()->getViewHeight() / (double) f.list().getRowHeight();
    ASSERT_GT (rowsShown - std::floor (rowsShown), 0.0) << "a list of a whole number of rows hides the fault";

    // Bank C first, as in the report, then every bank, by key and by button.
    for (const char bank : { 'C', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H' })
    {
        SCOPED_TRACE (juce::String::charToString (bank));
        const auto first = (bank - 'A') * 128;

        f.press (juce::KeyPress (bank, juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier, (juce::juce_wchar) bank));
        EXPECT_EQ (f.topRow(), std::make_pair (first, true));
        EXPECT_EQ (f.list().getSelectedRow(), first);

        // Away from the bank, then back by its button.
        f.list().getViewport()->setViewPosition (0, ((bank - 'A' + 4) % 8) * 128 * f.list().getRowHeight() + 7);
        auto* button = f.window->findButton (juce::String ("btnJump2") + bank);
        ASSERT_NE (button, nullptr);
        f.click (*button);
        EXPECT_EQ (f.topRow(), std::make_pair (first, true));
    }
}
