#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

#include "catalogue/PX_HLControls.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/SimulatedSynth.h"
#include "support/SysexJobBarrier.h"
#include "support/VirtualMidi.h"

/** A headless instance whose data ports talk to a simulated synthesizer, with the three
    program lists at hand. Jobs that a list starts with a question stay queued (there is no
    window to ask in); runQueued starts them as the user's OK would. */
struct ProgramListFixture
{
    using Bytes = std::vector<juce::uint8>;

    ProgramListFixture()
    {
        auto& devices = ifc().getMidiDeviceManager();
        EXPECT_TRUE (harness.manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0));
        EXPECT_TRUE (harness.manager().openDataMidiInput (devices.getInputId (ProcessorHarness::synthPortName), 0));
        dumps().setConfimationTimeout (SimulatedSynth::answerArrivesWithinMs);

        // Let the setup messages that opening the output queues go out first.
        EXPECT_TRUE (waitForJobs());
        harness.midi().clearSentMessages (ProcessorHarness::synthPortName);
    }

    // clang-format off
    PX_AudioProcessor& ifc()             { return harness.processor(); }
    IfcAppManager& app()                 { return harness.manager(); }
    PX_SysexDumpManager& dumps()         { return ifc().getSysexDumpManager(); }
    PX_SingleProgramManager& singles()   { return ifc().getSingleProgramManager(); }
    PX_MultiProgramManager& multis()     { return ifc().getMultiProgramManager(); }
    PX_MultipartManager& parts()         { return ifc().getMultipartManager(); }
    // clang-format on

    static juce::SparseSet<int> rows (std::initializer_list<int> values)
    {
        juce::SparseSet<int> set;
        for (auto v : values)
            set.addRange ({ v, v + 1 });
        return set;
    }

    static std::vector<int> toVector (const juce::SparseSet<int>& set)
    {
        std::vector<int> v;
        for (int i = 0; i < set.size(); ++i)
            v.push_back (set[i]);
        return v;
    }

    static Bytes dataOf (const PX_Program& program)
    {
        juce::MemoryBlock block;
        program.getDataBlock (block);
        auto* b = static_cast<const juce::uint8*> (block.getData());
        return Bytes (b, b + block.getSize());
    }

    static Bytes bytesOf (const juce::MemoryBlock& block)
    {
        auto* b = static_cast<const juce::uint8*> (block.getData());
        return Bytes (b, b + block.getSize());
    }

    /** Starts the jobs a list left waiting for the user's answer. */
    void runQueued()
    {
        dumps().startProgramUploadJobs (false);
    }

    /** Starts, without asking, whatever transfer waits, and tells whether nothing reached
        the synthesizer: no request and no upload. */
    bool nothingWaits()
    {
        const auto requestsBefore = synth.getRequests().size();
        const int uploadsBefore = synth.getNumUploads();
        dumps().startProgramDownloadJobs (false);
        return waitForJobs() && synth.getRequests().size() == requestsBefore && synth.getNumUploads() == uploadsBefore;
    }

    /** Waits until the job thread has nothing left to do and all it sent has reached the
        synthesizer, which its port delivers on a thread of its own. Jobs that wait for the
        user's answer are never started, so they must not be queued here. */
    bool waitForJobs()
    {
        if (! sysexJobBarrier::waitForQueuedJobs (dumps(), VirtualMidiRecorder::drainMarkerMessage()))
            return false;

        return ProcessorHarness::pumpUntil ([&] { return dumps().getNumJobsAwaitingAnswer() == 0 && dumps().getJobThread().getNumJobs() == 0; })
               && VirtualMidiRecorder::drainOutput (ifc().getMidiDeviceManager(), harness.midi(), ProcessorHarness::synthPortName);
    }

    ProcessorHarness harness;
    SimulatedSynth synth { harness.midi(), ProcessorHarness::synthPortName, ProcessorHarness::synthPortName, 0 };
};
