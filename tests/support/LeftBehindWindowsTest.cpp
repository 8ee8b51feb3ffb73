// What one test leaves on the desktop is named, and closed before the next test meets it.

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "services/dialogs/PX_InfoBox.h"
#include "support/LeftBehindWindows.h"
#include "support/ProcessorHarness.h"

TEST (LeftBehindWindows, AModalComponentAndAWindowLeftShowingAreNamedAndClosed)
{
    juce::Component window ("a window left showing"), dialog ("a dialog left modal");
    window.setBounds (100, 100, 200, 120);
    window.addToDesktop (0);
    window.setVisible (true);
    dialog.setBounds (150, 150, 100, 60);
    dialog.addToDesktop (0);
    dialog.setVisible (true);
    dialog.enterModalState (false);

    const auto left = leftBehindWindows::describe();
    EXPECT_TRUE (left.contains ("modal: juce::Component 'a dialog left modal'")) << left;
    EXPECT_TRUE (left.contains ("on the screen: juce::Component 'a window left showing'")) << left;

    leftBehindWindows::close();
    EXPECT_EQ (leftBehindWindows::describe(), juce::String());
    EXPECT_FALSE (dialog.isCurrentlyModal());
    EXPECT_FALSE (window.isOnDesktop() || dialog.isOnDesktop());
}

// A dialog met in the way of a click names what it says, which tells what put it there; so
// does any part of it, such as its button.
TEST (LeftBehindWindows, ADialogAndItsPartsAreNamedWithTheDialogsTexts)
{
    HL_LookAndFeel look;
    PX_InfoBox box (look, "Information...", "The file could not be read.");
    ASSERT_GT (box.getNumChildComponents(), 0);

    for (auto* part : { static_cast<juce::Component*> (&box), box.getChildComponent (0) })
    {
        const auto named = leftBehindWindows::nameOf (part);
        EXPECT_TRUE (named.contains (" in a dialog saying ") && named.contains ("\"The file could not be read.\"")) << named;
    }

    EXPECT_EQ (leftBehindWindows::nameOf (nullptr), "nothing");
}
