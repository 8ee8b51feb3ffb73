// Loading a session replaces the programs a compare reference points at, so it ends compare
// mode; a session file that is refused replaces nothing and leaves compare mode as it was.

#include "librarian/files/FileReaderFixture.h"

#include "controls/values/HL_SingleReferenceControl.h"
#include "editor/window/PX_Editor.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "services/dialogs/PX_Dialog.h"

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
    auto* compareButton = window->getCompareField().getRowButton (0);
    ASSERT_NE (compareButton, nullptr);

    // Single 3 being edited, Single 7 made the reference (as the list's menu does): the
    // window's compare button lights.
    auto& comparer = processor().getProgramComparer();
    comparer.setProgramToCompare (&processor().getSingleProgram (3));
    comparer.setSingleCompareReference (&processor().getSingleProgram (7));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return compareButton->isEnabled() && compareButton->getToggleState(); }));

    // A session is loaded, with its Multis, as the file browser loads it: the session
    // question answered Ok.
    juce::MemoryBlock binary;
    processor().getApplicationManager().getSessionDataAsBinary (binary);
    FileBytes file;
    file.i32 (500).u8 (0).raw (binary);
    reader().createAndAddFileReadJob (nullptr, { write ("live.ssn", file) }, 9);
    reader().startSessionReadJob();
    auto* dialog = reader().getListener().getDialog();
    ASSERT_NE (nullptr, dialog);
    reader().getListener().buttonClicked (dialog->getOkButton());

    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return processor().getApplicationManager().getActiveSessionName() == "live"
                                                           && ! reader().isRunning(); }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! compareButton->getToggleState(); }));
    EXPECT_FALSE (comparer.isComparing());
}
