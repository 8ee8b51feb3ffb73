#pragma once

#include <JuceHeader.h>
#include <memory>
#include <string>
#include <vector>

#include "core/programs/MidiChannelSplitter.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_AudioProcessor.h"

class PX_ProgramManager;

/** The headless plug-in instances every fuzz target applies its input to: built once per
    process and reused, brought back to the state of a fresh instance only where an input
    changed it. MIDI goes to the in-process virtual system and the settings file to a
    temporary folder, so a run touches nothing of the machine. Message thread only. */
namespace fuzzInstance
{
    /** Prints what did not hold and aborts, so libFuzzer keeps the input as a crash. */
    [[noreturn]] void fail (const char* condition, const juce::String& what);

    /** Every program's stored state (data, comment as shown, bookmark, lock; a Multi's input
        splitter too), one entry a program: Singles, then Multis, then the parts in Multi
        order. Snapshots of an instance share the entries of the programs that did not change
        between them (and with a fresh instance's, those that hold what it holds), so two of
        them compare at the cost of what changed. A snapshot holds until its instance is next
        brought back to a fresh one. */
    class Snapshot
    {
    public:
        using Entries = std::vector<const std::string*>;

        size_t size() const noexcept { return entries->size(); }
        const std::string& operator[] (size_t index) const { return *(*entries)[index]; }
        /** True when the entry is the same in both (shared, or equal byte for byte). */
        bool sameEntry (size_t index, const Snapshot& other) const
        {
            const auto* mine = (*entries)[index];
            const auto* theirs = (*other.entries)[index];
            return mine == theirs || *mine == *theirs;
        }

        /** Shared by the snapshots between which no program changed. */
        std::shared_ptr<const Entries> entries = std::make_shared<Entries>();
    };

    /** The entry of a program in a snapshot. */
    int singleEntry (int index);
    int multiEntry (int index);
    int partEntry (int multi, int part);
    /** The entries that differ between two snapshots; with dataAsSevenBit each program's data
        bytes are compared as the 7 bits a dump carries. */
    std::vector<int> changedEntries (const Snapshot& before, const Snapshot& after, bool dataAsSevenBit = false);

    /** A program's stored state as a fresh instance holds it, to put back what an input
        changed. */
    struct FreshProgram
    {
        juce::MemoryBlock data;
        juce::String comment;
        bool bookmark = false, locked = false;
    };

    /** What a fresh instance holds: its snapshot (with the entries it owns), its programs
        and its Multis' splitters in snapshot order, and its settings. */
    struct FreshState
    {
        std::vector<std::string> texts;
        Snapshot snapshot;
        std::vector<FreshProgram> programs;
        std::vector<MidiChannelSplitter> splitters;
        /** The settings element of its host state alone (the older layout, which leaves the
            programs as they are): what brings a used instance's settings back. */
        juce::MemoryBlock settingsState;
        /** The rest of what its host state is made of: that element as text, its lists' rows
            and whether a program is locked (a lock keeps what it reverts to apart). */
        juce::String settingsText;
        int singleRows = 0, multiRows = 0;
        bool anyLocked = false;
    };

    /** One headless instance and the snapshot of its programs, kept up to date: a program's
        entry is made anew only when its change count (or a Multi's splitter) moved, and an
        entry equal to the fresh instance's is that one. */
    class Headless
    {
    public:
        explicit Headless (std::unique_ptr<PX_AudioProcessor> processor);

        PX_AudioProcessor& processor() noexcept { return *instance; }
        PX_ApplicationManager& manager() { return instance->getApplicationManager(); }

        Snapshot snapshot();

        /** From now on an entry equal to a fresh instance's is shared with it. */
        void compareWith (const FreshState& freshState);

        /** Puts back every program that differs from the fresh one (data, comment, bookmark,
            lock, a Multi's splitter) and clears the undo history of each Single and Multi
            among them; true when there was one. Earlier snapshots of this instance end here. */
        bool restoreChangedPrograms();

    private:
        void refresh (size_t slot, const PX_Program& program, int multi);
        void replaceEntry (size_t slot, const std::string* shared);
        const std::string* entryAt (size_t slot) const { return (*entries)[slot]; }

        std::unique_ptr<PX_AudioProcessor> instance;
        const FreshState* fresh = nullptr;
        /** The entries of the last snapshot; copied before a change while a snapshot holds them. */
        std::shared_ptr<Snapshot::Entries> entries = std::make_shared<Snapshot::Entries>();
        std::vector<juce::uint32> counts;
        std::vector<std::string> splitters;
        std::vector<std::unique_ptr<std::string>> owned, retired;
        std::string scratch, splitterScratch;
    };

    class Instance
    {
    public:
        Instance();

        PX_AudioProcessor& processor() { return main->processor(); }
        PX_ApplicationManager& manager() { return main->manager(); }
        Headless& headless() { return *main; }

        Snapshot snapshot() { return main->snapshot(); }

        /** One of two instances beside this one, on the same MIDI system and settings folder,
            that holds what a fresh instance holds, as a host builds one when a project
            reopens: its programs, its settings (those the host state carries) and nothing
            to say. Built once and brought back where the last use changed it. */
        Headless& freshInstance (int which);

        /** True when the instance holds what a fresh one holds in all that its host state is
            made of (every program, the lists' rows, the settings element), so it would save
            the state a fresh instance saves. */
        bool savesAsFresh (Headless& instance);

        /** Back to a fresh instance's programs (no undo history for a program put back),
            Single 0 and Multi 0 active, edit mode 0, no selection. Cheap when nothing
            changed since: only the programs that differ from a fresh instance's are put
            back. */
        void reset();
        /** Marks the programs changed, so the next reset looks for what changed. */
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
        void settle() { settle (processor()); }

        int numSingles() { return (int) processor().getSingleProgs().size(); }
        int numMultis() { return (int) processor().getMultiProgs().size(); }
        int numParts() { return processor().getNumMultiparts(); }

    private:
        std::unique_ptr<PX_AudioProcessor> createFreshInstance();

        juce::ScopedJuceInitialiser_GUI gui;
        juce::File folder;
        PX_PlatformFolders libraryFolders;
        VirtualMidiBackend backend;
        std::unique_ptr<Headless> main;
        std::unique_ptr<Headless> spares[2];
        FreshState fresh;
        bool dirty = false;
    };

    /** The process's instance; never destroyed: libFuzzer leaves through exit(). */
    Instance& get();
}

#define FUZZ_EXPECT(condition, what)                                \
    do {                                                            \
        if (! (condition)) ::fuzzInstance::fail (#condition, what); \
    } while (false)
