/*
 * Turns a posted row selection into a change of the active part, in the list, in the part model
 * and on the hardware. Messages of another kind, rows outside the model and a row that already
 * leads the selection are dropped.
 */
#include "editor/PX_MultipartManagerListBox.h"

#include "core/appmanager/IfcAppManager.h"
#include "core/processor/IfcProcessor.h"
#include "core/processor/PX_Message.h"
#include "librarian/PX_MultipartManager.h"

PX_MultipartManagerListBox::PX_MultipartManagerListBox (IfcProcessor& p, IfcAppManager& m, const juce::String& name)
    : juce::ListBox (name, nullptr), processor (p), manager (m)
{
}

PX_MultipartManagerListBox::~PX_MultipartManagerListBox() = default;

void PX_MultipartManagerListBox::handleMessage (const juce::Message& message)
{
    auto* m = dynamic_cast<const PX_Message*> (&message);

    if (m == nullptr || m->getMessageKind() != 1)
        return;

    const int row = m->getIndex();
    auto& parts = processor.getMultipartManager();

    if (! juce::isPositiveAndBelow (row, parts.getNumRows()))
        return;

    if (getSelectedRows().size() > 0 && getSelectedRows()[0] == row)
        return;

    // Value 0 adds the row without scrolling; another value scrolls to it and deselects the rest.
    selectRow (row, m->getValue() == 0.0f, m->getValue() != 0.0f);
    parts.activateRow (row);
    manager.changeHardwareMultipart (row + 1);
}
