// The file browser panel and its file list inside an open window, over a temporary folder
// tree: file types and the name search, favourites, folder up, the path menu, the file
// menu, rename, delete and trash (always asked first), loading by double click and by
// drop on the program list, and saving programs dropped on the file list.

#include <gtest/gtest.h>
#include <cstdlib>

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_TextEditor.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/FieldFocus.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_FileListComponent.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "editor/window/PX_Editor.h"
#include "editor/window/PX_MoreMenu.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/FolderListing.h"
#include "support/ComponentLookup.h"
#include "support/JobReports.h"
#include "support/ProcessorHarness.h"
#include "support/ShownDialog.h"
#include "support/TestHelpers.h"
#include "support/WindowInput.h"

namespace
{
    constexpr int singleType = 7, multiType = 8, sessionType = 9;

    /** A list box over a given model, standing in for a drag source. */
    struct SourceList : juce::ListBox
    {
        explicit SourceList (juce::ListBoxModel* m) : juce::ListBox ({}, m) {}
    };

    /** Sets XDG_DATA_HOME for the test's lifetime, so the trash is inside the temporary tree. */
    struct ScopedDataHome
    {
        explicit ScopedDataHome (const juce::File& folder)
        {
            if (const char* old = std::getenv ("XDG_DATA_HOME"))
                previous = old;

            hadPrevious = std::getenv ("XDG_DATA_HOME") != nullptr;
            setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedDataHome()
        {
            if (hadPrevious)
                setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
            else
                unsetenv ("XDG_DATA_HOME");
        }

        juce::String previous;
        bool hadPrevious = false;
    };
}

class FileBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = harness.folder().getChildFile ("tree");
        for (auto name : { "alpha", "beta", "Other" })
            tree.getChildFile (name).createDirectory();
        for (auto name : { "xray.sng", "yankee.sng", "ZULU.SNG", "multi.mul", "song.ssn", "notes.txt" })
            tree.getChildFile (name).replaceWithText ("x");

        harness.manager().setEditMode (0);
        harness.manager().setActiveFileFilterId (singleType);
        window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
        ASSERT_NE (window, nullptr);
        panel = window->getFileManagerComponent();
        ASSERT_NE (panel, nullptr);
        // The window picks the file type of its page on opening; the tests choose their own.
        harness.manager().setActiveFileFilterId (singleType);
        window->sendSynchronousChangeMessage();
        show (tree);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        ifc().getDialogHandler().killDialog();

        if (window != nullptr)
            harness.processor().editorBeingDeleted (window.get());

        window.reset();
        ProcessorHarness::pump();
    }

    PX_AudioProcessor& ifc() { return harness.processor(); }
    PX_FileManager& model() { return ifc().getFileManager(); }
    PX_FileListComponent& list() { return componentLookup::named<PX_FileListComponent> (*panel, "fileList"); }

    /** Waits until the list shows the folder, read to the end. */
    void waitForFolder (const juce::File& folder)
    {
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            const int rows = folderListing::countListed (model(), folder);
            return model().getCurrentFolder() == folder && model().getDirectoryList().getNumFiles() == rows
                   && componentLookup::named<juce::Label> (*panel, "lblCurrentPath").getText() == folder.getFullPathName()
                   && list().getNumRows() == rows;
        }));
        ProcessorHarness::pump();
    }

    void show (const juce::File& folder)
    {
        model().setRoot (folder);
        waitForFolder (folder);
    }

    /** Relists after the file type or the mask changed, as the window's change notice does. */
    void relist()
    {
        window->sendSynchronousChangeMessage();
        ProcessorHarness::pump (50);
        waitForFolder (model().getCurrentFolder());
    }

    /** Waits for the listing itself: a relist the window posted earlier may still clear and
        refill the list after the folder first looked settled. */
    bool listsEventually (const juce::StringArray& expected)
    {
        return ProcessorHarness::pumpUntil ([&] { return listedNames() == expected; });
    }

    juce::StringArray listedNames()
    {
        juce::StringArray names;
        for (int i = 0; i < list().getNumRows(); ++i)
        {
            juce::DirectoryContentsList::FileInfo info;
            if (model().getDirectoryList().getFileInfo (i, info))
                names.add (info.filename);
        }
        names.sort (true);
        return names;
    }

    /** Puts the window on the screen, where the mouse and the keys reach it. */
    void showOnScreen()
    {
        window->addToDesktop (0);
        window->setVisible (true);
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return window->getPeer() != nullptr && list().isShowing(); }));
    }

    /** The centre of a row of a list box, scrolled into view, in the box's coordinates. */
    static juce::Point<int> rowSpot (juce::ListBox& box, int row)
    {
        box.scrollToEnsureRowIsOnscreen (row);
        return box.getRowPosition (row, true).getCentre();
    }

    testing::AssertionResult clickInto (juce::Component& field) { return clickUntilFocused (input, field); }

    /** The file's row clicked, then right-clicked, and the entry chosen from its menu. */
    testing::AssertionResult chooseFromFileMenu (const juce::String& fileName, const juce::String& entry)
    {
        const int row = rowOf (fileName);

        if (row < 0)
            return testing::AssertionFailure() << fileName << " is not listed";

        if (auto clicked = input.click (list(), rowSpot (list(), row)); ! clicked)
            return clicked;

        if (auto clicked = input.rightClick (list(), rowSpot (list(), row)); ! clicked)
            return clicked;

        return input.chooseFromMenu ({ entry });
    }

    /** A click as the button gets it: on (a radio button stays on) and its handling runs. */
    void click (PX_ShapeButton& b)
    {
        if (b.getToggleState())
            panel->buttonClicked (&b);
        else
            b.setToggleState (true, juce::sendNotificationSync);

        if (b.momentary)
            b.setToggleState (false, juce::dontSendNotification);
    }

    int rowOf (const juce::String& name)
    {
        for (int i = 0; i < list().getNumRows(); ++i)
        {
            juce::DirectoryContentsList::FileInfo info;
            if (model().getDirectoryList().getFileInfo (i, info) && info.filename == name)
                return i;
        }
        return -1;
    }

    void selectFiles (std::initializer_list<const char*> names)
    {
        list().deselectAllRows();
        for (auto n : names)
        {
            const int row = rowOf (n);
            ASSERT_GE (row, 0) << n;
            list().selectRow (row, true, false);
        }
    }

    juce::Array<int> menuIds (const juce::PopupMenu& menu)
    {
        juce::Array<int> ids;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                ids.add (it.getItem().itemID);
        return ids;
    }

    /** The writer's question, once it shows. */
    PX_Dialog* writerQuestion() { return ::shownDialog (ifc().getDialogHandler()); }

    /** The writer's question answered with a click on its OK; waits until the work is done:
        the writer reports all its jobs done, none failed, and the question closes. */
    void answerWriterOk()
    {
        auto* dialog = writerQuestion();
        ASSERT_NE (nullptr, dialog) << "the writer asks";
        JobReports writes (ifc().getFileWriter());
        ASSERT_TRUE (input.click (*dialog->getOkButton()));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return writes.allDone > 0 && ! ifc().getDialogHandler().isDialogUpOrPending(); }));
        EXPECT_TRUE (writes.failed.empty());
    }

    /** Waits until the reader's jobs heard by the reports are all done; none failed. */
    static void waitForReader (const JobReports& reads)
    {
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reads.allDone > 0; }));
        EXPECT_TRUE (reads.failed.empty());
    }

    ProcessorHarness harness;
    std::unique_ptr<PX_Editor> window;
    PX_FileManagerComponent* panel = nullptr;
    juce::File tree;
    WindowInput input;
};

// Typed into the search box where the focus is, cleared with Escape and with its button, and
// left behind when another file type's button is clicked.
TEST_F (FileBrowserTest, ListsTheFileTypeAndFiltersByTheSearchTextUntilTheTypeChanges)
{
    showOnScreen();
    auto& search = componentLookup::named<PX_TextEditor> (*panel, "txtSearch");
    auto& clear = componentLookup::named<PX_ShapeButton> (*panel, "btnClearSearch");
    const juce::StringArray all ({ "alpha", "beta", "Other", "xray.sng", "yankee.sng", "ZULU.SNG" });
    EXPECT_TRUE (listsEventually (all)) << listedNames().joinIntoString ("|");
    EXPECT_FALSE (clear.isEnabled());

    // Names that begin with the text, ignoring case; folders too.
    ASSERT_TRUE (clickInto (search));
    ASSERT_TRUE (input.type ("YAN"));
    EXPECT_TRUE (listsEventually ({ "yankee.sng" })) << listedNames().joinIntoString ("|");
    EXPECT_EQ (search.getText(), "YAN");
    EXPECT_TRUE (clear.isEnabled());

    // Escape in the box clears the search and lists everything again.
    ASSERT_TRUE (input.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (listsEventually (all)) << listedNames().joinIntoString ("|");
    EXPECT_TRUE (search.isEmpty());
    EXPECT_FALSE (clear.isEnabled());

    // So does a click on the clear button.
    ASSERT_TRUE (clickInto (search));
    ASSERT_TRUE (input.type ("be"));
    EXPECT_TRUE (listsEventually ({ "beta" })) << listedNames().joinIntoString ("|");
    ASSERT_TRUE (input.click (clear));
    EXPECT_TRUE (listsEventually (all)) << listedNames().joinIntoString ("|");
    EXPECT_TRUE (search.isEmpty());

    // A search, then another file type: the new type is listed without the old mask.
    ASSERT_TRUE (clickInto (search));
    ASSERT_TRUE (input.type ("x"));
    EXPECT_TRUE (listsEventually ({ "xray.sng" })) << listedNames().joinIntoString ("|");

    auto* showMulti = componentLookup::findNamed<PX_ShapeButton> (*window, "btnShowMulti");
    ASSERT_NE (showMulti, nullptr);
    ASSERT_TRUE (input.click (*showMulti));
    EXPECT_TRUE (listsEventually ({ "alpha", "beta", "multi.mul", "Other" })) << listedNames().joinIntoString ("|");
    EXPECT_EQ (harness.manager().getActiveFileFilterId(), multiType);
    EXPECT_TRUE (search.isEmpty());
    EXPECT_EQ (harness.manager().getFileNameMask(), "*");
}

TEST_F (FileBrowserTest, FavouritesFolderUpAndSaveFavouritePath)
{
    // Favourite 0 follows the browser.
    panel->switchToFavourite (0, juce::sendNotificationSync);
    show (tree.getChildFile ("alpha"));
    EXPECT_EQ (window->getFavouriteFolderPath (0), tree.getChildFile ("alpha").getFullPathName());
    click (componentLookup::named<PX_ShapeButton> (*panel, "btnFolderUp"));
    waitForFolder (tree);
    EXPECT_EQ (window->getFavouriteFolderPath (0), tree.getFullPathName());
    EXPECT_FALSE (componentLookup::named<PX_ShapeButton> (*panel, "btnSetPath").isEnabled());

    // Favourite 3: going up enables saving, which stores the folder and disables it again.
    window->setFavouriteFolderPath (3, tree.getChildFile ("beta").getFullPathName());
    click (componentLookup::named<PX_ShapeButton> (*panel, "btnF3"));
    waitForFolder (tree.getChildFile ("beta"));
    EXPECT_EQ (harness.manager().getActiveFavouriteFolderId(), 3);
    EXPECT_FALSE (componentLookup::named<PX_ShapeButton> (*panel, "btnSetPath").isEnabled());

    click (componentLookup::named<PX_ShapeButton> (*panel, "btnFolderUp"));
    waitForFolder (tree);
    EXPECT_TRUE (componentLookup::named<PX_ShapeButton> (*panel, "btnSetPath").isEnabled());

    // Clicking "3" again (still on) shows its stored folder again.
    click (componentLookup::named<PX_ShapeButton> (*panel, "btnF3"));
    waitForFolder (tree.getChildFile ("beta"));

    click (componentLookup::named<PX_ShapeButton> (*panel, "btnFolderUp"));
    waitForFolder (tree);
    click (componentLookup::named<PX_ShapeButton> (*panel, "btnSetPath"));
    EXPECT_EQ (window->getFavouriteFolderPath (3), tree.getFullPathName());
    EXPECT_FALSE (componentLookup::named<PX_ShapeButton> (*panel, "btnSetPath").isEnabled());

    // A path that differs only in letter case counts as the same folder.
    window->setFavouriteFolderPath (3, tree.getFullPathName().toUpperCase());
    show (tree.getChildFile ("Other"));
    show (tree);
    EXPECT_FALSE (componentLookup::named<PX_ShapeButton> (*panel, "btnSetPath").isEnabled());

    // Folder Up in the root folder stays there.
    show (juce::File ("/"));
    click (componentLookup::named<PX_ShapeButton> (*panel, "btnFolderUp"));
    ProcessorHarness::pump (50);
    EXPECT_EQ (model().getCurrentFolder(), juce::File ("/"));

    // Out-of-range favourites change nothing.
    panel->switchToFavourite (10, juce::sendNotificationSync);
    panel->switchToFavourite (-1, juce::sendNotificationSync);
    EXPECT_EQ (harness.manager().getActiveFavouriteFolderId(), 3);
}

TEST_F (FileBrowserTest, PathMenuListsRootsAndVisitedFolders)
{
    show (tree.getChildFile ("alpha"));
    show (tree);

    juce::StringArray names;
    model().getCachedPathNames (names);
    const auto menu = panel->createPathMenu();
    const auto ids = menuIds (menu);
    EXPECT_EQ (ids.getFirst(), 1);
    EXPECT_EQ (ids.getLast(), names.size());

    ASSERT_TRUE (names.contains (tree.getChildFile ("alpha").getFullPathName()));

    // A click on the path opens the menu; the visited folder is chosen by its path.
    showOnScreen();
    ASSERT_TRUE (input.click (componentLookup::named<PX_FileManagerComponent::PathLabel> (*panel, "lblCurrentPath")));
    ASSERT_TRUE (input.chooseFromMenu ({ tree.getChildFile ("alpha").getFullPathName() }));
    waitForFolder (tree.getChildFile ("alpha"));

    // Closed without a choice, the menu leaves the folder as it is.
    ASSERT_TRUE (input.click (componentLookup::named<PX_FileManagerComponent::PathLabel> (*panel, "lblCurrentPath")));
    ASSERT_TRUE (WindowInput::waitForMenu());
    ASSERT_TRUE (input.dismissMenu());
    ProcessorHarness::pump (0);
    EXPECT_EQ (model().getCurrentFolder(), tree.getChildFile ("alpha"));
}

TEST_F (FileBrowserTest, FileMenuOffersTheLoadsOfTheTypeAndMode)
{
    struct Case
    {
        int fileType;
        int mode;
        juce::Array<int> loads;
    };
    using I = PX_FileManagerComponent::FileMenuItems;
    const Case cases[] = {
        { 0, 0, { I::loadSingleItem } },
        { 0, 1, { I::loadMultipartItem } },
        { 6, 0, { I::loadSingleItem } },
        { 6, 2, { I::loadMultiItem } },
        { 7, 0, { I::loadSingleItem, I::loadClipboardItem } },
        { 7, 2, { I::loadMultipartItem, I::loadSingleItem, I::loadClipboardItem } },
        { 8, 0, {} },
        { 8, 1, { I::loadMultiItem } },
        { 9, 1, { I::loadSessionItem } },
        { 10, 2, { I::loadDefineablesItem } },
        { 11, 0, { I::loadMultiItem } },
        { 12, 1, { I::loadMultiItem, I::loadMultipartItem } },
        { 16, 2, { I::loadMultipartItem, I::loadSingleItem } },
        { 17, 0, { I::loadSettingsItem } },
    };

    for (const auto& c : cases)
    {
        harness.manager().setActiveFileFilterId (c.fileType);
        harness.manager().setEditMode (c.mode);
        juce::Array<int> expected { I::renameItem, I::deleteItem, I::trashItem };
        expected.addArray (c.loads);
        expected.add (I::selectAllItem);
        EXPECT_EQ (menuIds (panel->createFileMenu()), expected) << c.fileType << " in mode " << c.mode;
    }

    // "Select All" from the menu of a right-clicked file.
    harness.manager().setActiveFileFilterId (singleType);
    harness.manager().setEditMode (0);
    showOnScreen();
    ASSERT_TRUE (chooseFromFileMenu ("yankee.sng", "Select All"));
    EXPECT_EQ (list().getNumSelectedFiles(), list().getNumRows());
}

TEST_F (FileBrowserTest, DeleteAndTrashAskFirstAndRenameAsksForTheName)
{
    const ScopedDataHome dataHome (harness.folder().getChildFile ("data"));
    showOnScreen();

    // Each from the menu of the right-clicked file, answered with a click on OK.
    ASSERT_TRUE (chooseFromFileMenu ("xray.sng", "Delete from Disc"));
    ASSERT_NE (writerQuestion(), nullptr);
    EXPECT_TRUE (tree.getChildFile ("xray.sng").existsAsFile()) << "nothing is deleted before the user's yes";
    answerWriterOk();
    EXPECT_FALSE (tree.getChildFile ("xray.sng").exists());
    waitForFolder (tree);

    ASSERT_TRUE (chooseFromFileMenu ("yankee.sng", "Move to Trash Bin"));
    ASSERT_NE (writerQuestion(), nullptr);
    EXPECT_TRUE (tree.getChildFile ("yankee.sng").existsAsFile());
    answerWriterOk();
    EXPECT_FALSE (tree.getChildFile ("yankee.sng").exists());
    EXPECT_TRUE (harness.folder().getChildFile ("data/Trash/files/yankee.sng").existsAsFile());
    EXPECT_TRUE (harness.folder().getChildFile ("data/Trash/info/yankee.sng.trashinfo").existsAsFile());
    waitForFolder (tree);

    // Rename with nothing selected does nothing: a ctrl click on the only selected file
    // takes it out of the selection and opens the menu. With a file it asks for the new name.
    const auto zulu = rowSpot (list(), rowOf ("ZULU.SNG"));
    ASSERT_TRUE (input.click (list(), zulu));
    ASSERT_TRUE (input.click (list(), zulu, WindowInput::Keys (juce::ModifierKeys::ctrlModifier)));
    ASSERT_EQ (list().getNumSelectedFiles(), 0);
    JobReports writes (ifc().getFileWriter());
    ASSERT_TRUE (input.chooseFromMenu ({ "Rename" }));
    ProcessorHarness::pump (0);
    EXPECT_EQ (ifc().getDialogHandler().getDialogComponent(), nullptr);
    ASSERT_TRUE (chooseFromFileMenu ("ZULU.SNG", "Rename"));
    EXPECT_NE (writerQuestion(), nullptr);

    // OK on the name it proposes: the writer's jobs run in order, so its run shows that the
    // rename with nothing selected had queued no job before it.
    answerWriterOk();
    EXPECT_EQ (writes.done.size(), 1u);
    EXPECT_TRUE (writes.failed.empty());
    EXPECT_TRUE (tree.getChildFile ("ZULU.SNG").existsAsFile());
}

// Programs dragged from the window's Single list onto the file list, a file double-clicked
// and dragged back onto the Single list, and a folder double-clicked: the mouse goes through
// the window's peer, the writer's question is answered with its OK.
TEST_F (FileBrowserTest, SavesDroppedSinglesAndLoadsFilesByDoubleClickAndDrop)
{
    showOnScreen();
    auto& singles = *window->getProgramManagerListBox();
    ifc().getSingleProgram (5).setName ("Dropped");

    // Programs from the clipboard are refused while dragged over the list.
    SourceList fromClipboard (&ifc().getClipboardManager());
    EXPECT_FALSE (list().isInterestedInDragSource ({ "x", &fromClipboard, {} }));

    // Singles 5 and 6 chosen with a click and a shift click, then dragged onto the files.
    ASSERT_TRUE (input.click (singles, rowSpot (singles, 5)));
    ASSERT_TRUE (input.click (singles, rowSpot (singles, 6), WindowInput::Keys (juce::ModifierKeys::shiftModifier)));
    ASSERT_EQ (ifc().getSingleProgramManager().getSelectedItems().size(), 2);
    ASSERT_TRUE (input.drag (singles, rowSpot (singles, 5), list(), list().getLocalBounds().getCentre()));
    answerWriterOk();
    const auto saved = tree.getChildFile ("Dropped.sng");
    ASSERT_TRUE (saved.existsAsFile());
    waitForFolder (tree);
    ASSERT_GE (rowOf ("Dropped.sng"), 0);

    // A double click on the file in Single mode loads it into the Single rows chosen.
    ifc().getSingleProgram (9).setName ("Before");
    ASSERT_TRUE (input.click (singles, rowSpot (singles, 9)));
    ASSERT_TRUE (input.click (singles, rowSpot (singles, 10), WindowInput::Keys (juce::ModifierKeys::shiftModifier)));
    {
        JobReports reads (ifc().getFileReader());
        ASSERT_TRUE (input.doubleClick (list(), rowSpot (list(), rowOf ("Dropped.sng"))));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ifc().getSingleProgram (9).getName().trim() == "Dropped"; }))
            << ifc().getSingleProgram (9).getName();
        waitForReader (reads);
    }

    // Dragged onto the Single list, the selected file loads into the row under the mouse
    // (here the first).
    ifc().getSingleProgram (0).setName ("Before");
    const auto file = rowSpot (list(), rowOf ("Dropped.sng"));
    ASSERT_TRUE (input.click (list(), file));
    {
        JobReports reads (ifc().getFileReader());
        ASSERT_TRUE (input.drag (list(), file, singles, rowSpot (singles, 0)));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ifc().getSingleProgram (0).getName().trim() == "Dropped"; }))
            << ifc().getSingleProgram (0).getName();
        waitForReader (reads);
    }

    // A double-clicked folder is shown.
    ASSERT_TRUE (input.doubleClick (list(), rowSpot (list(), rowOf ("beta"))));
    waitForFolder (tree.getChildFile ("beta"));
}

TEST_F (FileBrowserTest, WhatIsDroppedOnWhichTypeReachesTheWriter)
{
    auto& singles = ifc().getSingleProgramManager();
    juce::SparseSet<int> rows;
    rows.addRange ({ 0, 1 });
    singles.setSelectedItems (rows);
    SourceList fromSingles (&singles);

    // Singles while Multi or Session files are listed: nothing is saved or asked.
    for (int type : { multiType, sessionType })
    {
        harness.manager().setActiveFileFilterId (type);
        list().itemDropped ({ "x", &fromSingles, {} });
        EXPECT_EQ (ifc().getDialogHandler().getDialogComponent(), nullptr) << type;
    }

    // A row past the end of the listing (while it is refilled) paints nothing.
    juce::Image image (juce::Image::ARGB, 100, 15, true);
    juce::Graphics g (image);
    list().paintListBoxItem (list().getNumRows() + 3, g, 100, 15, false);
    EXPECT_EQ (image.getPixelAt (50, 7).getAlpha(), 0);
}

//==============================================================================
// Pictures of the panel, and of the whole window with it, in two themes.
TEST_F (FileBrowserTest, GalleryPictures)
{
    const auto gallery = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
    gallery.createDirectory();
    auto& lf = harness.manager().getHLLookAndFeel();
    selectFiles ({ "yankee.sng" });

    juce::Image firstPanel;

    for (int theme : { 0, 3 })
    {
        // The theme chosen as the More menu chooses it: the window composes its background
        // anew and hands the panel its piece.
        for (int item = PX_MoreMenu::firstColourTheme; item <= PX_MoreMenu::lastColourTheme; ++item)
            if (PX_MoreMenu::colourThemeOfItem (item) == theme)
                window->moreMenuItemChosen (item);
        ASSERT_EQ (harness.processor().getSettings().getColorThemeId(), theme);

        const auto write = [&] (const juce::Image& image, const juce::String& name) {
            EXPECT_TRUE (image.isValid());
            auto file = gallery.getChildFile (name + "_theme" + juce::String (theme) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            EXPECT_TRUE (out.openedOk());
            juce::PNGImageFormat().writeImageToStream (image, out);
            return image;
        };

        const auto panelPicture = write (panel->createComponentSnapshot (panel->getLocalBounds()), "file_browser_panel");
        const auto windowPicture = write (window->createComponentSnapshot (window->getLocalBounds()), "window_with_file_browser");

        // The panel shows its rows and buttons over its piece of the background, in the
        // theme's colours, and the window shows the panel where it stands.
        SCOPED_TRACE (theme);
        EXPECT_GT (testHelpers::differingPixels (panelPicture, panel->getImage().rescaled (panel->getWidth(), panel->getHeight())), 1000);
        EXPECT_LE (testHelpers::differingPixels (windowPicture.getClippedImage (window->getLocalArea (panel, panel->getLocalBounds())), panelPicture, 8), 100);

        if (theme == 0)
            firstPanel = panelPicture;
        else
            EXPECT_GT (testHelpers::differingPixels (panelPicture, firstPanel), 1000) << "the other theme's colours";
    }

    lf.setColourTheme (0);
}

TEST_F (FileBrowserTest, FileListPassesClicksOnToItsListeners)
{
    struct Recorder : juce::FileBrowserListener
    {
        void selectionChanged() override { ++selections; }
        void fileClicked (const juce::File& f, const juce::MouseEvent&) override { clicked.add (f.getFileName()); }
        void fileDoubleClicked (const juce::File& f) override { doubleClicked.add (f.getFileName()); }
        void browserRootChanged (const juce::File&) override {}

        int selections = 0;
        juce::StringArray clicked, doubleClicked;
    } recorder;

    // The panel alone here would open menus and folders; the recorder hears the list.
    list().removeListener (panel);
    list().addListener (&recorder);
    list().addListener (&recorder); // once only
    list().addListener (nullptr);

    auto event = [&] (juce::ModifierKeys mods) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &list(), &list(), juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    selectFiles ({ "xray.sng", "yankee.sng", "ZULU.SNG" });
    ASSERT_EQ (list().getNumSelectedFiles(), 3);
    const int yankee = rowOf ("yankee.sng");

    // A plain left click selects that row alone and tells nobody.
    list().listBoxItemClicked (yankee, event (left));
    EXPECT_EQ (list().getNumSelectedFiles(), 1);
    EXPECT_EQ (list().getSelectedFile (0).getFileName(), "yankee.sng");
    EXPECT_TRUE (recorder.clicked.isEmpty());
    EXPECT_GT (recorder.selections, 0);

    // Right clicks and shift clicks reach the listeners (once each).
    list().listBoxItemClicked (yankee, event (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    list().listBoxItemClicked (yankee, event (left.withFlags (juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (recorder.clicked, juce::StringArray ({ "yankee.sng", "yankee.sng" }));

    // Double click and Return both count as a double click.
    const int beta = rowOf ("beta"), alpha = rowOf ("alpha");
    list().listBoxItemDoubleClicked (beta, event (left));
    list().returnKeyPressed (alpha);
    EXPECT_EQ (recorder.doubleClicked, juce::StringArray ({ "beta", "alpha" }));

    list().removeListener (&recorder);
    list().addListener (panel);
}

TEST_F (FileBrowserTest, HoverTextsReachTheStatusLine)
{
    struct Texts : PX_MessageListener
    {
        void textMessageCallback (const juce::String& t) override { texts.add (t); }
        juce::StringArray texts;
    } status;

    panel->addMessageListener (&status);
    window->setFavouriteFolderPath (2, tree.getChildFile ("beta").getFullPathName());

    auto enter = [&] (juce::Component& c) {
        panel->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f }, {}, 0.0f, 0.0f,
                                             0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), {},
                                             juce::Time::getCurrentTime(), 0, false));
    };

    enter (componentLookup::named<PX_FileManagerComponent::PathLabel> (*panel, "lblCurrentPath"));
    enter (componentLookup::named<PX_ShapeButton> (*panel, "btnF2"));
    enter (componentLookup::named<PX_ShapeButton> (*panel, "btnFolderUp")); // another button: nothing
    enter (list());                      // over the first row: its creation time
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return status.texts.size() >= 3; }));
    ProcessorHarness::pump (50);

    ASSERT_EQ (status.texts.size(), 3);
    EXPECT_EQ (status.texts[0], tree.getFullPathName());
    EXPECT_EQ (status.texts[1], tree.getChildFile ("beta").getFullPathName());
    EXPECT_TRUE (status.texts[2].startsWith ("Created: ")) << status.texts[2];
    panel->removeMessageListener (&status);
}

TEST_F (FileBrowserTest, TheRenameDialogsNameTakesTheKeyboardFocusAsSoonAsTheWindowShowsIt)
{
    // The window is on the desktop but hidden when the question comes up, as when the
    // host's window is not ready to give the focus yet.
    window->setVisible (false);
    window->addToDesktop (0);
    selectFiles ({ "ZULU.SNG" });
    panel->fileMenuItemChosen (PX_FileManagerComponent::FileMenuItems::renameItem);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ifc().getDialogHandler().getDialogComponent() != nullptr; }));
    auto* dialog = dynamic_cast<PX_Dialog*> (ifc().getDialogHandler().getDialogComponent());
    ASSERT_NE (dialog, nullptr);
    auto& name = dialog->getNameEditor();
    EXPECT_FALSE (name.hasKeyboardFocus (false));

    window->setVisible (true);
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return name.hasKeyboardFocus (false); }))
        << "typing goes to the name without a click";

    // Once it had the focus the user is free to move it: the dialog does not take it back.
    dialog->getOkButton()->grabKeyboardFocus();
    ProcessorHarness::pump (20);
    EXPECT_FALSE (name.hasKeyboardFocus (false));
    ifc().getDialogHandler().killDialog();
}

// A deep folder, opened by double clicks as a user goes down: the path display keeps the
// end of the path, the folder shown, whole, and the ellipsis stands at its start.
TEST_F (FileBrowserTest, ALongPathShowsItsEndWholeWithTheEllipsisAtTheStart)
{
    showOnScreen();
    const auto rowOf = [&] (const juce::String& name) {
        for (int i = 0; i < list().getNumRows(); ++i)
        {
            juce::DirectoryContentsList::FileInfo info;
            if (model().getDirectoryList().getFileInfo (i, info) && info.filename == name)
                return i;
        }
        return -1;
    };

    auto folder = tree;
    for (auto name : { "Sound Sets From The Studio Sessions", "Evening Recordings Of Twenty Twenty Four", "Pads And Strings" })
    {
        folder.getChildFile (name).createDirectory();
        relist();
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return rowOf (name) >= 0; })) << name;
        const int row = rowOf (name);
        list().scrollToEnsureRowIsOnscreen (row);
        ASSERT_TRUE (input.doubleClick (list(), list().getRowPosition (row, true).getCentre()));
        folder = folder.getChildFile (name);
        waitForFolder (folder);
    }

    auto* label = &componentLookup::named<PX_FileManagerComponent::PathLabel> (*panel, "lblCurrentPath");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), folder.getFullPathName()) << "the label keeps the whole path for the status line";

    const auto shown = label->getShownText();
    EXPECT_TRUE (shown.startsWith ("...")) << shown;
    EXPECT_TRUE (shown.endsWith ("/Pads And Strings")) << shown;
    EXPECT_TRUE (folder.getFullPathName().endsWith (shown.substring (3))) << shown;
    EXPECT_TRUE (shown.substring (3).startsWithChar ('/')) << "the end starts at a folder: " << shown;

    // Painted, the letters stay inside the label's text area: nothing runs off either edge.
    const auto picture = label->createComponentSnapshot (label->getLocalBounds());
    const auto ground = picture.getPixelAt (1, picture.getHeight() / 2);
    const auto differs = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getAlpha() - b.getAlpha()) > 60 || std::abs (a.getRed() - b.getRed()) > 60
               || std::abs (a.getGreen() - b.getGreen()) > 60 || std::abs (a.getBlue() - b.getBlue()) > 60;
    };
    const auto border = label->getBorderSize();
    int firstInk = -1, lastInk = -1;
    for (int x = 0; x < picture.getWidth(); ++x)
        for (int y = 0; y < picture.getHeight(); ++y)
            if (differs (picture.getPixelAt (x, y), ground))
            {
                if (firstInk < 0)
                    firstInk = x;
                lastInk = x;
            }

    ASSERT_GE (firstInk, 0) << "the path is drawn";
    EXPECT_GE (firstInk, border.getLeft());
    EXPECT_LT (lastInk, label->getWidth() - border.getRight());
}

TEST (FileBrowserPathLabel, FitsTheEndOfAPathBehindAnEllipsis)
{
    const juce::Font font (14.0f, juce::Font::bold);
    const auto widthOf = [&] (const juce::String& t) { return font.getStringWidthFloat (t); };
    const juce::String longPath ("/home/someone/Music/Synthesizer Sounds/Pads and Strings");

    struct Case
    {
        juce::String path;
        float width;
        float scale;
        juce::String expected;
    };
    const Case cases[] = {
        // fits whole, also squeezed to the scale
        { "/home", 200.0f, 1.0f, "/home" },
        { longPath, widthOf (longPath) * 0.6f + 2.0f, 0.6f, longPath },
        // room for part of the folder before the last: cut at the separator, so only whole
        // folder names show
        { longPath, widthOf (".../Pads and Strings") + 20.0f, 1.0f, ".../Pads and Strings" },
        // the last folder alone does not fit: its end, as much as fits
        { "/a/Averyveryverylongfoldername", widthOf ("...longfoldername") + 1.0f, 1.0f, "...longfoldername" },
        // not even one character fits
        { longPath, 2.0f, 1.0f, "..." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path + " in " + juce::String (c.width));
        const auto shown = PX_FileManagerComponent::PathLabel::fitPathEnd (c.path, font, c.width, c.scale);
        EXPECT_EQ (shown, c.expected);
        if (shown != "...")
        {
            EXPECT_LT (widthOf (shown) * c.scale, c.width);
        }
    }
}
