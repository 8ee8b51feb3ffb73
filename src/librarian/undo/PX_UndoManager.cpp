/*
 * Shows one program's undo history as list rows and turns a selected row into undo or redo steps.
 * Every query first resolves the program shown from the edit mode, then asks the undo engine for
 * the row count or text and the program for its undo level. Rows count from the newest entry while
 * levels count from the oldest, so painting and selection both convert with the history's length.
 * Change broadcasts bring the list up to date.
 */
#include "librarian/undo/PX_UndoManager.h"

#include "core/interfaces/IfcTheme.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "librarian/undo/PX_UndoCore.h"

PX_UndoManager::PX_UndoManager (int rowCount, IfcProcessor& p, IfcAppManager& m)
    : PX_ProgramManager (rowCount, "UndoManager", p, m)
{
    setModel (this);
    // Entering a row component must reach mouseEnter, so listen to the children too.
    addMouseListener (this, true);
}

PX_UndoManager::~PX_UndoManager()
{
    // The list box keeps a plain pointer to its model, which is this object, so it is cleared
    // before the bases are torn down.
    removeMouseListener (this);
    setModel (nullptr);
}

// Painting uses the size stored here, not the one passed to it, so call this once the list has its
// width; until then both are 0.
void PX_UndoManager::setRowHeight (int newRowHeight)
{
    juce::ListBox::setRowHeight (newRowHeight);
    rowHeight = (float) newRowHeight;
    rowWidth = (float) getVisibleRowWidth();
}

int PX_UndoManager::getShownProgramId()
{
    const int mode = manager.getEditMode();

    if (mode == editModes::multi || mode == editModes::multiSingle)
    {
        const int id = manager.getActiveMultiProgramId();
        return juce::isPositiveAndBelow (id, (int) processor.getMultiProgs().size()) ? id : -1;
    }

    const int id = manager.getActiveSingleProgramId();
    return juce::isPositiveAndBelow (id, (int) processor.getSingleProgs().size()) ? id : -1;
}

namespace
{
    // The id indexes the programs directly, so callers must have ruled out -1 first.
    int undoLevelOf (IfcProcessor& processor, IfcAppManager& manager, int id)
    {
        const int mode = manager.getEditMode();
        return (mode == editModes::multi || mode == editModes::multiSingle) ? processor.getMultiProgram (id).getUndoLevel()
                                                                            : processor.getSingleProgram (id).getUndoLevel();
    }
}

int PX_UndoManager::getNumRows()
{
    const int id = getShownProgramId();
    return id < 0 ? 0 : processor.getUndoCore().getNumUndoActions (id);
}

juce::String PX_UndoManager::getRowDescription (int row)
{
    const int id = getShownProgramId();
    return id < 0 ? juce::String() : processor.getUndoCore().getDescription (id, row);
}

bool PX_UndoManager::isRowDone (int row)
{
    const int id = getShownProgramId();

    if (id < 0)
        return false;

    const int n = processor.getUndoCore().getNumUndoActions (id);
    // With 5 entries and level 3, rows 2 to 4 are in effect and rows 0 and 1 are undone.
    return row >= n - undoLevelOf (processor, manager, id) && row < n;
}

void PX_UndoManager::paintListBoxItem (int row, juce::Graphics& g, int, int, bool)
{
    // Only an open window hands the theme down: without one the rows draw nothing.
    if (rowTheme == nullptr)
        return;

    auto& theme = *rowTheme;
    const float W = rowWidth, H = rowHeight;
    juce::Path path;
    // Even-odd filling turns the text into holes where it overlaps the bar.
    path.setUsingNonZeroWinding (false);

    if (isRowDone (row))
        path.addRectangle (0.0f, 0.0f, W, H);

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (theme.getFont (0).withHeight (0.8f * H).boldened(), getRowDescription (row),
                          0.015f * W, 0.0f, 0.98f * W, H, juce::Justification::centredLeft, 1, 0.7f);
    glyphs.createPath (path);

    g.setColour (theme.findColour (ThemeColourId::foreground));
    g.fillPath (path);
}

void PX_UndoManager::selectedRowsChanged (int row)
{
    // Clearing the selection reports row -1, which must not step the program.
    if (row < 0)
        return;

    const int id = getShownProgramId();

    if (id < 0)
        return;

    auto& undo = processor.getUndoCore();
    const int level = undoLevelOf (processor, manager, id);
    // The level that makes this row the newest in effect: with 5 entries at level 3, row 4 gives 1
    // (two undos) and row 0 gives 5 (two redos).
    const int target = undo.getNumUndoActions (id) - row;

    if (target < level)
    {
        undo.performUndo (id, level - target, false);
        processor.getBatchProcessor().batchProcessUndo (level - target);
    }
    else if (target > level)
    {
        undo.performRedo (id, target - level, false);
        processor.getBatchProcessor().batchProcessRedo (target - level);
    }

    repaint();
}

bool PX_UndoManager::shouldHideRow (int)
{
    return false;
}

void PX_UndoManager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // An undo can move the level without changing the row count, hence the explicit repaint as
    // well.
    updateContent();
    repaint();
}

void PX_UndoManager::mouseEnter (const juce::MouseEvent& event)
{
    auto* under = event.source.getComponentUnderMouse();

    if (under == nullptr)
        return;

    juce::ListBox* list = nullptr;

    // The search starts at the parent, so the pointer must be over a component inside a list.
    for (auto* c = under->getParentComponent(); c != nullptr && list == nullptr; c = c->getParentComponent())
        list = dynamic_cast<juce::ListBox*> (c);

    if (list == nullptr)
        return;

    const auto position = list->getLocalPoint (under, event.getEventRelativeTo (under).getPosition());
    const int row = list->getRowContainingPosition (position.x, position.y);

    if (row < 0)
        return;

    sendTextMessage (getRowDescription (row));
}
