// The host parameters' value texts: a host shows each value as the window's value field
// shows it, and a text typed into the host becomes that value again.

#include "pages/PageFixture.h"

#include "pages/edit/HL_EditPage_OSC.h"

namespace
{
    /** The text the value field of a control shows: a value menu's label, else what the look
        and feel draws into a knob's field (the row's name where its list has one). */
    juce::String valueFieldText (PX_Slider& control)
    {
        if (auto* label = dynamic_cast<juce::Label*> (control.getSubControl()))
            return label->getText();

        const auto row = control.getTrimmedMidiValue();

        if (juce::isPositiveAndBelow (row, (int) control.getMenuItems().size()))
            return control.getMenuItems()[(size_t) row].text;

        return control.getTextFromValue (control.getValue());
    }
}

TEST (HostValueText, EachHostParameterShowsAndReadsTheWindowsText)
{
    ProcessorHarness harness;
    const auto& parameters = harness.processor().getParameters();
    ASSERT_EQ (parameters.size(), 10);

    struct Case
    {
        int parameter;
        int midi;
        const char* text;
    };

    // clang-format off
    const Case cases[] = {
        { 0, 0,  "0" },        { 0, 127, "127" },       // Os1Shape
        { 2, 0,  "Sinus" },    { 2, 1,   "Triangle" },  // Os1WaveSel
        { 2, 63, "Wave 64" },  { 7, 20,  "Wave 21" },   // Os2WaveSel
        { 3, 16, "-48" },      { 3, 64,  "0" },         // Os1Semitone
        { 8, 76, "12" },       { 8, 112, "48" },        // Os2Semitone
        { 4, 0,  "-64" },      { 4, 127, "63" },        // Os1Keyfollow
        { 9, 64, "64" },                                // Os2Detune
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " at " + juce::String (c.midi));
        auto& parameter = *parameters[c.parameter];
        const auto hostValue = harness.manager().midiToVstValue (c.parameter, c.midi);

        EXPECT_EQ (parameter.getText (hostValue, 1024), juce::String (c.text));
        EXPECT_EQ (parameter.getValueForText (c.text), hostValue);
        EXPECT_EQ (harness.manager().vstToMidiValue (c.parameter, parameter.getValueForText (c.text)), c.midi);
    }

    // Texts as a user types them into the host.
    EXPECT_EQ (parameters[2]->getValueForText ("wave 3"), harness.manager().midiToVstValue (2, 2));
    EXPECT_EQ (parameters[3]->getValueForText ("+12"), harness.manager().midiToVstValue (3, 76));
    EXPECT_EQ (parameters[3]->getValueForText ("-60"), 0.0f);
}

TEST (HostValueText, TheHostReadsWhatTheOscPageValueFieldsShowForItsAutomation)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_OSC>();
    const auto& parameters = f.processor().getParameters();
    ASSERT_EQ (parameters.size(), 10);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto& parameter = *parameters[i];
        auto* control = page->findControl (f.ifc().getControls().get (i).getIndex());
        ASSERT_NE (control, nullptr) << i;

        for (const float hostValue : { 0.0f, 0.3f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (parameter.getName (64) + " at " + juce::String (hostValue));
            parameter.setValue (hostValue);
            ASSERT_TRUE (f.waitForValue (i, f.manager().vstToMidiValue (i, hostValue)));
            page->update();

            EXPECT_EQ (valueFieldText (*control), parameter.getCurrentValueAsText());
        }
    }
}
