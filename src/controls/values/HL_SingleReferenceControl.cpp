#include "controls/values/HL_SingleReferenceControl.h"

#include "core/interfaces/IfcProcessor.h"
#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"

HL_SingleReferenceControl::HL_SingleReferenceControl (IfcProcessor& p, int rows)
    : PX_InfoControl (rows), processor (p)
{
}

void HL_SingleReferenceControl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only a drop on one of our own rows, from a list view over a program list, counts.
    RowEditor* row = nullptr;
    for (auto* editor : rowEditors)
        if (static_cast<juce::ChangeBroadcaster*> (editor) == source)
            row = editor;

    if (row == nullptr)
        return;

    auto* listBox = dynamic_cast<juce::ListBox*> (row->getDropSourceComponent());
    if (listBox == nullptr || listBox->getModel() == nullptr)
        return;

    // Each list answers which Single its dragged rows give; the Multis give none.
    auto* list = dynamic_cast<PX_ProgramManager*> (listBox->getModel());
    auto* reference = list != nullptr ? list->getDroppedCompareReference (juce::jmax (0, listBox->getSelectedRow (0)))
                                      : nullptr;

    if (reference != nullptr)
        processor.getProgramComparer().setSingleCompareReference (reference);
}
