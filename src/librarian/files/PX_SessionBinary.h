#pragma once

#include <JuceHeader.h>
#include <vector>

class IfcProcessor;
class IfcAppManager;
class PX_Program;
class MidiChannelSplitter;

/** The session binary: the whole program memory of an instance in one little-endian
    block. All Singles, then the Multis with their parts (data block, comment, bookmark
    each), then every Multi's input-splitter settings, then the lock flags of the Singles
    and the Multis. The session file wraps it; the host state carries it.

    The reader trusts nothing in the bytes: every length and count is checked against the
    bytes that remain before anything is allocated or copied, and a record that claims
    more than is left stops the read there (what was read before it stays applied). */
class PX_SessionBinary
{
public:
    /** What the binary reads and writes: the program stores, the splitters, the undo
        histories and the session's edited flag. */
    class Store
    {
    public:
        enum class Kind
        {
            single,
            multi,
            part
        };

        virtual ~Store() = default;

        virtual int getNumSingles() = 0;
        virtual int getNumMultis() = 0;
        /** Parts per Multi. */
        virtual int getNumParts() = 0;
        /** A part's index is multi * getNumParts() + part. */
        virtual PX_Program& getProgram (Kind kind, int index) = 0;
        virtual MidiChannelSplitter& getSplitter (int multi) = 0;
        virtual void clearUndo (int index, bool isMulti) = 0;
        virtual void setSessionEditState (bool edited) = 0;
    };

    /** The store of a running instance: the processor's program memories, its undo engine
        and the application manager's edited flag. */
    class ProcessorStore : public Store
    {
    public:
        ProcessorStore (IfcProcessor& processor, IfcAppManager& appManager);

        int getNumSingles() override;
        int getNumMultis() override;
        int getNumParts() override;
        PX_Program& getProgram (Kind kind, int index) override;
        MidiChannelSplitter& getSplitter (int multi) override;
        /** Only notes the history; clearPendingUndo clears it. */
        void clearUndo (int index, bool isMulti) override;
        void setSessionEditState (bool edited) override;

        /** Clears the histories noted by clearUndo. Called once the manager's lock is
            released: the undo engine's lock comes first (lock order in PX_UndoCore.h). */
        void clearPendingUndo();

    private:
        /** The histories to clear in the order first noted, each once. */
        struct PendingClears
        {
            void note (int index);
            juce::Array<int> order;
            std::vector<bool> noted;   // by index: a whole session notes every program
        };

        IfcProcessor& processor;
        IfcAppManager& appManager;
        PendingClears singlesToClear, multisToClear;
    };

    /** Appends the binary to the block. Locked programs are first reverted to the state
        their lock protects (Singles and Multis also lose their undo history), so the
        binary always holds what the lock guards. */
    static void write (Store& store, juce::MemoryBlock& target);

    /** Reads a binary into the store. A count that differs from the store's stops the
        read at that point; earlier sections stay applied. Without loadMultis only the
        Singles are read and the edited flag is left alone. */
    static void restore (Store& store, const juce::uint8* data, int size, bool clearUndo, bool loadMultis);

    /** True when the bytes hold a whole binary (every section, every record inside the
        bytes) whose counts equal the ones given. */
    static bool isComplete (const juce::uint8* data, int size, int numSingles, int numMultis, int numParts);
    /** True when the bytes are a complete binary (as isComplete) and nothing after it: a
        host state says the binary's length, and a byte beyond the binary is damage. */
    static bool isExactlyWhole (const juce::uint8* data, int size, int numSingles, int numMultis, int numParts);

    /** The application manager's session-binary operations. */
    static void write (IfcProcessor& processor, IfcAppManager& appManager, juce::MemoryBlock& target);
    /** Reads a binary into the processor's programs with the manager's lock held while
        they are read; the undo histories are cleared after it is released. */
    static void restore (IfcProcessor& processor, IfcAppManager& appManager, juce::CriticalSection& managerLock,
                         const juce::uint8* data, int size, bool clearUndo, bool loadMultis);

private:
    PX_SessionBinary() = delete;
    /** The bytes after a complete binary with these counts, -1 when it is not complete. */
    static int bytesAfterBinary (const juce::uint8* data, int size, int numSingles, int numMultis, int numParts);
};
