#pragma once

#include <JuceHeader.h>

/** The one reader of XML that comes from outside the plug-in: the host state, the settings
    file, the editor-state block (which carries the hot keys) and any other file.

    The framework's own XML reader is not made for hostile text (it expands entities without
    a limit, can loop for good on a processing instruction inside an element, recurses once a
    level), so text goes to expat, a parser built and fuzzed for hostile input, and is turned
    into the framework's element tree here. Refused are a document type or any entity
    declaration (so no entity is ever expanded and no external one is loaded), text that is
    not well-formed XML, bytes that are not UTF-8, a zero byte, a header that names an
    encoding other than a UTF one, more than maxDepth levels, more than maxTextSize bytes,
    more than maxElements elements and more than maxAttributes attributes on one element.
    Text between elements becomes text elements as the framework keeps them: white space
    alone is dropped, other text is kept whole.

    Character references to characters that XML does not allow (control characters other
    than tab, line feed and carriage return; U+FFFE and U+FFFF) are what the framework's
    writer, and the plug-in's, make of such characters in a name; they are read back as
    those characters, whatever else the text holds, so every state the plug-in wrote reads
    back as it was written. */
class PX_XmlReader
{
public:
    /** Deeper than any element the plug-in writes, far below what exhausts a stack. */
    static constexpr int maxDepth = 16;
    /** Larger than any text the plug-in hands it: a settings element, one value of a
        settings file (the memory-block texts, which may take megabytes, are never XML). */
    static constexpr size_t maxTextSize = 4 * 1024 * 1024;
    /** Far more elements than any text the plug-in writes holds. */
    static constexpr int maxElements = 65536;
    /** Far more attributes than any element the plug-in writes has (the framework looks each
        one up along a list, so a few thousand would make reading an element slow). */
    static constexpr int maxAttributes = 256;
    /** The marker the framework puts before the text of its binary XML block. */
    static constexpr juce::uint32 binaryXmlMarker = 0x21324356;

    /** The element of numBytes bytes of text; null when the text is refused. */
    static std::unique_ptr<juce::XmlElement> parse (const void* text, size_t numBytes);
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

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
        form or its text is refused. */
    static std::unique_ptr<juce::XmlElement> parseBinaryXml (const void* data, size_t numBytes);

private:
    PX_XmlReader() = delete;
};
