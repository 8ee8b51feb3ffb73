#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

/** Clicks into the field until it has the keyboard focus (three clicks at most), as a user
    clicks again into a field that shows no caret. */
inline testing::AssertionResult clickUntilFocused (WindowInput& input, juce::Component& field)
{
    for (int attempt = 0; attempt < 3 && ! field.hasKeyboardFocus (true); ++attempt)
        if (auto clicked = input.click (field); ! clicked)
            return clicked;

    if (ProcessorHarness::pumpUntil ([&] { return field.hasKeyboardFocus (true); }))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "the click left the focus outside the field";
}
