#pragma once

#include <JuceHeader.h>

#include "controls/buttons/PX_MenuItemComp.h"
#include "support/ShownState.h"

/** Whether the menu row shows the marker of the current choice, told from its picture (a row
    not yet in a menu takes the size the menu would give it). */
inline bool marked (PX_MenuItemComp& row)
{
    if (row.getLocalBounds().isEmpty())
    {
        int width = 0, height = 0;
        row.getIdealSize (width, height);
        row.setSize (width, height);
    }

    return showsState (row, [&row] { row.setMarker (true); }, [&row] { row.setMarker (false); });
}
