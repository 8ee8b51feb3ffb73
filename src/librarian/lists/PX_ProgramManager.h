#pragma once

#include <JuceHeader.h>
#include <array>
#include <optional>
#include <vector>

#include "core/bus/PX_MessageBroadcaster.h"
#include "core/bus/PX_MessageListener.h"
#include "core/interfaces/IfcProgramList.h"
#include "core/programs/PX_ProgramKinds.h"
#include "core/types/PX_SharedIds.h"
#include "resources/HL_CarriedFace.h"

class IfcProcessor;
class IfcAppManager;
class PX_Program;
class PX_SingleProgram;
class PX_ListViewLink;

/** Base of the program lists (Single, Multi, Multipart, clipboard, undo history): the list
    model that a list view shows and that commands, menus, drag and drop, the file reader
    and the transfer jobs address. A row is an index into one of the processor's program
    stores; the model owns no programs, only the list's state as the user sees it.

    Threads: everything is changed on the message thread. The selected set and the search
    text are also read by the MIDI input, audio, file reader and queue threads, so they sit
    behind one lock and other threads only ever get copies of them. */
class PX_ProgramManager : public juce::ListBoxModel,
                          public PX_MessageBroadcaster,
                          public PX_MessageListener,
                          public juce::ChangeBroadcaster,
                          public juce::ChangeListener,
                          public IfcProgramList
{
public:
    /** Programs in a bank of the synthesizer (A to H for the Singles). */
    static constexpr int programsPerBank = programKinds::programsPerBank;

    /** Kinds of the action messages the application manager sends on bank select and
        program change from MIDI. */
    enum ProgramChangeKind
    {
        programChangeBankSelect = 0,
        programChangeProgram = 1
    };

    PX_ProgramManager (int rowCount, const juce::String& listName, IfcProcessor& p, IfcAppManager& m);
    ~PX_ProgramManager() override;

    //==============================================================================
    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override = 0;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existingComponentToUpdate) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    /** Copies the window view's selection, then makes the row the compare reference where
        the list supports compare. */
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void listWasScrolled() override;
    /** The list's name, so a drop target can tell which list a drag came from. */
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;
    juce::String getTooltipForRow (int row) override;
    juce::MouseCursor getMouseCursorForRow (int row) override;

    //==============================================================================
    // IfcProgramList
    /** Null: only the lists of one kind of program answer a row. */
    const PX_ProgramKindRow* kindRow() const override;
    /** The list's own getSelectedItems, with its empty-selection rule. */
    juce::SparseSet<int> selectedRows() override;

    //==============================================================================
    virtual int getNumRows() const;
    virtual void activateRow (int row);
    /** Stores the text and re-runs the search. */
    virtual void setItemTextToSearch (const juce::String& text);
    virtual juce::String getItemTextToSearch() const;
    /** Uploads the row's program when it is the active one; may be called on the queue
        and file reader threads. */
    virtual void sendProgram (int row);
    virtual void updateProgramCompareReference (int row);
    /** The Single that this list's rows, dragged with firstSelectedRow first, give as the
        compare reference when dropped on the compare field; null for a list that gives
        none. */
    virtual PX_SingleProgram* getDroppedCompareReference (int firstSelectedRow);

    //==============================================================================
    // What a list view asks of the list it shows, so that the view never tests which
    // list it holds.

    /** The popup menus a list view offers on a row. */
    enum class RowMenu
    {
        none,
        single,
        dependency,
        multi,
        clipboard
    };
    /** The menu that a right-click on the row offers, with the point in the row's own
        coordinates; row -1 is below the last row. */
    virtual RowMenu getRowMenu (int row, juce::Point<float> positionInRow) const;
    /** The row a view shows on being asked for the active program in the edit mode: the
        active program of a list holding that mode's programs, -1 for any other list. */
    virtual int getActiveRowForEditMode (int editMode) const;
    /** Whether files dropped from the file browser load into this list. */
    virtual bool takesFiles() const;
    /** Whether rows dragged from the other list may be dropped on this one. */
    virtual bool takesRowsOf (const juce::ListBoxModel* source) const;
    /** Copies the rows dragged from the other list into this one; nothing from a list
        it does not take. */
    virtual void copyDroppedRowsOf (const juce::ListBoxModel* source);
    /** The row that a drag of files of the type over rowUnderDrag selects: that row for
        files that become rows (none below the last row, -1), the active program for files
        that change a share of it, none for files this list does not take. */
    virtual std::optional<int> getRowForFileDrag (FileFilterId filter, int rowUnderDrag) const;
    /** Rebuilds the hidden-row table from the search text and the category filters and
        sends the change message. */
    virtual void updateSearch();
    virtual void performBlockCopyOperation (int row);
    virtual void downloadEditMemory();
    virtual void downloadSelectedPrograms();
    virtual void uploadSelectedPrograms();
    virtual void lockSelectedPrograms (bool locked);
    virtual void copySelectedProgramsToClipboard();
    virtual void pasteFromClipboard();
    virtual void initializeSelectedPrograms();
    virtual void selectionToggleBookmarks();
    virtual void bookmarkSelection (bool set);
    virtual void performUndo();
    virtual void performRedo();
    virtual int getNextBookmarkedItem();
    virtual bool shouldHideRow (int row) = 0;
    /** One hidden-row entry per row; the row count is read again after every row. */
    virtual void searchRowsToHide();
    /** Has the window push the selection of its program list view in; nothing while it is closed. */
    virtual void updatedSelectedItemsFromConnectedListbox();
    /** Program change from MIDI: kind 0 bank select, kind 1 program number. */
    void actionMessageCallback (void* sender, int kind, int value) override;
    /** Any registered broadcaster re-runs the search (names changed by undo or a file). */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    /** Replaces the selected set (message thread). */
    void setSelectedItems (const juce::SparseSet<int>& items);
    /** A copy of the selected set as it is now, without the empty-selection rule. */
    juce::SparseSet<int> getSelectedSet() const;
    /** A copy of the selected set; when it is empty, first selects activeRow alone (when it
        is 0 or more). Safe on any thread: the check and the write are one step. */
    juce::SparseSet<int> getSelectedItemsOrSelect (int activeRow);
    /** The rows a job acts on: the selected set, or with none the list's active row alone
        (nothing here, as a plain list has no active row). */
    virtual juce::SparseSet<int> getSelectedItems();
    /** The first element of the selected set, or fallback when it is empty. */
    int getFirstSelectedRow (int fallback) const;

    /** Has the window push its program list scroll position in for edit mode 0, 1 or 2;
        nothing while it is closed. */
    void cacheVerticalListBoxPosition (int editMode);
    /** Stores the scroll position for edit mode 0, 1 or 2; other modes are ignored. */
    void setVerticalListBoxPosition (int editMode, double position);
    double getVerticalListBoxPosition (int editMode) const;

    /** The window hands its link down while it is open and takes it back (null) when it
        closes; the model asks it for what the window's views show. Message thread. */
    void setListViewLink (PX_ListViewLink* link) noexcept { viewLink = link; }

    void addItemsToBatchProcessing (const juce::SparseSet<int>& rows);
    void removeItemsFromBatchProcessing (const juce::SparseSet<int>& rows);
    juce::SparseSet<int> getBatchItems() const;
    bool isBatchItem (int row) const;

    void setBlockLoadButtonsVisibility (bool visible);
    bool getBlockLoadButtonsVisibility() const noexcept { return blockLoadButtonsShown; }

    int getBlockCopyRow() const noexcept { return blockCopyRow.load(); }
    void setBlockCopyRow (int row) noexcept { blockCopyRow.store (row); }
    int getDropTargetRow() const noexcept { return dropTargetRow.load(); }
    void setDropTargetRow (int row) noexcept { dropTargetRow.store (row); }

    /** Bank letter A..H ("?" beyond) and three digits: 0 -> A000, 1024 -> ?000. */
    static juce::String getProgramId (int index, int bankSize);

    void setFontColour (juce::Colour colour);
    juce::Colour getFontColour() const noexcept { return fontColour; }
    /** Stores the bold version of the font. */
    void setFont (const juce::Font& font);
    const juce::Font& getFont() const noexcept { return rowFont; }

    /** 0 or more turns the filter on for that category; below -1 is stored as -1 (off). */
    void setCategory1 (int category);
    void setCategory2 (int category);
    int getCategory1() const noexcept { return category1; }
    int getCategory2() const noexcept { return category2; }
    bool isCategory1On() const noexcept { return category1On; }
    bool isCategory2On() const noexcept { return category2On; }

    /** A row at or past the end of the hidden-row table counts as shown. */
    bool isRowHidden (int row) const;
    std::vector<bool> getHiddenRows() const;

    const juce::Path& getLockIcon() const noexcept { return lockIcon; }

protected:
    /** The program a row of this list shows, or null for a row outside the list; lists that
        show no program store of their own have none. */
    virtual PX_Program* getProgramOfRow (int row);
    /** The rows of the selected set inside the list, without the empty-selection rule. */
    juce::SparseSet<int> selectedRowsInList() const;
    /** The first bookmarked row after the selection's first row, or 0 when there is none. */
    int nextBookmarkedRowAfter (const juce::SparseSet<int>& selection);

    /** Whether the search text occurs in the name, ignoring case; empty is found anywhere. */
    bool nameMatchesSearch (const juce::String& programName) const;

    /** The open window's link, null while no window is open. */
    PX_ListViewLink* getListViewLink() const noexcept { return viewLink; }

    std::atomic<int> blockCopyRow { 0 };
    bool blockLoadButtonsShown = false;
    IfcProcessor& processor;
    IfcAppManager& manager;

private:
    const juce::String name;
    juce::Path lockIcon;
    juce::Colour fontColour { juce::Colours::black };
    juce::Font rowFont;
    // Keeps the program's faces that the rows' fonts take (PX_ProgramRowPath::rowFont) alive
    // while the list lives.
    juce::SharedResourcePointer<HL_ProgramFaces> programFaces;
    juce::String searchText;
    const int numRows;
    std::atomic<int> dropTargetRow { 0 };
    int category1 = -1, category2 = -1;
    bool category1On = false, category2On = false;
    int programChangeBank = 0, programChangeNumber = 0;
    std::array<double, 3> scrollPositions {};
    juce::SparseSet<int> selectedItems;
    juce::SparseSet<int> batchItems;
    std::vector<bool> hiddenRows;
    PX_ListViewLink* viewLink = nullptr;

    // Guards the selected set, the batch set, the search text and the hidden-row table,
    // which other threads read while the window changes them.
    mutable juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE (PX_ProgramManager)
};
