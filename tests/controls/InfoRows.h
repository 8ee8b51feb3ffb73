#pragma once

#include <JuceHeader.h>
#include <vector>

#include "controls/display/PX_InfoControl.h"
#include "support/ComponentLookup.h"

/** The text rows of an info control (the session and program fields, the tempo, the quick
    tips, the compare reference), top first. */
inline std::vector<PX_InfoControl::RowEditor*> infoRows (juce::Component& infoControl)
{
    return componentLookup::findAll<PX_InfoControl::RowEditor> (infoControl);
}

/** What a row of an info control shows. */
inline juce::String infoRowText (juce::Component& infoControl, int row)
{
    return infoRows (infoControl).at ((size_t) row)->getText();
}
