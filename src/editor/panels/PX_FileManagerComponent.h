#pragma once

#include <JuceHeader.h>
#include <memory>

#include "controls/values/PX_LiveTextField.h"
#include "core/bus/PX_MessageBroadcaster.h"
#include "editor/panels/PX_BackgroundPieceTaker.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;
class PX_Editor;
class PX_FileListComponent;
class PX_MessageListener;
class PX_ShapeButton;
class PX_TextEditor;

/** The file browser panel: one folder of the file system in the file list, ten favourite
    folders ("Global Path" follows whatever is shown), folder up, save the shown folder as
    the active favourite, create folders, a name search, and a menu of earlier folders on
    the path display. A right click on the files renames, deletes, trashes or loads them; a
    double click opens a folder or loads the files. Reading and writing are handed to the
    file reader and writer; the shown folder is the browser model's, the favourites the
    window's, the active favourite and the file type the application manager's.

    Message thread only. Menus open asynchronously and act through pathMenuItemChosen and
    fileMenuItemChosen, which tests call with an item id. */
class PX_FileManagerComponent : public juce::ImageComponent,
                                public juce::KeyListener,
                                public PX_LiveTextField::Listener,
                                public PX_MessageBroadcaster,
                                public juce::ChangeListener,
                                public juce::ChangeBroadcaster,
                                public juce::FileBrowserListener,
                                public juce::Button::Listener,
                                public PX_BackgroundPieceTaker
{
public:
    /** Items of the file menu. */
    enum FileMenuItems
    {
        renameItem = 1,
        deleteItem,
        trashItem,
        loadSessionItem,
        loadMultiItem,
        loadSingleItem,
        loadMultipartItem,
        loadClipboardItem,
        selectAllItem,
        loadSettingsItem,
        loadDefineablesItem
    };

    /** The path display: a path too long for its line keeps its end, the folder shown, and
        loses its beginning behind an ellipsis. The label's text stays the whole path; a
        byte of it that is not text shows as a stand-in character. */
    class PathLabel : public juce::Label
    {
    public:
        using juce::Label::Label;

        /** What the label shows of its text at its present size and font. */
        juce::String getShownText() const;
        void paint (juce::Graphics& g) override;

        /** The end of the path that fits the width in the font squeezed down to the
            minimum scale, behind "..." and starting at a folder separator where one fits;
            the whole path when it fits. */
        static juce::String fitPathEnd (const juce::String& path, const juce::Font& font, float width, float minimumScale);

    private:
        juce::Rectangle<int> getTextArea() const;
    };

    PX_FileManagerComponent (IfcProcessor& processor, IfcAppManager& manager, HL_LookAndFeel& windowLook);
    ~PX_FileManagerComponent() override;

    /** The panel's cut-out of the window background; styles the children from the look
        and feel. Called whenever the window rebuilds its background. */
    void setImage (const juce::Image& image) override;
    /** Row height of the file list in pixels. */
    void setRowHeight (int pixels);
    /** Switches that favourite's button on; with notification its folder is shown. Outside
        0 to 9, or a button already on, nothing changes. */
    void switchToFavourite (int favourite, juce::NotificationType notification);
    /** Puts the keyboard focus into the search box. */
    void searchFile();
    /** Appends the files of the selected rows, in ascending row order. */
    void getSelectedFiles (juce::Array<juce::File>& files) const;

    void addHelpIndexListener (PX_MessageListener* listener);
    void removeHelpIndexListener (PX_MessageListener* listener);

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;
    void textEditorTextChanged (PX_LiveTextField& editor) override;
    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;

    //==============================================================================
    /** The menu of the path display: the model's cached folders, id = index + 1. */
    juce::PopupMenu createPathMenu();
    /** 0 (dismissed) does nothing; otherwise the folder at id - 1 of the model's list. */
    void pathMenuItemChosen (int itemId);
    /** The file menu for the active file type and edit mode. */
    juce::PopupMenu createFileMenu();
    /** Performs an item of the file menu on the selected files; 0 does nothing. */
    void fileMenuItemChosen (int itemId);

private:
    PX_Editor* findEditor() const;
    int findFavouriteButton (const juce::Component* c) const;
    void reversePathLabelColors (bool reverse);
    void clearSearch();
    void showFolder (const juce::File& folder);
    void loadSelection (int itemId);

    IfcProcessor& processor;
    IfcAppManager& manager;
    HL_LookAndFeel& look;
    juce::CriticalSection rowHeightLock;

    /** "btnF0" to "btnF9". */
    std::array<std::unique_ptr<PX_ShapeButton>, 10> favouriteButtons;
    std::unique_ptr<PX_ShapeButton> btnFolderUp;
    std::unique_ptr<PX_ShapeButton> btnSetPath;
    std::unique_ptr<PX_ShapeButton> btnCreateFolder;
    std::unique_ptr<PX_TextEditor> txtSearch;
    std::unique_ptr<PathLabel> lblCurrentPath;
    std::unique_ptr<PX_ShapeButton> btnClearSearch;
    std::unique_ptr<PX_FileListComponent> fileList;

    /** The file type the list was last shown for: a new type starts with no name mask. */
    int shownFileFilterId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_FileManagerComponent)
};
