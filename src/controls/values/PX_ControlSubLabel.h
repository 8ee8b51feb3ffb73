#pragma once

#include <JuceHeader.h>
#include "controls/values/PX_FilmStripControl.h"

class PX_Slider;

/** The value-name field that stands in a slider's place on a page. */
class PX_ControlSubLabel : public juce::Label,
                           public PX_FilmStripControl
{
public:
    PX_ControlSubLabel (PX_Slider& owner, const juce::Image& image);
    ~PX_ControlSubLabel() override;

    PX_Slider* getSlider() const noexcept { return slider; }

    void resized() override;

private:
    PX_Slider* slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ControlSubLabel)
};
