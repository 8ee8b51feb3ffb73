#pragma once

#include <JuceHeader.h>

class PX_ShapeButton;

namespace lumoApplication
{
    /** The open window as the keyboard commands reach it. The window hands itself down to
        the command manager while it is open (ApplicationCommandManager::setWindow) and
        takes itself back when it closes; without it the commands that act on the window
        do nothing. The commands never see the window's own classes.

        Message thread only. */
    class CommandWindow
    {
    public:
        /** Edit mode 0, 1 or 2, as the mode buttons set it. */
        virtual void setEditMode (int mode) = 0;
        /** Null when the window has no button for that page or file type. */
        virtual PX_ShapeButton* getEditPageSelectButton (int editPageId) const = 0;
        virtual PX_ShapeButton* getFileFilterButton (int fileFilterId) const = 0;
        /** Shows the file browser at the favourite folder (0 to 9), closing the clipboard
            and undo panels. */
        virtual void showFavouriteFolder (int favourite) = 0;
        /** The active program (0) or the first row of Single bank A to H (1 to 8). */
        virtual void jumpToTarget (int target) = 0;
        virtual void saveSession (bool flag) = 0;
        virtual void searchPatch() = 0;
        virtual void searchFile() = 0;

        /** Moves the selection of the program list view (partList false) or of the
            Multipart list view one row up or down. */
        virtual void moveListSelection (bool partList, bool down) = 0;
        /** Hands the key to the program list view (partList false) or to the Multipart
            list view, as if it had the focus. */
        virtual void pressKeyInList (bool partList, const juce::KeyPress& key) = 0;
        /** Scrolls the row of the program list view into view and selects it alone. */
        virtual void scrollProgramListToRow (int row) = 0;
        /** Selects the row of the Multipart list view alone, scrolling it into view. */
        virtual void selectPartListRow (int row) = 0;

    protected:
        /** The window is never deleted through this interface. */
        ~CommandWindow() = default;
    };
}
