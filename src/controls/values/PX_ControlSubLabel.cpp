/*
 * Passes each new size of the label on to its slider's menu items and to its film strip, whose
 * frames lie side by side.
 */
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_Slider.h"

PX_ControlSubLabel::PX_ControlSubLabel (PX_Slider& owner, const juce::Image& image)
    : juce::Label ({}, {}), PX_FilmStripControl (image), slider (&owner)
{
    setOpaque (false);
}

PX_ControlSubLabel::~PX_ControlSubLabel() = default;

void PX_ControlSubLabel::resized()
{
    juce::Label::resized();
    slider->adaptMenuItemsToBounds (getLocalBounds());
    resizeFilmStripImageFor (*this, false);
}
