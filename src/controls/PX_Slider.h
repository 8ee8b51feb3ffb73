#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

/** The knob, switch or value menu of one catalogue entry. */
class PX_Slider : public juce::Slider
{
public:
    PX_Slider (juce::uint16 parameter = 0, int code = 0) : parameterNumber (parameter), pageCode (code) {}

    juce::uint16 getParameterNumber() const noexcept { return parameterNumber; }
    int getPageCode() const noexcept { return pageCode; }

private:
    juce::uint16 parameterNumber;
    int pageCode;
};
