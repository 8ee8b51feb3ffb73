#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "services/dialogs/PX_DialogHandler.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

/** A dialog answered as the user answers it: over an instance's window on the (virtual)
    screen, its buttons clicked at their place and its keys pressed where the focus is,
    with WindowInput. Message thread only. */
namespace dialogOnScreen
{
    /** Puts the window (built as the host builds it) on the screen, where the mouse and the
        keys reach it, and waits until it shows there. */
    inline testing::AssertionResult showWindow (juce::Component& window)
    {
        window.addToDesktop (0);
        window.setVisible (true);

        if (! ProcessorHarness::pumpUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }))
            return testing::AssertionFailure() << "the window does not show on the screen";

        return testing::AssertionSuccess();
    }

    /** A click on the veil the dialog lays over its window, beside the dialog's panel: the
        window takes the keyboard focus and the overlay keeps it, so a key pressed next goes
        to the dialog as a whole, not to a field or a button of it. Fails when no dialog is
        on the screen. */
    inline testing::AssertionResult clickBeside (PX_DialogHandler& dialogs, WindowInput& input)
    {
        auto* panel = dialogs.getDialogComponent();
        const juce::Component::SafePointer<juce::Component> veil (panel != nullptr ? panel->getParentComponent() : nullptr);

        if (veil == nullptr || ! ProcessorHarness::pumpUntil ([&] { return veil == nullptr || veil->isShowing(); }) || veil == nullptr)
            return testing::AssertionFailure() << "no dialog is on the screen";

        return input.click (*veil, { 4, 4 });
    }
}
