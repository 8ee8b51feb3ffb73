#pragma once

#include <JuceHeader.h>

#include "librarian/lists/PX_ProgramManager.h"

class IfcTheme;

/** The view base of the undo history list: a plain list box. */
class PX_UndoManagerListBox : public juce::ListBox
{
public:
    PX_UndoManagerListBox() : juce::ListBox ("UndoManagerListBox", nullptr) {}
};

/** The undo panel's list: the undo history of the program shown (the active Single in edit
    mode 0, the active Multi in edit modes 1 and 2), newest entry first and "End of List"
    last. Entries in effect are drawn as solid bars with the text cut out, undone ones as
    plain text. Selecting a row steps the program to the state right after that entry; in
    Single mode the batch-marked Singles follow. Hovering a row sends its description as a
    text message for the window's status line.

    Holds no history of its own: every call asks the undo engine. Message thread only. */
class PX_UndoManager : public PX_ProgramManager,
                       public PX_UndoManagerListBox
{
public:
    PX_UndoManager (int rowCount, IfcProcessor& processor, IfcAppManager& manager);
    ~PX_UndoManager() override;

    /** The theme the rows are drawn in, handed down by the window while it is open;
        without it (null) the rows draw nothing. */
    void setTheme (const IfcTheme* theme) noexcept { rowTheme = theme; }

    /** Sets the list box's row height and keeps the row size for painting. */
    void setRowHeight (int rowHeight);

    using PX_ProgramManager::getNumRows;
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    /** Steps the program shown to the row's entry; below 0 does nothing. */
    void selectedRowsChanged (int lastRowSelected) override;
    bool shouldHideRow (int row) override;
    /** Any broadcaster: the history changed, so the list redraws. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Sends the description of the row under the mouse as a text message. */
    virtual void mouseEnter (const juce::MouseEvent& event) override;

    /** The program whose history is shown, -1 when the mode has no active program. */
    int getShownProgramId();
    /** The row's description, empty without an active program or outside the list. */
    juce::String getRowDescription (int row);
    /** Whether the row's entry is in effect (drawn as a bar). */
    bool isRowDone (int row);

private:
    float rowWidth = 0.0f, rowHeight = 0.0f;
    const IfcTheme* rowTheme = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_UndoManager)
};
