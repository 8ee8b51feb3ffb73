/*
 * Checks how the device manager maps indexes to ports, shares and closes devices, reports failed
 * opens and announces activity, all against a virtual backend instead of real hardware. Tests open
 * ports by index, let the backend deliver or record messages, and then look at the three ways
 * results come back: the input callback, the error texts queued in the settings, and the activity
 * messages sent to a listener. Deliveries and activity arrive later than the call that causes
 * them, so tests wait or pump the message loop before they check.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <mutex>

#include "core/bus/PX_MessageListener.h"
#include "core/programs/PX_SettingsState.h"
#include "midi/PX_MidiDeviceManager.h"
#include "support/VirtualMidi.h"

using namespace VirtualMidiRecorder;

namespace
{
    // The lock lets messages arrive on another thread than the test's. Sources and messages grow
    // together, so one index in both lists describes one delivery.
    struct CountingCallback : PX_MidiInputCallback
    {
        void handleMidiInputMessages (PX_MidiInput* source, const juce::MidiMessage& message) override
        {
            std::lock_guard<std::mutex> g (lock);
            sources.push_back (source);
            messages.push_back (bytesOf (message));
        }

        size_t count()
        {
            std::lock_guard<std::mutex> g (lock);
            return messages.size();
        }

        std::mutex lock;
        std::vector<PX_MidiInput*> sources;
        std::vector<Bytes> messages;
    };

    struct ActivityListener : PX_MessageListener
    {
        void midiActivityMessageCallback (float in, float out, const juce::String& text) override
        {
            inLevels.push_back (in);
            outLevels.push_back (out);
            texts.add (text);
        }

        std::vector<float> inLevels, outLevels;
        juce::StringArray texts;
    };

    /** Two inputs and two outputs, as a small studio has them. */
    struct Studio
    {
        // The manager is built from the three members above it, so it has to stay declared last:
        // members are destroyed in reverse order, and this way it goes before what it was given.
        VirtualMidi midi { { "A", "B" }, { "Synth Out", "Clock Box" } };
        PX_SettingsState settings;
        CountingCallback callback;
        PX_MidiDeviceManager manager { &callback, settings, midi.backend };

        // As the instance's start does once it is whole.
        Studio() { manager.startListening(); }

        // Reading also empties the queue, so each call returns only the errors queued since the
        // one before. Tests use this to tie a text to a single attempt.
        juce::StringArray takeErrors()
        {
            juce::StringArray errors;
            settings.getErrorMessages (errors);
            return errors;
        }
    };
}

TEST (MidiDeviceManager, ListsEndInDisabledAndNamesAndIdsLookUpBothWays)
{
    Studio studio;
    auto& m = studio.manager;

    EXPECT_EQ (m.getInputNames(), juce::StringArray ({ "A", "B", "Disabled" }));
    EXPECT_EQ (m.getOutputNames(), juce::StringArray ({ "Synth Out", "Clock Box", "Disabled" }));

    struct NameCase
    {
        int index;
        const char* name;
    };
    // Index 2 is the extra entry behind the two devices. Indexes outside the list, such as 7 and
    // -1, give the same name instead of failing.
    for (const auto& c : { NameCase { 0, "A" }, NameCase { 1, "B" }, NameCase { 2, "Disabled" },
                           NameCase { 7, "Disabled" }, NameCase { -1, "Disabled" } })
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (m.getInputName (c.index), c.name);
    }

    struct IdCase
    {
        const char* name;
        int id;
    };
    // Names must match in case, so "a" finds nothing and gives -1. "Disabled" has the valid id 2,
    // although getInput (2) has no port to return.
    for (const auto& c : { IdCase { "B", 1 }, IdCase { "Disabled", 2 }, IdCase { "a", -1 }, IdCase { "", -1 } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (m.getInputId (c.name), c.id);
    }

    EXPECT_EQ (m.getOutputId ("Clock Box"), 1);
    EXPECT_NE (m.getInput (1), nullptr);
    EXPECT_EQ (m.getInput (2), nullptr);
    EXPECT_EQ (m.getOutput (-1), nullptr);
}

TEST (MidiDeviceManager, IndexesWithoutAPortOpenNothingAndReportNothing)
{
    Studio studio;
    auto& m = studio.manager;

    // 2 is the "Disabled" entry and the others lie outside the list. Every call has to accept them
    // quietly, with a filter of 0. Errors are read once after the loop, so a text from any index
    // would fail the test.
    for (int index : { 2, 3, -1, -100, 1000 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (m.openInput (index), nullptr);
        EXPECT_EQ (m.openOutput (index), nullptr);
        m.closeInput (index);
        m.closeOutput (index);
        m.sendMessageToOutDevice (juce::MidiMessage::midiStart(), index);
        juce::MidiBuffer block;
        block.addEvent (juce::MidiMessage::midiClock(), 0);
        m.sendBlockOfMessageToOutDevice (block, 44100, index);
        EXPECT_EQ (m.getInputDeviceFilter (index), 0);
        EXPECT_EQ (m.getOutputDeviceFilter (index), 0);
    }

    EXPECT_TRUE (studio.takeErrors().isEmpty());
}

TEST (MidiDeviceManager, FailedOpenQueuesOneErrorTextPerAttempt)
{
    Studio studio;
    studio.midi.backend.setOpenFails ("Synth Out", true);
    studio.midi.backend.setOpenFails ("B", true);

    const juce::String outputError = "Error while opening MIDI output! Device 'Synth Out' might be in use!";
    EXPECT_EQ (studio.manager.openOutput (0), nullptr);
    EXPECT_EQ (studio.takeErrors(), juce::StringArray (outputError));
    EXPECT_EQ (studio.manager.openOutput (0), nullptr);
    EXPECT_EQ (studio.takeErrors(), juce::StringArray (outputError)) << "each attempt tells again";

    // Equal texts waiting together are shown once.
    EXPECT_EQ (studio.manager.openOutput (0), nullptr);
    EXPECT_EQ (studio.manager.openInput (1), nullptr);
    EXPECT_EQ (studio.manager.openOutput (0), nullptr);
    const juce::String inputError = "Error while opening MIDI input! Device 'B' might be in use!";
    // Three failed attempts leave two texts, in the order in which each was first queued, because
    // the second one for the output equals a text still waiting.
    EXPECT_EQ (studio.takeErrors(), juce::StringArray (outputError, inputError));

    studio.midi.backend.setOpenFails ("Synth Out", false);
    EXPECT_NE (studio.manager.openOutput (0), nullptr);
    EXPECT_TRUE (studio.takeErrors().isEmpty());
}

TEST (MidiDeviceManager, SharedDeviceStaysOpenUntilItsLastRoleLeaves)
{
    Studio studio;
    auto& m = studio.manager;
    auto& backend = studio.midi.backend;

    // The data output and the clock output on one device share its one port.
    auto* forData = m.openOutput (0);
    // A port counts its openers: the second open returns the same port without opening the device
    // again. The closes below bring the count from 2 to 1, which keeps the device open, and then
    // to 0, which closes it.
    auto* forClock = m.openOutput (0);
    ASSERT_NE (forData, nullptr);
    EXPECT_EQ (forData, forClock);
    EXPECT_EQ (backend.getNumOutputOpens ("Synth Out"), 1) << "the device was opened twice";

    // The clock moves to another device: the data output keeps its port.
    m.closeOutput (0);
    ASSERT_NE (m.openOutput (1), nullptr);
    EXPECT_TRUE (backend.isOutputOpen ("Synth Out"));

    // One message to the shared device goes out once.
    m.sendMessageToOutDevice (juce::MidiMessage::controllerEvent (1, 7, 1), 0);
    ASSERT_TRUE (backend.waitForSentMessages ("Synth Out", 1));
    // The wait above ends with the first message, so a duplicate could still be on its way. The
    // pause gives it time to appear before the count is checked.
    juce::Thread::sleep (VirtualMidiRecorder::strayMessageWindowMs);
    EXPECT_EQ (backend.getSentMessages ("Synth Out").size(), 1u);

    // The last role leaves: the device closes; more closes change nothing.
    m.closeOutput (0);
    EXPECT_FALSE (backend.isOutputOpen ("Synth Out"));
    // A surplus close must not push the count below zero, or the next open would only make up for
    // it and leave the device closed.
    m.closeOutput (0);
    EXPECT_NE (m.openOutput (0), nullptr);
    EXPECT_EQ (backend.getNumOutputOpens ("Synth Out"), 2);

    // Inputs likewise: the keyboard and data roles on one input.
    EXPECT_EQ (m.openInput (0), m.openInput (0));
    m.closeInput (0);
    EXPECT_TRUE (backend.isInputOpen ("A"));
    m.closeInput (0);
    EXPECT_FALSE (backend.isInputOpen ("A"));
}

TEST (MidiDeviceManager, InputIsNotEchoedToTheOutputOfTheSameDevice)
{
    // Input and output share one name here, which the devices in Studio do not, so an echo would
    // show up among the messages sent to "Synth".
    VirtualMidi midi ({ "Synth" }, { "Synth" });
    PX_SettingsState settings;
    CountingCallback callback;
    PX_MidiDeviceManager manager (&callback, settings, midi.backend);

    auto* input = manager.openInput (0);
    ASSERT_NE (input, nullptr);
    ASSERT_NE (manager.openOutput (0), nullptr);

    midi.backend.deliverInput ("Synth", juce::MidiMessage::controllerEvent (1, 7, 1));
    ASSERT_TRUE (midi.backend.waitUntilInputDelivered());
    juce::Thread::sleep (VirtualMidiRecorder::strayMessageWindowMs);

    EXPECT_EQ (callback.count(), 1u);
    EXPECT_EQ (callback.sources.front(), input);
    EXPECT_TRUE (midi.backend.getSentMessages ("Synth").empty());
}

TEST (MidiDeviceManager, VanishedDeviceKeepsItsPortButCannotBeOpenedAgain)
{
    Studio studio;
    auto& m = studio.manager;
    ASSERT_NE (m.openOutput (0), nullptr);

    studio.midi.backend.removeDevice ("Synth Out");
    m.sendMessageToOutDevice (juce::MidiMessage::controllerEvent (1, 7, 1), 0);   // lost, no crash
    // This gives up the only role, so the openOutput() further down has to try the device afresh
    // and fail, rather than hand back the port that is still open.
    m.closeOutput (0);

    EXPECT_NE (m.getOutput (0), nullptr);
    // Ports keep their index after a device is gone. "Clock Box" is therefore still found at 1 and
    // does not move up to 0.
    EXPECT_EQ (m.getOutputName (0), "Synth Out");
    EXPECT_EQ (m.openOutput (0), nullptr);
    EXPECT_EQ (studio.takeErrors(), juce::StringArray ({ "Error while opening MIDI output! Device 'Synth Out' might be in use!" }));

    // The other device still works.
    ASSERT_NE (m.openOutput (1), nullptr);
    m.sendMessageToOutDevice (juce::MidiMessage::controllerEvent (1, 7, 2), 1);
    EXPECT_TRUE (studio.midi.backend.waitForSentMessages ("Clock Box", 1));
}

TEST (MidiDeviceManager, PortStatusBecomesAnActivityMessageWithItsPrefix)
{
    Studio studio;
    auto& m = studio.manager;
    ActivityListener listener;
    m.addMessageListener (&listener);

    juce::MidiBuffer hostBlock;
    hostBlock.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);
    m.getHostInput()->handleBlockOfMessagesFromHost (hostBlock);
    // Activity reaches the listener through the message loop, so nothing arrives until it is
    // pumped. The lists are not cleared between steps: the four messages land at indexes 0 to 3.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.texts.size() == 1; }));
    EXPECT_EQ (listener.texts[0], "[HOST IN] Control Message: 7 | Channel: 1 | Value: 100");
    EXPECT_EQ (listener.inLevels[0], 1.0f);
    EXPECT_EQ (listener.outLevels[0], 0.0f);

    ASSERT_NE (m.openInput (1), nullptr);
    studio.midi.backend.deliverInput ("B", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 5));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.texts.size() == 2; }));
    EXPECT_EQ (listener.texts[1], "[MIDI IN] Note C3 On | Channel: 1 | Velocity: 5");

    ASSERT_NE (m.openOutput (0), nullptr);
    m.sendMessageToOutDevice (juce::MidiMessage::noteOff (2, 61, (juce::uint8) 0), 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.texts.size() == 3; }));
    EXPECT_EQ (listener.texts[2], "[MIDI OUT] Note C#3 Off | Channel: 2 | Velocity: 0");
    EXPECT_EQ (listener.outLevels[2], 1.0f);

    m.sendMessageToHost (juce::MidiMessage::controllerEvent (3, 1, 2));
    juce::MidiBuffer toHost;
    // The text for host output is awaited only after the messages have been fetched, as a host
    // would do for its block.
    m.getHostOutput()->getMessagesForHost (toHost, 64);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.texts.size() == 4; }));
    EXPECT_EQ (listener.texts[3], "[HOST OUT] Control Message: 1 | Channel: 3 | Value: 2");

    // The on-screen keyboard shows no activity.
    m.getKeyboardStateInput()->injectNoteOnFromOSKeyboard (1, 60, 0.5f);
    // No condition can signal that nothing came, so the loop runs for a fixed time before the
    // count is checked again.
    pumpMessages (50);
    EXPECT_EQ (listener.texts.size(), 4);

    // listener is declared after studio and destroyed first, so without this the manager would
    // outlive a listener it still had registered.
    m.removeMessageListener (&listener);
}

TEST (MidiDeviceManager, FiltersArePerPort)
{
    Studio studio;
    auto& m = studio.manager;

    // Four different values make a mix-up between ports visible. Input 1 and output 0 are set, so
    // a filter shared by index or by direction would fail below.
    m.getInput (1)->setFilterFlags (5);
    m.getOutput (0)->setFilterFlags (8);
    m.getHostInput()->setFilterFlags (2);
    m.getHostOutput()->setFilterFlags (4);

    EXPECT_EQ (m.getInputDeviceFilter (0), 0);
    EXPECT_EQ (m.getInputDeviceFilter (1), 5);
    EXPECT_EQ (m.getOutputDeviceFilter (0), 8);
    EXPECT_EQ (m.getHostInputFilter(), 2);
    EXPECT_EQ (m.getHostOutputFilter(), 4);
}
