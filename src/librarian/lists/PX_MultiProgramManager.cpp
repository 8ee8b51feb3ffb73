/*
 * Serves the list of Multis, turning row actions into jobs for the dump manager and painting the
 * rows. The active Multi is read from the app manager at each use, so this class keeps no copy
 * that could go stale. A transfer first queues the Multi's own jobs, then those of its parts under
 * the Multipart list, and then makes a single start call for the batch. Parts are named there by
 * flat index, which partsOf and sendProgram work out from part 0 of the Multi. For drawing,
 * preRenderItemPath fills the shared boxes and frame path, which paintListBoxItem then reuses for
 * each row.
 */
#include "librarian/files/PX_FileTypes.h"
#include "librarian/lists/PX_MultiProgramManager.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "librarian/lists/PX_ListSelection.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_ProgramRowPath.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_SysexDumpManager.h"

namespace
{
}

//==============================================================================
PX_MultiProgramManager::PX_MultiProgramManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
    : PX_ProgramManager (rowCount, "MultiProgramManager", p, m)
{
}

PX_MultiProgramManager::~PX_MultiProgramManager() = default;

// Relies on a Multi's parts lying side by side in the flat index: if part 0 has index 32 and there
// are 16 parts, the set is 32 to 47.
juce::SparseSet<int> PX_MultiProgramManager::partsOf (int multi) const
{
    return PX_ListSelection::range (processor.getProgramIndexOfMultipart (0, multi), processor.getNumMultiparts());
}

juce::SparseSet<int> PX_MultiProgramManager::getSelectedItems()
{
    // The active id can lie outside the list; -1 is then handed on as the fallback, and the answer
    // may be empty, which callers have to accept.
    const int active = manager.getActiveMultiProgramId();
    // Rows past the list (from a view of another size, say) never reach the jobs or the
    // dump handling that act on the answer.
    return PX_ListSelection::within (getSelectedItemsOrSelect (isRow (active) ? active : -1), getNumRows());
}

const PX_ProgramKindRow* PX_MultiProgramManager::kindRow() const
{
    return &programKinds::get (ProgramKind::multi);
}

// An id outside the list is ignored, so activateRow can pass the previously active id without
// checking it.
void PX_MultiProgramManager::sendUiUpdates (int multi, bool withParts)
{
    if (! isRow (multi))
        return;

    if (withParts)
        for (int part = 0; part < processor.getNumMultiparts(); ++part)
            processor.getMultipartProgram (part, multi).sendUiUpdateMessage();

    processor.getMultiProgram (multi).sendUiUpdateMessage();
}

//==============================================================================
void PX_MultiProgramManager::selectedRowsChanged (int)
{
    updatedSelectedItemsFromConnectedListbox();
}

void PX_MultiProgramManager::activateRow (int row)
{
    if (! isRow (row))
        return;

    // Must come before the switch: only now does the manager still name the old Multi, whose row
    // has to lose its active marker.
    sendUiUpdates (manager.getActiveMultiProgramId(), false);

    manager.activateMultiProgram (row);
    // In the Multi modes the pages now show the new Multi's part.
    processor.getProgramComparer().followProgramShown();
    // sendProgram turns away a row that is not the active Multi, so this works only after
    // activateMultiProgram.
    sendProgram (row, true);
    manager.setSessionEditState (true);

    sendUiUpdates (row, true);
    sendChangeMessage();
}

void PX_MultiProgramManager::sendProgram (int row, bool withParts)
{
    // With Multi 5 active, a call for row 7 ends here, which keeps a Multi that is not being
    // played out of the edit buffers.
    if (! isRow (row) || row != manager.getActiveMultiProgramId())
        return;

    auto& dumps = processor.getSysexDumpManager();
    dumps.addProgramUploadJobs (this, PX_ListSelection::one (row), true);

    if (withParts)
    {
        auto& parts = processor.getMultipartManager();
        // The job set needs flat indexes, so the run begins at the index of this Multi's part 0
        // and not at row 0.
        dumps.addProgramUploadJobs (&parts, PX_ListSelection::range (processor.getProgramIndexOfMultipart (0, row), parts.getNumRows()), true);
    }

    // One start covers the Multi and its parts. It passes false and no text, where the transfers
    // of selected programs below pass true and a title.
    dumps.startProgramUploadJobs (false, {});
}

//==============================================================================
void PX_MultiProgramManager::downloadEditMemory()
{
    auto& dumps = processor.getSysexDumpManager();
    // The last argument picks the memory: true for the edit buffer here, false for the stored
    // programs in downloadSelectedPrograms.
    dumps.addProgramDownloadJobs (this, getSelectedItems(), true);
    dumps.startProgramDownloadJobs (true, "Download Multi program edit memory...");
}

void PX_MultiProgramManager::downloadEditMemoryArrangement()
{
    auto& dumps = processor.getSysexDumpManager();
    auto& parts = processor.getMultipartManager();
    dumps.addProgramDownloadJobs (this, getSelectedItems(), true);
    // The range starts at 0 and not at a Multi's flat index, because these are the part edit
    // buffers, which are the same whichever Multi is selected.
    dumps.addProgramDownloadJobs (&parts, PX_ListSelection::range (0, parts.getNumRows()), true);
    dumps.startProgramDownloadJobs (true, "Download Multi program edit memory arrangement...");
}

void PX_MultiProgramManager::downloadSelectedPrograms()
{
    auto& dumps = processor.getSysexDumpManager();
    dumps.addProgramDownloadJobs (this, getSelectedItems(), false);
    dumps.startProgramDownloadJobs (true, "Download Multi program(s)...");
}

void PX_MultiProgramManager::uploadSelectedPrograms()
{
    auto& dumps = processor.getSysexDumpManager();
    dumps.addProgramUploadJobs (this, getSelectedItems(), false);
    dumps.startProgramUploadJobs (true, "Upload Multi program(s)...");
}

void PX_MultiProgramManager::initializeSelectedPrograms()
{
    auto& dumps = processor.getSysexDumpManager();
    auto& parts = processor.getMultipartManager();
    // Read once and kept, so that the Multis, their parts and the check for the active Multi below
    // work on the same rows.
    const auto selection = getSelectedItems();

    dumps.addProgramInitJobs (this, selection, false);

    // Each Multi adds one unbroken run of flat indexes, so taking the total range of partsOf
    // brings in no part of another Multi.
    juce::SparseSet<int> allParts;
    for (int i = 0; i < selection.size(); ++i)
        allParts.addRange (partsOf (selection[i]).getTotalRange());
    dumps.addProgramInitJobs (&parts, allParts, false);

    // The edit buffers keep the old arrangement unless the active Multi goes out again.
    const int active = manager.getActiveMultiProgramId();
    if (isRow (active) && selection.contains (active))
    {
        dumps.addProgramUploadJobs (this, PX_ListSelection::one (active), true);
        dumps.addProgramUploadJobs (&parts, partsOf (active), true);
    }

    // The uploads queued above have no start call of their own here; they depend on this one, so
    // it has to stay last.
    dumps.startProgramInitJobs (true, "Initialize Multi program(s)...");
}

//==============================================================================
void PX_MultiProgramManager::lockSelectedPrograms (bool locked)
{
    const auto rows = selectedRowsInList();

    for (int i = 0; i < rows.size(); ++i)
    {
        auto& multi = processor.getMultiProgram (rows[i]);
        // The flag is set before the update message goes out, so a repaint finds the new state.
        // The parts below follow the same order.
        multi.lock (locked);
        multi.sendUiUpdateMessage();

        for (int part = 0; part < processor.getNumMultiparts(); ++part)
        {
            auto& program = processor.getMultipartProgram (part, rows[i]);
            program.lock (locked);
            program.sendUiUpdateMessage();
        }
    }
}

// In other edit modes -1 says that no row of this list is the active one.
int PX_MultiProgramManager::getActiveRowForEditMode (int editMode) const
{
    return editMode == editModes::multi ? manager.getActiveMultiProgramId() : -1;
}

std::optional<int> PX_MultiProgramManager::getRowForFileDrag (FileFilterId filter, int rowUnderDrag) const
{
    // A filter without a known file type gives a null pointer, which counts as FileDragRow::none.
    const auto* type = fileTypes::find (filter);
    return fileTypes::rowForFileDrag (type != nullptr ? type->dragOverMultis : FileDragRow::none, manager.getActiveMultiProgramId(), rowUnderDrag);
}

PX_Program* PX_MultiProgramManager::getProgramOfRow (int row)
{
    // Checked against the store and not the row count, since the reference returned below points
    // into the store.
    if (row < 0 || row >= (int) processor.getMultiProgs().size())
        return nullptr;

    return &processor.getMultiProgram (row);
}

int PX_MultiProgramManager::getNextBookmarkedItem()
{
    return nextBookmarkedRowAfter (getSelectedItems());
}

// Works on the active Multi and ignores the selection, so undo can change a Multi whose row is not
// selected.
void PX_MultiProgramManager::performUndo()
{
    const int active = manager.getActiveMultiProgramId();

    if (isRow (active))
        processor.getUndoCore().performUndo (active, 1, true);
}

// Takes the active Multi as performUndo does; if another Multi was activated in between, redo
// applies to that one.
void PX_MultiProgramManager::performRedo()
{
    const int active = manager.getActiveMultiProgramId();

    if (isRow (active))
        processor.getUndoCore().performRedo (active, 1, true);
}

//==============================================================================
bool PX_MultiProgramManager::shouldHideRow (int row)
{
    if (! isRow (row))
        return false;

    return ! nameMatchesSearch (processor.getMultiProgram (row).getName());
}

juce::String PX_MultiProgramManager::getItemComment (int row)
{
    if (! isRow (row))
        return {};

    return processor.getMultiProgram (row).getComment();
}

//==============================================================================
void PX_MultiProgramManager::listBoxItemClicked (int, const juce::MouseEvent&)
{
}

void PX_MultiProgramManager::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    // A double click with another button must not replace the arrangement in the edit buffers.
    if (e.mods.isLeftButtonDown())
        activateRow (row);
}

//==============================================================================
void PX_MultiProgramManager::preRenderItemPath (int width, int rowHeight)
{
    const float W = (float) juce::jmax (0, width);
    const float H = (float) juce::jmax (0, rowHeight);
    // B is the side of the square boxes, T the space above them and G a gap. T + B + T gives H, so
    // the boxes sit centred. A row 400 wide and 25 high has B = 21, T = 2 and G = 8.
    const float B = 0.84f * H, T = 0.08f * H, G = 0.02f * W;
    // Measured from a sample text plus 5 percent, so the id column has the same width in all rows
    // whatever their digits.
    const float idW = 1.05f * PX_ProgramRowPath::rowFont (getFont(), H).getStringWidthFloat (idSample);

    auto& r = geometry;
    r.width = W;
    r.height = H;
    r.selection = { 0.0f, 0.0f, 0.93f * W, H };
    r.marker = { 0.01f * W, T, 0.048f * W, B };
    r.idText = { 0.06f * W, 0.0f, idW, H };
    r.idFrame = { 0.06f * W - 2.0f, T, idW, B };
    const float e = 0.06f * W + idW + G;
    r.editBox = { e, T, B, B };
    // Laid out from the right edge: at 400 by 25 the bookmark bar starts at 376 and the button at
    // 376 - 21 - 8 = 347.
    const float b = 0.94f * W - B - G;
    const float n = e + B + G;
    // The name gets what is left between the edit box and the button; jmax keeps the width from
    // going negative in a narrow view.
    r.nameText = { n, 0.0f, juce::jmax (0.0f, 0.97f * (b - n)), H };
    r.blockCopyButton = { b, T, B, B };
    r.bookmarkBar = { 0.94f * W, T, G, B };

    // Built once per layout and added to each painted row. The button's frame is decided here, so
    // a change of its visibility needs this method to run again.
    preparedRowPath.clear();
    preparedRowPath.addRoundedRectangle (r.idFrame, 2.0f);
    if (getBlockLoadButtonsVisibility())
        preparedRowPath.addRoundedRectangle (r.blockCopyButton, 2.0f);
    PX_ProgramRowPath::addSquareOutline (preparedRowPath, r.editBox);
}

void PX_MultiProgramManager::paintListBoxItem (int row, juce::Graphics& g, int, int height, bool rowIsSelected)
{
    if (! isRow (row))
        return;

    const auto& multi = processor.getMultiProgram (row);
    const float H = (float) height;
    juce::Path path;

    PX_ProgramRowPath::ProgramRowMarks marks;
    marks.selected = rowIsSelected;
    marks.active = row == manager.getActiveMultiProgramId();
    marks.batch = isBatchItem (row);
    marks.blockCopyShown = getBlockLoadButtonsVisibility();

    // A Multi whose parts differ from the Singles they name shows its name in italics.
    const bool invalidLinks = multi.containsInvalidLinks();
    // The first character of the program id is cut off, so row 5 reads "Multi 005".
    PX_ProgramRowPath::addProgramRow (path, geometry, H, multi, marks,
                                      "Multi " + getProgramId (row, PX_ProgramManager::programsPerBank).substring (1),
                                      PX_ProgramRowPath::rowFont (getFont(), H),
                                      PX_ProgramRowPath::rowFont (getFont(), H, ! invalidLinks, invalidLinks),
                                      getLockIcon());

    path.addPath (preparedRowPath);
    PX_ProgramRowPath::fillRow (g, path, getFontColour(), isRowHidden (row));
}
