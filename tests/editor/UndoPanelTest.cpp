// The undo panel: its list box, layout, styling and stepping the program to an entry by
// selecting its row; a gallery picture of a history.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/EditorFixture.h"
#include "editor/WindowPictures.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "editor/panels/PX_UndoManagerComponent.h"
#include "editor/window/PX_BackgroundComposer.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_ComponentArray.h"
#include "controls/values/PX_Slider.h"
#include "core/queue/PX_Parameter.h"
#include "librarian/undo/PX_UndoCore.h"
#include "pages/base/HL_EditPage.h"
#include "librarian/undo/PX_UndoManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

namespace
{
    // Puts an undo panel on a processor harness without an editor window, so a test can size the
    // panel, style it and select rows directly. Single 5 is made active first because rename
    // records its history under program 5, and the list is expected to show that history.
    struct UndoPanelFixture
    {
        UndoPanelFixture()
        {
            harness.manager().activateSingleProgram (5);
            panel.setBounds (0, 0, 280, 540);
            list().setRowHeight (15);
        }

        PX_UndoManager& list() { return *panel.getUndoManager(); }
        PX_SingleProgram& single() { return harness.processor().getSingleProgram (5); }

        /** Records count name changes of the active Single: "Name 1" .. "Name count". */
        void rename (int count)
        {
            // This name is set without a record, so it is the state from before the first entry.
            // Undoing the whole history has to bring it back.
            single().setName ("Name 0");
            for (int i = 1; i <= count; ++i)
            {
                // The entry is recorded while the program still carries the old name; the call
                // itself is given just the new one. Keep the order: record first, then rename.
                harness.processor().getUndoCore().recordProgramNameChange (5, "Name " + juce::String (i), false);
                single().setName ("Name " + juce::String (i));
            }
            // A list box does not notice that its model has grown, so it has to be told to read
            // the row count again.
            list().updateContent();
        }

        ProcessorHarness harness;
        // Declared after the harness because its initialiser takes the processor, manager and look
        // and feel from it. Members are destroyed in reverse, so the panel goes before the objects
        // it was given.
        PX_UndoManagerComponent panel { 1000, harness.processor(), harness.manager(), harness.manager().getHLLookAndFeel() };
    };
}

TEST (UndoPanel, ShowsTheHistoryListAsItsOnlyChild)
{
    UndoPanelFixture f;
    EXPECT_EQ (f.panel.getName(), "UndoManagerComponent");
    EXPECT_TRUE (f.panel.isOpaque());
    ASSERT_EQ (f.panel.getNumChildComponents(), 1);
    EXPECT_EQ (f.panel.getChildComponent (0), static_cast<juce::Component*> (&f.list()));
    // The qualified call reads the component's own name, whatever getName the list's class may
    // declare.
    EXPECT_EQ (f.list().juce::Component::getName(), "UndoManagerListBox");
    EXPECT_TRUE (f.list().isVisible());
    EXPECT_EQ (f.list().getViewport()->getScrollBarThickness(), 9);
    EXPECT_FALSE (f.list().getViewport()->isHorizontalScrollBarShown());
    // The list starts 2 pixels in and is 6 smaller than the panel both ways: 280 - 6 = 274 and 540
    // - 6 = 534.
    EXPECT_EQ (f.list().getBounds(), juce::Rectangle<int> (2, 2, 274, 534));

    // With a height of 5 the same sum gives 5 - 6 = -1, and the list has to end up 0 high.
    f.panel.setSize (280, 5);
    EXPECT_EQ (f.list().getHeight(), 0);
}

TEST (UndoPanel, SelectingARowStepsTheProgramToThatEntry)
{
    UndoPanelFixture f;
    f.rename (3);
    ASSERT_EQ (f.list().getNumRows(), 4);   // newest first, "End of List" last

    // Three records give row 0 "Name 3", row 1 "Name 2", row 2 "Name 1" and row 3 the end, so row
    // r leaves "Name (3 - r)". The name is checked straight after the call, with no message loop
    // in between: the step has to happen inside selectRow.
    f.list().selectRow (3);
    EXPECT_EQ (f.single().getName(), "Name 0");
    EXPECT_FALSE (f.list().isRowDone (0));

    // Going up from the end redoes two entries. Row 1 now counts as done, while row 0 above it
    // stays undone.
    f.list().selectRow (1);
    EXPECT_EQ (f.single().getName(), "Name 2");
    EXPECT_FALSE (f.list().isRowDone (0));
    EXPECT_TRUE (f.list().isRowDone (1));

    f.list().selectRow (0);
    EXPECT_EQ (f.single().getName(), "Name 3");
    EXPECT_TRUE (f.list().isRowDone (0));
}

TEST (UndoPanel, SetImageStylesTheList)
{
    UndoPanelFixture f;
    auto& lf = f.harness.manager().getHLLookAndFeel();
    lf.setColourTheme (4);
    const auto background = windowPictures::backgroundForSize (lf, 0);
    // The clip is the part of the window picture at (912, 176), with the same 280 by 540 size as
    // the panel.
    f.panel.setImage (background.getClippedImage ({ 912, 176, 280, 540 }));

    auto& bar = f.list().getVerticalScrollBar();
    EXPECT_EQ (bar.findColour (juce::ScrollBar::backgroundColourId), lf.findColour (3));
    EXPECT_EQ (bar.findColour (juce::ScrollBar::trackColourId), lf.findColour (4));
    EXPECT_EQ (bar.findColour (juce::ScrollBar::thumbColourId), lf.findColour (5));
    // The list covers nearly the whole panel, so an opaque background here would hide the picture
    // handed to setImage.
    EXPECT_EQ (f.list().findColour (juce::ListBox::backgroundColourId), juce::Colours::transparentWhite);

    // Below the rows the panel shows its piece of the background.
    const auto picture = f.panel.createComponentSnapshot (f.panel.getLocalBounds());
    // Panel point (100, 530) is window point (912 + 100, 176 + 530) = (1012, 706). It lies inside
    // the list box, which ends at y = 536, so it also proves that the list lets the panel show
    // through.
    EXPECT_EQ (picture.getPixelAt (100, 530), background.getPixelAt (1012, 706));
}

TEST (UndoPanel, GalleryOfAHistoryInTheWindow)
{
    for (int theme : { 0, 4 })
    {
        EditorFixture f (0, theme);
        f.harness.manager().activateSingleProgram (5);
        auto& single = f.ifc().getSingleProgram (5);
        single.setName ("Init");
        const char* const names[] = { "Warm Pad", "Warm Pad 2", "Bright Pad", "Bright Pad 3", "Final Pad" };
        for (auto* name : names)
        {
            f.ifc().getUndoCore().recordProgramNameChange (5, name, false);
            single.setName (name);
        }

        auto* list = f.editor().undoList();
        ASSERT_NE (list, nullptr);
        f.editor().getPanelArea().makeComponentVisible (PX_Editor::undoPanel);
        list->updateContent();
        // Five records and the end make six rows. Selecting row 2, "Bright Pad", undoes the two
        // newest entries, so rows 0 and 1 are undone and rows 2 to 4 are done.
        list->selectRow (2);
        ProcessorHarness::pump (20);

        auto& panel = *f.editor().getPanelArea().findComponent (PX_Editor::undoPanel);
        ASSERT_GT (panel.getHeight(), 0);
        const auto picture = panel.createComponentSnapshot (panel.getLocalBounds());
        auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery").getChildFile ("undo_panel_theme" + juce::String (theme) + ".png");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // A JUCE file stream opens an existing file at its end, so a picture left from an earlier
        // run would stay in front of the new one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (picture, out);

        // Rows in effect are solid bars in theme colour 0; the undone ones are not.
        const auto ink = f.harness.manager().getHLLookAndFeel().findColour (0);
        const int h = list->getRowHeight();
        // Row 4 is "Warm Pad", the oldest entry, still done after row 2 was selected. The small
        // offsets step just inside the row's corner.
        EXPECT_EQ (picture.getPixelAt (list->getX() + 2, list->getY() + 4 * h + 1), ink) << "a done row";
        EXPECT_NE (picture.getPixelAt (list->getX() + 2, list->getY() + 1), ink) << "an undone row";
    }
}

TEST (UndoPanel, FollowsTheSingleDoubleClickedInTheList)
{
    EditorFixture f;
    auto& window = f.editor();
    // Components count as showing only inside a visible window that has a peer on the desktop.
    window.addToDesktop (0);
    window.setVisible (true);
    WindowInput input;
    auto& undo = f.ifc().getUndoCore();

    // A long history for Single 0, the one active from the start, and a short one for Single 3.
    auto& first = f.ifc().getSingleProgram (0);
    first.setName ("Name 0");
    for (int i = 1; i <= 60; ++i)
    {
        undo.recordProgramNameChange (0, "Name " + juce::String (i), false);
        first.setName ("Name " + juce::String (i));
    }

    auto& third = f.ifc().getSingleProgram (3);
    for (auto* name : { "Three A", "Three B" })
    {
        undo.recordProgramNameChange (3, name, false);
        third.setName (name);
    }

    ASSERT_TRUE (input.click (f.button ("btnUndoList")));
    auto* history = window.undoList();
    ASSERT_NE (history, nullptr);
    ASSERT_TRUE (window.getPanelArea().findComponent (PX_Editor::undoPanel)->isVisible()) << "the button shows the panel";

    // The rows the list box lays out, as the user sees them scroll.
    const auto rowsShown = [&] { return history->getViewport()->getViewedComponent()->getHeight() / history->getRowHeight(); };
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return rowsShown() == history->getNumRows(); }));
    const auto longHistory = rowsShown();
    ASSERT_GT (longHistory, 60);
    // The two histories must differ in length, or the row counts awaited below could match before
    // the panel has switched.
    ASSERT_LT (undo.getNumUndoActions (3), longHistory);

    // A double click on Single 3 in the list: the panel shows Single 3's history, row by row.
    auto& list = *window.getProgramManagerListBox();
    // Row 3 has to be on screen before its position is used as the spot to click.
    list.scrollToEnsureRowIsOnscreen (3);
    ASSERT_TRUE (input.doubleClick (list, list.getRowPosition (3, true).getCentre()));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.harness.manager().getActiveSingleProgramId() == 3; }));

    // Both counts are needed: the model may already answer for Single 3 while the list box still
    // has the long history's rows laid out.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return history->getNumRows() == undo.getNumUndoActions (3) && rowsShown() == history->getNumRows(); }))
        << rowsShown() << " rows laid out for a history of " << history->getNumRows() << "; Single 3 has " << undo.getNumUndoActions (3);

    for (int row = 0; row < history->getNumRows(); ++row)
        EXPECT_EQ (history->getRowDescription (row), undo.getDescription (3, row)) << row;
}

// A knob that stands in for another control while the vocoder or the reverb is on: its turn,
// a wheel notch through the window's peer, shows in the undo list under the name the page
// shows, not under the name of the control it stands in for.
TEST (UndoPanel, AVariantKnobsTurnShowsUnderTheNameThePageShows)
{
    struct Setting
    {
        int control, value;
    };

    struct Case
    {
        const char* modeButton;
        const char* pageButton;
        // Part 0 reads the history of the active Single; another value reads that of the active
        // Multi.
        int part;
        std::vector<Setting> settings;
        int knob;
        const char* shown;
    };

    // clang-format off
    const Case cases[] = {
        { "btnSingleMode", "btnFilter", 0, { { 167, 1 } },                      58,  "P-Change: Vocoder Band Quantity" },
        { "btnMultiMode",  "btnFilter", 1, { { 167, 1 } },                      58,  "P-Change Part 1: Vocoder Band Quantity" },
        { "btnSingleMode", "btnDelRev", 0, { { 112, 2 }, { 148, 0 } },          118, "P-Change: Reverb Damping" },
        { "btnSingleMode", "btnDelRev", 0, { { 112, 3 }, { 148, 0 }, { 117, 1 } }, 114, "P-Change: Reverb Pre-Delay" },
        { "btnSingleMode", "btnDelRev", 0, { { 112, 1 }, { 148, 0 } },          116, "P-Change: Delay Rate" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        EditorFixture f;
        auto& window = f.editor();
        window.addToDesktop (0);
        window.setVisible (true);
        WindowInput input;
        auto& manager = f.harness.manager();
        auto& undo = f.ifc().getUndoCore();

        ASSERT_TRUE (input.click (f.button (c.modeButton)));
        ASSERT_TRUE (input.click (f.button ("btnUndoList")));
        ASSERT_TRUE (input.click (f.button (c.pageButton)));
        auto* page = dynamic_cast<HL_EditPage*> (window.getPageArea().getViewedComponent());
        ASSERT_NE (page, nullptr);

        // Each setting that changes a value is a step of the history ("End of List" first).
        int before = 1;
        for (const auto& s : c.settings)
        {
            const auto vst = manager.findVstIndex (s.control, c.part, 0);
            // Read before the value is set, because a setting that already holds adds no step.
            // With two settings of which one differs, before ends at 1 + 1 = 2.
            before += (int) manager.getParameterValue (vst) != s.value ? 1 : 0;
            manager.setParameterValue (PX_Parameter ((juce::uint32) vst, s.value, EventType::viewEdit));
        }

        const int program = c.part == 0 ? manager.getActiveSingleProgramId() : manager.getActiveMultiProgramId();
        const auto pageShows = [&] {
            // One control can have several sub sets with their own display names; the page's
            // active one supplies the name compared here.
            return f.ifc().getControls().ctrlProperties.getSubSet (manager.findVstIndex (c.knob, c.part, 0), page->getActiveSubSet ((unsigned short) c.knob)).getDisplayName();
        };
        // The page may build the knob anew as it switches to the variant: looked up each time.
        PX_Slider* knob = nullptr;
        // Waits for the settings' steps as well as the new name; a late step would otherwise be
        // counted as the knob's turn. The ": " makes the whole name match, not just its ending.
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] {
            knob = page->findControl ((unsigned short) c.knob);
            return undo.getNumUndoActions (program) == before && knob != nullptr && knob->isShowing()
                   && juce::String (c.shown).endsWith (": " + pageShows());
        }))
            << "the page shows " << pageShows();

        const auto value = knob->getMidiValue();
        // A knob at its maximum is turned down instead, since a notch up would change nothing and
        // record no step.
        ASSERT_TRUE (input.wheel (*knob, knob->getLocalBounds().getCentre(), value < knob->getMidiMaximum() ? 0.1f : -0.1f));
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return undo.getNumUndoActions (program) == before + 1; })) << "the turn is a step";

        auto* history = window.undoList();
        ASSERT_NE (history, nullptr);
        ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return history->getNumRows() == before + 1; }));
        // Row 0 is the newest entry, so this is the turn just made.
        EXPECT_EQ (history->getRowDescription (0), juce::String (c.shown));
    }
}
