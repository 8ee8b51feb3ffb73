// Loading a session replaces the programs a compare reference points at, so it ends compare
// mode; a session file that is refused replaces nothing and leaves compare mode as it was.

#include "librarian/files/FileReaderFixture.h"

#include "controls/values/HL_SingleReferenceControl.h"
#include "editor/window/PX_Editor.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "editor/panels/PX_FileListComponent.h"
#include "editor/panels/PX_FileManagerComponent.h"
#include "librarian/files/PX_FileManager.h"
#include "services/dialogs/PX_Dialog.h"
#include "support/ComponentLookup.h"
#include "support/JobReports.h"
#include "support/WindowInput.h"

using namespace fileFixtures;

TEST_F (FileReaderTest, LoadingASessionEndsCompareMode)
{
    auto& comparer = processor().getProgramComparer();

    FileBytes oldLayout;
    oldLayout.i32 (300).u8 (0);
    for (int i = 0; i < 1024; ++i)
        record (oldLayout, program (i), "", false).u8 (0);

    juce::MemoryBlock binary;
    processor().getApplicationManager().getSessionDataAsBinary (binary);
    FileBytes newLayout;
    newLayout.i32 (500).u8 (0).raw (binary);

    FileBytes damaged;
    damaged.i32 (500).u8 (0).i32 (1024).fill (40, 1);

    struct Case
    {
        const char* name;
        const FileBytes* bytes;
        bool loads;
    };
    const Case cases[] = {
        { "old.ssn", &oldLayout, true },
        { "new.ssn", &newLayout, true },
        { "damaged.ssn", &damaged, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reader().setLoadMultis (false);   // the old layout fixture holds Singles alone
        comparer.setProgramToCompare (&processor().getSingleProgram (3));
        comparer.setSingleCompareReference (&processor().getSingleProgram (7));
        ASSERT_TRUE (comparer.isComparing());

        const auto text = load (nullptr, { write (c.name, *c.bytes) }, 9);
        EXPECT_EQ (text.isEmpty(), c.loads) << text;
        EXPECT_EQ (comparer.isComparing(), ! c.loads);

        // The reference itself stays known, so the user can switch compare on again.
        EXPECT_EQ (comparer.getCompareRefProgram(), &processor().getSingleProgram (7));
    }
}

TEST_F (FileReaderTest, TheWindowsCompareButtonGoesOffWhenASessionLoads)
{
    struct OpenWindow
    {
        explicit OpenWindow (PX_AudioProcessor& p) : processor (p), editor (p.createEditorIfNeeded()) {}
        ~OpenWindow() { processor.editorBeingDeleted (editor.get()); }
        PX_AudioProcessor& processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    } open (processor());

    auto* window = dynamic_cast<PX_Editor*> (open.editor.get());
    ASSERT_NE (window, nullptr);
    window->addToDesktop (0);
    window->setVisible (true);
    WindowInput input;
    auto* compareButton = window->getCompareField().getRowButton (0);
    ASSERT_NE (compareButton, nullptr);
    auto& list = *window->getProgramManagerListBox();
    const auto rowSpot = [] (juce::ListBox& l, int row) {
        l.scrollToEnsureRowIsOnscreen (row);
        return l.getRowPosition (row, true).getCentre();
    };

    // Single 3 made the one being edited with a double click, Single 7 made the reference
    // from its row's menu: the window's compare button lights.
    ASSERT_TRUE (input.doubleClick (list, rowSpot (list, 3)));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return processor().getApplicationManager().getActiveSingleProgramId() == 3; }));
    ASSERT_TRUE (input.click (list, rowSpot (list, 7)));
    ASSERT_TRUE (input.rightClick (list, rowSpot (list, 7)));
    ASSERT_TRUE (input.chooseFromMenu ({ "Make this Single patch the Compare Reference" }));
    auto& comparer = processor().getProgramComparer();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return compareButton->isEnabled() && compareButton->getToggleState(); }));

    // A session file double-clicked in the file browser, which lists the session files of
    // its folder, and its question answered with OK: the session loads with its Multis.
    juce::MemoryBlock binary;
    processor().getApplicationManager().getSessionDataAsBinary (binary);
    FileBytes file;
    file.i32 (500).u8 (0).raw (binary);
    const auto folder = harness.folder().getChildFile ("sessions");
    folder.createDirectory();
    const auto session = write ("sessions/live.ssn", file);
    ASSERT_TRUE (input.click (componentLookup::named<PX_ShapeButton> (*window, "btnShowSession")));
    auto& browser = processor().getFileManager();
    browser.setRoot (folder);
    auto& files = componentLookup::named<PX_FileListComponent> (*window->getFileManagerComponent(), "fileList");
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
        return browser.getCurrentFolder() == folder && browser.getDirectoryList().getNumFiles() == 1 && files.getNumRows() == 1
               && browser.getDirectoryList().getFile (0) == session;
    }));
    ASSERT_TRUE (input.doubleClick (files, rowSpot (files, 0)));
    PX_Dialog* question = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (question = dynamic_cast<PX_Dialog*> (processor().getDialogHandler().getDialogComponent())) != nullptr && question->isShowing(); }));
    JobReports reads (reader());
    ASSERT_TRUE (input.click (*question->getOkButton()));

    // The question closes once the session has loaded whole.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reads.allDone > 0 && ! processor().getDialogHandler().isDialogUpOrPending(); }));
    EXPECT_TRUE (reads.failed.empty());
    EXPECT_EQ (processor().getApplicationManager().getActiveSessionName(), "live");
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! compareButton->getToggleState(); }));
    EXPECT_FALSE (comparer.isComparing());
}
