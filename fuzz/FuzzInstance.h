#pragma once

#include <JuceHeader.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_AudioProcessor.h"

class PX_ProgramManager;

/** The headless plug-in instance every fuzz target applies its input to: built once per
    process and reused, brought back to the state of a fresh instance only when an input
    changed it. MIDI goes to the in-process virtual system and the settings file to a
    temporary folder, so a run touches nothing of the machine. Message thread only. */
namespace fuzzInstance
{
    /** Prints what did not hold and aborts, so libFuzzer keeps the input as a crash. */
    [[noreturn]] void fail (const char* condition, const juce::String& what);

    /** Every program's stored state (data, comment as shown, bookmark, lock; a Multi's input
        splitter too), one entry a program: Singles, then Multis, then the parts in Multi
        order. */
    using Snapshot = std::vector<std::string>;

    /** The entry of a program in a snapshot. */
    int singleEntry (int index);
    int multiEntry (int index);
    int partEntry (int multi, int part);
    /** The entries that differ between two snapshots. */
    std::vector<int> changedEntries (const Snapshot& before, const Snapshot& after);

    /** The snapshot of any instance. */
    Snapshot snapshotOf (PX_AudioProcessor& processor);

    class Instance
    {
    public:
        Instance();

        PX_AudioProcessor& processor() { return *instance; }
        PX_ApplicationManager& manager() { return instance->getApplicationManager(); }

        Snapshot snapshot() { return snapshotOf (*instance); }

        /** A new instance beside this one, on the same MIDI system and settings folder, as
            a host builds one when a project reopens; its construction messages delivered. */
        std::unique_ptr<PX_AudioProcessor> createFreshInstance();

        /** Back to a fresh instance's programs (no undo history), Single 0 and Multi 0
            active, edit mode 0, no selection. Cheap when nothing changed since: the
            programs are restored only when they differ from a fresh instance's. */
        void reset();
        /** Marks the programs changed, so the next reset restores them. */
        void touch() noexcept { dirty = true; }

        /** Selects one row of the list. */
        void select (PX_ProgramManager& list, int row);

        /** Writes the bytes to a file of that name and runs one read job of it on this
            thread, as the reader's thread would; the job's failure text, empty when done.
            Marks the programs changed. */
        juce::String load (PX_ProgramManager* target, const juce::String& fileName, const void* data, size_t size, int fileFilterId);
        juce::String load (PX_ProgramManager* target, const juce::String& fileName, const juce::MemoryBlock& bytes, int fileFilterId)
        {
            return load (target, fileName, bytes.getData(), bytes.getSize(), fileFilterId);
        }

        /** Delivers every message posted so far, without waiting for timers; true when
            there was one. */
        static bool drainMessages();

        /** Waits until the instance is at rest: every parameter value offered has reached its
            program (the value queue handles them on its own thread) and every message that
            follows from them is delivered. So what an input does shows before the checks
            look, and nothing of it spills into the next input. */
        static void settle (PX_AudioProcessor& processor);
        void settle() { settle (*instance); }

        int numSingles() { return (int) instance->getSingleProgs().size(); }
        int numMultis() { return (int) instance->getMultiProgs().size(); }
        int numParts() { return instance->getNumMultiparts(); }

    private:
        juce::ScopedJuceInitialiser_GUI gui;
        juce::File folder;
        PX_PlatformFolders libraryFolders;
        VirtualMidiBackend backend;
        std::unique_ptr<PX_AudioProcessor> instance;
        juce::MemoryBlock freshBinary;
        Snapshot freshPrograms;
        bool dirty = false;
    };

    /** The process's instance; never destroyed: libFuzzer leaves through exit(). */
    Instance& get();
}

#define FUZZ_EXPECT(condition, what)                                \
    do {                                                            \
        if (! (condition)) ::fuzzInstance::fail (#condition, what); \
    } while (false)
