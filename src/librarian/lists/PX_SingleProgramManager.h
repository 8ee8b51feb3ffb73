#pragma once

#include <JuceHeader.h>

#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/lists/PX_ProgramRowPath.h"

/** The list of the 1024 Single programs: row r is Single r of the processor's store,
    shown as bank letter A to H and number 000 to 127.

    It activates Singles (which also sends them to the synthesizer's edit buffer), asks
    the SysEx dump manager to download, upload and initialise the selection, locks and
    bookmarks, hands copies and block copies to the program transfer, and draws its rows.

    Threads: state changes on the message thread; getSelectedItems is also called by the
    MIDI input, audio and file reader threads and sendProgram by the queue thread; both
    only read atomics of the application manager and lock what they touch. */
class PX_SingleProgramManager : public PX_ProgramManager
{
public:
    /** Boxes of one row, in row coordinates; all empty until the first layout. */
    struct RowGeometry : PX_ProgramRowPath::ProgramRowBoxes
    {
        juce::Rectangle<float> linkBox;
    };

    PX_SingleProgramManager (int rowCount, IfcProcessor& processor, IfcAppManager& manager);
    ~PX_SingleProgramManager() override;

    //==============================================================================
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    /** A left click inside the row's block-copy box copies that row's block, whether or not
        the button is drawn. */
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    /** Edit mode 0 activates the row; the Multi modes copy the selected Singles into the
        parts of the active Multi (window open only). */
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;

    /** Makes the row the active Single and sends it to the synthesizer's edit buffer. */
    void activateRow (int row) override;
    /** Uploads the active Single to the edit buffer; any other row queues nothing. */
    void sendProgram (int row) override;
    void updateProgramCompareReference (int row) override;
    PX_SingleProgram* getDroppedCompareReference (int firstSelectedRow) override;
    /** The dependency menu on a row's link box, the Single menu elsewhere. */
    RowMenu getRowMenu (int row, juce::Point<float> positionInRow) const override;
    int getActiveRowForEditMode (int editMode) const override;
    bool takesFiles() const override { return true; }
    /** Rows of the Multipart list and of the clipboard. */
    bool takesRowsOf (const juce::ListBoxModel* source) const override;
    void copyDroppedRowsOf (const juce::ListBoxModel* source) override;
    std::optional<int> getRowForFileDrag (FileFilterId filter, int rowUnderDrag) const override;
    void performBlockCopyOperation (int row) override;
    void downloadEditMemory() override;
    void downloadSelectedPrograms() override;
    void uploadSelectedPrograms() override;
    void lockSelectedPrograms (bool locked) override;
    void copySelectedProgramsToClipboard() override;
    void pasteFromClipboard() override;
    void initializeSelectedPrograms() override;
    void performUndo() override;
    void performRedo() override;
    /** The first bookmarked Single after the first selected row, 0 when none follows. */
    int getNextBookmarkedItem() override;
    /** Category filters first, then the search text in the name. */
    bool shouldHideRow (int row) override;
    const PX_ProgramKindRow* kindRow() const override;

    //==============================================================================
    /** The selected rows; with none, the active Single is selected first. */
    juce::SparseSet<int> getSelectedItems() override;
    void preRenderItemPath (int width, int rowHeight);
    /** The Single's comment, "No Comment" when it has none; empty for a row outside the list. */
    juce::String getItemComment (int row);

    const RowGeometry& getRowGeometry() const noexcept { return geometry; }

private:
    bool isRow (int row) const noexcept { return row >= 0 && row < getNumRows(); }
    PX_Program* getProgramOfRow (int row) override;

    const juce::String idSample { "AAAA" };
    juce::Path preparedRowPath;
    RowGeometry geometry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_SingleProgramManager)
};
