#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BenchIsolation.h"
#include "FileLoadSteps.h"

#include "../tests/support/MessagePump.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "LoadRatio.h"
#include "plugin/PX_AudioProcessor.h"

// Loading a file against reading the same file into memory: the load (parse, undo entries,
// program updates) should stay within a few times the read.

namespace
{
    struct LoadEnvironment : BenchIsolation
    {
        LoadEnvironment() : BenchIsolation ("holvarin-loadbench") {}
    };

    /** 128 Single dumps of 267 bytes, as a bank saved by the synthesizer. */
    juce::File writeBank (const juce::File& folder)
    {
        juce::MemoryOutputStream out;
        for (int p = 0; p < 128; ++p)
        {
            const juce::uint8 head[] = { 0xf0, 0x00, 0x20, 0x33, 0x01, 0x10, 0x10, 0x01, (juce::uint8) p };
            out.write (head, sizeof (head));
            for (int i = 0; i < 256; ++i)
                out.writeByte ((char) ((i + p) & 0x7f));
            out.writeByte (0x00);
            out.writeByte ((char) 0xf7);
        }
        auto f = folder.getChildFile ("bank.syx");
        f.replaceWithData (out.getData(), out.getDataSize());
        return f;
    }

    juce::File writeSession (const juce::File& folder, PX_AudioProcessor& processor)
    {
        juce::MemoryBlock binary;
        processor.getApplicationManager().getSessionDataAsBinary (binary);
        juce::MemoryOutputStream out;
        out.writeInt (500);
        out.writeByte (0);
        out.write (binary.getData(), binary.getSize());
        auto f = folder.getChildFile ("full.ssn");
        f.replaceWithData (out.getData(), out.getDataSize());
        return f;
    }

    void readIntoMemory (benchmark::State& state, const juce::File& file)
    {
        for (auto _ : state)
            fileLoadSteps::readIntoMemory (file);
        state.counters["fileBytes"] = (double) file.getSize();
    }

    void pump() { runMessageLoopFor (1); }

    /** Delivers what the last load posted, without waiting for anything new. */
    void deliverPostedMessages()
    {
        for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {}
    }

    constexpr double loadTarget = 5.0;   // a load within five times reading the same file
    constexpr double bankLoadTarget = 3.0; // a bank, by processor time: the clock of a busy machine blurs it
}

static void BM_ReadSysExBankIntoMemory (benchmark::State& state)
{
    LoadEnvironment environment;
    readIntoMemory (state, writeBank (environment.folder));
}
BENCHMARK (BM_ReadSysExBankIntoMemory)->Unit (benchmark::kMicrosecond);

/** The reader's own share of a bank load: read the file, split it and check every dump. */
static void BM_ReadAndSplitSysExBank (benchmark::State& state)
{
    LoadEnvironment environment;
    const auto bank = writeBank (environment.folder);

    for (auto _ : state)
    {
        juce::MemoryBlock bytes;
        PX_HL_FileReader::readWholeFile (bank, PX_SysExFileFormat::maxFileSize, bytes);
        std::vector<PX_SysExFileFormat::Dump> dumps;
        PX_SysExFileFormat::readSysExFile (bytes.getData(), bytes.getSize(), dumps);
        benchmark::DoNotOptimize (dumps.data());
    }
}
BENCHMARK (BM_ReadAndSplitSysExBank)->Unit (benchmark::kMicrosecond);

/** The whole job of a 128-Single bank into the Single list: split, check, 128 undo entries. */
static void BM_LoadSysExBankIntoSingles (benchmark::State& state)
{
    LoadEnvironment environment;
    const auto instance = environment.createInstance();
    auto& processor = *instance;
    const auto bank = writeBank (environment.folder);
    fileLoadSteps::selectFirstSingleRow (processor);

    for (auto _ : state)
    {
        // Each load meets the histories a first load meets: one entry per Single.
        state.PauseTiming();
        for (int i = 0; i < 128; ++i)
            processor.getUndoCore().clearUndo (i, false);
        state.ResumeTiming();

        PX_FileReadJob job (&processor.getSingleProgramManager(), 12, false, 0);
        job.addFile (bank);
        benchmark::DoNotOptimize (processor.getFileReader().executeJob (&job));
    }
    pump();
}
BENCHMARK (BM_LoadSysExBankIntoSingles)->Unit (benchmark::kMicrosecond);

static void BM_ReadSessionIntoMemory (benchmark::State& state)
{
    LoadEnvironment environment;
    juce::File session;
    {
        const auto instance = environment.createInstance();
        auto& processor = *instance;
        session = writeSession (environment.folder, processor);
    }
    pump();
    readIntoMemory (state, session);
}
BENCHMARK (BM_ReadSessionIntoMemory)->Unit (benchmark::kMicrosecond);

/** A full session file of the current layout: every Single, Multi and part restored. */
static void BM_LoadSessionFile (benchmark::State& state)
{
    LoadEnvironment environment;
    const auto instance = environment.createInstance();
    auto& processor = *instance;
    const auto session = writeSession (environment.folder, processor);

    for (auto _ : state)
    {
        PX_FileReadJob job (nullptr, 9, false, 0);
        job.addFile (session);
        benchmark::DoNotOptimize (processor.getFileReader().executeJob (&job));
    }
    pump();
}
BENCHMARK (BM_LoadSessionFile)->Unit (benchmark::kMicrosecond);

/** A 128-Single bank loaded into the Single list against reading the same file, both in
    every iteration. Goal: within three times by processor time. */
static void BM_SysExBankLoadRatio (benchmark::State& state)
{
    LoadEnvironment environment;
    const auto instance = environment.createInstance();
    auto& processor = *instance;
    const auto bank = writeBank (environment.folder);
    fileLoadSteps::selectFirstSingleRow (processor);
    LoadRatio ratio (bankLoadTarget, LoadRatio::Goal::processorTime);

    for (auto _ : state)
    {
        // Each load meets the histories a first load meets: one entry per Single.
        for (int i = 0; i < 128; ++i)
            processor.getUndoCore().clearUndo (i, false);
        deliverPostedMessages();

        ratio.timeYardstick ([&] { fileLoadSteps::readIntoMemory (bank); });

        ratio.timeLoad (state, [&] {
            PX_FileReadJob job (&processor.getSingleProgramManager(), 12, false, 0);
            job.addFile (bank);
            benchmark::DoNotOptimize (processor.getFileReader().executeJob (&job));
        });
    }

    ratio.report (state);
    pump();
}
BENCHMARK (BM_SysExBankLoadRatio)->UseManualTime()->Unit (benchmark::kMicrosecond);

/** A full session file loaded against reading the same file, both in every iteration.
    Goal: within five times. */
static void BM_SessionFileLoadRatio (benchmark::State& state)
{
    LoadEnvironment environment;
    const auto instance = environment.createInstance();
    auto& processor = *instance;
    const auto session = writeSession (environment.folder, processor);
    LoadRatio ratio (loadTarget);

    for (auto _ : state)
    {
        deliverPostedMessages();

        ratio.timeYardstick ([&] { fileLoadSteps::readIntoMemory (session); });

        ratio.timeLoad (state, [&] {
            PX_FileReadJob job (nullptr, 9, false, 0);
            job.addFile (session);
            benchmark::DoNotOptimize (processor.getFileReader().executeJob (&job));
        });
    }

    ratio.report (state);
    pump();
}
BENCHMARK (BM_SessionFileLoadRatio)->UseManualTime()->Unit (benchmark::kMicrosecond);
