#pragma once

#include <JuceHeader.h>
#include <vector>

#include "pages/envelope/PX_5P_Env.h"
#include "support/DrawnParts.h"

/** An envelope's points where it draws them, read from the shape it fills: the envelope
    draws into a canvas of its own and is given one that records what is filled on it, so
    every picture it draws from then on is read as drawn (until its owner gives it another
    canvas). Message thread only. */
class ShownEnvelope
{
public:
    /** The envelope is given a recording copy of the backdrop, as setImage gives it one. */
    ShownEnvelope (PX_5P_Env& envelope, const juce::Image& backdrop) : canvas (backdrop) { envelope.setImage (canvas.image); }

    /** The envelope is given a recording copy of the canvas it has: that copy's backdrop
        keeps what the canvas showed at that moment, the shape then drawn included. */
    explicit ShownEnvelope (PX_5P_Env& envelope) : ShownEnvelope (envelope, envelope.getImage()) {}

    /** The top corner of each point in the last picture, in point order: the shape is one
        four-cornered piece from each point to the next (its top, its foot, the next foot,
        the next top). Empty when nothing was drawn. */
    std::vector<juce::Point<float>> points() const
    {
        std::vector<juce::Point<float>> tops;

        if (canvas.shapes->empty())
            return tops;

        const auto pieces = drawnParts::straightOutlines (canvas.shapes->back());

        for (const auto& piece : pieces)
            if (piece.size() == 4)
                tops.push_back (piece[0]);

        if (! pieces.empty() && pieces.back().size() == 4)
            tops.push_back (pieces.back()[3]);

        return tops;
    }

    /** Point k's top corner as last drawn; far outside the envelope when it was not drawn. */
    juce::Point<float> point (int k) const
    {
        const auto tops = points();
        return k >= 0 && k < (int) tops.size() ? tops[(size_t) k] : juce::Point<float> (-1.0e6f, -1.0e6f);
    }

private:
    drawnParts::RecordingCanvas canvas;
};
