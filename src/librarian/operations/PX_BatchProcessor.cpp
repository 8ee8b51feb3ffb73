/*
 * Repeats an edit, or an undo or redo step, on further programs besides the one the user is
 * working on. Edits of Singles are written straight into the marked programs after being recorded
 * for undo, while part edits are gathered into one PX_Parameter and handed to the application
 * manager. The marks are read anew for each operation, and the program that was edited is skipped,
 * as its own change is made elsewhere.
 */
#include "librarian/operations/PX_BatchProcessor.h"

#include "catalogue/PX_CtrlPropertySet.h"
#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_Parameter.h"
#include "core/types/PX_SharedIds.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"

PX_BatchProcessor::PX_BatchProcessor (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

void PX_BatchProcessor::processSingleModeVstEvent (int vstIndex, int parameterNumber, int newValue, int oldValue)
{
    juce::ignoreUnused (oldValue);
    const auto& controls = processor.getControls();

    // The range test must come first, since the page code is looked up with the same index.
    if (! juce::isPositiveAndBelow (vstIndex, controls.getNumEntries())
        || controls.get (vstIndex).getPageCode() != pageCodes::singleParameter)
        return;

    const auto marked = processor.getSingleProgramManager().getBatchItems();
    const int active = manager.getActiveSingleProgramId();
    const int numSingles = (int) processor.getSingleProgs().size();
    auto& undo = processor.getUndoCore();
    // Keeps the low eight bits, the width of a stored parameter: 300 would become 44.
    const auto value = (juce::uint8) (newValue & 0xFF);

    for (int r = 0; r < marked.getNumRanges(); ++r)
    {
        const auto range = marked.getRange (r);

        // The end of a range is exclusive: a range from 4 to 7 visits 4, 5 and 6, and with 5
        // active only 4 and 6 are changed.
        for (int h = range.getStart(); h < range.getEnd(); ++h)
        {
            if (h == active || ! juce::isPositiveAndBelow (h, numSingles))
                continue;

            auto& single = processor.getSingleProgram (h);
            // Each Single's own value before the change, so its undo restores what it had.
            const int ownOld = single.getParameter (parameterNumber);
            // Recorded before the write. The old value must be read before setParameter replaces
            // it, or undo would have nothing to go back to.
            undo.addVstParameterValueChange ((unsigned int) h, vstIndex, newValue, ownOld);
            single.setParameter (parameterNumber, value);
        }
    }
}

void PX_BatchProcessor::processMultipartMidiInputSplitterEvent (int parameterNumber, int value, int oneBasedPart, int pageCode)
{
    auto& parts = processor.getMultipartManager();
    const int n = parts.getNumInputSplitterTargets();

    // The changed part must itself be a target of the splitter, otherwise nothing is copied.
    // Targets are zero-based while the caller counts from one: with targets 0, 2 and 5, a change
    // of part 3 is copied to parts 1 and 6.
    if (n <= 0 || ! parts.inputSplitterContains (oneBasedPart - 1))
        return;

    const auto& controls = processor.getControls();
    std::unique_ptr<PX_Parameter> batch;

    for (int i = 0; i < n; ++i)
    {
        const int t = parts.getInputSplitterTargetPart (i);

        if (t + 1 == oneBasedPart)
            continue;

        const auto code = PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) parameterNumber, t + 1, pageCode);
        const int position = controls.getVstIndexOfEncodedIndex (code);

        // A control that has no position for this part is left out; the remaining targets still
        // get the value.
        if (position < 0)
            continue;

        // The first copy creates the batch and later ones join it, so the manager is called once
        // for all targets. It stays null when no other target can take the value.
        if (batch == nullptr)
            batch = std::make_unique<PX_Parameter> ((juce::uint32) position, value, EventType::splitterCopy);
        else
            batch->addParameter ((juce::uint32) position, value, EventType::splitterCopy);
    }

    if (batch != nullptr)
        manager.setParameterValue (*batch);
}

void PX_BatchProcessor::batchProcessUndo (int steps) { stepBatch (steps, false); }
void PX_BatchProcessor::batchProcessRedo (int steps) { stepBatch (steps, true); }

void PX_BatchProcessor::stepBatch (int steps, bool forward)
{
    // Outside Single mode the batch marks are ignored, and a step count of zero or less does
    // nothing.
    if (manager.getEditMode() != editModes::single || steps <= 0)
        return;

    const auto marked = processor.getSingleProgramManager().getBatchItems();
    const int active = manager.getActiveSingleProgramId();
    const int numSingles = (int) processor.getSingleProgs().size();
    auto& undo = processor.getUndoCore();

    for (int r = 0; r < marked.getNumRanges(); ++r)
    {
        const auto range = marked.getRange (r);

        for (int h = range.getStart(); h < range.getEnd(); ++h)
        {
            // The active Single is passed over, so its history is not stepped here. Marked rows
            // outside the store are passed over too.
            if (h == active || ! juce::isPositiveAndBelow (h, numSingles))
                continue;

            if (forward)
                undo.performRedo (h, steps, true);
            else
                undo.performUndo (h, steps, true);
        }
    }
}
