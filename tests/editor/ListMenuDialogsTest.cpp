// A program list's popup menu and the dialogs it opens, reached as the user reaches them:
// the window on the virtual screen, a right click on a row through the window's peer, the
// menu entry clicked by its text through the menu's own peer, and the keys and the dialog's
// OK through the window's peer again.

#include <gtest/gtest.h>
#include <memory>

#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/dialogs/PX_InfoBox.h"
#include "core/texts/lumoHLStringDefs.h"
#include "support/ComponentLookup.h"
#include "support/JobReports.h"
#include "support/ProcessorHarness.h"
#include "support/SysexJobBarrier.h"
#include "support/VirtualMidi.h"
#include "support/WindowInput.h"

namespace
{
    /** The window on the virtual screen over an instance with no MIDI port chosen. */
    struct ListMenuWindow
    {
        ProcessorHarness harness;
        std::unique_ptr<PX_Editor> window;
        WindowInput input;

        ListMenuWindow()
        {
            harness.manager().setEditMode (0);
            window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
            window->addToDesktop (0);
            window->setVisible (true);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->isShowing() && window->getPeer() != nullptr; }));
        }

        ~ListMenuWindow()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            dialogs().killDialog();
            harness.processor().editorBeingDeleted (window.get());
            window.reset();
            ProcessorHarness::pump (10);
        }

        PX_AudioProcessor& processor() { return harness.processor(); }
        PX_DialogHandler& dialogs() { return processor().getDialogHandler(); }
        PX_ProgramManagerListBox& list() { return *window->getProgramManagerListBox(); }

        /** The row clicked, as the user picks it, then right-clicked for its menu. The first
            click also gives the window the focus, which a menu opened before it would lose. */
        void rightClickRow (int row)
        {
            list().scrollToEnsureRowIsOnscreen (row);
            const auto spot = list().getRowPosition (row, true).getCentre();
            ASSERT_TRUE (input.click (list(), spot));
            ASSERT_TRUE (input.rightClick (list(), spot));
        }

        /** Clicks into a field until it has the keyboard focus, as a user clicks again into a
            field that shows no caret: while a popup menu's window goes away, the window system
            may move the focus once more after the first click. The caret then stands where
            the click put it, or the whole text is selected when the click gave the field its
            focus. */
        void clickIntoField (juce::Component& field, juce::Point<int> local)
        {
            for (int attempt = 0; attempt == 0 || (attempt < 5 && ! field.hasKeyboardFocus (true)); ++attempt)
            {
                ASSERT_TRUE (input.click (field, local));
                ProcessorHarness::pumpUntil ([&] { return field.hasKeyboardFocus (true); }, 1000);
            }

            ASSERT_TRUE (field.hasKeyboardFocus (true));
        }

        PX_Dialog* openDialog()
        {
            PX_Dialog* dialog = nullptr;
            ProcessorHarness::pumpUntil ([&] {
                dialog = dynamic_cast<PX_Dialog*> (dialogs().getDialogComponent());
                return dialog != nullptr && dialog->isShowing();
            },
                                         5000);
            return dialog;
        }
    };
}

// The synthesizer's names fill their ten characters with spaces. The rename field shows the
// name without them, so typing at its end appends; OK on the name as shown changes nothing.
TEST (ListMenuDialogs, RenameShowsTheNameWithoutItsPaddingSoTypingAppends)
{
    ListMenuWindow w;
    auto& banjo = w.processor().getSingleProgram (5);
    auto& flute = w.processor().getSingleProgram (6);
    banjo.setName ("Banjo     ");
    flute.setName ("Flute     ");
    ProcessorHarness::pump (0);   // the list hears of the new names (posted notices) before the user looks

    w.rightClickRow (5);
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Edit name or comment" }));
    auto* dialog = w.openDialog();
    ASSERT_NE (dialog, nullptr);
    auto& field = dialog->getNameEditor();
    EXPECT_EQ (field.getText(), "Banjo");

    // Into the field, to its end, and "2" lands after the name. (A click that gives the
    // field the focus selects its whole text; the End key ends the selection at the end.)
    w.clickIntoField (field, { field.getWidth() - 3, field.getHeight() / 2 });
    ASSERT_TRUE (w.input.press (juce::KeyPress (juce::KeyPress::endKey)));
    ASSERT_TRUE (w.input.type ("2"));
    EXPECT_EQ (field.getText(), "Banjo2");
    ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return banjo.getName() == "Banjo2"; }, 5000)) << banjo.getName();
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.dialogs().getDialogComponent() == nullptr; }, 5000));

    // OK on a name left as shown keeps the program as it was: no change, no undo entry.
    const int undoBefore = w.processor().getUndoCore().getNumUndoActions (6);
    w.rightClickRow (6);
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Edit name or comment" }));
    dialog = w.openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getNameEditor().getText(), "Flute");
    ASSERT_TRUE (w.input.click (*dialog->getOkButton()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return w.dialogs().getDialogComponent() == nullptr; }, 5000));
    EXPECT_EQ (flute.getName(), "Flute     ");
    EXPECT_EQ (w.processor().getUndoCore().getNumUndoActions (6), undoBefore);
}

// Without a data output nothing can reach the synthesizer: the download asks no question that
// leads nowhere, says so and where to choose the port, and leaves no job behind.
TEST (ListMenuDialogs, DownloadWithoutADataPortSaysWhereToChooseOne)
{
    ListMenuWindow w;
    auto& dumps = w.processor().getSysexDumpManager();
    ASSERT_LT (w.processor().getSettings().getDataMidiOutputId(), 0) << "no port is chosen";
    JobReports reports (dumps.getJobThread());

    w.rightClickRow (3);
    ASSERT_TRUE (w.input.chooseFromMenu ({ "Download patch from hardware" }));

    PX_InfoBox* box = nullptr;
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (box = dynamic_cast<PX_InfoBox*> (w.dialogs().getDialogComponent())) != nullptr; }, 5000))
        << "the user is told";
    const auto shown = componentLookup::named<juce::Label> (*box, "Info").getText();
    EXPECT_EQ (shown, lumoHLStringDefs::gNoDataOutputError.replace ("\r", "\n")) << "the text with its line breaks";
    EXPECT_TRUE (shown.contains ("Settings page"));

    // Nothing ran: once the job thread has worked off all it was given, the only report is
    // that of the job that marks the end of it.
    ASSERT_TRUE (sysexJobBarrier::waitForQueuedJobs (dumps, VirtualMidiRecorder::drainMarkerMessage()));
    ASSERT_EQ (reports.done.size(), 1u);
    EXPECT_EQ (reports.done[0].getText(), sysexJobBarrier::markerText);
    EXPECT_TRUE (reports.failed.empty());
    EXPECT_EQ (reports.allDone, 1);

    // No job stays behind: once a port is chosen, a start finds nothing to ask about.
    w.dialogs().killDialog();
    auto& devices = w.processor().getMidiDeviceManager();
    ASSERT_TRUE (w.harness.manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0));
    dumps.startProgramDownloadJobs (true);
    EXPECT_EQ (dumps.getNumJobsAwaitingAnswer(), 0);
    EXPECT_FALSE (w.dialogs().isDialogUpOrPending());
}
