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

        const auto labelFont = getFont();
        const auto area = getBorderSize().subtractedFrom (getLocalBounds());
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (labelFont);
        g.drawFittedText (getText(), area, getJustificationType(),
                          juce::jmax (1, (int) ((float) area.getHeight() / labelFont.getHeight())),
                          getMinimumHorizontalScale());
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

        return false;
    }
}
