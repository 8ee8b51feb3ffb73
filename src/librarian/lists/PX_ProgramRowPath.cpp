/*
 * Builds a list row as a single path and fills it in one go. addProgramRow turns the boxes, marks
 * and program state of a row into shapes and glyph outlines through the smaller helpers, and
 * fillRow then paints the result. An area covered an odd number of times is filled and one covered
 * an even number of times is left open, so adding the same shape twice erases it. Nothing is kept
 * between calls.
 */
#include "librarian/lists/PX_ProgramRowPath.h"

#include "core/programs/PX_Program.h"
#include "resources/HL_CarriedFace.h"

namespace PX_ProgramRowPath
{
    juce::Font rowFont (const juce::Font& base, float rowHeight, bool bold, bool italic)
    {
        int style = juce::Font::plain;
        if (bold) style |= juce::Font::bold;
        if (italic) style |= juce::Font::italic;
        // A new style drops the face: the framework would look the font up among the
        // system's fonts, which the program's face spares.
        juce::SharedResourcePointer<HL_ProgramFaces> faces;
        // A 20 pixel row gives a 16 pixel font; a row height of 0 still gives 1, so the font never
        // gets a zero height.
        return faces->withProgramFace (base.withHeight (juce::jmax (1.0f, 0.8f * rowHeight)).withStyle (style));
    }

    void addText (juce::Path& path, const juce::String& text, const juce::Font& font,
                  juce::Rectangle<float> box, juce::Justification justification)
    {
        if (text.isEmpty() || box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
            return;

        juce::GlyphArrangement glyphs;
        // Text that is still too wide when squeezed to 0.7 is cut with an ellipsis, which keeps it
        // out of the next column.
        glyphs.addFittedText (font, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                              justification, 1, 0.7f);
        juce::Path outlines;
        glyphs.createPath (outlines);
        path.addPath (outlines);
    }

    void addTriangle (juce::Path& path, float left, float top, float right, float midY, float bottom)
    {
        path.addTriangle (left, top, right, midY, left, bottom);
    }

    void addSquareOutline (juce::Path& path, juce::Rectangle<float> square)
    {
        path.addRectangle (square);
        // In a plain row the ring is covered once and drawn. Inside a selection the ring counts
        // two and shows as a gap, while the middle counts three and stays filled.
        path.addRectangle (square.reduced (1.0f));
    }

    void addIcon (juce::Path& path, const juce::Path& icon, juce::Rectangle<float> box)
    {
        if (icon.isEmpty() || box.isEmpty())
            return;

        // The transform works on a copy because the caller's icon serves other rows too.
        juce::Path scaled (icon);
        scaled.applyTransform (icon.getTransformToScaleToFit (box, true));
        path.addPath (scaled);
    }

    juce::Rectangle<float> lockIconBox (float e, float top, float side, float rowHeight)
    {
        return { e + 0.09f * side, top + 0.09f * rowHeight,
                 juce::jmax (side - 0.18f * side, 0.0f), juce::jmax (side - 0.18f * rowHeight, 0.0f) };
    }

    void fillRow (juce::Graphics& g, juce::Path& path, juce::Colour colour, bool hidden)
    {
        // A JUCE path starts out with the non-zero rule, under which overlapping shapes would
        // merge instead of cancelling.
        path.setUsingNonZeroWinding (false);
        g.setColour (hidden ? colour.withAlpha (0.4f) : colour);
        g.fillPath (path);
    }

    void addProgramRow (juce::Path& path, const ProgramRowBoxes& r, float H, const PX_Program& program,
                        const ProgramRowMarks& marks, const juce::String& id, const juce::Font& font,
                        const juce::Font& nameFont, const juce::Path& lockIcon)
    {
        if (marks.selected)
            path.addRectangle (r.selection);

        if (program.getBookmark())
            path.addRectangle (r.bookmarkBar);

        if (marks.active)
            addTriangle (path, r.marker.getX(), r.marker.getY(), r.marker.getRight(), 0.5f * H, r.marker.getBottom());
        else if (marks.batch)
            addText (path, "B", font, r.marker, juce::Justification::centredLeft);

        addText (path, id, font, r.idText, juce::Justification::centredLeft);
        addText (path, program.getName(), nameFont, r.nameText, juce::Justification::centredLeft);

        const juce::Rectangle<float> editText { r.editBox.getX(), 0.0f, r.editBox.getWidth(), H };

        // The lock takes precedence: a locked program shows neither "E" nor "R", whatever its edit
        // state.
        if (program.isLocked())
            addIcon (path, lockIcon, lockIconBox (r.editBox.getX(), r.editBox.getY(), r.editBox.getWidth(), H));
        else if (program.getEditState() == 1)
            addText (path, "E", font, editText, juce::Justification::centred);
        else if (program.getEditState() == 2)
            addText (path, "R", font, editText, juce::Justification::centred);

        if (marks.blockCopyShown)
            addText (path, "C", font, { r.blockCopyButton.getX(), 0.15f * H, r.blockCopyButton.getWidth(), 0.7f * H },
                     juce::Justification::centred);
    }
}
