#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>


class IfcProcessor;
class IfcAppManager;

/** The link checker: records whether each Multi part equals the Single it names. */
class HL_Linker
{
public:
    HL_Linker (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

private:
    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (HL_Linker)
};
