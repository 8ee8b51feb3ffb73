#pragma once

#include <JuceHeader.h>

class PX_Program;

/** Drawing helpers shared by the Single, Multi and Multipart list rows.

    A row is one path filled once with the even-odd rule: shapes that overlap cancel, so the
    texts of a selected row show as holes in its selection rectangle. These helpers add
    shapes and text outlines to such a path; nothing here paints. */
namespace PX_ProgramRowPath
{
    /** The row font at 0.8 x row height, bold unless a list says otherwise. */
    juce::Font rowFont (const juce::Font& base, float rowHeight, bool bold = true, bool italic = false);

    /** Adds the outline of the text fitted into the box on one line (horizontal scale down
        to 0.7). */
    void addText (juce::Path& path, const juce::String& text, const juce::Font& font,
                  juce::Rectangle<float> box, juce::Justification justification);

    /** The active-row marker: a triangle pointing right. */
    void addTriangle (juce::Path& path, float left, float top, float right, float midY, float bottom);

    /** A one-pixel square outline: the square minus the square inset by one pixel. */
    void addSquareOutline (juce::Path& path, juce::Rectangle<float> square);

    /** The lock icon scaled into the box with its proportions kept. */
    void addIcon (juce::Path& path, const juce::Path& icon, juce::Rectangle<float> box);

    /** The box inside the edit-state square that the lock icon is fitted into. */
    juce::Rectangle<float> lockIconBox (float e, float top, float side, float rowHeight);

    /** Fills the finished row in the colour, faded for a hidden row. */
    void fillRow (juce::Graphics& g, juce::Path& path, juce::Colour colour, bool hidden);

    /** The boxes a Single row and a Multi row lay out alike, in row coordinates; all empty
        until the list's first layout. */
    struct ProgramRowBoxes
    {
        float width = 0, height = 0;
        juce::Rectangle<float> selection, marker, idText, idFrame, editBox, nameText,
            blockCopyButton, bookmarkBar;
    };

    /** The list's own marks on one row. */
    struct ProgramRowMarks
    {
        bool selected = false;
        bool active = false;            // the active-row triangle
        bool batch = false;             // "B", where no triangle shows
        bool blockCopyShown = false;    // the block-copy button's "C"
    };

    /** Adds what a Single or Multi row shows in those boxes: the selection, the bookmark
        bar, the marker, the id, the name, the lock or the edit state ("E" edited, "R"
        received) and the block-copy caption. Each list adds its own extras and the
        prepared frames itself. */
    void addProgramRow (juce::Path& path, const ProgramRowBoxes& boxes, float rowHeight, const PX_Program& program,
                        const ProgramRowMarks& marks, const juce::String& id, const juce::Font& font,
                        const juce::Font& nameFont, const juce::Path& lockIcon);
}
