#pragma once

#include <JuceHeader.h>

namespace lumoDialog
{
    /** The progress bar of a user dialog: a framed bar filled to the job progress, with
        the job's text over it. Message thread only. */
    class DialogProgressBar : public juce::Component
    {
    public:
        DialogProgressBar();

        /** Progress 0 to 1; values outside are held at the ends. */
        void setProgress (double newProgress);
        void setText (const juce::String& newText);

        void setForegroundColour (juce::Colour c)
        {
            foreground = c;
            repaint();
        }
        void setFont (const juce::Font& f)
        {
            font = f;
            repaint();
        }

        void paint (juce::Graphics& g) override;

    private:
        double progress = 0.0;
        juce::String text;
        juce::Colour foreground { juce::Colours::white };
        juce::Font font;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogProgressBar)
    };
}
