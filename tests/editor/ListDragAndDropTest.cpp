/*
 * Checks drag and drop between the program lists, the clipboard and the file list by calling the
 * drop target methods directly, without a real mouse drag. Each test builds drag details from a
 * source component, a point and, for files, the description "FileBrowser", and passes them to
 * isInterestedInDragSource, itemDragMove or itemDropped. A move over a list picks the row a drop
 * is meant for, so the tests that check a drop under the mouse send the move first. For files, the
 * filter id set through f.app() decides how the move picks that row.
 */
#include "librarian/clipboard/ClipboardGroups.h"
#include "editor/ListViewFixture.h"

#include "editor/panels/PX_FileListComponent.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "support/JobReports.h"

namespace
{
    // The point is in the coordinates of the list dragged over, not of the source, since JUCE's
    // SourceDetails holds a position local to the target.
    juce::DragAndDropTarget::SourceDetails dragFrom (juce::Component* source, juce::Point<int> at, const juce::String& description = {})
    {
        return { description, source, at };
    }

    juce::Point<int> pointOnRow (PX_ProgramManagerListBox& list, int row)
    {
        // The scroll has to come first: getRowPosition with true answers for the current scroll
        // position, so a far row such as 60 could otherwise give a point outside the visible part
        // of the list.
        list.scrollToEnsureRowIsOnscreen (row);
        return list.getRowPosition (row, true).getCentre();
    }
}

TEST (ListDragAndDrop, EachListAcceptsOnlyItsSources)
{
    ListViewFixture f;
    f.app().setEditMode (1);
    f.app().activateMultiProgram (0);

    PX_FileListComponent fileSource (f.ifc(), f.app(), f.ifc().getFileManager().getDirectoryList(), f.look());
    // Plain list boxes will do as sources: these four differ only in their names and models, so
    // the different answers expected below must come from the model each one shows.
    juce::ListBox singleSource ("s", &f.singles()), multiSource ("m", &f.multis()),
        partSource ("p", &f.parts()), clipSource ("c", &f.clipboard());
    juce::Component notAList;

    ProgramListView singleView (f.ifc(), f.app(), f.ifc().getDialogHandler(), "a", f.look()), multiView (f.ifc(), f.app(), f.ifc().getDialogHandler(), "b", f.look()),
        clipView (f.ifc(), f.app(), f.ifc().getDialogHandler(), "c", f.look());
    singleView.setModel (&f.singles());
    multiView.setModel (&f.multis());
    clipView.setModel (&f.clipboard());
    f.partsView.setModel (&f.parts());

    struct Case
    {
        juce::Component* source;
        const char* description;
        // The answers expected of singleView, multiView, clipView and partsView, in that order.
        bool single, multi, clip, parts;
        const char* what;
    };
    // The "not a list" case carries the same description as the file list and is still refused, so
    // the text alone does not make a file drag. The null source must be refused without a crash.
    const Case cases[] = {
        // clang-format off
        { &singleSource, "", false, false, true,  true,  "Single rows" },
        { &multiSource,  "", false, false, false, false, "Multi rows" },
        { &partSource,   "", true,  false, true,  false, "part rows" },
        { &clipSource,   "", true,  false, false, true,  "clipboard rows" },
        { &fileSource,   "FileBrowser", true, true, false, true, "files" },
        { &notAList,     "FileBrowser", false, false, false, false, "not a list" },
        { nullptr,       "", false, false, false, false, "no source" },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto d = dragFrom (c.source, { 10, 10 }, c.description);
        EXPECT_EQ (singleView.isInterestedInDragSource (d), c.single);
        EXPECT_EQ (multiView.isInterestedInDragSource (d), c.multi);
        EXPECT_EQ (clipView.isInterestedInDragSource (d), c.clip);
        EXPECT_EQ (f.partsView.isInterestedInDragSource (d), c.parts);
    }

    // Takes the fixture's models off the three local views; partsView belongs to the fixture and
    // keeps its model.
    for (auto* v : { &singleView, &multiView, &clipView })
        v->setModel (nullptr);
}

TEST (ListDragAndDrop, DraggingMovesTheDropTargetByTheSourceAndFileType)
{
    ListViewFixture f;
    f.app().activateSingleProgram (50);
    f.view.setModel (&f.singles());
    PX_FileListComponent fileSource (f.ifc(), f.app(), f.ifc().getFileManager().getDirectoryList(), f.look());
    juce::ListBox partSource ("p", &f.parts());

    f.app().setActiveFileFilterId (0);
    // The mouse is over row 3, but the selection must go to 50, the Single activated above.
    f.view.itemDragMove (dragFrom (&fileSource, pointOnRow (f.view, 3), "FileBrowser"));
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 50 })) << "a block file goes to the active Single";

    f.app().setActiveFileFilterId (7);
    f.view.itemDragMove (dragFrom (&fileSource, pointOnRow (f.view, 60), "FileBrowser"));
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 60 })) << "Single files land under the mouse";
    EXPECT_EQ (f.singles().getDropTargetRow(), 60);

    f.app().setActiveFileFilterId (8);
    // Relies on the step before: the selection is still 60, so a move over row 62 that wrongly
    // took effect would show.
    f.view.itemDragMove (dragFrom (&fileSource, pointOnRow (f.view, 62), "FileBrowser"));
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 60 })) << "a Multi file changes nothing here";

    f.view.itemDragMove (dragFrom (&partSource, pointOnRow (f.view, 61)));
    EXPECT_EQ (f.singles().getDropTargetRow(), 61);

    // Below the last row of a short list: the drop target stays where it was.
    f.view.setModel (&f.multis());
    // Makes the view 130 rows high, taller than its content, so that a point in its lower end has
    // no row under it.
    f.view.setSize (300, 130 * ListViewFixture::rowHeight);
    // The 5 expected as drop target below is this selected row; the move at the height of row 129
    // must not replace it.
    f.view.selectRow (5, false, true);
    f.view.itemDragMove (dragFrom (&partSource, { 20, 129 * ListViewFixture::rowHeight }));
    EXPECT_EQ (f.multis().getDropTargetRow(), 5);
}

TEST (ListDragAndDrop, SinglesDropOnTheClipboardAndNotOnThemselves)
{
    ListViewFixture f;
    juce::ListBox singleSource ("s", &f.singles());
    f.singles().setSelectedItems (ProgramListFixture::rows ({ 12 }));

    f.view.setModel (&f.singles());
    const auto onSelf = dragFrom (&singleSource, pointOnRow (f.view, 3));
    EXPECT_FALSE (f.view.isInterestedInDragSource (onSelf));
    // The drop is sent although the list has just refused the source, which checks that
    // itemDropped by itself copies nothing either.
    f.view.itemDropped (onSelf);
    EXPECT_EQ (clipboardGroups::count (f.clipboard()), 0);

    ProgramListView clipView (f.ifc(), f.app(), f.ifc().getDialogHandler(), "ClipboardListBox", f.look());
    clipView.setBounds (0, 0, 300, 200);
    clipView.setModel (&f.clipboard());
    clipView.itemDropped (dragFrom (&singleSource, { 10, 10 }));
    ASSERT_EQ (clipboardGroups::count (f.clipboard()), 1);
    EXPECT_EQ (clipboardGroups::programsIn (f.clipboard(), 0), 1);
    clipView.setModel (nullptr);
}

TEST (ListDragAndDrop, PartsFillFromTheDropTargetOfTheSingleList)
{
    ListViewFixture f;
    f.app().setEditMode (2);
    f.app().activateMultiProgram (1);
    // Part 0 of Multi 1: the Multi activated above, and the same part as the row selected next.
    f.ifc().getMultipartProgram (0, 1).setName ("PartZero");
    f.parts().setSelectedItems (ProgramListFixture::rows ({ 0 }));
    juce::ListBox partSource ("p", &f.parts());

    f.view.setModel (&f.singles());
    const auto drag = dragFrom (&partSource, pointOnRow (f.view, 40));
    f.view.itemDragMove (drag);
    f.view.itemDropped (drag);
    EXPECT_EQ (f.ifc().getSingleProgram (40).getName(), "PartZero");
}

TEST (ListDragAndDrop, ASingleFileDroppedFromTheFileListIsReadIntoTheList)
{
    ListViewFixture f;
    auto file = f.harness.folder().getChildFile ("dropped.sng");
    const auto bytes = fileFixtures::singleFile (500, fileFixtures::program (77), "from disk");
    file.replaceWithData (bytes.block.getData(), bytes.block.getSize());

    f.app().setActiveFileFilterId (7);
    auto& browser = f.ifc().getFileManager();
    browser.setRoot (f.harness.folder());
    // The filter id has to be set before this call, as the new listing is made with it.
    browser.setFileNameMask ({}); // lists anew with the Single type
    auto& entries = browser.getDirectoryList();
    int row = -1;
    // JUCE scans a folder on a background thread, so the row of the file is known only after the
    // message loop has run for a while.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        for (int i = 0; i < entries.getNumFiles(); ++i)
            if (entries.getFile (i) == file)
                row = i;
        return row >= 0;
    }))
        << entries.getNumFiles() << " " << entries.getDirectory().getFullPathName();

    PX_FileListComponent fileList (f.ifc(), f.app(), entries, f.look());
    // A ListBox ignores a selection beyond the row count it knows, so the count is brought up to
    // date before the row is selected.
    fileList.updateContent();
    fileList.selectRow (row, false, true);

    f.view.setModel (&f.singles());
    const auto drag = dragFrom (&fileList, pointOnRow (f.view, 30), "FileBrowser");
    ASSERT_TRUE (f.view.isInterestedInDragSource (drag));
    f.view.itemDragMove (drag);
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 30 }));
    f.singles().setSelectedItems (f.view.getSelectedRows());
    // Set up before the drop, so that it is already listening when the read job reports.
    JobReports reads (f.ifc().getFileReader());
    f.view.itemDropped (drag);

    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reads.allDone > 0; }));
    EXPECT_EQ (reads.done.size(), 1u);
    EXPECT_TRUE (reads.failed.empty());
    // The comment written into the file above, now found in Single 30, shows that the data went to
    // the row under the mouse.
    EXPECT_EQ (f.ifc().getSingleProgram (30).getRawComment(), "from disk");
}
