#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BenchIsolation.h"
#include "BenchVerdict.h"
#include "FileLoadSteps.h"
#include "LoadRatio.h"

#include "../tests/support/MessagePump.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_SysExFileFormat.h"

#include <fstream>
#include <malloc.h>
#include <string>

// A MIDI file of nothing but notes at the size limit, loaded into the Single list: it holds
// no bank and is refused. Finding that out should cost about one pass over the bytes and no
// memory beyond the file's own, and should leave nothing held once the job is done.

namespace
{
    struct MidiLoadEnvironment : BenchIsolation
    {
        MidiLoadEnvironment() : BenchIsolation ("holvarin-midibench") {}
    };

    /** One track of notes in running status (as sequencers save them), as long as the size
        limit of the file reader allows. */
    juce::File writePlainNotesMidiFile (const juce::File& folder)
    {
        const juce::uint8 header[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96 };
        const juce::uint8 noteOn[] = { 0x00, 0x90, 0x3c, 0x64 };
        const juce::uint8 notes[] = { 0x60, 0x3c, 0x00, 0x00, 0x3e, 0x64, 0x60, 0x3e, 0x00, 0x00, 0x3c, 0x64 };
        const auto repeats = ((size_t) PX_SysExFileFormat::maxFileSize - sizeof (header) - 8 - sizeof (noteOn)) / sizeof (notes);
        const auto trackLength = (juce::uint32) (sizeof (noteOn) + repeats * sizeof (notes));

        juce::MemoryOutputStream out;
        out.write (header, sizeof (header));
        out.write ("MTrk", 4);
        out.writeIntBigEndian ((int) trackLength);
        out.write (noteOn, sizeof (noteOn));
        for (size_t i = 0; i < repeats; ++i)
            out.write (notes, sizeof (notes));

        auto f = folder.getChildFile ("song.mid");
        f.replaceWithData (out.getData(), out.getDataSize());
        return f;
    }

    /** A field of /proc/self/status (VmRSS, VmHWM) in bytes. */
    double processMemory (const std::string& field)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind (field + ":", 0) == 0)
                return std::stod (line.substr (field.size() + 1)) * 1024.0;
        return 0.0;
    }

    /** Starts the peak (VmHWM) afresh from the present resident size. */
    bool resetPeakMemory()
    {
        std::ofstream clearRefs ("/proc/self/clear_refs");
        clearRefs << "5";
        clearRefs.flush();
        return clearRefs.good();
    }

    /** An instance and the song, loaded as a user loads it into the Single list from its first
        row. */
    struct SongLoad
    {
        SongLoad() { fileLoadSteps::selectFirstSingleRow (processor); }

        /** The load's refusal text. */
        juce::String refuse()
        {
            PX_FileReadJob job (&processor.getSingleProgramManager(), 16, false, 0);
            job.addFile (song);
            processor.getFileReader().executeJob (&job);
            return job.secondText;
        }

        MidiLoadEnvironment environment;
        const std::unique_ptr<PX_AudioProcessor> instance = environment.createInstance();
        PX_AudioProcessor& processor = *instance;
        const juce::File song = writePlainNotesMidiFile (environment.folder);
    };

    /** Processor time of the refusal against reading the same file: one pass over the bytes. */
    constexpr double plainNotesTimeTarget = 5.0;
    /** Memory above the resident size before the job, at its peak and once it is done, in
        file sizes: the file's bytes once, and nothing afterwards. */
    constexpr double plainNotesPeakTarget = 1.25, plainNotesHeldTarget = 0.05;
}

/** The refusal against reading the same file, both in every iteration; the iteration time is
    the refusal's. Goal: within five times by processor time. */
static void BM_PlainNotesMidiFileRefusalRatio (benchmark::State& state)
{
    SongLoad load;
    LoadRatio ratio (plainNotesTimeTarget, LoadRatio::Goal::processorTime);

    for (auto _ : state)
    {
        ratio.timeYardstick ([&] { fileLoadSteps::readIntoMemory (load.song); });

        ratio.timeLoad (state, [&] {
            if (load.refuse() != PX_SysExFileFormat::invalidDataText)
                state.SkipWithError ("the song was not refused as holding no bank");
        });
    }

    ratio.report (state);
    state.counters["fileBytes"] = (double) load.song.getSize();
    runMessageLoopFor (1);
}
BENCHMARK (BM_PlainNotesMidiFileRefusalRatio)->UseManualTime()->Unit (benchmark::kMillisecond);

/** The memory of the refusal: its peak and what the process still holds after it, each above
    the resident size before the job, in sizes of the file (the worst iteration). */
static void BM_PlainNotesMidiFileRefusalMemory (benchmark::State& state)
{
    SongLoad load;
    const auto fileBytes = (double) load.song.getSize();
    double peak = 0.0, held = 0.0;

    for (auto _ : state)
    {
        // Free memory the allocator still keeps (from the last iteration, or the benchmark
        // before) would hide the job's own: the job starts from none.
        state.PauseTiming();
        malloc_trim (0);
        state.ResumeTiming();
        const auto before = processMemory ("VmRSS");

        if (! resetPeakMemory())
        {
            state.SkipWithError ("the peak resident size cannot be reset here");
            break;
        }

        if (load.refuse() != PX_SysExFileFormat::invalidDataText)
            state.SkipWithError ("the song was not refused as holding no bank");

        peak = juce::jmax (peak, processMemory ("VmHWM") - before);
        held = juce::jmax (held, processMemory ("VmRSS") - before);
    }

    benchVerdict::set (state, "peak_memory", peak / fileBytes, plainNotesPeakTarget);
    benchVerdict::set (state, "held_memory", held / fileBytes, plainNotesHeldTarget);
    state.counters["peakMB"] = peak / 1.0e6;
    state.counters["heldMB"] = held / 1.0e6;
    runMessageLoopFor (1);
}
BENCHMARK (BM_PlainNotesMidiFileRefusalMemory)->Unit (benchmark::kMillisecond);
