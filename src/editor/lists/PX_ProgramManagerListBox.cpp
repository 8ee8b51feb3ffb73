#include "editor/lists/PX_ProgramManagerListBox.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/bus/PX_Message.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/types/PX_WakeCounter.h"
#include "editor/panels/PX_FileListComponent.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileTypes.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/lists/PX_ProgramTransfer.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"

namespace
{
    constexpr int repaintDelayMs = 50;

    template <typename Store>
    void forEachProgram (Store& store, const std::function<void (PX_Program&)>& f)
    {
        for (auto& program : store)
            f (program);
    }
}

//==============================================================================
PX_ProgramManagerListBox::PX_ProgramManagerListBox (IfcProcessor& p, IfcAppManager& m, PX_DialogHandler& d, const juce::String& name,
                                                    HL_LookAndFeel& windowLook)
    : PX_DragAndDropListBox (name, nullptr), processor (p), manager (m), dialogHandler (d), look (windowLook)
{
    // Rows are children of the viewport; as its deep listener the view hears their presses,
    // moves and entries with the row as event component. Listening to the viewport rather
    // than to itself keeps the view's own events from arriving twice.
    getViewport()->addMouseListener (this, true);
}

PX_ProgramManagerListBox::~PX_ProgramManagerListBox()
{
    stopTimer();

    // A rename dialog that outlives the view must not call it.
    if (auto* dialog = dynamic_cast<PX_Dialog*> (dialogHandler.getDialogComponent()))
        for (auto* b : { (juce::Button*) dialog->getOkButton(), (juce::Button*) dialog->getNoButton(), (juce::Button*) dialog->getCancelButton() })
            b->removeListener (this);

    if (listenedModel != nullptr)
        listenedModel->removeChangeListener (this);

    stopListeningToPrograms();
    getViewport()->removeMouseListener (this);
}

//==============================================================================
PX_ProgramManager* PX_ProgramManagerListBox::programModel() const
{
    return dynamic_cast<PX_ProgramManager*> (getModel());
}

PX_SingleProgramManager* PX_ProgramManagerListBox::singleModel() const
{
    return dynamic_cast<PX_SingleProgramManager*> (getModel());
}

PX_MultiProgramManager* PX_ProgramManagerListBox::multiModel() const
{
    return dynamic_cast<PX_MultiProgramManager*> (getModel());
}

PX_MultipartManager* PX_ProgramManagerListBox::multipartModel() const
{
    return dynamic_cast<PX_MultipartManager*> (getModel());
}

PX_ClipboardManager* PX_ProgramManagerListBox::clipboardModel() const
{
    return dynamic_cast<PX_ClipboardManager*> (getModel());
}

//==============================================================================
void PX_ProgramManagerListBox::setModel (juce::ListBoxModel* newModel)
{
    if (listenedModel != nullptr)
        listenedModel->removeChangeListener (this);

    listenedModel = nullptr;
    stopListeningToPrograms();

    juce::ListBox::setModel (newModel);
    startListeningToPrograms (newModel);

    if (newModel == nullptr)
        return;

    if (auto* singles = singleModel())
    {
        setHelpIndex (helpSingleList);
        setSelectedRows (singles->getSelectedItems(), juce::sendNotification);
    }
    else if (auto* multis = multiModel())
    {
        setHelpIndex (helpMultiList);
        setSelectedRows (multis->getSelectedItems(), juce::sendNotification);
    }
    else if (auto* clipboard = clipboardModel())
    {
        setHelpIndex (helpClipboardList);
        setSelectedRows (clipboard->getSelectedItems(), juce::sendNotification);
    }

    if (auto* listModel = programModel())
    {
        listModel->addChangeListener (this);
        listenedModel = listModel;
    }
}

void PX_ProgramManagerListBox::setRowHeight (int newRowHeight)
{
    juce::ListBox::setRowHeight (newRowHeight);

    const int width = getVisibleRowWidth();

    if (auto* singles = singleModel())
        singles->preRenderItemPath (width, newRowHeight);
    else if (auto* multis = multiModel())
        multis->preRenderItemPath (width, newRowHeight);
    else if (auto* clipboard = clipboardModel())
        clipboard->preRenderItemPath (width, newRowHeight);
}

void PX_ProgramManagerListBox::startListeningToPrograms (juce::ListBoxModel* listModel)
{
    stopListeningToPrograms();

    if (listModel == nullptr)
        return;

    if (listModel == &processor.getSingleProgramManager())
        listenedStore = ListenedStore::singles;
    else if (listModel == &processor.getMultiProgramManager())
        listenedStore = ListenedStore::multis;
    else if (listModel == &processor.getMultipartManager())
        listenedStore = ListenedStore::multiparts;
    else
        return;

    auto add = [this] (PX_Program& program) { program.addUiUpdaterListener (this); };

    switch (listenedStore)
    {
        // clang-format off
        case ListenedStore::singles:    forEachProgram (processor.getSingleProgs(), add); break;
        case ListenedStore::multis:     forEachProgram (processor.getMultiProgs(), add); break;
        case ListenedStore::multiparts: forEachProgram (processor.getMultiparts(), add); break;
        case ListenedStore::none:       break;
        // clang-format on
    }
}

void PX_ProgramManagerListBox::stopListeningToPrograms()
{
    auto remove = [this] (PX_Program& program) { program.removeUiUpdaterListener (this); };

    switch (listenedStore)
    {
        // clang-format off
        case ListenedStore::singles:    forEachProgram (processor.getSingleProgs(), remove); break;
        case ListenedStore::multis:     forEachProgram (processor.getMultiProgs(), remove); break;
        case ListenedStore::multiparts: forEachProgram (processor.getMultiparts(), remove); break;
        case ListenedStore::none:       break;
        // clang-format on
    }

    listenedStore = ListenedStore::none;
}

//==============================================================================
void PX_ProgramManagerListBox::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != nullptr && listenedModel != nullptr && source == static_cast<juce::ChangeBroadcaster*> (listenedModel))
    {
        updateContent();
        setSelectedRows (getSelectedRows(), juce::sendNotification);
    }

    if (! isTimerRunning())
        startTimer (repaintDelayMs);
}

void PX_ProgramManagerListBox::timerCallback()
{
    PX_WakeCounter::note (PX_WakeCounter::Source::listRepaint);
    repaint();
    stopTimer();
}

//==============================================================================
void PX_ProgramManagerListBox::repaintRowOf (int row)
{
    if (row >= 0)
        repaintRow (row);
}

void PX_ProgramManagerListBox::selectRowAsDropTarget (int row)
{
    auto* listModel = programModel();

    if (listModel == nullptr)
        return;

    const int previous = getDropTargetRow();
    listModel->setDropTargetRow (row);
    repaintRowOf (previous);
    repaintRowOf (row);
}

int PX_ProgramManagerListBox::getDropTargetRow()
{
    if (auto* listModel = programModel())
        return listModel->getDropTargetRow();

    return 0;
}

void PX_ProgramManagerListBox::selectNextLowerRow()
{
    if (getModel() == nullptr || getModel()->getNumRows() <= 0)
        return;

    selectRow (juce::jmax (0, getSelectedRow (0) - 1), false, true);
}

void PX_ProgramManagerListBox::selectNextUpperRow()
{
    if (getModel() == nullptr)
        return;

    const int last = getModel()->getNumRows() - 1;

    if (last < 0)
        return;

    selectRow (juce::jlimit (0, last, getSelectedRow (0) + 1), false, true);
}

void PX_ProgramManagerListBox::scrollToItem (int row)
{
    if (singleModel() == nullptr && multiModel() == nullptr)
        return;

    const int numRows = getModel()->getNumRows();

    if (! juce::isPositiveAndBelow (row, numRows))
        return;

    // The row's top at the list's top, as far as the list scrolls: a proportion of the
    // scroll range would leave a sliver of the row before it showing whenever the list's
    // height is no whole number of rows.
    if (auto* view = getViewport())
        view->setViewPosition (view->getViewPositionX(), row * getRowHeight());

    selectRow (row, false, true);
}

void PX_ProgramManagerListBox::scrollToSingleBank (int bank)
{
    scrollToItem (bank * 128);
}

void PX_ProgramManagerListBox::scrollToActiveItem()
{
    if (auto* listModel = programModel())
        scrollToItem (listModel->getActiveRowForEditMode (manager.getEditMode()));
}

void PX_ProgramManagerListBox::selectAllRows()
{
    if (getModel() == nullptr)
        return;

    const int numRows = getModel()->getNumRows();

    if (numRows <= 0)
        return;

    selectRangeOfRows (0, numRows - 1, true);
    selectRowAsDropTarget (0);
    scrollToEnsureRowIsOnscreen (0);
}

void PX_ProgramManagerListBox::selectRowsAlone (int first, int count)
{
    if (getModel() == nullptr)
        return;

    const int numRows = getModel()->getNumRows();
    const int last = juce::jmin (numRows, first + count) - 1;

    if (! juce::isPositiveAndBelow (first, numRows) || last < first)
        return;

    deselectAllRows();
    selectRangeOfRows (first, last, true);
    selectRowAsDropTarget (first);
    scrollToEnsureRowIsOnscreen (first);
}

void PX_ProgramManagerListBox::keepSelectedRows (const std::function<bool (int)>& passes)
{
    const auto rows = getSelectedRows();
    deselectAllRows();

    for (int i = 0; i < rows.size(); ++i)
        if (passes (rows[i]))
            selectRow (rows[i], true, false);
}

//==============================================================================
void PX_ProgramManagerListBox::handleMessage (const juce::Message& message)
{
    auto* m = dynamic_cast<const PX_Message*> (&message);

    if (m == nullptr || m->getMessageKind() != PX_Message::selectRow || getModel() == nullptr)
        return;

    const int row = m->getIndex();

    // A row from a channel strip or from the synthesizer is outside input: check it.
    if (! juce::isPositiveAndBelow (row, getModel()->getNumRows()))
        return;

    if (getNumSelectedRows() > 0 && getSelectedRow (0) == row)
        return;

    if (m->getValue() == 0.0f)
        selectRow (row, true, false);
    else if (m->getValue() == 1.0f)
        selectRow (row, false, true);
}

//==============================================================================
int PX_ProgramManagerListBox::getRowAtPoint (juce::Point<int> point) const
{
    if (getModel() == nullptr || getRowHeight() <= 0)
        return -1;

    return getRowContainingPosition (point.x, point.y);
}

int PX_ProgramManagerListBox::rowUnderEvent (const juce::MouseEvent& event)
{
    return getRowAtPoint (event.getEventRelativeTo (this).getPosition());
}

juce::Point<float> PX_ProgramManagerListBox::positionInRow (const juce::MouseEvent& event, int row)
{
    const auto local = event.getEventRelativeTo (this).position;
    return local - getRowPosition (row, true).getPosition().toFloat();
}

void PX_ProgramManagerListBox::mouseDown (const juce::MouseEvent& event)
{
    selectRowAsDropTarget (getSelectedRow (0));

    const auto local = event.getEventRelativeTo (this).getPosition();

    // The scroll bar takes its own presses.
    if (local.x >= getVisibleRowWidth())
        return;

    if (! (event.mods.isCtrlDown() || event.mods.isRightButtonDown()))
        return;

    auto* listModel = programModel();

    if (listModel == nullptr)
        return;

    const int row = getRowAtPoint (local);
    const auto where = row >= 0 ? positionInRow (event, row) : juce::Point<float>();

    switch (listModel->getRowMenu (row, where))
    {
        // clang-format off
        case PX_ProgramManager::RowMenu::single:     showSingleManagerPopupMenu (row, event); break;
        case PX_ProgramManager::RowMenu::dependency: showDependencyPopupMenu (row, event); break;
        case PX_ProgramManager::RowMenu::multi:      showMultiManagerPopupMenu (row, event); break;
        case PX_ProgramManager::RowMenu::clipboard:  showClipboardManagerPopupMenu (row, event); break;
        case PX_ProgramManager::RowMenu::none:       break;
        // clang-format on
    }
}

void PX_ProgramManagerListBox::mouseUp (const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        juce::ListBox::mouseUp (event);

    selectRowAsDropTarget (getSelectedRow (0));
}

void PX_ProgramManagerListBox::mouseMove (const juce::MouseEvent& event)
{
    const int row = rowUnderEvent (event);

    if (row >= 0)
    {
        const auto p = positionInRow (event, row);

        if (auto* singles = singleModel())
        {
            const auto& r = singles->getRowGeometry();

            if (r.blockCopyButton.contains (p))
            {
                if (singles->getBlockLoadButtonsVisibility())
                    sendHelpTextIndex (helpBlockCopy);
                return;
            }

            if (r.editBox.contains (p))
            {
                sendHelpTextIndex (helpEditState);
                return;
            }
            if (r.linkBox.contains (p))
            {
                sendHelpTextIndex (helpDependency);
                return;
            }
        }
        else if (auto* multis = multiModel())
        {
            const auto& r = multis->getRowGeometry();

            if (r.blockCopyButton.contains (p))
            {
                if (multis->getBlockLoadButtonsVisibility())
                    sendHelpTextIndex (helpBlockCopy);
                return;
            }

            if (r.editBox.contains (p))
            {
                sendHelpTextIndex (helpEditState);
                return;
            }
        }
    }

    sendHelpTextIndex();
}

void PX_ProgramManagerListBox::mouseEnter (const juce::MouseEvent& event)
{
    const int row = rowUnderEvent (event);

    if (row < 0)
        return;

    if (auto* singles = singleModel())
        singles->sendTextMessage (singles->getItemComment (row));
    else if (auto* multis = multiModel())
        multis->sendTextMessage (multis->getItemComment (row));
    else if (auto* clipboard = clipboardModel())
        clipboard->sendTextMessage (clipboard->getItemText (row));
}

//==============================================================================
juce::Path PX_ProgramManagerListBox::createSearchMarks()
{
    juce::Path marks;
    auto* listModel = programModel();

    if (listModel == nullptr || ! getVerticalScrollBar().isVisible())
        return marks;

    const auto hidden = listModel->getHiddenRows();
    const int numRows = listModel->getNumRows();

    if (hidden.empty() || numRows <= 0)
        return marks;

    auto& scrollBar = getVerticalScrollBar();
    const float b = (float) getLookAndFeel().getScrollbarButtonSize (scrollBar);
    const float w = (float) getVisibleRowWidth();
    const float H = (float) getHeight();
    const float step = (H - 2.0f * b) / (float) numRows;

    for (int i = 0; i < numRows; ++i)
    {
        const bool isHidden = i < (int) hidden.size() && hidden[(size_t) i];

        if (! isHidden)
        {
            const float y = b + (float) i * step;
            marks.addLineSegment ({ 0.97f * w, y, 0.99f * w, y }, 1.0f);
        }
    }

    return marks;
}

void PX_ProgramManagerListBox::paint (juce::Graphics& g)
{
    juce::ListBox::paint (g);

    const auto marks = createSearchMarks();

    if (! marks.isEmpty())
    {
        g.setColour (look.findColour (ThemeColourId::foreground));
        g.fillPath (marks);
    }
}

//==============================================================================
juce::ListBoxModel* PX_ProgramManagerListBox::sourceModel (const SourceDetails& details)
{
    if (auto* list = dynamic_cast<const juce::ListBox*> (details.sourceComponent.get()))
        return list->getModel();

    return nullptr;
}

bool PX_ProgramManagerListBox::isFileListSource (const SourceDetails& details)
{
    // The file list is its own model.
    return dynamic_cast<PX_FileListComponent*> (sourceModel (details)) != nullptr;
}

bool PX_ProgramManagerListBox::isInterestedInDragSource (const SourceDetails& details)
{
    auto* source = sourceModel (details);
    auto* listModel = programModel();

    if (source == nullptr || listModel == nullptr || source == getModel())
        return false;

    return isFileListSource (details) ? listModel->takesFiles() : listModel->takesRowsOf (source);
}

void PX_ProgramManagerListBox::itemDragMove (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this || getModel() == nullptr)
        return;

    const int row = getRowAtPoint (details.localPosition);

    if (isFileListSource (details))
    {
        if (auto* listModel = programModel())
            if (const auto target = listModel->getRowForFileDrag (fileFilters::fromInt (manager.getActiveFileFilterId()), row))
                selectRow (*target, false, true);

        return;
    }

    // Below the last row there is no row: the selection and the drop target stay where
    // the drag last pointed, so a drop never starts outside the list.
    selectRowUnderDrag (row);
}

void PX_ProgramManagerListBox::selectRowUnderDrag (int row)
{
    if (row >= 0)
        selectRow (row, false, true);
}

void PX_ProgramManagerListBox::readDroppedFiles (const juce::Array<juce::File>& files, PX_ProgramManager* target, int fileFilterId)
{
    if (files.isEmpty())
        return;

    auto& reader = processor.getFileReader();

    const auto* type = fileTypes::find (fileFilterId);

    if (type != nullptr && type->sessionFile)
    {
        reader.createAndAddFileReadJob (nullptr, files, fileFilterId);
        reader.startSessionReadJob();
    }
    else
    {
        reader.createAndAddFileReadJob (target, files, fileFilterId);
        reader.startFileReadJobs (false);
    }
}

juce::Array<juce::File> PX_ProgramManagerListBox::selectedBrowserFiles (const SourceDetails& details) const
{
    juce::Array<juce::File> files;
    auto* list = dynamic_cast<PX_FileListComponent*> (sourceModel (details));

    if (list == nullptr)
        return files;

    // The file browser panel that holds the list knows its selection; a list outside a
    // panel answers for itself.
    if (auto* browser = list->findParentComponentOfClass<PX_FileManagerComponent>())
    {
        browser->getSelectedFiles (files);
        return files;
    }

    for (int i = 0; i < list->getNumSelectedFiles(); ++i)
        files.add (list->getSelectedFile (i));

    return files;
}

void PX_ProgramManagerListBox::itemDropped (const SourceDetails& details)
{
    auto* source = sourceModel (details);

    if (source == nullptr || source == getModel() || programModel() == nullptr)
        return;

    if (isFileListSource (details))
    {
        if (programModel()->takesFiles())
            readDroppedFiles (selectedBrowserFiles (details), programModel(), manager.getActiveFileFilterId());
        return;
    }

    programModel()->copyDroppedRowsOf (source);
}
