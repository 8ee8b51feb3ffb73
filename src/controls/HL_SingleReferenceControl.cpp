#include "controls/HL_SingleReferenceControl.h"

#include "core/processor/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_ProgramComparer.h"
#include "librarian/PX_MultipartManager.h"
#include "librarian/PX_SingleProgramManager.h"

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

    auto* model = listBox->getModel();
    const int firstSelected = juce::jmax (0, listBox->getSelectedRow (0));
    PX_SingleProgram* reference = nullptr;

    if (dynamic_cast<PX_SingleProgramManager*> (model) != nullptr)
        reference = &processor.getSingleProgram (firstSelected);
    else if (dynamic_cast<PX_MultipartManager*> (model) != nullptr)
        reference = &processor.getMultipartProgram (firstSelected, -1);

    // Clipboard copies become references once the clipboard hands out its selected
    // objects; until then a drop from it changes nothing.
    if (reference != nullptr)
        processor.getProgramComparer().setSingleCompareReference (reference);
}
