// What one test leaves on the desktop is named, and closed before the next test meets it.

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
