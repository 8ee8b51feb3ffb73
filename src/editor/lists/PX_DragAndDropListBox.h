#pragma once

#include <JuceHeader.h>

#include "core/bus/PX_HelpIndexBroadcaster.h"

/** List box base of the program list views and of the file browser's file list: a drop
    target whose drop target row follows every selection it makes, so a paste or a
    transfer starts where the user last pointed.

    Message thread only. */
class PX_DragAndDropListBox : public juce::ListBox,
                              public juce::DragAndDropTarget,
                              public juce::ChangeListener,
                              public PX_HelpIndexBroadcaster
{
public:
    PX_DragAndDropListBox (const juce::String& name, juce::ListBoxModel* listModel);
    ~PX_DragAndDropListBox() override;

    /** Remembers the row where the next drop or paste starts. */
    virtual void selectRowAsDropTarget (int row) = 0;
    virtual int getDropTargetRow() = 0;
    /** Does nothing here; the views listen to their models. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool isInterestedInDragSource (const SourceDetails& details) override = 0;
    void itemDropped (const SourceDetails& details) override = 0;
    void itemDragMove (const SourceDetails& details) override = 0;

    /** The list box's own row selection, then the row becomes the drop target row. Every
        selection of the list views goes through here. */
    void selectRow (int row, bool dontScroll, bool deselectOthersFirst);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_DragAndDropListBox)
};
