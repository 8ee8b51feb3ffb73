/*
 * Drives the Multipart list box through its model, its bus messages, its popup menu and its mouse
 * handling, and reads the outcome from the application state, the parts model and the recorded
 * MIDI. Setup order matters: the edit mode and the active Multi are set before the view gets its
 * model, and the message loop is pumped before results are read. Rows and part indices count from
 * 0, whereas the application's active part counts from 1, so row 6 is part 7. The rename test
 * works on the real window instead, where clicks and typing go through the window's peer.
 */
#include "editor/ListWindowFixture.h"

#include "core/bus/PX_Message.h"
#include "core/programs/PX_MultiProgram.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"

namespace
{
    // These ids must equal the ones the list box gives its entries, since the tests find and
    // choose entries by id. With a wrong id, a check that an entry is absent would pass without
    // testing anything.
    constexpr int splitNotesId = 21, resetSplitterId = 22, splitControllersId = 24,
                  copyToSinglesId = 20, partsCompareId = 33;

    // Keeps the model's own order, so a comparison covers the count and the order of the targets
    // as well as which parts they are. Without targets the result is empty.
    std::vector<int> splitterTargets (PX_MultipartManager& parts)
    {
        std::vector<int> v;
        for (int i = 0; i < parts.getNumInputSplitterTargets(); ++i)
            v.push_back (parts.getInputSplitterTargetPart (i));
        return v;
    }

    /** Part-selection messages (72 00 7B part) the synthesizer's port received. */
    std::vector<int> partSelectionsSent (ListViewFixture& f)
    {
        std::vector<int> parts;
        for (const auto& sent : f.harness.midi().getSentMessages (ProcessorHarness::synthPortName))
        {
            if (! sent.message.isSysEx())
                continue;
            const auto* d = sent.message.getSysExData();
            const int n = sent.message.getSysExDataSize();
            // The pattern is searched through the whole payload, so the length of the header
            // before it does not matter. The bound i + 3 < n keeps the part byte inside the data:
            // a payload of four bytes is tested at i = 0 alone, and 72 00 7B 06 adds part 6.
            for (int i = 0; i + 3 < n; ++i)
                if (d[i] == 0x72 && d[i + 1] == 0x00 && d[i + 2] == 0x7B)
                    parts.push_back (d[i + 3]);
        }
        return parts;
    }

    struct PartsFixture : ListViewFixture
    {
        // The mode and the Multi come first, so the view meets a model that already has its active
        // part. The pump lets pending messages arrive before the test body starts.
        PartsFixture()
        {
            app().setEditMode (1);
            app().activateMultiProgram (2);
            partsView.setModel (&parts());
            ProcessorHarness::pump (30);
        }
    };
}

TEST (MultipartManagerListBox, ModelExchangeIsAnnouncedAndSelectsTheActivePart)
{
    ListViewFixture f;
    f.app().setEditMode (1);
    f.app().activateMultiProgram (2);
    f.app().setOneBasedMultipart (4);

    // Declared after the fixture, the listener is destroyed before it, so it has to be removed
    // from the view before the test ends.
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } listener;

    f.partsView.addChangeListener (&listener);
    f.partsView.setModel (&f.parts());
    ProcessorHarness::pump (30);
    f.partsView.removeChangeListener (&listener);

    // Exactly one notification is expected for one setModel call. The one-based part 4 set above
    // appears as row 3.
    EXPECT_EQ (listener.count, 1) << "the container hears of the new model";
    EXPECT_EQ (ListViewFixture::selectionOf (f.partsView), std::vector<int> ({ 3 })) << "the active part";
}

TEST (MultipartManagerListBox, SelectionMessagesActivateThePartEvenWhenSelected)
{
    PartsFixture f;
    // Drops what the setup sent, so the final count covers this test's own messages.
    f.harness.midi().clearSentMessages (ProcessorHarness::synthPortName);

    f.partsView.handleMessage (PX_Message (1, 6, 1.0f));
    EXPECT_EQ (ListViewFixture::selectionOf (f.partsView), std::vector<int> ({ 6 }));
    EXPECT_EQ (f.app().getOneBasedMultipart(), 7);

    // Moves the active part away and then repeats the message for row 6. Code that reacted only to
    // a change of selection would leave part 1 active here.
    f.app().setOneBasedMultipart (1);
    f.partsView.handleMessage (PX_Message (1, 6, 1.0f));
    EXPECT_EQ (f.app().getOneBasedMultipart(), 7) << "already selected, still activated";

    // The valid rows are 0 to 15. The values cover one below, the first one past the end, 127, and
    // a number large enough to upset careless index arithmetic.
    for (int row : { -1, 16, 127, 1 << 30 })
    {
        SCOPED_TRACE (row);
        f.partsView.handleMessage (PX_Message (1, row, 1.0f));
        EXPECT_EQ (f.app().getOneBasedMultipart(), 7) << "a row outside the parts never becomes the active part";
    }

    ASSERT_TRUE (f.harness.midi().waitForSentMessages (ProcessorHarness::synthPortName, 2));
    // After the expected two messages, the extra pump gives an unwanted third one time to show up.
    // The list must be exactly 6 and 6, so the four rejected rows sent no part selection.
    ProcessorHarness::pump (50);
    EXPECT_EQ (partSelectionsSent (f), std::vector<int> ({ 6, 6 }));
}

TEST (MultipartManagerListBox, SplitterEntriesSetAndResetTheTargets)
{
    PartsFixture f;

    // The last argument of selectRow tells whether the other rows are deselected first. True
    // leaves row 3 alone; the two calls with false further down extend that to 3, 5 and 9.
    f.partsView.selectRow (3, true, true);
    EXPECT_EQ (findSubMenu (f.partsView.createPopupMenu (3), "Midi Input Splitter")->getNumItems(), 0)
        << "one part and no targets: the submenu is there and empty";

    f.partsView.selectRow (5, true, false);
    f.partsView.selectRow (9, true, false);
    const auto menu = f.partsView.createPopupMenu (5);
    EXPECT_TRUE (findMenuItem (menu, splitControllersId).present);
    EXPECT_FALSE (findMenuItem (menu, resetSplitterId).present);

    // The targets come from the whole selection, not just from the clicked row 5. The chosen entry
    // also decides the kind of message that is split: controllers on, notes off.
    f.partsView.popupMenuItemChosen (splitControllersId, 5);
    EXPECT_EQ (splitterTargets (f.parts()), std::vector<int> ({ 3, 5, 9 }));
    EXPECT_TRUE (f.parts().isInputSplitterProcessingControllerMessages());
    EXPECT_FALSE (f.parts().isInputSplitterProcessingNoteMessages());
    EXPECT_TRUE (findMenuItem (f.partsView.createPopupMenu (5), resetSplitterId).present);

    f.partsView.popupMenuItemChosen (resetSplitterId, 5);
    EXPECT_TRUE (splitterTargets (f.parts()).empty());
    EXPECT_FALSE (findMenuItem (f.partsView.createPopupMenu (5), resetSplitterId).present);

    // The selection shrank to one part between opening the menu and choosing.
    f.partsView.selectRow (4, true, true);
    // The entry has to check the selection when it is chosen, because the menu may have been built
    // for a larger one. With part 4 alone selected, no target is set.
    f.partsView.popupMenuItemChosen (splitNotesId, 4);
    EXPECT_TRUE (splitterTargets (f.parts()).empty());
}

TEST (MultipartManagerListBox, MenuFollowsTheModeAndNeedsAnActiveMulti)
{
    PartsFixture f;
    EXPECT_FALSE (findMenuItem (f.partsView.createPopupMenu (0), copyToSinglesId).present);

    f.app().setEditMode (2);
    EXPECT_TRUE (findMenuItem (f.partsView.createPopupMenu (0), copyToSinglesId).present);
    EXPECT_EQ (f.partsView.createPopupMenu (-1).getNumItems(), 0);

    // Right clicks open it; the scroll bar and left clicks do not.
    const auto nameX = 0.5f * (float) f.partsView.getVisibleRowWidth();
    // The counter is cumulative, so a value still at 1 after the left click shows that the second
    // press opened nothing.
    ListViewFixture::pressRow (f.partsView, 2, nameX, ListViewFixture::rightButton());
    EXPECT_EQ (f.partsView.menusShown, 1);
    ListViewFixture::pressRow (f.partsView, 2, nameX, ListViewFixture::leftButton());
    EXPECT_EQ (f.partsView.menusShown, 1);
}

TEST (MultipartManagerListBox, CompareReferenceIsTheClickedPart)
{
    PartsFixture f;
    // Three different rows are in play: 0 is active, 1 is selected and 8 is clicked. Only the
    // clicked one can yield the expected program, which is compared by address and so must be the
    // very object in Multi 2.
    f.parts().activateRow (0);
    f.partsView.selectRow (1, true, true);
    f.partsView.popupMenuItemChosen (partsCompareId, 8);
    EXPECT_EQ (f.ifc().getProgramComparer().getCompareRefProgram(), &f.ifc().getMultipartProgram (8, 2));
}

// Chosen in the open window: the part's row right-clicked through the peer, the entry clicked
// by its text, the new name typed where the focus is and OK clicked.
TEST (MultipartManagerListBox, RenameWritesToThePartOfTheMultiItWasOpenedFor)
{
    ListWindowFixture f (1);
    f.app().activateMultiProgram (2);
    auto& parts = f.partList();
    // A row can be clicked through the window only once the list has the parts as its model and is
    // on screen.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return parts.getModel() == &f.parts() && parts.isShowing(); }));

    ASSERT_TRUE (f.chooseOnRow (parts, 4, { "Edit name or comment" }));
    auto* dialog = f.shownDialog();
    ASSERT_NE (dialog, nullptr);
    // The stored name can end in spaces that the dialog does not show, hence the trim.
    EXPECT_EQ (dialog->getNameEditor().getText(), f.ifc().getMultipartProgram (4, 2).getName().trimEnd());

    // Another Multi becomes active and another part is selected while the user types.
    f.app().activateMultiProgram (7);
    parts.selectRow (0, true, true);
    // Taken before OK is clicked, so a write to the same part of the newly active Multi would be
    // noticed.
    const auto otherName = f.ifc().getMultipartProgram (4, 7).getName();

    ASSERT_TRUE (f.typeInto (dialog->getNameEditor(), "Sub Bass"));
    ASSERT_TRUE (f.input.click (*dialog->getOkButton()));

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getMultipartProgram (4, 2).getName() == "Sub Bass"; }))
        << f.ifc().getMultipartProgram (4, 2).getName();
    EXPECT_EQ (f.ifc().getMultipartProgram (4, 7).getName(), otherName);
    EXPECT_NE (f.ifc().getMultipartProgram (0, 7).getName(), "Sub Bass");
}

TEST (MultipartManagerListBox, HoverHelpWithoutAModelAndOnTheRowBoxes)
{
    ListViewFixture f;
    BusRecorder help;
    f.partsView.addHelpIndexListener (&help);

    auto hover = [&] (float x) {
        // The view reads its time from this member. Moving it on by 200 sets the hovers apart
        // without a real wait.
        f.partsView.clock += 200;
        f.partsView.mouseMove (ListViewFixture::mouseEvent (f.partsView, { x, 5.0f }, {}));
        ProcessorHarness::pump (10);
    };

    hover (20.0f);
    f.app().setEditMode (1);
    f.app().activateMultiProgram (2);
    f.partsView.setModel (&f.parts());
    // The boxes read below are laid out here from the row's width and height, so this call has to
    // come before their centres are used.
    f.parts().preRenderItemPath (f.partsView.getVisibleRowWidth(), ListViewFixture::rowHeight);
    const auto& r = f.parts().getRowGeometry();
    hover (r.channelBox.getCentreX());
    hover (r.linkedIdText.getCentreX());
    hover (r.nameText.getCentreX());
    f.partsView.removeHelpIndexListener (&help);

    // One index for each hover, in order: 4 without a model, 48 over the channel box, 49 over the
    // linked id and 3 over the name. A repeated or missing report would change the list.
    EXPECT_EQ (help.ints, std::vector<int> ({ 4, 48, 49, 3 }));
}
