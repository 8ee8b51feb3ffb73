#pragma once

#include <JuceHeader.h>

/** The text of a notice or question, laid out as a reader expects: lines break at spaces,
    a path breaks only after its "/" separators (a word longer than a line, at a character),
    and a line break of the text after a line too long for the box flows on like a space, so
    no word is left alone on a line. An empty line between paragraphs stays. The lines are
    centred, and the font shrinks until they fit the box. Message thread only. */
class PX_NoticeLabel : public juce::Label
{
public:
    explicit PX_NoticeLabel (const juce::String& name) : juce::Label (name) {}

    /** The lines of the text as they are drawn at the label's size and font. */
    juce::StringArray getShownLines() const;

    /** The lines of a text (lines broken by "\n") at that width. */
    static juce::StringArray breakIntoLines (const juce::String& text, const juce::Font& font, float width);

    void paint (juce::Graphics& g) override;

private:
    /** The font the lines are drawn in: the label's, smaller where they would not fit. */
    juce::Font fittedFont (juce::StringArray& lines) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_NoticeLabel)
};
