#pragma once

#include <JuceHeader.h>
#include <vector>

#include "catalogue/PX_MenuItemData.h"
#include "controls/buttons/PX_MenuItem.h"

class HL_LookAndFeel;
class PX_Slider;

/** Makes the sub-controls and value-name menus of sliders. */
class PX_ControlCreator
{
public:
    virtual ~PX_ControlCreator() = default;

    /** The slider's sub-label (type 2) or sub-button (type 1), made once; the slider itself
        for type 0. The caller adds what it gets to its page. */
    static juce::Component* createSubControl (HL_LookAndFeel& lookAndFeel, PX_Slider& slider);

    static void createMenuItems (HL_LookAndFeel& lookAndFeel, const PX_MenuItemList& items,
                                 int currentSynthType, PX_Slider& slider);

    static void addImageMenuItem (HL_LookAndFeel& lookAndFeel, const PX_MenuItemData& item,
                                  std::vector<PX_MenuItem>& rows, const juce::String& text, float opacity);
};
