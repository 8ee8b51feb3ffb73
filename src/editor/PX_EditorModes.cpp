// The window's edit modes and the switching of pages, panels and file types.

#include "editor/PX_Editor.h"

#include "controls/PX_ShapeButton.h"
#include "core/appmanager/IfcAppManager.h"
#include "core/processor/IfcProcessor.h"
#include "editor/HL_EditPageArray.h"
#include "editor/PX_ComponentArray.h"
#include "editor/PX_MultipartManagerListBox.h"
#include "librarian/PX_MultiProgramManager.h"
#include "librarian/PX_MultipartManager.h"
#include "librarian/PX_SingleProgramManager.h"

void PX_Editor::setEditMode (int mode)
{
    // Minimal form until the edit modes are built: the stored mode, the lists and the page.
    appManager.setEditMode (mode);

    if (mode < 0 || mode > 2)
        return;

    if (mode == 1)
        programListBox->setModel (&processor.getMultiProgramManager());
    else
        programListBox->setModel (&processor.getSingleProgramManager());

    partListBox->setModel (mode == 0 ? nullptr : &processor.getMultipartManager());
    pageArea->makeComponentVisible (appManager.getActiveEditPage (mode));
}

void PX_Editor::setPartLoadButtonVisibility (int)
{
}

void PX_Editor::jumpTo (EJumpTargetIds)
{
}

void PX_Editor::updateFileFilterButtons()
{
}

void PX_Editor::setEditPageButtonNotification (bool on, int editPageId)
{
    if (auto* button = getEditPageSelectButton (editPageId))
        button->showNotification (on);
}

void PX_Editor::turnOffClipboardAndUndoList()
{
}

PX_ShapeButton* PX_Editor::getEditPageSelectButton (int editPageId) const
{
    switch (editPageId)
    {
        case 0: return btnOsc.get();
        case 1: return btnCtrl.get();
        case 2: return btnAssign.get();
        case 3: return btnFilter.get();
        case 4: return btnCommon.get();
        case 5: return btnEq.get();
        case 6: return btnLfo.get();
        case 7: return btnSingleFx.get();
        case 8:
        case 9: return btnDelRev.get();
        case 10: return btnMulti.get();
        case 12: return btnPreferences.get();
        case 13: return btnDefineables.get();
        default: return nullptr;
    }
}

PX_ShapeButton* PX_Editor::getFileFilterButton (int) const
{
    return nullptr;
}

void PX_Editor::changeListenerCallback (juce::ChangeBroadcaster*)
{
}
