/*
 * Runs the list of Single programs: selection, activation, transfers, undo, filtering and
 * painting. Clicks, drops and clipboard commands are handed to a short-lived PX_ProgramTransfer,
 * which calls back into sendProgram and the block-copy row here. Work with the synthesizer is
 * queued as jobs at the dump manager and then started. For painting, preRenderItemPath has to run
 * first, as it fills the geometry and the prepared frames that the row painting, the menu choice
 * and the click test read.
 */
#include "librarian/files/PX_FileTypes.h"
#include "librarian/lists/PX_SingleProgramManager.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/lists/PX_ListSelection.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_ProgramRowPath.h"
#include "librarian/lists/PX_ProgramTransfer.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_SysexDumpManager.h"

namespace
{

    juce::SparseSet<int> oneRow (int row) { return PX_ListSelection::one (row); }
}

//==============================================================================
PX_SingleProgramManager::PX_SingleProgramManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
    : PX_ProgramManager (rowCount, "SingleProgramManager", p, m)
{
}

PX_SingleProgramManager::~PX_SingleProgramManager() = default;

// The active Single is offered as the row to select when nothing is selected, or -1 when no valid
// one is active.
juce::SparseSet<int> PX_SingleProgramManager::getSelectedItems()
{
    const int active = manager.getActiveSingleProgramId();
    // Rows past the list (from a view of another size, say) never reach the jobs or the
    // dump handling that act on the answer.
    return PX_ListSelection::within (getSelectedItemsOrSelect (isRow (active) ? active : -1), getNumRows());
}

const PX_ProgramKindRow* PX_SingleProgramManager::kindRow() const
{
    return &programKinds::get (ProgramKind::single);
}

//==============================================================================
void PX_SingleProgramManager::activateRow (int row)
{
    // The order matters: the row has to be made active before sendProgram, which ignores any other
    // row. The Single left behind is also told to update, since its row shows the active marker
    // until it is repainted.
    if (! isRow (row))
        return;

    const int previous = manager.getActiveSingleProgramId();
    if (isRow (previous))
        processor.getSingleProgram (previous).sendUiUpdateMessage();

    manager.activateSingleProgram (row);
    auto& single = processor.getSingleProgram (row);
    processor.getProgramComparer().setProgramToCompare (&single);
    manager.setSessionEditState (true);
    sendProgram (row);

    single.sendUiUpdateMessage();
    sendChangeMessage();
}

// Uploads just the active Single, to the synthesizer's edit buffer, so callers may pass any row
// they have changed without checking it first.
void PX_SingleProgramManager::sendProgram (int row)
{
    if (! isRow (row) || row != manager.getActiveSingleProgramId())
        return;

    auto& dumps = processor.getSysexDumpManager();
    // The flag true addresses the edit buffer; uploadSelectedPrograms passes false for the stored
    // programs.
    dumps.addProgramUploadJobs (this, oneRow (row), true);
    dumps.startProgramUploadJobs (false, {});
}

// Does nothing unless a comparison is running and the row exists.
void PX_SingleProgramManager::updateProgramCompareReference (int row)
{
    auto& comparer = processor.getProgramComparer();

    if (isRow (row) && comparer.isComparing())
        comparer.setSingleCompareReference (&processor.getSingleProgram (row));
}

// The row is not checked here, so the caller must pass one that lies in the list.
PX_SingleProgram* PX_SingleProgramManager::getDroppedCompareReference (int firstSelectedRow)
{
    return &processor.getSingleProgram (firstSelectedRow);
}

PX_ProgramManager::RowMenu PX_SingleProgramManager::getRowMenu (int row, juce::Point<float> positionInRow) const
{
    // A click on the link box opens the dependency menu, and anywhere else the Single menu. A
    // negative row always gets the Single menu, even if the position falls in the box.
    return row >= 0 && getRowGeometry().linkBox.contains (positionInRow) ? RowMenu::dependency : RowMenu::single;
}

// In other edit modes the active row is not a Single, which -1 reports.
int PX_SingleProgramManager::getActiveRowForEditMode (int editMode) const
{
    return editMode == editModes::single ? manager.getActiveSingleProgramId() : -1;
}

bool PX_SingleProgramManager::takesRowsOf (const juce::ListBoxModel* source) const
{
    return source == &processor.getMultipartManager() || source == &processor.getClipboardManager();
}

// Handles the same two sources that takesRowsOf accepts. The comparison by address gives back the
// manager type that the transfer needs, and any other source is ignored.
void PX_SingleProgramManager::copyDroppedRowsOf (const juce::ListBoxModel* source)
{
    PX_ProgramTransfer transfer (processor, manager);
    auto* parts = &processor.getMultipartManager();
    auto* clipboard = &processor.getClipboardManager();

    if (source == parts)
        transfer.copyToSingleManager (parts);
    else if (source == clipboard)
        transfer.copyToSingleManager (clipboard);
}

std::optional<int> PX_SingleProgramManager::getRowForFileDrag (FileFilterId filter, int rowUnderDrag) const
{
    const auto* type = fileTypes::find (filter);
    // A filter without a known file type counts as FileDragRow::none.
    return fileTypes::rowForFileDrag (type != nullptr ? type->dragOverSingles : FileDragRow::none, manager.getActiveSingleProgramId(), rowUnderDrag);
}

// The transfer reads the source row back from this list, so it is set before the copy and cleared
// after it. Clearing happens for an invalid row and for other edit modes too, so no row stays
// marked. In Single mode the copy goes into the active Single, in multiSingle mode into the active
// part.
void PX_SingleProgramManager::performBlockCopyOperation (int row)
{
    setBlockCopyRow (row);

    if (isRow (row))
    {
        PX_ProgramTransfer transfer (processor, manager);
        const int mode = manager.getEditMode();

        if (mode == editModes::single)
            transfer.copyBlockToSingleProgram (this);
        else if (mode == editModes::multiSingle)
            transfer.copyBlockToMultipart (this);
    }

    setBlockCopyRow (-1);
}

//==============================================================================
void PX_SingleProgramManager::downloadEditMemory()
{
    auto& dumps = processor.getSysexDumpManager();
    // The flag true asks for the edit memory; downloadSelectedPrograms passes false.
    dumps.addProgramDownloadJobs (this, getSelectedItems(), true);
    dumps.startProgramDownloadJobs (true, "Download Single program edit memory...");
}

void PX_SingleProgramManager::downloadSelectedPrograms()
{
    auto& dumps = processor.getSysexDumpManager();
    dumps.addProgramDownloadJobs (this, getSelectedItems(), false);
    dumps.startProgramDownloadJobs (true, "Download Single program(s)...");
}

void PX_SingleProgramManager::uploadSelectedPrograms()
{
    auto& dumps = processor.getSysexDumpManager();
    dumps.addProgramUploadJobs (this, getSelectedItems(), false);
    dumps.startProgramUploadJobs (true, "Upload Single program(s)...");
}

void PX_SingleProgramManager::initializeSelectedPrograms()
{
    auto& dumps = processor.getSysexDumpManager();
    // The selection is read once, so the test for the active Single below uses the same rows as
    // the initialise jobs.
    const auto selection = getSelectedItems();
    dumps.addProgramInitJobs (this, selection, false);

    // The synthesizer keeps playing the old sound of the active Single unless its edit
    // buffer gets the initialised one too.
    const int active = manager.getActiveSingleProgramId();
    if (isRow (active) && selection.contains (active))
        dumps.addProgramUploadJobs (this, oneRow (active), true);

    dumps.startProgramInitJobs (true, "Initialize Single program(s)...");
}

//==============================================================================
void PX_SingleProgramManager::lockSelectedPrograms (bool locked)
{
    const auto rows = selectedRowsInList();

    for (int i = 0; i < rows.size(); ++i)
    {
        auto& single = processor.getSingleProgram (rows[i]);
        single.lock (locked);
        single.sendUiUpdateMessage();
    }
}

// Callers must expect nullptr for a row outside the list.
PX_Program* PX_SingleProgramManager::getProgramOfRow (int row)
{
    if (row < 0 || row >= (int) processor.getSingleProgs().size())
        return nullptr;

    return &processor.getSingleProgram (row);
}

int PX_SingleProgramManager::getNextBookmarkedItem()
{
    return nextBookmarkedRowAfter (getSelectedItems());
}

//==============================================================================
void PX_SingleProgramManager::copySelectedProgramsToClipboard()
{
    // The temporary transfer lives until the end of the statement, which covers the whole copy.
    PX_ProgramTransfer (processor, manager).copySingleProgramToClipboard (this);
}

void PX_SingleProgramManager::pasteFromClipboard()
{
    // Writing begins at the list's drop target row, which the transfer asks for itself.
    PX_ProgramTransfer (processor, manager).copyToSingleManager (&processor.getClipboardManager());
}

// The undo of the active Single is skipped when there is none, but the batch undo runs in either
// case. performRedo is built the same way.
void PX_SingleProgramManager::performUndo()
{
    const int active = manager.getActiveSingleProgramId();

    if (isRow (active))
        processor.getUndoCore().performUndo (active, 1, true);

    processor.getBatchProcessor().batchProcessUndo (1);
}

void PX_SingleProgramManager::performRedo()
{
    const int active = manager.getActiveSingleProgramId();

    if (isRow (active))
        processor.getUndoCore().performRedo (active, 1, true);

    processor.getBatchProcessor().batchProcessRedo (1);
}

//==============================================================================
bool PX_SingleProgramManager::shouldHideRow (int row)
{
    // A row stays visible only if it passes each category filter that is switched on and its name
    // matches the search. With both filters on, matching one of them is not enough.
    if (! isRow (row))
        return false;

    const auto& single = processor.getSingleProgram (row);

    if (isCategory1On() && ! single.matchesWithCategory1 (getCategory1()))
        return true;

    if (isCategory2On() && ! single.matchesWithCategory2 (getCategory2()))
        return true;

    return ! nameMatchesSearch (single.getName());
}

juce::String PX_SingleProgramManager::getItemComment (int row)
{
    if (! isRow (row))
        return {};

    return processor.getSingleProgram (row).getComment();
}

//==============================================================================
void PX_SingleProgramManager::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // The event position is in row coordinates, like the geometry, so the two can be compared
    // directly.
    if (e.mods.isLeftButtonDown() && geometry.blockCopyButton.contains (e.position))
        performBlockCopyOperation (row);
}

void PX_SingleProgramManager::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || ! isRow (row))
        return;

    // In Single mode a double click activates the row. In the other modes it copies the selected
    // Singles into the parts.
    if (manager.getEditMode() == editModes::single)
    {
        activateRow (row);
        return;
    }

    // Checked here so that a double click without an active Multi passes quietly; the transfer
    // would add an error message.
    if (getListViewLink() != nullptr && manager.getActiveMultiProgramId() >= 0)
        PX_ProgramTransfer (processor, manager).copyToMultipartManager (this);
}

//==============================================================================
void PX_SingleProgramManager::preRenderItemPath (int width, int rowHeight)
{
    // Negative sizes count as 0, so no box gets a negative width or height from them.
    const float W = (float) juce::jmax (0, width);
    const float H = (float) juce::jmax (0, rowHeight);
    // The boxes are 0.84 of the row height with 0.08 above and below, so they sit in the middle: a
    // 20 pixel row has 16.8 pixel boxes starting at 1.6. Horizontal gaps scale with the width
    // instead.
    const float B = 0.84f * H, T = 0.08f * H, G = 0.02f * W;
    // Measuring one sample id, plus a tenth, gives each row the same column width, so the names
    // line up.
    const float idW = 1.1f * PX_ProgramRowPath::rowFont (getFont(), H).getStringWidthFloat (idSample);

    auto& r = geometry;
    r.width = W;
    r.height = H;
    r.selection = { 0.0f, 0.0f, 0.93f * W, H };
    r.marker = { 0.01f * W, T, 0.048f * W, B };
    r.idText = { 0.06f * W, 0.0f, idW, H };
    r.idFrame = { 0.06f * W - 2.0f, T, idW, B };
    const float e = 0.06f * W + idW + 0.01f * W;
    r.editBox = { e, T, B, B };
    // The right-hand boxes are placed from the right. For 400 by 20 the gap is 8, the bookmark bar
    // starts at 376, the block-copy button at 351.2 and the link box at 326.4.
    const float l = 0.94f * W - 2.0f * B - 2.0f * G;
    const float n = e + B + G;
    // The name takes what remains between the edit box and the link box, less 3 percent. In a
    // narrow list that remainder can be negative, so it is held at 0 and addText then draws no
    // name.
    r.nameText = { n, 0.0f, juce::jmax (0.0f, 0.97f * (l - n)), H };
    r.linkBox = { l, T, B, B };
    r.blockCopyButton = { 0.94f * W - B - G, T, B, B };
    r.bookmarkBar = { 0.94f * W, T, G, B };

    // Frames left over from an earlier layout would overlap the new ones and cancel them under the
    // even-odd fill.
    preparedRowPath.clear();
    preparedRowPath.addRoundedRectangle (r.idFrame, 2.0f);
    // The frame is fixed at layout while its "C" is decided at each paint, so a change of
    // visibility needs a new layout for the frame to follow.
    if (getBlockLoadButtonsVisibility())
        preparedRowPath.addRoundedRectangle (r.blockCopyButton, 2.0f);
    PX_ProgramRowPath::addSquareOutline (preparedRowPath, r.editBox);
}

void PX_SingleProgramManager::paintListBoxItem (int row, juce::Graphics& g, int, int height, bool rowIsSelected)
{
    if (! isRow (row))
        return;

    const auto& single = processor.getSingleProgram (row);
    const auto& r = geometry;
    const float H = (float) height;
    const auto font = PX_ProgramRowPath::rowFont (getFont(), H);
    juce::Path path;

    // The marker column speaks of the Single being edited, so only Single mode shows it.
    const bool singleMode = manager.getEditMode() == editModes::single;
    // Where both apply, the active triangle takes the place of the batch "B".
    PX_ProgramRowPath::ProgramRowMarks marks;
    marks.selected = rowIsSelected;
    marks.active = singleMode && row == manager.getActiveSingleProgramId();
    marks.batch = singleMode && isBatchItem (row);
    marks.blockCopyShown = getBlockLoadButtonsVisibility();

    PX_ProgramRowPath::addProgramRow (path, r, H, single, marks, getProgramId (row, PX_ProgramManager::programsPerBank),
                                      font, font, getLockIcon());

    const int links = single.getNumLinks();

    // One link shows "M", two or more show "...", and a Single without links gets no box. The text
    // lies on the filled box and so appears cut out of it.
    if (links >= 1)
    {
        path.addRoundedRectangle (r.linkBox, 2.0f);
        PX_ProgramRowPath::addText (path, links == 1 ? "M" : "...", font,
                                    { r.linkBox.getX(), 0.0f, r.linkBox.getWidth(), H }, juce::Justification::centred);
    }

    // The frames must join the same path before the single fill: that makes the id and the "C"
    // show as holes in them, and turns the frames themselves into holes on a selected row.
    path.addPath (preparedRowPath);
    PX_ProgramRowPath::fillRow (g, path, getFontColour(), isRowHidden (row));
}
