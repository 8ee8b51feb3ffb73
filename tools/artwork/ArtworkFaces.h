#pragma once

// The faces the plug-in carries, made ready to load: the glyphs of every character the
// plug-in shows, taken from the TrueType files once, here, instead of in every process.

#include <JuceHeader.h>

namespace artworkFaces
{
    /** Writes the face of the TrueType file, cut down to the characters the plug-in shows,
        in the form the plug-in reads (src/resources/HL_CarriedFace.h). False, with the
        reason on standard error, if the file does not load or the result differs from
        the whole face in any glyph, width or kerning. */
    bool writeCarriedFace (const juce::File& trueTypeFile, const juce::File& destination);
}
