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
    IfcProcessor& ifc()              { return harness.processor(); }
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
    bool waitForSynth (size_t count, int timeoutMs = 20000)
    {
        return harness.midi().waitForSentMessages (ProcessorHarness::synthPortName, count, timeoutMs);
    }

    /** Waits until the global setup that opening the synthesizer's output queues has gone out
        whole: the SysEx job thread has nothing left to send and the port has been quiet for a
        while. Its messages leave one job at a time, so a count alone can be reached early. */
    bool waitForSetupSent (int timeoutMs = 10000)
    {
        auto& jobs = ifc().getSysexDumpManager().getJobThread();
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        size_t lastCount = sentToSynth().size();
        auto quietSince = juce::Time::getMillisecondCounterHiRes();

        while (juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            ProcessorHarness::pump (10);
            const auto now = juce::Time::getMillisecondCounterHiRes();
            const auto count = sentToSynth().size();

            if (count != lastCount || jobs.getNumJobs() > 0 || jobs.isRunning())
            {
                lastCount = count;
                quietSince = now;
            }
            else if (now - quietSince > 150.0)
            {
                return true;
            }
        }

        return false;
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
    bool waitForValue (int vst, int value, int timeoutMs = 20000)
    {
        return ProcessorHarness::pumpUntil ([&] { return (int) manager().getParameterValue (vst) == value; }, timeoutMs);
    }

    /** Lets the "Queue Thread" work off what was offered: a marker event (type 0, stored
        only) on a spare control is offered last and waited for. */
    void settle()
    {
        static int marker = 1;
        marker = marker % 100 + 1;
        const int vst = vstIndex (190, 16, 0); // a Defineable of part 16: never shown by these tests
        set (vst, marker, 0);
        waitForValue (vst, marker);
        ProcessorHarness::pump (5);
    }

    static Bytes bytes (std::initializer_list<int> values) { return VirtualMidiRecorder::bytes (values); }
};
