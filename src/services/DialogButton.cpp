/*
 * A push button that draws itself and sends mouse clicks and key presses down one path: the toggle
 * state goes on, clicked() puts it off again, then the listeners are told.
 */
#include "services/DialogButton.h"

namespace lumoDialog
{
    DialogButton::DialogButton (const juce::String& text)
        : juce::Button (text)
    {
        setClickingTogglesState (true);
        setWantsKeyboardFocus (true);
        setMouseClickGrabsKeyboardFocus (true);
    }

    void DialogButton::clickFromKeyboard()
    {
        // Setting a state that is already set notifies nobody, so it is forced off first. The
        // synchronous notification lets the listeners run before this method returns.
        setToggleState (false, juce::dontSendNotification);
        setToggleState (true, juce::sendNotificationSync);
    }

    void DialogButton::clicked()
    {
        // Momentary: off again before the listeners hear the click, so the next one counts.
        setToggleState (false, juce::dontSendNotification);
    }

    void DialogButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        // A quarter of the height, at most 4: an area 10 high gets a radius of 2.5, one of 16 or
        // more gets 4.
        const auto corner = juce::jmin (4.0f, area.getHeight() * 0.25f);

        auto fill = background;
        if (down)
            fill = fill.contrasting (0.25f);
        else if (highlighted)
            fill = fill.contrasting (0.12f);

        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);

        g.setColour (shape.withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
        // The outline doubles in width while the button itself has the keyboard focus.
        g.drawRoundedRectangle (area, corner, hasKeyboardFocus (false) ? 2.0f : 1.0f);

        g.setFont (font.withHeight (juce::jmax (1.0f, (float) getHeight() * fontHeightFactor)));
        g.drawFittedText (getButtonText(), getLocalBounds().reduced (3, 0), juce::Justification::centred, 1, 0.7f);
    }
}
