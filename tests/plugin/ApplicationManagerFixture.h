#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <vector>

#include "catalogue/PX_HLControls.h"
#include "core/programs/PX_SettingsState.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_Parameter.h"
#include "midi/PX_HostMidiOutput.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/SysexJobBarrier.h"
#include "support/VirtualMidi.h"

/** A headless instance with helpers to address controls, open the synthesizer's port and
    read what the manager sent to it and to the host. */
struct AppManagerFixture
{
    using Bytes = std::vector<juce::uint8>;

    ProcessorHarness harness;

    PX_ApplicationManager& manager() { return harness.manager(); }
    // clang-format off
    PX_AudioProcessor& processor()   { return harness.processor(); }
    PX_AudioProcessor& ifc()         { return harness.processor(); }
    // clang-format on

    int vstIndex (int parameter, int part, int pageCode)
    {
        return manager().findVstIndex (parameter, part, pageCode);
    }

    int synthPort()
    {
        return ifc().getMidiDeviceManager().getOutputId (ProcessorHarness::synthPortName);
    }

    bool openSynthOutput()
    {
        return manager().openDataMidiOutput (synthPort(), false, 0);
    }

    std::vector<Bytes> sentToSynth()
    {
        return VirtualMidiRecorder::sentBytes (harness.midi(), ProcessorHarness::synthPortName);
    }

    void clearSentToSynth() { harness.midi().clearSentMessages (ProcessorHarness::synthPortName); }

    /** Waits until the synthesizer's output received at least count messages. */
    bool waitForSynth (size_t count)
    {
        return ProcessorHarness::pumpUntil ([&] { return sentToSynth().size() >= count; });
    }

    /** Waits until everything the plug-in has handed to the synthesizer's output so far has
        arrived there; the port sends on a thread of its own. */
    bool drainSynth()
    {
        return VirtualMidiRecorder::drainOutput (ifc().getMidiDeviceManager(), harness.midi(), ProcessorHarness::synthPortName);
    }

    /** Waits until the SysEx job thread has sent all it was given before the call (the
        global setup that opening the synthesizer's output queues, a program's transfer),
        its reports have been delivered, and what it sent has arrived. */
    bool waitForSetupSent()
    {
        return sysexJobBarrier::waitForQueuedJobs (ifc().getSysexDumpManager(), VirtualMidiRecorder::drainMarkerMessage())
               && drainSynth();
    }

    std::vector<Bytes> takeHostMessages()
    {
        juce::MidiBuffer buffer;
        ifc().getMidiDeviceManager().getHostOutput()->getMessagesForHost (buffer, 4096);

        std::vector<Bytes> result;

        for (const auto metadata : buffer)
            result.push_back (VirtualMidiRecorder::bytesOf (metadata.getMessage()));

        return result;
    }

    /** The event type by its number, so that tables of cases can hold any number. */
    void set (int vst, int value, int type)
    {
        manager().setParameterValue (PX_Parameter ((juce::uint32) vst, value, static_cast<EventType> (type)));
    }

    /** Runs the message loop until the queue's value of the control reads value. */
    bool waitForValue (int vst, int value)
    {
        return ProcessorHarness::pumpUntil ([&] { return (int) manager().getParameterValue (vst) == value; });
    }

    /** Lets the "Queue Thread" work off what was offered: a marker event (type 0, stored
        only) on a spare control is offered last and waited for. Its value differs from the
        one the control holds, so its arrival is seen. */
    bool settle()
    {
        const int vst = vstIndex (190, 16, 0); // a Defineable of part 16: never shown by these tests
        const int marker = ((int) manager().getParameterValue (vst) + 1) % 100 + 1;
        set (vst, marker, 0);
        return waitForValue (vst, marker);
    }

    /** What reached the synthesizer once the queue worked off everything offered and the
        port sent all it was handed. */
    std::vector<Bytes> settledSynth()
    {
        EXPECT_TRUE (settle()) << "the value queue works off what was offered";
        EXPECT_TRUE (drainSynth()) << "the synthesizer's port sends what it was handed";
        return sentToSynth();
    }

    static Bytes bytes (std::initializer_list<int> values) { return VirtualMidiRecorder::bytes (values); }
};
