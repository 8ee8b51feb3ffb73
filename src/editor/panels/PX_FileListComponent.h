#pragma once

#include <JuceHeader.h>

#include "editor/lists/PX_DragAndDropListBox.h"
#include "librarian/files/PX_DirectoryList.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;

/** The file browser's list: a list box that is its own model over the browser model's
    directory list. It passes clicks, double clicks, Return and selection changes on to its
    file-browser listeners (the panel), is the drag source of files dropped on the program
    lists, and takes programs dropped from the Single, Multi and Multipart lists to save
    them as files of the shown file type into the shown folder.

    Message thread only; the directory list is filled on its own thread and guards its
    entries itself. A name that is not valid text shows a stand-in character where its
    bytes are not text. */
class PX_FileListComponent : public PX_DragAndDropListBox,
                             public juce::ListBoxModel
{
public:
    PX_FileListComponent (IfcProcessor& processor, IfcAppManager& manager, PX_DirectoryList& directoryList,
                          HL_LookAndFeel& windowLook);
    ~PX_FileListComponent() override;

    // PX_DragAndDropListBox
    /** The file list keeps no drop target row: dropped programs go into the shown folder. */
    void selectRowAsDropTarget (int row) override;
    int getDropTargetRow() override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;

    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    /** Null and a listener already present are ignored. */
    void addListener (juce::FileBrowserListener* listener);
    void removeListener (juce::FileBrowserListener* listener);

    int getNumSelectedFiles() const;
    /** The file of the index-th selected row, rows in ascending order. */
    juce::File getSelectedFile (int index) const;
    /** Scrolls to the top, rebuilds the rows and paints them anew; called whenever the
        shown folder changes and whenever a listing lands. */
    void refresh();

    /** What dragged rows are described as; drop targets recognise the file list by it. */
    static constexpr const char* dragDescription = "FileBrowser";

private:
    juce::File fileOfRow (int row) const;
    /** Calls f for each listener, last added first; stops if the list is deleted meanwhile. */
    void callListeners (const std::function<void (juce::FileBrowserListener&)>& f);

    IfcProcessor& processor;
    IfcAppManager& manager;
    HL_LookAndFeel& look;
    juce::Array<juce::FileBrowserListener*> listeners;
    PX_DirectoryList& directoryList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_FileListComponent)
};
