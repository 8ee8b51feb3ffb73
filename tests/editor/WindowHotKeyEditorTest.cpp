// The hot-key editor as the user opens it (the More menu's "Hotkeys" through the window's
// peer) and reads it: every row's text whole beside the scroll bar, the two-line mode texts
// with their lines apart.

#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "editor/window/PX_Editor.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/hotkeys/HotKeysManagerComponent.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorHarness.h"

namespace
{
    struct HotKeyEditorOnScreen
    {
        HotKeyEditorOnScreen()
        {
            window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
            window->addToDesktop (0);
            window->setVisible (true);
            ProcessorHarness::pump (30);
        }

        ~HotKeyEditorOnScreen()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            harness.processor().getDialogHandler().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
            ProcessorHarness::pump (10);
        }

        /** A left click as the mouse gives it, through the peer of the component's window. */
        void click (juce::Component& target)
        {
            auto* top = target.getTopLevelComponent();
            auto* peer = top->getPeer();
            ASSERT_NE (peer, nullptr);

            // The window system hands the window its focus when it gets round to it.
            if (! peer->isFocused())
                peer->grabFocus();
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([peer] { return peer->isFocused(); }));
            const auto at = top->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
            clickTime = juce::jmax (juce::Time::currentTimeMillis(), clickTime + 50);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clickTime);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clickTime + 5);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clickTime + 10);
            ProcessorHarness::pump (20);
        }

        /** The open popup menu's window and the place of its entry that reads the text
            among its entries; -1 when no open menu has it. */
        std::pair<juce::Component*, int> menuEntry (const juce::String& text)
        {
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* menu = desktop.getComponent (i); menu != nullptr && menu->isVisible())
                {
                    int place = 0;
                    for (auto* item : menu->getChildren())
                        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && item->isVisible())
                        {
                            if (handler->getTitle() == text)
                                return { menu, place };
                            ++place;
                        }
                }

            return { nullptr, -1 };
        }

        /** A key as the window system delivers it to a window. */
        static void press (juce::Component& window, const juce::KeyPress& key)
        {
            window.getPeer()->handleKeyPress (key);
            ProcessorHarness::pump (5);
        }

        lumoHotKeys::HotKeysManagerComponent* openEditor()
        {
            click (componentLookup::named<PX_ShapeButton> (*window, "btnMore"));
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return menuEntry ("Hotkeys").first != nullptr; }));

            // Down to the entry, as the keys do it, and return.
            if (const auto [menu, place] = menuEntry ("Hotkeys"); menu != nullptr)
            {
                for (int i = 0; i <= place; ++i)
                    press (*menu, juce::KeyPress (juce::KeyPress::downKey));
                press (*menu, juce::KeyPress (juce::KeyPress::returnKey));
            }

            lumoHotKeys::HotKeysManagerComponent* editor = nullptr;
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
                editor = dynamic_cast<lumoHotKeys::HotKeysManagerComponent*> (harness.processor().getDialogHandler().getDialogComponent());
                return editor != nullptr && editor->isShowing();
            }));
            return editor;
        }

        ProcessorHarness harness;
        std::unique_ptr<PX_Editor> window;
        juce::int64 clickTime = 0;
    };

    /** The rows of pixels of an image that hold the text's colour. */
    std::vector<bool> inkRows (const juce::Image& image, juce::Colour text)
    {
        std::vector<bool> rows ((size_t) image.getHeight(), false);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth() && ! rows[(size_t) y]; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                rows[(size_t) y] = std::abs (c.getBrightness() - text.getBrightness()) < 0.25f && c.getAlpha() > 128;
            }

        return rows;
    }
}

TEST (HotKeyEditorWindow, EveryRowShowsItsTextsWholeBesideTheScrollBar)
{
    HotKeyEditorOnScreen f;
    auto* editor = f.openEditor();
    ASSERT_NE (editor, nullptr);

    auto& viewport = componentLookup::named<juce::Viewport> (*editor, "HotKeyComponent");
    const auto rows = componentLookup::findAll<lumoHotKeys::HotKeyComponent> (*editor);
    ASSERT_GT ((int) rows.size(), 70);
    EXPECT_TRUE (viewport.getVerticalScrollBar().isVisible());

    for (auto* rowShown : rows)
    {
        auto& row = *rowShown;
        SCOPED_TRACE (row.getNameCell().getText());

        // Nothing of a row under the scroll bar or past the panel.
        EXPECT_LE (row.getRight(), viewport.getViewWidth());

        for (auto* cell : { &row.getKeyCell(), &row.getModeCell(), &row.getNameCell() })
        {
            const auto font = cell->getFittedFont();
            const auto area = cell->getBorderSize().subtractedFrom (cell->getLocalBounds()).toFloat();
            const auto lines = juce::StringArray::fromLines (cell->getText());

            for (auto& line : lines)
                EXPECT_LE (font.getStringWidthFloat (line), area.getWidth() + 0.01f) << line;

            EXPECT_LE (font.getHeight() * ((float) (lines.size() - 1) * lumoHotKeys::HotKeyLabel::lineSpacing + 1.0f), area.getHeight() + 0.01f);
            // Only where the cell's own face does not fit is it smaller.
            EXPECT_GE (font.getHeight(), cell->getFont().getHeight() * 0.6f) << cell->getText();
        }
    }

    // The two lines of a mode text stand apart on the screen, inside their cell.
    int twoLineRows = 0;
    for (auto* row : rows)
    {
        auto& cell = row->getModeCell();
        if (juce::StringArray::fromLines (cell.getText()).size() != 2)
            continue;

        ++twoLineRows;
        SCOPED_TRACE (cell.getText());
        const auto ink = inkRows (cell.createComponentSnapshot (cell.getLocalBounds()), cell.findColour (juce::Label::textColourId));
        int bands = 0, widestGap = 0, gap = 0;

        for (size_t y = 0; y < ink.size(); ++y)
        {
            if (ink[y] && (y == 0 || ! ink[y - 1]))
            {
                if (bands > 0)
                    widestGap = juce::jmax (widestGap, gap);
                ++bands;
            }
            gap = ink[y] ? 0 : gap + 1;
        }

        EXPECT_EQ (bands, 2);
        EXPECT_GE (widestGap, 4);
        EXPECT_FALSE (ink.front());
        EXPECT_FALSE (ink.back());
    }
    EXPECT_GT (twoLineRows, 5);
}
