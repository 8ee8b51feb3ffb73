#include "librarian/files/PX_ProgramFileFormat.h"

#include "librarian/files/PX_ByteCursor.h"
#include "core/programs/PX_Program.h"

#include <limits>

const juce::String PX_ProgramFileFormat::damagedText ("The file is damaged or incomplete");

namespace
{
    using Format = PX_ProgramFileFormat;

    juce::String damaged (const juce::String& where)
    {
        return Format::damagedText + " (" + where + ").";
    }

    // A stored length as the number of bytes it announces; false when it announces a negative
    // number or more bytes than remain.
    bool readLength (PX_ByteCursor& in, bool newLayout, size_t& count)
    {
        int stored = 0;

        if (! in.readInt32 (stored))
            return false;

        const juce::int64 announced = newLayout ? (juce::int64) stored : (juce::int64) stored + 1;

        if (announced < 0 || (juce::uint64) announced > (juce::uint64) in.getRemaining())
            return false;

        count = (size_t) announced;
        return true;
    }

    bool readData (PX_ByteCursor& in, bool newLayout, juce::MemoryBlock& target)
    {
        size_t count = 0;

        if (! readLength (in, newLayout, count))
            return false;

        target = Format::fitProgramBlock (in.getCurrent(), count);
        return in.skip (count);
    }

    bool readComment (PX_ByteCursor& in, bool newLayout, juce::String& target)
    {
        size_t count = 0;

        if (! readLength (in, newLayout, count))
            return false;

        target = Format::decodeComment (in.getCurrent(), count);
        return in.skip (count);
    }

    bool readBookmark (PX_ByteCursor& in, Format::Record& record)
    {
        juce::uint8 b = 0;

        if (! in.readByte (b))
            return false;

        record.hasBookmark = true;
        record.bookmark = b != 0;
        return true;
    }

    bool readHeader (PX_ByteCursor& in, int& version)
    {
        return in.readInt32 (version) && in.skip (1);
    }

    /** True when the bytes are UTF-8 as the standard has it. The framework's check also takes
        overlong forms (C1 A0 for a "`"), surrogates and the like, which it then keeps as they
        are: such a text counts fewer bytes than it holds, so a writer that stores its byte
        count and then that many of its bytes would cut it. */
    bool isWellFormedUtf8 (const juce::uint8* bytes, size_t size) noexcept
    {
        for (size_t i = 0; i < size;)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            size_t length = 0;
            juce::uint8 low = 0x80, high = 0xbf;   // the range of the second byte

            // clang-format off
            if (lead >= 0xc2 && lead <= 0xdf)                   length = 2;
            else if (lead == 0xe0)                              { length = 3; low = 0xa0; }
            else if (lead == 0xed)                              { length = 3; high = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef)              length = 3;
            else if (lead == 0xf0)                              { length = 4; low = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3)              length = 4;
            else if (lead == 0xf4)                              { length = 4; high = 0x8f; }
            else                                                return false;
            // clang-format on

            if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
                return false;

            for (size_t k = 2; k < length; ++k)
                if ((bytes[i + k] & 0xc0) != 0x80)
                    return false;

            i += length;
        }

        return true;
    }

    /** The text without the byte-order marks before it: a mark is no part of a text, and a
        writer's UTF-8 of one that began with it would read back without it. */
    juce::String withoutLeadingMarks (const juce::String& text)
    {
        auto start = text.getCharPointer();

        while (*start == 0xfeff)
            ++start;

        return start == text.getCharPointer() ? text : juce::String (start);
    }

    /** Each byte its own character, as an older tool's 8-bit text is read. */
    juce::String eightBitText (const juce::uint8* bytes, size_t size)
    {
        std::vector<juce::juce_wchar> characters (size + 1, 0);

        for (size_t i = 0; i < size; ++i)
            characters[i] = (juce::juce_wchar) bytes[i];

        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    // Data and comment of a program record; false when either does not fit.
    bool readProgram (PX_ByteCursor& in, bool newLayout, Format::Record& record)
    {
        return readData (in, newLayout, record.data) && readComment (in, newLayout, record.comment);
    }
}

juce::String PX_ProgramFileFormat::decodeComment (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || size == 0)
        return {};

    // A program keeps only its first characters; a file may announce megabytes of comment,
    // so only what is kept is decoded, and in one pass.
    constexpr auto maxCharacters = (size_t) PX_Program::maxCommentLength;

    // UTF-16 with its byte-order mark is decoded as such; everything else is UTF-8.
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        // The mark, then one character for each 16-bit unit.
        const auto needed = juce::jmin (size, 2 + 2 * maxCharacters);
        return textFromData (data, needed).substring (0, (int) maxCharacters);
    }

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    size_t length = 0;

    while (length < size && bytes[length] != 0)
        ++length;

    const auto* text = reinterpret_cast<const char*> (bytes);

    // The whole text decides the encoding, as it always has; the check is linear.
    if (isWellFormedUtf8 (bytes, length))
    {
        // Valid, so every character lies wholly inside the text.
        juce::CharPointer_UTF8 end (text);
        const auto* limit = text + length;

        for (size_t n = 0; n < maxCharacters && end.getAddress() < limit; ++n)
            ++end;

        return withoutLeadingMarks (juce::String::fromUTF8 (text, (int) (end.getAddress() - text)));
    }

    // Not UTF-8 (an older tool's 8-bit text): each byte is its own character.
    return eightBitText (bytes, juce::jmin (length, maxCharacters));
}

juce::String PX_ProgramFileFormat::textFromData (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return {};

    const bool utf16 = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));

    if (! utf16)
    {
        // Text that is no well-formed UTF-8 (an overlong form, a surrogate, a code point beyond
        // U+10FFFF, an older tool's 8-bit text) is 8-bit text, each byte its own character, as
        // a program file's comment is read: the framework would take some of these for UTF-8
        // and read the others as Windows-1252, where five bytes become a bell character.
        const auto bom = size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf ? (size_t) 3 : 0;
        size_t length = bom;

        while (length < size && bytes[length] != 0)
            ++length;

        const auto* text = bytes + bom;
        length -= bom;

        if (! isWellFormedUtf8 (text, length))
            return eightBitText (text, length);

        return withoutLeadingMarks (juce::String::fromUTF8 (reinterpret_cast<const char*> (text), (int) length));
    }

    // Read unit by unit from the bytes, wherever they lie, up to a zero unit: a surrogate pair
    // is one character, and a surrogate without its partner, which no text holds and which
    // would make the text no UTF-8 once written, reads as U+FFFD.
    const bool bigEndian = bytes[0] == 0xfe;
    const auto unitAt = [bytes, bigEndian] (size_t i) {
        return bigEndian ? ((juce::uint32) bytes[i] << 8) | bytes[i + 1] : ((juce::uint32) bytes[i + 1] << 8) | bytes[i];
    };
    const auto isSurrogate = [] (juce::uint32 u) { return u >= 0xd800 && u <= 0xdfff; };
    std::vector<juce::juce_wchar> characters;
    characters.reserve (size / 2);

    for (size_t i = 2; i + 1 < size; i += 2)
    {
        const auto unit = unitAt (i);

        if (unit == 0)
            break;

        if (unit <= 0xdbff && isSurrogate (unit) && i + 3 < size && unitAt (i + 2) >= 0xdc00 && unitAt (i + 2) <= 0xdfff)
        {
            characters.push_back ((juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (unitAt (i + 2) - 0xdc00)));
            i += 2;
            continue;
        }

        characters.push_back (isSurrogate (unit) ? (juce::juce_wchar) 0xfffd : (juce::juce_wchar) unit);
    }

    characters.push_back (0);
    return withoutLeadingMarks (juce::String (juce::CharPointer_UTF32 (characters.data())));
}

juce::MemoryBlock PX_ProgramFileFormat::fitProgramBlock (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    juce::MemoryBlock block ((size_t) programSize, true);
    block.copyFrom (data, 0, juce::jmin (size, (size_t) programSize));
    return block;
}

juce::String PX_ProgramFileFormat::readSingleFile (const void* data, size_t size, SingleFile& result)
{
    PX_ByteCursor in (data, size);

    if (! readHeader (in, result.version))
        return damaged ("no header");

    if (! readProgram (in, isNewLayout (result.version), result.single))
        return damaged ("the program record");

    if (result.single.data.isEmpty())
        return damaged ("no program data");

    return {};
}

juce::String PX_ProgramFileFormat::readMultiFile (const void* data, size_t size, MultiFile& result)
{
    PX_ByteCursor in (data, size);

    if (! readHeader (in, result.version))
        return damaged ("no header");

    const bool newLayout = isNewLayout (result.version);

    if (! readData (in, newLayout, result.multi.data) || result.multi.data.isEmpty())
        return damaged ("the Multi data");

    result.parts.assign ((size_t) numParts, {});

    for (int p = 0; p < numParts; ++p)
        if (! readProgram (in, newLayout, result.parts[(size_t) p]))
            return damaged ("part " + juce::String (p + 1));

    if (! readComment (in, newLayout, result.multi.comment))
        return damaged ("the Multi comment");

    // The splitter tail is optional; a few stray bytes after the comment are no tail.
    int count = 0;

    if (in.getRemaining() >= 4 && in.readInt32 (count) && count > 0)
    {
        if (count > numParts || in.getRemaining() < (size_t) count * 4 + 1)
            return damaged ("the input splitter targets");

        for (int i = 0; i < count; ++i)
        {
            int target = 0;
            in.readInt32 (target);

            if (target < 0 || target >= numParts)
                return damaged ("an input splitter target outside the parts");

            result.splitterTargets.add (target);
        }

        in.readByte (result.splitterMessageType);
        result.hasSplitter = true;
    }

    return {};
}

juce::String PX_ProgramFileFormat::readCollectionFile (const void* data, size_t size, int maxRecords, CollectionFile& result)
{
    PX_ByteCursor in (data, size);

    if (! readHeader (in, result.version) || ! in.readInt32 (result.storedCount))
        return damaged ("no header");

    const bool newLayout = isNewLayout (result.version);
    // A record holds at least its two lengths, so a count beyond that is a lie.
    if (result.storedCount < 0 || (juce::uint64) result.storedCount * 8 > (juce::uint64) in.getRemaining())
        return damaged ("the number of programs");

    const int wanted = juce::jlimit (0, result.storedCount, maxRecords);
    result.records.clear();
    result.records.reserve ((size_t) wanted);

    for (int i = 0; i < wanted; ++i)
    {
        Record record;

        if (! readProgram (in, newLayout, record) || record.data.isEmpty())
            return damaged ("program " + juce::String (i + 1));

        result.records.push_back (std::move (record));
    }

    return {};
}

juce::String PX_ProgramFileFormat::readSessionFile (const void* data, size_t size, bool loadMultis, SessionFile& result)
{
    PX_ByteCursor in (data, size);

    if (! readHeader (in, result.version))
        return damaged ("no header");

    const int v = result.version;
    result.newLayout = isNewLayout (v);

    if (result.newLayout)
    {
        result.binary = in.getCurrent();
        result.binarySize = in.getRemaining();
        return {};
    }

    result.singles.assign ((size_t) numSingles, {});

    for (int i = 0; i < numSingles; ++i)
    {
        auto& record = result.singles[(size_t) i];
        int stored = 0;

        if (! in.readInt32 (stored))
            return damaged ("Single " + juce::String (i));

        // A Single without data cannot be restored; its index tells the user where.
        if (stored < 0)
            return "Unexpected block length for Singleprogram " + juce::String (i);

        const size_t count = (size_t) stored + 1;

        if (count > in.getRemaining())
            return damaged ("Single " + juce::String (i));

        record.data = fitProgramBlock (in.getCurrent(), count);
        in.skip (count);

        if (! readComment (in, false, record.comment) || ! readBookmark (in, record))
            return damaged ("Single " + juce::String (i));
    }

    result.multisRead = loadMultis;

    if (! loadMultis)
        return {};

    result.partsInitialised = v >= 2000 && v <= 2009;
    result.multis.assign ((size_t) numMultis, {});

    if (! result.partsInitialised)
        result.parts.assign ((size_t) (numMultis * numParts), {});

    for (int m = 0; m < numMultis; ++m)
    {
        auto& multi = result.multis[(size_t) m];
        const auto where = "Multi " + juce::String (m);

        if (! readData (in, false, multi.data))
            return damaged (where);

        if (! result.partsInitialised)
        {
            for (int p = 0; p < numParts; ++p)
            {
                auto& part = result.parts[(size_t) (m * numParts + p)];

                if (! readProgram (in, false, part) || (v >= 2011 && ! readBookmark (in, part)))
                    return damaged (where + ", part " + juce::String (p + 1));
            }
        }

        if (! readComment (in, false, multi.comment))
            return damaged (where);

        if (versionValue (v) > 2000 && ! readBookmark (in, multi))
            return damaged (where);
    }

    return {};
}
