// The file browser's listing in an open window on the virtual screen, driven as a musician
// drives it: double clicks on the rows, the "Folder Up" and file-type buttons, the load
// question's OK, all through the window's peer. The rows always belong to the folder and the
// file type shown, and the screen shows them as soon as they land; a name that is not valid
// text is listed and loads; a FIFO is refused and holds nothing up. Listings are held on
// their thread by a gate while the test changes the folder or the type, so no test waits on
// a clock.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_InfoControl.h"
#include "core/programs/PX_Program.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/BrowserWindowFixture.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "platform/PX_FolderReader.h"
#include "services/dialogs/PX_InfoBox.h"
#include "support/FolderListing.h"
#include "support/ComponentLookup.h"
#include "support/JobReports.h"
#include "support/ListingGate.h"
#include "support/WindowSystemSync.h"

namespace
{
    constexpr int listingSingleType = 7, listingSysExType = 12;
    constexpr int listingNameOffset = 240, listingNameLength = 10, listingBankSize = 128;
    constexpr int maxSmoothingPixels = 40;

    juce::String listingProgramName (const juce::String& prefix, int index)
    {
        return (prefix + " " + juce::String (index).paddedLeft ('0', 3)).paddedRight (' ', listingNameLength).substring (0, listingNameLength);
    }

    /** A bank of 128 Single dumps of 267 bytes, named prefix and their number. */
    juce::MemoryBlock listingBank (const juce::String& prefix)
    {
        juce::MemoryBlock all;

        for (int i = 0; i < listingBankSize; ++i)
        {
            auto d = fileFixtures::dump (0x10, i, 267, 1, i);
            const auto name = listingProgramName (prefix, i);

            for (int c = 0; c < listingNameLength; ++c)
                static_cast<char*> (d.getData())[9 + listingNameOffset + c] = (char) name[c];

            all.append (d.getData(), d.getSize());
        }

        return all;
    }

    /** Writes a file whose name is given as the system's bytes. */
    void writeRawNamed (const juce::File& folder, const char* rawName, const juce::MemoryBlock& bytes)
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + rawName;
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (fd, 0) << path;
        ASSERT_EQ (::write (fd, bytes.getData(), bytes.getSize()), (ssize_t) bytes.getSize());
        ::close (fd);
    }

    /** An instance with its window on the virtual screen and the file browser over a tree
        of its own. */
    struct ListingWindow : BrowserWindowFixture
    {
        ListingWindow() : BrowserWindowFixture ("tree") {}

        juce::File& tree { folder };

        /** The folder listed whole with that file type, every row in the list box. */
        testing::AssertionResult show (const juce::File& shown, int fileType)
        {
            harness.manager().setActiveFileFilterId (fileType);
            window->sendSynchronousChangeMessage();
            model().setRoot (shown);
            return settledOn (shown);
        }

        /** The browser shows the folder with every row it lists; a browser that does not
            settle says what it shows instead. */
        testing::AssertionResult settledOn (const juce::File& shown)
        {
            const auto& path = componentLookup::named<juce::Label> (browser(), "lblCurrentPath");
            int rows = 0;
            const bool settled = ProcessorHarness::pumpUntil ([&] {
                rows = folderListing::countListed (model(), shown);
                return model().getCurrentFolder() == shown && listing().getNumFiles() == rows
                       && path.getText() == shown.getFullPathName() && files().getNumRows() == rows;
            });

            if (settled)
                return testing::AssertionSuccess();

            return testing::AssertionFailure() << "asked for " << shown.getFullPathName() << " with " << rows << " rows listed there; "
                                               << "the folder is " << model().getCurrentFolder().getFullPathName()
                                               << ", the path shown " << path.getText() << ", the listing holds "
                                               << listing().getNumFiles() << " files, the list box " << files().getNumRows()
                                               << " rows (" << rowNames().joinIntoString ("|") << ")";
        }

        /** The rows' names, in the list's order. */
        juce::StringArray rowNames()
        {
            juce::StringArray names;

            for (int i = 0; i < files().getNumRows(); ++i)
            {
                PX_DirectoryList::FileInfo info;

                if (listing().getFileInfo (i, info))
                    names.add (info.filename);
            }

            return names;
        }

        bool listsExactly (const juce::StringArray& names)
        {
            return ProcessorHarness::pumpUntil ([&] { return rowNames() == names && files().getNumRows() == names.size(); });
        }

        juce::Point<int> rowCentre (const juce::String& name)
        {
            const int row = rowNames().indexOf (name);
            EXPECT_GE (row, 0) << name;
            files().scrollToEnsureRowIsOnscreen (row);
            return files().getRowPosition (row, true).getCentre();
        }

        /** The list on the screen is the list as it paints now: no row keeps an old name.
            A few pixels of a glyph drawn by the whole face (the stand-in) differ by their
            smoothing; a row with another name differs in hundreds. */
        bool screenShowsTheRows()
        {
            auto& list = files();
            const auto expected = window->createComponentSnapshot (window->getLocalArea (&list, list.getLocalBounds()), true, 1.0f);
            const auto shown = windowSystemSync::pictureOnScreen (list);

            if (! shown.isValid() || shown.getBounds() != expected.getBounds())
                return false;

            int differing = 0;

            for (int y = 0; y < shown.getHeight(); ++y)
                for (int x = 0; x < shown.getWidth(); ++x)
                {
                    const auto a = shown.getPixelAt (x, y), b = expected.getPixelAt (x, y);

                    if (std::abs (a.getRed() - b.getRed()) > 3 || std::abs (a.getGreen() - b.getGreen()) > 3
                        || std::abs (a.getBlue() - b.getBlue()) > 3)
                        ++differing;
                }

            return differing <= maxSmoothingPixels;
        }

        PX_Dialog* waitForQuestion (const juce::String& shownName)
        {
            PX_Dialog* dialog = nullptr;
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
                dialog = dynamic_cast<PX_Dialog*> (ifc().getDialogHandler().getDialogComponent());
                return dialog != nullptr && dialog->isShowing() && dialog->getNameEditor().getText() == shownName;
            })) << "no question about "
                << shownName;
            return dialog;
        }

        /** The first Single row chosen, then a double click on the file and OK; the reader's
            reports heard from the OK on. */
        void loadIntoSingles (const juce::String& name, const juce::String& shownName)
        {
            auto& singles = *window->getProgramManagerListBox();
            ASSERT_TRUE (input.click (singles, singles.getRowPosition (0, true).getCentre()));
            ASSERT_TRUE (input.doubleClick (files(), rowCentre (name)));
            auto* dialog = waitForQuestion (shownName);
            ASSERT_NE (dialog, nullptr);
            reports = std::make_unique<JobReports> (reader());
            ASSERT_TRUE (input.click (*dialog->getOkButton()));
        }

        /** The load's jobs all done and its question closed, with the bank's names in the
            first and the last row. */
        bool loaded (const juce::String& prefix)
        {
            return reports != nullptr && ProcessorHarness::pumpUntil ([&] {
                       return reports->allDone > 0 && ! ifc().getDialogHandler().isDialogUpOrPending();
                   })
                   && ifc().getSingleProgram (0).getName() == PX_Program::decodeNameBytes (listingProgramName (prefix, 0).toRawUTF8(), listingNameLength)
                   && ifc().getSingleProgram (127).getName() == PX_Program::decodeNameBytes (listingProgramName (prefix, 127).toRawUTF8(), listingNameLength);
        }

        std::unique_ptr<JobReports> reports;
    };
}

// The fault: a listing read for the folder left went on landing, so the path showed the new
// folder over the old folder's rows, and a double click on such a row acted on another file.
TEST (FileBrowserListing, AFolderLeftWhileItIsReadNeverShowsItsRows)
{
    ListingWindow w;
    const auto first = w.tree.getChildFile ("first");
    first.createDirectory();
    for (auto* n : { "f1.syx", "f2.syx", "f3.syx" })
        first.getChildFile (n).replaceWithText ("x");
    w.tree.getChildFile ("Documents").createDirectory();
    w.tree.getChildFile ("Documents/inside.syx").replaceWithText ("x");
    w.tree.getChildFile ("song.syx").replaceWithText ("x");
    ASSERT_TRUE (w.show (w.tree, listingSysExType));
    ASSERT_EQ (w.rowNames(), juce::StringArray ({ "Documents", "first", "song.syx" }));

    auto& gate = w.harness.listings();
    gate.holdEach();
    ASSERT_TRUE (w.input.doubleClick (w.files(), w.rowCentre ("first")));
    ASSERT_EQ (gate.waitForNext(), first);
    EXPECT_EQ (componentLookup::named<juce::Label> (w.browser(), "lblCurrentPath").getText(), first.getFullPathName());
    EXPECT_EQ (w.files().getNumRows(), 0) << "the folder left takes its rows with it";

    // Up again while "first" is still being read.
    ASSERT_TRUE (w.input.click (componentLookup::named<PX_ShapeButton> (w.browser(), "btnFolderUp")));
    gate.release();
    ASSERT_EQ (gate.waitForNext(), w.tree);
    ProcessorHarness::pump();   // whatever the listing of "first" handed over arrives
    EXPECT_EQ (w.model().getCurrentFolder(), w.tree);
    EXPECT_EQ (w.rowNames(), juce::StringArray()) << "no row of the folder left";

    gate.release();
    ASSERT_TRUE (w.listsExactly ({ "Documents", "first", "song.syx" }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.screenShowsTheRows(); })) << "the screen shows the rows that landed";

    // The row that shows "Documents" opens that folder.
    gate.openForGood();
    ASSERT_TRUE (w.input.doubleClick (w.files(), w.rowCentre ("Documents")));
    EXPECT_TRUE (w.settledOn (w.tree.getChildFile ("Documents")));
    EXPECT_EQ (w.rowNames(), juce::StringArray ({ "inside.syx" }));
    EXPECT_EQ (w.ifc().getDialogHandler().getDialogComponent(), nullptr) << "no load question";
}

// The fault: a listing that its thread handed over just before the user left the folder, and
// that the message thread took only after the new folder was asked for, landed in it: the
// path showed one folder and the rows another's, and a double click on such a row reached a
// file of that name in the folder shown. The thread checks before it hands over; only the
// landing's own check sees the folder left in between.
TEST (FileBrowserListing, AListingHandedOverJustBeforeTheFolderIsLeftNeverLands)
{
    ListingWindow w;
    const auto first = w.tree.getChildFile ("first");
    first.createDirectory();
    for (auto* n : { "f1.syx", "f2.syx", "f3.syx" })
        first.getChildFile (n).replaceWithText ("x");
    w.tree.getChildFile ("song.syx").replaceWithText ("x");
    ASSERT_TRUE (w.show (w.tree, listingSysExType));

    auto& gate = w.harness.listings();
    gate.holdEach();
    gate.stopEachAfterFirstEntry();
    ASSERT_TRUE (w.input.doubleClick (w.files(), w.rowCentre ("first")));
    ASSERT_EQ (gate.waitForNext(), first);

    // The listing hands over what it has after each batch interval: held that long before
    // its first entry, it hands that entry over as it takes it, and stops there.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        return juce::Time::getMillisecondCounter() - gate.lastArrivalTime() > (juce::uint32) PX_DirectoryList::batchIntervalMs;
    }));
    auto& up = componentLookup::named<PX_ShapeButton> (w.browser(), "btnFolderUp");
    ASSERT_TRUE (w.input.moveTo (up, up.getLocalBounds().getCentre()));
    gate.release();
    ASSERT_TRUE (gate.waitForStopAfterEntry());

    // "Folder Up" clicked before the message thread took the landing: the button's press and
    // release go to the window's peer at once, delivering nothing posted in between.
    auto* peer = w.window->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = peer->globalToLocal (up.localPointToGlobal (up.getLocalBounds().getCentre()).toFloat());
    auto stamp = juce::Time::currentTimeMillis();
    for (const auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, stamp += 20);
    }
    ASSERT_EQ (w.model().getCurrentFolder(), w.tree);

    ProcessorHarness::pump();   // the landing of "first" arrives now
    EXPECT_EQ (componentLookup::named<juce::Label> (w.browser(), "lblCurrentPath").getText(), w.tree.getFullPathName());
    EXPECT_EQ (w.rowNames(), juce::StringArray()) << "no row of the folder left";

    gate.openForGood();
    gate.releaseEntry();
    ASSERT_TRUE (w.listsExactly ({ "first", "song.syx" }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.screenShowsTheRows(); }));
}

TEST (FileBrowserListing, AFileTypeChosenWhileAFolderIsReadListsOnlyThatType)
{
    ListingWindow w;
    const auto first = w.tree.getChildFile ("first");
    first.createDirectory();
    first.getChildFile ("lead.sng").replaceWithText ("x");
    first.getChildFile ("pad.sng").replaceWithText ("x");
    first.getChildFile ("bank.syx").replaceWithData (listingBank ("Typed").getData(), listingBank ("Typed").getSize());
    ASSERT_TRUE (w.show (w.tree, listingSingleType));

    auto& gate = w.harness.listings();
    gate.holdEach();
    ASSERT_TRUE (w.input.doubleClick (w.files(), w.rowCentre ("first")));
    ASSERT_EQ (gate.waitForNext(), first);

    auto* sysExButton = componentLookup::findNamed<PX_ShapeButton> (*w.window, "btnShowSysEx");
    ASSERT_NE (sysExButton, nullptr);
    ASSERT_TRUE (w.input.click (*sysExButton));
    ASSERT_EQ (w.harness.manager().getActiveFileFilterId(), listingSysExType);
    gate.release();   // the listing of the Single files goes on
    ASSERT_EQ (gate.waitForNext(), first);
    ProcessorHarness::pump();
    EXPECT_EQ (w.rowNames(), juce::StringArray()) << "no Single file under the SysEx type";

    gate.release();
    ASSERT_TRUE (w.listsExactly ({ "bank.syx" }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.screenShowsTheRows(); }));

    gate.openForGood();
    w.loadIntoSingles ("bank.syx", "bank.syx");
    EXPECT_TRUE (w.loaded ("Typed"));
}

// The fault: a new window took the file type of its page while it built itself, so the type
// chosen last came back as the page's blocks: "Block Files" lit over a list without the
// chosen files. Each type is chosen with its button in a folder holding one file of every
// type, one after the other; after each, the window is closed and opened again on the
// instance, or the program quits (its state kept as the Standalone and a host keep it) and
// starts again from that state and the settings file it left.
TEST (FileBrowserListing, TheFileTypeChosenLastIsListedAgainWhenTheWindowOrTheProgramStartsAgain)
{
    struct Case
    {
        const char* button;
        int fileType;
        const char* file;
    };
    const Case cases[] {
        { "btnShowSession", 9, "live.ssn" },
        { "btnShowSingle", listingSingleType, "lead.sng" },
        { "btnShowMulti", 8, "split.mul" },
        { "btnShowBlocks", 0, "bright.osc" }, // the blocks of the page shown, Osc
        { "btnShowCollection", 15, "kept.col" },
        { "btnShowSysEx", listingSysExType, "bank.syx" },
        { "btnShowMidi", 16, "song.mid" },
    };

    for (const bool programStartsAgain : { false, true })
    {
        ListingWindow w;

        for (const auto& c : cases)
            w.tree.getChildFile (c.file).replaceWithText ("x");

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.button) + (programStartsAgain ? ", the program started again" : ", the window opened again"));
            ASSERT_TRUE (w.showType (c.button));
            ASSERT_TRUE (w.listsExactly ({ c.file })) << w.rowNames().joinIntoString ("|");

            juce::MemoryBlock state;
            w.harness.processor().getStateInformation (state);
            w.harness.processor().editorBeingDeleted (w.window.get());
            w.window.reset();
            ProcessorHarness::pump (10);

            if (programStartsAgain)
            {
                w.harness.createProcessor();
                w.harness.processor().setStateInformation (state.getData(), (int) state.getSize());
            }

            w.window.reset (dynamic_cast<PX_Editor*> (w.harness.processor().createEditorIfNeeded()));
            ASSERT_NE (w.window, nullptr);
            w.window->addToDesktop (0);
            w.window->setVisible (true);
            ASSERT_TRUE (w.settledOn (w.tree)) << "the browser opens on the folder it showed";
            EXPECT_TRUE (w.listsExactly ({ c.file })) << w.rowNames().joinIntoString ("|");
            EXPECT_EQ (w.harness.manager().getActiveFileFilterId(), c.fileType);
            EXPECT_TRUE (componentLookup::named<PX_ShapeButton> (*w.window, c.button).getToggleState());
        }
    }
}

// The fault: the list box repaints a row only when its index or selection changes, so a
// listing with as many rows as before kept the old names on the screen until the mouse
// passed over them.
TEST (FileBrowserListing, ANewListingWithAsManyRowsIsPaintedAtOnce)
{
    ListingWindow w;
    for (auto* n : { "alpha.syx", "beta.syx", "gamma.syx" })
        w.tree.getChildFile (n).replaceWithText ("x");
    ASSERT_TRUE (w.show (w.tree, listingSysExType));
    auto* sysExButton = componentLookup::findNamed<PX_ShapeButton> (*w.window, "btnShowSysEx");
    ASSERT_NE (sysExButton, nullptr);
    ASSERT_TRUE (w.input.click (*sysExButton));
    ASSERT_TRUE (w.listsExactly ({ "alpha.syx", "beta.syx", "gamma.syx" }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.screenShowsTheRows(); }));

    // Another program renames a file; the user asks for the SysEx files again.
    ASSERT_TRUE (w.tree.getChildFile ("alpha.syx").moveFileTo (w.tree.getChildFile ("delta.syx")));
    ASSERT_TRUE (w.input.click (*sysExButton));
    ASSERT_TRUE (w.listsExactly ({ "beta.syx", "delta.syx", "gamma.syx" }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.screenShowsTheRows(); })) << "the screen still shows the old names";
}

// The fault: the framework's listing dropped a name that is not valid UTF-8 (its wildcard
// test reads such bytes wrongly), so a Latin-1 "café.syx" could not be loaded from the
// window; the reader, reached another way, passed it over as if it had loaded.
TEST (FileBrowserListing, ANameThatIsNotValidTextIsListedWithAStandInAndLoads)
{
    ListingWindow w;
    writeRawNamed (w.tree, "caf\xe9.syx", listingBank ("Latin"));
    ASSERT_EQ (::mkdir ((w.tree.getFullPathName().toStdString() + "/D\xe9mos").c_str(), 0755), 0);
    writeRawNamed (w.tree, "D\xe9mos/inside.syx", listingBank ("Inside"));
    w.tree.getChildFile ("plain.syx").replaceWithText ("x");
    ASSERT_TRUE (w.show (w.tree, listingSysExType));

    const auto names = w.rowNames();
    ASSERT_EQ (names.size(), 3) << names.joinIntoString (", ");
    const auto cafe = names[0], demos = names[1];
    const juce::String shown (juce::CharPointer_UTF8 ("caf\xef\xbf\xbd.syx"));
    EXPECT_EQ (PX_FileNameBytes::toShownText (cafe), shown);
    EXPECT_EQ (PX_FileNameBytes::toShownText (demos), juce::String (juce::CharPointer_UTF8 ("D\xef\xbf\xbdmos")));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.screenShowsTheRows(); }));

    // The writer's operations cannot reach such a name: they say so rather than report a
    // deletion of a file they never found.
    const auto expectRefusal = [&] (const juce::String& start) {
        PX_InfoBox* box = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            box = dynamic_cast<PX_InfoBox*> (w.ifc().getDialogHandler().getDialogComponent());
            return box != nullptr && box->isShowing();
        }));
        EXPECT_TRUE (componentLookup::named<juce::Label> (*box, "Info").getText().startsWith (start)) << componentLookup::named<juce::Label> (*box, "Info").getText();
        ASSERT_TRUE (w.input.click (*box->getOkButton()));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
    };
    ASSERT_TRUE (w.input.click (w.files(), w.rowCentre (cafe)));
    ASSERT_TRUE (w.input.rightClick (w.files(), w.rowCentre (cafe)));
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Delete from Disc" }));
    expectRefusal ("'" + shown + "' can't be renamed, deleted");
    EXPECT_EQ (w.rowNames(), names);

    w.loadIntoSingles (cafe, shown);
    EXPECT_TRUE (w.loaded ("Latin"));

    // The folder opens and its bank loads; no folder is made in it, which the framework
    // would make beside it under the escaped name.
    ASSERT_TRUE (w.input.doubleClick (w.files(), w.rowCentre (demos)));
    ASSERT_TRUE (w.settledOn (PX_FolderReader::childOf (w.tree, demos)));
    EXPECT_EQ (componentLookup::named<juce::Label> (w.browser(), "lblCurrentPath").getText(), PX_FolderReader::childOf (w.tree, demos).getFullPathName());
    ASSERT_TRUE (w.input.click (componentLookup::named<PX_ShapeButton> (w.browser(), "btnCreateFolder")));
    expectRefusal ("No folder can be created here");
    int folders = 0;
    PX_FolderReader::read (w.tree, [&] (PX_FolderReader::Entry&& e) { folders += e.isFolder ? 1 : 0; return true; });
    EXPECT_EQ (folders, 1) << "no folder made beside it";

    w.loadIntoSingles ("inside.syx", "inside.syx");
    EXPECT_TRUE (w.loaded ("Inside"));
}

// The fault: the refusal named the file, whose name is good text, and not the folder whose
// name is not; the user renamed nothing that would help.
TEST (FileBrowserListing, ARefusalForAFolderWhoseNameIsNotTextNamesThatFolder)
{
    ListingWindow w;
    ASSERT_EQ (::mkdir ((w.tree.getFullPathName().toStdString() + "/D\xe9mos").c_str(), 0755), 0);
    ASSERT_EQ (::mkdir ((w.tree.getFullPathName().toStdString() + "/D\xe9mos/Pads").c_str(), 0755), 0);
    writeRawNamed (w.tree, "D\xe9mos/organ.syx", listingBank ("Organ"));
    const auto demos = PX_FolderReader::childOf (w.tree, PX_FileNameBytes::toText ("D\xe9mos", 6));
    const juce::String shownFolder (juce::CharPointer_UTF8 ("D\xef\xbf\xbdmos"));

    const auto expectInfo = [&] (const juce::String& text) {
        PX_InfoBox* box = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            box = dynamic_cast<PX_InfoBox*> (w.ifc().getDialogHandler().getDialogComponent());
            return box != nullptr && box->isShowing();
        }));
        EXPECT_EQ (componentLookup::named<juce::Label> (*box, "Info").getText(), text);
        ASSERT_TRUE (w.input.click (*box->getOkButton()));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
    };

    ASSERT_TRUE (w.show (demos, listingSysExType));
    ASSERT_EQ (w.rowNames(), juce::StringArray ({ "organ.syx", "Pads" }));

    for (auto* entry : { "Rename", "Delete from Disc" })
    {
        SCOPED_TRACE (entry);
        ASSERT_TRUE (w.input.click (w.files(), w.rowCentre ("organ.syx")));
        ASSERT_TRUE (w.input.rightClick (w.files(), w.rowCentre ("organ.syx")));
        ASSERT_TRUE (w.input.chooseFromMenu ({ entry }));
        expectInfo ("'organ.syx' can't be renamed, deleted or moved to the trash here: the name of the folder '" + shownFolder
                    + "' it lies in holds bytes that are not valid text, which the plug-in can list and load from but not hand "
                      "to these operations.\n\nUse the desktop's file manager for it.");
        EXPECT_EQ (w.rowNames(), juce::StringArray ({ "organ.syx", "Pads" }));
    }

    // A folder inside it cannot be kept as a favourite either; the folder above is named.
    ASSERT_TRUE (w.input.click (componentLookup::named<PX_ShapeButton> (w.browser(), "btnF1")));
    ASSERT_TRUE (w.show (demos.getChildFile ("Pads"), listingSysExType));
    auto& setPath = componentLookup::named<PX_ShapeButton> (w.browser(), "btnSetPath");
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return setPath.isEnabled(); }));
    ASSERT_TRUE (w.input.click (setPath));
    expectInfo ("This folder can't be saved as a favourite path: the name of the folder '" + shownFolder
                + "' it lies in holds bytes that are not valid text, which the plug-in cannot keep for its next opening.\n\n"
                  "Rename that folder to keep this one as a favourite.");
}

// The fault: a session saved into a folder whose path is not valid text was refused with
// "Could not save file" alone, and the question kept its OK, which only failed again. Saved
// from the session button (asked first) and with the save key (at once).
TEST (FileBrowserListing, ASessionSaveRefusedInAFolderWhosePathIsNotTextSaysWhy)
{
    ListingWindow w;
    ASSERT_EQ (::mkdir ((w.tree.getFullPathName().toStdString() + "/D\xe9mos").c_str(), 0755), 0);
    const auto demos = PX_FolderReader::childOf (w.tree, PX_FileNameBytes::toText ("D\xe9mos", 6));
    const juce::String told ("Could not save file 'newSession.ssn': the path of the folder shown holds bytes that are not valid text, "
                             "which the plug-in can list and load from but not write to.\n\nChoose another folder to save it in.");
    // ctrl + S as the window system reports it: the letter with its control character.
    const juce::KeyPress saveKey ('s', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 0x13);
    ASSERT_TRUE (w.show (demos, listingSysExType));

    for (const bool fromButton : { true, false })
    {
        SCOPED_TRACE (fromButton ? "the session button" : "the save key");

        if (fromButton)
        {
            ASSERT_TRUE (w.input.click (*w.window->getSessionField().getRowButton (0)));
            auto* question = w.waitForQuestion ("newSession");
            ASSERT_NE (question, nullptr);
            ASSERT_TRUE (w.input.click (*question->getOkButton()));
        }
        else
        {
            ASSERT_TRUE (w.input.click (w.singles(), BrowserWindowFixture::rowSpot (w.singles(), 0)));
            ASSERT_TRUE (w.input.press (saveKey));
        }

        // The refusal in the question, or in an info box of its own.
        PX_InfoBox* box = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            box = dynamic_cast<PX_InfoBox*> (w.ifc().getDialogHandler().getDialogComponent());
            return box != nullptr && box->isShowing() && componentLookup::named<juce::Label> (*box, "Info").getText().startsWith ("Could not save");
        }));
        EXPECT_EQ (componentLookup::named<juce::Label> (*box, "Info").getText(), told);

        if (fromButton)
        {
            // No name typed there could mend it: OK goes, and Cancel ends the save.
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! box->getOkButton()->isShowing(); })) << "OK would only fail again";
            ASSERT_TRUE (box->getCancelButton()->isShowing());
            ASSERT_TRUE (w.input.click (*box->getCancelButton()));
        }
        else
        {
            ASSERT_TRUE (w.input.click (*box->getOkButton()));
        }

        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));
    }

    // Nothing was written, neither in the folder nor beside it under another name.
    int inside = 0;
    PX_FolderReader::read (demos, [&] (PX_FolderReader::Entry&&) { return ++inside > 0; });
    EXPECT_EQ (inside, 0);
    EXPECT_EQ (w.tree.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// The fault: the reader opened a FIFO with the framework's stream, which waits in open() for
// a writer: the load question stayed empty, every later load waited behind it, and quitting
// waited for ever.
TEST (FileBrowserListing, AFifoIsRefusedAtOnceAndTheNextLoadWorks)
{
    ListingWindow w;
    const auto fifo = w.tree.getChildFile ("x.syx");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    w.tree.getChildFile ("y.syx").replaceWithData (listingBank ("After").getData(), listingBank ("After").getSize());
    ASSERT_TRUE (w.show (w.tree, listingSysExType));
    ASSERT_EQ (w.rowNames(), juce::StringArray ({ "x.syx", "y.syx" }));

    // Should the reader wait in open() all the same, a writer lets it go at the end, so the
    // test fails instead of hanging.
    struct FifoRelease
    {
        juce::File f;
        ~FifoRelease()
        {
            const int fd = ::open (f.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        }
    } release { fifo };

    w.loadIntoSingles ("x.syx", "x.syx");
    PX_Dialog* dialog = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        dialog = dynamic_cast<PX_Dialog*> (w.ifc().getDialogHandler().getDialogComponent());
        return dialog != nullptr && componentLookup::named<juce::Label> (*dialog, "Info").getText().contains ("FIFO");
    })) << "the refusal is shown";
    EXPECT_TRUE (componentLookup::named<juce::Label> (*dialog, "Info").getText().startsWith ("x.syx - ")) << componentLookup::named<juce::Label> (*dialog, "Info").getText();
    ASSERT_TRUE (w.input.click (*dialog->getCancelButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! w.ifc().getDialogHandler().isDialogUpOrPending(); }));

    w.loadIntoSingles ("y.syx", "y.syx");
    EXPECT_TRUE (w.loaded ("After"));
}
