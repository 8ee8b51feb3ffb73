#pragma once

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;
class PX_Slider;

/** Mirrors one slider onto another while coupling is on: the other slider follows without
    notification and its own parameter change goes to the application manager. */
class PX_SliderCoupler : public juce::Slider::Listener
{
public:
    PX_SliderCoupler (IfcProcessor& processor, IfcAppManager& manager, const juce::String& name);
    ~PX_SliderCoupler() override;

    void setSlider1 (PX_Slider* slider);
    void setSlider2 (PX_Slider* slider);
    void setCoupling (bool on) noexcept { coupling = on; }
    bool isCoupled() const noexcept { return coupling; }

    void sliderValueChanged (juce::Slider* slider) override;

private:
    void replace (PX_Slider*& place, PX_Slider* slider);

    bool coupling = false;
    IfcProcessor& processor;
    IfcAppManager& manager;
    juce::String name;
    PX_Slider* slider1 = nullptr;
    PX_Slider* slider2 = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_SliderCoupler)
};
