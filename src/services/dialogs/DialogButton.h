#pragma once

#include <JuceHeader.h>

namespace lumoDialog
{
    /** The text button of the dialog panels and the overlay: a rounded field in the
        background colour with its text and frame in the shape colour. It acts as a
        momentary switch: a click (or switching it on with notification, which is how the
        Return key answers a dialog) toggles it on, tells the listeners, and it falls back
        to off at once, so every click is heard. */
    class DialogButton : public juce::Button
    {
    public:
        explicit DialogButton (const juce::String& text);

        void setBackgroundColour (juce::Colour c)
        {
            background = c;
            repaint();
        }
        void setShapeColour (juce::Colour c)
        {
            shape = c;
            repaint();
        }
        void setTextFont (const juce::Font& f)
        {
            font = f;
            repaint();
        }
        /** The text is drawn at this fraction of the button's height. */
        void setFontHeightScalingFactor (float f)
        {
            fontHeightFactor = f;
            repaint();
        }
        /** Switches the button on with a synchronous click message, as a mouse click would. */
        void clickFromKeyboard();

    protected:
        using juce::Button::clicked;
        void clicked() override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        juce::Colour background { juce::Colours::darkgrey }, shape { juce::Colours::white };
        juce::Font font;
        float fontHeightFactor = 0.65f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogButton)
    };
}
