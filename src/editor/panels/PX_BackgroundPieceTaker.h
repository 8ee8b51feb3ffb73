#pragma once

#include <JuceHeader.h>

/** A panel that draws itself over the piece of the window's background under it: the
    window hands each such panel its piece on every layout or theme change, without having
    to know which panel it is. */
class PX_BackgroundPieceTaker
{
public:
    virtual ~PX_BackgroundPieceTaker() = default;

    /** Takes the background piece under the panel and recolours the panel's parts. */
    virtual void setImage (const juce::Image& piece) = 0;
};
