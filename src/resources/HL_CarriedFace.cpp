/*
 * Builds a typeface from the carried glyph data and sends each request either to those glyphs or
 * to the whole TrueType face. create() checks the data from front to back before any object
 * exists; after that the two faceFor() overloads choose by the ascending character list, for a
 * whole text or for one glyph. wholeFace() makes the second face under a lock on first need.
 * HL_ProgramFaces makes the plain and the bold face together and puts them into fonts, using the
 * TrueType file alone where create() gives null.
 */
#include "resources/HL_CarriedFace.h"
#include "resources/HL_Resources.h"

#include <algorithm>

namespace
{
    constexpr const char* carriedFaceMark = "HolvarinFace 1";
}

juce::Typeface::Ptr HL_CarriedFace::create (const void* carriedData, size_t carriedSize, const void* trueTypeData, size_t trueTypeDataSize)
{
    if (carriedData == nullptr || carriedSize == 0 || trueTypeData == nullptr || trueTypeDataSize == 0)
        return nullptr;

    // Written by the build's artwork program: a mark, the family and style names, the
    // carried characters in ascending order, then the framework's serialised typeface.
    juce::MemoryInputStream in (carriedData, carriedSize, false);
    if (in.readString() != carriedFaceMark)
        return nullptr;

    // Each read starts where the last one ended, so the order of these lines is the layout of the
    // data.
    const auto family = in.readString();
    const auto styleName = in.readString();
    const auto count = in.readInt();
    // Checked before memory is reserved: a count of 1000 needs at least 4000 bytes to follow, so a
    // damaged count cannot ask for more than the data could fill. The product is taken in 64 bits
    // and cannot overflow.
    if (family.isEmpty() || count <= 0 || (juce::int64) count * 4 > in.getNumBytesRemaining())
        return nullptr;

    std::vector<juce::juce_wchar> characters;
    characters.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const auto c = (juce::juce_wchar) in.readInt();
        // The list must rise strictly, without duplicates, because carries() searches it by
        // halving and would miss characters in an unsorted one.
        if (c <= 0 || (! characters.empty() && c <= characters.back()))
            return nullptr;
        characters.push_back (c);
    }

    // The typeface takes up the stream right behind the last character. The name it brings must
    // equal the family read above.
    juce::Typeface::Ptr glyphs (new juce::CustomTypeface (in));
    if (glyphs->getName() != family)
        return nullptr;

    return new HL_CarriedFace (family, styleName, std::move (characters), glyphs, trueTypeData, trueTypeDataSize);
}

HL_CarriedFace::HL_CarriedFace (const juce::String& family, const juce::String& styleName, std::vector<juce::juce_wchar> carriedCharacters,
                                juce::Typeface::Ptr glyphs, const void* trueTypeData, size_t trueTypeDataSize)
    : juce::Typeface (family, styleName),
      characters (std::move (carriedCharacters)),
      carried (std::move (glyphs)),
      trueType (trueTypeData),
      trueTypeSize (trueTypeDataSize)
{
}

bool HL_CarriedFace::carries (juce::juce_wchar character) const noexcept
{
    return std::binary_search (characters.begin(), characters.end(), character);
}

juce::Typeface& HL_CarriedFace::wholeFace()
{
    // Two callers may need the face at once; the lock lets one of them make it. Once set it is not
    // replaced, so the reference may be used after the lock is released.
    std::lock_guard<std::mutex> guard (wholeLock);
    if (whole == nullptr)
        whole = juce::Typeface::createSystemTypefaceFor (trueType, trueTypeSize);
    return *whole;
}

juce::Typeface& HL_CarriedFace::faceFor (const juce::String& text)
{
    // One character outside the list sends the entire text to the whole face, so its widths and
    // kerning come from one source. An empty text gets the carried face.
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (! carries (t.getAndAdvance()))
            return wholeFace();

    return *carried;
}

// A glyph number comes without its text, so the choice is made anew: in a text measured by the
// whole face, a carried "A" still gets its outline from the carried one.
juce::Typeface& HL_CarriedFace::faceFor (int glyphNumber)
{
    // Both faces number a glyph by its character.
    return carries ((juce::juce_wchar) glyphNumber) ? *carried : wholeFace();
}

// The two faces share their metrics: the carried one is cut from the whole.
float HL_CarriedFace::getAscent() const { return carried->getAscent(); }
// Asking the carried face keeps a mere look at the metrics from making the whole face.
float HL_CarriedFace::getDescent() const { return carried->getDescent(); }
float HL_CarriedFace::getHeightToPointsFactor() const { return carried->getHeightToPointsFactor(); }

float HL_CarriedFace::getStringWidth (const juce::String& text)
{
    return faceFor (text).getStringWidth (text);
}

void HL_CarriedFace::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    faceFor (text).getGlyphPositions (text, glyphs, xOffsets);
}

bool HL_CarriedFace::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    return faceFor (glyphNumber).getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* HL_CarriedFace::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    return faceFor (glyphNumber).getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}

//==============================================================================
namespace
{
    juce::Typeface::Ptr carriedOrWholeFace (const void* carried, int carriedSize, const void* trueType, int trueTypeSize)
    {
        if (auto face = HL_CarriedFace::create (carried, (size_t) carriedSize, trueType, (size_t) trueTypeSize))
            return face;

        return juce::Typeface::createSystemTypefaceFor (trueType, (size_t) trueTypeSize);
    }
}

juce::Typeface::Ptr HL_ProgramFaces::get (bool wantBold)
{
    std::lock_guard<std::mutex> guard (lock);

    // The flag and not the pointers tells that the work is done, so a creation that gave null is
    // not tried again.
    if (! made)
    {
        plain = carriedOrWholeFace (Resource::carriedFacePlainData(), Resource::carriedFacePlainSize(),
                                    Resource::fontPlainData(), Resource::fontPlainSize());
        bold = carriedOrWholeFace (Resource::carriedFaceBoldData(), Resource::carriedFaceBoldSize(),
                                   Resource::fontBoldData(), Resource::fontBoldSize());
        made = true;
    }

    return wantBold ? bold : plain;
}

juce::Font HL_ProgramFaces::withProgramFace (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    // The default name is compared first because get() makes both faces if they are not there yet.
    if (name != juce::Font::getDefaultSansSerifFontName() && name != get (false)->getName())
        return font;

    // A font built from a face starts with default measures, so height, scale, kerning and
    // underline are copied from the given font.
    auto result = juce::Font (get (font.getTypefaceStyle() == "Bold"))
                      .withHeight (font.getHeight())
                      .withHorizontalScale (font.getHorizontalScale())
                      .withExtraKerningFactor (font.getExtraKerningFactor());
    result.setUnderline (font.isUnderlined());
    return result;
}
