/*
 * Drives the program list view through a fixture that supplies the view, its models and synthetic
 * mouse events. A test attaches a model with setModel, sends it messages, row steps or presses,
 * then reads back what changed: the selection, the drop target row, the help index, the search
 * marks or the menu counter. The order of calls matters, because activating a program before the
 * model is attached decides the first selection. Where hover help, searches or notices are
 * checked, the message loop is pumped before the result is read.
 */
#include "editor/ListViewFixture.h"

#include "core/bus/PX_Message.h"

namespace
{
    // The row travels as the message's second argument and the value as its third. The view's
    // handler is called directly, so the selection can be read straight after without pumping.
    void post (PX_ProgramManagerListBox& list, int row, float value)
    {
        list.handleMessage (PX_Message (1, row, value));
    }
}

TEST (ProgramManagerListBox, ModelExchangeSetsHelpIndexAndTheRememberedSelection)
{
    ListViewFixture f;
    // Two different numbers, so a selection carried over from the Single model can't pass for the
    // one the Multi model should give.
    f.app().activateSingleProgram (7);
    f.app().activateMultiProgram (4);

    f.view.setModel (&f.singles());
    EXPECT_EQ (f.view.getHelpIndex(), 1);
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 7 })) << "nothing remembered: the active Single";

    f.view.setModel (&f.multis());
    EXPECT_EQ (f.view.getHelpIndex(), 2);
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 4 }));

    f.view.setModel (&f.clipboard());
    EXPECT_EQ (f.view.getHelpIndex(), 7);

    // Detaching the model has to leave the view empty as well: row 4 was selected under the Multi
    // model a moment ago, and the last check expects no selected rows.
    f.view.setModel (nullptr);
    EXPECT_EQ (f.view.getDropTargetRow(), 0) << "no model, no drop target";
    f.view.scrollToItem (3);
    f.view.selectNextUpperRow();
    post (f.view, 2, 1.0f);
    EXPECT_EQ (f.view.getNumSelectedRows(), 0) << "nothing needs a model and nothing happens without one";
}

TEST (ProgramManagerListBox, RowSelectionMessagesAreCheckedAndMoveTheDropTarget)
{
    ListViewFixture f;
    f.app().activateSingleProgram (0);
    f.view.setModel (&f.singles());

    struct Case
    {
        int row;
        float value;
        std::vector<int> expected;
        const char* what;
    };
    // The cases run in order on one view, so an expected list is also the starting state of the
    // next case. Row 40 is taken alone, 42 joins it, and from there the list stays at 40 and 42.
    // The third case is the subtle one: value 1 would normally reduce the selection to 40, but 40
    // is already the first selected row. Valid rows are 0 to 1023, so 1024 is the first one past
    // the end.
    const Case cases[] = {
        { 40, 1.0f, { 40 }, "value 1 selects the row alone" },
        { 42, 0.0f, { 40, 42 }, "value 0 adds the row" },
        { 40, 1.0f, { 40, 42 }, "the first selected row again changes nothing" },
        { 50, 0.5f, { 40, 42 }, "any other value does nothing" },
        { -1, 1.0f, { 40, 42 }, "a negative row is refused" },
        { 1024, 1.0f, { 40, 42 }, "a row past the list is refused" },
        { 1 << 30, 0.0f, { 40, 42 }, "a huge row is refused" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        post (f.view, c.row, c.value);
        EXPECT_EQ (ListViewFixture::selectionOf (f.view), c.expected);
    }

    // 42 was the last accepted row. The repeated 40, the ignored 50 and the refused rows came
    // later and must not have moved the target.
    EXPECT_EQ (f.singles().getDropTargetRow(), 42) << "every selection moves the drop target row";
}

TEST (ProgramManagerListBox, NextRowsStayInsideTheList)
{
    ListViewFixture f;
    f.app().activateMultiProgram (127);
    f.view.setModel (&f.multis());

    // Upper means the next higher row number, not the row above on screen: from 127, the last
    // Multi, there is nowhere to go, while further down the same call goes from 0 to 1.
    f.view.selectNextUpperRow();
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 127 }));

    // The third argument deselects the other rows, so the step down starts from row 0 alone.
    f.view.selectRow (0, false, true);
    f.view.selectNextLowerRow();
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 0 }));

    f.view.selectNextUpperRow();
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 1 }));
    EXPECT_EQ (f.multis().getDropTargetRow(), 1);
}

TEST (ProgramManagerListBox, ScrollsToBanksAndActiveItemsWithoutDividingByZero)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());

    // Banks hold 128 programs, so bank 2 begins at row 2 * 128 = 256.
    f.view.scrollToSingleBank (2);
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 256 }));
    // With true the position is relative to the view itself, which makes it comparable with the
    // local bounds.
    const auto rowArea = f.view.getRowPosition (256, true);
    EXPECT_TRUE (f.view.getLocalBounds().contains (rowArea.getCentre())) << "bank C's first row is on screen";

    f.view.scrollToItem (1024);
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 256 })) << "a row past the list is refused";

    // A list tall enough for every Multi: nothing to scroll.
    f.view.setModel (&f.multis());
    // The view is 50 pixels taller than its 128 rows, so the scrollable distance is not positive
    // and a scroll proportion has nothing to divide by. Row 100 must still be selected and the
    // position stay at 0.
    f.view.setSize (300, 128 * ListViewFixture::rowHeight + 50);
    f.view.scrollToItem (100);
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 100 }));
    EXPECT_EQ (f.view.getVerticalPosition(), 0.0);

    f.app().setEditMode (1);
    f.app().activateMultiProgram (12);
    f.view.scrollToActiveItem();
    EXPECT_EQ (ListViewFixture::selectionOf (f.view), std::vector<int> ({ 12 }));
}

TEST (ProgramManagerListBox, SearchMarksSitAlongTheScrollBar)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());
    EXPECT_TRUE (f.view.createSearchMarks().isEmpty()) << "no search, no marks";

    // The first and the last row match, so the bounds of the marks span the whole track. The
    // search text is lower case while the names start with a capital: matching ignores case.
    f.ifc().getSingleProgram (0).setName ("Zqxfirst");
    f.ifc().getSingleProgram (1023).setName ("Zqxlast");
    f.singles().setItemTextToSearch ("zqx");
    ProcessorHarness::pump (20);

    const auto marks = f.view.createSearchMarks();
    ASSERT_FALSE (marks.isEmpty());

    const float b = (float) f.view.getLookAndFeel().getScrollbarButtonSize (f.view.getVerticalScrollBar());
    const float H = (float) f.view.getHeight();
    const float w = (float) f.view.getVisibleRowWidth();
    // The track between the scroll bar's buttons is H - 2b high and is split into 1024 steps, with
    // half a pixel of mark on either side of a row's position. With H = 420 and b = 10 a step is
    // 400 / 1024 = 0.39, so the marks run from 9.5 to 410 - 0.39 + 0.5 = 410.11.
    const auto box = marks.getBounds();
    EXPECT_NEAR (box.getY(), b - 0.5f, 0.01f) << "row 0 at the top";
    EXPECT_NEAR (box.getBottom(), H - b - (H - 2.0f * b) / 1024.0f + 0.5f, 0.01f) << "row 1023 just above the bottom button";
    EXPECT_NEAR (box.getX(), 0.97f * w, 0.01f);
    EXPECT_NEAR (box.getRight(), 0.99f * w, 0.01f);

    // Every row on screen: no scroll bar, no marks.
    f.view.setSize (300, 1024 * ListViewFixture::rowHeight + 10);
    EXPECT_TRUE (f.view.createSearchMarks().isEmpty());
}

TEST (ProgramManagerListBox, RightClicksOpenTheMenuOfTheRowOrNone)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());
    // The row is laid out for the current width before its boxes are read; the presses below aim
    // at those boxes.
    f.singles().preRenderItemPath (f.view.getVisibleRowWidth(), ListViewFixture::rowHeight);
    f.ifc().getSingleProgram (3).addLinkedProgramId (5);
    const auto linkBox = f.singles().getRowGeometry().linkBox;
    const auto nameBox = f.singles().getRowGeometry().nameText;

    ListViewFixture::pressRow (f.view, 3, linkBox.getCentreX(), ListViewFixture::rightButton());
    ASSERT_EQ (f.view.menusShown, 1);
    EXPECT_NE (findSubMenu (f.view.lastMenu, "Used in:"), nullptr) << "the dependency menu on the link box";

    ListViewFixture::pressRow (f.view, 3, nameBox.getCentreX(), ListViewFixture::rightButton());
    ASSERT_EQ (f.view.menusShown, 2);
    EXPECT_TRUE (findMenuItem (f.view.lastMenu, 24).present) << "the Single list menu elsewhere";

    ListViewFixture::pressRow (f.view, 3, nameBox.getCentreX(), ListViewFixture::leftButton());
    EXPECT_EQ (f.view.menusShown, 2) << "a left click opens no menu";

    // A press on the scroll bar.
    const auto e = ListViewFixture::mouseEvent (f.view, { (float) f.view.getWidth() - 2.0f, 100.0f }, ListViewFixture::rightButton());
    f.view.mouseDown (e);
    EXPECT_EQ (f.view.menusShown, 2) << "the scroll bar opens no menu";
}

TEST (ProgramManagerListBox, HoverHelpFollowsTheRowLayout)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());
    BusRecorder help;
    f.view.addHelpIndexListener (&help);
    f.singles().preRenderItemPath (f.view.getVisibleRowWidth(), ListViewFixture::rowHeight);
    const auto& r = f.singles().getRowGeometry();

    auto hover = [&] (float x) {
        // Moves the clock the view reads on by 200, so that successive hovers are apart in time. A
        // failed ASSERT below leaves this lambda, not the test.
        f.view.clock += 200;
        auto* row = ListViewFixture::rowComponent (f.view, 2);
        ASSERT_NE (row, nullptr);
        f.view.mouseMove (ListViewFixture::mouseEvent (*row, { x, 5.0f }, {}));
        ProcessorHarness::pump (10);
    };

    hover (r.blockCopyButton.getCentreX());
    EXPECT_TRUE (help.ints.empty()) << "hidden block-copy buttons send no help at all";

    hover (r.editBox.getCentreX());
    hover (r.linkBox.getCentreX());
    hover (r.nameText.getCentreX());
    // The edit box and the link box have help numbers of their own; the name falls back to 1, the
    // index of the Single list itself.
    EXPECT_EQ (help.ints, std::vector<int> ({ 52, 53, 1 }));

    f.singles().setBlockLoadButtonsVisibility (true);
    // Showing the buttons changes the row layout, so it is computed again before the button's
    // position is taken.
    f.singles().preRenderItemPath (f.view.getVisibleRowWidth(), ListViewFixture::rowHeight);
    hover (f.singles().getRowGeometry().blockCopyButton.getCentreX());
    EXPECT_EQ (help.ints.back(), 51);
    // The recorder is destroyed before the fixture, so it has to leave the view's listeners first.
    f.view.removeHelpIndexListener (&help);
}

TEST (ProgramManagerListBox, EnteringARowShowsItsComment)
{
    ListViewFixture f;
    f.view.setModel (&f.singles());
    BusRecorder bus;
    f.singles().addMessageListener (&bus);
    f.ifc().getSingleProgram (4).setComment ("warm pad");

    auto* row = ListViewFixture::rowComponent (f.view, 4);
    ASSERT_NE (row, nullptr);
    f.view.mouseEnter (ListViewFixture::mouseEvent (*row, { 20.0f, 5.0f }, {}));
    ProcessorHarness::pump (20);
    f.singles().removeMessageListener (&bus);

    EXPECT_EQ (bus.texts, juce::StringArray ({ "warm pad" }));
}

TEST (ProgramManagerListBox, AModelNoticeDoesNotStartAnEndlessRoundOfNotices)
{
    // The view answers a notice by handing its selection back to the model, which must
    // not announce a change again.
    ListViewFixture f;
    f.openWindow();
    f.singles().activateRow (3);
    f.view.setModel (&f.singles());
    ProcessorHarness::pump (60);

    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    // Registered after the first pump, so notices caused by attaching the model are not counted.
    f.singles().addChangeListener (&counter);
    f.singles().updateSearch();
    // Long enough for a round of notices to show itself as a count above 1.
    ProcessorHarness::pump (300);
    f.singles().removeChangeListener (&counter);
    EXPECT_EQ (counter.count, 1);
}
