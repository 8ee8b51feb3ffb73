#pragma once

/** The window as the pages inside it reach it, found among a page's ancestors: a page that
    stands alone (a gallery, a test) finds none. The pages never see the window's class. */
class PX_PageWindow
{
public:
    /** Selects the row of the Multipart list view alone, through the list's own message
        queue, so the selection follows after the event that asked for it. */
    virtual void postPartListRowSelection (int row) = 0;

protected:
    /** The window is never deleted through this interface. */
    ~PX_PageWindow() = default;
};
