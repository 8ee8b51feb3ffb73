#pragma once

#include <JuceHeader.h>

#include <mutex>
#include <vector>

/** The program's face as the plug-in carries it: the glyphs of the characters the program
    shows, read from memory, with the whole TrueType face behind them for any other text.

    The glyphs, widths and kerning are those the framework's FreeType face gives (the build
    takes them from it), but loading them costs nothing like making that face: its first use
    scans every font file of the system, and it walks every character of the face for the
    kerning of each glyph it loads. A text that holds a character outside the carried ones,
    such as a program name typed by the user, is measured and drawn whole by the TrueType
    face, made the first time such a text comes, so it looks exactly as before. */
class HL_CarriedFace final : public juce::Typeface
{
public:
    /** The face from its carried form and its TrueType file (both must outlive the face), or
        null if the carried form is not one. */
    static juce::Typeface::Ptr create (const void* carried, size_t carriedSize, const void* trueType, size_t trueTypeSize);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

    /** Whether the carried glyphs cover the character; any other goes to the whole face. */
    bool carries (juce::juce_wchar character) const noexcept;

private:
    HL_CarriedFace (const juce::String& family, const juce::String& styleName, std::vector<juce::juce_wchar> characters,
                    juce::Typeface::Ptr glyphs, const void* trueType, size_t trueTypeSize);

    juce::Typeface& faceFor (const juce::String& text);
    juce::Typeface& faceFor (int glyphNumber);
    juce::Typeface& wholeFace();

    const std::vector<juce::juce_wchar> characters; // ascending
    const juce::Typeface::Ptr carried;
    const void* const trueType;
    const size_t trueTypeSize;

    mutable std::mutex wholeLock;
    juce::Typeface::Ptr whole;
};

/** The program's two faces, plain and bold, made when first asked for (an instance that a
    host only creates, scans or restores never shows any text). Hold it with a
    juce::SharedResourcePointer: every holder alive shares one pair, freed with the last
    holder, so no face outlives the framework. */
class HL_ProgramFaces
{
public:
    juce::Typeface::Ptr get (bool bold);

    /** The font with the program's face in place of the one the framework would find for it,
        for a font of the program's family or of the default sans-serif name, whose face the
        framework looks up in the system's fonts (a first look-up scans every font file) and
        finds as the same family: of its styles only "Bold" is one it has, any other falls to
        its plain face. Any other font is returned as it is. */
    juce::Font withProgramFace (const juce::Font& font);

private:
    std::mutex lock;
    bool made = false;
    juce::Typeface::Ptr plain, bold;
};
