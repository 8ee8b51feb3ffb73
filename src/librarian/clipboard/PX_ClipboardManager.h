#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "librarian/clipboard/PX_ClipboardObjectContainer.h"
#include "librarian/lists/PX_ProgramManager.h"

class IfcTheme;

/** The clipboard list: groups of program copies that the clipboard owns, newest first,
    never saved. A group shows a header row and, while open, one row per program.

    Threads: the window works on the message thread while the file reader adds groups from
    its own thread, so the groups and the row table sit behind one lock; a group once added
    is never removed, so the pointers handed out stay valid as long as the clipboard. */
class PX_ClipboardManager : public PX_ProgramManager
{
public:
    /** Bounds that keep a runaway file load from taking all memory. */
    static constexpr int maxGroups = 1024;
    static constexpr int maxPrograms = 32768;

    PX_ClipboardManager (IfcProcessor& p, IfcAppManager& m);
    ~PX_ClipboardManager() override;

    //==============================================================================
    int getNumRows() override;
    int getNumRows() const override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    /** Left button on a header row opens or closes its group. */
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void returnKeyPressed (int row) override;
    void selectedRowsChanged (int lastRowSelected) override;
    /** Rebuilds the rows from the groups, then the hidden rows. */
    void updateSearch() override;
    bool shouldHideRow (int row) override;
    /** The first selected program when it is a Single copy; a part copy or an empty
        selection gives none. The clipboard keeps its copies as long as the processor lives,
        so the comparer may point at it. */
    PX_SingleProgram* getDroppedCompareReference (int firstSelectedRow) override;
    RowMenu getRowMenu (int, juce::Point<float>) const override { return RowMenu::clipboard; }
    /** Rows of the Single and the Multipart lists. */
    bool takesRowsOf (const juce::ListBoxModel* source) const override;
    void copyDroppedRowsOf (const juce::ListBoxModel* source) override;

    //==============================================================================
    /** The theme the rows are drawn in, handed down by the processor that owns the
        clipboard; until then (null) the rows draw nothing. */
    void setTheme (const IfcTheme* theme) noexcept { rowTheme = theme; }

    void preRenderItemPath (int width, int rowHeight);

    /** The selected rows; when none is selected, first selects row 0. */
    juce::SparseSet<int> getSelectedItems() override;
    /** True for a header row (object -1); false for a program row and for a row past the
        end (container 0, object 0). */
    bool isRowTheContainer (int row, int& containerIndex, int& objectIndex, bool& isOpen) const;
    bool isAnyObjectSelectedInContainer (int containerIndex) const;
    /** Appends the selected programs, each once; they stay the clipboard's. */
    void getSelectedObjects (juce::Array<PX_ClipboardObject*>& target);
    /** The group's comment for a header row, the program's comment for a program row, empty
        past the end. */
    juce::String getItemText (int row) const;
    /** Takes the group: one with programs is opened and put first, an empty one deleted.
        False, with an error text for the window, when the clipboard is full. */
    bool addToClipboard (PX_ClipboardObjectContainer* container);
    /** Null past the end. */
    PX_ClipboardObjectContainer* getContainer (int containerIndex) const;

private:
    const IfcTheme* rowTheme = nullptr;

    struct Row
    {
        juce::String text;
        float indent = 0.0f;
        int container = 0;
        int object = -1; // -1 for a header row
    };

    void rebuildRows();
    bool passesFilters (PX_ClipboardObject* object) const;

    mutable juce::CriticalSection clipboardLock;
    std::vector<std::unique_ptr<PX_ClipboardObjectContainer>> containers;
    std::vector<Row> rows;
    int numPrograms = 0;
    int rowWidth = 0, rowHeight = 0;
    float leftMargin = 0.0f, selectionWidth = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (PX_ClipboardManager)
};
