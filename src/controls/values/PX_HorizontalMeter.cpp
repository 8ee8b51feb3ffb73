/*
 * Draws a bar as long as level over an optional image, with the bar's height and full width taken
 * from the last resize.
 */
#include "controls/values/PX_HorizontalMeter.h"

PX_HorizontalMeter::PX_HorizontalMeter()
{
    setOpaque (true);
}

PX_HorizontalMeter::PX_HorizontalMeter (const PX_HorizontalMeter& other)
    : juce::ImageComponent(),
      decay (other.decay),
      level (other.level),
      barTop (other.barTop),
      barHeight (other.barHeight),
      width (other.width),
      colour (other.colour),
      labelPath (other.labelPath)
{
    setOpaque (true);
    setImage (other.getImage());
    setBounds (other.getBounds());
}

PX_HorizontalMeter::~PX_HorizontalMeter() = default;

void PX_HorizontalMeter::resized()
{
    barTop = 0.05f * (float) getHeight();
    barHeight = 0.9f * (float) getHeight();
    width = (float) getWidth();
}

void PX_HorizontalMeter::paint (juce::Graphics& g)
{
    if (getImage().isValid())
        g.drawImageAt (getImage(), 0, 0);

    juce::Path p (labelPath);
    // A level of 0.5 on a width of 200 gives 100; 1.7 is held at 200.
    p.addRectangle (0.0f, barTop, juce::jlimit (0.0f, 1.0f, level) * width, barHeight);
    // Even-odd filling leaves the label open inside the bar and paints it in colour beyond.
    p.setUsingNonZeroWinding (false);
    g.setColour (colour);
    g.fillPath (p);
}
