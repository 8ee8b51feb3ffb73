#pragma once

#include <JuceHeader.h>

/** The value box of every slider; its type alone tells the drawing what it is. */
class SliderLabelComponent : public juce::Label
{
public:
    SliderLabelComponent() : juce::Label ({}, {}) {}
};
