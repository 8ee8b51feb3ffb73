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

    /** Steps the batch-marked Singles back as the active Single was; batch edits are not
        recorded yet, so there is nothing to step. */
    void batchProcessUndo (int steps) { juce::ignoreUnused (steps); }
    /** Steps the batch-marked Singles forward again; nothing to step yet. */
    void batchProcessRedo (int steps) { juce::ignoreUnused (steps); }

private:
    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_BatchProcessor)
};
