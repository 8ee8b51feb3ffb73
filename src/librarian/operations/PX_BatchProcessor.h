#pragma once

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

/** Spreads one edit over several programs: a change of the active Single to every other
    batch-marked Single of the Single list, and a part change to the other target parts of
    the active Multi's MIDI input splitter. Undo and redo of the active Single step the
    batch-marked Singles too.

    Keeps no state of its own: the marks are the Single list's batch rows, read as one
    consistent copy under the list's lock at the start of every operation.

    Threads: the two event operations run on the "Queue Thread", undo and redo on the
    message thread. */
class PX_BatchProcessor
{
public:
    PX_BatchProcessor (IfcProcessor& p, IfcAppManager& m);
    virtual ~PX_BatchProcessor() = default;

    /** A Single control edited in a view: every batch-marked Single but the active one gets
        the new value, recorded for undo with its own value before the change (so undo
        gives each Single back what it had, not the active Single's old value). Controls
        of another page code than 0 are not spread. */
    void processSingleModeVstEvent (int vstIndex, int parameterNumber, int newValue, int oldValue);

    /** A part control changed: copies the value to the splitter's other target parts of the
        active Multi as event type 15, which the parameter path does not copy again. */
    void processMultipartMidiInputSplitterEvent (int parameterNumber, int value, int oneBasedPart, int pageCode);

    /** In Single mode steps every batch-marked Single but the active one back by steps;
        each stops at the ends of its own history. */
    void batchProcessUndo (int steps);
    void batchProcessRedo (int steps);

private:
    void stepBatch (int steps, bool forward);

    IfcProcessor& processor;
    IfcAppManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PX_BatchProcessor)
};
