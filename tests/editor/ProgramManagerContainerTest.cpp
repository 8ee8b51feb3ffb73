/*
 * Tests the container that places a list box beside a column of activity meters, one per part. A
 * meter message sets a level to full and starts a timer, the ticks fade the level, and the timer
 * stops once the levels are used up. The meters exist only after the list has a Multipart model,
 * and they follow the rows in position and visibility. The tests call timerCallback themselves, so
 * the fade is counted in ticks and not in elapsed time.
 */
#include "editor/ListViewFixture.h"

#include "editor/lists/PX_ProgramManagerContainer.h"
#include "support/ComponentLookup.h"

namespace
{
    /** A Multipart container as the window builds it, over a tall enough frame. */
    struct ContainerFixture : ListViewFixture
    {
        ContainerFixture()
        {
            app().setEditMode (1);
            app().activateMultiProgram (0);
            container.setBounds (0, 0, 320, 200);
            container.setListBoxBounds (10, 0, 300, 200);
            container.setMeterForegroundColour (juce::Colours::orange);
            list->setRowHeight (rowHeight);
        }

        // Detaches the model while the list still exists, before the members and then the base
        // fixture are destroyed.
        ~ContainerFixture()
        {
            list->setModel (nullptr);
        }

        // Kept out of the constructor so that a test can look at the container before it has a
        // model.
        void giveModel()
        {
            list->setModel (&parts());
            ProcessorHarness::pump (30);
        }

        // Must stay above the container: members are initialised in the order of their
        // declaration, and the container's initialiser uses this pointer.
        PX_MultipartManagerListBox* list = new PX_MultipartManagerListBox (ifc(), app(), harness.processor().getDialogHandler(), "MultipartManagerListBox",
                                                                           harness.manager().getHLLookAndFeel());
        PX_ProgramManagerContainer container { "MultipartManagerContainer", list };
    };

    /** The activity meters the container shows, in the order of their rows. */
    std::vector<PX_HorizontalMeter*> meters (juce::Component& container)
    {
        return componentLookup::findAll<PX_HorizontalMeter> (container);
    }

    // Writes each pixel's position into its colour, red for x and green for y, so a copied piece
    // reveals where it came from. Red wraps at 256 (x = 300 gives 44), which does not affect the
    // meters at the left edge.
    juce::Image stripes (int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) 200));
        return image;
    }
}

TEST (ProgramManagerContainer, MeterMessagesOutsideThePartsOrBeforeAModelAreIgnored)
{
    ContainerFixture f;
    f.container.meterMessageCallback (0, 1.0f);
    EXPECT_EQ ((int) meters (f.container).size(), 0) << "no model yet: no meters";
    EXPECT_FALSE (f.container.isTimerRunning());

    f.giveModel();
    ASSERT_EQ ((int) meters (f.container).size(), 16);
    // One tick by hand brings the timer to rest, so the checks below start from a stopped timer.
    f.container.timerCallback();
    EXPECT_FALSE (f.container.isTimerRunning()) << "all levels at 0: the timer stops";

    // None of these indices has a meter, and a rejected message must not start the timer either.
    for (int part : { -1, 16, 1 << 30 })
        f.container.meterMessageCallback (part, 1.0f);
    EXPECT_FALSE (f.container.isTimerRunning());

    f.container.meterMessageCallback (3, 1.0f);
    EXPECT_TRUE (f.container.isTimerRunning());
    EXPECT_EQ (meters (f.container)[3]->level, 1.0f);
}

TEST (ProgramManagerContainer, ALevelFadesInTwentyTicksAndRestartsOnANewMessage)
{
    ContainerFixture f;
    f.giveModel();
    f.container.meterMessageCallback (2, 1.0f);

    // A tick takes 1/20 off the level, so ten ticks lead from 1.0 to 0.5. The message loop is not
    // pumped meanwhile, so no real timer tick can interfere.
    for (int i = 0; i < 10; ++i)
        f.container.timerCallback();
    EXPECT_NEAR (meters (f.container)[2]->level, 0.5f, 1e-5f);

    f.container.meterMessageCallback (2, 1.0f);
    EXPECT_EQ (meters (f.container)[2]->level, 1.0f) << "a second message starts the fade again";

    for (int i = 0; i < 20; ++i)
        f.container.timerCallback();
    // Twenty subtractions of a rounded 0.05 need not end at exactly 0, so a value slightly below
    // it is accepted.
    EXPECT_LE (meters (f.container)[2]->level, 0.0f);
    EXPECT_TRUE (f.container.isTimerRunning());
    // The timer outlives the tick that used up the level. It is the next one, the 21st, that finds
    // nothing left to fade and stops it.
    f.container.timerCallback();
    EXPECT_FALSE (f.container.isTimerRunning());
}

TEST (ProgramManagerContainer, MetersSitBesideTheirRowsAndFollowTheScrolledList)
{
    ContainerFixture f;
    f.giveModel();

    for (int row : { 0, 5 })
    {
        SCOPED_TRACE (row);
        const auto rowArea = f.list->getRowPosition (row, true);
        // The list starts at x = 10 and y = 0 in the container. The meter fills the 10 pixels to
        // its left, and the row's y can be used without conversion.
        EXPECT_EQ (meters (f.container)[(size_t) row]->getBounds(), juce::Rectangle<int> (0, rowArea.getY(), 10, rowArea.getHeight()));
    }

    // 16 rows do not fit in 200 pixels: scroll to the end.
    f.list->scrollToEnsureRowIsOnscreen (15);
    ProcessorHarness::pump (40);

    // Read again after the scroll, since the position is relative to the list's visible top and
    // not to its content.
    const auto lastRow = f.list->getRowPosition (15, true);
    EXPECT_TRUE (f.list->getLocalBounds().contains (lastRow.getCentre()));
    EXPECT_EQ (meters (f.container)[15]->getBounds().getCentreY(), lastRow.getCentreY()) << "the meter moved with its row";
    EXPECT_TRUE (meters (f.container)[15]->isVisible());
    EXPECT_FALSE (meters (f.container)[0]->isVisible()) << "row 0 scrolled out of view, and its meter with it";
}

TEST (ProgramManagerContainer, MeterBackgroundsAreThePictureBehindThem)
{
    ContainerFixture f;
    f.giveModel();
    f.container.setImage (stripes (320, 200));

    const auto* meter = meters (f.container)[4];
    ASSERT_TRUE (meter->getImage().isValid());
    const auto bounds = meter->getBounds();
    // Pixel (1, 2) of the meter's image must equal the container's picture at the meter's corner
    // plus (1, 2). A piece cut from the wrong place would differ in red or green.
    EXPECT_EQ (meter->getImage().getPixelAt (1, 2), juce::Colour ((juce::uint8) (bounds.getX() + 1), (juce::uint8) (bounds.getY() + 2), (juce::uint8) 200));
    EXPECT_EQ (meter->colour, juce::Colours::orange);
}

TEST (ProgramManagerContainer, TheProgramListContainerHasNoMeters)
{
    ListViewFixture f;
    auto* list = new PX_ProgramManagerListBox (f.ifc(), f.app(), f.harness.processor().getDialogHandler(), "ProgramManagerListBox", f.harness.manager().getHLLookAndFeel());
    PX_ProgramManagerContainer container ("ProgramManagerContainer", list);
    container.setBounds (0, 0, 320, 300);
    container.setListBoxBounds (10, 5, 300, 290);
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (10, 5, 300, 290));
    EXPECT_EQ (list->getViewport()->getScrollBarThickness(), 9);

    list->setModel (&f.singles());
    ProcessorHarness::pump (30);
    // With the parts this message lights a meter; with the Singles as the model it must create
    // none.
    container.meterMessageCallback (0, 1.0f);
    EXPECT_EQ ((int) meters (container).size(), 0);
    list->setModel (nullptr);
}
