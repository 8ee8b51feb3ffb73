#include "controls/values/HL_SingleReferenceControl.h"

#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_ProgramKinds.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"

namespace
{
    /** The clipboard's first selected program when it is a Single copy; a part copy or an
        empty selection gives none. The clipboard keeps its copies as long as the
        processor lives, so the comparer may point at it. */
    PX_SingleProgram* firstSelectedSingleCopy (PX_ClipboardManager& clipboard)
    {
        juce::Array<PX_ClipboardObject*> selected;
        clipboard.getSelectedObjects (selected);

        if (selected.isEmpty() || dynamic_cast<PX_MultipartProgram*> (selected.getFirst()) != nullptr)
            return nullptr;

        return dynamic_cast<PX_SingleProgram*> (selected.getFirst());
    }
}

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

    const auto* kind = programKinds::find (dynamic_cast<PX_ProgramManager*> (model));

    if (kind != nullptr && kind->kind == ProgramKind::single)
        reference = &processor.getSingleProgram (firstSelected);
    else if (kind != nullptr && kind->kind == ProgramKind::multipart)
        reference = &processor.getMultipartProgram (firstSelected, -1);
    else if (auto* clipboard = dynamic_cast<PX_ClipboardManager*> (model))
        reference = firstSelectedSingleCopy (*clipboard);

    if (reference != nullptr)
        processor.getProgramComparer().setSingleCompareReference (reference);
}
