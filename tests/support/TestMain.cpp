#include <JuceHeader.h>
#include <gtest/gtest.h>

// One framework context for the whole test run: message manager, timers and posted
// messages work in every test; nothing needs a display unless a test opens a window.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
