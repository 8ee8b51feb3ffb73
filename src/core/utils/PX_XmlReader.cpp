#include "core/utils/PX_XmlReader.h"

#include <cstring>
#include <expat.h>
#include <string>
#include <vector>

namespace
{
    /** Control characters stand in for as these private-use characters while expat reads
        the text, which refuses a reference to them. */
    constexpr juce::uint32 xmlReaderStandInBase = 0xf0000;
    constexpr juce::uint32 xmlReaderNumStandIns = 0x20;

    bool xmlReaderIsDisallowedControl (juce::uint32 c) noexcept
    {
        return c >= 1 && c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    }

    bool xmlReaderStartsWith (const char* s, size_t n, size_t at, const char* prefix) noexcept
    {
        for (size_t k = 0; prefix[k] != 0; ++k)
            if (at + k >= n || s[at + k] != prefix[k])
                return false;

        return true;
    }

    /** Where a comment, character data or processing instruction starting at i ends, past
        its close; i itself when none starts there, n when it is never closed. */
    size_t xmlReaderSkipSection (const char* s, size_t n, size_t i) noexcept
    {
        struct Section
        {
            const char* open;
            const char* close;
        };
        static constexpr Section sections[] = { { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" } };

        for (const auto& section : sections)
        {
            if (! xmlReaderStartsWith (s, n, i, section.open))
                continue;

            for (auto k = i + std::strlen (section.open); k < n; ++k)
                if (xmlReaderStartsWith (s, n, k, section.close))
                    return k + std::strlen (section.close);

            return n;
        }

        return i;
    }

    enum class XmlReaderStandIns
    {
        none,       // nothing to stand in for: the text goes to expat as it is
        made,       // the rewritten text holds stand-ins, to be turned back
        refused     // the text itself holds what would be taken for a stand-in
    };

    /** Rewrites each character reference to a control character that XML does not allow
        into one to its stand-in (outside comments, character data and processing
        instructions, where a reference is no reference). Text that already holds a
        stand-in, as a character or a reference, is refused once anything was rewritten:
        it could not be told apart. */
    XmlReaderStandIns xmlReaderMakeStandIns (const char* s, size_t n, std::string& rewritten)
    {
        bool made = false, holdsStandIn = false;
        size_t copiedUpTo = 0;
        size_t i = 0;

        while (i < n)
        {
            if (s[i] == '<')
            {
                const auto end = xmlReaderSkipSection (s, n, i);
                i = end > i ? end : i + 1;
                continue;
            }

            // A stand-in written as a character: U+F0000 to U+F001F.
            if ((juce::uint8) s[i] == 0xf3 && i + 3 < n && (juce::uint8) s[i + 1] == 0xb0 && (juce::uint8) s[i + 2] == 0x80
                && (juce::uint8) s[i + 3] >= 0x80 && (juce::uint8) s[i + 3] <= 0x9f)
                holdsStandIn = true;

            if (s[i] != '&' || ! xmlReaderStartsWith (s, n, i, "&#"))
            {
                ++i;
                continue;
            }

            auto k = i + 2;
            const bool hex = k < n && s[k] == 'x';
            k += hex ? 1 : 0;
            juce::uint32 value = 0;
            int digits = 0;

            for (; k < n && digits <= 8; ++k, ++digits)
            {
                const auto d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) s[k]);

                if (d < 0 || (! hex && d > 9))
                    break;

                value = value * (hex ? 16u : 10u) + (juce::uint32) d;
            }

            if (digits == 0 || digits > 8 || k >= n || s[k] != ';')
            {
                ++i;
                continue;
            }

            if (value >= xmlReaderStandInBase && value < xmlReaderStandInBase + xmlReaderNumStandIns)
                holdsStandIn = true;

            if (xmlReaderIsDisallowedControl (value))
            {
                rewritten.append (s + copiedUpTo, i - copiedUpTo);
                rewritten += "&#x" + juce::String::toHexString ((int) (xmlReaderStandInBase + value)).toStdString() + ";";
                copiedUpTo = k + 1;
                made = true;
            }

            i = k + 1;
        }

        if (! made)
            return XmlReaderStandIns::none;

        if (holdsStandIn)
            return XmlReaderStandIns::refused;

        rewritten.append (s + copiedUpTo, n - copiedUpTo);
        return XmlReaderStandIns::made;
    }

    juce::String xmlReaderTurnBack (const juce::String& text)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = (juce::uint32) p.getAndAdvance();
            result += (juce::juce_wchar) (c >= xmlReaderStandInBase && c < xmlReaderStandInBase + xmlReaderNumStandIns ? c - xmlReaderStandInBase : c);
        }

        return result;
    }

    /** The element tree built from expat's calls. Children are collected and linked once
        their parent closes: the framework's append walks the whole list each time. */
    struct XmlReaderBuild
    {
        struct Open
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
            std::string text;
        };

        XML_Parser parser = nullptr;
        bool turnBackStandIns = false;
        bool refused = false;
        int numElements = 0;
        std::vector<Open> open;
        std::unique_ptr<juce::XmlElement> root;

        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        juce::String textOf (const char* utf8, size_t numBytes) const
        {
            const auto text = juce::String::fromUTF8 (utf8, (int) numBytes);
            return turnBackStandIns ? xmlReaderTurnBack (text) : text;
        }

        /** Text between elements, as the framework keeps it: whole, unless it is all white space. */
        void flushText (Open& o)
        {
            if (o.text.empty())
                return;

            const auto text = textOf (o.text.data(), o.text.size());
            o.text.clear();

            if (text.containsNonWhitespaceChars())
                o.children.emplace_back (juce::XmlElement::createTextElement (text));
        }

        void start (const XML_Char* name, const XML_Char** attributes)
        {
            if ((int) open.size() >= PX_XmlReader::maxDepth || ++numElements > PX_XmlReader::maxElements)
                return refuse();

            const auto tag = juce::String::fromUTF8 (name);

            if (! juce::XmlElement::isValidXmlName (tag))
                return refuse();

            if (! open.empty())
                flushText (open.back());

            Open o;
            o.element = std::make_unique<juce::XmlElement> (tag);

            int numAttributes = 0;

            for (auto** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2)
            {
                if (++numAttributes > PX_XmlReader::maxAttributes)
                    return refuse();

                const auto attributeName = juce::String::fromUTF8 (a[0]);

                if (! juce::XmlElement::isValidXmlName (attributeName))
                    return refuse();

                o.element->setAttribute (juce::Identifier (attributeName), textOf (a[1], std::strlen (a[1])));
            }

            open.push_back (std::move (o));
        }

        void end()
        {
            if (open.empty())
                return refuse();

            auto o = std::move (open.back());
            open.pop_back();
            flushText (o);

            for (auto it = o.children.rbegin(); it != o.children.rend(); ++it)
                o.element->prependChildElement (it->release());

            if (open.empty())
                root = std::move (o.element);
            else
                open.back().children.push_back (std::move (o.element));
        }

        void characters (const XML_Char* s, int length)
        {
            if (! open.empty() && length > 0)
                open.back().text.append (s, (size_t) length);
        }
    };

    void XMLCALL xmlReaderStart (void* user, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<XmlReaderBuild*> (user)->start (name, attributes);
    }

    void XMLCALL xmlReaderEnd (void* user, const XML_Char*)
    {
        static_cast<XmlReaderBuild*> (user)->end();
    }

    void XMLCALL xmlReaderCharacters (void* user, const XML_Char* s, int length)
    {
        static_cast<XmlReaderBuild*> (user)->characters (s, length);
    }

    /** A document type may declare entities (expanded without end, or loaded from files). */
    void XMLCALL xmlReaderDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<XmlReaderBuild*> (user)->refuse();
    }

    void XMLCALL xmlReaderEntityDeclaration (void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                                             const XML_Char*, const XML_Char*)
    {
        static_cast<XmlReaderBuild*> (user)->refuse();
    }

    int XMLCALL xmlReaderExternalEntity (XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        return XML_STATUS_ERROR;
    }

    /** The bytes are read as UTF-8 whatever the header says: one that names another
        encoding does not describe them. */
    void XMLCALL xmlReaderDeclaration (void* user, const XML_Char*, const XML_Char* encoding, int)
    {
        if (encoding != nullptr && ! juce::String::fromUTF8 (encoding).trim().startsWithIgnoreCase ("utf-"))
            static_cast<XmlReaderBuild*> (user)->refuse();
    }

    struct XmlReaderParserDeleter
    {
        void operator() (XML_ParserStruct* p) const noexcept { XML_ParserFree (p); }
    };
}

std::unique_ptr<juce::XmlElement> PX_XmlReader::parse (const void* text, size_t numBytes)
{
    auto s = static_cast<const char*> (text);

    if (s == nullptr || numBytes == 0 || numBytes > maxTextSize)
        return {};

    // White space before the header, which the framework's reader passes over.
    while (numBytes > 0 && (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n'))
    {
        ++s;
        --numBytes;
    }

    std::string rewritten;
    const auto standIns = xmlReaderMakeStandIns (s, numBytes, rewritten);

    if (standIns == XmlReaderStandIns::refused)
        return {};

    if (standIns == XmlReaderStandIns::made)
    {
        s = rewritten.data();
        numBytes = rewritten.size();
    }

    const std::unique_ptr<XML_ParserStruct, XmlReaderParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
        return {};

    XmlReaderBuild build;
    build.parser = parser.get();
    build.turnBackStandIns = standIns == XmlReaderStandIns::made;

    XML_SetUserData (parser.get(), &build);
    XML_SetElementHandler (parser.get(), xmlReaderStart, xmlReaderEnd);
    XML_SetCharacterDataHandler (parser.get(), xmlReaderCharacters);
    XML_SetStartDoctypeDeclHandler (parser.get(), xmlReaderDoctype);
    XML_SetEntityDeclHandler (parser.get(), xmlReaderEntityDeclaration);
    XML_SetExternalEntityRefHandler (parser.get(), xmlReaderExternalEntity);
    XML_SetXmlDeclHandler (parser.get(), xmlReaderDeclaration);
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    const auto status = XML_Parse (parser.get(), s, (int) numBytes, XML_TRUE);

    if (status != XML_STATUS_OK || build.refused || ! build.open.empty())
        return {};

    return std::move (build.root);
}

std::unique_ptr<juce::XmlElement> PX_XmlReader::parse (const juce::String& text)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

PX_XmlReader::Text PX_XmlReader::textOfBinaryXml (const void* data, size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || numBytes <= 8 || juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMarker)
        return {};

    const auto announced = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (announced <= 0)
        return {};

    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    const auto available = juce::jmin ((size_t) announced, numBytes - 8);
    size_t length = 0;

    while (length < available && text[length] != 0)
        ++length;

    return { text, length };
}

std::unique_ptr<juce::XmlElement> PX_XmlReader::parseBinaryXml (const void* data, size_t numBytes)
{
    const auto text = textOfBinaryXml (data, numBytes);
    return text.data != nullptr ? parse (text.data, text.size) : nullptr;
}
