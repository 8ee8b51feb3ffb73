#pragma once

#include <JuceHeader.h>

#include "core/types/PX_SharedIds.h"

/** The colours of the current theme and the program's faces, as the parts below the window
    draw with them (the rows of the clipboard and undo lists). The look and feel is the one
    implementation; whoever builds such a part hands it down, so the part never needs the
    window's look and feel class and always draws in the theme of the moment. */
class IfcTheme
{
public:
    /** A colour of the current theme, by the program's own colour id. */
    virtual juce::Colour findColour (ThemeColourId id) const noexcept = 0;
    /** The program's face at the default height; bold for ids 1, 4 and 5. */
    virtual juce::Font getFont (int fontId) const = 0;

protected:
    /** The look and feel is never deleted through this interface. */
    ~IfcTheme() = default;
};
