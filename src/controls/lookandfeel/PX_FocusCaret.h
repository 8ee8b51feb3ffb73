#pragma once

#include <JuceHeader.h>

#include "core/types/PX_WakeCounter.h"

/** The text cursor of the window's text fields: it blinks only while its field has the
    keyboard focus. The framework's cursor keeps its blink timer running in every field,
    focused or not, which woke an untouched window several times a second for nothing.

    Message thread only. */
class PX_FocusCaret : public juce::CaretComponent
{
public:
    static constexpr int blinkIntervalMs = 380;

    explicit PX_FocusCaret (juce::Component* keyFocusOwner)
        : juce::CaretComponent (keyFocusOwner), owner (keyFocusOwner)
    {
    }

    ~PX_FocusCaret() override { blink.stopTimer(); }

    /** The field moved the cursor or gained or lost the focus: shows it and blinks while
        the field has the focus, else hides it and stops blinking. */
    void setCaretPosition (const juce::Rectangle<int>& characterArea) override
    {
        const bool shown = shouldBeShown();
        setVisible (shown);
        setBounds (characterArea.withWidth (2));

        if (shown)
            blink.startTimer (blinkIntervalMs);
        else
            blink.stopTimer();
    }

private:
    bool shouldBeShown() const
    {
        return owner == nullptr || (owner->hasKeyboardFocus (false) && ! owner->isCurrentlyBlockedByAnotherModalComponent());
    }

    struct Blink : juce::Timer
    {
        explicit Blink (PX_FocusCaret& c) : caret (c) {}

        void timerCallback() override
        {
            PX_WakeCounter::note (PX_WakeCounter::Source::caretBlink);

            if (! caret.shouldBeShown())
            {
                caret.setVisible (false);
                stopTimer();
                return;
            }

            caret.setVisible (! caret.isVisible());
        }

        PX_FocusCaret& caret;
    };

    juce::Component* const owner;
    Blink blink { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_FocusCaret)
};
