/*
 * Times a complete download of 128 dumps through a real processor instance whose MIDI ports are
 * virtual. Requests sent by the dump manager reach a listener on the virtual output, which builds
 * a dump and hands it back on the input of the same name, with a delivery time that models a
 * serial line. The benchmark's thread pumps messages until the reports show the jobs done, then
 * sets the elapsed time against a computed floor. The setup messages must have gone out before the
 * reports and the responder are attached.
 */
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "../tests/support/MessagePump.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_SysexDumpManager.h"
#include "platform/PX_HostIdentity.h"
#include "platform/PX_PlatformFolders.h"
#include "support/JobReports.h"
#include "support/SysexJobBarrier.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"

// A bank download of 128 Singles from a synthesizer that answers at MIDI wire speed,
// against the least time the transfer can take: every request and dump on the wire plus
// the pause the job thread makes after each request.

namespace
{
    constexpr const char* portName = "Paced Synth";
    // A byte takes ten bits on the wire with its start and stop bits, so 10 * 1000 / 31250 = 0.32
    // ms; a 267-byte dump takes 85.44 ms.
    constexpr double msPerByte = 10.0 * 1000.0 / 31250.0;
    constexpr int requestBytes = 10, dumpBytes = 267, pauseAfterRequestMs = 300, singles = 128;

    /** Answers each Single request with a checksummed dump, one byte after the other at
        31,250 baud, after the request itself has crossed the wire. */
    struct PacedResponder
    {
        explicit PacedResponder (VirtualMidiBackend& b) : backend (b)
        {
            backend.setOutputListener (portName, [this] (const juce::MidiMessage& m) { answer (m); });
        }

        // The listener captures this object, so it has to be taken off before the object goes; the
        // backend must outlive the responder.
        ~PacedResponder() { backend.setOutputListener (portName, nullptr); }

        void answer (const juce::MidiMessage& request)
        {
            const auto* raw = request.getRawData();
            // The length is tested first, which keeps raw[6] and the later reads up to raw[8]
            // inside the message.
            if (request.getRawDataSize() != requestBytes || raw[6] != 0x30)
                return;

            juce::uint8 dump[dumpBytes];
            const juce::uint8 head[] = { 0xF0, 0x00, 0x20, 0x33, 0x01, raw[5], 0x10, raw[7], raw[8] };
            std::memcpy (dump, head, sizeof (head));
            // The mask keeps each byte below 0x80, as SysEx data must be. Nine header bytes, these
            // 256, the checksum and the end byte make up the 267.
            for (int i = 0; i < 256; ++i)
                dump[9 + i] = (juce::uint8) ((i + raw[8]) & 0x7f);

            int sum = 0;
            // The checksum covers bytes 5 to 264: the last four header bytes and the data, but
            // neither its own slot nor the end byte.
            for (int i = 5; i < dumpBytes - 2; ++i)
                sum += dump[i];
            dump[dumpBytes - 2] = (juce::uint8) (sum & 0x7f);
            dump[dumpBytes - 1] = 0xF7;

            const auto now = juce::Time::getMillisecondCounterHiRes();
            // A dump starts once its request has crossed and the previous dump is through. A
            // request at 1000 ms on an idle line gives a start of 1003.2 and an end of 1088.64;
            // another at 1010 then starts at 1088.64, not 1013.2.
            const auto start = juce::jmax (now + requestBytes * msPerByte, lineFreeAt);
            lineFreeAt = start + dumpBytes * msPerByte;
            backend.deliverInputAt (portName, juce::MidiMessage (dump, dumpBytes), lineFreeAt);
        }

        VirtualMidiBackend& backend;
        double lineFreeAt = 0.0;
    };
}

static void BM_SysexBankDownloadAtWireSpeed (benchmark::State& state)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("holvarin-bench", "", false);
    folder.createDirectory();

    // Declared outside the inner block, so that the ports and folders outlive the instance that
    // uses them.
    VirtualMidiBackend backend;
    backend.addInputDevice (portName);
    backend.addOutputDevice (portName);
    const PX_PlatformFolders folders (folder.getChildFile ("common"), folder.getChildFile ("user"));

    {
        auto processor = std::make_unique<PX_AudioProcessor> (juce::String(), PX_MillisecondClock::system(), PX_FolderSource::system(),
                                                              backend, folders, PX_HostIdentity (false));
        auto& manager = processor->getApplicationManager();
        auto& devices = processor->getMidiDeviceManager();
        manager.openDataMidiOutput (devices.getOutputId (portName), false, 0);
        manager.openDataMidiInput (devices.getInputId (portName), 0);

        auto& dumps = processor->getSysexDumpManager();
        dumps.setConfimationTimeout (2000);
        const auto pump = [] (int ms) { runMessageLoopFor (ms); };

        // The setup messages that opening the output queued go first, with their reports.
        if (! sysexJobBarrier::waitForQueuedJobs (dumps, juce::MidiMessage::createSysExMessage (nullptr, 0)))
            state.SkipWithError ("the setup messages were not sent"); // the loop below then does not run

        JobReports reports (dumps.getJobThread());
        PacedResponder responder (backend);
        juce::SparseSet<int> bank;
        bank.addRange ({ 0, singles });
        double elapsedMs = 0.0;

        for (auto _ : state)
        {
            // A count left over from an earlier run would end the wait below at once.
            reports.clear();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            dumps.addProgramDownloadJobs (&processor->getSingleProgramManager(), bank, false);
            dumps.startProgramDownloadJobs (false);

            // Pumping in 5 ms steps lets message-thread work run during the transfer; the end is
            // noticed up to about one step late, little against a run of many seconds.
            while (reports.allDone == 0)
                pump (5);

            elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;
            state.SetIterationTime (elapsedMs / 1000.0);
        }

        // (10 + 267) * 0.32 + 300 = 388.64 ms for each Single, about 49.7 s for all 128. A ratio
        // of 1.0 would mean no time lost beyond that.
        const double floorMs = singles * ((requestBytes + dumpBytes) * msPerByte + pauseAfterRequestMs);
        state.counters["elapsed_ms"] = elapsedMs;
        state.counters["wire_and_waits_ms"] = floorMs;
        state.counters["ratio"] = elapsedMs / floorMs;

        pump (20);
        // The instance goes before the backend, and before its folder is deleted below.
        processor.reset();
    }

    folder.deleteRecursively();
}
BENCHMARK (BM_SysexBankDownloadAtWireSpeed)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
