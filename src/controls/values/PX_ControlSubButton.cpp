/*
 * Builds the button from its text and strip, keeping a non-owning slider pointer.
 */
#include "controls/values/PX_ControlSubButton.h"

PX_ControlSubButton::PX_ControlSubButton (PX_Slider& owner, const juce::String& buttonText, const juce::Image& image)
    : PX_Button (buttonText, image), slider (&owner)
{
}

PX_ControlSubButton::~PX_ControlSubButton() = default;
