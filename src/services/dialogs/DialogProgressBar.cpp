/*
 * Paints a progress fill, its frame and an optional line of text, in that order so the text stays
 * readable on top. The setters repaint only on a real change, so a job may report the same value
 * often at little cost. Mouse clicks pass through to whatever lies behind.
 */
#include "services/dialogs/DialogProgressBar.h"

namespace lumoDialog
{
    DialogProgressBar::DialogProgressBar()
    {
        setOpaque (false);
        setInterceptsMouseClicks (false, false);
    }

    void DialogProgressBar::setProgress (double newProgress)
    {
        // A NaN would slip through the limits and differ from every stored value, so anything not
        // finite becomes 0 first; that includes positive infinity, which does not count as full.
        newProgress = juce::jlimit (0.0, 1.0, std::isfinite (newProgress) ? newProgress : 0.0);
        if (newProgress != progress)
        {
            progress = newProgress;
            repaint();
        }
    }

    void DialogProgressBar::setText (const juce::String& newText)
    {
        if (newText != text)
        {
            text = newText;
            repaint();
        }
    }

    void DialogProgressBar::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        const auto corner = juce::jmin (3.0f, area.getHeight() * 0.3f);

        g.setColour (foreground.withAlpha (0.45f));
        g.fillRoundedRectangle (area.withWidth (area.getWidth() * (float) progress), corner);

        g.setColour (foreground);
        g.drawRoundedRectangle (area, corner, 1.0f);

        if (text.isNotEmpty())
        {
            g.setFont (font);
            g.drawFittedText (text, getLocalBounds().reduced (4, 0), juce::Justification::centred, 1, 0.6f);
        }
    }
}
