#pragma once

// Minimal form: the reference and compare mode; the captions and the pages' reference
// values come with the full class.

#include <JuceHeader.h>
#include "core/bus/PX_MessageBroadcaster.h"

class IfcProcessor;
class IfcAppManager;
class PX_SingleProgram;

/** A/B compare of the edited Single with a reference Single. Its bool message says
    whether compare mode is on; its change message follows every operation. */
class PX_ProgramComparer : public PX_MessageBroadcaster,
                           public juce::ChangeBroadcaster
{
public:
    PX_ProgramComparer (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

    bool isComparing() const;
    /** Null when no reference was ever set. */
    PX_SingleProgram* getCompareRefProgram() const;
    void compare (bool on);
    /** Sets the reference and switches compare mode on; null switches it off. */
    void setSingleCompareReference (PX_SingleProgram* program);
    void setProgramToCompare (PX_SingleProgram* program);

private:
    void refuseSelfCompare();

    IfcProcessor& processor;
    IfcAppManager& manager;
    PX_SingleProgram* reference = nullptr;
    PX_SingleProgram* programToCompare = nullptr;
    bool comparing = false;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (PX_ProgramComparer)
};
