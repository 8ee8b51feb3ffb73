// Every entry of the Single, Multi and Multipart list menus and of the file menu, chosen in
// the open window as the user chooses it: the rows selected with the mouse, a right click on
// a row opening the list's real menu, the entry clicked in it by its text, the question
// answered with a click on the dialog's OK, and the effect checked on the programs, the
// lists, the synthesizer or the files.

#include "librarian/clipboard/ClipboardGroups.h"
#include "editor/ListWindowFixture.h"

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
#include "support/ComponentLookup.h"
#include "support/WindowInput.h"

namespace
{
    using Check = std::function<void()>;

    /** One menu entry: the rows selected before the right click on the first of them, what
        the test prepares, whether the entry asks first, and what the user sees afterwards.
        The path names the entry as the menu shows it, through its submenus. */
    struct MenuEntryCase
    {
        juce::StringArray path;
        std::vector<int> rows;
        Check prepare;
        bool asks;
        Check check;
    };

    /** The window of an instance that talks to the simulated synthesizer, on the screen,
        its file browser showing an empty folder of its own. */
    struct MenuEntryWindow : ListWindowFixture
    {
        explicit MenuEntryWindow (int editMode) : ListWindowFixture (editMode, true)
        {
            saves = harness.folder().getChildFile ("saves");
            saves.createDirectory();
            ifc().getFileManager().setRoot (saves);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ifc().getFileManager().getCurrentFolder() == saves; }));
        }

        /** The rows selected with the mouse: a click on the first, then a click with shift on
            the last of a run, or with ctrl on each other row (which also opens the list's
            menu: the user closes it with Escape). */
        testing::AssertionResult selectRows (juce::ListBox& list, const std::vector<int>& rows)
        {
            if (auto clicked = input.click (list, rowSpot (list, rows.front())); ! clicked)
                return clicked;

            const bool run = rows.back() - rows.front() + 1 == (int) rows.size();

            if (run && rows.size() > 1)
                return input.click (list, rowSpot (list, rows.back()), juce::ModifierKeys::shiftModifier);

            for (size_t i = 1; i < rows.size(); ++i)
            {
                if (auto clicked = input.click (list, rowSpot (list, rows[i]), juce::ModifierKeys::ctrlModifier); ! clicked)
                    return clicked;

                if (! WindowInput::openMenus().isEmpty())
                    if (auto closed = input.dismissMenu(); ! closed)
                        return closed;
            }

            return testing::AssertionSuccess();
        }

        /** The rows selected, then a right click on the first of them opens the list's menu. */
        testing::AssertionResult openMenuOn (juce::ListBox& list, const std::vector<int>& rows)
        {
            if (auto selected = selectRows (list, rows); ! selected)
                return selected;

            if (auto shownRows = toVector (list.getSelectedRows()); shownRows != rows)
                return testing::AssertionFailure() << "the clicks selected " << shownRows.size() << " rows, not " << rows.size();

            if (auto clicked = input.rightClick (list, rowSpot (list, rows.front())); ! clicked)
                return clicked;

            return WindowInput::waitForMenu();
        }

        lumoDialog::DialogComponent* dialog()
        {
            return dynamic_cast<lumoDialog::DialogComponent*> (ifc().getDialogHandler().getDialogComponent());
        }

        /** The user's OK on the question that is up, then the work it started runs out: the
            question closes once its owner's jobs are all done. */
        void answerOk()
        {
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialog() != nullptr && dialog()->getOkButton()->isShowing(); }))
                << "a question is asked";
            ASSERT_TRUE (input.click (*dialog()->getOkButton()));
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return dialog() == nullptr; }));
            ASSERT_TRUE (waitForJobs());
        }

        void run (const MenuEntryCase& c, PX_ProgramManagerListBox& list)
        {
            SCOPED_TRACE (c.path.joinIntoString (" > "));

            if (c.prepare)
                c.prepare();

            ASSERT_TRUE (openMenuOn (list, c.rows));
            ASSERT_TRUE (input.chooseFromMenu (c.path));

            if (c.asks)
                answerOk();
            else
                EXPECT_EQ (dialog(), nullptr) << "the entry acts at once";

            // The work the entry started (an initialisation sends to the synthesizer) runs out.
            ASSERT_TRUE (waitForJobs());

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
    const int groupsBefore = clipboardGroups::count (f.clipboard());
    const auto editBuffer = SimulatedSynth::makeInitialSingle (2, 9);
    f.synth.setSingle (0, 0x40, editBuffer);
    f.app().setActiveFileFilterId (7);

    const MenuEntryCase cases[] = {
        { { "Initialize" }, { 10, 11 }, [&] { single (10).setName ("Changed A"); single (11).setName ("Changed B"); }, true, [&] { EXPECT_EQ (ProgramListFixture::dataOf (single (10)), untouched);
                EXPECT_EQ (ProgramListFixture::dataOf (single (11)), untouched); } },
        { { "Lock patch" }, { 20, 21 }, {}, false, [&] { EXPECT_TRUE (single (20).isLocked()); EXPECT_TRUE (single (21).isLocked()); } },
        { { "Unlock patch" }, { 21 }, {}, false, [&] { EXPECT_TRUE (single (20).isLocked()); EXPECT_FALSE (single (21).isLocked()); } },
        { { "Copy" }, { 30 }, [&] { single (30).setName ("Clip Me"); }, false, [&] { ASSERT_EQ (clipboardGroups::count (f.clipboard()), groupsBefore + 1);
                EXPECT_EQ (clipboardGroups::programsIn (f.clipboard(), 0), 1); } },
        { { "Paste" }, { 40 }, {}, false, [&] { EXPECT_EQ (single (40).getName(), "Clip Me"); } },
        { { "Bookmark" }, { 50, 51 }, {}, false, [&] { EXPECT_TRUE (single (50).getBookmark()); EXPECT_TRUE (single (51).getBookmark()); } },
        { { "Delete bookmark" }, { 51 }, {}, false, [&] { EXPECT_TRUE (single (50).getBookmark()); EXPECT_FALSE (single (51).getBookmark()); } },
        { { "Find and bookmark doubles" }, { 60 }, [&] { single (60).setName ("Twin"); single (700).setName ("Twin"); single (61).setName ("Unique"); }, true, [&] { EXPECT_TRUE (single (700).getBookmark()) << "it holds the data of the selected Single";
                EXPECT_FALSE (single (61).getBookmark()); EXPECT_FALSE (single (62).getBookmark()); } },
        { { "Download edit memory from hardware" }, { 70 }, {}, true, [&] { EXPECT_EQ (single (70).getName(), MenuEntryWindow::nameIn (editBuffer)); } },
        { { "Upload patch to hardware" }, { 80 }, [&] { single (80).setName ("Up Going"); }, true, [&] { EXPECT_EQ (MenuEntryWindow::nameIn (f.synth.getSingle (1, 80)), "Up Going"); } },
        { { "Save Single file" }, { 90, 91 }, [&] { single (90).setName ("Saved One"); single (91).setName ("Saved Two"); }, true, [&] { EXPECT_TRUE (f.saves.getChildFile ("Saved One.sng").existsAsFile());
                EXPECT_TRUE (f.saves.getChildFile ("Saved Two.sng").existsAsFile()); } },
    };

    auto& list = f.programList();
    for (const auto& c : cases)
        f.run (c, list);
}

TEST (ListMenuEntries, SaveEntriesWriteTheActiveFileTypeIntoTheShownFolder)
{
    struct SaveCase
    {
        int list;
        int fileFilterId;
        const char* entry;
        const char* pattern;
    };
    constexpr int singleList = 0, multiList = 1, partList = 2;
    const SaveCase cases[] = {
        { singleList, 9, "Save Session file", "*.ssn" },
        { singleList, 12, "Save SysEx file", "*.syx" },
        { singleList, 15, "Save Collection file", "*.col" },
        { singleList, 16, "Save Midi file", "*.mid" },
        { singleList, 0, "Save Osc file", "*.osc" },
        { multiList, 8, "Save Multi file", "*.mul" },
        { multiList, 12, "Save SysEx file", "*.syx" },
        { multiList, 16, "Save Midi file", "*.mid" },
        { partList, 7, "Save Single file", "*.sng" },
        { partList, 11, "Save Channelstrip file", "*.chs" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.list) + " / " + juce::String (c.fileFilterId));
        MenuEntryWindow f (c.list == partList ? 2 : c.list);
        f.app().setActiveFileFilterId (c.fileFilterId);
        ASSERT_TRUE (f.savedFiles (c.pattern).isEmpty());

        const MenuEntryCase save { { c.entry }, { 3, 4 }, {}, true, [&] { EXPECT_FALSE (f.savedFiles (c.pattern).isEmpty()); } };
        f.run (save, c.list == partList ? f.partList() : f.programList());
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
        { { "Initialize" }, { 3 }, [&] { multi (3).setName ("Old Multi"); }, true, [&] { EXPECT_EQ (ProgramListFixture::dataOf (multi (3)), untouched); } },
        { { "Lock patch" }, { 4 }, {}, false, [&] { EXPECT_TRUE (multi (4).isLocked()); } },
        { { "Unlock patch" }, { 4 }, {}, false, [&] { EXPECT_FALSE (multi (4).isLocked()); } },
        { { "Bookmark" }, { 5 }, {}, false, [&] { EXPECT_TRUE (multi (5).getBookmark()); } },
        { { "Delete bookmark" }, { 5 }, {}, false, [&] { EXPECT_FALSE (multi (5).getBookmark()); } },
        { { "Download patch from hardware" }, { 6 }, {}, true, [&] { EXPECT_EQ (ProgramListFixture::dataOf (multi (6)), stored); } },
        { { "Upload patch to hardware" }, { 8 }, [&] { multi (8).setName ("Sent Multi"); }, true, [&] { EXPECT_EQ (f.synth.getMulti (1, 8), ProgramListFixture::dataOf (multi (8))); } },
        { { "Relink patch" }, { 9 }, [&] { juce::MemoryBlock data;
                source.getDataBlock (data);
                auto& part = f.ifc().getMultipartProgram (0, 9);
                part.replaceDataBlock (data, false);
                part.setComment ("found"); }, true, [&] { EXPECT_EQ (multi (9).getLinkedProgramBank (0), 300 / 128);
                EXPECT_EQ (multi (9).getLinkedProgramId (0), 300 % 128); } },
    };

    auto& list = f.programList();
    for (const auto& c : cases)
        f.run (c, list);
}

TEST (ListMenuEntries, MultipartListEntriesChangeThePartsOfTheActiveMulti)
{
    MenuEntryWindow f (2);
    auto part = [&] (int i) -> PX_MultipartProgram& { return f.ifc().getMultipartProgram (i, 0); };
    const auto untouched = ProgramListFixture::dataOf (part (15));
    const int groupsBefore = clipboardGroups::count (f.clipboard());
    auto& parts = f.parts();

    const MenuEntryCase cases[] = {
        { { "Initialize" }, { 1 }, [&] { part (1).setName ("Old Part"); }, false, [&] { EXPECT_EQ (ProgramListFixture::dataOf (part (1)), untouched); } },
        { { "Copy" }, { 2 }, [&] { part (2).setName ("Part Clip"); }, false, [&] { EXPECT_EQ (clipboardGroups::count (f.clipboard()), groupsBefore + 1); } },
        { { "Paste" }, { 3 }, {}, false, [&] { EXPECT_EQ (part (3).getName(), "Part Clip"); } },
        { { "Bookmark" }, { 4, 5 }, {}, false, [&] { EXPECT_TRUE (part (4).getBookmark()); EXPECT_TRUE (part (5).getBookmark()); } },
        { { "Delete bookmark" }, { 5 }, {}, false, [&] { EXPECT_TRUE (part (4).getBookmark()); EXPECT_FALSE (part (5).getBookmark()); } },
        { { "Copy patch to Single Manager" }, { 6 }, [&] { part (6).setName ("To Single");
                ASSERT_TRUE (f.selectRows (f.programList(), { 900 })); }, false, [&] { EXPECT_EQ (f.ifc().getSingleProgram (900).getName(), "To Single"); } },
        { { "Midi Input Splitter", "Split Ctrl Messages to selected Part" }, { 3, 5, 9 }, {}, false, [&] { EXPECT_EQ (parts.getNumInputSplitterTargets(), 3); } },
        { { "Midi Input Splitter", "Reset Midi Input Splitter" }, { 3 }, {}, false, [&] { EXPECT_EQ (parts.getNumInputSplitterTargets(), 0); } },
        { { "Make this Single patch the Compare Reference" }, { 7 }, {}, false, [&] { EXPECT_EQ (f.ifc().getProgramComparer().getCompareRefProgram(), &part (7)); } },
    };

    auto& list = f.partList();
    for (const auto& c : cases)
        f.run (c, list);
}

TEST (ListMenuEntries, FileMenuRenamesWithTheTypedNameAndSelectsAll)
{
    MenuEntryWindow f (0);
    f.app().setActiveFileFilterId (7);
    for (auto name : { "first.sng", "second.sng" })
        f.saves.getChildFile (name).replaceWithText ("x");

    auto* panel = f.editor().getFileManagerComponent();
    ASSERT_NE (panel, nullptr);
    auto& files = componentLookup::named<PX_FileListComponent> (*panel, "fileList");
    auto& model = f.ifc().getFileManager();
    auto relisted = [&] (int rows) {
        f.editor().sendSynchronousChangeMessage();
        return ProcessorHarness::pumpUntil ([&] { return model.getDirectoryList().getNumFiles() == rows && files.getNumRows() == rows; });
    };
    model.getDirectoryList().refresh();
    ASSERT_TRUE (relisted (2));
    files.updateContent();   // the list box may not yet have heard of the new listing

    // A right click on a file opens the file menu; "Select All" selects every file.
    ASSERT_TRUE (f.input.rightClick (files, MenuEntryWindow::rowSpot (files, 1)));
    ASSERT_TRUE (f.input.chooseFromMenu ({ "Select All" }));
    EXPECT_EQ (files.getNumSelectedFiles(), 2);

    // One file clicked, then "Rename" from its menu: the typed name replaces the old one.
    ASSERT_TRUE (f.input.click (files, MenuEntryWindow::rowSpot (files, 0)));
    ASSERT_EQ (files.getNumSelectedFiles(), 1);
    const auto chosen = files.getSelectedFile (0);
    ASSERT_TRUE (f.input.rightClick (files, MenuEntryWindow::rowSpot (files, 0)));
    ASSERT_TRUE (f.input.chooseFromMenu ({ "Rename" }));
    PX_Dialog* dialog = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (f.dialog())) != nullptr
                                                           && dialog->getNameEditor().hasKeyboardFocus (false); }))
        << "the rename dialog is up with the focus in its name";
    ASSERT_TRUE (f.input.type ("renamed"));
    EXPECT_EQ (dialog->getNameEditor().getText(), juce::String ("renamed"));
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
        const char* entry;
        const char* proposed;
    };
    const SaveNameCase cases[] = {
        // clang-format off
        { singleList, sysExFile,        0, 127, "Save SysEx file",      "Singles A000-A127" },
        { singleList, midiFile,       130, 135, "Save Midi file",       "Singles B002-B007" },
        { singleList, collectionFile,   8,   9, "Save Collection file", "Singles A008-A009" },
        { singleList, sysExFile,        5,   5, "Save SysEx file",      "Lonely" },            // one program keeps its own name
        { multiList,  sysExFile,        0,  31, "Save SysEx file",      "Multis 000-031" },
        { partList,   midiFile,         0,  15, "Save Midi file",       "Parts 01-16" },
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

        ASSERT_TRUE (f.openMenuOn (c.list == partList ? f.partList() : f.programList(), rows));
        ASSERT_TRUE (f.input.chooseFromMenu ({ c.entry }));

        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (f.ifc().getDialogHandler().getDialogComponent())) != nullptr; }));
        EXPECT_EQ (dialog->getNameEditor().getText(), c.proposed);
        EXPECT_TRUE (componentLookup::named<juce::Label> (*dialog, "Info").getText().contains (c.proposed)) << componentLookup::named<juce::Label> (*dialog, "Info").getText();

        ASSERT_TRUE (f.input.click (*dialog->getCancelButton()));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.dialog() == nullptr; }));
        EXPECT_TRUE (f.savedFiles ("*").isEmpty()) << "Cancel writes nothing";
    }
}

// A dialog that asks for a name, opened from a list's menu, takes what the user types once
// the menu has closed. The menu's window took the focus with the click on the entry; when the
// window gets the focus back (the keys come after that) it returns it to what had it before,
// behind the dialog, and the name field must take it back from there.
TEST (ListMenuEntries, ADialogOpenedFromTheMenuTakesTheTypedName)
{
    constexpr int singleFile = 7, sysExFile = 12;
    struct Case
    {
        int fileFilter;
        const char* entry;
        const char* typed;
    };

    for (const auto& c : { Case { singleFile, "Edit name or comment", "Zither" }, Case { sysExFile, "Save SysEx file", "Picked" } })
    {
        SCOPED_TRACE (c.entry);
        MenuEntryWindow f (0);
        f.app().setActiveFileFilterId (c.fileFilter);
        f.ifc().getSingleProgram (7).setName ("Banjo");

        ASSERT_TRUE (f.openMenuOn (f.programList(), { 7 }));
        ASSERT_TRUE (f.input.chooseFromMenu ({ c.entry }));
        PX_Dialog* dialog = nullptr;
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (dialog = dynamic_cast<PX_Dialog*> (f.dialog())) != nullptr; }));
        ASSERT_TRUE (f.input.type (c.typed));
        EXPECT_EQ (dialog->getNameEditor().getText(), juce::String (c.typed));

        f.answerOk();

        if (c.fileFilter == singleFile)
            EXPECT_EQ (f.ifc().getSingleProgram (7).getName().trimEnd(), juce::String (c.typed));
        else
            EXPECT_TRUE (f.saves.getChildFile (juce::String (c.typed) + ".syx").existsAsFile());
    }
}
