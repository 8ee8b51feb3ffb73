#pragma once

#include <JuceHeader.h>

#include "controls/values/PX_LiveTextField.h"
#include "support/ShownState.h"

/** Whether the text field shows its whole text marked, as a field marks itself while a drag
    hovers over it, or (marked false) none of it: told from its picture. */
inline bool showsMark (PX_LiveTextField& field, bool marked)
{
    const auto all = [&field] { field.setHighlightedRegion ({ 0, field.getText().length() }); };
    const auto none = [&field] { field.setHighlightedRegion ({}); };
    return marked ? showsState (field, all, none) : showsState (field, none, all);
}
