#include "services/dialogs/PX_NoticeLabel.h"

namespace
{
    constexpr float noticeSmallestFontHeight = 8.0f;

    bool noticeFits (const juce::String& text, const juce::Font& font, float width)
    {
        return font.getStringWidthFloat (text) <= width;
    }

    /** A word's pieces: after each "/" of a path a line may break; a piece that alone is
        wider than a line breaks at a character. */
    juce::StringArray noticePiecesOf (const juce::String& word, const juce::Font& font, float width)
    {
        juce::StringArray pieces;
        juce::String piece;

        for (auto p = word.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (piece.isNotEmpty() && ! noticeFits (piece + juce::String::charToString (c), font, width))
            {
                pieces.add (piece);
                piece.clear();
            }

            piece += c;

            if (c == '/')
            {
                pieces.add (piece);
                piece.clear();
            }
        }

        if (piece.isNotEmpty())
            pieces.add (piece);

        return pieces;
    }

    /** Greedy filling of lines of that width with the words of a run of text. */
    void noticeWrap (const juce::String& run, const juce::Font& font, float width, juce::StringArray& lines)
    {
        juce::String line;

        for (const auto& word : juce::StringArray::fromTokens (run, " ", {}))
        {
            if (word.isEmpty())
                continue;

            const auto joined = line.isEmpty() ? word : line + " " + word;

            if (noticeFits (joined, font, width))
            {
                line = joined;
                continue;
            }

            // A word that fits a line of its own starts one; a longer one (a path) fills
            // this line up to one of its breaks and goes on in the next.
            if (noticeFits (word, font, width))
            {
                if (line.isNotEmpty())
                    lines.add (line);
                line = word;
                continue;
            }

            bool first = true;

            for (const auto& piece : noticePiecesOf (word, font, width))
            {
                const auto next = line.isEmpty() ? piece : line + (first ? " " : "") + piece;

                if (noticeFits (next, font, width) || line.isEmpty())
                {
                    line = next;
                }
                else
                {
                    lines.add (line);
                    line = piece;
                }

                first = false;
            }
        }

        if (line.isNotEmpty())
            lines.add (line);
    }
}

juce::StringArray PX_NoticeLabel::breakIntoLines (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray given;
    given.addLines (text);

    juce::StringArray lines;

    for (int i = 0; i < given.size(); ++i)
    {
        auto run = given[i].trimEnd();

        if (run.trim().isEmpty())
        {
            lines.add ({});
            continue;
        }

        // A line break after a line that needs wrapping anyway flows on like a space: the
        // texts were broken for a narrower font, and the break would leave a word alone.
        while (! noticeFits (given[i].trimEnd(), font, width) && i + 1 < given.size() && given[i + 1].trim().isNotEmpty())
            run += " " + given[++i].trim();

        noticeWrap (run, font, width, lines);
    }

    while (lines.size() > 0 && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);

    return lines;
}

juce::Font PX_NoticeLabel::fittedFont (juce::StringArray& lines) const
{
    auto textFont = getFont();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    for (;;)
    {
        lines = breakIntoLines (getText(), textFont, width);

        if ((float) lines.size() * textFont.getHeight() <= height || textFont.getHeight() <= noticeSmallestFontHeight)
            return textFont;

        textFont = textFont.withHeight (juce::jmax (noticeSmallestFontHeight, textFont.getHeight() * 0.92f));
    }
}

juce::StringArray PX_NoticeLabel::getShownLines() const
{
    juce::StringArray lines;
    fittedFont (lines);
    return lines;
}

void PX_NoticeLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    juce::StringArray lines;
    const auto textFont = fittedFont (lines);
    const auto lineHeight = textFont.getHeight();
    const auto placing = getJustificationType();
    auto y = (float) getHeight() - (float) lines.size() * lineHeight;
    y = placing.testFlags (juce::Justification::top) ? 0.0f : placing.testFlags (juce::Justification::bottom) ? y
                                                                                                              : y * 0.5f;

    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (textFont);

    for (const auto& line : lines)
    {
        g.drawText (line, juce::Rectangle<float> (0.0f, y, (float) getWidth(), lineHeight),
                    placing.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred, false);
        y += lineHeight;
    }
}
