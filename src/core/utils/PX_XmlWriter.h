#pragma once

#include <JuceHeader.h>

/** The one writer of XML elements as text, for elements of the plug-in's own and for those
    read from outside (a settings file's value, another instance's editor-state block).

    The framework's writer fails on an element that holds text followed by an element with
    children: on one line it hands its stream a null line end (a crash), on several lines it
    puts line ends and indentation into that text. This writer writes what the framework
    writes for every element without text beside child elements, byte for byte, so files
    read as before; an element holding text is written whole on one line, its text and
    children exactly as they are. */
class PX_XmlWriter
{
public:
    /** The element on one line without a header, as the framework's singleLine() and
        withoutHeader() format writes it. */
    static juce::String toText (const juce::XmlElement& element);

    /** A whole document: the UTF-8 header, then the element indented over several lines,
        as the framework's default format writes it. */
    static void writeDocument (const juce::XmlElement& element, juce::OutputStream& out);

    /** The framework's binary XML form of the element, as its processor writes a state:
        marker 0x21324356, int32 length of the text, the header and the element on one line,
        a zero byte. */
    static juce::MemoryBlock toBinaryXml (const juce::XmlElement& element);

private:
    PX_XmlWriter() = delete;
};
