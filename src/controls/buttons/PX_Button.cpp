/*
 * Filters mouse events so that only an enabled button's left clicks reach the framework's button,
 * and sets the toggle state without telling listeners.
 */
#include "controls/buttons/PX_Button.h"

PX_Button::PX_Button (const juce::String& buttonText, const juce::Image& image)
    : juce::TextButton (buttonText), PX_FilmStripControl (image)
{
    setName (buttonText);
    setButtonText (buttonText);
    setTriggeredOnMouseDown (true);
    setRepaintsOnMouseActivity (false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

PX_Button::~PX_Button() = default;

void PX_Button::setStateFromIntValue (int value)
{
    // The threshold itself counts as off: with the default of 0, a value of 0 is off and 1 is on.
    setToggleState (value > intToggleThreshold, juce::dontSendNotification);
}

void PX_Button::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled() && e.mods.isLeftButtonDown())
        juce::TextButton::mouseDown (e);
}

void PX_Button::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled() && e.mods.isLeftButtonDown())
        juce::TextButton::mouseDrag (e);
}

void PX_Button::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (e.mods.isLeftButtonDown())
        juce::TextButton::mouseUp (e);

    // Comes after the base class has handled the release, and silently, so listeners hear nothing
    // of the switch back.
    if (momentary && getToggleState())
        setToggleState (false, juce::dontSendNotification);
}

void PX_Button::resized()
{
    juce::TextButton::resized();
    resizeFilmStripImageFor (*this, true);
}
