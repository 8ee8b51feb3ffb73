/*
 * Turns file name bytes into valid UTF-8 text and back without losing a byte. Both directions rest
 * on one UTF-8 check, which rejects surrogates: toText can therefore use U+DC80 to U+DCFF as
 * escapes, and toBytes can tell them from real characters. toShownText and holdsInvalidBytes walk
 * the text with the same check, so an escape counts as invalid there too.
 */
#include "platform/PX_FileNameBytes.h"

#include <cstring>

namespace
{
    using NameByte = unsigned char;

    constexpr juce::juce_wchar firstNameEscape = 0xdc80;

    bool isNameContinuation (NameByte b) noexcept { return (b & 0xc0) == 0x80; }

    /** The length of the valid UTF-8 character at s (at most remaining bytes), 0 when the
        byte there starts none: no overlong forms, no surrogates, nothing past U+10FFFF. */
    size_t validCharLength (const NameByte* s, size_t remaining) noexcept
    {
        const NameByte b = s[0];

        if (b < 0x80)
            return 1;

        size_t length = 0;
        NameByte low = 0x80, high = 0xbf;   // the range of the second byte

        // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
        if (b >= 0xc2 && b <= 0xdf)
            length = 2;
        else if (b >= 0xe0 && b <= 0xef)
        {
            length = 3;
            // E0 9F BF would spell U+07FF, which fits in two bytes, so the second byte must start
            // at A0 here.
            low = b == 0xe0 ? 0xa0 : 0x80;
            high = b == 0xed ? 0x9f : 0xbf;
        }
        else if (b >= 0xf0 && b <= 0xf4)
        {
            length = 4;
            low = b == 0xf0 ? 0x90 : 0x80;
            // F4 90 80 80 would be U+110000, one past the last code point.
            high = b == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return 0;

        // The length test comes first, so a character cut off at the end is refused before s[1] is
        // read.
        if (remaining < length || s[1] < low || s[1] > high)
            return 0;

        for (size_t i = 2; i < length; ++i)
            if (! isNameContinuation (s[i]))
                return 0;

        return length;
    }

    /** The byte an escape character at s stands for, or -1 when none stands there. */
    int escapedByteAt (const NameByte* s, size_t remaining) noexcept
    {
        // U+DC80 to U+DCFF in UTF-8: ED B2 80 to ED B3 BF.
        if (remaining >= 3 && s[0] == 0xed && (s[1] == 0xb2 || s[1] == 0xb3) && isNameContinuation (s[2]))
            return ((s[1] - 0xb0) << 6) | (s[2] & 0x3f);

        return -1;
    }

    void appendNameChar (std::string& out, juce::juce_wchar c)
    {
        char buffer[8] = {};
        const auto end = juce::CharPointer_UTF8 (buffer);
        auto writer = end;
        writer.write (c);
        // The length comes from how far the writer moved, as nothing here relies on a terminating
        // zero.
        out.append (buffer, (size_t) (writer.getAddress() - end.getAddress()));
    }

    juce::String nameTextOf (const std::string& utf8)
    {
        return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    }
}

juce::String PX_FileNameBytes::toText (const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return {};

    const auto* s = reinterpret_cast<const NameByte*> (bytes);
    std::string out;
    out.reserve (length + 8);

    for (size_t i = 0; i < length;)
    {
        if (s[i] == 0)
            break;

        if (const auto n = validCharLength (s + i, length - i); n > 0)
        {
            out.append (bytes + i, n);
            i += n;
        }
        else
        {
            // A refused byte is at least 0x80, so E9 becomes U+DCE9. Bytes that already spell an
            // escape, such as ED B2 80, are refused too and escaped one by one, which keeps the
            // round trip exact.
            appendNameChar (out, firstNameEscape + (s[i] - 0x80));
            ++i;
        }
    }

    return nameTextOf (out);
}

std::string PX_FileNameBytes::toBytes (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    const auto* s = reinterpret_cast<const NameByte*> (raw);
    const auto length = std::strlen (raw);
    std::string out;
    out.reserve (length);

    for (size_t i = 0; i < length;)
    {
        if (const auto b = escapedByteAt (s + i, length - i); b >= 0)
        {
            out.push_back ((char) b);
            i += 3;
        }
        else
        {
            // Copying single bytes cannot split a valid character into a false escape, since ED is
            // never a continuation byte.
            out.push_back (raw[i]);
            ++i;
        }
    }

    return out;
}

juce::String PX_FileNameBytes::toShownText (const juce::String& text)
{
    if (! holdsInvalidBytes (text))
        return text;

    const auto* raw = text.toRawUTF8();
    const auto* s = reinterpret_cast<const NameByte*> (raw);
    const auto length = std::strlen (raw);
    std::string out;
    out.reserve (length + 8);

    for (size_t i = 0; i < length;)
    {
        if (escapedByteAt (s + i, length - i) >= 0)
        {
            appendNameChar (out, standIn);
            i += 3;
        }
        else if (const auto n = validCharLength (s + i, length - i); n > 0)
        {
            out.append (raw + i, n);
            i += n;
        }
        else
        {
            appendNameChar (out, standIn);
            ++i;
        }
    }

    return nameTextOf (out);
}

bool PX_FileNameBytes::holdsInvalidBytes (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    const auto* s = reinterpret_cast<const NameByte*> (raw);
    const auto length = std::strlen (raw);

    for (size_t i = 0; i < length;)
    {
        const auto n = validCharLength (s + i, length - i);

        if (n == 0)
            return true;

        i += n;
    }

    return false;
}
