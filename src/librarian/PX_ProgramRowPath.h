#pragma once

#include <JuceHeader.h>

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
}
