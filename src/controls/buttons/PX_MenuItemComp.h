#pragma once

#include <JuceHeader.h>
#include "controls/buttons/PX_MenuItem.h"

class HL_LookAndFeel;

/** A popup-menu row of the program: a value name, optionally with its picture. */
class PX_MenuItemComp : public juce::PopupMenu::CustomComponent
{
public:
    PX_MenuItemComp (const juce::Image& picture, const juce::String& text, juce::Rectangle<int> textRect,
                     juce::Rectangle<int> pictureRect, int idealWidth, int idealHeight, float opacity);
    PX_MenuItemComp (const juce::String& text, int idealWidth, int idealHeight, float opacity);
    ~PX_MenuItemComp() override;

    static PX_MenuItemComp* createImageItemComponent (const PX_MenuItem& item, HL_LookAndFeel& lookAndFeel);

    void setBackgroundColor (juce::Colour c) noexcept { backgroundColour = c; }
    void setSelectedItemBkgColor (juce::Colour c) noexcept { selectedBackgroundColour = c; }
    void setActiveItemBkgColor (juce::Colour c) noexcept { activeBackgroundColour = c; }
    void setTextColor (juce::Colour c) noexcept { textColour = c; }
    void setSelTextColor (juce::Colour c) noexcept { selectedTextColour = c; }
    void setTextFont (const juce::Font& f) { font = f; }
    void setMarker (bool isCurrentChoice);

    /** The owner's size, widened where the row's text would not show whole in it. */
    void getIdealSize (int& width, int& height) override;

    /** The row width at which the text shows whole, unsqueezed, in a row of that height. */
    int getWidthForWholeText (int rowHeight) const;
    void paint (juce::Graphics& g) override;
    void resized() override;


    /** Paints the row as if it were highlighted or not; the menu decides this itself. */
    void paintRow (juce::Graphics& g, bool highlighted);

private:
    bool hasPictureLayout() const noexcept;

    int idealWidth = 0, idealHeight = 0;
    bool marker = false;
    float opacity = 1.0f;
    juce::Font font;
    juce::Image picture;
    juce::String text;
    juce::Colour backgroundColour, selectedBackgroundColour, activeBackgroundColour, textColour, selectedTextColour;
    juce::Rectangle<int> pictureArea, textArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MenuItemComp)
};
