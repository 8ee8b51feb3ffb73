#include "plugin/PX_XmlTextGuard.h"

#include <cstring>

// The limits below are those of the framework's XML reader of this version (how deep it
// recurses, what it copies for each reference): another version's reader needs them checked
// again before it is trusted with outside files.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "The XML gate was checked against the framework's reader of version 7.0.5 only: check it against this version's reader, then update this line");

namespace
{
    /** Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) and no
        zero byte: every sequence lies wholly inside the text, so no decoder steps out. */
    bool xmlGuardIsCleanUtf8 (const juce::uint8* s, size_t n) noexcept
    {
        size_t i = 0;

        while (i < n)
        {
            const auto c = s[i];

            if (c == 0)
                return false;

            if (c < 0x80)
            {
                ++i;
                continue;
            }

            size_t extra = 0;
            juce::uint8 low = 0x80, high = 0xbf;   // the range of the second byte

            if (c >= 0xc2 && c <= 0xdf)
            {
                extra = 1;
            }
            else if (c == 0xe0)
            {
                extra = 2;
                low = 0xa0;
            }
            else if (c == 0xed)
            {
                extra = 2;
                high = 0x9f;
            }
            else if (c >= 0xe1 && c <= 0xef)
            {
                extra = 2;
            }
            else if (c == 0xf0)
            {
                extra = 3;
                low = 0x90;
            }
            else if (c == 0xf4)
            {
                extra = 3;
                high = 0x8f;
            }
            else if (c >= 0xf1 && c <= 0xf3)
            {
                extra = 3;
            }
            else
                return false;

            if (extra > n - i - 1)
                return false;

            if (s[i + 1] < low || s[i + 1] > high)
                return false;

            for (size_t k = 2; k <= extra; ++k)
                if ((s[i + k] & 0xc0) != 0x80)
                    return false;

            i += extra + 1;
        }

        return true;
    }

    bool xmlGuardStartsWith (const juce::uint8* s, size_t n, size_t at, const char* prefix) noexcept
    {
        for (size_t k = 0; prefix[k] != 0; ++k)
            if (at + k >= n || s[at + k] != (juce::uint8) prefix[k])
                return false;

        return true;
    }

    constexpr size_t xmlGuardNotFound = ~(size_t) 0;

    /** Position of the first occurrence of what at or after from. */
    size_t xmlGuardFind (const juce::uint8* s, size_t n, size_t from, const char* what) noexcept
    {
        for (size_t i = from; i < n; ++i)
            if (xmlGuardStartsWith (s, n, i, what))
                return i;

        return xmlGuardNotFound;
    }

    /** The reader only warns in debug builds about a header naming another encoding, and
        then reads the bytes as UTF-8 anyway: such text is not ours. */
    bool xmlGuardHeaderNamesUtf (const juce::uint8* s, size_t n)
    {
        size_t start = 0;

        while (start < n && (s[start] == ' ' || s[start] == '\t' || s[start] == '\r' || s[start] == '\n'))
            ++start;

        if (! xmlGuardStartsWith (s, n, start, "<?xml"))
            return true;

        const auto close = xmlGuardFind (s, n, start, "?>");
        const auto end = close == xmlGuardNotFound ? n : close;
        const auto header = juce::String::fromUTF8 (reinterpret_cast<const char*> (s + start), (int) (end - start));
        const auto encoding = header.fromFirstOccurrenceOf ("encoding", false, true)
                                  .fromFirstOccurrenceOf ("=", false, false)
                                  .fromFirstOccurrenceOf ("\"", false, false)
                                  .upToFirstOccurrenceOf ("\"", false, false)
                                  .trim();

        return encoding.isEmpty() || encoding.startsWithIgnoreCase ("utf-");
    }

    bool xmlGuardIsSpace (juce::uint8 c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }
    bool xmlGuardIsNameChar (juce::uint8 c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    size_t xmlGuardSkipSpace (const juce::uint8* s, size_t n, size_t i) noexcept
    {
        while (i < n && xmlGuardIsSpace (s[i]))
            ++i;

        return i;
    }

    /** A character reference at i ("&"): the five named ones or a number of 1 to 0x10FFFF,
        ended by ";". The reader jumps from any other "&" to the next ";" wherever it lies,
        across quotes and tags, so those are refused. Moves i past the reference. */
    bool xmlGuardSkipReference (const juce::uint8* s, size_t n, size_t& i) noexcept
    {
        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (xmlGuardStartsWith (s, n, i + 1, name))
            {
                i += 1 + std::strlen (name);
                return true;
            }
        }

        if (! xmlGuardStartsWith (s, n, i + 1, "#"))
            return false;

        auto k = i + 2;
        const bool hex = k < n && (s[k] == 'x' || s[k] == 'X');
        k += hex ? 1 : 0;

        juce::int64 value = 0;
        int digits = 0;

        for (; k < n && digits <= 8; ++k, ++digits)
        {
            const auto d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) s[k]);

            if (d < 0 || (! hex && d > 9))
                break;

            value = value * (hex ? 16 : 10) + d;
        }

        if (digits == 0 || digits > 8 || k >= n || s[k] != ';' || value < 1 || value > 0x10ffff)
            return false;

        i = k + 1;
        return true;
    }

    /** The text read the way the framework's reader reads it, taking only what it reads
        without a fault: comments, processing instructions and character data passed over
        whole; tags of a name, attributes of a name, "=" and a quoted value, nothing else;
        no declaration; only plain character references. Anything else is refused, so the
        reader and this count always agree on where a tag and a value end. An end tag closes
        one level whatever its name, as in the reader. */
    PX_XmlTextGuard::Verdict xmlGuardCheckStructure (const juce::uint8* s, size_t n, int maxDepth) noexcept
    {
        struct Section
        {
            const char* open;
            const char* close;
        };
        static constexpr Section sections[] = { { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" } };

        int depth = 0;
        size_t i = 0;

        while (i < n)
        {
            if (s[i] == '&')
            {
                if (! xmlGuardSkipReference (s, n, i))
                    return PX_XmlTextGuard::Verdict::notWellFormed;

                continue;
            }

            if (s[i] != '<')
            {
                ++i;
                continue;
            }

            bool passed = false;

            for (const auto& section : sections)
            {
                if (xmlGuardStartsWith (s, n, i, section.open))
                {
                    const auto close = xmlGuardFind (s, n, i + std::strlen (section.open), section.close);

                    if (close == xmlGuardNotFound)
                        return PX_XmlTextGuard::Verdict::notWellFormed;

                    i = close + std::strlen (section.close);
                    passed = true;
                    break;
                }
            }

            if (passed)
                continue;

            // A document type (with its entities) or any other declaration.
            if (xmlGuardStartsWith (s, n, i, "<!"))
                return PX_XmlTextGuard::Verdict::hostile;

            if (xmlGuardStartsWith (s, n, i, "</"))
            {
                // The reader skips to the next ">" whatever lies between.
                const auto close = xmlGuardFind (s, n, i + 2, ">");

                if (close == xmlGuardNotFound)
                    return PX_XmlTextGuard::Verdict::notWellFormed;

                depth = juce::jmax (0, depth - 1);
                i = close + 1;
                continue;
            }

            // A start tag: its name, then attributes, then "/>" or ">".
            i = xmlGuardSkipSpace (s, n, i + 1);
            const auto nameStart = i;

            while (i < n && xmlGuardIsNameChar (s[i]))
                ++i;

            if (i == nameStart)
                return PX_XmlTextGuard::Verdict::notWellFormed;

            for (;;)
            {
                i = xmlGuardSkipSpace (s, n, i);

                if (i >= n)
                    return PX_XmlTextGuard::Verdict::notWellFormed;

                if (xmlGuardStartsWith (s, n, i, "/>"))
                {
                    i += 2;
                    break;
                }

                if (s[i] == '>')
                {
                    if (++depth > maxDepth)
                        return PX_XmlTextGuard::Verdict::hostile;

                    ++i;
                    break;
                }

                const auto attributeStart = i;

                while (i < n && xmlGuardIsNameChar (s[i]))
                    ++i;

                if (i == attributeStart)
                    return PX_XmlTextGuard::Verdict::notWellFormed;

                i = xmlGuardSkipSpace (s, n, i);

                if (i >= n || s[i] != '=')
                    return PX_XmlTextGuard::Verdict::notWellFormed;

                i = xmlGuardSkipSpace (s, n, i + 1);

                if (i >= n || (s[i] != '"' && s[i] != '\''))
                    return PX_XmlTextGuard::Verdict::notWellFormed;

                const auto quote = s[i++];

                while (i < n && s[i] != quote)
                {
                    if (s[i] == '&')
                    {
                        if (! xmlGuardSkipReference (s, n, i))
                            return PX_XmlTextGuard::Verdict::notWellFormed;
                    }
                    else
                    {
                        ++i;
                    }
                }

                if (i >= n)
                    return PX_XmlTextGuard::Verdict::notWellFormed;

                ++i;
            }
        }

        return PX_XmlTextGuard::Verdict::safe;
    }
}

PX_XmlTextGuard::Verdict PX_XmlTextGuard::check (const void* text, size_t numBytes) noexcept
{
    const auto* s = static_cast<const juce::uint8*> (text);

    if (s == nullptr || numBytes == 0)
        return Verdict::notWellFormed;

    if (numBytes > maxTextSize || ! xmlGuardIsCleanUtf8 (s, numBytes))
        return Verdict::hostile;

    const auto structure = xmlGuardCheckStructure (s, numBytes, maxDepth);

    if (structure != Verdict::safe)
        return structure;

    return xmlGuardHeaderNamesUtf (s, numBytes) ? Verdict::safe : Verdict::hostile;
}

bool PX_XmlTextGuard::isSafeText (const void* text, size_t numBytes) noexcept
{
    return check (text, numBytes) == Verdict::safe;
}

PX_XmlTextGuard::Text PX_XmlTextGuard::textOfBinaryXml (const void* data, size_t numBytes) noexcept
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

std::unique_ptr<juce::XmlElement> PX_XmlTextGuard::parseBinaryXml (const void* data, size_t numBytes)
{
    const auto text = textOfBinaryXml (data, numBytes);

    if (text.data == nullptr || ! isSafeText (text.data, text.size))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text.data, (int) text.size));
}
