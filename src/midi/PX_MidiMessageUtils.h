#pragma once

#include <JuceHeader.h>

/** The one-line monitor texts of MIDI messages, as the status line shows them. */
class PX_MidiMessageUtils
{
public:
    /** Sets text to the monitor text of the message whose first numBytes bytes are given
        and which is totalSize bytes long. For a message of a kind without a monitor text
        (program change, clock, Song Position Pointer and the like) the text is left as the
        caller passed it. A System Exclusive message of 100 bytes or more needs only its
        size, so a caller (a port, which must not allocate) may keep just the first 100
        bytes of any message. */
    static void toString (const juce::uint8* data, int numBytes, int totalSize, juce::String& text);

    /** From this size on a System Exclusive message is shown by its size alone. */
    static constexpr int longSysExSize = 100;
};
