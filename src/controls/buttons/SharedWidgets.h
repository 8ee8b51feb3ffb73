// Small pieces the window, its panels and its pages build alike.

#pragma once

#include <JuceHeader.h>

#include "controls/buttons/PX_Button.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"

namespace SharedWidgets
{
    /** The place a popup menu opens at the mouse from: the pointer's pixel, one wide and none
        high, so the menu opens beside the pointer, never under it. A menu under the pointer
        takes the release of the press that opened it as the choice of the row there when
        that release comes a quarter second after the menu opened: a slow click, or a quick
        one on a busy machine, would choose a row the user never chose. */
    inline juce::Rectangle<int> menuAreaAtPointer (juce::Point<int> screen)
    {
        return { screen.x, screen.y, 1, 0 };
    }

    /** Options for a popup menu that opens at the mouse, with item 1 kept in view. */
    inline juce::PopupMenu::Options menuOptionsAtMouse (int standardItemHeight)
    {
        return juce::PopupMenu::Options()
            .withTargetScreenArea (menuAreaAtPointer (juce::Desktop::getMousePosition()))
            .withItemThatMustBeVisible (1)
            .withMinimumWidth (0)
            .withMaximumNumColumns (0)
            .withStandardItemHeight (standardItemHeight);
    }

    /** A row of a popup menu, as wide and high as the button or label it opens from;
        marked when it is the choice the button or label shows. */
    inline std::unique_ptr<PX_MenuItemComp> makeMenuRow (const juce::String& text, const juce::Component& button,
                                                         HL_LookAndFeel& lf, bool marked)
    {
        auto row = std::make_unique<PX_MenuItemComp> (text, button.getWidth(), button.getHeight(), 1.0f);
        row->setBackgroundColor (lf.findColour (juce::PopupMenu::backgroundColourId));
        row->setSelectedItemBkgColor (lf.findColour (ThemeColourId::popupHighlightedRow));
        row->setActiveItemBkgColor (lf.findColour (ThemeColourId::popupCurrentRow));
        row->setTextColor (lf.findColour (ThemeColourId::popupText));
        row->setSelTextColor (lf.findColour (ThemeColourId::popupHighlightedText));
        row->setTextFont (lf.getFont (4));
        row->setMarker (marked);
        return row;
    }

    /** The momentary export button at the foot of a settings page. */
    inline std::unique_ptr<PX_Button> makeExportButton (const juce::String& text, HL_LookAndFeel& lf)
    {
        auto button = std::make_unique<PX_Button> (text, juce::Image());
        button->setName ("btnExport");
        button->setClickingTogglesState (true);
        button->momentary = true;
        button->xOnParent = 480;
        button->yOnParent = 505;
        button->widthOnParent = 84;
        button->heightOnParent = 16;
        button->controlFont = lf.getFont (1).withHeight (11.0f);
        // Light letters on the dark face of the off picture, dark ones on the lit face.
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe6e6e6));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff1b1b1b));
        return button;
    }
}
