#pragma once

#include <JuceHeader.h>

/** A one-line activity bar with its label cut out of a filled field. */
class PX_HorizontalMeter : public juce::ImageComponent
{
public:
    PX_HorizontalMeter();
    PX_HorizontalMeter (const PX_HorizontalMeter& other);
    ~PX_HorizontalMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    float decay = 0.05f;
    float level = 0.0f;
    float barTop = 0.0f;
    float barHeight = 0.0f;
    float width = 0.0f;
    juce::Colour colour;
    juce::Path labelPath;

private:
    JUCE_LEAK_DETECTOR (PX_HorizontalMeter)
};
