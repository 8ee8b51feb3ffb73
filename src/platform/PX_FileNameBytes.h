#pragma once

#include <JuceHeader.h>
#include <string>

/** File names as the system keeps them (any bytes but "/" and 0) and as the program's text
    holds them (valid UTF-8). A name such as a Latin-1 "café.syx" is no valid UTF-8, and the
    framework's text reads such bytes inconsistently (a matching name may not match, a
    search may step past the end), so no such name enters a juce::String as it is.

    Each byte that is not part of a valid UTF-8 character becomes one escape character,
    U+DC80 to U+DCFF (a code point that valid UTF-8 never holds), and toBytes turns it back,
    so the name reaches the same file again; toShownText puts a stand-in character in its
    place for the user to see.

    Pure functions, any thread. */
class PX_FileNameBytes
{
public:
    /** The character shown for each byte of a name that is not valid text. */
    static constexpr juce::juce_wchar standIn = 0xfffd;

    /** The program's text for a name or path the system gives as bytes. */
    static juce::String toText (const char* bytes, size_t length);

    /** The system's bytes of a name or path: each escape character becomes its byte again.
        A text that came another way with bytes that are not valid UTF-8 keeps them, so it
        still names its file. */
    static std::string toBytes (const juce::String& text);

    /** The name or path as the user sees it: a stand-in character for each escape, and for
        each byte that is not valid text. A valid name comes back unchanged. */
    static juce::String toShownText (const juce::String& text);

    /** Whether the text holds an escape or a byte that is not valid text. */
    static bool holdsInvalidBytes (const juce::String& text);

private:
    PX_FileNameBytes() = delete;
};
