/*
 * Draws a momentary text button and makes a mouse click and a keyboard answer arrive at its
 * listeners in the same way. Either route switches the toggle state on, JUCE then calls clicked(),
 * which switches it off silently, and after that the listeners run. Painting works from the
 * current size, colours and font alone, so the setters only store a value and repaint.
 */
#include "services/dialogs/DialogButton.h"

namespace lumoDialog
{
    DialogButton::DialogButton (const juce::String& buttonText)
        : juce::Button (buttonText)
    {
        setClickingTogglesState (true);
        setWantsKeyboardFocus (true);
        setMouseClickGrabsKeyboardFocus (true);
    }

    // JUCE ignores setToggleState when the state does not change, so the silent switch to off
    // makes sure that switching on counts as a change. The synchronous notification means the
    // listeners have already run when this returns.
    void DialogButton::clickFromKeyboard()
    {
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
        // A button 22 high leaves 20 after the inset; a quarter of that is 5, so the corner is
        // held at 4. It shrinks only when the area is lower than 16.
        const auto corner = juce::jmin (4.0f, area.getHeight() * 0.25f);

        auto fill = background;
        if (down)
            fill = fill.contrasting (0.25f);
        else if (highlighted)
            fill = fill.contrasting (0.12f);

        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);

        // This colour stays set for the letters drawn at the end, so a disabled button fades its
        // frame and text together.
        g.setColour (shape.withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
        g.drawRoundedRectangle (area, corner, hasKeyboardFocus (false) ? 2.0f : 1.0f);

        // Centre the letters themselves: a font's line box sits low for capitals-only words.
        auto textFont = font.withHeight (juce::jmax (1.0f, (float) getHeight() * fontHeightFactor));
        const auto room = area.reduced (3.0f, 0.0f);
        const auto textWidth = textFont.getStringWidthFloat (getButtonText());
        // Text too wide is squeezed, but never below 0.6 of its normal width: 100 units of text in
        // a room of 80 get 0.8, while in a room of 50 they get 0.6 and run over the sides.
        if (textWidth > room.getWidth() && textWidth > 0.0f)
            textFont = textFont.withHorizontalScale (juce::jmax (0.6f, room.getWidth() / textWidth));

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (textFont, getButtonText(), 0.0f, 0.0f);
        const auto ink = glyphs.getBoundingBox (0, -1, true);
        glyphs.moveRangeOfGlyphs (0, -1, room.getCentreX() - ink.getCentreX(), room.getCentreY() - ink.getCentreY());
        glyphs.draw (g);
    }
}
