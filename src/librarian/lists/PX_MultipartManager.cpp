/*
 * Serves the list of the active Multi's parts: selection, activation, transfers, initialising with
 * undo, the input splitter and row painting. A row is a part number from 0, while the app manager
 * counts parts from 1, hence the + 1 and - 1 at its calls. Methods look up the active Multi anew
 * through activeMulti or partOfActiveMulti; when there is none these give null, and the callers do
 * nothing or answer false, 0 or an empty text. Jobs for the dump manager need flat indexes, made
 * from the row and the active Multi. Painting uses the boxes that preRenderItemPath last laid out.
 */
#include "librarian/lists/PX_MultipartManager.h"

#include <set>

#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/lists/PX_ListSelection.h"
#include "librarian/lists/PX_ListViewLink.h"
#include "librarian/lists/PX_ProgramRowPath.h"
#include "librarian/lists/PX_ProgramTransfer.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_MultiUndoDataCollector.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_SysexDumpManager.h"
#include "core/texts/HL_StringResources.h"
#include "core/texts/lumoHLStringDefs.h"

namespace
{
    // Bits of the splitter's message type, as paintListBoxItem tests them; a value of 3 means
    // notes and controllers together.
    constexpr juce::uint8 splitNotesBit = 1, splitControllersBit = 2;
}

//==============================================================================
PX_MultipartManager::PX_MultipartManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
    : PX_ProgramManager (rowCount, "MultipartManager", p, m)
{
}

PX_MultipartManager::~PX_MultipartManager() = default;

// Null when the active id is negative or past the end of the store. The pointer belongs to the
// Multi active at this moment, so fetch it again after a switch and do not keep it.
PX_MultiProgram* PX_MultipartManager::activeMulti()
{
    const int active = manager.getActiveMultiProgramId();

    if (! juce::isPositiveAndBelow (active, (int) processor.getMultiProgs().size()))
        return nullptr;

    return &processor.getMultiProgram (active);
}

// Checks the row and the active id before the store is indexed, so callers need only test the
// result for null.
PX_MultipartProgram* PX_MultipartManager::partOfActiveMulti (int row)
{
    const int active = manager.getActiveMultiProgramId();

    if (! isRow (row) || ! juce::isPositiveAndBelow (active, (int) processor.getMultiProgs().size()))
        return nullptr;

    return &processor.getMultipartProgram (row, active);
}

PX_Program* PX_MultipartManager::getProgramOfRow (int row)
{
    return partOfActiveMulti (row);
}

juce::SparseSet<int> PX_MultipartManager::getSelectedItems()
{
    // Part 1 of the manager is row 0 here. A value that gives no row of the list is passed on as
    // -1.
    const int activeRow = manager.getOneBasedMultipart() - 1;
    // Rows past the list (from a view of another size, say) never reach the jobs or the
    // dump handling that act on the answer.
    return PX_ListSelection::within (getSelectedItemsOrSelect (isRow (activeRow) ? activeRow : -1), getNumRows());
}

const PX_ProgramKindRow* PX_MultipartManager::kindRow() const
{
    return &programKinds::get (ProgramKind::multipart);
}

//==============================================================================
void PX_MultipartManager::activateRow (int row)
{
    if (! isRow (row))
        return;

    // Sent before the manager moves on, while it still names the part whose row must lose the
    // active marker.
    if (auto* previous = partOfActiveMulti (manager.getOneBasedMultipart() - 1))
        previous->sendUiUpdateMessage();

    // The part number is set even with no active Multi; only the compare and the repaint below
    // need a program.
    manager.setOneBasedMultipart (row + 1);

    if (auto* part = partOfActiveMulti (row))
    {
        processor.getProgramComparer().setProgramToCompare (part);
        part->sendUiUpdateMessage();
    }
}

// The same path as the return key, so both ways of choosing a part also change it on the hardware.
void PX_MultipartManager::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    returnKeyPressed (row);
}

void PX_MultipartManager::returnKeyPressed (int row)
{
    // Stricter than activateRow, which accepts a row without an active Multi: the hardware is
    // asked to change only when there is a Multi for the part to belong to.
    if (activeMulti() == nullptr || ! isRow (row))
        return;

    activateRow (row);
    manager.changeHardwareMultipart (row + 1);
}

void PX_MultipartManager::listWasScrolled()
{
    sendChangeMessage();
}

void PX_MultipartManager::sendProgram (int row)
{
    const int active = manager.getActiveMultiProgramId();

    // A null part covers both a bad row and a missing active Multi, so the flat index below is
    // made from a valid pair.
    if (partOfActiveMulti (row) == nullptr)
        return;

    auto& dumps = processor.getSysexDumpManager();
    // The job takes the part's flat index and not its row: row 3 stands for a different program in
    // each Multi.
    dumps.addProgramUploadJobs (this, PX_ListSelection::one (processor.getProgramIndexOfMultipart (row, active)), true);
    dumps.startProgramUploadJobs (false, {});
}

void PX_MultipartManager::updateProgramCompareReference (int row)
{
    auto& comparer = processor.getProgramComparer();

    // Outside a comparison the reference stays as it is, so moving through the rows changes
    // nothing.
    if (! comparer.isComparing())
        return;

    if (auto* part = partOfActiveMulti (row))
        comparer.setSingleCompareReference (part);
}

// The row is used as given, so callers must pass one that lies in the list. The program returned
// stays the property of the processor's store.
PX_SingleProgram* PX_MultipartManager::getDroppedCompareReference (int firstSelectedRow)
{
    // The part of the active Multi.
    return &processor.getMultipartProgram (firstSelectedRow, -1);
}

void PX_MultipartManager::performBlockCopyOperation (int row)
{
    // The transfer is handed this list and not the row, so the row has to be set before the call.
    setBlockCopyRow (row);

    if (isRow (row))
        PX_ProgramTransfer (processor, manager).copyBlockToMultipart (this);

    // Cleared after the copy, and also for a row outside the list, so that no later operation
    // finds an old block copy row.
    setBlockCopyRow (-1);
}

void PX_MultipartManager::copySelectedProgramsToClipboard()
{
    PX_ProgramTransfer (processor, manager).copySingleProgramToClipboard (this);
}

void PX_MultipartManager::pasteFromClipboard()
{
    // The clipboard list is the source here; copying to the clipboard passes this list as the
    // source instead.
    PX_ProgramTransfer (processor, manager).copyToMultipartManager (&processor.getClipboardManager());
}

//==============================================================================
void PX_MultipartManager::initializeSelectedPrograms()
{
    auto* multi = activeMulti();

    if (multi == nullptr)
        return;

    const int active = manager.getActiveMultiProgramId();
    const auto rows = PX_ListSelection::within (getSelectedItems(), getNumRows());

    if (rows.isEmpty())
        return;

    // Filled before any job is queued, because the undo side must hold the parts as they were
    // before initialising.
    PX_MultiUndoDataCollector collector (rows);
    collector.setMultiProgramId (active);
    const auto& initData = processor.getControls().initSingleData;

    for (int i = 0; i < rows.size(); ++i)
    {
        const int part = rows[i];
        collector.setMultipartUndoData (part, processor.getMultipartProgram (part, active));
        // The parts have not changed yet, so the redo side is written from the same init data that
        // initialising stands for and not read back from them.
        collector.setPartRedoDataBlock (part, initData);
        // State 2 is the one paintListBoxItem marks with an "R".
        collector.setPartRedoEditState (part, 2);
        collector.setPartRedoComment (part, lumoHLStringDefs::gDefaultProgramComment);
    }

    if (rows.size() == 1)
        collector.setDescription (HL_StringResources::gPartInitialized.replace ("#", juce::String (rows[0])));
    else
        collector.setDescription (HL_StringResources::gMultiplePartInit.replace ("#", juce::String (rows.size())));

    // Undo brings back the Multi's own edit state too, not a blank one.
    collector.setMultiProgramUndoData (*multi);
    // Redo leaves the Multi marked as edited, since its parts have changed.
    collector.setMultiRedoEditFlag (1);

    // The collector above works with part rows, the jobs with flat indexes, so the rows are
    // translated here for the active Multi.
    juce::SparseSet<int> programs;
    for (int i = 0; i < rows.size(); ++i)
        programs.addRange (PX_ListSelection::one (processor.getProgramIndexOfMultipart (rows[i], active)).getTotalRange());

    auto& dumps = processor.getSysexDumpManager();
    // Initialising is queued ahead of the upload, and one start call serves both queues.
    dumps.addProgramInitJobs (this, programs, false);
    dumps.addProgramUploadJobs (this, programs, false);
    dumps.startProgramInitJobs (false, {});

    // The collector is a local object, so the pointer is good only during this call.
    processor.getUndoCore().handleMultipartDataBlockOperation (active, PX_UndoCore::partsInitialised, &collector);
}

bool PX_MultipartManager::shouldHideRow (int row)
{
    auto* multi = activeMulti();
    // Hides the parts that the Multi has switched off. Without an active Multi nothing counts as
    // hidden.
    return multi != nullptr && isRow (row) && ! multi->isMultipartEnabled (row);
}

juce::String PX_MultipartManager::getItemComment (int row)
{
    if (auto* part = partOfActiveMulti (row))
        return part->getComment();

    return {};
}

//==============================================================================
bool PX_MultipartManager::inputSplitterContains (int part)
{
    auto* multi = activeMulti();
    // The sign is tested before the cast, as -1 would turn into a huge unsigned part number.
    return multi != nullptr && part >= 0 && multi->getMidiChannelSplitter().contains ((unsigned int) part);
}

bool PX_MultipartManager::isInputSplitterProcessingNoteMessages()
{
    auto* multi = activeMulti();
    return multi != nullptr && multi->getMidiChannelSplitter().isProcessingNoteMessages();
}

bool PX_MultipartManager::isInputSplitterProcessingControllerMessages()
{
    auto* multi = activeMulti();
    return multi != nullptr && multi->getMidiChannelSplitter().isProcessingControllerMessages();
}

int PX_MultipartManager::getNumInputSplitterTargets()
{
    auto* multi = activeMulti();
    return multi != nullptr ? multi->getMidiChannelSplitter().getNumTargetParts() : 0;
}

int PX_MultipartManager::getInputSplitterTargetPart (int i)
{
    auto* multi = activeMulti();
    // The 0 for a missing Multi looks the same as part 0, so callers should go by
    // getNumInputSplitterTargets first.
    return multi != nullptr ? (int) multi->getMidiChannelSplitter().getTargetPart (i) : 0;
}

void PX_MultipartManager::setInputSplitterTargetParts (const juce::Array<int>& parts)
{
    auto* multi = activeMulti();

    if (multi == nullptr)
        return;

    auto& splitter = multi->getMidiChannelSplitter();
    // Gathers the old and the new targets, each once: going from parts 1 and 2 to 2 and 5 repaints
    // 1, 2 and 5, so part 1 loses its marker too.
    std::set<int> repaint;

    for (auto old : splitter.getTargetParts())
        repaint.insert ((int) old);

    // Only after the old targets have been noted above, since this empties the list they are read
    // from.
    splitter.clear();

    for (auto part : parts)
    {
        // A part number outside the list is dropped, and the remaining ones are still set.
        if (! isRow (part))
            continue;

        splitter.addTargetPart ((unsigned int) part);
        repaint.insert (part);
    }

    for (auto part : repaint)
        if (auto* program = partOfActiveMulti (part))
            program->sendUiUpdateMessage();
}

// The mask goes to the splitter unchanged; bit 1 stands for notes and bit 2 for controllers, as in
// the row marker.
void PX_MultipartManager::setInputSplitterMessageType (juce::uint8 mask)
{
    if (auto* multi = activeMulti())
        multi->getMidiChannelSplitter().setMessageType (mask);
}

//==============================================================================
void PX_MultipartManager::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Over the view's scroll bar the click belongs to the scroll bar, not to the row.
    if (e.eventComponent != nullptr)
        if (auto* view = e.eventComponent->findParentComponentOfClass<juce::ListBox>())
            if (e.getEventRelativeTo (view).position.x >= (float) view->getVisibleRowWidth())
                return;

    // The button's box is in row coordinates, so it is compared with the position inside the
    // clicked row.
    if (isRow (row) && geometry.blockCopyButton.contains (e.position))
        performBlockCopyOperation (row);
}

void PX_MultipartManager::updatedSelectedItemsFromConnectedListbox()
{
    if (auto* link = getListViewLink())
        link->pushPartListSelection (*this);
}

//==============================================================================
void PX_MultipartManager::preRenderItemPath (int width, int rowHeight)
{
    const float W = (float) juce::jmax (0, width);
    const float H = (float) juce::jmax (0, rowHeight);
    // A row 500 wide and 25 high gives boxes of 21 with 2 above and below, and a gap of 10.
    const float B = 0.84f * H, T = 0.08f * H, G = 0.02f * W;
    const auto font = PX_ProgramRowPath::rowFont (getFont(), H);
    const float pw = 1.1f * font.getStringWidthFloat (partLabelSample);
    const float iw = 1.1f * font.getStringWidthFloat (idSample);

    auto& r = geometry;
    r.width = W;
    r.height = H;
    r.selection = { 0.0f, 0.0f, 0.96f * W, H };
    r.marker = { 0.007f * W, T, 0.032f * W, B };
    r.partText = { 0.04f * W, 0.0f, pw, H };
    r.partFrame = { 0.04f * W, T, pw, B };
    const float s = 0.04f * W + pw;
    r.splitterMarker = { s, T, B, B };
    const float e = s + B;
    r.editBox = { e, T, B, B };
    // Start of the right-hand group. The 4.1 box sides hold the linked id and the channel box, so
    // the id may be up to 3.1 sides wide before the channel box runs into the copy button. At 500
    // by 25 this is 485 - 21 - 10 - 86.1 = 367.9.
    const float i = 0.97f * W - B - G - 4.1f * B;
    const float n = e + B + G;
    // Never below zero, as a narrow view can push the right-hand group over the edit box.
    r.nameText = { n, 0.0f, juce::jmax (0.0f, 0.97f * (i - n)), H };
    r.linkedIdText = { i, 0.0f, iw, H };
    r.channelBox = { i + iw, T, B, B };
    r.blockCopyButton = { 0.97f * W - B - G, T, B, B };
    r.bookmarkBar = { 0.97f * W, T, G, B };

    // The frames that are alike in all rows are built once here, and painting adds them to each
    // row's path.
    preparedRowPath.clear();
    preparedRowPath.addRoundedRectangle (r.partFrame, 2.0f);
    if (getBlockLoadButtonsVisibility())
        preparedRowPath.addRoundedRectangle (r.blockCopyButton, 2.0f);
    preparedRowPath.addRoundedRectangle (r.channelBox, 2.0f);
    PX_ProgramRowPath::addSquareOutline (preparedRowPath, r.editBox);

    sendChangeMessage();
}

void PX_MultipartManager::paintListBoxItem (int row, juce::Graphics& g, int, int height, bool rowIsSelected)
{
    auto* multi = activeMulti();
    auto* part = partOfActiveMulti (row);

    if (multi == nullptr || part == nullptr)
        return;

    const auto& r = geometry;
    const float H = (float) height;
    juce::Path path;

    if (rowIsSelected)
        path.addRectangle (r.selection);

    if (part->getBookmark())
        path.addRectangle (r.bookmarkBar);

    const auto font = PX_ProgramRowPath::rowFont (getFont(), H);

    // Both marks share one box, so the active part shows its triangle even when it is a batch
    // item.
    if (row == manager.getOneBasedMultipart() - 1)
        PX_ProgramRowPath::addTriangle (path, r.marker.getX(), r.marker.getY(), r.marker.getRight(), 0.5f * H, r.marker.getBottom());
    else if (isBatchItem (row))
        PX_ProgramRowPath::addText (path, "B", font, r.marker, juce::Justification::centredLeft);

    // Adding 101 and dropping the first digit pads to two places and counts from 1: row 0 gives
    // 101 and "01", row 15 gives 116 and "16".
    PX_ProgramRowPath::addText (path, "Part " + juce::String (row + 101).substring (1), font, r.partText, juce::Justification::centred);

    // A part that no longer holds the data of the Single it names shows in italics.
    const bool linked = part->getNumLinks() >= 1;
    const auto linkFont = PX_ProgramRowPath::rowFont (getFont(), H, linked, ! linked);
    const int single = processor.getSingleProgramIndex (multi->getLinkedProgramBank (row), multi->getLinkedProgramId (row));
    PX_ProgramRowPath::addText (path, getProgramId (single, PX_ProgramManager::programsPerBank), linkFont, r.linkedIdText, juce::Justification::centred);
    PX_ProgramRowPath::addText (path, part->getName(), linkFont, r.nameText, juce::Justification::centredLeft);

    const juce::Rectangle<float> editText { r.editBox.getX(), 0.0f, r.editBox.getWidth(), H };

    // Lock, "E" and "R" share the edit box. The lock comes first, so a locked part that was also
    // edited shows only the lock.
    if (part->isLocked())
        PX_ProgramRowPath::addIcon (path, getLockIcon(), PX_ProgramRowPath::lockIconBox (r.editBox.getX(), r.editBox.getY(), r.editBox.getWidth(), H));
    else if (part->getEditState() == 1)
        PX_ProgramRowPath::addText (path, "E", font, editText, juce::Justification::centred);
    else if (part->getEditState() == 2)
        PX_ProgramRowPath::addText (path, "R", font, editText, juce::Justification::centred);

    // Channels count from 0 inside and from 1 on screen, so 0 is drawn as "1".
    const int channel = manager.getMidiChannelFromOneBasedMultipart (row + 1) + 1;
    PX_ProgramRowPath::addText (path, juce::String (channel), font,
                                { r.channelBox.getX(), 0.0f, r.channelBox.getWidth(), H }, juce::Justification::centred);

    if (getBlockLoadButtonsVisibility())
        PX_ProgramRowPath::addText (path, "C", font,
                                    { r.blockCopyButton.getX(), 0.15f * H, r.blockCopyButton.getWidth(), 0.7f * H },
                                    juce::Justification::centred);

    const auto& splitter = multi->getMidiChannelSplitter();

    if (splitter.contains ((unsigned int) row))
    {
        const auto mask = splitter.getMessageType();
        const bool notes = (mask & splitNotesBit) != 0, controllers = (mask & splitControllersBit) != 0;

        // A target part whose mask has neither bit set gets no marker.
        if (notes || controllers)
        {
            const auto& box = r.splitterMarker;
            const float side = box.getWidth();
            // Two circles around the same centre, half a pixel apart: in a box of 21 their
            // diameters are 18 and 17. The limits at 0 keep tiny rows from giving negative sizes.
            path.addEllipse (box.getX() + 1.5f, box.getY() + 1.5f, juce::jmax (0.0f, side - 3.0f), juce::jmax (0.0f, side - 3.0f));
            path.addEllipse (box.getX() + 2.0f, box.getY() + 2.0f, juce::jmax (0.0f, side - 4.0f), juce::jmax (0.0f, side - 4.0f));
            // "A" stands for both kinds (mask 3), "C" for controllers only (2) and "N" for notes
            // only (1).
            PX_ProgramRowPath::addText (path, notes && controllers ? "A" : (controllers ? "C" : "N"),
                                        PX_ProgramRowPath::rowFont (getFont(), H).withHeight (juce::jmax (1.0f, 0.6f * H)),
                                        box, juce::Justification::centred);
        }
    }

    path.addPath (preparedRowPath);
    // The hidden state is asked for here as well, so a part that is switched off but still painted
    // can be drawn differently.
    PX_ProgramRowPath::fillRow (g, path, getFontColour(), shouldHideRow (row));
}
