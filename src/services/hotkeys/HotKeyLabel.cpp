/*
 * Draws a text cell and turns key presses into its text. Painting and getFittedFont use the same
 * bordered area and line spacing, so the size worked out in one holds for the lines drawn by the
 * other. A key press sets the text with a synchronous notification, so listeners have the new text
 * before the press goes on to the parent component.
 */
#include "services/hotkeys/HotKeyLabel.h"

namespace lumoHotKeys
{
    void HotKeyLabel::paint (juce::Graphics& g)
    {
        const auto bounds = getLocalBounds().toFloat();

        if (hasKeyboardFocus (false))
        {
            g.setColour (findColour (juce::Label::outlineColourId));
            g.fillRoundedRectangle (bounds, 0.1f * bounds.getHeight());
        }
        else
        {
            g.fillAll (findColour (juce::Label::backgroundColourId));
        }

        // Line by line, so that the lines of a two-line mode text stand apart.
        const auto textFont = getFittedFont();
        const auto lines = juce::StringArray::fromLines (getText());
        const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
        const auto step = textFont.getHeight() * lineSpacing;
        // The last line needs no gap below it: two lines at height 10 give a step of 12 and a
        // block of 22, so in an area 30 high the first line starts 4 below the top.
        const auto block = step * (float) (lines.size() - 1) + textFont.getHeight();
        auto y = area.getY() + (area.getHeight() - block) * 0.5f;

        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (textFont);

        for (auto& line : lines)
        {
            g.drawText (line, area.withY (y).withHeight (textFont.getHeight()),
                        juce::Justification (getJustificationType().getOnlyHorizontalFlags() | juce::Justification::verticallyCentred), false);
            y += step;
        }
    }

    juce::Font HotKeyLabel::getFittedFont() const
    {
        const auto lines = juce::StringArray::fromLines (getText());
        const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
        auto fitted = getFont();

        if (lines.isEmpty() || area.isEmpty())
            return fitted;

        float widest = 0.0f;
        for (auto& line : lines)
            widest = juce::jmax (widest, fitted.getStringWidthFloat (line));

        // Must match the block height in paint, or the lines would no longer fit when drawn.
        const auto height = fitted.getHeight() * ((float) (lines.size() - 1) * lineSpacing + 1.0f);
        // The tighter of width and height decides, and 1 as the upper limit keeps short texts from
        // growing. Two lines at height 20 need 44; an area 22 high gives 0.5, so the face becomes
        // 10 high.
        const auto scale = juce::jmin (1.0f, area.getWidth() / juce::jmax (1.0f, widest), area.getHeight() / height);
        return scale < 1.0f ? fitted.withHeight (fitted.getHeight() * scale) : fitted;
    }

    void HotKeyLabel::focusGained (FocusChangeType) { repaint(); }
    void HotKeyLabel::focusLost (FocusChangeType) { repaint(); }

    bool HotKeyLabel::keyPressed (const juce::KeyPress& key)
    {
        if (key.getKeyCode() == juce::KeyPress::tabKey)
        {
            // The table ends every key that reaches it, so the cell moves the focus itself.
            moveKeyboardFocusToSibling (! key.getModifiers().isShiftDown());
            return true;
        }

        if (key.getKeyCode() == juce::KeyPress::backspaceKey && ! key.getModifiers().isAnyModifierKeyDown())
            setText ({}, juce::sendNotificationSync);
        else
            setText (key.getTextDescription(), juce::sendNotificationSync);

        // Returning false passes the key to the parents although the text is already set.
        return false;
    }
}
