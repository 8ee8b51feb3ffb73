/*
 * Draws the shared directory list as rows, passes clicks, Return and selection changes to
 * file-browser listeners, and saves programs dropped on it as files. Nothing about the files is
 * cached: row count, names and files are looked up by row index on each call, so refresh must
 * follow a changed listing. A drop is recognised by comparing the source list's model with the
 * three program managers, and the matching manager's selection goes to fileTypes::saveSelection
 * with the active file type and the shown folder. Listener calls run through callListeners, which
 * copes with calls that remove listeners or delete this component.
 */
#include "editor/panels/PX_FileListComponent.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_FileTypes.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "core/texts/HL_StringResources.h"
#include "core/texts/lumoHLStringDefs.h"
#include "platform/PX_FileNameBytes.h"
#include "platform/PX_FolderReader.h"

namespace
{
    // Null when the source component is gone, is not a list box or has no model.
    juce::ListBoxModel* sourceModelOf (const juce::DragAndDropTarget::SourceDetails& details)
    {
        auto* box = dynamic_cast<juce::ListBox*> (details.sourceComponent.get());
        return box != nullptr ? box->getModel() : nullptr;
    }
}

PX_FileListComponent::PX_FileListComponent (IfcProcessor& p, IfcAppManager& m, PX_DirectoryList& list, HL_LookAndFeel& windowLook)
    : PX_DragAndDropListBox ({}, nullptr), processor (p), manager (m), look (windowLook), directoryList (list)
{
    // Set here and not through the base constructor: the model part of this object is built after
    // the list box part.
    setModel (this);
    setHelpIndex (HL_StringResources::fileBrowserText);
}

PX_FileListComponent::~PX_FileListComponent()
{
    // The model part is destroyed before the list box part, so the list box must let go of it
    // first.
    setModel (nullptr);
}

void PX_FileListComponent::selectRowAsDropTarget (int) {}

int PX_FileListComponent::getDropTargetRow() { return 0; }

void PX_FileListComponent::itemDragMove (const SourceDetails&) {}

bool PX_FileListComponent::isInterestedInDragSource (const SourceDetails& details)
{
    auto* sourceModel = sourceModelOf (details);
    // Compared by address, so rows of the clipboard's list or of this list itself are turned away.
    return sourceModel != nullptr
           && (sourceModel == &processor.getSingleProgramManager()
               || sourceModel == &processor.getMultiProgramManager()
               || sourceModel == &processor.getMultipartManager());
}

void PX_FileListComponent::itemDropped (const SourceDetails& details)
{
    auto* sourceModel = sourceModelOf (details);

    if (sourceModel == nullptr)
        return;

    auto& singles = processor.getSingleProgramManager();
    auto& multis = processor.getMultiProgramManager();
    auto& parts = processor.getMultipartManager();

    // Needed although the interest check came first: the pointer below starts at the Multipart
    // list, so an unknown source would be taken for it.
    if (sourceModel != &singles && sourceModel != &multis && sourceModel != &parts)
        return;

    const int f = manager.getActiveFileFilterId();
    const auto question = lumoHLStringDefs::gSaveFile.replace ("TYPE", manager.getFileFilterName (f));
    const auto folder = processor.getFileManager().getCurrentFolder().getFullPathName();
    PX_ProgramManager* list = &parts;

    if (sourceModel == &singles)
        list = &singles;
    else if (sourceModel == &multis)
        list = &multis;

    // The rows are the source list's selection at the moment of the drop.
    const auto rows = list->getSelectedItems();
    const auto* type = fileTypes::find (f);

    // Dropped programs become files of themselves: the session is no selection of them.
    if (type != nullptr && ! type->sessionFile)
        fileTypes::saveSelection (f, { processor.getFileWriter(), folder, list, rows, question });
}

//==============================================================================
int PX_FileListComponent::getNumRows()
{
    return directoryList.getNumFiles();
}

juce::File PX_FileListComponent::fileOfRow (int row) const
{
    return directoryList.getFile (row);
}

void PX_FileListComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    PX_DirectoryList::FileInfo info;

    // While the list is being refilled a row may already be past its end: it stays empty.
    if (! directoryList.getFileInfo (row, info))
        return;

    // The row draws the file's name; a name that is not valid text is drawn as shown, with
    // its stand-in characters (the file itself is the row's file, fileOfRow).
    const auto shownName = PX_FileNameBytes::toShownText (info.filename);
    look.drawFileListRow (g, width, height, PX_FolderReader::childOf (directoryList.getDirectory(), shownName), info.isDirectory,
                          rowIsSelected, row);
}

juce::var PX_FileListComponent::getDragSourceDescription (const juce::SparseSet<int>&)
{
    return dragDescription;
}

void PX_FileListComponent::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    const auto& mods = e.mods;

    // A plain left press only selects; listeners hear of it through selectedRowsChanged, if the
    // selection changes. fileClicked goes out for the other presses, such as the right click that
    // opens the file menu.
    if (mods.isLeftButtonDown() && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isCommandDown())
    {
        selectRow (row, false, true);
        return;
    }

    const auto file = fileOfRow (row);
    callListeners ([&] (juce::FileBrowserListener& l) { l.fileClicked (file, e); });
}

void PX_FileListComponent::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // Looked up before the listeners run, since one of them may change the folder and with it the
    // file behind this row.
    const auto file = fileOfRow (row);
    callListeners ([&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
}

void PX_FileListComponent::returnKeyPressed (int row)
{
    const auto file = fileOfRow (row);
    callListeners ([&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
}

void PX_FileListComponent::selectedRowsChanged (int)
{
    callListeners ([] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

void PX_FileListComponent::callListeners (const std::function<void (juce::FileBrowserListener&)>& f)
{
    const juce::Component::SafePointer<juce::Component> self (this);

    // Runs backwards and checks the index again, because a call may remove listeners. If the call
    // at index 2 of three removes two, the size is 1: index 1 is skipped and index 0 is still
    // called.
    for (int i = listeners.size(); --i >= 0;)
    {
        if (i >= listeners.size())
            continue;

        f (*listeners.getUnchecked (i));

        if (self == nullptr)
            return;
    }
}

void PX_FileListComponent::addListener (juce::FileBrowserListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void PX_FileListComponent::removeListener (juce::FileBrowserListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

int PX_FileListComponent::getNumSelectedFiles() const
{
    return getNumSelectedRows();
}

juce::File PX_FileListComponent::getSelectedFile (int index) const
{
    return fileOfRow (getSelectedRow (index));
}

void PX_FileListComponent::refresh()
{
    getVerticalScrollBar().setCurrentRangeStart (0, juce::sendNotificationAsync);
    updateContent();
    // The list box repaints a row only when its index or selection changes: the rows of a
    // new listing would keep the old names on screen wherever the count stayed the same.
    repaint();
}
