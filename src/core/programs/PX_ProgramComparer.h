#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>
#include "core/bus/PX_MessageBroadcaster.h"

class IfcProcessor;
class IfcAppManager;
class PX_SingleProgram;

/** A/B compare of the edited Single with a reference Single. */
class PX_ProgramComparer : public PX_MessageBroadcaster,
                           public juce::ChangeBroadcaster
{
public:
    PX_ProgramComparer (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

    bool isComparing() const noexcept { return comparing; }
    /** Null switches compare mode off; a program other than the one being edited becomes
        the reference and switches it on. */
    void setSingleCompareReference (PX_SingleProgram* program)
    {
        if (program == nullptr)
            comparing = false;
        else if (programToCompare != nullptr && (comparing || program != programToCompare))
            reference = program, comparing = true;
    }
    /** The program being edited (the active Single or part). */
    void setProgramToCompare (PX_SingleProgram* program)
    {
        programToCompare = program;
        if (comparing && program == reference)
            comparing = false;
    }

private:
    bool comparing = false;
    PX_SingleProgram* reference = nullptr;
    PX_SingleProgram* programToCompare = nullptr;
    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_ProgramComparer)
};
