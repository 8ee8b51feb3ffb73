#pragma once

#include <JuceHeader.h>
#include <memory>

class PX_ShapeButton;

/** The about box: the about picture inside a frame whose top band carries the title cut
    out of it, the version line, and a Close button. The dialog presenter builds it, gives
    it its colours, font, size, picture and version, and closes it when Close is clicked. */
class HL_About : public juce::ImageComponent
{
public:
    explicit HL_About (const juce::String& title);
    ~HL_About() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The fill behind the picture; the Close button stays white whatever the colour. */
    void setBackgroundColour (juce::Colour colour);
    /** The frame and the Close button's text. */
    void setFrameColour (juce::Colour colour);
    /** The font of the title and the version line; the Close button takes its bold form. */
    void setFont (const juce::Font& font);
    void setButtonListener (juce::Button::Listener* listener);
    void setVersionText (const juce::String& text);

    static constexpr float sideBand = 5.0f;
    static constexpr float topBand = 20.0f;

private:
    juce::String versionText;
    juce::Colour backgroundColour { juce::Colours::lightgrey };
    juce::Colour frameColour { juce::Colours::darkgrey };
    juce::Font font;
    std::unique_ptr<PX_ShapeButton> closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_About)
};
