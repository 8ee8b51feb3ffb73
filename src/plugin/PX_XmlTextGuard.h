#pragma once

#include <JuceHeader.h>

/** The one gate for XML from outside the plug-in: the host state, the settings file and the
    editor-state block (which carries the hot keys) pass through it before the framework's
    XML reader sees them.

    That reader expands document-type entities recursively without a limit (a hundred
    bytes overflow the stack), reads files that external entities name, decodes UTF-8
    without checking that a sequence is complete (an attribute of invalid bytes that is
    never closed runs off the end of the buffer) and recurses once for each element level.
    So text is taken only when it is valid UTF-8 without zero bytes, holds no document type
    or other "<!" declaration (comments and character data excepted), names no encoding but
    a UTF one in its header, has tags of names and quoted values only, uses only plain
    character references (the reader jumps from any other "&" to the next ";", across
    quotes and tags) and nests no deeper than maxDepth. Everything the framework writes for
    this plug-in passes; the checks are linear in the text. */
class PX_XmlTextGuard
{
public:
    /** Deeper than any element the plug-in writes, far below what exhausts a stack. */
    static constexpr int maxDepth = 16;
    /** Larger than any text the plug-in hands it: a settings element, one value of a
        settings file (the memory-block texts, which may take megabytes, are never XML). */
    static constexpr size_t maxTextSize = 4 * 1024 * 1024;
    /** The marker the framework puts before the text of its binary XML block. */
    static constexpr juce::uint32 binaryXmlMarker = 0x21324356;

    /** What the gate makes of a text. Only safe text may reach the framework's reader.
        The other two are both refused; they differ in what the caller tells: hostile text
        (bytes that are no UTF-8, a zero byte, a declaration, too deep, too large, another
        encoding) is an attack or a badly damaged source, text that is merely not well
        formed is what a cut or garbled file gives. */
    enum class Verdict
    {
        safe,
        notWellFormed,
        hostile
    };

    /** The verdict on numBytes bytes of text (a zero byte among them is hostile). */
    static Verdict check (const void* text, size_t numBytes) noexcept;

    /** check() == Verdict::safe. */
    static bool isSafeText (const void* text, size_t numBytes) noexcept;

    /** The XML text inside the framework's binary XML form (marker 0x21324356, int32
        length n, the text): as the framework reads it, at most n bytes, no more than the
        data holds, ending before the first zero byte. Null data when the block is not in
        that form or announces no text. */
    struct Text
    {
        const char* data = nullptr;
        size_t size = 0;
    };
    static Text textOfBinaryXml (const void* data, size_t numBytes) noexcept;

    /** The element of a block in the binary XML form; null when the block is not in that
        form, when its text is refused or when it is not well-formed XML. */
    static std::unique_ptr<juce::XmlElement> parseBinaryXml (const void* data, size_t numBytes);

private:
    PX_XmlTextGuard() = delete;
};
