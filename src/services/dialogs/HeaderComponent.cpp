/*
 * Lays out three label cells side by side over a tinted background and applies colour, font and
 * justification to all of them at once. The order on screen is key, mode, name, with widths taken
 * as shares of the row, so rows of equal width line up as columns.
 */
#include "services/dialogs/HeaderComponent.h"

namespace lumoHotKeys
{
    HeaderComponent::HeaderComponent()
    {
        nameCell.setComponentID ("hotKeyName");
        keyCell.setComponentID ("keys");
        modeCell.setComponentID ("hotKeyMode");

        for (auto* cell : { &nameCell, &keyCell, &modeCell })
        {
            cell->setText ({}, juce::dontSendNotification);
            cell->setEditable (false);
            addAndMakeVisible (cell);
        }

        keyCell.setWantsKeyboardFocus (false);
    }

    void HeaderComponent::paint (juce::Graphics& g)
    {
        // The default tint is transparent and leaves the background as it is. Setting a tint does
        // not repaint, so the caller has to.
        g.fillAll (tint);
    }

    void HeaderComponent::resized()
    {
        const int w = getWidth(), h = getHeight();
        const int keyWidth = (int) (keyColumnShare * (float) w);
        const int modeWidth = (int) (modeColumnShare * (float) w);
        // At a width of 400 the key cell takes 120, the mode cell 60, and the name gets the
        // remaining 220 from 180 on. Each value is cut to whole pixels by itself: at 99 the mode
        // cell ends at 43 and the name starts at 44.
        const int nameX = (int) ((keyColumnShare + modeColumnShare) * (float) w);

        keyCell.setBounds (0, 0, keyWidth, h);
        modeCell.setBounds (keyWidth, 0, modeWidth, h);
        nameCell.setBounds (nameX, 0, juce::jmax (0, w - nameX), h);
    }

    // This hides Component::setColour, which is not virtual; called through a Component reference,
    // the colour would go to the row and not to its cells.
    void HeaderComponent::setColour (int colourId, juce::Colour colour)
    {
        for (auto* cell : { &nameCell, &keyCell, &modeCell })
            cell->setColour (colourId, colour);
    }

    void HeaderComponent::setCellFont (const juce::Font& font)
    {
        for (auto* cell : { &nameCell, &keyCell, &modeCell })
            cell->setFont (font);
    }

    void HeaderComponent::setCellJustification (juce::Justification justification)
    {
        for (auto* cell : { &nameCell, &keyCell, &modeCell })
            cell->setJustificationType (justification);
    }
}
