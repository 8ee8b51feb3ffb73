#pragma once

#include "controls/buttons/PX_Button.h"
#include "resources/HL_CarriedFace.h"

/** A button whose text is drawn as a shape inside a rounded frame: off, a solid plate with
    the text cut out; on, an outline ring with solid text. Reports its help index while
    the mouse moves over it and can show a small notification square. */
class PX_ShapeButton : public PX_Button
{
public:
    PX_ShapeButton (const juce::String& text, int helpIndex);
    ~PX_ShapeButton() override;

    void setFont (const juce::Font& newFont) { shapeFont = newFont; }
    void setFontHeightScalingFactor (float factor) noexcept { fontHeightScalingFactor = factor; }
    void setJustificationType (juce::Justification j) noexcept { justification = j; }
    void setShapeColor (juce::Colour c) noexcept { shapeColour = c; }
    void setBackgroundColor (juce::Colour c) noexcept { backgroundFill = c; }
    void setBackgroundImage (const juce::Image& image) { background = image; }
    void showFocusState (bool show) noexcept { showFocus = show; }
    void showNotification (bool show);
    void setNotificationColor (juce::Colour c);

    void mouseMove (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    float fontHeightScalingFactor = 0.55f;
    bool showFocus = false;
    bool notification = false;
    juce::Path shape;
    juce::Font shapeFont;
    juce::SharedResourcePointer<HL_ProgramFaces> programFaces; // stands in for the default face
    juce::Colour backgroundFill { 0xffffffff };
    juce::Colour shapeColour { 0xff000000 };
    juce::Image background;
    juce::Justification justification { juce::Justification::centred };
    juce::Colour notificationColour { 0x00000000 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ShapeButton)
};
