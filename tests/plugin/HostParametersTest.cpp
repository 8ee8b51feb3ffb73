/*
 * Drives the plug-in the way a host does: through the JUCE parameter list, through the index-based
 * VST operations and through a listener. Each test builds its own ProcessorHarness, so nothing
 * carries over between them. A written value reaches the program through a queue, so tests that
 * look for it there pump messages until it arrives. Expected host values mostly come from the
 * manager's midiToVstValue and vstToMidiValue, because a host value between two MIDI steps comes
 * back as one of those steps.
 */
#include "support/ProcessorHarness.h"
#include "core/queue/PX_Parameter.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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
        // As the window shows it: a wave selector by name, the others by number.
        const auto text = parameter->getCurrentValueAsText();
        // Both sides are booleans: "Os1WaveSel" must give a text with some other character in it,
        // "Os1Shape" one made of digits and a minus sign alone.
        EXPECT_EQ (text.containsOnly ("-0123456789"), ! juce::String (names[i]).contains ("WaveSel")) << text;
    }
}

TEST (HostParameters, OperationsAcceptTheWholeCatalogueRangeAndNothingElse)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    const auto& controls = processor.getControls();
    // Fixes the count that the indices below are built on: 3350 is the last valid index, 3351 the
    // first one refused.
    ASSERT_EQ (controls.numSingleAndMultiControls, 3351);

    EXPECT_EQ (processor.getVstParameterName (12), controls.get (12).automationName);
    EXPECT_TRUE (processor.getVstParameterName (12).isNotEmpty());
    EXPECT_TRUE (processor.getVstParameterTextForValue (3350, 0.5f).isNotEmpty());

    for (int index : { 3351, 5000, -1, -3351 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (processor.getVstParameterName (index), juce::String());
        EXPECT_EQ (processor.getVstParameterTextForValue (index, 0.5f), juce::String());
        EXPECT_EQ (processor.getVstParameter (index), 0.0f);
        EXPECT_FALSE (processor.isVstParameterAutomatable (index));
        // There is no result to compare here; the call just has to return for an index outside the
        // catalogue.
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
    // The last match wins, and index stays 0 when none of the ten spans 100 steps.
    for (int i = 0; i < 10; ++i)
        if (processor.getControls().get (i).midiMaximum - processor.getControls().get (i).midiOffset >= 100)
            index = i;

    auto* parameter = processor.getParameters()[index];
    const auto midi = manager.vstToMidiValue (index, 0.5f);
    parameter->setValue (0.5f);

    // Read before any pumping, so the new value must be there at once. It is the value of a whole
    // MIDI step: on a range of 0 to 127, 0.5 would be 63.5, which no step holds.
    EXPECT_EQ (parameter->getValue(), manager.midiToVstValue (index, midi));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) manager.getParameterValue (index) == midi; }));
}

TEST (HostParameters, DisplayTextCountsFromTheControlsMinimum)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    const auto& controls = processor.getControls();

    // A control whose MIDI range starts at 0 and whose display range starts at -64.
    int index = -1;
    for (int i = 0; i < controls.numSingleAndMultiControls && index < 0; ++i)
        if (controls.get (i).midiOffset == 0 && (int) controls.get (i).getMinimum() == -64 && controls.get (i).midiMaximum == 127)
            index = i;
    ASSERT_GE (index, 0);

    struct Case
    {
        int midi;
        const char* text;
    };
    // The text is the MIDI value plus the minimum of -64: 64 gives 0, 0 gives -64 and 127 gives
    // 63.
    const Case cases[] = { { 64, "0" }, { 0, "-64" }, { 127, "63" } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.midi);
        const auto hostValue = harness.manager().midiToVstValue (index, c.midi);
        EXPECT_EQ (processor.getVstParameterTextForValue (index, hostValue), juce::String (c.text));
    }
}

TEST (HostParameters, AutomationWorksInAFreshInstanceThatNoStateWasGivenTo)
{
    // A new project: the host automates the plug-in without restoring a state, and before
    // it ever prepared it for audio.
    ProcessorHarness harness;
    auto& processor = harness.processor();

    auto* shape = processor.getParameters()[0];
    ASSERT_NE (shape, nullptr);
    // 0.25 of 127 is 31.75, which rounds to the 32 expected below.
    shape->setValue (0.25f);

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return harness.manager().getParameterValue (0) == 32; }));
    EXPECT_NEAR (shape->getValue(), 32.0f / 127.0f, 0.5f / 127.0f);
}

TEST (HostParameters, TheHostFollowsEachActivationAndARestoredStateButHearsNoEchoOfItsOwnMoves)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& manager = harness.manager();
    auto* shape = processor.getParameters()[0];
    ASSERT_NE (shape, nullptr);

    // Single 5 holds another Os1Shape than a fresh Single.
    const auto shapeParameter = (int) processor.getControls().get (0).getIndex();
    // setParameter counts by the program's own index, hence getIndex above instead of host index
    // 0.
    processor.getSingleProgram (5).setParameter (shapeParameter, (juce::uint8) 32);
    const auto fresh = manager.midiToVstValue (0, 64);
    const auto edited = manager.midiToVstValue (0, 32);

    struct HostView : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<std::pair<int, float>> changes;
    } host;
    processor.addListener (&host);

    const auto hostSees = [&] (float value) {
        // Looks at the latest report alone, so earlier values may pass by; the float must match
        // exactly.
        return ProcessorHarness::pumpUntil ([&] { return ! host.changes.empty() && host.changes.back() == std::make_pair (0, value); });
    };

    // An activation through the Single list, and back.
    processor.getSingleProgramManager().activateRow (5);
    EXPECT_TRUE (hostSees (edited));
    EXPECT_FLOAT_EQ (shape->getValue(), edited);
    processor.getSingleProgramManager().activateRow (0);
    EXPECT_TRUE (hostSees (fresh));

    // Only the parameter that moved is reported.
    for (const auto& change : host.changes)
        EXPECT_EQ (change.first, 0);

    // A restored state whose active Single is 5.
    processor.getSingleProgramManager().activateRow (5);
    ASSERT_TRUE (hostSees (edited));
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // Moves the host's last value back to the fresh one, so that seeing the edited value again can
    // come from the restore alone.
    processor.getSingleProgramManager().activateRow (0);
    ASSERT_TRUE (hostSees (fresh));
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (hostSees (edited));

    // The host's own automation goes in without coming back to it.
    host.changes.clear();
    shape->setValue (0.75f);
    const auto automated = manager.vstToMidiValue (0, 0.75f);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) manager.getParameterValue (0) == automated; }));
    // Gives a late echo time to arrive before the list is checked for being empty.
    ProcessorHarness::pump (50);
    EXPECT_TRUE (host.changes.empty());

    // A knob turned in the window is told to the host once, not again when the queue rests.
    manager.setParameterValue (PX_Parameter (0, 20, EventType::viewEdit));
    EXPECT_TRUE (hostSees (manager.midiToVstValue (0, 20)));
    ProcessorHarness::pump (50);
    // The list was still empty before the knob moved, so one entry means one report, even after
    // more pumping.
    EXPECT_EQ (host.changes.size(), 1u);

    // host is declared after harness and is destroyed first; without this the processor would keep
    // a dangling listener.
    processor.removeListener (&host);
}
