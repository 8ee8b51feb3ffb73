/*
 * Runs the file browser: a folder view with favourites, a search field, a path label and menus
 * that rename, delete or load the selected files. Folder changes and searches only set the root or
 * the name mask in the file manager; its directory list then reports to changeListenerCallback,
 * which refreshes the list, the label and the save button. Favourite paths are kept by the editor
 * window, so without one as parent those parts do nothing. Loading goes through loadSelection,
 * from the file menu as from a double click, and the file type and edit mode decide which targets
 * apply.
 */
#include "editor/panels/PX_FileManagerComponent.h"

#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_TextEditor.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "editor/panels/PX_FileListComponent.h"
#include "editor/window/PX_Editor.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_FileTypes.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "core/texts/HL_StringResources.h"
#include "platform/PX_FileNameBytes.h"
#include "platform/PX_FolderReader.h"

namespace
{
    constexpr int favouriteRadioGroup = 5;
    // Favourite 0 is the Global Path and follows the shown folder; 1 to 9 keep the folder saved to
    // them.
    constexpr int numFavourites = 10;

    const char* const unstorableFavouriteText =
        "This folder can't be saved as a favourite path: its name holds bytes that are not valid text, "
        "which the plug-in cannot keep for its next opening.\r\rRename the folder to keep it as a favourite.";

    const char* const untouchableNameText =
        "'NAME' can't be renamed, deleted or moved to the trash here: its name holds bytes that are not valid text, "
        "which the plug-in can list and load but not hand to these operations.\r\rUse the desktop's file manager for it.";

    const char* const untouchableInFolderText =
        "'NAME' can't be renamed, deleted or moved to the trash here: the name of the folder 'FOLDER' it lies in holds bytes "
        "that are not valid text, which the plug-in can list and load from but not hand to these operations.\r\rUse the "
        "desktop's file manager for it.";

    const char* const unstorableInFolderText =
        "This folder can't be saved as a favourite path: the name of the folder 'FOLDER' it lies in holds bytes that are not "
        "valid text, which the plug-in cannot keep for its next opening.\r\rRename that folder to keep this one as a favourite.";

    /** The name, as shown, of the nearest folder above the file whose own name holds bytes
        that are not valid text; empty when there is none. */
    juce::String invalidFolderAbove (const juce::File& file)
    {
        // The root is its own parent, which ends the walk before the root itself is tested. For
        // /a/b/c.wav the names b and then a are looked at.
        for (auto f = file.getParentDirectory(); f != f.getParentDirectory(); f = f.getParentDirectory())
            if (PX_FileNameBytes::holdsInvalidBytes (f.getFileName()))
                return PX_FileNameBytes::toShownText (f.getFileName());

        return {};
    }

    const char* const untouchableFolderText =
        "No folder can be created here: the path of the folder shown holds bytes that are not valid text, which the "
        "plug-in can list and load from but not write to.\r\rUse the desktop's file manager for it.";

    constexpr int escapeKeyCode = 27;

    // Returns a bare new object that the caller has to own; the constructor puts each one straight
    // into a unique pointer. The buttons toggle on a click, because buttonClicked acts only on a
    // button that is on.
    PX_ShapeButton* makeButton (const juce::String& name, const juce::String& caption, int buttonHelpIndex)
    {
        auto* b = new PX_ShapeButton (caption, buttonHelpIndex);
        b->setName (name);
        b->setClickingTogglesState (true);
        b->setExplicitFocusOrder (0);
        return b;
    }

    /** The file menu's item that loads into the target. */
    int loadItemOf (FileTarget target)
    {
        using I = PX_FileManagerComponent::FileMenuItems;

        // There is no default, so a compiler that checks enums can warn when a new target lacks an
        // item. FileTarget::none ends in 0, for which loadSelection reads nothing.
        switch (target)
        {
            // clang-format off
            case FileTarget::singleList:    return I::loadSingleItem;
            case FileTarget::multiList:     return I::loadMultiItem;
            case FileTarget::multipartList: return I::loadMultipartItem;
            case FileTarget::clipboard:     return I::loadClipboardItem;
            case FileTarget::session:       return I::loadSessionItem;
            case FileTarget::settings:      return I::loadSettingsItem;
            case FileTarget::defineables:   return I::loadDefineablesItem;
            case FileTarget::none:          break;
            // clang-format on
        }

        return 0;
    }

    /** The type's column of the per-mode tables; a mode outside them counts as a Multi mode. */
    int modeColumn (int mode)
    {
        return mode == editModes::single ? 0 : mode == editModes::multiSingle ? 2
                                                                              : 1;
    }

    /** The load items of the file menu for a file type and an edit mode, in menu order. */
    juce::Array<int> loadItemsFor (const PX_FileTypeRow* type, int mode)
    {
        juce::Array<int> items;

        // An unknown file type offers nothing to load, which leaves the file menu with its file
        // operations and Select All.
        if (type == nullptr)
            return items;

        // The edit mode serves directly as the table's index here, so it is limited to the known
        // range before the lookup.
        for (auto target : type->loadTargets[juce::jlimit (editModes::single, editModes::multiSingle, mode)])
            if (target != FileTarget::none)
                items.add (loadItemOf (target));

        return items;
    }

    juce::String loadItemCaption (int item, const PX_FileTypeRow* type)
    {
        using I = PX_FileManagerComponent::FileMenuItems;
        // A Multi's part settings go through the Multi list, but the user picks the part.
        const bool partOfMulti = type != nullptr && type->partOfMulti;

        switch (item)
        {
            // clang-format off
            case I::loadSessionItem:     return "Load Session File";
            case I::loadMultiItem:       return partOfMulti ? "Load to Multipart Manager" : "Load to Multi Manager";
            case I::loadSingleItem:      return "Load to Single Manager";
            case I::loadMultipartItem:   return "Load to Multipart Manager";
            case I::loadClipboardItem:   return "Load to Clipboard";
            case I::loadSettingsItem:    return "Load Settings File";
            case I::loadDefineablesItem: return "Load Defineables File";
            default:                     return {};
            // clang-format on
        }
    }
}

PX_FileManagerComponent::PX_FileManagerComponent (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& windowLook)
    : juce::ImageComponent ("FileManagerComponent"), processor (p), manager (m), look (windowLook)
{
    setOpaque (true);

    for (int i = 0; i < numFavourites; ++i)
    {
        auto* b = makeButton ("btnF" + juce::String (i), i == 0 ? juce::String ("Global Path") : juce::String (i), i == 0 ? 39 : 40);
        b->setRadioGroupId (favouriteRadioGroup);
        favouriteButtons[(size_t) i].reset (b);
    }

    btnFolderUp.reset (makeButton ("btnFolderUp", "Folder Up", 0));
    btnSetPath.reset (makeButton ("btnSetPath", "Save Favourite Path", 0));
    btnCreateFolder.reset (makeButton ("btnCreateFolder", "Create Folder", 0));

    txtSearch = std::make_unique<PX_TextEditor> ("txtSearch");
    txtSearch->setMultiLine (false);
    txtSearch->setReturnKeyStartsNewLine (false);
    txtSearch->setScrollbarsShown (false);
    txtSearch->setPopupMenuEnabled (true);
    txtSearch->setCaretVisible (true);
    txtSearch->setHelpIndex (HL_StringResources::fileSearchText);
    txtSearch->setExplicitFocusOrder (0);

    lblCurrentPath = std::make_unique<PathLabel> ("lblCurrentPath", juce::String());
    lblCurrentPath->setEditable (false);
    lblCurrentPath->setJustificationType (juce::Justification::centred);
    lblCurrentPath->setMinimumHorizontalScale (0.6f);

    btnClearSearch.reset (makeButton ("btnClearSearch", "X", 0));
    btnClearSearch->setEnabled (false);

    // The list is built on the same directory list that changeListenerCallback listens to, so a
    // refresh there shows what was just reported.
    fileList = std::make_unique<PX_FileListComponent> (processor, manager, processor.getFileManager().getDirectoryList(), look);
    fileList->setName ("fileList");
    fileList->setMultipleSelectionEnabled (true);
    fileList->setRowHeight (15);
    fileList->getViewport()->setScrollBarsShown (true, false);
    fileList->getViewport()->setScrollBarThickness (9);
    fileList->setExplicitFocusOrder (0);

    for (auto* b : { btnFolderUp.get(), btnSetPath.get(), btnCreateFolder.get(), btnClearSearch.get() })
        b->momentary = true;

    for (auto& b : favouriteButtons)
    {
        addAndMakeVisible (*b);
        b->addListener (this);
        // Favourites report the mouse too, since mouseEnter shows the path behind the one under
        // the pointer.
        b->addMouseListener (this, false);
    }

    for (auto* b : { btnFolderUp.get(), btnSetPath.get(), btnCreateFolder.get(), btnClearSearch.get() })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    addAndMakeVisible (*txtSearch);
    addAndMakeVisible (*lblCurrentPath);
    addAndMakeVisible (*fileList);

    txtSearch->addListener (this);
    txtSearch->addEditingKeyListener (this);
    // With true, nested components report as well. The field and the list have inner components
    // that receive the mouse themselves, which is why the handlers also test isParentOf.
    txtSearch->addMouseListener (this, true);
    lblCurrentPath->addMouseListener (this, true);
    fileList->addKeyListener (this);
    fileList->addMouseListener (this, true);
    fileList->addListener (this);

    // The search box starts empty, so no mask from an earlier opening may hide files.
    if (manager.getFileNameMask().removeCharacters ("*").isNotEmpty())
        processor.getFileManager().setFileNameMask ({});

    // Lets changeListenerCallback tell a change of file type from a new listing of the same type.
    shownFileFilterId = manager.getActiveFileFilterId();
    // Styled from the look and feel now; the window hands the background picture later.
    setImage ({});
}

PX_FileManagerComponent::~PX_FileManagerComponent()
{
    // The window unregisters the panel when it closes; a panel removed some other way must
    // not hear the model again either.
    processor.getFileManager().getDirectoryList().removeChangeListener (this);
    // Undoes the constructor's registrations while the children still exist; the members are
    // destroyed only after this body.
    fileList->removeListener (this);
    fileList->removeKeyListener (this);
    fileList->removeMouseListener (this);
    lblCurrentPath->removeMouseListener (this);
    txtSearch->removeMouseListener (this);
    txtSearch->removeEditingKeyListener (this);
    txtSearch->removeListener (this);

    for (auto* b : { btnFolderUp.get(), btnSetPath.get(), btnCreateFolder.get(), btnClearSearch.get() })
        b->removeListener (this);

    for (auto& b : favouriteButtons)
    {
        b->removeMouseListener (this);
        b->removeListener (this);
    }
}

//==============================================================================
PX_Editor* PX_FileManagerComponent::findEditor() const
{
    // Null while the panel is not inside an editor window, so callers test it.
    return findParentComponentOfClass<PX_Editor>();
}

int PX_FileManagerComponent::findFavouriteButton (const juce::Component* c) const
{
    // The index found is the favourite's number, as used for its stored path. Null or any other
    // component gives -1.
    for (int i = 0; i < numFavourites; ++i)
        if (c == favouriteButtons[(size_t) i].get())
            return i;

    return -1;
}

void PX_FileManagerComponent::setImage (const juce::Image& newImage)
{
    juce::ImageComponent::setImage (newImage, juce::RectanglePlacement::stretchToFit);
    auto& lf = look;

    // Without a picture the buttons' letters show the panel's own fill, as the picture would.
    for (auto* child : getChildren())
        if (auto* b = dynamic_cast<PX_ShapeButton*> (child))
            b->setBackgroundColor (lf.findColour (ThemeColourId::panelFill).withAlpha (1.0f));

    if (newImage.isValid())
    {
        const auto area = newImage.getBounds();

        for (auto* child : getChildren())
        {
            if (auto* b = dynamic_cast<PX_ShapeButton*> (child))
            {
                // Bounds are used as picture coordinates and cut to the picture: a button at x 80,
                // 30 wide, on a picture 100 wide gets a piece 20 wide. The pieces match the
                // panel's own background only when the picture has the panel's size, as the panel
                // stretches it.
                b->setBackgroundImage (newImage.getClippedImage (b->getBounds().getIntersection (area)));
                b->setShapeColor (lf.findColour (ThemeColourId::foreground));
                b->setFont (lf.getFont (3).boldened());
                b->setFontHeightScalingFactor (0.55f);
            }
        }

        txtSearch->setBackgroundImage (newImage.getClippedImage (txtSearch->getBounds().getIntersection (area)));
    }

    txtSearch->setColour (juce::TextEditor::backgroundColourId, lf.findColour (ThemeColourId::textFieldBackground));
    txtSearch->setColour (juce::TextEditor::textColourId, lf.findColour (ThemeColourId::textFieldText));
    txtSearch->setColour (juce::CaretComponent::caretColourId, lf.findColour (ThemeColourId::textFieldText));
    txtSearch->setColour (juce::TextEditor::highlightColourId, lf.findColour (ThemeColourId::textFieldHighlight));
    txtSearch->setColour (juce::TextEditor::highlightedTextColourId, lf.findColour (ThemeColourId::textFieldHighlightedText));
    // The field's default font in the program's face, which spares the framework looking
    // the default face up among the system's fonts.
    txtSearch->setFont (lf.getFont (0));
    txtSearch->setTextToShowWhenEmpty ("Search", lf.findColour (ThemeColourId::textFieldText).withMultipliedAlpha (0.5f));
    txtSearch->clear();

    reversePathLabelColors (false);
    lblCurrentPath->setFont (lf.getFont (1));

    fileList->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
    auto& bar = fileList->getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, lf.findColour (ThemeColourId::scrollBarBackground));
    bar.setColour (juce::ScrollBar::trackColourId, lf.findColour (ThemeColourId::scrollBarTrack));
    bar.setColour (juce::ScrollBar::thumbColourId, lf.findColour (ThemeColourId::scrollBarThumb));
    repaint();
}

// Shows the label as active while the mouse is over it: mouseEnter reverses the colours, mouseExit
// puts them back. The fill is made opaque when it colours the text, so a translucent fill cannot
// make the path faint.
void PX_FileManagerComponent::reversePathLabelColors (bool reverse)
{
    auto& lf = look;
    lblCurrentPath->setColour (juce::Label::textColourId, reverse ? lf.findColour (ThemeColourId::panelFill).withAlpha (1.0f) : lf.findColour (ThemeColourId::foreground));
    lblCurrentPath->setColour (juce::Label::backgroundColourId, reverse ? lf.findColour (ThemeColourId::foreground) : lf.findColour (ThemeColourId::panelFill));
}

//==============================================================================
juce::String PX_FileManagerComponent::PathLabel::fitPathEnd (const juce::String& path, const juce::Font& font,
                                                             float width, float minimumScale)
{
    // A scale of 0 or less would make nearly any text seem to fit, so it is kept within 0.1 and 1.
    const auto scale = juce::jlimit (0.1f, 1.0f, minimumScale);
    // As the framework fits a line: squeezed down to the scale, with half a pixel to spare.
    const auto fits = [&] (const juce::String& t) { return font.getStringWidthFloat (t) * scale + 0.5f < width; };

    if (fits (path))
        return path;

    const juce::String ellipsis ("...");
    const int length = path.length();

    // The longest end that fits, from the second character on; the ellipsis alone when not
    // even one character does. An end grows wider with every character it gains, so the
    // first start that fits is found by halving: a few measurements, however long the path.
    int start = 1, end = length;

    // Positions before start are known to be too long, and end either fits or is the length. With
    // 16 characters of which the last 7 fit beside the ellipsis, start and end go from 1 and 16 to
    // 9 and 16, then end drops to 12, 10 and 9, where they meet.
    while (start < end)
    {
        const int middle = start + (end - start) / 2;

        if (fits (ellipsis + path.substring (middle)))
            end = middle;
        else
            start = middle + 1;
    }

    if (start >= length)
        return ellipsis;

    // Begin at a folder separator, so the end shows whole folder names.
    const auto tail = path.substring (start);
    const auto separator = tail.indexOfAnyOf ("/\\");

    // A tail of nks/leads becomes .../leads. With no separator, or one at the very start, the tail
    // is kept whole; one at the very end is passed over too, as only the separator would be left.
    if (separator > 0 && separator < tail.length() - 1)
        return ellipsis + tail.substring (separator);

    return ellipsis + tail;
}

juce::Rectangle<int> PX_FileManagerComponent::PathLabel::getTextArea() const
{
    // The area the look and feel gives a label's text.
    const auto edges = getBorderSize();
    return { edges.getLeft(), edges.getTop(), getWidth() - 2 * edges.getRight(), getHeight() - 2 * edges.getBottom() };
}

juce::String PX_FileManagerComponent::PathLabel::getShownText() const
{
    // Measures the shown form of the path, the same text that paint draws. The const_cast is there
    // because getLabelFont takes a label that is not const.
    return fitPathEnd (PX_FileNameBytes::toShownText (getText()), getLookAndFeel().getLabelFont (const_cast<PathLabel&> (*this)),
                       (float) getTextArea().getWidth(), getMinimumHorizontalScale());
}

void PX_FileManagerComponent::PathLabel::paint (juce::Graphics& g)
{
    // The ground as every other label of the window has it.
    g.setColour (getLookAndFeel().findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.5f);

    // One line, so a path never wraps or loses its end: a framework fit would cut the
    // end of a path that has no spaces to break at.
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (getLookAndFeel().getLabelFont (*this));
    // The same area and scale that fitPathEnd was given, so the text it fitted is not cut a second
    // time.
    g.drawFittedText (getShownText(), getTextArea(), getJustificationType(), 1, getMinimumHorizontalScale());
}

void PX_FileManagerComponent::setRowHeight (int pixels)
{
    const juce::ScopedLock sl (rowHeightLock);
    fileList->setRowHeight (juce::jmax (1, pixels));
    fileList->repaint();
}

void PX_FileManagerComponent::switchToFavourite (int favourite, juce::NotificationType notification)
{
    if (! juce::isPositiveAndBelow (favourite, numFavourites))
        return;

    auto& b = *favouriteButtons[(size_t) favourite];

    // A button that is already on stays untouched and its folder is not read again. With a
    // notification the switch runs buttonClicked and opens the folder; without one only the mark
    // moves.
    if (! b.getToggleState())
        b.setToggleState (true, notification);
}

void PX_FileManagerComponent::searchFile()
{
    txtSearch->setCaretVisible (true);

    if (txtSearch->isShowing())
        txtSearch->grabKeyboardFocus();
}

void PX_FileManagerComponent::getSelectedFiles (juce::Array<juce::File>& files) const
{
    // Adds to the array without emptying it first; files come in row order.
    for (int i = 0; i < fileList->getNumSelectedFiles(); ++i)
        files.add (fileList->getSelectedFile (i));
}

void PX_FileManagerComponent::addHelpIndexListener (PX_MessageListener* listener)
{
    fileList->addHelpIndexListener (listener);
    txtSearch->addHelpIndexListener (listener);
    btnSetPath->addHelpIndexListener (listener);

    for (auto& b : favouriteButtons)
        b->addHelpIndexListener (listener);
}

// Has to name the same controls as addHelpIndexListener, or one would keep a listener that is
// gone.
void PX_FileManagerComponent::removeHelpIndexListener (PX_MessageListener* listener)
{
    fileList->removeHelpIndexListener (listener);
    txtSearch->removeHelpIndexListener (listener);
    btnSetPath->removeHelpIndexListener (listener);

    for (auto& b : favouriteButtons)
        b->removeHelpIndexListener (listener);
}

//==============================================================================
void PX_FileManagerComponent::paint (juce::Graphics& g)
{
    auto& lf = look;

    if (getImage().isValid())
        juce::ImageComponent::paint (g);
    else
        g.fillAll (lf.findColour (ThemeColourId::windowBackground).withAlpha (1.0f)); // the window's own background colour

    g.setColour (lf.findColour (ThemeColourId::foreground));
    g.drawRoundedRectangle (lblCurrentPath->getBounds().toFloat(), 2.0f, 1.0f);
}

void PX_FileManagerComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    txtSearch->setBounds (3, 2, 247, 22);
    btnClearSearch->setBounds (252, 3, 20, 20);

    favouriteButtons[0]->setBounds (3, 28, 80, 20);
    // Favourites 1 to 9 share what is right of the Global Path button, which ends at 83. A panel
    // 276 wide gives (276 - 83) / 9 = 21 pixels each, so button 9 ends at 272 and the remainder
    // stays free.
    const int b = (w - 83) / 9;

    for (int i = 1; i < numFavourites; ++i)
        favouriteButtons[(size_t) i]->setBounds (83 + (i - 1) * b, 28, b, 20);

    btnFolderUp->setBounds (3, 53, 80, 20);
    // Spans favourites 1 to 4, and the next button 5 to 9, so both need the favourites placed
    // first. At 21 pixels each that is 83 to 167 and 167 to 272.
    btnCreateFolder->setBounds (juce::Rectangle<int>::leftTopRightBottom (favouriteButtons[1]->getX(), 53, favouriteButtons[4]->getRight(), 73));
    btnSetPath->setBounds (juce::Rectangle<int>::leftTopRightBottom (favouriteButtons[5]->getX(), 53, favouriteButtons[9]->getRight(), 73));
    lblCurrentPath->setBounds (4, 80, 266, 34);
    // Four pixels stay free below the list; a panel lower than 124 gives height 0, not a negative
    // one.
    fileList->setBounds (2, 120, 274, juce::jmax (0, h - 124));
}

//==============================================================================
void PX_FileManagerComponent::showFolder (const juce::File& folder)
{
    // Only changes the model's root. The label, the list and the save button follow when the
    // directory list reports to changeListenerCallback.
    processor.getFileManager().setRoot (folder);
}

void PX_FileManagerComponent::buttonClicked (juce::Button* button)
{
    // A favourite that its radio group switches off can report a click as well; it is off by then
    // and must not open its folder.
    if (button == nullptr || ! button->getToggleState())
        return;

    auto* editor = findEditor();
    auto& model = processor.getFileManager();
    const int favourite = findFavouriteButton (button);

    if (favourite >= 0)
    {
        if (editor == nullptr)
            return;

        // Set before the folder changes, because changeListenerCallback compares the new folder
        // with the active favourite's path.
        manager.setActiveFavouriteFolderId (favourite);
        showFolder (juce::File (editor->getFavouriteFolderPath (favourite)));

        // The Global Path takes on the shown folder by itself, so there is nothing to save.
        if (favourite == 0)
            btnSetPath->setEnabled (false);
    }
    else if (button == btnFolderUp.get())
    {
        const auto shown = model.getCurrentFolder();
        const auto parent = shown.getParentDirectory();

        // At the root the parent is the folder itself, and nothing is read again.
        if (parent != shown)
            showFolder (parent);
    }
    else if (button == btnSetPath.get())
    {
        if (editor == nullptr)
            return;

        const auto path = model.getCurrentFolder().getFullPathName();

        // The favourite keeps its folder, and the button stays ready for another folder.
        if (! PX_EditorStateBlock::isStorablePath (path))
        {
            const auto folder = model.getCurrentFolder();
            // The folder's own name is looked at first. Only when it is valid text is a folder
            // above it searched for, and an empty result selects the message about this folder.
            const auto above = PX_FileNameBytes::holdsInvalidBytes (folder.getFileName()) ? juce::String() : invalidFolderAbove (folder);
            processor.getDialogHandler().showInfoDialog (above.isEmpty() ? juce::String (unstorableFavouriteText)
                                                                         : juce::String (unstorableInFolderText).replace ("FOLDER", above));
            return;
        }

        // The shown folder now equals the favourite, so the button goes off at once, as the
        // comparison in changeListenerCallback would have it.
        editor->setFavouriteFolderPath (manager.getActiveFavouriteFolderId(), path);
        btnSetPath->setEnabled (false);
    }
    else if (button == btnCreateFolder.get())
    {
        // The framework would make the folder's path anew under the escaped name, beside
        // the real folder.
        if (PX_FileNameBytes::holdsInvalidBytes (model.getCurrentFolder().getFullPathName()))
            processor.getDialogHandler().showInfoDialog (untouchableFolderText);
        else
            processor.getFileWriter().addAndStartCreateFolderJob (true);
    }
    else if (button == btnClearSearch.get())
    {
        clearSearch();
    }
}

void PX_FileManagerComponent::clearSearch()
{
    txtSearch->clear();
    txtSearch->setCaretVisible (false);
    btnClearSearch->setToggleState (false, juce::dontSendNotification);
    btnClearSearch->setEnabled (false);
    // Sets the empty mask itself and does not depend on the field reporting that its text was
    // cleared.
    processor.getFileManager().setFileNameMask ({});
}

void PX_FileManagerComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& model = processor.getFileManager();

    if (source != &model.getDirectoryList())
        return;

    auto* editor = findEditor();

    if (editor == nullptr)
        return;

    // A new file type starts without the previous type's search: the old mask could hide
    // every file of the new type with nothing in the box to show why.
    const int fileType = manager.getActiveFileFilterId();

    if (fileType != shownFileFilterId)
    {
        // Stored before the search is cleared: the listing that follows must find the type already
        // known, so that it goes on to the refresh below.
        shownFileFilterId = fileType;

        // A mask made of asterisks alone hides nothing and counts as empty; *lead* still filters.
        if (txtSearch->getText().isNotEmpty() || manager.getFileNameMask().removeCharacters ("*").isNotEmpty())
        {
            clearSearch();
            return; // the list is read anew for the empty mask and reports again
        }
    }

    const auto root = model.getCurrentFolder().getFullPathName();
    const int active = manager.getActiveFavouriteFolderId();

    if (active == 0)
    {
        // The Global Path is rewritten with each report, so it ends up as the last folder shown
        // while it was active.
        editor->setFavouriteFolderPath (0, root);
        btnSetPath->setEnabled (false);
    }
    else
    {
        // Saving is offered only while the shown folder differs from the favourite's path; a
        // difference in upper and lower case alone does not count.
        btnSetPath->setEnabled (! root.equalsIgnoreCase (editor->getFavouriteFolderPath (active)));
    }

    fileList->refresh();

    if (root.isNotEmpty())
        lblCurrentPath->setText (root, juce::dontSendNotification);
}

bool PX_FileManagerComponent::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (originatingComponent == txtSearch.get() && key.getKeyCode() == escapeKeyCode)
    {
        btnClearSearch->setEnabled (true);
        // Escape takes the same way as a click on the clear button: the synchronous notification
        // runs buttonClicked, which calls clearSearch. Only a change of state is reported, so the
        // next line makes sure the button is off again for the next Escape.
        btnClearSearch->setToggleState (true, juce::sendNotificationSync);
        btnClearSearch->setToggleState (false, juce::dontSendNotification);

        // Takes the keyboard away from the field, so later keys go to the window and not into the
        // search.
        if (auto* editor = findEditor(); editor != nullptr && editor->isShowing())
            editor->grabKeyboardFocus();

        return true;
    }

    return false;
}

void PX_FileManagerComponent::textEditorTextChanged (PX_LiveTextField& editor)
{
    if (&editor != txtSearch.get())
        return;

    // Each change of the text becomes the mask at once; the filtered listing arrives later through
    // changeListenerCallback.
    processor.getFileManager().setFileNameMask (editor.getText());
    btnClearSearch->setEnabled (editor.getText().isNotEmpty());
}

// The interface demands this method and the next. The selection is read when a command needs it,
// and folder changes are heard from the directory list.
void PX_FileManagerComponent::selectionChanged() {}

void PX_FileManagerComponent::browserRootChanged (const juce::File&) {}

//==============================================================================
void PX_FileManagerComponent::mouseDown (const juce::MouseEvent& e)
{
    // The list gets the keyboard on any press; a press in the search field takes it back further
    // down, so this has to come first.
    if (fileList->isShowing())
        fileList->grabKeyboardFocus();

    auto* c = e.eventComponent;

    if (c == lblCurrentPath.get())
    {
        const juce::Component::SafePointer<PX_FileManagerComponent> self (this);
        createPathMenu().showMenuAsync (juce::PopupMenu::Options()
                                            .withTargetScreenArea (lblCurrentPath->getScreenBounds())
                                            .withStandardItemHeight (20),
                                        [self] (int id) {
                                            if (self != nullptr)
                                                self->pathMenuItemChosen (id);
                                        });
    }
    else if (c == txtSearch.get() || (c != nullptr && txtSearch->isParentOf (c)))
    {
        txtSearch->grabKeyboardFocus();
        txtSearch->setCaretVisible (true);
        // There is something to clear only in a field that holds a text.
        btnClearSearch->setEnabled (! txtSearch->isEmpty());
    }
}

void PX_FileManagerComponent::mouseEnter (const juce::MouseEvent& e)
{
    auto* editor = findEditor();

    if (editor == nullptr)
        return;

    auto* c = e.eventComponent;

    if (c == lblCurrentPath.get())
    {
        // The label may show a shortened path, so the full one is sent as text.
        sendTextMessage (PX_FileNameBytes::toShownText (lblCurrentPath->getText()));
        reversePathLabelColors (true);
        return;
    }

    const int favourite = findFavouriteButton (c);

    if (favourite >= 0)
    {
        sendTextMessage (editor->getFavouriteFolderPath (favourite));
        return;
    }

    if (dynamic_cast<PX_ShapeButton*> (c) != nullptr)
        return;

    if (c != nullptr && (c == fileList.get() || fileList->isParentOf (c)))
    {
        // The event can come from a row inside the list, so its position is converted to the
        // list's own coordinates before the row is looked up.
        const auto pos = e.getEventRelativeTo (fileList.get()).getPosition();
        const int row = fileList->getRowContainingPosition (pos.x, pos.y);
        PX_DirectoryList::FileInfo info;

        // The row is negative below the last entry, and the lookup fails when the listing has
        // shrunk meanwhile; no text is sent then.
        if (row >= 0 && processor.getFileManager().getDirectoryList().getFileInfo (row, info))
            sendTextMessage ("Created: " + info.creationTime.toString (true, true, false, true));
    }
}

void PX_FileManagerComponent::mouseExit (const juce::MouseEvent& e)
{
    const auto pos = e.getEventRelativeTo (this).getPosition();

    // Judged by position, not by the component left, so the colours stay reversed while the
    // pointer is still over the label.
    if (! lblCurrentPath->getBounds().contains (pos))
        reversePathLabelColors (false);
}

void PX_FileManagerComponent::mouseMove (const juce::MouseEvent&)
{
    fileList->sendHelpTextIndex();
}

//==============================================================================
juce::PopupMenu PX_FileManagerComponent::createPathMenu()
{
    juce::StringArray names;
    processor.getFileManager().getCachedPathNames (names);
    auto& lf = look;
    const auto nameFont = lf.getFont (0);
    const auto rowFont = lf.getFont (4);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lf);

    for (int i = 0; i < names.size(); ++i)
    {
        // An empty name marks a separator but still uses up its index: with A, an empty name and
        // B, B gets id 3 and pathMenuItemChosen passes index 2.
        if (names[i].isEmpty())
        {
            menu.addSeparator();
            continue;
        }

        // Wide enough for the row's own font too, so a long path is not squeezed.
        const auto shown = PX_FileNameBytes::toShownText (names[i]);
        const int width = juce::jmax (nameFont.getStringWidth (shown), rowFont.getStringWidth (shown)) + 3;
        auto row = std::make_unique<PX_MenuItemComp> (shown, width, 20, 1.0f);
        row->setBackgroundColor (lf.findColour (juce::PopupMenu::backgroundColourId));
        row->setSelectedItemBkgColor (lf.findColour (ThemeColourId::popupHighlightedRow));
        row->setActiveItemBkgColor (lf.findColour (ThemeColourId::popupCurrentRow));
        row->setTextColor (lf.findColour (ThemeColourId::popupText));
        row->setSelTextColor (lf.findColour (ThemeColourId::popupHighlightedText));
        row->setTextFont (rowFont);

        juce::PopupMenu::Item item (shown);
        item.itemID = i + 1;
        item.customComponent = row.release();
        menu.addItem (std::move (item));
    }

    return menu;
}

void PX_FileManagerComponent::pathMenuItemChosen (int itemId)
{
    // Takes back the 1 that createPathMenu added; a menu closed without a choice arrives as 0 and
    // is passed on as -1.
    processor.getFileManager().switchToRoot (itemId - 1);
}

juce::PopupMenu PX_FileManagerComponent::createFileMenu()
{
    const auto* type = fileTypes::find (manager.getActiveFileFilterId());

    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    menu.addItem (renameItem, "Rename");
    menu.addItem (deleteItem, "Delete from Disc");
    menu.addItem (trashItem, "Move to Trash Bin");
    menu.addSeparator();

    // What can be loaded depends on the file type and the edit mode at the moment the menu is
    // built, so the menu is made anew for each click.
    for (int item : loadItemsFor (type, manager.getEditMode()))
        menu.addItem (item, loadItemCaption (item, type));

    menu.addSeparator();
    menu.addItem (selectAllItem, "Select All");
    return menu;
}

void PX_FileManagerComponent::fileClicked (const juce::File&, const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu() && ! e.mods.isCtrlDown())
        return;

    const juce::Component::SafePointer<PX_FileManagerComponent> self (this);
    createFileMenu().showMenuAsync (juce::PopupMenu::Options()
                                        .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 })
                                        .withItemThatMustBeVisible (renameItem)
                                        .withStandardItemHeight (20),
                                    [self] (int id) {
                                        if (self != nullptr)
                                            self->fileMenuItemChosen (id);
                                    });
}

void PX_FileManagerComponent::fileMenuItemChosen (int itemId)
{
    juce::Array<juce::File> files;
    // Read when the choice arrives, so it is the selection of that moment, not of the menu's
    // opening.
    getSelectedFiles (files);
    auto& writer = processor.getFileWriter();

    // The writer's file operations go through the framework, which cannot reach such a name:
    // it would report a deletion of a file it never found as done.
    if (itemId == renameItem || itemId == deleteItem || itemId == trashItem)
        for (const auto& file : files)
            if (PX_FileNameBytes::holdsInvalidBytes (file.getFullPathName()))
            {
                // The name that holds such bytes is the one named: the file's own, or a folder's above it.
                const auto name = PX_FileNameBytes::toShownText (file.getFileName());
                const auto above = PX_FileNameBytes::holdsInvalidBytes (file.getFileName()) ? juce::String() : invalidFolderAbove (file);
                // FOLDER is filled in first, then only the first NAME, which stands at the start
                // of the text. The other order would alter a file called FOLDER.txt, and replacing
                // each NAME would alter a folder called NAMES.
                processor.getDialogHandler().showInfoDialog (above.isEmpty() ? juce::String (untouchableNameText).replace ("NAME", name)
                                                                             : juce::String (untouchableInFolderText).replace ("FOLDER", above).replaceFirstOccurrenceOf ("NAME", name));
                // One such file stops the operation for the whole selection, before any file is
                // queued.
                return;
            }

    switch (itemId)
    {
        // Only the first selected file is renamed; an empty selection starts nothing.
        case renameItem:
            if (! files.isEmpty())
                writer.addAndStartFileRenameJob (files.getFirst(), true);
            break;

        case deleteItem:
        // The files are queued first and then started with one call; the flag is true for the
        // trash and false for deletion.
        case trashItem:
            for (auto& file : files)
                writer.addFileToDelete (file, itemId == trashItem);

            // Always asks: nothing leaves the disk or goes to the trash without the user's yes.
            writer.startFileDeleteJobs (true);
            break;

        case selectAllItem:
            fileList->selectRangeOfRows (0, fileList->getNumRows());
            // Selecting the range can leave the view at its end, so the list goes back to the top.
            fileList->scrollToEnsureRowIsOnscreen (0);
            break;

        case loadSessionItem:
        case loadMultiItem:
        case loadSingleItem:
        case loadMultipartItem:
        case loadClipboardItem:
        case loadSettingsItem:
        case loadDefineablesItem:
            loadSelection (itemId);
            break;

        default:
            break;
    }
}

void PX_FileManagerComponent::loadSelection (int itemId)
{
    juce::Array<juce::File> files;
    getSelectedFiles (files);
    auto& reader = processor.getFileReader();
    const int f = manager.getActiveFileFilterId();

    switch (itemId)
    {
        case loadSessionItem:
            // Sessions, settings and defineables have no program list to go to, so the target is
            // null; the job is queued first and then started by the call for its kind.
            reader.createAndAddFileReadJob (nullptr, files, f);
            reader.startSessionReadJob();
            return;
        case loadSettingsItem:
            reader.createAndAddFileReadJob (nullptr, files, f);
            reader.startSettingsReadJob();
            return;
        case loadDefineablesItem:
            reader.createAndAddFileReadJob (nullptr, files, f);
            reader.startDefineablesReadJob();
            return;
        default:
            break;
    }

    PX_ProgramManager* target = nullptr;

    switch (itemId)
    {
        // clang-format off
        case loadMultiItem:      target = &processor.getMultiProgramManager(); break;
        case loadSingleItem:     target = &processor.getSingleProgramManager(); break;
        case loadMultipartItem:  target = &processor.getMultipartManager(); break;
        case loadClipboardItem:  target = &processor.getClipboardManager(); break;
        // Ends here for the 0 that loadItemOf gives for no target, so a double click on such a
        // type reads nothing.
        default:                 return;
        // clang-format on
    }

    reader.createAndAddFileReadJob (target, files, f);
    reader.startFileReadJobs (false);
}

void PX_FileManagerComponent::fileDoubleClicked (const juce::File& file)
{
    // Asked of the system itself: a folder whose name is not valid text is one as well.
    if (PX_FolderReader::isFolder (file))
    {
        showFolder (file);
        return;
    }

    // The file passed in only decides between folder and file. What is loaded is the whole
    // selection, so Return with three files selected loads all three.
    const auto* type = fileTypes::find (manager.getActiveFileFilterId());
    const int mode = manager.getEditMode();

    // The edit mode picks the column, so one type can open into different lists. A type without a
    // table row goes to the Single list in single mode and to the Multipart list otherwise.
    if (type != nullptr)
        loadSelection (loadItemOf (type->opensInto[modeColumn (mode)]));
    else
        loadSelection (mode == editModes::single ? loadSingleItem : loadMultipartItem);
}
