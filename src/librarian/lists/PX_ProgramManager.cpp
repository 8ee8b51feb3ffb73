/*
 * Keeps the state that a program list shows (selected rows, batch rows, search text, category
 * filters, hidden rows, scroll positions) and gives default behaviour that a concrete list
 * overrides where it supports an operation. A change to the text or a category runs updateSearch,
 * which rebuilds or empties the hidden-row table through the subclass's shouldHideRow and then
 * sends a change message. Selections and scroll positions are requested through the view link,
 * which exists only while a window is open. State read by other threads is copied under stateLock,
 * and programs are reached through getProgramOfRow after that lock is released.
 */
#include "librarian/lists/PX_ProgramManager.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_Program.h"
#include "core/programs/PX_ProgramKinds.h"
#include "librarian/lists/PX_ListSelection.h"
#include "librarian/lists/PX_ListViewLink.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "resources/HL_Resources.h"

namespace
{
    // The lock icon's path stream is read with this length, as the rows have always drawn it.
    constexpr int lockIconDataLength = 1169;
}

PX_ProgramManager::PX_ProgramManager (int rowCount, const juce::String& listName, IfcProcessor& p, IfcAppManager& m)
    : processor (p), manager (m), name (listName), numRows (rowCount)
{
    // The smaller of the two lengths is used, so the read can't run past the end of the resource
    // if the icon data is shorter than the constant.
    lockIcon.loadPathFromData (Resources1::iconLockPatch, (size_t) juce::jmin (lockIconDataLength, Resources1::iconLockPatchSize));
}

PX_ProgramManager::~PX_ProgramManager() = default;

//==============================================================================
int PX_ProgramManager::getNumRows()
{
    return numRows;
}

// A separate virtual from the non-const overload. Const methods such as selectedRowsInList use
// this one and searchRowsToHide uses the other, so a subclass with its own row count must override
// both alike.
int PX_ProgramManager::getNumRows() const
{
    return numRows;
}

// JUCE's default supplies no component, so rows are drawn by paintListBoxItem unless a subclass
// overrides this.
juce::Component* PX_ProgramManager::refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing)
{
    return juce::ListBoxModel::refreshComponentForRow (rowNumber, isRowSelected, existing);
}

void PX_ProgramManager::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    juce::ListBoxModel::listBoxItemClicked (row, e);
}

void PX_ProgramManager::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    juce::ListBoxModel::listBoxItemDoubleClicked (row, e);
}

void PX_ProgramManager::backgroundClicked (const juce::MouseEvent& e)
{
    juce::ListBoxModel::backgroundClicked (e);
}

void PX_ProgramManager::selectedRowsChanged (int lastRowSelected)
{
    // The stored selection is refreshed first, so that an updateProgramCompareReference override
    // which reads it sees the new rows and not the previous ones.
    updatedSelectedItemsFromConnectedListbox();
    updateProgramCompareReference (lastRowSelected);
}

void PX_ProgramManager::deleteKeyPressed (int lastRowSelected)
{
    juce::ListBoxModel::deleteKeyPressed (lastRowSelected);
}

void PX_ProgramManager::returnKeyPressed (int lastRowSelected)
{
    juce::ListBoxModel::returnKeyPressed (lastRowSelected);
}

void PX_ProgramManager::listWasScrolled()
{
    juce::ListBoxModel::listWasScrolled();
}

juce::var PX_ProgramManager::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // JUCE starts a row drag only for a description that is not empty, so a list created with an
    // empty name could not be dragged from.
    return name;
}

juce::String PX_ProgramManager::getTooltipForRow (int row)
{
    return juce::ListBoxModel::getTooltipForRow (row);
}

juce::MouseCursor PX_ProgramManager::getMouseCursorForRow (int row)
{
    return juce::ListBoxModel::getMouseCursorForRow (row);
}

//==============================================================================
void PX_ProgramManager::activateRow (int) {}

void PX_ProgramManager::setItemTextToSearch (const juce::String& text)
{
    {
        // The lock covers the assignment alone. Held across updateSearch, it would also be held
        // while shouldHideRow reads programs, which may take locks of their own.
        const juce::ScopedLock sl (stateLock);
        searchText = text;
    }
    updateSearch();
}

juce::String PX_ProgramManager::getItemTextToSearch() const
{
    const juce::ScopedLock sl (stateLock);
    return searchText;
}

// The empty bodies here and below make an unsupported operation a no-op, so callers can address
// any list without testing its kind.
void PX_ProgramManager::sendProgram (int) {}
void PX_ProgramManager::updateProgramCompareReference (int) {}
PX_SingleProgram* PX_ProgramManager::getDroppedCompareReference (int) { return nullptr; }

PX_ProgramManager::RowMenu PX_ProgramManager::getRowMenu (int, juce::Point<float>) const { return RowMenu::none; }
int PX_ProgramManager::getActiveRowForEditMode (int) const { return -1; }
bool PX_ProgramManager::takesFiles() const { return false; }
bool PX_ProgramManager::takesRowsOf (const juce::ListBoxModel*) const { return false; }
void PX_ProgramManager::copyDroppedRowsOf (const juce::ListBoxModel*) {}
std::optional<int> PX_ProgramManager::getRowForFileDrag (FileFilterId, int) const { return std::nullopt; }

void PX_ProgramManager::updateSearch()
{
    // Without text or a category the table is emptied instead of filled with false; isRowHidden
    // then reports each row as shown.
    bool filtering = category1On || category2On;
    {
        const juce::ScopedLock sl (stateLock);
        filtering = filtering || searchText.isNotEmpty();
        if (! filtering)
            hiddenRows.clear();
    }

    if (filtering)
        searchRowsToHide();

    // Sent even if the table came out unchanged. JUCE delivers it later on the message thread and
    // may merge several calls into one callback.
    sendChangeMessage();
}

void PX_ProgramManager::performBlockCopyOperation (int) {}
void PX_ProgramManager::downloadEditMemory() {}
void PX_ProgramManager::downloadSelectedPrograms() {}
void PX_ProgramManager::uploadSelectedPrograms() {}
void PX_ProgramManager::lockSelectedPrograms (bool) {}
void PX_ProgramManager::copySelectedProgramsToClipboard() {}
void PX_ProgramManager::pasteFromClipboard() {}
void PX_ProgramManager::initializeSelectedPrograms() {}

// Each row flips on its own, so a mixed selection stays mixed: with row 3 bookmarked and row 5
// not, row 5 ends up bookmarked and row 3 not. An empty selection changes nothing, as no active
// row is substituted.
void PX_ProgramManager::selectionToggleBookmarks()
{
    const auto rows = selectedRowsInList();

    for (int i = 0; i < rows.size(); ++i)
    {
        if (auto* program = getProgramOfRow (rows[i]))
        {
            program->setBookmark (! program->getBookmark());
            program->sendUiUpdateMessage();
        }
    }
}

void PX_ProgramManager::bookmarkSelection (bool set)
{
    // Works on a copy of the selection, so stateLock is not held while the programs change.
    const auto rows = selectedRowsInList();

    for (int i = 0; i < rows.size(); ++i)
    {
        if (auto* program = getProgramOfRow (rows[i]))
        {
            program->setBookmark (set);
            program->sendUiUpdateMessage();
        }
    }
}

void PX_ProgramManager::performUndo() {}
void PX_ProgramManager::performRedo() {}
int PX_ProgramManager::getNextBookmarkedItem() { return 0; }

// The search does not wrap round. With rows 4 and 9 selected it starts at row 5, so a bookmark on
// row 7 gives 7 and one on row 2 alone gives 0.
int PX_ProgramManager::nextBookmarkedRowAfter (const juce::SparseSet<int>& selection)
{
    if (selection.isEmpty())
        return 0;

    // The loop has no bound of its own: it relies on getProgramOfRow returning null past the last
    // row, and an override that never did so would keep it running.
    for (int row = juce::jmax (0, selection[0] + 1);; ++row)
    {
        auto* program = getProgramOfRow (row);

        if (program == nullptr)
            return 0;

        if (program->getBookmark())
            return row;
    }
}

PX_Program* PX_ProgramManager::getProgramOfRow (int) { return nullptr; }

juce::SparseSet<int> PX_ProgramManager::selectedRowsInList() const
{
    return PX_ListSelection::within (getSelectedSet(), getNumRows());
}

void PX_ProgramManager::searchRowsToHide()
{
    // shouldHideRow reads programs and may take their locks, so the table is built outside
    // the state lock and swapped in at the end.
    std::vector<bool> table;
    for (int row = 0; row < getNumRows(); ++row)
        table.push_back (shouldHideRow (row));

    // Declared after the table, the lock is released before the old contents, now in the local
    // vector, are freed.
    const juce::ScopedLock sl (stateLock);
    hiddenRows.swap (table);
}

void PX_ProgramManager::updatedSelectedItemsFromConnectedListbox()
{
    if (viewLink != nullptr)
        viewLink->pushProgramListSelection (*this);
}

// A bank select is only remembered; the program number that follows activates the row. The bank
// stays in force: bank 2, program 5, then program 6 looks up (2, 5) and (2, 6). Before any bank
// select, bank 0 applies. Other kinds are ignored.
void PX_ProgramManager::actionMessageCallback (void*, int kind, int value)
{
    if (kind == programChangeBankSelect)
    {
        programChangeBank = value;
    }
    else if (kind == programChangeProgram)
    {
        programChangeNumber = value;
        activateRow (processor.getSingleProgramIndex (programChangeBank, programChangeNumber));
    }
}

// Since updateSearch itself ends in a change message, two lists registered with each other would
// trigger each other's searches endlessly.
void PX_ProgramManager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateSearch();
}

//==============================================================================
void PX_ProgramManager::setSelectedItems (const juce::SparseSet<int>& items)
{
    if (&items == &selectedItems)
        return;

    const juce::SparseSet<int> copy (items); // may be another thread's view of the same set
    const juce::ScopedLock sl (stateLock);
    selectedItems = copy;
}

juce::SparseSet<int> PX_ProgramManager::getSelectedSet() const
{
    const juce::ScopedLock sl (stateLock);
    return selectedItems;
}

juce::SparseSet<int> PX_ProgramManager::getSelectedItemsOrSelect (int activeRow)
{
    const juce::ScopedLock sl (stateLock);
    // The range end is exclusive, so active row 7 adds 7 to 8, which is row 7 alone. The stored
    // set itself changes, so later readers see that row as selected too.
    if (selectedItems.isEmpty() && activeRow >= 0)
        selectedItems.addRange ({ activeRow, activeRow + 1 });
    return selectedItems;
}

juce::SparseSet<int> PX_ProgramManager::getSelectedItems()
{
    // Passing -1 turns the fallback off, so an empty selection is returned empty.
    return getSelectedItemsOrSelect (-1);
}

int PX_ProgramManager::getFirstSelectedRow (int fallback) const
{
    const juce::ScopedLock sl (stateLock);
    return selectedItems.isEmpty() ? fallback : selectedItems[0];
}

void PX_ProgramManager::cacheVerticalListBoxPosition (int editMode)
{
    if (! juce::isPositiveAndBelow (editMode, (int) scrollPositions.size()))
        return;

    if (viewLink != nullptr)
        viewLink->pushProgramListScrollPosition (*this, editMode);
}

void PX_ProgramManager::setVerticalListBoxPosition (int editMode, double position)
{
    if (juce::isPositiveAndBelow (editMode, (int) scrollPositions.size()))
        scrollPositions[(size_t) editMode] = position;
}

double PX_ProgramManager::getVerticalListBoxPosition (int editMode) const
{
    return juce::isPositiveAndBelow (editMode, (int) scrollPositions.size()) ? scrollPositions[(size_t) editMode] : 0.0;
}

void PX_ProgramManager::addItemsToBatchProcessing (const juce::SparseSet<int>& rows)
{
    const juce::ScopedLock sl (stateLock);
    // The set merges overlapping ranges, so adding a row twice has no further effect and one
    // removal takes it out. Rows are not clipped to the list here.
    for (int i = 0; i < rows.getNumRanges(); ++i)
        batchItems.addRange (rows.getRange (i));
}

void PX_ProgramManager::removeItemsFromBatchProcessing (const juce::SparseSet<int>& rows)
{
    const juce::ScopedLock sl (stateLock);
    for (int i = 0; i < rows.getNumRanges(); ++i)
        batchItems.removeRange (rows.getRange (i));
}

juce::SparseSet<int> PX_ProgramManager::getBatchItems() const
{
    const juce::ScopedLock sl (stateLock);
    return batchItems;
}

bool PX_ProgramManager::isBatchItem (int row) const
{
    const juce::ScopedLock sl (stateLock);
    return batchItems.contains (row);
}

void PX_ProgramManager::setBlockLoadButtonsVisibility (bool visible)
{
    blockLoadButtonsShown = visible;
}

//==============================================================================
juce::String PX_ProgramManager::getProgramId (int index, int bankSize)
{
    return programKinds::programId (index, bankSize);
}

const PX_ProgramKindRow* PX_ProgramManager::kindRow() const
{
    return nullptr;
}

juce::SparseSet<int> PX_ProgramManager::selectedRows()
{
    return getSelectedItems();
}

//==============================================================================
void PX_ProgramManager::setFontColour (juce::Colour colour)
{
    fontColour = colour;
}

void PX_ProgramManager::setFont (const juce::Font& font)
{
    rowFont = programFaces->withProgramFace (font.boldened());
}

void PX_ProgramManager::setCategory1 (int category)
{
    category1 = juce::jmax (-1, category);
    // The flag must be set before updateSearch, which reads it to decide whether to filter.
    // Category 0 is a real category and turns the filter on; -5 is stored as -1 and turns it off.
    category1On = category >= 0;
    updateSearch();
}

void PX_ProgramManager::setCategory2 (int category)
{
    category2 = juce::jmax (-1, category);
    category2On = category >= 0;
    updateSearch();
}

bool PX_ProgramManager::isRowHidden (int row) const
{
    const juce::ScopedLock sl (stateLock);
    // The size check comes first because the table is empty while no filter is on, and indexing it
    // then would read out of bounds.
    return juce::isPositiveAndBelow (row, (int) hiddenRows.size()) && hiddenRows[(size_t) row];
}

std::vector<bool> PX_ProgramManager::getHiddenRows() const
{
    const juce::ScopedLock sl (stateLock);
    return hiddenRows;
}

bool PX_ProgramManager::nameMatchesSearch (const juce::String& programName) const
{
    // One copy serves both tests, so they judge the same text even if it is replaced meanwhile.
    // The text may occur anywhere in the name: "bas" matches "SubBass".
    const auto text = getItemTextToSearch();
    return text.isEmpty() || programName.containsIgnoreCase (text);
}
