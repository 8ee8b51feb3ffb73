#pragma once

#include "catalogue/PX_HLControls.h"

namespace testCatalogue
{
    /** One catalogue built for every read of the test program. */
    inline const PX_HLControls& catalogue()
    {
        static const PX_HLControls controls;
        return controls;
    }

    /** The name of a control value in the control's value menu, whose rows the window numbers
        from the entry's menu return value offset; empty where no row is. */
    inline juce::String menuText (const PX_CtrlPropertySet& set, int value)
    {
        const auto row = (juce::int64) value - set.getMenuReturnValueOffset();
        const auto& items = set.getMenuItems();
        return row >= 0 && row < items.size() ? items.getReference ((int) row).text : juce::String();
    }
}
