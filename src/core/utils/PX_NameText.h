#pragma once

#include <JuceHeader.h>

/** Names that come from outside (a file's name, a MIDI port's name, a host's state) and are
    written on into the plug-in's own XML. A file name's bytes may decode to a code point
    that is no character (beyond U+10FFFF, or a UTF-16 surrogate); the framework writes it
    as a character reference that no reader takes, and the whole saved state would be
    refused when it is read back. Such names are cleaned where they enter, and kept short
    enough that everything the plug-in writes of them stays within what it reads. */
class PX_NameText
{
public:
    /** The longest name kept, in characters: a file name is at most 255 bytes. */
    static constexpr int maxLength = 255;
    /** The most bytes the framework's XML writer makes of one character ("&#1114111;"). */
    static constexpr int maxWrittenBytesPerCharacter = 10;
    /** What one cleaned name can take in the plug-in's XML, at most. */
    static constexpr int maxWrittenBytes = maxLength * maxWrittenBytesPerCharacter;

    /** The name with every code point that is no character replaced by U+FFFD, cut to
        maxLength characters. The work is bounded by maxLength, however long the name. */
    static juce::String clean (const juce::String& name);

    /** True for a code point a name keeps: one the plug-in's XML writer writes and its
        reader reads back, U+FFFE, U+FFFF and control characters included. */
    static bool isCharacter (juce::juce_wchar c) noexcept;

private:
    PX_NameText() = delete;
};
