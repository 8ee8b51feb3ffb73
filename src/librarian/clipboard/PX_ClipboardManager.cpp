/*
 * Keeps the clipboard as a list of owned groups plus a flat row table derived from it, which
 * painting, clicks and selection reads work from. A row names its group and program by position,
 * so code that changes the groups or their open state has to rebuild the table afterwards. One
 * lock guards both; it is re-entrant, so a method holding it may call another that takes it. Drops
 * come in through a transfer object, and selected rows are turned back into program pointers for
 * their users.
 */
#include "librarian/clipboard/PX_ClipboardManager.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/interfaces/IfcTheme.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_ListViewLink.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_ProgramTransfer.h"
#include "librarian/lists/PX_SingleProgramManager.h"

namespace
{
    constexpr float programIndent = 20.0f;
    constexpr float hiddenAlpha = 0.4f;
    constexpr int rowFontId = 0;
}

// The base gets a row count of 0 because both getNumRows() overrides count the row table instead.
PX_ClipboardManager::PX_ClipboardManager (IfcProcessor& p, IfcAppManager& m)
    : PX_ProgramManager (0, "ClipboardManager", p, m)
{
}

PX_ClipboardManager::~PX_ClipboardManager() = default;

//==============================================================================
int PX_ClipboardManager::getNumRows()
{
    const juce::ScopedLock sl (clipboardLock);
    return (int) rows.size();
}

int PX_ClipboardManager::getNumRows() const
{
    const juce::ScopedLock sl (clipboardLock);
    return (int) rows.size();
}

void PX_ClipboardManager::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    juce::String text;
    float indent = 0.0f;
    {
        // Text and indent are copied out so that the lock is not held while drawing. A row that
        // has gone since the list box asked for it paints nothing.
        const juce::ScopedLock sl (clipboardLock);
        if (! juce::isPositiveAndBelow (row, (int) rows.size()))
            return;
        text = rows[(size_t) row].text;
        indent = rows[(size_t) row].indent;
    }

    if (rowTheme == nullptr)
        return;

    auto& lookAndFeel = *rowTheme;
    auto colour = lookAndFeel.findColour (ThemeColourId::foreground);
    if (isRowHidden (row))
        colour = colour.withAlpha (hiddenAlpha);

    juce::Path path;
    if (rowIsSelected)
        path.addRectangle (0.0f, 0.0f, (float) width * 0.95f, (float) height);

    auto font = lookAndFeel.getFont (rowFontId).withHeight ((float) height * 0.8f).boldened();
    juce::GlyphArrangement glyphs;
    // For a row 200 wide and 20 high the font is 16 high, and a program's text gets 200 - 20 = 180
    // at most, squeezed to no less than 0.7 of its natural width.
    glyphs.addFittedText (font, text, indent, 0.0f, (float) width - indent, (float) height,
                          juce::Justification::centredLeft, 1, 0.7f);
    glyphs.createPath (path);

    // Under the even-odd rule the glyphs of a selected row cut holes into its rectangle; with
    // non-zero winding they could merge into it and the text would be lost.
    path.setUsingNonZeroWinding (false);
    g.setColour (colour);
    g.fillPath (path);
}

void PX_ClipboardManager::listBoxItemClicked (int, const juce::MouseEvent&) {}

void PX_ClipboardManager::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        returnKeyPressed (row);
}

void PX_ClipboardManager::returnKeyPressed (int row)
{
    {
        const juce::ScopedLock sl (clipboardLock);
        if (! juce::isPositiveAndBelow (row, (int) rows.size()) || rows[(size_t) row].object >= 0)
            return;

        // The row table shows the old state until updateSearch() rebuilds it. The rows stay valid
        // in between, because toggling moves no group and no program.
        containers[(size_t) rows[(size_t) row].container]->toggleOpen();
    }

    updateSearch();
}

void PX_ClipboardManager::selectedRowsChanged (int)
{
    // Paste, drags and the compare field take what the user selected in the clipboard
    // panel; without a window there is no selection to take.
    if (auto* link = getListViewLink())
        link->pushClipboardSelection (*this);
}

void PX_ClipboardManager::updateSearch()
{
    {
        const juce::ScopedLock sl (clipboardLock);
        rebuildRows();
    }

    // The base update runs after the lock is released, so the file reader's thread can add a group
    // meanwhile.
    PX_ProgramManager::updateSearch();
}

bool PX_ClipboardManager::passesFilters (PX_ClipboardObject* object) const
{
    auto* program = dynamic_cast<PX_SingleProgram*> (object);

    // The category filters match Single programs only, so another kind of object, or null, passes
    // just while both filters are off.
    if (program == nullptr)
        return ! (isCategory1On() || isCategory2On());

    // A filter that is off lets the program through; with both on, the program has to match both.
    return (! isCategory1On() || program->matchesWithCategory1 (getCategory1()))
           && (! isCategory2On() || program->matchesWithCategory2 (getCategory2()));
}

PX_SingleProgram* PX_ClipboardManager::getDroppedCompareReference (int)
{
    juce::Array<PX_ClipboardObject*> selected;
    getSelectedObjects (selected);

    // Part copies are turned away before the cast to a Single, so they give null even where that
    // cast would succeed.
    if (selected.isEmpty() || dynamic_cast<PX_MultipartProgram*> (selected.getFirst()) != nullptr)
        return nullptr;

    return dynamic_cast<PX_SingleProgram*> (selected.getFirst());
}

bool PX_ClipboardManager::takesRowsOf (const juce::ListBoxModel* source) const
{
    return source == &processor.getSingleProgramManager() || source == &processor.getMultipartManager();
}

void PX_ClipboardManager::copyDroppedRowsOf (const juce::ListBoxModel* source)
{
    PX_ProgramTransfer transfer (processor, manager);
    auto* parts = &processor.getMultipartManager();
    auto* singles = &processor.getSingleProgramManager();

    // The comparison picks the typed list, since the transfer takes a program list and not a plain
    // list box model. A source that is neither list copies nothing.
    if (source == parts)
        transfer.copySingleProgramToClipboard (parts);
    else if (source == singles)
        transfer.copySingleProgramToClipboard (singles);
}

bool PX_ClipboardManager::shouldHideRow (int row)
{
    const juce::ScopedLock sl (clipboardLock);

    if (! juce::isPositiveAndBelow (row, (int) rows.size()))
        return false;

    const auto& r = rows[(size_t) row];
    const auto& container = *containers[(size_t) r.container];

    if (r.object >= 0)
        return ! passesFilters (container.getObject (r.object));

    if (! (isCategory1On() || isCategory2On()))
        return true;

    // With a filter on, one passing program is enough to keep the header shown: in a group of 3
    // where only the last one matches, the loop returns false at i = 2.
    for (int i = 0; i < container.getNumObjects(); ++i)
        if (passesFilters (container.getObject (i)))
            return false;

    return true;
}

//==============================================================================
void PX_ClipboardManager::preRenderItemPath (int width, int height)
{
    const juce::ScopedLock sl (clipboardLock);
    rowWidth = width;
    rowHeight = height;
    leftMargin = (float) width * 0.02f;
    selectionWidth = (float) width * 0.95f;
}

juce::SparseSet<int> PX_ClipboardManager::getSelectedItems()
{
    return getSelectedItemsOrSelect (0);
}

bool PX_ClipboardManager::isRowTheContainer (int row, int& containerIndex, int& objectIndex, bool& isOpen) const
{
    const juce::ScopedLock sl (clipboardLock);

    if (! juce::isPositiveAndBelow (row, (int) rows.size()))
    {
        // The outputs are set on this path too, so the caller never reads them uninitialised.
        // Index 0 here does not mean that group 0 exists.
        containerIndex = 0;
        objectIndex = 0;
        isOpen = false;
        return false;
    }

    const auto& r = rows[(size_t) row];
    containerIndex = r.container;
    objectIndex = r.object;
    isOpen = containers[(size_t) r.container]->isOpen();
    return r.object < 0;
}

bool PX_ClipboardManager::isAnyObjectSelectedInContainer (int containerIndex) const
{
    const auto selection = getSelectedSet();
    const juce::ScopedLock sl (clipboardLock);

    for (int i = 0; i < selection.size(); ++i)
    {
        // The selection was read before the lock was taken and may name rows that a rebuild has
        // removed, so the row is checked before the table is indexed. A selected header does not
        // count as an object.
        const int row = selection[i];
        if (juce::isPositiveAndBelow (row, (int) rows.size()) && rows[(size_t) row].container == containerIndex
            && rows[(size_t) row].object >= 0)
            return true;
    }

    return false;
}

void PX_ClipboardManager::getSelectedObjects (juce::Array<PX_ClipboardObject*>& target)
{
    {
        // Without groups there is no row 0, so this returns before getSelectedItems() would try to
        // select it.
        const juce::ScopedLock sl (clipboardLock);
        if (containers.empty())
            return;
    }

    const auto selection = getSelectedItems();
    const juce::ScopedLock sl (clipboardLock);

    for (int i = 0; i < selection.size(); ++i)
    {
        const int row = selection[i];
        if (! juce::isPositiveAndBelow (row, (int) rows.size()))
            continue; // a row the list no longer has

        const auto& r = rows[(size_t) row];
        const auto& container = *containers[(size_t) r.container];

        if (r.object >= 0)
        {
            if (auto* object = container.getObject (r.object))
                target.add (object);
        }
        else if (! container.isOpen() || ! isAnyObjectSelectedInContainer (r.container))
        {
            // A header stands for its whole group only while none of the group's program rows is
            // selected. In an open group of 3, the header plus the second program adds that
            // program alone, while the header by itself adds all 3, so no program is added twice.
            for (int k = 0; k < container.getNumObjects(); ++k)
                target.add (container.getObject (k));
        }
    }
}

juce::String PX_ClipboardManager::getItemText (int row) const
{
    const juce::ScopedLock sl (clipboardLock);

    if (! juce::isPositiveAndBelow (row, (int) rows.size()))
        return {};

    const auto& r = rows[(size_t) row];
    const auto& container = *containers[(size_t) r.container];

    if (r.object < 0)
        return container.getComment();

    // A null object fails the cast just as one that is not a program does, and both end in the
    // empty text.
    if (auto* program = dynamic_cast<PX_Program*> (container.getObject (r.object)))
        return program->getComment();

    return {};
}

bool PX_ClipboardManager::addToClipboard (PX_ClipboardObjectContainer* newContainer)
{
    // Ownership is taken at once, so a path that does not store the group deletes it on return.
    // After a false result the caller's pointer is dangling.
    std::unique_ptr<PX_ClipboardObjectContainer> container (newContainer);

    if (container == nullptr || container->getNumObjects() == 0)
        return true; // nothing to keep: the empty group is deleted here

    {
        const juce::ScopedLock sl (clipboardLock);

        // Both limits can be reached exactly: with 32760 programs held, a group of 8 still fits
        // and one of 9 is refused whole.
        if ((int) containers.size() < maxGroups && numPrograms + container->getNumObjects() <= maxPrograms)
        {
            // The count and the open state are dealt with before the move, which leaves container
            // null.
            numPrograms += container->getNumObjects();
            container->open (true);
            containers.insert (containers.begin(), std::move (container));
            // The row table names groups by position, which the new first group shifts:
            // rebuild it at once so no row ever points at the wrong group.
            rebuildRows();
            return true;
        }
    }

    // The group was not moved on this path, so its name is still there for the message.
    processor.getSettings().addErrorMessage ("The clipboard is full (at most " + juce::String (maxGroups) + " groups and "
                                             + juce::String (maxPrograms) + " programs); the group '" + container->getName()
                                             + "' was not added.");
    return false;
}

// The pointer stays good after the lock is released: inserting a group shifts the unique_ptrs in
// the vector, not the groups they own.
PX_ClipboardObjectContainer* PX_ClipboardManager::getContainer (int containerIndex) const
{
    const juce::ScopedLock sl (clipboardLock);
    return juce::isPositiveAndBelow (containerIndex, (int) containers.size()) ? containers[(size_t) containerIndex].get() : nullptr;
}

// The caller must hold clipboardLock. An open group of 2 followed by a closed group of 3 gives 4
// rows, as container and object: (0, -1), (0, 0), (0, 1), (1, -1).
void PX_ClipboardManager::rebuildRows()
{
    rows.clear();

    for (size_t c = 0; c < containers.size(); ++c)
    {
        const auto& container = *containers[c];
        // A skipped group still counts in c, so a row's container index remains a position in
        // containers.
        if (container.getNumObjects() == 0)
            continue;

        rows.push_back ({ container.getName(), 0.0f, (int) c, -1 });

        if (container.isOpen())
            for (int k = 0; k < container.getNumObjects(); ++k)
                rows.push_back ({ container.getObject (k)->getName(), programIndent, (int) c, k });
    }
}
