/*
 * Spreads one edit over several destinations. In one direction, a parameter change, undo or redo
 * is repeated on the batch-selected Singles other than the active one; in the other, a value
 * received for one Multi part is copied to the remaining splitter targets. The Single paths share
 * one filtered list of rows, whereas the splitter path gathers its copies into a single parameter
 * object and hands that to the manager.
 */
#include "core/programs/PX_BatchProcessor.h"

#include "catalogue/PX_CtrlPropertySet.h"
#include "catalogue/PX_HLControls.h"
#include "core/appmanager/IfcAppManager.h"
#include "core/processor/IfcProcessor.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_Parameter.h"
#include "core/undo/PX_UndoCore.h"
#include "librarian/PX_MultipartManager.h"
#include "librarian/PX_SingleProgramManager.h"

namespace
{
    // Copies made for the splitter targets; the parameter path does not copy them again.
    constexpr int splitterCopyEventType = 15;
}

juce::Array<int> PX_BatchProcessor::otherBatchSingles()
{
    const auto rows = processor.getSingleProgramManager().getBatchItems();
    const int active = manager.getActiveSingleProgramId();
    const int numSingles = (int) processor.getSingleProgs().size();
    juce::Array<int> singles;

    // Rows that name no existing Single are dropped along with the active one: rows 0, 2 and 200
    // with 2 active and 128 Singles leave just 0.
    for (int i = 0; i < rows.size(); ++i)
        if (const int row = rows[i]; row != active && juce::isPositiveAndBelow (row, numSingles))
            singles.add (row);

    return singles;
}

void PX_BatchProcessor::processSingleModeVstEvent (int vstIndex, int parameterNumber, int newValue, int oldValue)
{
    // Only controls on page code 0 are passed on to the other Singles.
    if (processor.getControls().get (vstIndex).getPageCode() != 0)
        return;

    for (const int single : otherBatchSingles())
    {
        processor.getUndoCore().addVstParameterValueChange ((unsigned int) single, vstIndex, newValue, oldValue);
        processor.getSingleProgram (single).setParameter (parameterNumber, (juce::uint8) newValue);
    }
}

void PX_BatchProcessor::processMultipartMidiInputSplitterEvent (int parameterNumber, int value, int part, int pageCode)
{
    auto& parts = processor.getMultipartManager();
    const int numTargets = parts.getNumInputSplitterTargets();

    // The part counts from 1 but targets count from 0, so part 3 is looked up as target 2; a
    // source that is not itself a target copies nothing.
    if (numTargets == 0 || part < 1 || ! parts.inputSplitterContains (part - 1))
        return;

    const auto& controls = processor.getControls();
    std::unique_ptr<PX_Parameter> batch;

    for (int i = 0; i < numTargets; ++i)
    {
        const int target = parts.getInputSplitterTargetPart (i);

        // Skips the source part: with targets 0, 2 and 5 and part 3, copies go to parts 1 and 6.
        if (target + 1 == part)
            continue;

        const auto encoded = PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) parameterNumber, target + 1, pageCode);
        const int position = controls.getVstIndexOfEncodedIndex (encoded);

        // A negative position means no control to set, and the unsigned cast below would turn it
        // into a huge index.
        if (position < 0)
            continue;

        if (batch == nullptr)
            batch = std::make_unique<PX_Parameter> ((juce::uint32) position, value, splitterCopyEventType);
        else
            batch->addParameter ((juce::uint32) position, value, splitterCopyEventType);
    }

    // The object is created at the first usable target, so it stays null, and nothing is sent,
    // when none was found.
    if (batch != nullptr)
        manager.setParameterValue (*batch);
}

void PX_BatchProcessor::batchProcessUndo (int steps)
{
    // Acts only in edit mode 0; the active Single is not stepped here, as the list leaves it out.
    if (manager.getEditMode() != 0)
        return;

    for (const int single : otherBatchSingles())
        processor.getUndoCore().performUndo (single, steps, true);
}

void PX_BatchProcessor::batchProcessRedo (int steps)
{
    if (manager.getEditMode() != 0)
        return;

    for (const int single : otherBatchSingles())
        processor.getUndoCore().performRedo (single, steps, true);
}
