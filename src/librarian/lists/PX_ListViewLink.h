#pragma once

class PX_ProgramManager;

/** The window's side of the list models. A model never reads the window's list views: the
    window hands this link down while it is open (PX_ProgramManager::setListViewLink), and
    when a view tells its model that the selection changed, the model asks the link to push
    that view's rows in (PX_ProgramManager::setSelectedItems). Before the edit mode changes,
    the program list's scroll position is pushed the same way. Without a link (no window)
    nothing is pushed and the models keep the selection they were given last.

    Message thread only, like the views. */
class PX_ListViewLink
{
public:
    /** Pushes the selection of the program list view (Single or Multi list). */
    virtual void pushProgramListSelection (PX_ProgramManager& model) = 0;
    /** Pushes the selection of the Multipart list view. */
    virtual void pushPartListSelection (PX_ProgramManager& model) = 0;
    /** Pushes the selection of the clipboard panel's list view. */
    virtual void pushClipboardSelection (PX_ProgramManager& model) = 0;
    /** Pushes the program list view's scroll position for the edit mode
        (PX_ProgramManager::setVerticalListBoxPosition). */
    virtual void pushProgramListScrollPosition (PX_ProgramManager& model, int editMode) = 0;

protected:
    /** The window is never deleted through its link. */
    ~PX_ListViewLink() = default;
};
