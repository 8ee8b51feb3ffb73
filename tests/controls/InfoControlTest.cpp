/*
 * Exercises the info area: rows of text with optional buttons, the help tips, and the row that
 * takes a dropped program as the reference for a comparison. Rows are reached through infoRows and
 * infoRowText, and drags are simulated by calling the row's drag methods with a made-up source.
 * Drop notices and help indices arrive through the message loop, so the tests pump it before they
 * check a count or a result. The tips run on a clock the test moves by hand. The last test paints
 * the panels to PNG files and looks for text in their pixels.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "controls/InfoRows.h"
#include "controls/TextFieldMark.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/display/PX_QuickTipsControl.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/HL_SingleReferenceControl.h"
#include "core/programs/PX_MultipartProgram.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "core/texts/HL_StringResources.h"
#include "support/ProcessorHarness.h"
#include "support/TestClock.h"
#include "support/TestHelpers.h"

namespace
{
    // Counts change notices, so that a test can show that none was sent.
    struct TextChanges : PX_LiveTextField::Listener
    {
        void textEditorTextChanged (PX_LiveTextField&) override { ++count; }
        int count = 0;
    };

    // The description is the same for every source, so where a row accepts one drag and refuses
    // another, the source component makes the difference.
    juce::DragAndDropTarget::SourceDetails dragFrom (juce::Component& source)
    {
        return { juce::var ("SingleProgramManager"), &source, { 5, 5 } };
    }

    struct ChangeCount : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
}

TEST (InfoControl, RowsIgnoreRowsOutsideThePanelAndUnchangedTexts)
{
    PX_InfoControl panel (2);
    panel.setSize (300, 40);
    // Two rows share the height of 40 equally, 20 pixels each.
    EXPECT_EQ (infoRows (panel)[0]->getBounds(), juce::Rectangle<int> (0, 0, 300, 20));
    EXPECT_EQ (infoRows (panel)[1]->getBounds(), juce::Rectangle<int> (0, 20, 300, 20));
    EXPECT_EQ (infoRows (panel)[0]->getName(), juce::String ("TextEditor"));

    // One row before the first, the first one past the end of two rows, and one far beyond. The
    // getter gives null and the setters must do nothing, which the empty text of row 0 confirms
    // afterwards.
    for (int row : { -1, 2, 1000 })
    {
        SCOPED_TRACE (row);
        EXPECT_EQ (panel.getRowButton (row), nullptr);
        panel.setLabelText (row, "ignored");
        panel.setRowButtonVisible (row, true);
        panel.setLabelHelptextIndex (row, 45);
    }
    EXPECT_EQ (infoRowText (panel, 0), juce::String());

    TextChanges changes;
    infoRows (panel)[0]->addListener (&changes);
    panel.setLabelText (0, "Session: *Live Set");
    panel.setLabelText (0, "Session: *Live Set");
    // A notice sent through the message loop would arrive during this pump, so the count of 0
    // covers late notices too.
    ProcessorHarness::pump (20);
    EXPECT_EQ (infoRowText (panel, 0), juce::String ("Session: *Live Set"));
    EXPECT_EQ (changes.count, 0) << "a row's text is set without a change notice";
    infoRows (panel)[0]->removeListener (&changes);
}

TEST (InfoControl, AVisibleRowButtonNarrowsTheText)
{
    PX_InfoControl panel (1);
    panel.setSize (200, 20);
    panel.setButtonText (0, "Save Session");

    panel.setRowButtonVisible (0, true);
    // The field keeps 80 % of the width, 160 of 200, while the button shows.
    EXPECT_EQ (infoRows (panel)[0]->getWidth(), 160);
    auto* button = panel.getRowButton (0);
    ASSERT_NE (button, nullptr);
    EXPECT_TRUE (button->isVisible());
    // 0.77 * 200 = 154 is the left edge and 0.99 * 200 = 198 the right one, so the button is 44
    // wide.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (154, 0, 44, 20)) << "77 % to 99 % of the width";
    EXPECT_EQ (button->getButtonText(), juce::String ("Save Session"));

    // Hiding the button gives the text its full width back. The button itself is kept, so the
    // pointer fetched above stays usable.
    panel.setRowButtonVisible (0, false);
    EXPECT_EQ (infoRows (panel)[0]->getWidth(), 200);
    EXPECT_FALSE (button->isVisible());
}

TEST (InfoControl, RowsAcceptDropsOnlyFromRegisteredSources)
{
    PX_InfoControl panel (1);
    panel.setSize (200, 20);
    panel.setLabelText (0, "Ref: Drop Single patch to compare...");
    auto& row = *infoRows (panel)[0];
    juce::Component registered, stranger;
    ChangeCount drops;
    // The base class is named so that the call goes to the broadcaster that reports drops, apart
    // from the listeners for text changes.
    row.juce::ChangeBroadcaster::addChangeListener (&drops);

    EXPECT_FALSE (row.isInterestedInDragSource (dragFrom (registered))) << "not a drop target yet";
    panel.setIsDropTarget (0, true);
    EXPECT_FALSE (row.isInterestedInDragSource (dragFrom (registered))) << "no source registered";
    panel.addDropSourceComponent (0, &registered);
    EXPECT_TRUE (row.isInterestedInDragSource (dragFrom (registered)));
    EXPECT_FALSE (row.isInterestedInDragSource (dragFrom (stranger)));

    row.itemDragEnter (dragFrom (registered));
    EXPECT_TRUE (showsMark (row, true)) << "the field marks itself as the place of the drop";
    row.itemDragExit (dragFrom (registered));
    EXPECT_TRUE (showsMark (row, false));
    // Drop notices come through the message loop; without the pump the count would be 0 whether or
    // not entering and leaving had sent one.
    ProcessorHarness::pump (20);
    EXPECT_EQ (drops.count, 0);

    row.itemDropped (dragFrom (registered));
    ProcessorHarness::pump (20);
    EXPECT_EQ (drops.count, 1);
    EXPECT_EQ (row.getDropSourceComponent(), &registered);
    row.juce::ChangeBroadcaster::removeChangeListener (&drops);
}

// The first hover, at 10000, is shown at once. Those at 10100 and 10400 fall within its 500 ms and
// are lost. The one at 10501 is shown although it comes just 101 ms after the last lost one, so a
// dropped hover does not restart the period.
TEST (QuickTips, ShowsAtMostOneNewHelpTextPerHalfSecond)
{
    HL_StringResources texts;
    TestClock now (10000);
    PX_QuickTipsControl tips (texts, now);

    const auto shown = [&] { return infoRowText (tips, 0); };
    // The table separates lines with carriage returns while the field gives back line feeds, so
    // the expected text is converted before comparing.
    const auto text = [&] (int id) { return texts.getIndexedText (id).replace ("\r", "\n"); };
    EXPECT_EQ (shown(), text (0));

    tips.intValueMessageCallback (41);
    now.advance (100);
    tips.intValueMessageCallback (42);
    now.advance (300);
    tips.intValueMessageCallback (43);
    EXPECT_EQ (shown(), text (41)) << "hovers within 500 ms are dropped, not deferred";

    now.advance (101);
    tips.intValueMessageCallback (46);
    EXPECT_EQ (shown(), text (46));

    now.advance (600);
    tips.intValueMessageCallback (5);
    EXPECT_EQ (shown(), text (0)) << "an index the table lacks shows text 0";
}

TEST (QuickTips, HoveringARowWithAHelpIndexReachesTheTips)
{
    HL_StringResources texts;
    TestClock now (10000);
    PX_QuickTipsControl tips (texts, now);

    PX_InfoControl sessionName (1);
    sessionName.setLabelHelptextIndex (0, 46);
    sessionName.addHelpIndexListener (&tips);
    // Stands in for the mouse entering the row. The index reaches the tips by way of the message
    // loop, hence the wait below.
    infoRows (sessionName)[0]->sendHelpTextIndex();

    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return infoRowText (tips, 0).startsWith ("SESSION NAME:"); }));
    sessionName.removeHelpIndexListener (&tips);
}

TEST (SingleReferenceControl, ADroppedSingleOrPartBecomesTheReference)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& comparer = processor.getProgramComparer();
    // The program to compare is set first, so that a dropped reference completes the pair and the
    // comparison runs.
    comparer.setProgramToCompare (&processor.getSingleProgram (3));

    HL_SingleReferenceControl reference (processor, 1);
    reference.setSize (300, 20);

    // The list boxes use the processor's own managers as models, and the reference control tells a
    // single from a part by the list a drop comes from. The third box has no model and stands for
    // a foreign source.
    juce::ListBox singles ("ProgramManagerListBox", &processor.getSingleProgramManager());
    juce::ListBox parts ("MultipartManagerListBox", &processor.getMultipartManager());
    juce::ListBox other ("Other", nullptr);
    // Makes the list boxes read their row counts from the models, so that the rows selected below
    // exist.
    singles.updateContent();
    parts.updateContent();
    reference.setIsDropTarget (0, true);
    for (auto* box : { &singles, &parts, &other })
        reference.addDropSourceComponent (0, box);
    auto& row = *infoRows (reference)[0];

    // The drag carries no row number, so the selected row decides which program becomes the
    // reference.
    singles.selectRow (7);
    row.itemDropped (dragFrom (singles));
    ProcessorHarness::pump (30);
    EXPECT_EQ (comparer.getCompareRefProgram(), &processor.getSingleProgram (7));
    EXPECT_TRUE (comparer.isComparing());

    parts.selectRow (4);
    row.itemDropped (dragFrom (parts));
    ProcessorHarness::pump (30);
    EXPECT_EQ (comparer.getCompareRefProgram(), &processor.getMultipartProgram (4, -1));

    // Comes last, so that there is a reference to keep: the program set by the drop from the parts
    // list has to stay.
    row.itemDropped (dragFrom (other));
    ProcessorHarness::pump (30);
    EXPECT_EQ (comparer.getCompareRefProgram(), &processor.getMultipartProgram (4, -1)) << "a list without a program model changes nothing";
}

// Paints the info-area panels into PNG files beside the test binary (info-area-gallery/):
// each shows its text over its ground, and the session row its button beside the text.
TEST (InfoControl, GalleryOfTheInfoArea)
{
    ProcessorHarness harness;
    auto& look = harness.manager().getHLLookAndFeel();
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("info-area-gallery");
    ASSERT_TRUE (folder.createDirectory());

    // Writes the snapshot to a PNG file and returns it for the checks. The stream opens an
    // existing file at its end, so it is moved to the start and cut off there; otherwise a new
    // picture would be added behind the old one.
    const auto save = [&] (juce::Component& c, const juce::String& name) {
        const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        juce::FileOutputStream out (folder.getChildFile (name + ".png"));
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        return image;
    };

    // Text in the foreground colour over a ground that is mostly the background colour, as
    // they come out drawn over the black of a fresh picture.
    const auto groundColour = juce::Colours::black.overlaidWith (look.findColour (30));
    const auto textColour = groundColour.overlaidWith (look.findColour (31));
    // Calls for both ink and ground: more than 10 pixels near the text colour, and more than half
    // the area near the ground colour. For the tips' 380 x 80 that is more than 15200 pixels, so
    // an area filled with the text colour fails.
    const auto showsText = [&] (const juce::Image& image, juce::Rectangle<int> area) {
        const auto part = image.getClippedImage (area);
        const auto inked = testHelpers::pixelsNear (part, textColour, 24);
        const auto ground = testHelpers::pixelsNear (part, groundColour, 8);
        return inked > 10 && ground > part.getWidth() * part.getHeight() / 2;
    };

    // The image starts out black, so filling it with the background colour gives the same mix as
    // groundColour, even if that colour is partly transparent.
    const auto background = [&] (int w, int h) {
        juce::Image image (juce::Image::RGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (look.findColour (30));
        return image;
    };

    HL_StringResources texts;
    TestClock now (100000);
    PX_QuickTipsControl tips (texts, now);
    tips.setSize (380, 80);
    tips.setForegroundColour (look.findColour (31));
    tips.setBackgroundImage (background (380, 80));
    // The first tip after construction is shown without any wait, so the clock need not be moved
    // here.
    tips.intValueMessageCallback (41);
    tips.setLabelFont (look.getFont (0), 0.15f); // the window's small help-line font
    const auto tipsPicture = save (tips, "quick-tips");
    EXPECT_TRUE (showsText (tipsPicture, tips.getLocalBounds())) << "the tip's text";

    PX_InfoControl session (1);
    session.setSize (380, 20);
    session.setButtonText (0, "Save Session");
    session.setRowButtonVisible (0, true);
    session.setForegroundColour (look.findColour (31));
    session.setBackgroundImage (background (380, 20));
    session.setLabelText (0, HL_StringResources::gInfoControlSessionName.replace ("NAME", "*Live Set"));
    const auto sessionPicture = save (session, "session-name");
    auto* button = session.getRowButton (0);
    ASSERT_NE (button, nullptr);
    // The area ends where the button begins, so the button's own caption cannot pass for the
    // session's name.
    EXPECT_TRUE (showsText (sessionPicture, session.getLocalBounds().withRight (button->getX()))) << "the session's name";
    // Compared with plain ground of the button's size; more than 20 differing pixels mean that
    // something was drawn there.
    EXPECT_GT (testHelpers::differingPixels (sessionPicture.getClippedImage (button->getBounds()), background (button->getWidth(), button->getHeight())), 20)
        << "the button beside it";
}
