#pragma once

/** The open window as the settings it shows at once see it: the row heights of its lists,
    the drag style and wheel direction of its knobs. The window hands itself down to the
    settings record while it is open (PX_SettingsState::setView) and takes itself back when
    it closes, so the settings page, wherever it stands, applies what the user changed to
    the window without knowing the window's class.

    Row heights are the stored settings (-7 to 7); the window adds its own pixels. Message
    thread only. */
class PX_SettingsView
{
public:
    virtual void setSingleManagerRowHeight (int setting) = 0;
    virtual void setMultiManagerRowHeight (int setting) = 0;
    virtual void setMultipartManagerRowHeight (int setting) = 0;
    virtual void setClipboardManagerRowHeight (int setting) = 0;
    virtual void setUndoManagerRowHeight (int setting) = 0;
    virtual void setFileManagerRowHeight (int setting) = 0;
    virtual void reverseControlScrolling (bool reverse) = 0;
    virtual void setSliderDragStyle (int style) = 0;

protected:
    /** The window is never deleted through this interface. */
    ~PX_SettingsView() = default;
};
