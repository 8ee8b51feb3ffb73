#pragma once

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

/** Spreads a change to the batch-marked Singles or to the other input-splitter parts.

    The batch-marked Singles are the Single list's batch rows; each operation copies that
    set first and works on the copy in ascending order, leaving the active Single out.
    processSingleModeVstEvent and processMultipartMidiInputSplitterEvent run on the
    "Queue Thread", batchProcessUndo and batchProcessRedo on the message thread. The class
    holds no lock of its own: the list, the undo engine, the programs and the application
    manager lock themselves. */
class PX_BatchProcessor
{
public:
    PX_BatchProcessor (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}
    virtual ~PX_BatchProcessor() = default;

    /** A Single parameter (page code 0) edited in a view: each batch-marked Single but the
        active one records the change for undo and takes the new value. Nothing is sent to
        the synthesizer for them, as they are not active. */
    void processSingleModeVstEvent (int vstIndex, int parameterNumber, int newValue, int oldValue);

    /** A part parameter change (one-based part) copied to the other input-splitter target
        parts of the active Multi, as one batch of event type 15, which the parameter path
        never copies again. Nothing happens when the part is not itself a target. */
    void processMultipartMidiInputSplitterEvent (int parameterNumber, int value, int part, int pageCode);

    /** In Single mode, steps each batch-marked Single but the active one back (forward)
        by the same number of steps in its own history. */
    void batchProcessUndo (int steps);
    void batchProcessRedo (int steps);

private:
    // The batch rows without the active Single, ascending.
    juce::Array<int> otherBatchSingles();

    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_BatchProcessor)
};
