/*
 * Checks how the MIDI port roles of the application manager open, share and close devices in the
 * harness's MIDI system. The tests work on fresh PortsFixture objects and call the manager's open
 * methods with ids looked up by device name. They then compare the role's id in the settings, the
 * filter in the device manager, and the open state or sent messages that the harness reports.
 * Sending and posted requests are not finished when the call returns, so the tests wait or pump
 * before they look.
 */
#include "ApplicationManagerFixture.h"

#include "core/bus/PX_Message.h"
#include "midi/PX_MidiInput.h"
#include "midi/PX_MidiOutput.h"

namespace
{
    /** An instance whose MIDI system has the synthesizer and two more outputs. */
    struct PortsFixture
    {
        // The devices are added before createProcessor(), so they already exist when the processor
        // and its device manager come up. This is why the harness member is built with
        // createProcessor = false.
        PortsFixture()
        {
            harness.midi().addOutputDevice ("Out A");
            harness.midi().addOutputDevice ("Out B");
            harness.midi().addInputDevice ("Keys");
            harness.createProcessor();
        }

        PX_ApplicationManager& manager() { return harness.manager(); }
        // clang-format off
        PX_MidiDeviceManager& devices()  { return harness.processor().getMidiDeviceManager(); }
        PX_SettingsState& settings()     { return harness.processor().getSettings(); }
        int output (const char* name)    { return devices().getOutputId (name); }
        int input (const char* name)     { return devices().getInputId (name); }
        // clang-format on

        ProcessorHarness harness { [] { ProcessorHarness::Options o; o.createProcessor = false; return o; }() };
    };
}

// The first open sets filter 9. The second passes -1, which keeps the current filter, so Out B
// must report 9 without being given it. Out A closes because no other role holds it.
TEST (MidiPortRoles, ReopeningTheDataOutputKeepsTheFilterAndSendsTheSetup)
{
    PortsFixture f;
    ASSERT_TRUE (f.manager().openDataMidiOutput (f.output ("Out A"), false, 9)); // notes and real-time filtered, SysEx passes
    ASSERT_TRUE (f.harness.midi().waitForSentMessages ("Out A", 6));

    ASSERT_TRUE (f.manager().openDataMidiOutput (f.output ("Out B"), true, -1));
    EXPECT_FALSE (f.harness.midi().isOutputOpen ("Out A"));
    EXPECT_TRUE (f.harness.midi().isOutputOpen ("Out B"));
    EXPECT_EQ (f.settings().getDataMidiOutputId(), f.output ("Out B"));
    EXPECT_EQ (f.devices().getOutputDeviceFilter (f.output ("Out B")), 9);

    // With true as the second argument the setup has 23 messages: one for each device id from 0 to
    // 16, and the 6 that an open with false sends as well.
    EXPECT_TRUE (f.harness.midi().waitForSentMessages ("Out B", 23));
}

// A call with -1 returns false whether or not a port was held, so the result does not tell an
// empty role from one just cleared. The stored id and the open state have to be read instead.
TEST (MidiPortRoles, ANegativeIndexClearsTheRoleAndClosesItsUnusedPort)
{
    PortsFixture f;
    EXPECT_FALSE (f.manager().openKeyboardMidiInput (-1, 0)) << "no port held: nothing to close";
    EXPECT_EQ (f.settings().getKeyboardMidiInputId(), -1);

    ASSERT_TRUE (f.manager().openKeyboardMidiInput (f.input ("Keys"), 3));
    EXPECT_EQ (f.devices().getInputDeviceFilter (f.input ("Keys")), 3);

    EXPECT_FALSE (f.manager().openKeyboardMidiInput (-1, 0));
    EXPECT_EQ (f.settings().getKeyboardMidiInputId(), -1);
    EXPECT_FALSE (f.harness.midi().isInputOpen ("Keys")) << "a port no role uses is closed";
}

// Plays lists of role changes and compares the end state. A device must stay open as long as at
// least one role holds it, and close when the last one leaves.
TEST (MidiPortRoles, RoleMovesKeepSharedPortsOpenAndCloseUnusedOnes)
{
    enum Role
    {
        keys,
        dataIn,
        dataOut,
        clockOut,
        mtc
    };
    struct Step
    {
        Role role;
        const char* device;
    };   // nullptr: "Disabled" (-1)
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<const char*> openDevices, closedDevices;
        int outAOpens;   // how often "Out A" was opened by the device layer
    };

    // To trace one row: dataOut and clockOut both hold Out A. When dataOut goes to nullptr one
    // holder is left and the port stays open; when clockOut follows, it closes. Out A was opened
    // once in all, because the second role joined the open port. Where a role is reopened on its
    // own device the count is 2, yet a single disable closes the port, so the role was not counted
    // as two holders.
    const Case cases[] = {
        { "clock joins the data output's device without reopening it",
          { { dataOut, "Out A" }, { clockOut, "Out A" } },
          { "Out A" },
          { "Out B" },
          1 },
        { "clock leaves a shared device: it stays open for the data output",
          { { dataOut, "Out A" }, { clockOut, "Out A" }, { clockOut, "Out B" } },
          { "Out A", "Out B" },
          {},
          1 },
        { "time code leaves a shared device: it stays open for the data output",
          { { dataOut, "Out A" }, { mtc, "Out A" }, { mtc, "Out B" } },
          { "Out A", "Out B" },
          {},
          1 },
        { "the data output leaves a device the clock still uses",
          { { dataOut, "Out A" }, { clockOut, "Out A" }, { dataOut, "Out B" } },
          { "Out A", "Out B" },
          {},
          1 },
        { "the clock disabled on a shared device leaves it open",
          { { dataOut, "Out A" }, { clockOut, "Out A" }, { clockOut, nullptr } },
          { "Out A" },
          {},
          1 },
        { "the last role to leave a shared device closes it",
          { { dataOut, "Out A" }, { clockOut, "Out A" }, { dataOut, nullptr }, { clockOut, nullptr } },
          {},
          { "Out A" },
          1 },
        { "the data output disabled closes its device",
          { { dataOut, "Out A" }, { dataOut, nullptr } },
          {},
          { "Out A" },
          1 },
        { "the clock moved on closes the device it left",
          { { clockOut, "Out A" }, { clockOut, "Out B" } },
          { "Out B" },
          { "Out A" },
          1 },
        { "a role reopened on its own device holds it once",
          { { clockOut, "Out A" }, { clockOut, "Out A" }, { clockOut, nullptr } },
          {},
          { "Out A" },
          2 },
        { "clock and time code move together: the old device closes",
          { { clockOut, "Out A" }, { mtc, "Out A" }, { clockOut, "Out B" }, { mtc, "Out B" } },
          { "Out B" },
          { "Out A" },
          1 },
        { "two inputs share the keyboard device until both leave",
          { { keys, "Keys" }, { dataIn, "Keys" }, { keys, nullptr } },
          { "Keys" },
          {},
          0 },
        { "the last input role leaving closes the keyboard device",
          { { keys, "Keys" }, { dataIn, "Keys" }, { keys, nullptr }, { dataIn, nullptr } },
          {},
          { "Keys" },
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PortsFixture f;
        const auto opensBefore = f.harness.midi().getNumOutputOpens ("Out A");

        for (const auto& step : c.steps)
        {
            // Input and output ids come from separate lookups, so the role decides which one
            // translates the name. A null device skips the lookup and becomes -1, which clears the
            // role.
            const bool isInput = step.role == keys || step.role == dataIn;
            const int index = step.device == nullptr ? -1 : (isInput ? f.input (step.device) : f.output (step.device));

            switch (step.role)
            {
                // clang-format off
                case keys:    f.manager().openKeyboardMidiInput (index, 0); break;
                case dataIn:  f.manager().openDataMidiInput (index, 0); break;
                // clang-format on
                case dataOut: f.manager().openDataMidiOutput (index, false, 0); break;
                case clockOut: f.manager().openMidiClockOutput (index); break;
                case mtc: f.manager().openMTCOutput (index); break;
            }
        }

        auto isOpen = [&] (const char* name) {
            return juce::String (name) == "Keys" ? f.harness.midi().isInputOpen (name) : f.harness.midi().isOutputOpen (name);
        };

        for (auto* name : c.openDevices)
            EXPECT_TRUE (isOpen (name)) << name;

        for (auto* name : c.closedDevices)
            EXPECT_FALSE (isOpen (name)) << name;

        // Only opens made by the steps are counted. Rows that use just the keyboard device expect
        // 0.
        EXPECT_EQ (f.harness.midi().getNumOutputOpens ("Out A") - opensBefore, c.outAOpens);
    }
}

// The clock and time code calls take no filter, so joining Out A through them must leave the data
// output's 5 alone. After the data output has moved on, Out A stays open because these two roles
// still hold it.
TEST (MidiPortRoles, SharingAnOutputKeepsTheDataOutputsFilter)
{
    PortsFixture f;
    const int outA = f.output ("Out A");
    ASSERT_TRUE (f.manager().openDataMidiOutput (outA, false, 5));
    ASSERT_TRUE (f.manager().openMidiClockOutput (outA));
    ASSERT_TRUE (f.manager().openMTCOutput (outA));
    EXPECT_EQ (f.devices().getOutputDeviceFilter (outA), 5);

    // the data output moves away and comes back with "keep the filter": it still knows 5
    ASSERT_TRUE (f.manager().openDataMidiOutput (f.output ("Out B"), false, -1));
    EXPECT_EQ (f.devices().getOutputDeviceFilter (f.output ("Out B")), 5);
    EXPECT_TRUE (f.harness.midi().isOutputOpen ("Out A"));
}

// The old port is given up even though the new one cannot be opened. There is no fallback to Out
// A: the role stays at -1 until another open succeeds.
TEST (MidiPortRoles, AFailedMoveReleasesTheOldPortAndClearsTheRole)
{
    PortsFixture f;
    ASSERT_TRUE (f.manager().openDataMidiOutput (f.output ("Out A"), false, 0));
    f.harness.midi().setOpenFails ("Out B", true);

    EXPECT_FALSE (f.manager().openDataMidiOutput (f.output ("Out B"), false, 0));
    EXPECT_EQ (f.settings().getDataMidiOutputId(), -1);
    EXPECT_FALSE (f.harness.midi().isOutputOpen ("Out A"));
}

// A failed open must send none of the setup messages, and a failed clock open must leave the
// clock's sending flag off. Pumping first gives a wrongly queued message time to show up.
TEST (MidiPortRoles, APortThatFailsToOpenLeavesTheRoleEmptyAndSendsNothing)
{
    PortsFixture f;
    f.harness.midi().setOpenFails ("Out A", true);

    EXPECT_FALSE (f.manager().openDataMidiOutput (f.output ("Out A"), true, 0));
    EXPECT_EQ (f.settings().getDataMidiOutputId(), -1);
    ProcessorHarness::pump (100);
    EXPECT_TRUE (f.harness.midi().getSentMessages ("Out A").empty());

    EXPECT_FALSE (f.manager().openMidiClockOutput (f.output ("Out A")));
    EXPECT_EQ (f.settings().getClockMidiOutputId(), -1);
    EXPECT_FALSE (f.harness.processor().getSendMidiclock());
}

// Opening the clock or time code role stores the port id and also leaves that role's sending flag
// on in the processor.
TEST (MidiPortRoles, ClockAndTimeCodeOutputsMayShareTheDataOutputsDevice)
{
    PortsFixture f;
    const int synth = f.output (ProcessorHarness::synthPortName);
    ASSERT_TRUE (f.manager().openDataMidiOutput (synth, false, 0));

    EXPECT_TRUE (f.manager().openMidiClockOutput (synth));
    EXPECT_EQ (f.settings().getClockMidiOutputId(), synth);
    EXPECT_TRUE (f.harness.processor().getSendMidiclock());
    EXPECT_TRUE (f.harness.midi().isOutputOpen (ProcessorHarness::synthPortName));

    EXPECT_TRUE (f.manager().openMTCOutput (f.output ("Out B")));
    EXPECT_EQ (f.settings().getMTCMidiOutputId(), f.output ("Out B"));
    EXPECT_TRUE (f.harness.processor().getSendMTC());

    EXPECT_FALSE (f.manager().openMTCOutput (-1));
    EXPECT_EQ (f.settings().getMTCMidiOutputId(), -1);
}

// The first argument of the message picks the request and the second is the port id. For request 2
// the third is the filter, so 4.0f arrives as filter 4. Request 5 must leave Out B closed.
TEST (MidiPortRoles, PostedRequestsOpenTheirRoleOnTheMessageThread)
{
    PortsFixture f;
    const int outB = f.output ("Out B");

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
    ASSERT_TRUE (f.harness.midi().waitForSentMessages ("Out A", 6));
    // The setup of the freshly opened port also has 6 messages. They must be through and cleared
    // before the defineables go out, or the next wait for 6 would be met by the old ones.
    ProcessorHarness::pump (50);
    f.harness.midi().clearSentMessages ("Out A");

    f.settings().setDef1Mode (1);
    f.settings().setDef2Midi (77);
    f.manager().outputMidiDefineableValues();
    ASSERT_TRUE (f.harness.midi().waitForSentMessages ("Out A", 6));

    const auto sent = VirtualMidiRecorder::sentBytes (f.harness.midi(), "Out A");
    ASSERT_EQ (sent.size(), 6u);
    const int parameters[] = { 110, 111, 112, 113, 114, 115 };

    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE ((int) i);
        ASSERT_EQ (sent[i].size(), 11u);
        EXPECT_EQ (sent[i][6], 0x72);
        EXPECT_EQ (sent[i][7], 0x00) << "part byte: 0 in Single mode";
        EXPECT_EQ (sent[i][8], parameters[i]);
    }

    // The messages follow the order of parameters 110 to 115, so the 1 given to setDef1Mode is the
    // value in message 0 and the 77 given to setDef2Midi is in message 5.
    EXPECT_EQ (sent[0][9], 1);
    EXPECT_EQ (sent[5][9], 77);
}
