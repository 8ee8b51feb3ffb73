/*
 * Gives MIDI devices their roles through PX_ApplicationManager (data, keyboard, clock, time code)
 * and checks the outcome in three places. The settings hold the device id of each role, with -1
 * for none; the device manager holds the filters; the virtual MIDI system shows which ports are
 * open and what was sent. Each test builds its own PortsFixture, so no role carries over. Sending
 * and posted requests finish later, so the tests wait for messages or pump the loop before they
 * look.
 */
#include "ApplicationManagerFixture.h"

#include "core/PX_Message.h"
#include "midi/PX_MidiInput.h"
#include "midi/PX_MidiOutput.h"

namespace
{
    /** An instance whose MIDI system has the synthesizer and two more outputs. */
    struct PortsFixture
    {
        // The devices are added before the processor is created, so it finds them all from the
        // start.
        PortsFixture()
        {
            harness.midi().addOutputDevice ("Out A");
            harness.midi().addOutputDevice ("Out B");
            harness.midi().addInputDevice ("Keys");
            harness.createProcessor();
        }

        PX_ApplicationManager& manager() { return harness.manager(); }
        PX_MidiDeviceManager& devices()  { return harness.processor().getMidiDeviceManager(); }
        PX_SettingsState& settings()     { return harness.processor().getSettings(); }
        // Ids are looked up by name each time instead of being written into the tests.
        int output (const char* name)    { return devices().getOutputId (name); }
        int input (const char* name)     { return devices().getInputId (name); }

        // Creating the processor is switched off here because the harness is built before the
        // constructor body runs, when the devices have yet to be added.
        ProcessorHarness harness { [] { ProcessorHarness::Options o; o.createProcessor = false; return o; }() };
    };
}

TEST (MidiPortRoles, ReopeningTheDataOutputKeepsTheFilterAndSendsTheSetup)
{
    PortsFixture f;
    ASSERT_TRUE (f.manager().openDataMidiOutput (f.output ("Out A"), false, 9)); // notes and real-time filtered, SysEx passes
    ASSERT_TRUE (f.harness.midi().waitForSentMessages ("Out A", 6, 5000));

    // A filter of -1 means keep the current one: the 9 given with Out A must turn up on Out B.
    // Passing true asks for the setup as well, so at least 23 messages are awaited, not the six
    // that followed the opening with false.
    ASSERT_TRUE (f.manager().openDataMidiOutput (f.output ("Out B"), true, -1));
    EXPECT_FALSE (f.harness.midi().isOutputOpen ("Out A"));
    EXPECT_TRUE (f.harness.midi().isOutputOpen ("Out B"));
    EXPECT_EQ (f.settings().getDataMidiOutputId(), f.output ("Out B"));
    EXPECT_EQ (f.devices().getOutputDeviceFilter (f.output ("Out B")), 9);

    EXPECT_TRUE (f.harness.midi().waitForSentMessages ("Out B", 23, 15000));
}

TEST (MidiPortRoles, ANegativeIndexClearsTheRoleAndClosesNothing)
{
    PortsFixture f;
    ASSERT_TRUE (f.manager().openKeyboardMidiInput (f.input ("Keys"), 3));
    EXPECT_EQ (f.devices().getInputDeviceFilter (f.input ("Keys")), 3);

    // The result is false because no port was opened, although clearing the role worked. The
    // device stays open, as the last check shows.
    EXPECT_FALSE (f.manager().openKeyboardMidiInput (-1, 0));
    EXPECT_EQ (f.settings().getKeyboardMidiInputId(), -1);
    EXPECT_TRUE (f.harness.midi().isInputOpen ("Keys"));
}

TEST (MidiPortRoles, APortThatFailsToOpenLeavesTheRoleEmptyAndSendsNothing)
{
    PortsFixture f;
    f.harness.midi().setOpenFails ("Out A", true);

    // Passing true would send the setup after a successful opening, so the empty list below shows
    // that a failed one stops before sending.
    EXPECT_FALSE (f.manager().openDataMidiOutput (f.output ("Out A"), true, 0));
    EXPECT_EQ (f.settings().getDataMidiOutputId(), -1);
    // Gives a late message time to appear; checking at once would prove little.
    ProcessorHarness::pump (100);
    EXPECT_TRUE (f.harness.midi().getSentMessages ("Out A").empty());

    EXPECT_FALSE (f.manager().openMidiClockOutput (f.output ("Out A")));
    EXPECT_EQ (f.settings().getClockMidiOutputId(), -1);
    EXPECT_FALSE (f.harness.processor().getSendMidiclock());
}

TEST (MidiPortRoles, ClockAndTimeCodeOutputsMayShareTheDataOutputsDevice)
{
    PortsFixture f;
    const int synth = f.output (ProcessorHarness::synthPortName);
    ASSERT_TRUE (f.manager().openDataMidiOutput (synth, false, 0));

    EXPECT_TRUE (f.manager().openMidiClockOutput (synth));
    EXPECT_EQ (f.settings().getClockMidiOutputId(), synth);
    EXPECT_TRUE (f.harness.processor().getSendMidiclock());
    // Giving the clock the data output's device must not close the port they now share.
    EXPECT_TRUE (f.harness.midi().isOutputOpen (ProcessorHarness::synthPortName));

    EXPECT_TRUE (f.manager().openMTCOutput (f.output ("Out B")));
    EXPECT_EQ (f.settings().getMTCMidiOutputId(), f.output ("Out B"));
    EXPECT_TRUE (f.harness.processor().getSendMTC());

    EXPECT_FALSE (f.manager().openMTCOutput (-1));
    EXPECT_EQ (f.settings().getMTCMidiOutputId(), -1);
}

TEST (MidiPortRoles, PostedRequestsOpenTheirRoleOnTheMessageThread)
{
    PortsFixture f;
    const int outB = f.output ("Out B");

    // This kind of message must not open the output. The later one, with 2 in first place, carries
    // the device id second and the filter third, so 4.0f arrives as filter 4.
    f.manager().postMessageToAppManager (new PX_Message (5, outB, 0.0f));
    ProcessorHarness::pump (50);
    EXPECT_FALSE (f.harness.midi().isOutputOpen ("Out B"));

    f.manager().postMessageToAppManager (new PX_Message (2, outB, 4.0f));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.harness.midi().isOutputOpen ("Out B"); }));
    EXPECT_EQ (f.settings().getDataMidiOutputId(), outB);
    EXPECT_EQ (f.devices().getOutputDeviceFilter (outB), 4);

    f.manager().postMessageToAppManager (new PX_Message (0, f.input ("Keys"), 0.0f));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.harness.midi().isInputOpen ("Keys"); }));
}

TEST (MidiPortRoles, HostFiltersAndDefineablesOutput)
{
    PortsFixture f;
    f.manager().setHostInputFilter (2);
    f.manager().setHostOutputFilter (9);
    EXPECT_EQ (f.devices().getHostInputFilter(), 2);
    EXPECT_EQ (f.devices().getHostOutputFilter(), 9);

    ASSERT_TRUE (f.manager().openDataMidiOutput (f.output ("Out A"), false, 0));
    // Opening the output sends six messages of its own even with false. They are awaited and
    // cleared so that only the later burst is examined.
    ASSERT_TRUE (f.harness.midi().waitForSentMessages ("Out A", 6, 5000));
    ProcessorHarness::pump (50);
    f.harness.midi().clearSentMessages ("Out A");

    // Two different values, one for the first parameter of the burst and one for the last, show
    // that the order is kept.
    f.settings().setDef1Mode (1);
    f.settings().setDef2Midi (77);
    f.manager().outputMidiDefineableValues();
    ASSERT_TRUE (f.harness.midi().waitForSentMessages ("Out A", 6, 5000));

    const auto sent = VirtualMidiRecorder::sentBytes (f.harness.midi(), "Out A");
    // The count and each length are asserted because the bytes are then read by index.
    ASSERT_EQ (sent.size(), 6u);
    const int parameters[] = { 110, 111, 112, 113, 114, 115 };

    for (size_t i = 0; i < 6; ++i)
    {
        // Byte 8 carries the parameter number, 110 to 115 in order, and byte 9 its value: 1 in the
        // first message, 77 in the last.
        SCOPED_TRACE ((int) i);
        ASSERT_EQ (sent[i].size(), 11u);
        EXPECT_EQ (sent[i][6], 0x72);
        EXPECT_EQ (sent[i][7], 0x00) << "part byte: 0 in Single mode";
        EXPECT_EQ (sent[i][8], parameters[i]);
    }

    EXPECT_EQ (sent[0][9], 1);
    EXPECT_EQ (sent[5][9], 77);
}
