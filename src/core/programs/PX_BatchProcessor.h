#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>


class IfcProcessor;
class IfcAppManager;

/** Spreads a change to the batch-marked Singles or to the other input-splitter parts. */
class PX_BatchProcessor
{
public:
    PX_BatchProcessor (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

private:
    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_BatchProcessor)
};
