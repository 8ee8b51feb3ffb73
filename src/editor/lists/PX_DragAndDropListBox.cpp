/*
 * Keeps the drop target row in step with selections made through this class's selectRow. The base
 * list selects first, then the derived view's selectRowAsDropTarget receives the same row.
 */
#include "editor/lists/PX_DragAndDropListBox.h"

PX_DragAndDropListBox::PX_DragAndDropListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
    setOpaque (true);
}

PX_DragAndDropListBox::~PX_DragAndDropListBox() = default;

void PX_DragAndDropListBox::changeListenerCallback (juce::ChangeBroadcaster*)
{
}

void PX_DragAndDropListBox::selectRow (int row, bool dontScroll, bool deselectOthersFirst)
{
    juce::ListBox::selectRow (row, dontScroll, deselectOthersFirst);
    selectRowAsDropTarget (row);
}
