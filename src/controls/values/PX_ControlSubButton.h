#pragma once

#include "controls/buttons/PX_Button.h"

class PX_Slider;

/** The on/off switch face that stands in a slider's place on a page. */
class PX_ControlSubButton : public PX_Button
{
public:
    PX_ControlSubButton (PX_Slider& owner, const juce::String& text, const juce::Image& image);
    ~PX_ControlSubButton() override;

    PX_Slider* getSlider() const noexcept { return slider; }

private:
    PX_Slider* slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ControlSubButton)
};
