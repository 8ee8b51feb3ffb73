// The list models take what the window's views show only as the window pushes it in: with a
// window, the selection of the view that shows the model; without one, nothing, so the model
// keeps the selection it was given last.

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/window/PX_Editor.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/lists/PX_ListViewLink.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

namespace
{
    // Each value v becomes the half-open range [v, v + 1). SparseSet merges neighbouring ranges,
    // so { 2, 3 } is held as the one range 2 to 4 and compares equal to a selection that was added
    // in one go.
    juce::SparseSet<int> rowSet (std::initializer_list<int> values)
    {
        juce::SparseSet<int> set;
        for (auto v : values)
            set.addRange ({ v, v + 1 });
        return set;
    }

    /** A window stand-in whose three views hold different selections, so a model that asks
        for the wrong view shows it. */
    struct ViewsWithSelections final : PX_ListViewLink
    {
        // No row occurs in two of these sets, and none of them holds row 1 or row 6, which the
        // tests set by hand. A selection from the wrong view therefore cannot match by chance.
        juce::SparseSet<int> programList = rowSet ({ 2, 3 }), partList = rowSet ({ 4 }), clipboardList = rowSet ({ 5, 7 });
        double scrollPosition = 42.0;

        void pushProgramListSelection (PX_ProgramManager& model) override { model.setSelectedItems (programList); }
        void pushPartListSelection (PX_ProgramManager& model) override { model.setSelectedItems (partList); }
        void pushClipboardSelection (PX_ProgramManager& model) override { model.setSelectedItems (clipboardList); }
        void pushProgramListScrollPosition (PX_ProgramManager& model, int editMode) override
        {
            // The same position is pushed for whatever mode is asked, so a mode that still reads
            // 0.0 afterwards was turned down by the model or never asked for.
            model.setVerticalListBoxPosition (editMode, scrollPosition);
        }
    };
}

TEST (ListViewLink, EachModelTakesTheSelectionOfItsOwnViewAndKeepsItsOwnWithoutAWindow)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    ViewsWithSelections views;

    struct Case
    {
        const char* list;
        // The getters return different manager types, so each lambda names the base reference as
        // its return type. A deduced return type would drop the reference and return a copy
        // instead of the processor's own model.
        std::function<PX_ProgramManager&()> model;
        juce::SparseSet<int> pushed;
    };
    const Case cases[] {
        { "Single", [&]() -> PX_ProgramManager& { return processor.getSingleProgramManager(); }, views.programList },
        { "Multi", [&]() -> PX_ProgramManager& { return processor.getMultiProgramManager(); }, views.programList },
        { "Multipart", [&]() -> PX_ProgramManager& { return processor.getMultipartManager(); }, views.partList },
        { "Clipboard", [&]() -> PX_ProgramManager& { return processor.getClipboardManager(); }, views.clipboardList },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.list);
        auto& model = c.model();
        model.setSelectedItems (rowSet ({ 1 }));

        model.selectedRowsChanged (1);
        EXPECT_EQ (model.getSelectedSet(), rowSet ({ 1 })) << "no window: the last selection stays";

        model.setListViewLink (&views);
        model.selectedRowsChanged (1);
        EXPECT_EQ (model.getSelectedSet(), c.pushed);

        // The model goes on using the link between calls, so it is taken back before views goes
        // out of scope. Row 6 is in no view's set, so a late push would replace it and fail the
        // check.
        model.setListViewLink (nullptr);
        model.setSelectedItems (rowSet ({ 6 }));
        model.selectedRowsChanged (6);
        EXPECT_EQ (model.getSelectedSet(), rowSet ({ 6 })) << "the link taken back pushes nothing more";
    }
}

TEST (ListViewLink, ScrollPositionIsCachedOnlyWhileAWindowPushesIt)
{
    ProcessorHarness harness;
    auto& singles = harness.processor().getSingleProgramManager();
    ViewsWithSelections views;

    // Without a link there is nobody to push a position, so mode 1 keeps its initial 0.0.
    singles.cacheVerticalListBoxPosition (1);
    EXPECT_EQ (singles.getVerticalListBoxPosition (1), 0.0);

    singles.setListViewLink (&views);
    // Mode 1 is left out, so its 0.0 below still reflects the call made without a link. Mode 3 is
    // asked for and must read 0.0 all the same, while 0 and 2 take the pushed 42.0.
    for (int mode : { -1, 0, 2, 3 })
        singles.cacheVerticalListBoxPosition (mode);
    singles.setListViewLink (nullptr);

    const std::pair<int, double> expectations[] { { 0, 42.0 }, { 1, 0.0 }, { 2, 42.0 }, { 3, 0.0 } };
    for (const auto& [mode, expected] : expectations)
        EXPECT_EQ (singles.getVerticalListBoxPosition (mode), expected) << mode;
}

TEST (ListViewLink, TheOpenWindowPushesItsProgramListSelectionAndAClosedOneNothing)
{
    ProcessorHarness harness;
    auto& singles = harness.processor().getSingleProgramManager();
    // createEditorIfNeeded() hands the editor over to the caller, so the test owns it and has to
    // close it itself further down.
    std::unique_ptr<juce::AudioProcessorEditor> editor (harness.processor().createEditorIfNeeded());
    auto* window = dynamic_cast<PX_Editor*> (editor.get());
    ASSERT_NE (window, nullptr);
    window->addToDesktop (0);
    window->setVisible (true);
    // Showing a window needs the message loop to run, so the test pumps it until the window is up
    // and has a native peer; the clicks depend on both.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return window->isShowing() && window->getPeer() != nullptr; }));

    // A click and a shift-click on the rows: the view tells its model, the model asks the
    // window, the window pushes the view's rows.
    WindowInput input;
    auto& list = *window->getProgramManagerListBox();
    // The plain click selects row 3 and makes it the anchor, and the shift-click extends the
    // selection to row 4. Row positions are taken relative to the list component, the same
    // component the click is aimed at.
    ASSERT_TRUE (input.click (list, list.getRowPosition (3, true).getCentre()));
    ASSERT_TRUE (input.click (list, list.getRowPosition (4, true).getCentre(), juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (singles.getSelectedSet(), rowSet ({ 3, 4 }));

    // The order matters: the processor must forget its active editor while the pointer is still
    // valid, and JUCE asserts in the editor's destructor if it has not been told.
    window->removeFromDesktop();
    harness.processor().editorBeingDeleted (editor.get());
    editor.reset();

    // This call would reach a destroyed window if the model still held its link, so it checks that
    // closing took the link back as well as that the selection stayed.
    singles.selectedRowsChanged (0);
    EXPECT_EQ (singles.getSelectedSet(), rowSet ({ 3, 4 })) << "the closed window pushes nothing";
}
