#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>


class IfcProcessor;
class IfcAppManager;

/** The undo engine: one history per Single and per Multi. */
class PX_UndoCore : public juce::ChangeBroadcaster
{
public:
    PX_UndoCore (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

private:
    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_UndoCore)
};
