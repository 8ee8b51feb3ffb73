#pragma once

#include <JuceHeader.h>

#include "editor/lists/PX_DragAndDropListBox.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;
class PX_DialogHandler;
class PX_Program;
class PX_ProgramManager;
class PX_SingleProgramManager;
class PX_MultiProgramManager;
class PX_MultipartManager;
class PX_ClipboardManager;
class PX_ClipboardObjectContainer;

/** The list view of the Single, the Multi or the Clipboard model. The model owns rows,
    selection, search and row painting; the view adds what the user does with the mouse
    (selection, hover help, row comments, popup menus, drag and drop) and what arrives
    from elsewhere (row-selection messages, change notices of the model and its programs,
    merged into one repaint per 50 ms burst).

    Message thread only. */
class PX_ProgramManagerListBox : public PX_DragAndDropListBox,
                                 public juce::Button::Listener,
                                 public juce::MessageListener,
                                 public juce::ChangeBroadcaster,
                                 private juce::Timer
{
public:
    /** Help text ids of the shown list and of the row layout's boxes. */
    enum HelpIndex
    {
        helpSingleList = 1,
        helpMultiList = 2,
        helpClipboardList = 7,
        helpBlockCopy = 51,
        helpEditState = 52,
        helpDependency = 53
    };

    PX_ProgramManagerListBox (IfcProcessor& processor, IfcAppManager& manager, PX_DialogHandler& dialogs, const juce::String& name,
                              HL_LookAndFeel& windowLook);
    ~PX_ProgramManagerListBox() override;

    //==============================================================================
    void handleMessage (const juce::Message& message) override;
    /** A button of the rename dialog was pressed. */
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

    /** Exchanges the model, moving all listening from the old model and its programs to
        the new ones. */
    virtual void setModel (juce::ListBoxModel* newModel);
    /** The row height, then the model lays out its rows for the new size. */
    void setRowHeight (int rowHeight);
    void startListeningToPrograms (juce::ListBoxModel* listModel);
    void stopListeningToPrograms();

    void selectRowAsDropTarget (int row) override;
    int getDropTargetRow() override;

    void selectNextLowerRow();
    void selectNextUpperRow();
    /** Scrolls the row of the Single or Multi list into view and selects it alone. */
    void scrollToItem (int row);
    void scrollToSingleBank (int bank);
    void scrollToActiveItem();

    //==============================================================================
    // Popup menus: built on the spot, shown without a modal loop, and acting on the
    // chosen item id in the ...MenuItemChosen operations (which tests call directly).
    void showSingleManagerPopupMenu (int row, const juce::MouseEvent& event);
    void showDependencyPopupMenu (int row, const juce::MouseEvent& event);
    void showMultiManagerPopupMenu (int row, const juce::MouseEvent& event);
    void showClipboardManagerPopupMenu (int row, const juce::MouseEvent& event);

    juce::PopupMenu createSingleManagerPopupMenu (int row);
    juce::PopupMenu createDependencyPopupMenu (int row);
    juce::PopupMenu createMultiManagerPopupMenu (int row);
    juce::PopupMenu createClipboardManagerPopupMenu (int row);

    void singleManagerMenuItemChosen (int itemId, int row);
    void multiManagerMenuItemChosen (int itemId, int row);
    void clipboardManagerMenuItemChosen (int itemId, int row);

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;

    /** The row under a point of this list, -1 outside the rows. */
    int getRowAtPoint (juce::Point<int> point) const;
    /** The search marks along the scroll bar, in this list's coordinates; empty while
        none is drawn. */
    juce::Path createSearchMarks();

protected:
    PX_ProgramManager* programModel() const;
    PX_SingleProgramManager* singleModel() const;
    PX_MultiProgramManager* multiModel() const;
    PX_MultipartManager* multipartModel() const;
    PX_ClipboardManager* clipboardModel() const;

    /** The model of the list box a drag came from, or null when it is no list box or has
        no model. */
    static juce::ListBoxModel* sourceModel (const SourceDetails& details);
    /** Whether a drag comes from the file browser's list. */
    static bool isFileListSource (const SourceDetails& details);
    /** The row under a mouse event of this list or of one of its rows; -1 outside. */
    int rowUnderEvent (const juce::MouseEvent& event);
    /** Where the event lies in the row's own coordinates. */
    juce::Point<float> positionInRow (const juce::MouseEvent& event, int row);
    /** A menu at the mouse, with the window's look and feel, acting through callback
        without a modal loop; nothing for an empty menu. */
    virtual void showMenu (const juce::PopupMenu& menu, std::function<void (int)> callback);
    /** Keeps the selected rows that pass the test, in ascending order, without scrolling. */
    void keepSelectedRows (const std::function<bool (int)>& passes);
    void selectAllRows();
    void selectRowsAlone (int first, int count);
    /** The files of the rows selected in the file list a drag came from. */
    juce::Array<juce::File> selectedBrowserFiles (const SourceDetails& details) const;
    /** Reads dropped files into the target list, or as a session with filter 9. */
    void readDroppedFiles (const juce::Array<juce::File>& files, PX_ProgramManager* target, int fileFilterId);
    /** Saves the selected rows as the file browser's active file type. */
    void saveSelection (PX_ProgramManager* listModel);
    /** The menu text of the item that saves as the file browser's active file type. */
    juce::String saveItemText() const;
    /** Selects the row a drag points at, without scrolling; nothing below the last row. */
    void selectRowUnderDrag (int row);
    /** Opens the name and comment dialog for a program; the row, the model and the Multi
        are remembered so OK writes to the program whose texts were shown. */
    void openRenameDialog (const juce::String& title, int style, const juce::String& name,
                           const juce::String& comment, int row);
    /** The name and comment dialog for a program of a list. */
    void openProgramRenameDialog (const PX_Program& program, int row);

    /** What the open rename dialog was opened for: the model shown then, its row and the
        active Multi (for parts); row -1 while no rename dialog is open. */
    struct PendingRename
    {
        juce::ListBoxModel* model = nullptr;
        int row = -1;
        int multi = -1;
        PX_ClipboardObjectContainer* container = nullptr;
        /** The name as the program holds it, and as the field showed it (without padding). */
        juce::String name, shownName;
    };
    PendingRename pendingRename;

    /** Applies a rename whose model is none of the Single, Multi or Clipboard model. */
    virtual void applyPartRename (const PendingRename& rename, const juce::String& name, const juce::String& comment);

    IfcProcessor& processor;
    IfcAppManager& manager;
    PX_DialogHandler& dialogHandler;
    /** The window's look and feel, handed down by whoever builds the view. */
    HL_LookAndFeel& look;

private:
    void applyRename (const PendingRename& rename, const juce::String& name, const juce::String& comment);
    void repaintRowOf (int row);

    /** The program store the view listens to: none, the Singles, the Multis or the
        Multipart programs. */
    enum class ListenedStore
    {
        none,
        singles,
        multis,
        multiparts
    };
    ListenedStore listenedStore = ListenedStore::none;
    PX_ProgramManager* listenedModel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ProgramManagerListBox)
};
