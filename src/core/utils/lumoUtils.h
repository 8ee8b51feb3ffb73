#pragma once

#include <JuceHeader.h>

namespace lumoUtils
{
    /** Small helpers shared by the SysEx building and the MIDI monitor texts. */
    struct Helper
    {
        /** Lower-case hexadecimal, two digits a byte, a blank after every groupSize bytes
            when groupSize is above 0, and one leading "0" when the text's length is odd. */
        static juce::String toHexString (const void* data, int sizeInBytes, int groupSize);
    };
}
