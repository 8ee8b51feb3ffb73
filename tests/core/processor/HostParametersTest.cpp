/*
 * Checks the plug-in's parameters as a host uses them, through the processor that the harness
 * owns. A host value between 0 and 1 is converted to a MIDI value, can be read back at once, and
 * reaches the current program through a queue, so tests pump until it has arrived.
 */
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>

TEST (HostParameters, TheHostSeesTheTenOscillatorParameters)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    const char* const names[] = { "Os1Shape", "Os1Pulswidth", "Os1WaveSel", "Os1Semitone", "Os1Keyfollow",
                                  "Os2Shape", "Os2Pulswidth", "Os2WaveSel", "Os2Semitone", "Os2Detune" };

    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 10);

    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (names[i]);
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (100), juce::String (names[i]));
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_EQ (parameter->isAutomatable(), processor.getControls().get (i).automatable);
        EXPECT_FALSE (parameter->isMetaParameter());
        // Values are shown with two decimals, and whole-numbered ones therefore end in ".00".
        EXPECT_TRUE (parameter->getCurrentValueAsText().endsWith (".00")) << parameter->getCurrentValueAsText();
    }
}

TEST (HostParameters, OperationsAcceptTheWholeCatalogueRangeAndNothingElse)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    const auto& controls = processor.getControls();
    ASSERT_EQ (controls.numSingleAndMultiControls, 3351);

    EXPECT_EQ (processor.getVstParameterName (12), controls.get (12).automationName);
    EXPECT_TRUE (processor.getVstParameterName (12).isNotEmpty());
    EXPECT_TRUE (processor.getVstParameterText (3350).isNotEmpty());

    // Valid indices run from 0 to 3350, so 3351 is the first one past the end. The negative ones
    // check the lower bound.
    for (int index : { 3351, 5000, -1, -3351 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (processor.getVstParameterName (index), juce::String());
        EXPECT_EQ (processor.getVstParameterText (index), juce::String());
        EXPECT_EQ (processor.getVstParameter (index), 0.0f);
        EXPECT_FALSE (processor.isVstParameterAutomatable (index));
        // Has no result to check: the call only has to return without harm for an index outside
        // the catalogue.
        processor.setVstParameter (index, 0.5f);
    }
}

TEST (HostParameters, AutomationIsReadBackAtOnceAndReachesTheProgram)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setStateInformation (nullptr, 0);     // activates Single 0, which starts the queue
    auto& manager = harness.manager();

    // Find a control with a wide range among the host's ten.
    int index = 0;
    // The last match wins, and index 0 remains if none is wide enough. A wide range makes a wrong
    // conversion easier to notice.
    for (int i = 0; i < 10; ++i)
        if (processor.getControls().get (i).midiMaximum - processor.getControls().get (i).midiOffset >= 100)
            index = i;

    auto* parameter = processor.getParameters()[index];
    const auto midi = manager.vstToMidiValue (index, 0.5f);
    parameter->setValue (0.5f);

    // Read before any pumping, so the value cannot depend on the queue. It is the MIDI step
    // converted back, which need not be exactly 0.5.
    EXPECT_EQ (parameter->getValue(), manager.midiToVstValue (index, midi));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) manager.getParameterValue (index) == midi; }));
    EXPECT_EQ (processor.getVstParameterText (index),
               juce::String (manager.midiValueToDoubleValue (index, midi), 2));
}

TEST (HostParameters, DisplayTextCountsFromTheControlsMinimum)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    const auto& controls = processor.getControls();

    // A control whose MIDI range starts at 0 and whose display range starts at -64.
    int index = -1;
    // Stops at the first match; -1 means none was found and fails the assertion below.
    for (int i = 0; i < controls.numSingleAndMultiControls && index < 0; ++i)
        if (controls.get (i).midiOffset == 0 && (int) controls.get (i).getMinimum() == -64 && controls.get (i).midiMaximum == 127)
            index = i;
    ASSERT_GE (index, 0);

    struct Case { int midi; const char* text; };
    // The text is the minimum plus the MIDI value: -64 + 64 = 0, -64 + 0 = -64 and -64 + 127 = 63.
    const Case cases[] = { { 64, "0.00" }, { 0, "-64.00" }, { 127, "63.00" } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.midi);
        const auto hostValue = harness.manager().midiToVstValue (index, c.midi);
        EXPECT_EQ (processor.getVstParameterTextForValue (index, hostValue), juce::String (c.text));
    }
}

TEST (HostParameters, AutomationWorksInAFreshInstanceThatNoStateWasGivenTo)
{
    // A new project: the host prepares the plug-in and automates it without restoring a state.
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.prepareToPlay (48000.0, 512);

    auto* shape = processor.getParameters()[0];
    ASSERT_NE (shape, nullptr);
    shape->setValue (0.25f);

    // 0.25 * 127 = 31.75, which becomes MIDI value 32.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return harness.manager().getParameterValue (0) == 32; }, 5000));
    // Reading back gives about 32 / 127 = 0.252 and not 0.25, so the tolerance is half a MIDI
    // step.
    EXPECT_NEAR (shape->getValue(), 32.0f / 127.0f, 0.5f / 127.0f);
    processor.releaseResources();
}
