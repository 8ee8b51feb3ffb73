/*
 * Drives buttons, menu rows, the status line and a text field by calling their mouse, timer,
 * message and drag methods directly, so no window or real input is needed. Each test then reads
 * the result in one of three ways: from the control's state, from the glyphs and pictures it
 * draws, or from the pixels of a snapshot. Change notices travel through the message loop, so the
 * text field test runs the loop before it counts them. Button clicks are counted right after the
 * press, without the loop.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "controls/TextFieldMark.h"
#include "controls/buttons/PX_Button.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_Progressbar.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_TextEditor.h"
#include "support/DrawnParts.h"
#include "support/MessagePump.h"
#include "support/TestHelpers.h"

namespace
{
    // The press lies at 5, 5, inside every button used here, and the down position equals the
    // current one, so the event reads as a single click without a drag.
    juce::MouseEvent buttonMouse (juce::Component& c, juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, mods, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                 juce::Time::getCurrentTime(), 1, false);
    }

    // Counts clicks synchronously: the tests read the count straight after mouseDown, before any
    // message loop could run.
    struct Clicks : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++count; }
        int count = 0;
    };
}

TEST (Buttons, LeftPressTriggersRightPressDoesNothingAndMomentaryFallsBack)
{
    juce::Component parent;
    PX_Button button ("btnTest", {});
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 80, 20);
    // Without this a click would leave the toggle state alone, and the state checks below could
    // not tell a press from no press.
    button.setClickingTogglesState (true);
    Clicks clicks;
    button.addListener (&clicks);

    // The right button goes first, while the count is 0 and the state is off, so a press that
    // slipped through would show in either check.
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    button.mouseDown (buttonMouse (button, right));
    button.mouseUp (buttonMouse (button, right));
    EXPECT_EQ (clicks.count, 0);
    EXPECT_FALSE (button.getToggleState());

    // A momentary button is on just while it is held: the press gives the one click and turns it
    // on, the release turns it off again without a second click.
    button.momentary = true;
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    button.mouseDown (buttonMouse (button, left));
    EXPECT_EQ (clicks.count, 1) << "acts on the press";
    EXPECT_TRUE (button.getToggleState());
    button.mouseUp (buttonMouse (button, left));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (clicks.count, 1);
    // The listener is declared after the button and so is destroyed first; removing it keeps the
    // button from holding a pointer to a dead object.
    button.removeListener (&clicks);
}

TEST (Buttons, RadioGroupKeepsOneOnAndThresholdsSetTheState)
{
    juce::Component parent;
    PX_ShapeButton a ("btnA", 1), b ("btnB", 2);
    // JUCE looks for the other members of a radio group among the siblings, so both buttons need
    // the same parent as well as the same group id.
    for (auto* x : { &a, &b })
    {
        parent.addAndMakeVisible (x);
        x->setClickingTogglesState (true);
        x->setRadioGroupId (2);
        x->setBounds (0, 0, 60, 20);
    }

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // No release is sent: the press alone switches a on, and the press on b then has to switch a
    // off through the group.
    a.mouseDown (buttonMouse (a, left));
    b.mouseDown (buttonMouse (b, left));
    EXPECT_FALSE (a.getToggleState());
    EXPECT_TRUE (b.getToggleState());

    // The state is on exactly when the value is greater than the threshold: 1 against 0 is on, 1
    // against 1 is off, 2 against 1 is on. The expected states alternate, so from the second case
    // on a call that did nothing would fail.
    struct Case
    {
        int threshold, value;
        bool on;
    } cases[] = { { 0, 0, false }, { 0, 1, true }, { 1, 1, false }, { 1, 2, true } };
    for (auto& c : cases)
    {
        a.setIntToggleThreshold (c.threshold);
        a.setStateFromIntValue (c.value);
        EXPECT_EQ (a.getToggleState(), c.on) << c.threshold << " " << c.value;
    }
}

TEST (Buttons, ShapeButtonCutsItsTextOutOfAPlateAndDimsWhenDisabled)
{
    HL_LookAndFeel lf;
    PX_ShapeButton button ("Osc", 0);
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 100, 20);
    button.setFont (lf.getFont (1));
    // White behind a black shape lets brightness alone tell what was painted: near 1 is open
    // ground, near 0 is the plate.
    button.setBackgroundColor (juce::Colours::white);
    button.setShapeColor (juce::Colours::black);

    auto off = button.createComponentSnapshot (button.getLocalBounds());
    // The plate stands one pixel inside the button's edges.
    for (auto edge : { juce::Point<int> (0, 10), juce::Point<int> (99, 10), juce::Point<int> (50, 0), juce::Point<int> (50, 19) })
        EXPECT_GT (off.getPixelAt (edge.x, edge.y).getBrightness(), 0.9f) << edge.toString();
    // These points lie two pixels in from each side of the 100 x 20 button, as 97 is 99 - 2 and 17
    // is 19 - 2.
    for (auto inside : { juce::Point<int> (2, 10), juce::Point<int> (97, 10), juce::Point<int> (8, 2), juce::Point<int> (8, 17) })
        EXPECT_LT (off.getPixelAt (inside.x, inside.y).getBrightness(), 0.1f) << inside.toString();
    EXPECT_EQ (off.getPixelAt (3, 10).getBrightness(), 0.0f) << "the plate is solid";

    button.setToggleState (true, juce::dontSendNotification);
    auto on = button.createComponentSnapshot (button.getLocalBounds());
    EXPECT_GT (on.getPixelAt (4, 10).getBrightness(), 0.9f) << "inside the ring is open";

    // The button is still on, so column 1 lies on the ring. Black at an opacity of 0.3 over white
    // leaves a brightness of 1 - 0.3 = 0.7.
    button.setEnabled (false);
    auto disabled = button.createComponentSnapshot (button.getLocalBounds());
    EXPECT_NEAR (disabled.getPixelAt (1, 10).getBrightness(), 0.7f, 0.05f);
    button.setLookAndFeel (nullptr);
}

TEST (MenuRows, PictureAndTextRowsLayOutAsTheirRowsAsk)
{
    juce::Image picture (juce::Image::ARGB, 67, 32, true);
    // The first rectangle is the text area, the second the picture area. The picture takes 80 % of
    // the 40 x 20 area, which is 32 x 16, and is centred, which gives the margins 4 and 2. The
    // image's own 67 x 32 does not set the proportions.
    PX_MenuItemComp row (picture, "Saw", { 40, 0, 120, 20 }, { 0, 0, 40, 20 }, 120, 20, 1.0f);
    row.setBounds (0, 0, 120, 20);
    const auto withPicture = drawnParts::of (row);
    ASSERT_EQ (withPicture.pictures.size(), 1u);
    EXPECT_EQ (withPicture.pictures[0], juce::Rectangle<float> (4, 2, 32, 16)) << "scaled to the row, 2:1 as its picture area";
    ASSERT_EQ (withPicture.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ (withPicture.glyphs.front().position.x, 41.0f) << "the text starts one pixel into its area at 40";

    // A text row draws in 5, 3, 90 x 14: the text starts at 5, is centred on 3 to 17, and a
    // text too wide for it is squeezed to 90 pixels.
    PX_MenuItemComp text ("Plain", 100, 20, 1.0f);
    text.setBounds (0, 0, 100, 20);
    const auto plain = drawnParts::of (text);
    ASSERT_EQ (plain.glyphs.size(), 5u);
    const auto& first = plain.glyphs.front();
    EXPECT_FLOAT_EQ (first.position.x, 5.0f);
    // The glyph's y is its baseline: the top of the area, plus half the height left over, plus the
    // ascent. With a font 10 high and an ascent of 8 that would be 3 + 2 + 8 = 13.
    EXPECT_NEAR (first.position.y, 3.0f + (14.0f - first.font.getHeight()) / 2.0f + first.font.getAscent(), 0.01f);
    EXPECT_FLOAT_EQ (first.font.getHorizontalScale(), 1.0f);

    const juce::String longer ("Plain and longer");
    // Measured with the unsqueezed font of the first row. The two asserts keep the text in the
    // range where squeezing alone makes it fit; a natural width of 100, for example, needs a scale
    // of 0.9.
    const auto naturalWidth = first.font.getStringWidthFloat (longer);
    ASSERT_GT (naturalWidth, 90.0f);
    ASSERT_LT (naturalWidth * juce::Font::getDefaultMinimumHorizontalScaleFactor(), 90.0f) << "squeezed, not cut";
    PX_MenuItemComp wide (longer, 100, 20, 1.0f);
    wide.setBounds (0, 0, 100, 20);
    const auto squeezed = drawnParts::of (wide);
    ASSERT_FALSE (squeezed.glyphs.empty());
    EXPECT_FLOAT_EQ (squeezed.glyphs.front().position.x, 5.0f);
    EXPECT_NEAR (squeezed.glyphs.front().font.getHorizontalScale() * naturalWidth, 90.0f, 0.5f);
    // Both start at 0, so a getIdealSize that wrote nothing would fail.
    int w = 0, h = 0;
    text.getIdealSize (w, h);
    EXPECT_EQ (w, 100);
    EXPECT_EQ (h, 20);
}

TEST (StatusLine, TextsStayAboutFiveSecondsProgressClampsAndMetersDecay)
{
    HL_LookAndFeel lf;
    // The second line is the yardstick for clamping: it gets exactly 1.0 where the first gets 1.5,
    // and both must then look the same.
    PX_Progressbar bar (0.1f, true), clamped (0.1f, true);
    const auto picture = [] (PX_Progressbar& line) { return line.createComponentSnapshot (line.getLocalBounds()); };

    for (auto* line : { &bar, &clamped })
    {
        line->setLookAndFeel (&lf);
        line->setBounds (0, 0, 887, 18);
    }
    // Taken before any message arrives; every later check for an empty line compares with this
    // picture.
    const auto blank = picture (bar);

    bar.textMessageCallback ({});
    bar.timerCallback();
    EXPECT_EQ (testHelpers::differingPixels (picture (bar), blank), 0) << "an empty text shows nothing";

    // A progress past the end shows as the end.
    bar.textMessageCallback ("Download Single program(s)...");
    bar.doubleValueMessageCallback (1.5);
    bar.midiActivityMessageCallback (1.0f, 0.0f, {});
    bar.timerCallback();
    clamped.textMessageCallback ("Download Single program(s)...");
    clamped.doubleValueMessageCallback (1.0);
    clamped.midiActivityMessageCallback (1.0f, 0.0f, {});
    clamped.timerCallback();
    // This has to hold before the next check means anything, since two blank lines would be equal
    // too.
    EXPECT_GT (testHelpers::differingPixels (picture (bar), blank), 100);
    EXPECT_EQ (testHelpers::differingPixels (picture (bar), picture (clamped)), 0);

    // The text, the progress and the meter's level are gone after about five seconds.
    int ticks = 1;
    // The count starts at 1 for the timer call already made above. The progress sent after tick 50
    // restarts the period, so the line goes blank 52 ticks later, at 102. The limit of 200 ends
    // the loop if the line never clears.
    while (testHelpers::differingPixels (picture (bar), blank) > 0 && ticks < 200)
    {
        bar.timerCallback();
        ++ticks;
        if (ticks == 50)
            bar.doubleValueMessageCallback (0.5);   // progress alone keeps the period running
    }
    EXPECT_EQ (ticks, 102);

    bar.doubleValueMessageCallback (-0.5);
    bar.timerCallback();
    EXPECT_EQ (testHelpers::differingPixels (picture (bar), blank), 0) << "a negative progress draws neither bar nor percentage";

    for (auto* line : { &bar, &clamped })
        line->setLookAndFeel (nullptr);
}

TEST (TextFields, DropsOnlyFromRegisteredSourcesAreAccepted)
{
    PX_TextEditor field ("txtSearch");
    juce::Component registered, stranger;
    juce::DragAndDropTarget::SourceDetails fromRegistered ("rows", &registered, {});
    juce::DragAndDropTarget::SourceDetails fromStranger ("rows", &stranger, {});

    // A drop needs both the switch and a registered source; each is tested while the other is
    // missing.
    field.isDropTarget (true);
    EXPECT_FALSE (field.isInterestedInDragSource (fromRegistered)) << "no sources yet";
    EXPECT_EQ (field.addDragSourceComponent (&registered), 0);
    EXPECT_TRUE (field.isInterestedInDragSource (fromRegistered));
    EXPECT_FALSE (field.isInterestedInDragSource (fromStranger));
    field.isDropTarget (false);
    EXPECT_FALSE (field.isInterestedInDragSource (fromRegistered));

    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } listener;
    field.addChangeListener (&listener);
    field.setText ("abc");
    field.setSize (120, 20);
    field.itemDragEnter (fromRegistered);
    EXPECT_TRUE (showsMark (field, true));
    field.itemDragExit (fromRegistered);
    EXPECT_TRUE (showsMark (field, false));
    // A ChangeBroadcaster delivers its message later through the message loop. Without running the
    // loop the count would be 0 even if entering or leaving had sent a notice.
    runMessageLoopFor (10);
    EXPECT_EQ (listener.count, 0);

    // The source can be read as soon as the drop returns, while the notice follows once the loop
    // runs.
    field.itemDropped (fromRegistered);
    EXPECT_EQ (field.getDropSourceComponent(), &registered);
    runMessageLoopFor (10);
    EXPECT_EQ (listener.count, 1);
    field.removeChangeListener (&listener);
}
