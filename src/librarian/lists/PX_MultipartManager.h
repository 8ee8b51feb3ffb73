#pragma once

#include <JuceHeader.h>

#include "librarian/lists/PX_ProgramManager.h"

class PX_MultiProgram;
class PX_MultipartProgram;

/** The list of the 16 parts of the active Multi: row r is part r of the Multi that the
    application manager holds active. It is also the access point to the active Multi's MIDI
    input splitter: the parameter path and the batch processor ask it which parts receive
    copies of incoming notes and controllers.

    Without an active Multi the list draws nothing, the splitter queries answer false or 0
    and the operations on parts do nothing.

    Threads: state changes on the message thread. getSelectedItems is also called by the
    file reader thread, sendProgram and the splitter queries by the queue thread; these read
    the active Multi id (an atomic of the application manager) and the splitter under its
    own lock. */
class PX_MultipartManager : public PX_ProgramManager
{
public:
    /** Boxes of one row, in row coordinates; all empty until the first layout. */
    struct RowGeometry
    {
        float width = 0, height = 0;
        juce::Rectangle<float> selection, marker, partText, partFrame, splitterMarker, editBox,
            nameText, linkedIdText, channelBox, blockCopyButton, bookmarkBar;
    };

    PX_MultipartManager (int rowCount, IfcProcessor& processor, IfcAppManager& manager);
    ~PX_MultipartManager() override;

    //==============================================================================
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    /** A click inside the row's block-copy box (any button, drawn or not, not over the
        view's scroll bar) copies the block of that part into the active part. */
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    /** Makes the part active here and on the synthesizer. */
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void returnKeyPressed (int lastRowSelected) override;
    /** The row meters follow the scrolled rows. */
    void listWasScrolled() override;

    /** Makes the row the active part; uploads nothing. */
    void activateRow (int row) override;
    /** Uploads the part of the active Multi to its edit buffer. */
    void sendProgram (int row) override;
    void updateProgramCompareReference (int row) override;
    PX_SingleProgram* getDroppedCompareReference (int firstSelectedRow) override;
    void performBlockCopyOperation (int row) override;
    void copySelectedProgramsToClipboard() override;
    void pasteFromClipboard() override;
    /** Resets the selected parts in memory and on the synthesizer, as one undo entry. */
    void initializeSelectedPrograms() override;
    /** A disabled part is hidden; the search text plays no part. */
    bool shouldHideRow (int row) override;
    void updatedSelectedItemsFromConnectedListbox() override;
    const PX_ProgramKindRow* kindRow() const override;

    //==============================================================================
    /** The selected rows; with none, the active part is selected first. */
    juce::SparseSet<int> getSelectedItems() override;
    void preRenderItemPath (int width, int rowHeight);
    /** The part's comment; empty without an active Multi. */
    juce::String getItemComment (int row);

    //==============================================================================
    // The active Multi's MIDI input splitter
    bool inputSplitterContains (int part);
    bool isInputSplitterProcessingNoteMessages();
    bool isInputSplitterProcessingControllerMessages();
    int getNumInputSplitterTargets();
    /** The i-th target part, 0 when i is not below the number of targets. */
    int getInputSplitterTargetPart (int i);
    /** Replaces the targets by the given parts (each once) and resets the message type;
        the rows of the old and the new targets repaint. Parts outside the list are skipped. */
    void setInputSplitterTargetParts (const juce::Array<int>& parts);
    /** Adds the bits (1 notes, 2 controllers) to the message type. */
    void setInputSplitterMessageType (juce::uint8 mask);

    const RowGeometry& getRowGeometry() const noexcept { return geometry; }

private:
    bool isRow (int row) const noexcept { return row >= 0 && row < getNumRows(); }
    /** The active Multi, or null when none is active. */
    PX_MultiProgram* activeMulti();
    /** Part row of the active Multi, or null without an active Multi or for a row outside
        the list. */
    PX_MultipartProgram* partOfActiveMulti (int row);
    PX_Program* getProgramOfRow (int row) override;

    juce::Path preparedRowPath;
    const juce::String partLabelSample { "Part AA" };
    const juce::String idSample { "AAAA" };
    RowGeometry geometry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MultipartManager)
};
