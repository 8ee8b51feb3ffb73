// The window input's menu choices hold however the framework's menu and the test's hand
// interleave on a busy machine.

#include <memory>

#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

// The menu's own timer follows the screen's pointer: on a loaded machine it opens a submenu
// before the hand's event on the row arrives (the move waits for the window system). Here the
// pointer rests on the row first, and the submenu is open, when the choice begins.
TEST (WindowInputMenus, ASubmenuOpenedBeforeTheHoverIsChosenFrom)
{
    juce::Component window;
    juce::TextButton opener ("Open");
    window.addAndMakeVisible (opener);
    opener.setBounds (10, 10, 80, 24);
    window.setBounds (100, 100, 200, 120);
    window.addToDesktop (0);
    window.setVisible (true);

    // Shared with the menu's callback, which may outlive a failed test.
    auto chosen = std::make_shared<int> (-1);
    opener.onClick = [&opener, chosen] {
        juce::PopupMenu inner;
        inner.addItem (7, "inner");
        juce::PopupMenu menu;
        menu.addItem (1, "first");
        menu.addSubMenu ("outer", inner);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&opener), [chosen] (int result) { *chosen = result; });
    };

    WindowInput input;
    ASSERT_TRUE (input.click (opener));
    ASSERT_TRUE (WindowInput::waitForMenu());

    juce::Component* row = nullptr;
    for (auto* child : WindowInput::openMenus().getFirst()->getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == "outer")
            row = child;

    ASSERT_NE (row, nullptr);
    juce::Desktop::setMousePosition (row->getScreenBounds().getCentre() + juce::Point<int> (0, 1));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([] { return WindowInput::openMenus().size() == 2; })) << "the resting pointer opens the submenu";

    ASSERT_TRUE (input.chooseFromMenu ({ "outer", "inner" }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([chosen] { return *chosen == 7; })) << *chosen;
}
