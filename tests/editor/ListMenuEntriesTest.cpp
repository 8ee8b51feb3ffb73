// Every entry of the Single, Multi and Multipart list menus and of the file menu, chosen in
// the open window as the user chooses it: the rows selected, a right click on a row (which
// opens the real menu, dismissed here), the entry handed to the list's menu handler with
// that row, the question answered with the dialog's OK, and the effect checked on the
// programs, the lists, the synthesizer or the files.

#include "editor/ListViewFixture.h"

#include <functional>

#include "editor/panels/PX_FileListComponent.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "editor/window/PX_Editor.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "services/dialogs/DialogComponent.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"

namespace
{
    using Check = std::function<void()>;

    /** One menu entry: the rows selected before the right click on the first of them, what
        the test prepares, whether the entry asks first, and what the user sees afterwards. */
    struct MenuEntryCase
    {
        const char* caption;
        int itemId;
        std::vector<int> rows;
        Check prepare;
        bool asks;
        Check check;
    };

    /** The window of an instance that talks to the simulated synthesizer, its file browser
        showing an empty folder of its own. */
    struct MenuEntryWindow : ListViewFixture
    {
        explicit MenuEntryWindow (int editMode)
        {
            app().activateMultiProgram (0);
            app().setEditMode (editMode);
            openWindow();
            ProcessorHarness::pump (30);
            saves = harness.folder().getChildFile ("saves");
            saves.createDirectory();
            ifc().getFileManager().setRoot (saves);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ifc().getFileManager().getCurrentFolder() == saves; }));
        }

        PX_Editor& editor() { return *dynamic_cast<PX_Editor*> (window.get()); }
        PX_ProgramManagerListBox& programList() { return *editor().getProgramManagerListBox(); }
        PX_MultipartManagerListBox& partList() { return *editor().getPartManagerListBox(); }

        /** Selects the rows (as clicks with ctrl would) and right-clicks the first of them,
            which opens the list's own menu; returns the row the click captured. */
        int rightClick (PX_ProgramManagerListBox& list, const std::vector<int>& rows)
        {
            list.deselectAllRows();
            for (auto r : rows)
                list.selectRow (r, false, false);

            pressRow (list, rows.front(), 60.0f, rightButton());
            EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the right click opened a menu";
            ProcessorHarness::pump (10);
            return rows.front();
        }

        lumoDialog::DialogComponent* dialog()
        {
            return dynamic_cast<lumoDialog::DialogComponent*> (ifc().getDialogHandler().getDialogComponent());
        }

        /** The user's OK on the question that is up, then the work it started runs out. */
        void answerOk()
        {
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialog() != nullptr; }, 5000)) << "a question is asked";
            dialog()->getOkButton()->triggerClick();
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialog() == nullptr
                                                                   && ! ifc().getFileWriter().isRunning(); }, 60000));
            ASSERT_TRUE (waitForJobs (60000));
            ProcessorHarness::pump (50);
        }

        void run (const MenuEntryCase& c, const std::function<void (int id, int row)>& handler, PX_ProgramManagerListBox& list)
        {
            SCOPED_TRACE (c.caption);

            if (c.prepare)
                c.prepare();

            const int row = rightClick (list, c.rows);
            handler (c.itemId, row);
            ProcessorHarness::pump (20);

            if (c.asks)
                answerOk();
            else
                EXPECT_EQ (dialog(), nullptr) << "the entry acts at once";

            c.check();
        }

        /** The files of the save folder with that extension. */
        juce::Array<juce::File> savedFiles (const juce::String& pattern)
        {
            return saves.findChildFiles (juce::File::findFiles, false, pattern);
        }

        static juce::String nameIn (const Bytes& dump) { return PX_Program::decodeNameBytes (dump.data() + 240, 10); }

        juce::File saves;
    };
}

TEST (ListMenuEntries, SingleListEntriesChangeTheProgramsTheSynthesizerAndTheFiles)
{
    MenuEntryWindow f (0);
    auto& singles = f.ifc().getSingleProgs();
    auto single = [&] (int i) -> PX_SingleProgram& { return singles[(size_t) i]; };
    const auto untouched = ProgramListFixture::dataOf (single (1000));
    const int groupsBefore = f.clipboard().getNumContainers();
    const auto editBuffer = SimulatedSynth::makeInitialSingle (2, 9);
    f.synth.setSingle (0, 0x40, editBuffer);
    f.app().setActiveFileFilterId (7);

    const MenuEntryCase cases[] = {
        { "Initialize", 2, { 10, 11 }, [&] { single (10).setName ("Changed A"); single (11).setName ("Changed B"); }, true, [&] { EXPECT_EQ (ProgramListFixture::dataOf (single (10)), untouched);
                EXPECT_EQ (ProgramListFixture::dataOf (single (11)), untouched); } },
        { "Lock patch", 45, { 20, 21 }, {}, false, [&] { EXPECT_TRUE (single (20).isLocked()); EXPECT_TRUE (single (21).isLocked()); } },
        { "Unlock patch", 46, { 21 }, {}, false, [&] { EXPECT_TRUE (single (20).isLocked()); EXPECT_FALSE (single (21).isLocked()); } },
        { "Copy", 4, { 30 }, [&] { single (30).setName ("Clip Me"); }, false, [&] { ASSERT_EQ (f.clipboard().getNumContainers(), groupsBefore + 1);
                EXPECT_EQ (f.clipboard().getNumOjectsInContainer (0), 1); } },
        { "Paste", 5, { 40 }, {}, false, [&] { EXPECT_EQ (single (40).getName(), "Clip Me"); } },
        { "Bookmark", 6, { 50, 51 }, {}, false, [&] { EXPECT_TRUE (single (50).getBookmark()); EXPECT_TRUE (single (51).getBookmark()); } },
        { "Delete bookmark", 26, { 51 }, {}, false, [&] { EXPECT_TRUE (single (50).getBookmark()); EXPECT_FALSE (single (51).getBookmark()); } },
        { "Find and bookmark doubles", 25, { 60 }, [&] { single (60).setName ("Twin"); single (700).setName ("Twin"); single (61).setName ("Unique"); }, true, [&] { EXPECT_TRUE (single (700).getBookmark()) << "it holds the data of the selected Single";
                EXPECT_FALSE (single (61).getBookmark()); EXPECT_FALSE (single (62).getBookmark()); } },
        { "Download edit memory from hardware", 23, { 70 }, {}, true, [&] { EXPECT_EQ (single (70).getName(), MenuEntryWindow::nameIn (editBuffer)); } },
        { "Upload patch to hardware", 20, { 80 }, [&] { single (80).setName ("Up Going"); }, true, [&] { EXPECT_EQ (MenuEntryWindow::nameIn (f.synth.getSingle (1, 80)), "Up Going"); } },
        { "Save Single file", 38, { 90, 91 }, [&] { single (90).setName ("Saved One"); single (91).setName ("Saved Two"); }, true, [&] { EXPECT_TRUE (f.saves.getChildFile ("Saved One.sng").existsAsFile());
                EXPECT_TRUE (f.saves.getChildFile ("Saved Two.sng").existsAsFile()); } },
    };

    auto& list = f.programList();
    for (const auto& c : cases)
        f.run (c, [&] (int id, int row) { list.singleManagerMenuItemChosen (id, row); }, list);
}

TEST (ListMenuEntries, SaveEntriesWriteTheActiveFileTypeIntoTheShownFolder)
{
    struct SaveCase
    {
        int list;
        int fileFilterId;
        const char* pattern;
    };
    constexpr int singleList = 0, multiList = 1, partList = 2;
    const SaveCase cases[] = {
        { singleList, 9, "*.ssn" },
        { singleList, 12, "*.syx" },
        { singleList, 15, "*.col" },
        { singleList, 16, "*.mid" },
        { singleList, 0, "*.osc" },
        { multiList, 8, "*.mul" },
        { multiList, 12, "*.syx" },
        { multiList, 16, "*.mid" },
        { partList, 7, "*.sng" },
        { partList, 11, "*.chs" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.list) + " / " + juce::String (c.fileFilterId));
        MenuEntryWindow f (c.list == partList ? 2 : c.list);
        f.app().setActiveFileFilterId (c.fileFilterId);
        ASSERT_TRUE (f.savedFiles (c.pattern).isEmpty());

        const MenuEntryCase save { "Save", c.list == singleList ? 38 : c.list == multiList ? 8
                                                                                           : 34,
                                   { 3, 4 },
                                   {},
                                   true,
                                   [&] { EXPECT_FALSE (f.savedFiles (c.pattern).isEmpty()); } };

        if (c.list == singleList)
            f.run (save, [&] (int id, int row) { f.programList().singleManagerMenuItemChosen (id, row); }, f.programList());
        else if (c.list == multiList)
            f.run (save, [&] (int id, int row) { f.programList().multiManagerMenuItemChosen (id, row); }, f.programList());
        else
            f.run (save, [&] (int id, int row) { f.partList().popupMenuItemChosen (id, row); }, f.partList());
    }
}

TEST (ListMenuEntries, MultiListEntriesChangeTheMultisAndTheSynthesizer)
{
    MenuEntryWindow f (1);
    auto multi = [&] (int i) -> PX_MultiProgram& { return f.ifc().getMultiProgram (i); };
    const auto untouched = ProgramListFixture::dataOf (multi (100));
    const auto stored = SimulatedSynth::makeInitialMulti (1, 6);
    f.synth.setMulti (1, 6, stored);

    // Part 0 of Multi 9 holds the data and comment of Single 300 and nothing links them yet.
    auto& source = f.ifc().getSingleProgram (300);
    source.setName ("Linkable");
    source.setComment ("found");

    const MenuEntryCase cases[] = {
        { "Initialize", 5, { 3 }, [&] { multi (3).setName ("Old Multi"); }, true, [&] { EXPECT_EQ (ProgramListFixture::dataOf (multi (3)), untouched); } },
        { "Lock patch", 45, { 4 }, {}, false, [&] { EXPECT_TRUE (multi (4).isLocked()); } },
        { "Unlock patch", 46, { 4 }, {}, false, [&] { EXPECT_FALSE (multi (4).isLocked()); } },
        { "Bookmark", 1, { 5 }, {}, false, [&] { EXPECT_TRUE (multi (5).getBookmark()); } },
        { "Delete bookmark", 11, { 5 }, {}, false, [&] { EXPECT_FALSE (multi (5).getBookmark()); } },
        { "Download patch from hardware", 3, { 6 }, {}, true, [&] { EXPECT_EQ (ProgramListFixture::dataOf (multi (6)), stored); } },
        { "Upload patch to hardware", 7, { 8 }, [&] { multi (8).setName ("Sent Multi"); }, true, [&] { EXPECT_EQ (f.synth.getMulti (1, 8), ProgramListFixture::dataOf (multi (8))); } },
        { "Relink patch", 10, { 9 }, [&] { juce::MemoryBlock data;
                source.getDataBlock (data);
                auto& part = f.ifc().getMultipartProgram (0, 9);
                part.replaceDataBlock (data, false);
                part.setComment ("found"); }, true, [&] { EXPECT_EQ (multi (9).getLinkedProgramBank (0), 300 / 128);
                EXPECT_EQ (multi (9).getLinkedProgramId (0), 300 % 128); } },
    };

    auto& list = f.programList();
    for (const auto& c : cases)
        f.run (c, [&] (int id, int row) { list.multiManagerMenuItemChosen (id, row); }, list);
}

TEST (ListMenuEntries, MultipartListEntriesChangeThePartsOfTheActiveMulti)
{
    MenuEntryWindow f (2);
    auto part = [&] (int i) -> PX_MultipartProgram& { return f.ifc().getMultipartProgram (i, 0); };
    const auto untouched = ProgramListFixture::dataOf (part (15));
    const int groupsBefore = f.clipboard().getNumContainers();
    auto& parts = f.parts();

    const MenuEntryCase cases[] = {
        { "Initialize", 2, { 1 }, [&] { part (1).setName ("Old Part"); }, false, [&] { EXPECT_EQ (ProgramListFixture::dataOf (part (1)), untouched); } },
        { "Copy", 4, { 2 }, [&] { part (2).setName ("Part Clip"); }, false, [&] { EXPECT_EQ (f.clipboard().getNumContainers(), groupsBefore + 1); } },
        { "Paste", 5, { 3 }, {}, false, [&] { EXPECT_EQ (part (3).getName(), "Part Clip"); } },
        { "Bookmark", 6, { 4, 5 }, {}, false, [&] { EXPECT_TRUE (part (4).getBookmark()); EXPECT_TRUE (part (5).getBookmark()); } },
        { "Delete bookmark", 7, { 5 }, {}, false, [&] { EXPECT_TRUE (part (4).getBookmark()); EXPECT_FALSE (part (5).getBookmark()); } },
        { "Copy patch to Single Manager", 20, { 6 }, [&] { part (6).setName ("To Single");
                f.programList().selectRow (900, false, true);
                f.programList().mouseUp (ListViewFixture::mouseEvent (f.programList(), {}, {})); }, false, [&] { EXPECT_EQ (f.ifc().getSingleProgram (900).getName(), "To Single"); } },
        { "Split Ctrl Messages to selected Part", 24, { 3, 5, 9 }, {}, false, [&] { EXPECT_EQ (parts.getNumInputSplitterTargets(), 3); } },
        { "Reset Midi Input Splitter", 22, { 3 }, {}, false, [&] { EXPECT_EQ (parts.getNumInputSplitterTargets(), 0); } },
        { "Make this Single patch the Compare Reference", 33, { 7 }, {}, false, [&] { EXPECT_EQ (f.ifc().getProgramComparer().getCompareRefProgram(), &part (7)); } },
    };

    auto& list = f.partList();
    for (const auto& c : cases)
        f.run (c, [&] (int id, int row) { list.popupMenuItemChosen (id, row); }, list);
}

TEST (ListMenuEntries, FileMenuRenamesWithTheTypedNameAndSelectsAll)
{
    MenuEntryWindow f (0);
    f.app().setActiveFileFilterId (7);
    for (auto name : { "first.sng", "second.sng" })
        f.saves.getChildFile (name).replaceWithText ("x");

    auto* panel = f.editor().getFileManagerComponent();
    ASSERT_NE (panel, nullptr);
    auto& files = panel->getFileList();
    auto& model = f.ifc().getFileManager();
    auto relisted = [&] (int rows) {
        f.editor().sendSynchronousChangeMessage();
        return ProcessorHarness::pumpUntil ([&] { return ! model.getDirectoryList().isStillLoading() && files.getNumRows() == rows; });
    };
    model.getDirectoryList().refresh();
    ASSERT_TRUE (relisted (2));
    files.updateContent();   // the list box may not yet have heard of the new listing

    panel->fileMenuItemChosen (PX_FileManagerComponent::selectAllItem);
    EXPECT_EQ (files.getNumSelectedFiles(), 2);

    files.selectRow (0, false, true);
    const auto chosen = files.getSelectedFile (0);
    panel->fileMenuItemChosen (PX_FileManagerComponent::renameItem);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.dialog() != nullptr; }, 5000));
    auto* dialog = dynamic_cast<PX_Dialog*> (f.dialog());
    ASSERT_NE (dialog, nullptr);
    dialog->getNameEditor().setText ("renamed", true);
    f.answerOk();
    EXPECT_FALSE (chosen.exists());
    EXPECT_TRUE (f.saves.getChildFile ("renamed.sng").existsAsFile());
}

TEST (ListMenuEntries, ASaveOfSeveralProgramsAsOneFileProposesTheListAndItsFirstAndLastRow)
{
    // File filter ids of the files that hold several programs.
    constexpr int sysExFile = 12, collectionFile = 15, midiFile = 16;
    constexpr int singleList = 0, multiList = 1, partList = 2;
    struct SaveNameCase
    {
        int list, filter, first, last;
        const char* proposed;
    };
    const SaveNameCase cases[] = {
        // clang-format off
        { singleList, sysExFile,        0, 127, "Singles A000-A127" },
        { singleList, midiFile,       130, 135, "Singles B002-B007" },
        { singleList, collectionFile,   8,   9, "Singles A008-A009" },
        { singleList, sysExFile,        5,   5, "Lonely" },            // one program keeps its own name
        { multiList,  sysExFile,        0,  31, "Multis 000-031" },
        { partList,   midiFile,         0,  15, "Parts 01-16" },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.proposed);
        MenuEntryWindow f (c.list == partList ? 2 : c.list);
        f.ifc().getSingleProgram (5).setName ("Lonely");
        f.app().setActiveFileFilterId (c.filter);

        std::vector<int> rows;
        for (int r = c.first; r <= c.last; ++r)
            rows.push_back (r);

        if (c.list == partList)
            f.partList().popupMenuItemChosen (34, f.rightClick (f.partList(), rows));
        else if (c.list == multiList)
            f.programList().multiManagerMenuItemChosen (8, f.rightClick (f.programList(), rows));
        else
            f.programList().singleManagerMenuItemChosen (38, f.rightClick (f.programList(), rows));

        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = f.ifc().getFileWriter().getListener().getDialog()) != nullptr; }, 5000));
        EXPECT_EQ (dialog->getNameEditor().getText(), c.proposed);
        EXPECT_TRUE (dialog->getInfoText().contains (c.proposed)) << dialog->getInfoText();

        dialog->getCancelButton()->triggerClick();
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.dialog() == nullptr; }, 5000));
        EXPECT_TRUE (f.savedFiles ("*").isEmpty()) << "Cancel writes nothing";
    }
}
