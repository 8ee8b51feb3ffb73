#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>
#include "core/bus/PX_MessageBroadcaster.h"

class IfcProcessor;
class IfcAppManager;

/** A/B compare of the edited Single with a reference Single. */
class PX_ProgramComparer : public PX_MessageBroadcaster,
                           public juce::ChangeBroadcaster
{
public:
    PX_ProgramComparer (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

private:
    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_ProgramComparer)
};
