/*
 * Writes an element tree as XML text through one recursive routine, which sends each piece
 * straight to a stream. The public methods differ only in the header, the layout and the bytes
 * they put around that routine's output. The indentation argument carries the layout down the
 * tree: 0 or more is the column of an element's first line, and -1 keeps an element and everything
 * below it on one line.
 */
#include "core/utils/PX_XmlWriter.h"

#include "core/utils/PX_XmlReader.h"

#include <charconv>
#include <cstring>

namespace
{
    constexpr const char* xmlWriterNewLine = "\r\n";
    constexpr int xmlWriterLineWrapLength = 60;

    /** Characters the framework's writer leaves as they are; every other one is escaped. */
    bool xmlWriterIsPlain (juce::juce_wchar c) noexcept
    {
        // The test for c > 0 is needed because strchr also finds the zero that ends its list, so a
        // zero character would count as plain.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || (c < 0x80 && c > 0 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int) c) != nullptr);
    }

    /** A character reference in decimal, "&#233;", without making a string of it. */
    void xmlWriterReference (juce::OutputStream& out, juce::juce_wchar c)
    {
        // The highest code point, 1114111, has seven digits, so the longest reference takes 10 of
        // the 16 bytes. The end given to to_chars leaves room for the semicolon.
        char text[16] = { '&', '#' };
        const auto end = std::to_chars (text + 2, text + sizeof (text) - 1, (int) c).ptr;
        *end = ';';
        out.write (text, (size_t) (end + 1 - text));
    }

    /** As the framework escapes, but for a carriage return in text, which a reader would
        turn into a line feed. */
    void xmlWriterEscape (juce::OutputStream& out, const juce::String& text, bool escapeNewLines)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            // Steps by whole characters, not bytes, so an accented letter stored as two UTF-8
            // bytes becomes one reference.
            const auto c = p.getAndAdvance();

            if (xmlWriterIsPlain (c))
                out.writeByte ((char) c);
            else if (c == '&')
                out << "&amp;";
            else if (c == '"')
                out << "&quot;";
            else if (c == '>')
                out << "&gt;";
            else if (c == '<')
                out << "&lt;";
            else if (c == '\n' && ! escapeNewLines)
                out.writeByte ((char) c);
            else
                xmlWriterReference (out, c);
        }
    }

    bool xmlWriterHoldsText (const juce::XmlElement& element) noexcept
    {
        // Looks at direct children only; deeper elements are tested when the recursion reaches
        // them.
        for (const auto* child : element.getChildIterator())
            if (child->isTextElement())
                return true;

        return false;
    }

    /** indentation < 0: on one line. An element holding text is written on one line
        whatever the caller's indentation, so nothing is added to its text. */
    void xmlWriterElement (juce::OutputStream& out, const juce::XmlElement& element, int indentation)
    {
        if (element.isTextElement())
        {
            xmlWriterEscape (out, element.getText(), false);
            return;
        }

        if (indentation >= 0)
            out.writeRepeatedByte (' ', (size_t) indentation);

        out.writeByte ('<');
        out << element.getTagName();

        // Counts the "<" but not the blank written before each attribute: a four-letter tag at
        // indentation 2 gives 7, and that blank then puts the name in column 8, right under the
        // first attribute. With indentation -1 the value is not used.
        const auto attributeIndent = (size_t) (indentation + element.getTagName().length() + 1);
        int lineLength = 0;

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            // Tested before an attribute is written, so a line may run past the limit: with
            // attributes of 25 bytes each, three make 75 and the fourth starts a new line.
            if (lineLength > xmlWriterLineWrapLength && indentation >= 0)
            {
                out << xmlWriterNewLine;
                out.writeRepeatedByte (' ', attributeIndent);
                lineLength = 0;
            }

            const auto start = out.getPosition();
            out.writeByte (' ');
            out << element.getAttributeName (i);
            out.write ("=\"", 2);
            // Line feeds are escaped here because an XML parser turns a raw one in an attribute
            // value into a blank.
            xmlWriterEscape (out, element.getAttributeValue (i), true);
            out.writeByte ('"');
            lineLength += (int) (out.getPosition() - start);
        }

        if (element.getNumChildElements() == 0)
        {
            out.write ("/>", 2);
            return;
        }

        out.writeByte ('>');
        // Once -1 is handed down it stays -1 for the whole subtree, even for elements below that
        // hold no text.
        const auto childIndentation = indentation >= 0 && ! xmlWriterHoldsText (element) ? indentation + 2 : -1;

        for (const auto* child : element.getChildIterator())
        {
            if (childIndentation >= 0)
                out << xmlWriterNewLine;

            xmlWriterElement (out, *child, childIndentation);
        }

        if (childIndentation >= 0)
        {
            out << xmlWriterNewLine;
            out.writeRepeatedByte (' ', (size_t) indentation);
        }

        out.write ("</", 2);
        out << element.getTagName();
        out.writeByte ('>');
    }

    constexpr const char* xmlWriterHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

juce::String PX_XmlWriter::toText (const juce::XmlElement& element)
{
    juce::MemoryOutputStream out (2048);
    xmlWriterElement (out, element, -1);
    return out.toUTF8();
}

void PX_XmlWriter::writeDocument (const juce::XmlElement& element, juce::OutputStream& out)
{
    out << xmlWriterHeader << xmlWriterNewLine << xmlWriterNewLine;
    xmlWriterElement (out, element, 0);
    out << xmlWriterNewLine;
}

juce::MemoryBlock PX_XmlWriter::toBinaryXml (const juce::XmlElement& element)
{
    juce::MemoryBlock block;

    {
        // The stream may make the block larger than its contents and trims it when destroyed, so
        // this scope must end before the size is read.
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) PX_XmlReader::binaryXmlMarker);
        // Holds the place of the length, which is known only once the element has been escaped and
        // written.
        out.writeInt (0);
        out << xmlWriterHeader;
        out.writeByte (' ');
        xmlWriterElement (out, element, -1);
        out.writeByte (0);
    }

    // The 9 bytes taken off are the marker, the length field and the closing zero: a block of 100
    // bytes announces 91. The length is stored little-endian at offset 4, as writeInt would store
    // it.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) block.getSize() - 9);
    block.copyFrom (&length, 4, 4);
    return block;
}
