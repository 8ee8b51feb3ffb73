#include "core/utils/PX_XmlReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <expat.h>
#include <string>
#include <vector>

static_assert (PX_XmlReader::maxTextSize < 0xffffffffu, "a place in the text fits 32 bits");

namespace
{
    /** A character the writer puts down as a reference (as the framework's writer does)
        that expat refuses: a control character other than tab, line feed and carriage
        return, U+FFFE and U+FFFF. A name may hold any of them: a file's, a port's. */
    bool xmlReaderIsRefusedCharacter (juce::uint32 c) noexcept
    {
        return (c >= 1 && c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xfffe || c == 0xffff;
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

    /** The code point of the four bytes of UTF-8 at p, whose first is 0xf0 or above. */
    juce::uint32 xmlReaderFourByteCharacter (const char* p) noexcept
    {
        return ((juce::uint8) p[0] & 0x07u) << 18 | ((juce::uint8) p[1] & 0x3fu) << 12 | ((juce::uint8) p[2] & 0x3fu) << 6
               | ((juce::uint8) p[3] & 0x3fu);
    }

    /** A character reference ("&#65;", "&#x41;", with any number of leading zeros)
        starting at i: the code point it names (above U+10FFFF when it names none) and
        where it ends, past its ';'. False when none starts there. */
    bool xmlReaderReadReference (const char* s, size_t n, size_t i, juce::uint32& value, size_t& end) noexcept
    {
        constexpr juce::uint32 beyondTheRange = 0x110000;

        if (! xmlReaderStartsWith (s, n, i, "&#"))
            return false;

        auto k = i + 2;
        const bool hex = k < n && s[k] == 'x';
        k += hex ? 1 : 0;
        const auto firstDigit = k;
        value = 0;

        for (; k < n; ++k)
        {
            const auto d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) s[k]);

            if (d < 0 || (! hex && d > 9))
                break;

            value = juce::jmin (beyondTheRange, value * (hex ? 16u : 10u) + (juce::uint32) d);
        }

        if (k == firstDigit || k >= n || s[k] != ';')
            return false;

        end = k + 1;
        return true;
    }

    /** The refused characters' references in a text, and the private characters that stand
        in for them while expat reads it. Each stand-in is a code point the text holds
        nowhere (as a character or a reference), so it turns back into the one character
        it stands for and into nothing else, whatever the text holds beside it. */
    class XmlReaderStandIns
    {
    public:
        /** Finds the references (outside comments, character data and processing
            instructions, where a reference is no reference) and the code points beyond the
            first plane the text holds, as characters or references; true when there are
            references to stand in for. */
        bool find (const char* s, size_t n)
        {
            for (size_t i = 0; i < n;)
            {
                const auto b = (juce::uint8) s[i];
                juce::uint32 value = 0;
                size_t end = 0;

                if (b == '<')
                {
                    end = juce::jmax (i + 1, xmlReaderSkipSection (s, n, i));

                    for (; i < end; ++i)
                        takeCharacterAt (s, n, i);
                }
                else if (b == '&' && xmlReaderReadReference (s, n, i, value, end))
                {
                    if (xmlReaderIsRefusedCharacter (value))
                    {
                        references.push_back ((juce::uint32) i);
                        needed[slotOf (value)] = true;
                    }
                    else
                        take (value);

                    i = end;
                }
                else
                {
                    takeCharacterAt (s, n, i++);
                }
            }

            return ! references.empty();
        }

        /** The text with each reference found rewritten into one to its stand-in; false
            when the text holds every code point that could stand in. No text the plug-in
            writes does: it writes each of them as a reference of at least eight bytes,
            which would take twice the size limit. */
        bool rewrite (const char* s, size_t n, std::string& rewritten)
        {
            if (! chooseStandIns())
                return false;

            rewritten.reserve (n + references.size() * 4);
            size_t copiedUpTo = 0;

            for (const auto start : references)
            {
                juce::uint32 value = 0;
                size_t end = 0;
                xmlReaderReadReference (s, n, start, value, end);
                rewritten.append (s + copiedUpTo, start - copiedUpTo);
                char reference[16] = { '&', '#', 'x' };
                const auto referenceEnd = std::to_chars (reference + 3, reference + sizeof (reference) - 1, standIns[slotOf (value)], 16).ptr;
                *referenceEnd = ';';
                rewritten.append (reference, (size_t) (referenceEnd + 1 - reference));
                copiedUpTo = end;
            }

            rewritten.append (s + copiedUpTo, n - copiedUpTo);
            return true;
        }

        /** The UTF-8 text expat gave, with each stand-in turned back into its character.
            The stand-ins lie beyond the first plane: only sequences of four bytes are
            looked at. */
        juce::String turnBack (const char* utf8, size_t numBytes) const
        {
            std::string result;
            result.reserve (numBytes);
            size_t copiedUpTo = 0;

            for (size_t i = 0; i + 3 < numBytes; ++i)
            {
                const auto b = (juce::uint8) utf8[i];

                if (b < 0xf0)
                    continue;

                const auto c = xmlReaderFourByteCharacter (utf8 + i);
                const auto it = std::lower_bound (turnedBack.begin(), turnedBack.end(), c,
                                                  [] (const StandIn& a, juce::uint32 v) { return a.standIn < v; });

                if (it == turnedBack.end() || it->standIn != c)
                    continue;

                result.append (utf8 + copiedUpTo, i - copiedUpTo);
                char character[4];
                const auto length = juce::CharPointer_UTF8 (character).getBytesRequiredFor ((juce::juce_wchar) it->character);
                juce::CharPointer_UTF8 (character).write ((juce::juce_wchar) it->character);
                result.append (character, length);
                i += 3;
                copiedUpTo = i + 1;
            }

            result.append (utf8 + copiedUpTo, numBytes - copiedUpTo);
            return juce::String::fromUTF8 (result.data(), (int) result.size());
        }

    private:
        struct StandIn
        {
            juce::uint32 standIn, character;
        };

        static constexpr juce::uint32 firstSupplementary = 0x10000;
        static constexpr juce::uint32 firstPrivate = 0xf0000;
        static constexpr juce::uint32 lastCodePoint = 0x10ffff;

        std::vector<juce::uint32> references;   // where each starts
        std::vector<juce::uint64> taken;   // a bit for each code point beyond the first plane the text holds
        std::vector<StandIn> turnedBack;   // sorted by stand-in

        /** The stand-in of each refused character: of a control character at its own
            number, of U+FFFE and U+FFFF behind them. */
        static constexpr size_t numSlots = 0x22;
        std::array<juce::uint32, numSlots> standIns {};
        std::array<bool, numSlots> needed {};

        static size_t slotOf (juce::uint32 character) noexcept { return character < 0x20 ? character : 0x20 + (character - 0xfffe); }

        void take (juce::uint32 c)
        {
            if (c < firstSupplementary || c > lastCodePoint)
                return;

            if (taken.empty())
                taken.resize ((lastCodePoint + 1 - firstSupplementary) / 64);

            taken[(c - firstSupplementary) / 64] |= (juce::uint64) 1 << ((c - firstSupplementary) % 64);
        }

        bool isTaken (juce::uint32 c) const noexcept
        {
            return ! taken.empty() && (taken[(c - firstSupplementary) / 64] & ((juce::uint64) 1 << ((c - firstSupplementary) % 64))) != 0;
        }

        /** A character of four bytes in UTF-8 starting at i is taken. */
        void takeCharacterAt (const char* s, size_t n, size_t i)
        {
            if ((juce::uint8) s[i] >= 0xf0 && i + 3 < n)
                take (xmlReaderFourByteCharacter (s + i));
        }

        /** The stand-ins are the first code points the text does not hold from U+F0000
            (private use) on, then from U+10000. */
        bool chooseStandIns()
        {
            size_t slot = 0;
            const auto skipUnneeded = [&] { while (slot < needed.size() && ! needed[slot]) ++slot; };
            skipUnneeded();

            // U+nFFFE and U+nFFFF are no characters.
            const juce::uint32 ranges[][2] = { { firstPrivate, lastCodePoint }, { firstSupplementary, firstPrivate - 1 } };

            for (const auto& range : ranges)
            {
                for (auto c = range[0]; c <= range[1] && slot < needed.size(); ++c)
                {
                    if ((c & 0xfffe) == 0xfffe || isTaken (c))
                        continue;

                    standIns[slot] = c;
                    turnedBack.push_back ({ c, slot < 0x20 ? (juce::uint32) slot : 0xfffe + (juce::uint32) (slot - 0x20) });
                    ++slot;
                    skipUnneeded();
                }
            }

            if (slot < needed.size())
                return false;

            std::sort (turnedBack.begin(), turnedBack.end(), [] (const StandIn& a, const StandIn& b) { return a.standIn < b.standIn; });
            return true;
        }
    };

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
        const XmlReaderStandIns* standIns = nullptr;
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
            return standIns != nullptr ? standIns->turnBack (utf8, numBytes) : juce::String::fromUTF8 (utf8, (int) numBytes);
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

    XmlReaderStandIns standIns;
    std::string rewritten;
    const bool standingIn = standIns.find (s, numBytes);

    if (standingIn)
    {
        if (! standIns.rewrite (s, numBytes, rewritten))
            return {};

        s = rewritten.data();
        numBytes = rewritten.size();
    }

    const std::unique_ptr<XML_ParserStruct, XmlReaderParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
        return {};

    XmlReaderBuild build;
    build.parser = parser.get();
    build.standIns = standingIn ? &standIns : nullptr;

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
