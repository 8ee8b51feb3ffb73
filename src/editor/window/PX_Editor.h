#pragma once

#include <JuceHeader.h>
#include <array>
#include <memory>

#include "core/bus/PX_MessageBroadcaster.h"
#include "core/bus/PX_MessageListener.h"
#include "controls/values/PX_LiveTextField.h"
#include "core/programs/PX_SettingsView.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_WindowBackground.h"
#include "librarian/lists/PX_ListViewLink.h"
#include "pages/base/PX_PageWindow.h"
#include "services/commands/CommandWindow.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;
class PX_Slider;
class PX_ShapeButton;
class PX_TextEditor;
class PX_Progressbar;
class PX_InfoControl;
class PX_QuickTipsControl;
class HL_SingleReferenceControl;
class PX_ComponentArray;
class HL_EditPageArray;
class PX_ProgramManagerContainer;
class PX_FileManagerComponent;
class PX_ClipboardComponent;
class PX_MidiKeyboardComp;
class PX_ProgramManagerListBox;
class PX_UndoManager;
class PX_DialogHandler;

namespace lumoApplication
{
    class ApplicationCommandManager;
}
namespace lumoHotKeys
{
    class HotKeyManager;
}

/** Targets of the window's jumps in the program list: the active program, or the first
    row of a Single bank. */
enum EJumpTargetIds
{
    jumpToActiveProgram = 0,
    jumpToBankA,
    jumpToBankB,
    jumpToBankC,
    jumpToBankD,
    jumpToBankE,
    jumpToBankF,
    jumpToBankG,
    jumpToBankH
};

/** The plug-in window. It holds no program data and no settings but its favourite
    folders. The parts below it never see this class: while it is open the window hands
    itself down to them through their own narrow interfaces (the list models' link, the
    keyboard commands' window, the dialog handler's parent, the settings record's view),
    and its pages find it among their ancestors.

    The window's operations are spread over several files by concern: building, layout
    and wiring here; edit modes and page switching in PX_EditorModes.cpp; its own buttons,
    knobs, search and keys in PX_EditorControls.cpp; the editor settings in
    PX_EditorState.cpp; the More menu in PX_EditorMoreMenu.cpp. The background picture
    and the theme colours of the children belong to its PX_WindowBackground. Message
    thread only. */
class PX_Editor : public juce::AudioProcessorEditor,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public juce::DragAndDropContainer,
                  public PX_MessageBroadcaster,
                  public PX_MessageListener,
                  public PX_LiveTextField::Listener,
                  public juce::ChangeListener,
                  public juce::ChangeBroadcaster,
                  public juce::KeyListener,
                  public PX_SettingsView,
                  public PX_PageWindow,
                  private PX_ListViewLink,
                  private lumoApplication::CommandWindow
{
public:
    static constexpr int windowWidth = 1200;
    static constexpr int fullHeight = 820;
    static constexpr int smallHeight = 720;
    static constexpr int keyboardHeight = 66;
    static constexpr int pageHeight = 540;

    /** Panel keys of the panel area. */
    enum PanelKeys
    {
        fileBrowserPanel = 0,
        undoPanel = 1,
        clipboardPanel = 2
    };

    /** owner is the plug-in's processor as the host knows it; p is the same object's interface
        for the window, so the window needs no concrete type of the plug-in. The dialogs,
        commands and hot keys are the window's own services, and the look and feel is the
        instance's one, all handed down by their owner; the look and feel is passed on to what
        the window builds. */
    PX_Editor (juce::AudioProcessor& owner, IfcProcessor& p, IfcAppManager& manager, PX_DialogHandler& dialogs,
               lumoApplication::ApplicationCommandManager& commands, lumoHotKeys::HotKeyManager& hotKeys,
               HL_LookAndFeel& windowLook);
    ~PX_Editor() override;

    //==============================================================================
    // Component
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void resized() override;
    /** Listens to the keys of the window the editor sits in (its top-level component). */
    void parentHierarchyChanged() override;

    // Listeners
    /** The key listener of the search field and of the window the editor sits in. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (PX_LiveTextField& editor) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    // Accessors used by other parts; each null when absent.
    /** The program list view (Single list in edit modes 0 and 2, Multi list in mode 1). */
    PX_ProgramManagerListBox* getProgramManagerListBox();
    /** The Multipart list view. */
    PX_MultipartManagerListBox* getPartManagerListBox();
    /** Panel 2. */
    PX_ClipboardComponent* getClipboardComponent();
    /** Panel 0. */
    PX_FileManagerComponent* getFileManagerComponent();

    //==============================================================================
    // Row heights: the setting + 15 pixels.
    /** Applied only while the program list view shows the Single list. */
    void setSingleManagerRowHeight (int setting) override;
    /** Applied only while the program list view shows the Multi list. */
    void setMultiManagerRowHeight (int setting) override;
    void setMultipartManagerRowHeight (int setting) override;
    void setClipboardManagerRowHeight (int setting) override;
    void setUndoManagerRowHeight (int setting) override;
    void setFileManagerRowHeight (int setting) override;
    /** Posts the selection of the Multipart list row to the list (a channel strip was touched). */
    void postPartListRowSelection (int row) override;

    /** Wheel direction and drag style of every page's knobs and of the window's two knobs. */
    void reverseControlScrolling (bool reverse) override;
    void setSliderDragStyle (int style) override;

    /** The favourite folder path of that index; the current working directory when the
        entry is empty or the index lies outside 0 to 9. */
    juce::String getFavouriteFolderPath (int index) const;
    /** Stores the path under that index; a path the editor-state block cannot carry
        (PX_EditorStateBlock::isStorablePath) leaves the entry as it was. */
    void setFavouriteFolderPath (int index, const juce::String& path);

    //==============================================================================
    // Edit modes, page and panel switching (PX_EditorModes.cpp)
    void setEditMode (int mode) override;
    void setPartLoadButtonVisibility (int editPageId);
    void jumpTo (EJumpTargetIds target);
    void updateFileFilterButtons();
    /** A negative id means every page. */
    void setEditPageButtonNotification (bool on, int editPageId);
    void turnOffClipboardAndUndoList();
    PX_ShapeButton* getEditPageSelectButton (int editPageId) const override;
    PX_ShapeButton* getFileFilterButton (int fileFilterId) const override;

    //==============================================================================
    // Buttons, knobs, search and keys (PX_EditorControls.cpp)
    void searchPatch() override;
    void searchFile() override;
    void updateInfoArea();
    void saveSession (bool flag) override;
    /** Opens the category menu of "btnProgramCat1" or "btnProgramCat2" (asynchronously). */
    void showCategoryMenu (PX_ShapeButton& categoryButton);
    /** Acts on a choice of a category menu; 0 means the menu closed without one. */
    void categoryMenuItemChosen (PX_ShapeButton& categoryButton, int itemId);

    //==============================================================================
    // More menu (PX_EditorMoreMenu.cpp)
    /** Opens the menu at "btnMore" (asynchronously). */
    void showMoreMenu();
    /** Performs an item of the More menu; 0 (dismissed) does nothing. */
    void moreMenuItemChosen (int itemId);

    //==============================================================================
    // Background, kept by the window's PX_WindowBackground
    void createBackgroundImage() { background.createBackgroundImage(); }
    void createBackgroundImageNoKeyboard() { background.createBackgroundImageNoKeyboard(); }

    //==============================================================================
    // Editor settings (PX_EditorState.cpp)
    void loadEditorState();
    void saveEditorState();

    //==============================================================================
    // Children, for the window's own files and for tests.
    HL_EditPageArray& getPageArea() const noexcept { return *pageArea; }
    PX_ComponentArray& getPanelArea() const noexcept { return *panelArea; }
    /** The undo panel's history list; null without the panel. */
    PX_UndoManager* undoList() const;
    PX_TextEditor& getSearchField() const noexcept { return *searchField; }
    PX_Progressbar& getStatusLine() const noexcept { return *statusLine; }
    PX_InfoControl& getSessionField() const noexcept { return *sessionField; }
    PX_InfoControl& getProgramField() const noexcept { return *programField; }
    PX_InfoControl& getTempoField() const noexcept { return *tempoField; }
    PX_QuickTipsControl& getQuickTips() const noexcept { return *quickTips; }
    HL_SingleReferenceControl& getCompareField() const noexcept { return *compareField; }
    PX_Slider& getVolumeKnob() const noexcept { return *volumeKnob; }
    PX_Slider& getTransposeKnob() const noexcept { return *transposeKnob; }
    /** Where the word "Transpose" stands under its knob, and the colour that reads best on
        the background there. */
    juce::Rectangle<int> getTransposeCaptionArea() const;
    juce::Colour getTransposeCaptionColour() const;

    IfcProcessor& getProcessorInterface() const noexcept { return processorRef; }
    IfcAppManager& getAppManager() const noexcept { return appManager; }

private:
    void addUIListener();
    void removeUIListener();
    /** Adds (connect) or removes every listener the window wires up, one list for both ways. */
    void connectUIListeners (bool connect);
    void buildButtons();
    void buildPages();
    void buildPanels();
    void buildInfoArea();
    PX_ShapeButton* makeButton (const juce::String& name, const juce::String& caption, int radioGroup, int helpIndex);
    void layOutRowHeights();
    /** Hands this window down to the list models as their link (the window opened), or
        takes it back (null, the window is closing). */
    void connectListModels (PX_ListViewLink* link);

    // PX_ListViewLink: what the window's views show, pushed into their models
    void pushProgramListSelection (PX_ProgramManager& model) override;
    void pushPartListSelection (PX_ProgramManager& model) override;
    void pushClipboardSelection (PX_ProgramManager& model) override;
    void pushProgramListScrollPosition (PX_ProgramManager& model, int editMode) override;

    // lumoApplication::CommandWindow: what the keyboard commands do to the window
    void showFavouriteFolder (int favourite) override;
    void jumpToTarget (int target) override;
    void moveListSelection (bool partList, bool down) override;
    void pressKeyInList (bool partList, const juce::KeyPress& key) override;
    void scrollProgramListToRow (int row) override;
    void selectPartListRow (int row) override;

    // helpers of PX_EditorModes.cpp: declared below this line
    /** The page the mode shows for a stored page: a page that does not exist in the mode
        (the Single's Delay/Reverb in the Multi modes, the Multi pages in Single mode, the
        strips' id 11, a page the area does not hold) becomes the mode's counterpart. */
    int getPageForMode (int editPageId, int mode) const;
    /** Lights exactly the button of the page the page area shows (none for a page without one). */
    void updateEditPageButtons();
    void showPanel (int panelKey);
    /** Shows the file browser with the file type given, the other panels' buttons off. */
    void showFileBrowserFor (int fileFilterId);
    bool isFileBrowserShown() const;
    /** The page, mode, panel and file-type buttons; false for any other button. */
    bool handleSwitchingButton (juce::Button* button);
    void editPageButtonClicked (PX_ShapeButton& button, int editPageId, int fileFilterId);
    void fileTypeButtonClicked (int index);
    /** The program list view as the list class that keeps its model's listeners; null until
        the window holds one. */
    PX_ProgramManagerListBox* getProgramList();
    void setProgramListModel (juce::ListBoxModel* model);
    void setEditModeControls (int mode);
    // helpers of PX_EditorControls.cpp: declared below this line
public:
    /** The category menu of "btnProgramCat1" or "btnProgramCat2": the categories of the
        configured synthesizer generation, item id = list index + 1. */
    juce::PopupMenu createCategoryMenu (PX_ShapeButton& categoryButton);
private:
    //==============================================================================
    IfcProcessor& processorRef;
    IfcAppManager& appManager;
    PX_DialogHandler& dialogHandler;
    lumoApplication::ApplicationCommandManager& commandManager;
    lumoHotKeys::HotKeyManager& hotKeyManager;
    HL_LookAndFeel* lookAndFeel = nullptr;
    PX_WindowBackground background;
    juce::StringArray favouriteFolders;
    juce::ModifierKeys modifierKeys;
    /** The window the editor sits in, whose keys it hears; null while it is its own window. */
    juce::Component::SafePointer<juce::Component> keysWindow;

    std::unique_ptr<PX_Slider> volumeKnob;
    std::unique_ptr<PX_Slider> transposeKnob;

    // Page buttons
    std::unique_ptr<PX_ShapeButton> btnPreferences, btnMore, btnDefineables, btnOsc, btnCtrl, btnAssign,
        btnFilter, btnCommon, btnEq, btnLfo, btnSingleFx, btnDelRev, btnMulti;
    // Mode buttons
    std::unique_ptr<PX_ShapeButton> btnSingleMode, btnMultiMode, btnMultiSingleMode;
    // Panel buttons
    std::unique_ptr<PX_ShapeButton> btnClipboard, btnUndoList;
    // Undo buttons
    std::unique_ptr<PX_ShapeButton> btnUndo, btnRedo;
    /** "btnShowSession", "btnShowSingle", "btnShowMulti", "btnShowBlocks",
        "btnShowCollection", "btnShowSysEx", "btnShowMidi". */
    std::array<std::unique_ptr<PX_ShapeButton>, 7> fileTypeButtons;
    std::unique_ptr<PX_ShapeButton> btnShowAllKeyZones;
    std::unique_ptr<PX_ShapeButton> btnProgramCat1, btnProgramCat2;
    std::unique_ptr<PX_ShapeButton> btnGoActive;
    /** "btnJump2A" to "btnJump2H". */
    std::array<std::unique_ptr<PX_ShapeButton>, 8> bankButtons;
    std::unique_ptr<PX_ShapeButton> btnClearSearch;
    std::unique_ptr<PX_ShapeButton> btnAbout;

    std::unique_ptr<PX_TextEditor> searchField;
    std::unique_ptr<PX_MidiKeyboardComp> keyboard;
    std::unique_ptr<PX_Progressbar> statusLine;
    std::unique_ptr<PX_InfoControl> sessionField;
    std::unique_ptr<PX_InfoControl> programField;
    std::unique_ptr<PX_InfoControl> tempoField;
    std::unique_ptr<PX_QuickTipsControl> quickTips;
    std::unique_ptr<HL_SingleReferenceControl> compareField;
    std::unique_ptr<HL_EditPageArray> pageArea;
    std::unique_ptr<PX_ComponentArray> panelArea;
    /** "ProgramManagerContainer", owner of the program list view. */
    std::unique_ptr<PX_ProgramManagerContainer> programListContainer;
    /** "MultipartManagerContainer", owner of the Multipart list view. */
    std::unique_ptr<PX_ProgramManagerContainer> partListContainer;
    PX_ProgramManagerListBox* programListBox = nullptr;
    PX_MultipartManagerListBox* partListBox = nullptr;

    int windowSizeId = 0;
    bool listenersAdded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_Editor)
};
