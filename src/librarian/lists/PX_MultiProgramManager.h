#pragma once

#include <JuceHeader.h>

#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/lists/PX_ProgramRowPath.h"

/** The list of the 128 Multi programs: row r is Multi r of the processor's store, shown as
    "Multi 000" to "Multi 127".

    A Multi carries its 16 parts: activating, sending, downloading the arrangement, locking
    and initialising act on the parts too, through the Multipart list and the processor's
    Multipart store.

    Threads: state changes on the message thread; getSelectedItems is also called by the
    MIDI input, audio and file reader threads, sendProgram (row, withParts) by the file reader
    and queue threads. */
class PX_MultiProgramManager : public PX_ProgramManager
{
public:
    /** Boxes of one row, in row coordinates; all empty until the first layout. */
    using RowGeometry = PX_ProgramRowPath::ProgramRowBoxes;

    PX_MultiProgramManager (int rowCount, IfcProcessor& processor, IfcAppManager& manager);
    ~PX_MultiProgramManager() override;

    //==============================================================================
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    /** The block-copy button of this list takes no clicks. */
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    /** Copies the view's selection; a Multi is never a compare reference. */
    void selectedRowsChanged (int lastRowSelected) override;

    /** Makes the row the active Multi and sends it with its parts to the edit buffers. */
    void activateRow (int row) override;
    void downloadEditMemory() override;
    void downloadSelectedPrograms() override;
    void uploadSelectedPrograms() override;
    void lockSelectedPrograms (bool locked) override;
    void initializeSelectedPrograms() override;
    void performUndo() override;
    void performRedo() override;
    int getNextBookmarkedItem() override;
    /** The name search only; the category filters do not apply to Multis. */
    bool shouldHideRow (int row) override;
    const PX_ProgramKindRow* kindRow() const override;
    RowMenu getRowMenu (int, juce::Point<float>) const override { return RowMenu::multi; }
    int getActiveRowForEditMode (int editMode) const override;
    bool takesFiles() const override { return true; }
    std::optional<int> getRowForFileDrag (FileFilterId filter, int rowUnderDrag) const override;

    /** The one-argument form does nothing on this list. */
    using PX_ProgramManager::sendProgram;
    /** Uploads the active Multi to the edit buffer, with its 16 parts when asked; any other
        row queues nothing. */
    void sendProgram (int row, bool withParts);

    //==============================================================================
    /** The selected rows; with none, the active Multi is selected first. */
    juce::SparseSet<int> getSelectedItems() override;
    void preRenderItemPath (int width, int rowHeight);
    /** The Multi's comment; empty for a row outside the list. */
    juce::String getItemComment (int row);
    /** The selected Multis' edit buffers and the 16 part edit buffers, after a question. */
    void downloadEditMemoryArrangement();

    const RowGeometry& getRowGeometry() const noexcept { return geometry; }

private:
    bool isRow (int row) const noexcept { return row >= 0 && row < getNumRows(); }
    PX_Program* getProgramOfRow (int row) override;
    /** The flat Multipart indexes of every part of the Multi. */
    juce::SparseSet<int> partsOf (int multi) const;
    void sendUiUpdates (int multi, bool withParts);

    const juce::String idSample { "Multi AAA" };
    juce::Path preparedRowPath;
    RowGeometry geometry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MultiProgramManager)
};
