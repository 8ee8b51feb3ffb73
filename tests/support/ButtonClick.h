#pragma once

#include <JuceHeader.h>

#include "support/ProcessorHarness.h"

/** Clicks a button the way the framework delivers a click (triggerClick posts it) and runs
    the message loop until the click has reached the button's listeners: for a dialog of a
    window that is not on the screen, where no mouse can reach it. */
inline bool clickAndWait (juce::Button* button)
{
    struct Heard : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { clicked = true; }
        bool clicked = false;
    } heard;

    if (button == nullptr)
        return false;

    const juce::Component::SafePointer<juce::Button> alive (button);
    button->addListener (&heard);
    button->triggerClick();
    const bool delivered = ProcessorHarness::pumpUntil ([&] { return heard.clicked; });

    if (alive != nullptr)
        alive->removeListener (&heard);

    return delivered;
}
