// Cuts the carried face down to the characters the plug-in shows, in the framework's
// serialised typeface form, so that the plug-in loads its glyphs from memory instead of
// making the framework's FreeType face, whose first use scans every font file of the system
// and which walks every character of the face for the kerning of each glyph it loads.
//
// The glyphs come from the framework's own FreeType face, loaded here once: the outlines,
// widths and kerning amounts are its very numbers, so text looks and measures the same.
// Only the kerning pairs whose second character is outside the set are dropped: the plug-in
// draws any text holding such a character with the whole face.

#include "ArtworkFaces.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
    /** Every character the plug-in's own texts use: printable ASCII and Latin-1, the
        controls a text may hold (tab and line breaks, which the layout measures too), the
        modifier circumflex of program names, the replacement character that stands for a
        name's unreadable bytes, and the punctuation, arrows and signs of common texts. */
    std::vector<juce::juce_wchar> carriedCharacters()
    {
        std::vector<juce::juce_wchar> set { 0x09, 0x0a, 0x0d };

        for (juce::juce_wchar c = 0x20; c <= 0x7e; ++c)
            set.push_back (c);
        for (juce::juce_wchar c = 0xa0; c <= 0xff; ++c)
            set.push_back (c);

        for (juce::juce_wchar c : { 0x02c6, 0x02dc, 0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
                                    0x2026, 0x20ac, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0xfffd })
            set.push_back (c);

        return set;
    }

    bool fail (const char* what, const juce::File& file)
    {
        std::fprintf (stderr, "%s: %s\n", file.getFullPathName().toRawUTF8(), what);
        return false;
    }

    // The character coding of the serialised typeface: UTF-16 units.
    juce::juce_wchar copyCharacter (juce::InputStream& in, juce::OutputStream* out)
    {
        auto n = (juce::uint32) (juce::uint16) in.readShort();
        if (out != nullptr)
            out->writeShort ((short) n);

        if (n >= 0xd800 && n <= 0xdfff)
        {
            const auto low = (juce::uint32) (juce::uint16) in.readShort();
            if (out != nullptr)
                out->writeShort ((short) low);
            n = 0x10000 + (((n - 0xd800) << 10) | (low - 0xdc00));
        }

        return (juce::juce_wchar) n;
    }

    void copyFloats (juce::InputStream& in, juce::OutputStream& out, int count)
    {
        for (int i = 0; i < count; ++i)
            out.writeInt (in.readInt()); // the bits, untouched
    }

    /** Copies one path of juce::Path::writePathToStream; false at a byte that is not one. */
    bool copyPath (juce::InputStream& in, juce::OutputStream& out)
    {
        while (! in.isExhausted())
        {
            const auto marker = in.readByte();
            out.writeByte (marker);

            switch (marker)
            {
                case 'n':
                case 'z':
                case 'c': break;
                case 'm':
                case 'l': copyFloats (in, out, 2); break;
                case 'q': copyFloats (in, out, 4); break;
                case 'b': copyFloats (in, out, 6); break;
                case 'e': return true;
                default: return false;
            }
        }

        return false;
    }

    /** The whole serialised face with only the kerning pairs inside the set, uncompressed. */
    bool keepKerningInside (juce::InputStream& in, juce::OutputStream& out, const std::vector<juce::juce_wchar>& set)
    {
        out.writeString (in.readString());
        out.writeBool (in.readBool());
        out.writeBool (in.readBool());
        copyFloats (in, out, 1);
        copyCharacter (in, &out);

        // Every character of the set has its glyph: none fell back to another face.
        const auto numGlyphs = in.readInt();
        if (numGlyphs != (int) set.size())
            return false;
        out.writeInt (numGlyphs);
        for (int i = 0; i < numGlyphs; ++i)
        {
            copyCharacter (in, &out);
            copyFloats (in, out, 1);
            if (! copyPath (in, out))
                return false;
        }

        struct Pair
        {
            juce::juce_wchar first, second;
            int amountBits;
        };
        std::vector<Pair> kept;
        const auto numPairs = in.readInt();
        for (int i = 0; i < numPairs && ! in.isExhausted(); ++i)
        {
            const auto first = copyCharacter (in, nullptr);
            const auto second = copyCharacter (in, nullptr);
            const auto amountBits = in.readInt();
            if (std::binary_search (set.begin(), set.end(), second))
                kept.push_back ({ first, second, amountBits });
        }

        out.writeInt ((int) kept.size());
        for (const auto& pair : kept)
        {
            out.writeShort ((short) pair.first);
            out.writeShort ((short) pair.second);
            out.writeInt (pair.amountBits);
        }

        return true;
    }

    float advance (juce::Typeface& face, const juce::String& text)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (text, glyphs, offsets);
        return offsets[1];
    }

    /** Whether the cut face gives every glyph, width and kerning of the set as the whole does. */
    bool sameAsWhole (juce::Typeface& cut, juce::Typeface& whole, const std::vector<juce::juce_wchar>& set)
    {
        if (cut.getAscent() != whole.getAscent() || cut.getDescent() != whole.getDescent())
            return false;

        for (auto c : set)
        {
            juce::Path a, b;
            if (! cut.getOutlineForGlyph ((int) c, a) || ! whole.getOutlineForGlyph ((int) c, b) || a != b)
                return false;

            const auto single = juce::String::charToString (c);
            for (auto next : set)
                if (advance (cut, single + juce::String::charToString (next)) != advance (whole, single + juce::String::charToString (next)))
                    return false;
        }

        return true;
    }
}

bool artworkFaces::writeCarriedFace (const juce::File& trueTypeFile, const juce::File& destination)
{
    juce::MemoryBlock trueType;
    if (! trueTypeFile.loadFileAsData (trueType))
        return fail ("cannot read", trueTypeFile);

    auto whole = juce::Typeface::createSystemTypefaceFor (trueType.getData(), trueType.getSize());
    auto* loader = dynamic_cast<juce::CustomTypeface*> (whole.get());
    if (loader == nullptr || whole->getName().isEmpty())
        return fail ("not a face the framework loads", trueTypeFile);

    // Measuring the characters loads their glyphs, and the face serialises what it loaded.
    const auto set = carriedCharacters();
    juce::String all;
    for (auto c : set)
        all += juce::String::charToString (c);
    whole->getStringWidth (all);

    juce::MemoryOutputStream serialised;
    loader->writeToStream (serialised);

    juce::MemoryInputStream compressed (serialised.getData(), serialised.getDataSize(), false);
    juce::GZIPDecompressorInputStream in (compressed);
    juce::MemoryOutputStream cut;
    if (! keepKerningInside (in, cut, set))
        return fail ("the serialised face lacks a glyph or has a form this program does not know", trueTypeFile);

    // What the plug-in reads (see HL_CarriedFace): the family and style names the whole face
    // has, the characters in ascending order, then the serialised typeface.
    juce::MemoryOutputStream out;
    out.writeString ("HolvarinFace 1");
    out.writeString (whole->getName());
    out.writeString (whole->getStyle());
    out.writeInt ((int) set.size());
    for (auto c : set)
        out.writeInt ((int) c);
    const auto typefaceStart = out.getPosition();
    {
        juce::GZIPCompressorOutputStream gzip (out, 9);
        gzip.write (cut.getData(), cut.getDataSize());
    }

    juce::MemoryInputStream readBack (static_cast<const char*> (out.getData()) + typefaceStart,
                                      out.getDataSize() - (size_t) typefaceStart, false);
    juce::CustomTypeface carried (readBack);
    if (! sameAsWhole (carried, *whole, set))
        return fail ("the cut face differs from the whole face", trueTypeFile);

    if (! destination.replaceWithData (out.getData(), out.getDataSize()))
        return fail ("cannot write", destination);

    return true;
}
