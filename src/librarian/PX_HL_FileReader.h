/*
 * Keeps references to the processor, the manager and the dialog handler, all of which must outlive
 * the reader, and adds no behaviour to the inherited change broadcasting.
 */
#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;
class PX_DialogHandler;

class PX_HL_FileReader : public juce::ChangeBroadcaster
{
public:
    PX_HL_FileReader (IfcProcessor& p, IfcAppManager& m, PX_DialogHandler& d)
        : processor (p), manager (m), dialogHandler (d) {}

private:
    IfcProcessor& processor;
    IfcAppManager& manager;
    PX_DialogHandler& dialogHandler;

    JUCE_DECLARE_NON_COPYABLE (PX_HL_FileReader)
};
