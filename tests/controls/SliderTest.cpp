/*
 * Checks PX_Slider from the outside: how an entry's range, MIDI limits and menu items become
 * values, rows and film strip frames, and how the slider answers the wheel, double clicks and
 * values pushed in from elsewhere. Most tests take a PX_CtrlPropertySet, looked up by name in the
 * test catalogue or put together by hand, build a slider from it, set a value without notification
 * and read the results back. Others add a sub control, a crowd of sliders sharing one image, or a
 * second slider joined by PX_SliderCoupler. The look and feel has to outlive the sliders built
 * with it, so it is declared before them.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "catalogue/PX_HLControls.h"
#include "catalogue/TestCatalogue.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_ControlCreator.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_FilmStripControl.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_SliderCoupler.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

namespace
{
    using testCatalogue::catalogue;

    // The first match wins, and an entry with the same display name but a part other than 0 is
    // passed over. Returns -1 when nothing matches.
    int findEntry (const juce::String& name)
    {
        const auto& c = catalogue();
        for (int i = 0; i < c.getNumEntries(); ++i)
            if (c.get (i).getDisplayName() == name && c.get (i).getPart() == 0)
                return i;
        return -1;
    }

    PX_CtrlPropertySet entryNamed (const juce::String& name)
    {
        const auto index = findEntry (name);
        // ASSERT_GE can only be used in a function returning void, so a missing name is recorded
        // as a non-fatal failure that shows the name.
        EXPECT_GE (index, 0) << name;
        return catalogue().get (index);
    }

}

//==============================================================================
TEST (Slider, MapsValuesToMidiAndRowsOverCatalogueEntries)
{
    HL_LookAndFeel lf;

    // name, value, MIDI value, trimmed value, value name ("" for a plain knob)
    struct Case
    {
        const char* name;
        double value;
        int midi;
        int trimmed;
        // Only null or not null is tested: null marks an entry that must have menu rows. The text
        // itself is never compared.
        const char* valueName;
    } cases[] = {
        { "OSC1 Shape", 0.0, 0, 0, "" },
        { "OSC1 Shape", 127.0, 127, 127, "" },
        { "OSC Amplifier Sustain Time", -64.0, 0, 0, "" },
        { "OSC Amplifier Sustain Time", 63.0, 127, 127, "" },
        { "Filter Select", 1.0, 0, 0, nullptr },
        { "Filter Select", 3.0, 2, 2, nullptr },
        { "Sub OSC Shape", 1.0, 1, 1, nullptr },
    };

    // The MIDI value counts from the low end of the range: -64 gives 0 and 63 gives 127 for the
    // sustain time, while Filter Select starts at 1, so 3.0 gives 2. Sub OSC Shape shows that the
    // shift belongs to the entry, since 1.0 stays 1 there.
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.value));
        const auto entry = entryNamed (c.name);
        PX_Slider slider (entry, lf, 3);
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getMidiValue(), c.midi);
        EXPECT_EQ (slider.getTrimmedMidiValue(), c.trimmed);
        EXPECT_EQ (slider.convertToMidiValue (c.value), c.midi);
        // The way back must undo the shift exactly: MIDI 0 of the sustain time has to return -64,
        // not 0.
        EXPECT_DOUBLE_EQ (slider.convertToDoubleValue (c.midi), c.value);

        if (c.valueName == nullptr)
        {
            // The trimmed value is used as a row index below, so the test stops here if it would
            // run past the last row.
            ASSERT_LT (c.trimmed, (int) slider.getMenuItems().size());
            EXPECT_EQ (slider.getMenuItems()[(size_t) c.trimmed].text, entry.getMenuItems()[c.trimmed].text);
        }
        else
        {
            EXPECT_TRUE (slider.getMenuItems().empty());
        }
    }
}

TEST (Slider, VariantSubSetsGiveTheirOwnRangesAndNames)
{
    HL_LookAndFeel lf;
    const auto& c = catalogue();
    int checked = 0;

    // The limit is looked at between entries only, so an entry once begun has all its subsets
    // checked and the total can pass six.
    for (int i = 0; i < c.getNumEntries() && checked < 6; ++i)
    {
        // With fewer than two subsets there are no variants to tell apart.
        if (c.getNumPropertySubSets (i) < 2)
            continue;

        for (int set = 0; set < c.getNumPropertySubSets (i); ++set)
        {
            const auto entry = c.ctrlProperties.getSubSet (i, set);
            PX_Slider slider (entry, lf, 3);
            SCOPED_TRACE (entry.getDisplayName());

            const auto rows = (int) slider.getMenuItems().size();
            // The top of the range is where a wrong offset or row count shows: it must land on the
            // MIDI maximum and, with a menu, on the last row.
            slider.setValue (slider.getMaximum(), juce::dontSendNotification);
            EXPECT_EQ (slider.getMidiValue(), slider.getMidiMaximum());
            if (rows > 0)
            {
                EXPECT_EQ (slider.getTrimmedMidiValue(), rows - 1);
                EXPECT_EQ (slider.getMenuItems().back().text, entry.getMenuItems().getLast().text);
            }
            ++checked;
        }
    }
    // Without this the test would pass with nothing checked if the catalogue held no entry with
    // variants.
    EXPECT_GT (checked, 0);
}

TEST (Slider, FrameIndexNeverLeavesTheStrip)
{
    HL_LookAndFeel lf;
    PX_CtrlPropertySet entry (0, "Test");
    entry.applyControlStyle (PX_CtrlPropertySet::ControlStyle::knob);

    // Expected frames run from 0 to 127 whatever the value range. For example, 7 in 0 to 14 is
    // halfway, which is 63.5 of 127, and frame 63 is expected. The last three cases have MIDI
    // limits that don't fit the range, and the frame must still be one the strip has.
    struct Case
    {
        double min, max;
        int midiOffset, midiMax;
        double value;
        int frame;
    } cases[] = {
        { 0, 127, 0, 127, 0, 0 }, { 0, 127, 0, 127, 64, 64 }, { 0, 127, 0, 127, 127, 127 }, { 0, 14, 0, 14, 7, 63 }, { -64, 63, 0, 127, -64, 0 }, { -64, 63, 0, 127, 63, 127 }, { 0, 127, 0, 10, 127, 127 },      // a MIDI range narrower than the value range
        { 0, 127, 3, 3, 5, 0 },           // a MIDI span of nothing
        { 0, 127, 64, 0, 100, 0 },        // a MIDI maximum below the offset
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.min) + ".." + juce::String (c.max) + " @" + juce::String (c.value));
        // One entry serves all the cases, so each sets the range and both MIDI limits again before
        // its slider is built.
        entry.setRange (c.min, c.max, 1.0);
        entry.midiOffset = c.midiOffset;
        entry.midiMaximum = c.midiMax;
        PX_Slider slider (entry, lf, 3);
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getFrameIndex(), c.frame);
    }
}

TEST (Slider, WheelMovesOneIntervalAndAStillWheelNothing)
{
    HL_LookAndFeel lf;
    PX_Slider slider (entryNamed ("OSC1 Shape"), lf, 3);
    slider.setValue (10.0, juce::dontSendNotification);
    // A made-up event with the slider as both event and original component, so the handlers can be
    // called directly without a window or a real mouse.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &slider, &slider, juce::Time(), {}, juce::Time(), 1, false);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.0f;
    // Sideways movement alone must not count as a step.
    wheel.deltaX = 0.3f;
    slider.mouseWheelMove (e, wheel);
    EXPECT_EQ (slider.getValue(), 10.0);

    // The step is one interval, not a share of the delta: 0.1 takes 10 to 11, and two turns of
    // -0.1 then take it to 9.
    wheel.deltaY = 0.1f;
    slider.mouseWheelMove (e, wheel);
    EXPECT_EQ (slider.getValue(), 11.0);
    wheel.deltaY = -0.1f;
    slider.mouseWheelMove (e, wheel);
    slider.mouseWheelMove (e, wheel);
    EXPECT_EQ (slider.getValue(), 9.0);

    // The wheel still holds -0.1, so the same movement that lowered the value now raises it from 9
    // to 10.
    slider.reverseScrolling (true);
    slider.mouseWheelMove (e, wheel);
    EXPECT_EQ (slider.getValue(), 10.0);

    // Were the slider still enabled, this turn would give 11.
    slider.setEnabled (false);
    slider.mouseWheelMove (e, wheel);
    EXPECT_EQ (slider.getValue(), 10.0);
}

TEST (Slider, ReferenceComparisonAnswersWhatItsNameSays)
{
    HL_LookAndFeel lf;
    PX_Slider slider (entryNamed ("OSC1 Shape"), lf, 3);
    slider.setValue (20.0, juce::dontSendNotification);
    slider.setReferenceValue (20.0);
    EXPECT_TRUE (slider.valueEqualsReferenceValue());
    slider.setValue (21.0, juce::dontSendNotification);
    EXPECT_FALSE (slider.valueEqualsReferenceValue());
}

TEST (Slider, ValuesPulledBackAreSetWithoutNotification)
{
    HL_LookAndFeel lf;
    PX_Slider slider (entryNamed ("OSC1 Shape"), lf, 3);
    slider.setBounds (0, 0, 40, 60);

    // Counts the notifications that get through; the test wants none.
    struct Counter : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++changes; }
        int changes = 0;
    } counter;
    slider.addListener (&counter);

    // The result tells whether the value changed: true for the move to 90, false when 90 is pulled
    // back again.
    EXPECT_TRUE (slider.updateFromMidiValue (90));
    EXPECT_EQ (slider.getMidiValue(), 90);
    EXPECT_FALSE (slider.updateFromMidiValue (90));
    // Change messages can also be delivered asynchronously, so the loop runs briefly before the
    // count is read. Otherwise zero would only rule out synchronous ones.
    runMessageLoopFor (5);
    EXPECT_EQ (counter.changes, 0);

    EXPECT_TRUE (slider.updateFromMidiValue (10));
    EXPECT_EQ (slider.getMidiValue(), 10);
    // The counter is declared after the slider and is destroyed first, so it must be taken off
    // while both exist.
    slider.removeListener (&counter);
}

TEST (Slider, ValueMenuSubLabelFollowsValuesAndSwitchFollowsButtons)
{
    HL_LookAndFeel lf;
    PX_Slider menu (entryNamed ("Filter Select"), lf, 3);
    // The kind of sub control depends on the entry's style, and the cast gives null if it is not a
    // label.
    auto* label = dynamic_cast<PX_ControlSubLabel*> (PX_ControlCreator::createSubControl (lf, menu));
    ASSERT_NE (label, nullptr);
    // Asking again returns the label already made instead of adding a second one.
    EXPECT_EQ (PX_ControlCreator::createSubControl (lf, menu), label);

    // The label has to follow at once, since no messages are pumped between the update and the
    // check.
    menu.updateFromMidiValue (2);
    EXPECT_EQ (label->getText(), menu.getMenuItems()[2].text);
    menu.updateFromMidiValue (0);
    EXPECT_EQ (label->getText(), menu.getMenuItems()[0].text);

    // the menu numbering: row i has item id i + offset + 1
    EXPECT_EQ (menu.getMenuReturnValueOffset(), 1);

    PX_CtrlPropertySet entry (0, "Switch");
    entry.applyControlStyle (PX_CtrlPropertySet::ControlStyle::redSwitch);
    entry.setRange (0, 1, 1);
    entry.midiMaximum = 1;
    PX_Slider toggle (entry, lf, 3);
    auto* button = dynamic_cast<PX_ControlSubButton*> (PX_ControlCreator::createSubControl (lf, toggle));
    ASSERT_NE (button, nullptr);
    // The first call changes the value and carries the button along; the second finds it already
    // on and reports no change.
    EXPECT_TRUE (toggle.updateFromButtonState (true));
    EXPECT_TRUE (button->getToggleState());
    EXPECT_FALSE (toggle.updateFromButtonState (true));
    toggle.updateFromMidiValue (0);
    EXPECT_FALSE (button->getToggleState());
}

TEST (Slider, WaveformMenuRowsAreLaidOutFromTheirPictures)
{
    HL_LookAndFeel lf;
    PX_CtrlPropertySet entry (0, "Waves");
    PX_MenuItemList items;
    // The last two numbers place the picture within its image: for Saw, 2 times 32 gives the
    // clip's top edge of 64 checked below.
    items.add (PX_MenuItemData ("Sine", 31, 0, 0, 32));
    items.add (PX_MenuItemData ("Saw", 31, 3, 2, 32));
    items.add (PX_MenuItemData ("Plain"));
    entry.applyControlStyle (PX_CtrlPropertySet::ControlStyle::valueMenu, &items);
    PX_Slider slider (entry, lf, 1);

    ASSERT_EQ (slider.getMenuItems().size(), 3u);
    // The range comes from the number of items: three rows are numbered 0 to 2.
    EXPECT_EQ (slider.getMaximum(), 2.0);
    EXPECT_EQ (slider.getMidiMaximum(), 2);
    EXPECT_EQ (slider.getMenuItems()[1].pictureClip, juce::Rectangle<int> (0, 64, 67, 32));
    EXPECT_FLOAT_EQ (slider.getMenuItems()[1].opacity, 0.5f);
    // A row made from text alone has -1 for its image.
    EXPECT_EQ (slider.getMenuItems()[2].imageId, -1);

    // In a width of 120 the picture gets the first 40 pixels at full height and the text starts
    // where it ends. The row without a picture gets the same height of 20.
    slider.adaptMenuItemsToBounds ({ 0, 0, 120, 20 });
    const auto& row = slider.getMenuItems()[0];
    EXPECT_EQ (row.pictureArea, juce::Rectangle<int> (0, 0, 40, 20));
    EXPECT_EQ (row.textArea.getX(), 40);
    EXPECT_EQ (row.idealWidth, 120);
    EXPECT_EQ (slider.getMenuItems()[2].idealHeight, 20);
}

TEST (Slider, ControlsShareTheirFilmStrips)
{
    HL_LookAndFeel lf;
    const auto entry = entryNamed ("OSC1 Shape");
    // Told when the knobs' shared strip is freed, without keeping it.
    struct Freed : juce::ImagePixelData::Listener
    {
        void imageDataChanged (juce::ImagePixelData*) override {}
        void imageDataBeingDeleted (juce::ImagePixelData*) override { freed = true; }
        bool freed = false;
    } strip;
    // A plain pointer on purpose: a counted reference would keep the strip alive and the test
    // could never see it freed.
    juce::ImagePixelData* sharedPixels = nullptr;
    {
        std::vector<std::unique_ptr<PX_Slider>> knobs;
        for (int i = 0; i < 40; ++i)
        {
            knobs.push_back (std::make_unique<PX_Slider> (entry, lf, 3));
            // This differs from the strip's own 40 by 60, so the knobs need a scaled strip, and
            // all 40 must end up with the same one.
            knobs.back()->setBounds (0, 0, 36, 54);
        }

        sharedPixels = knobs.front()->getFilmStrip().getPixelData();
        sharedPixels->listeners.add (&strip);
        for (auto& k : knobs)
            EXPECT_EQ (k->getFilmStrip().getPixelData(), knobs.front()->getFilmStrip().getPixelData());

        // at the strip's own size nothing is scaled or copied
        knobs.front()->setBounds (0, 0, 40, 60);
        EXPECT_EQ (knobs.front()->getFilmStrip().getPixelData(), lf.findImage (6).getPixelData());
    }

    // The knobs gone, the next knob that takes a strip (here at the strip's own size) lets go
    // of theirs.
    PX_Slider next (entry, lf, 3);
    // Taking a strip is what releases unused ones, so the check for the freed strip has to come
    // after this.
    next.setBounds (0, 0, 40, 60);
    EXPECT_TRUE (next.getFilmStrip().isValid());
    EXPECT_TRUE (strip.freed) << "nothing keeps the old knobs' strip";
    // Once freed, the pixel data is gone and its listener list with it, so the pointer may be used
    // only if the strip still exists.
    if (! strip.freed)
        sharedPixels->listeners.remove (&strip);
}

TEST (Slider, DoubleClickValueOutsideTheRangeIsIgnored)
{
    HL_LookAndFeel lf;
    PX_Slider slider (entryNamed ("Filter Select"), lf, 3);
    slider.setBounds (0, 0, 60, 20);
    slider.setValue (2.0, juce::dontSendNotification);
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &slider, &slider, juce::Time(), {}, juce::Time(), 2, false);

    // No reference value has been set yet, so the double click leaves 2.0 alone. After 3.0 is set,
    // the same click jumps to it.
    slider.mouseDoubleClick (e);
    EXPECT_EQ (slider.getValue(), 2.0);
    slider.setReferenceValue (3.0);
    slider.mouseDoubleClick (e);
    EXPECT_EQ (slider.getValue(), 3.0);
}

TEST (Slider, MouseDragStyles)
{
    HL_LookAndFeel lf;
    PX_Slider slider (entryNamed ("OSC1 Shape"), lf, 3);
    for (int style : { 1, 2, 3 })
    {
        slider.setMouseDragStyle (style);
        EXPECT_EQ (slider.getMouseDragStyle(), style);
    }
    // Numbers outside 1 to 3 fall back to the rotary style, which reads back as 0.
    for (int style : { 0, 4, -1 })
    {
        slider.setMouseDragStyle (style);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::Rotary);
        EXPECT_EQ (slider.getMouseDragStyle(), 0);
    }
}

TEST (Slider, CoupledPairSendsOneTripleForTheOtherSlider)
{
    ProcessorHarness harness;
    harness.manager().activateSingleProgram (0);
    auto& lf = harness.manager().getHLLookAndFeel();
    const auto first = findEntry ("Filter1 Cutoff");
    const auto second = findEntry ("Filter2 Cutoff");
    ASSERT_GE (first, 0);
    ASSERT_GE (second, 0);

    PX_Slider one (catalogue().get (first), lf, 3);
    PX_Slider two (catalogue().get (second), lf, 3);
    // Declared after both sliders, so it is destroyed before them and its pointers stay valid for
    // its whole life.
    PX_SliderCoupler coupler (harness.processor(), harness.manager(), "filters");
    coupler.setSlider1 (&one);
    coupler.setSlider2 (&two);

    struct Counter : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++changes; }
        int changes = 0;
    } onTwo;
    two.addListener (&onTwo);

    const auto untouched = two.getMidiValue();
    // Synchronous notification calls the listeners before setValue returns, so the other slider
    // can be checked on the next line.
    one.setValue (33.0, juce::sendNotificationSync);
    EXPECT_EQ (two.getMidiValue(), untouched) << "coupling is off";

    coupler.setCoupling (true);
    one.setValue (77.0, juce::sendNotificationSync);
    EXPECT_EQ (two.getMidiValue(), 77);
    // The second slider is moved silently, so its own listeners don't take the coupled move for
    // one made by the user.
    EXPECT_EQ (onTwo.changes, 0);
    // the other slider's own entry for the part being edited
    const auto part = harness.manager().getOneBasedMultipart();
    // The catalogue index is found through the encoded control index, which includes the part, so
    // the check reads the parameter of the part being edited.
    const auto target = catalogue().getVstIndexOfEncodedIndex (PX_CtrlPropertySet::encodeCtrlIndex (two.getControlIndex(), part, 0));
    ASSERT_GE (target, 0);
    // The parameter may change only after messages have been handled, so this pumps until it reads
    // 77 or the wait runs out.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return harness.manager().getParameterValue (target) == 77; }))
        << "part " << part << " value " << (int) harness.manager().getParameterValue (target);
    two.removeListener (&onTwo);
}
