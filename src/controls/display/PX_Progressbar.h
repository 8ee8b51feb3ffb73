#pragma once

#include <JuceHeader.h>
#include <memory>

#include "controls/values/PX_HorizontalMeter.h"
#include "core/bus/PX_MessageListener.h"
#include "resources/HL_CarriedFace.h"

class HL_LookAndFeel;

/** The status line: short texts that stay about five seconds, a progress value with its
    percentage and, optionally, the "MIDI IN" and "MIDI OUT" activity meters. */
class PX_Progressbar : public juce::ImageComponent,
                       public PX_MessageListener,
                       private juce::Timer
{
public:
    PX_Progressbar (float meterFraction, bool withMeters);
    ~PX_Progressbar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void doubleValueMessageCallback (double value) override;
    void midiActivityMessageCallback (float inLevel, float outLevel, const juce::String& text) override;
    void textMessageCallback (const juce::String& text) override;

    void setBackgroundColour (juce::Colour c) noexcept { backgroundColour = c; }
    void setForegroundColour (juce::Colour c) noexcept { foregroundColour = c; }
    void setMeterColour (juce::Colour c);
    void setImage (const juce::Image& image);
    void preRenderOutput();

    /** One 50 ms tick; the timer calls it. */
    void timerCallback() override;

    /** The colour the text is drawn in: the foreground, unless it merges with what lies under the text. */
    juce::Colour readableTextColour (const HL_LookAndFeel& lookAndFeel) const;
    /** The average colour under the text area. */
    juce::Colour getTextBackground() const;

private:
    void startTicking();

    int elapsed = 0;
    bool repaintFlag = false;
    bool meters;
    float meterFraction;
    double progress = 0.0;
    juce::String text;
    juce::Colour backgroundColour, foregroundColour, meterColour;
    juce::Font font;
    juce::SharedResourcePointer<HL_ProgramFaces> programFaces; // stands in for the default face
    juce::Rectangle<float> percentageArea, textArea;
    std::unique_ptr<PX_HorizontalMeter> meterIn, meterOut;
    juce::Path outputPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_Progressbar)
};
