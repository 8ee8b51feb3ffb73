// Every target applies its input to the one headless instance through the same path a
// user's load takes (a read job of a file, the host's state, a message from the
// synthesizer's port, the window's stored block) and then checks what must hold:
//   - a refused input changes no program (and no setting, where the input is settings);
//   - an accepted one survives the writer: what the instance now holds, written in the
//     file's format and read back, changes nothing;
//   - the session binary is whole, and the host state the instance saves, a fresh
//     instance restores whole and saves again unchanged.
// Every input leaves the instance at rest (see Instance::settle), so nothing of it spills
// into the next one and a finding reproduces from its input alone.

#include <JuceHeader.h>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "FuzzDumpCount.h"
#include "FuzzInstance.h"
#include "FuzzReaders.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SessionBinary.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "librarian/files/PX_SysExFileFormat.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "services/hotkeys/HotKeyManager.h"

namespace fuzzReaders
{
    namespace
    {
        using fuzzInstance::Instance;
        using fuzzInstance::Snapshot;
        using Format = PX_ProgramFileFormat;

        namespace Filter
        {
            constexpr int oscBlock = 0, single = 7, multi = 8, session = 9, defineables = 10, channelStrip = 11,
                          sysEx = 12, collection = 15, midi = 16, settings = 17;
        }

        juce::SparseSet<int> rowsFrom (int start, int count)
        {
            juce::SparseSet<int> rows;

            if (count > 0)
                rows.addRange ({ start, start + count });

            return rows;
        }

        juce::String describe (const std::vector<int>& entries)
        {
            juce::StringArray s;

            for (size_t i = 0; i < juce::jmin ((size_t) 8, entries.size()); ++i)
                s.add (juce::String (entries[i]));

            return "changed entries " + s.joinIntoString (", ") + (entries.size() > 8 ? ", ..." : "");
        }

        /** A refused load must leave every program as it was; with dataAsSevenBit the data
            bytes are compared as the 7 bits a dump carries. */
        void expectUnchanged (const Snapshot& before, const Snapshot& after, const juce::String& what, bool dataAsSevenBit = false)
        {
            const auto changed = fuzzInstance::changedEntries (before, after, dataAsSevenBit);

            if (changed.empty())
                return;

            // Where the first changed entry differs: data bytes, then comment, bookmark and lock.
            const auto& a = before[(size_t) changed[0]];
            const auto& b = after[(size_t) changed[0]];
            size_t k = 0;

            while (k < a.size() && k < b.size() && a[k] == b[k])
                ++k;

            const auto tail = [k] (const std::string& e) { return juce::String (e.substr (k, 24)).quoted(); };
            FUZZ_EXPECT (changed.empty(), what + ": " + describe (changed) + "; the first differs from byte " + juce::String ((int) k)
                                              + ": " + tail (a) + " became " + tail (b));
        }

        void expectUnchanged (const Snapshot& before, Instance& i, const juce::String& what)
        {
            expectUnchanged (before, i.snapshot(), what);
        }

        /** Loading the writer's file of what was just loaded must change nothing. Dumps carry
            7-bit data bytes only (the writer clears the top bit, as every byte sent to the
            synthesizer), so there the programs are compared as 7-bit data. */
        void expectRoundTrip (Instance& i, PX_ProgramManager* list, const juce::String& name,
                              const juce::MemoryBlock& written, int filter, const juce::String& what,
                              bool dataAsSevenBit = false)
        {
            const auto before = i.snapshot();
            const auto error = i.load (list, name, written, filter);
            FUZZ_EXPECT (error.isEmpty(), what + ": the writer's file was refused: " + error);
            expectUnchanged (before, i.snapshot(), what + ": the writer's file changed programs", dataAsSevenBit);
        }

        /** The programs of the list's rows, through the writer's collection of records. */
        std::vector<PX_FileWriteFormat::Record> recordsOf (Instance& i, PX_ProgramManager* list, int start, int count)
        {
            return i.processor().getFileWriter().collectRecords (list, rowsFrom (start, count));
        }

        int clipboardGroups (Instance& i)
        {
            auto& clipboard = i.processor().getClipboardManager();
            int groups = 0;
            while (clipboard.getContainer (groups) != nullptr)
                ++groups;
            return groups;
        }

        /** The lists a Single file, collection or dump run may go to, with a start row. */
        struct SingleTarget
        {
            const char* name;
            int list;
            int row;
        };
        constexpr int singleList = 0, partList = 1, clipboard = 2;
        constexpr SingleTarget singleTargets[] = {
            { "Single list row 5", singleList, 5 },
            { "Single list row 1022", singleList, 1022 },
            { "part list row 14", partList, 14 },
            { "clipboard", clipboard, 0 },
        };

        PX_ProgramManager* prepare (Instance& i, const SingleTarget& t)
        {
            i.reset();
            auto& p = i.processor();

            if (t.list == singleList)
            {
                i.select (p.getSingleProgramManager(), t.row);
                return &p.getSingleProgramManager();
            }

            if (t.list == partList)
            {
                i.manager().setEditMode (1);
                i.select (p.getMultipartManager(), t.row);
                return &p.getMultipartManager();
            }

            return &p.getClipboardManager();
        }

        /** What an accepted load into a target must also have done; nothing more by default. */
        using AcceptedCheck = std::function<void (Instance&, const SingleTarget&, const Snapshot& before, int groupsBefore, const juce::String& what)>;

        /** Loads the file into each list; a refusal changes nothing, an acceptance survives
            the writer's file of the rows it replaced (written by write) and passes accepted. */
        template <typename CountLoaded, typename Write>
        void loadIntoSingleTargets (const uint8_t* data, size_t size, const char* fileName, int filter,
                                    CountLoaded countLoaded, Write write, const char* writtenName, bool dataAsSevenBit = false,
                                    const AcceptedCheck& accepted = {})
        {
            auto& i = fuzzInstance::get();

            for (const auto& t : singleTargets)
            {
                auto* list = prepare (i, t);
                const auto before = i.snapshot();
                const int groups = clipboardGroups (i);
                const auto error = i.load (list, fileName, data, size, filter);
                const juce::String what = juce::String (fileName) + " into the " + t.name;

                if (error.isNotEmpty())
                {
                    expectUnchanged (before, i, what + " was refused (" + error + ") but");
                    FUZZ_EXPECT (clipboardGroups (i) == groups, what + " was refused but the clipboard grew");
                    continue;
                }

                if (accepted)
                    accepted (i, t, before, groups, what);

                if (t.list == clipboard)
                {
                    expectUnchanged (before, i, what + " changed programs");
                    FUZZ_EXPECT (clipboardGroups (i) <= groups + 1, what + " added more than one clipboard group");
                    continue;
                }

                const int count = juce::jmin (countLoaded(), list->getNumRows() - t.row);

                if (count > 0)
                    expectRoundTrip (i, list, writtenName, write (i, list, t.row, count), filter, what, dataAsSevenBit);
            }
        }

        int countSingleDumps (const std::vector<PX_SysExFileFormat::Dump>& dumps)
        {
            int n = 0;

            for (const auto& d : dumps)
                n += d.type == PX_SysExFileFormat::singleDumpType ? 1 : 0;

            return n;
        }

        int countMultiDumps (const std::vector<PX_SysExFileFormat::Dump>& dumps)
        {
            return (int) dumps.size() - countSingleDumps (dumps);
        }

        int clipboardPrograms (Instance& i)
        {
            auto& board = i.processor().getClipboardManager();
            int programs = 0;
            for (int g = 0; board.getContainer (g) != nullptr; ++g)
                programs += board.getContainer (g)->getNumObjects();
            return programs;
        }

        juce::String describeCount (const fuzzDumpCount::Count& c)
        {
            return juce::String (c.singles) + " Single and " + juce::String (c.multis) + " Multi dumps";
        }

        /** A load that was accepted took every dump the file holds (held, counted apart from the
            reader) and no other: the reader's dumps are as many, the clipboard gains a group of
            exactly the file's Singles, and a list changes no row past the ones they fill. */
        void expectEveryDumpTaken (Instance& i, const SingleTarget& t, const Snapshot& before, int groupsBefore,
                                   const juce::String& what, const std::optional<fuzzDumpCount::Count>& held,
                                   bool readable, const std::vector<PX_SysExFileFormat::Dump>& dumps)
        {
            FUZZ_EXPECT (held.has_value(), what + " was taken, but a track of it cannot be read to its end");
            FUZZ_EXPECT (readable, what + " was taken, but its reader refuses it");

            if (! held.has_value())
                return;

            const fuzzDumpCount::Count read { countSingleDumps (dumps), countMultiDumps (dumps) };
            FUZZ_EXPECT (read == *held, what + " holds " + describeCount (*held) + " but its reader took " + describeCount (read));

            if (t.list == clipboard)
            {
                const int groups = clipboardGroups (i);

                if (groups == groupsBefore + 1)
                    FUZZ_EXPECT (i.processor().getClipboardManager().getContainer (0)->getNumObjects() == held->singles,
                                 what + " holds " + juce::String (held->singles) + " Single dumps, but the clipboard took "
                                     + juce::String (i.processor().getClipboardManager().getContainer (0)->getNumObjects()));
                else
                    FUZZ_EXPECT (held->singles == 0 || groupsBefore >= PX_ClipboardManager::maxGroups
                                     || clipboardPrograms (i) + held->singles > PX_ClipboardManager::maxPrograms,
                                 what + " holds " + juce::String (held->singles) + " Single dumps, but the clipboard took none");
                return;
            }

            // A list's rows from the selected one on, as many as the file's Singles.
            auto& m = i.manager();
            std::vector<int> allowed;

            for (int r = t.row; r < t.row + held->singles; ++r)
                allowed.push_back (t.list == singleList ? fuzzInstance::singleEntry (r)
                                                        : fuzzInstance::partEntry (m.getActiveMultiProgramId(), r));

            for (int entry : fuzzInstance::changedEntries (before, i.snapshot()))
                FUZZ_EXPECT (std::find (allowed.begin(), allowed.end(), entry) != allowed.end(),
                             what + " holds " + juce::String (held->singles) + " Single dumps, but changed another program: " + describe ({ entry }));
        }

        /** SysEx and MIDI files: into every list, and Multi dumps into the Multi list. */
        template <typename Read, typename Write>
        void dumpFile (const uint8_t* data, size_t size, const char* fileName, int filter, Read read, Write write,
                       const std::optional<fuzzDumpCount::Count>& held)
        {
            std::vector<PX_SysExFileFormat::Dump> dumps;
            const bool readable = read (data, size, dumps).isEmpty();

            loadIntoSingleTargets (data, size, fileName, filter, [&] { return readable ? countSingleDumps (dumps) : 0; }, [&] (Instance& i, PX_ProgramManager* list, int start, int count) { return write (i.processor().getFileWriter().collectDumps (list, rowsFrom (start, count))); }, fileName, true, [&] (Instance& i, const SingleTarget& t, const Snapshot& before, int groups, const juce::String& what) { expectEveryDumpTaken (i, t, before, groups, what, held, readable, dumps); });

            auto& i = fuzzInstance::get();
            auto* multis = &i.processor().getMultiProgramManager();

            for (const int row : { 0, 126 })
            {
                i.reset();
                i.select (*multis, row);
                const auto before = i.snapshot();
                const auto error = i.load (multis, fileName, data, size, filter);
                const auto what = juce::String (fileName) + " into the Multi list at row " + juce::String (row);

                if (error.isNotEmpty())
                {
                    expectUnchanged (before, i, what + " was refused (" + error + ") but");
                    continue;
                }

                // Every Multi dump the file holds fills a row from the selected one on, and
                // no Multi besides changes.
                FUZZ_EXPECT (held.has_value(), what + " was taken, but a track of it cannot be read to its end");

                if (held.has_value())
                    for (int entry : fuzzInstance::changedEntries (before, i.snapshot()))
                        for (int r = 0; r < i.numMultis(); ++r)
                            FUZZ_EXPECT (entry != fuzzInstance::multiEntry (r) || (r >= row && r < row + held->multis),
                                         what + " holds " + juce::String (held->multis) + " Multi dumps, but changed Multi " + juce::String (r));

                const int count = juce::jmin (readable ? countMultiDumps (dumps) : 0, i.numMultis() - row);

                if (count > 0)
                    expectRoundTrip (i, multis, fileName, write (i.processor().getFileWriter().collectDumps (multis, rowsFrom (row, count))),
                                     filter, what, true);
            }
        }

        /** A Multi file of the Multi as the writer saves it. */
        juce::MemoryBlock writeMultiOf (Instance& i, int row)
        {
            auto& p = i.processor();
            Format::MultiFile file;
            const auto& multi = p.getMultiProgram (row);
            multi.getDataBlock (file.multi.data);
            file.multi.comment = multi.getRawComment();
            file.multi.hasBookmark = true;
            file.multi.bookmark = multi.getBookmark();

            for (const auto& part : p.getFileWriter().collectRecords (&p.getMultipartManager(), rowsFrom (0, i.numParts())))
                file.parts.push_back (part);

            const auto& splitter = multi.getMidiChannelSplitter();

            for (int t = 0; t < splitter.getNumTargetParts(); ++t)
                file.splitterTargets.add ((int) splitter.getTargetPart (t));

            file.hasSplitter = ! file.splitterTargets.isEmpty();
            file.splitterMessageType = splitter.getMessageType();
            return PX_FileWriteFormat::writeMultiFile (file);
        }

        /** The settings a settings file sets, as one comparable text. */
        juce::String settingsText (Instance& i)
        {
            const auto& s = i.processor().getSettings();
            juce::StringArray f;

            for (int v : { s.getDeviceId(), s.getGlobalMidiChannel(), s.getSynthType(), s.getFrameRate(),
                           s.getMidiClockOffset(), s.getMidiTimecodeOffset(), s.getPanelDestination(), s.getKeybLocal(),
                           s.getSingleManagerRowHeight(), s.getMultiManagerRowHeight(), s.getMultipartManagerRowHeight(),
                           s.getClipboardManagerRowHeight(), s.getUndoManagerRowHeight(), s.getFileManagerRowHeight(),
                           (int) s.getAdjustInputMidiChannel(), (int) s.getFileBrowserLinked(), (int) s.getEditPagesLinked(),
                           (int) s.getMidiClockFollowsSong(), (int) s.getMidiTimecodeFollowsSong(), (int) s.isControlScrollingReversed(),
                           s.getSliderDragStyle() })
                f.add (juce::String (v));

            return f.joinIntoString (" ") + " " + s.getSettingsName();
        }

        void expectRowHeightsInRange (Instance& i, const juce::String& what)
        {
            const auto& s = i.processor().getSettings();

            for (int h : { s.getSingleManagerRowHeight(), s.getMultiManagerRowHeight(), s.getMultipartManagerRowHeight(),
                           s.getClipboardManagerRowHeight(), s.getUndoManagerRowHeight(), s.getFileManagerRowHeight() })
                FUZZ_EXPECT (h >= PX_EditorStateBlock::minRowHeight && h <= PX_EditorStateBlock::maxRowHeight,
                             what + ": a list row height of " + juce::String (h) + " was taken");
        }

        /** The round trips that held, each by what decides its outcome: the bytes written and
            the programs the instance held when it wrote them (a fresh instance restores the
            bytes; a file of them loads over those programs). Most inputs are refused or change
            nothing the writer keeps, and would repeat a round trip of a megabyte each way that
            already held. A key is a 64-bit hash: a collision could only skip a check, never
            report a fault. */
        class HeldRoundTrips
        {
        public:
            /** True when this one held before; otherwise it is noted as held, and the caller
                checks it (a failure ends the run). */
            bool seenBefore (std::string_view written, const Snapshot& programs)
            {
                auto key = std::hash<std::string_view>() (written);

                for (size_t k = 0; k < programs.size(); ++k)
                    key = key * 1099511628211ull + std::hash<std::string>() (programs[k]);

                return ! keys.insert (key).second;
            }

        private:
            std::unordered_set<size_t> keys;
        };

        HeldRoundTrips heldStates, heldSessionFiles;

        /** A host state the instance saved, and the session binary in it, which follows five
            copies of its length. */
        struct SavedState
        {
            juce::MemoryBlock state;
            size_t binarySize = 0;

            std::string_view binary() const { return { static_cast<const char*> (state.getData()) + 20, binarySize }; }
            std::string_view whole() const { return { static_cast<const char*> (state.getData()), state.getSize() }; }
        };

        /** The host state round trip: the session binary in the state the instance saves is
            whole, and the state a fresh instance (as when the project reopens) takes without a
            word and holds the same programs, and saves the same state again. The state. */
        SavedState expectSessionSurvivesState (Instance& i, fuzzInstance::Headless& savedInstance, const juce::String& what)
        {
            auto& saved = savedInstance.processor();
            SavedState written;
            auto& state = written.state;
            saved.getStateInformation (state);

            const auto stated = state.getSize() >= 20 ? (size_t) juce::ByteOrder::littleEndianInt (state.getData()) : (size_t) 0;
            FUZZ_EXPECT (20 + stated <= state.getSize(), what + ": the host state's session binary runs past its end");
            written.binarySize = stated;
            FUZZ_EXPECT (PX_SessionBinary::isComplete (reinterpret_cast<const juce::uint8*> (written.binary().data()), (int) stated,
                                                       i.numSingles(), i.numMultis(), i.numParts()),
                         what + ": the session binary the instance writes is not whole");

            const auto savedPrograms = savedInstance.snapshot();

            if (heldStates.seenBefore (written.whole(), savedPrograms))
                return written;

            auto& reopenedInstance = i.freshInstance (1);
            auto& reopened = reopenedInstance.processor();
            reopened.setStateInformation (state.getData(), (int) state.getSize());
            Instance::settle (reopened);
            juce::StringArray refusals;
            FUZZ_EXPECT (! reopened.getSettings().getErrorMessages (refusals),
                         what + ": a fresh instance refused the instance's own host state");
            expectUnchanged (savedPrograms, reopenedInstance.snapshot(), what + ": the instance's own host state in a fresh instance");

            juce::MemoryBlock again;
            reopened.getStateInformation (again);

            if (again != state)
            {
                size_t k = 0;
                while (k < again.getSize() && k < state.getSize() && again[k] == state[k])
                    ++k;

                FUZZ_EXPECT (again == state, what + ": the fresh instance saves another state, from byte " + juce::String ((int) k)
                                                 + " of " + juce::String ((int) state.getSize()));
            }

            return written;
        }
    }

    //==============================================================================
    int session (const uint8_t* data, size_t size)
    {
        auto& i = fuzzInstance::get();

        for (const bool withMultis : { false, true })
        {
            i.reset();
            i.processor().getFileReader().setLoadMultis (withMultis);
            const auto before = i.snapshot();
            const auto error = i.load (nullptr, "in.ssn", data, size, Filter::session);
            const juce::String what = withMultis ? "a session with its Multis" : "a session's Singles";

            if (error.isNotEmpty())
            {
                expectUnchanged (before, i, what + " was refused (" + error + ") but");
                continue;
            }

            const auto saved = expectSessionSurvivesState (i, i.headless(), what);

            if (! heldSessionFiles.seenBefore (saved.binary(), i.snapshot()))
            {
                i.processor().getFileReader().setLoadMultis (true);
                const juce::MemoryBlock binary (saved.binary().data(), saved.binary().size());
                expectRoundTrip (i, nullptr, "out.ssn", PX_FileWriteFormat::writeSessionFile (binary), Filter::session, what);
            }
        }

        return 0;
    }

    int single (const uint8_t* data, size_t size)
    {
        loadIntoSingleTargets (data, size, "in.sng", Filter::single, [] { return 1; }, [] (Instance& i, PX_ProgramManager* list, int start, int) { return PX_FileWriteFormat::writeSingleFile (recordsOf (i, list, start, 1).at (0)); }, "out.sng");
        return 0;
    }

    int collection (const uint8_t* data, size_t size)
    {
        Format::CollectionFile file;
        const bool readable = Format::readCollectionFile (data, size, std::numeric_limits<int>::max(), file).isEmpty();

        loadIntoSingleTargets (data, size, "in.col", Filter::collection, [&] { return readable ? (int) file.records.size() : 0; }, [] (Instance& i, PX_ProgramManager* list, int start, int count) { return PX_FileWriteFormat::writeCollectionFile (recordsOf (i, list, start, count)); }, "out.col");
        return 0;
    }

    int multi (const uint8_t* data, size_t size)
    {
        auto& i = fuzzInstance::get();
        auto* list = &i.processor().getMultiProgramManager();

        for (const int row : { 0, 127 })
        {
            i.reset();
            i.select (*list, row);
            const auto before = i.snapshot();
            const auto error = i.load (list, "in.mul", data, size, Filter::multi);
            const auto what = "a Multi file at row " + juce::String (row);

            if (error.isNotEmpty())
            {
                expectUnchanged (before, i, what + " was refused (" + error + ") but");
                continue;
            }

            // The parts the writer collects are the active Multi's.
            i.manager().activateMultiProgram (row);
            i.settle();
            expectRoundTrip (i, list, "out.mul", writeMultiOf (i, row), Filter::multi, what);
        }

        return 0;
    }

    namespace
    {
        /** A block or channel-strip file: only the active program (or the active Multi) may
            change, and the writer's file of the pairs read gives the same program again. */
        void blockFile (const uint8_t* data, size_t size, const char* fileName, int filter, bool channelStrip)
        {
            auto& i = fuzzInstance::get();
            auto& p = i.processor();
            PX_SmallFileFormat::BlockFile file;
            const bool readable = PX_SmallFileFormat::readBlockFile (data, size, file).isEmpty();

            struct Target
            {
                const char* name;
                PX_ProgramManager* list;
                int editMode;
            };
            const std::vector<Target> targets = channelStrip
                                                    ? std::vector<Target> { { "the active Multi", &p.getMultiProgramManager(), 1 } }
                                                    : std::vector<Target> { { "the active Single", &p.getSingleProgramManager(), 0 },
                                                                            { "the active part", &p.getMultipartManager(), 2 } };

            for (const auto& t : targets)
            {
                i.reset();

                if (t.editMode != 0)
                    i.manager().setEditMode (t.editMode);

                i.settle();
                const auto before = i.snapshot();
                const auto error = i.load (t.list, fileName, data, size, filter);
                const auto what = juce::String (fileName) + " into " + t.name;

                if (error.isNotEmpty())
                {
                    expectUnchanged (before, i, what + " was refused (" + error + ") but");
                    continue;
                }

                FUZZ_EXPECT (readable, what + " was taken though its bytes do not read");

                // The one program the file is for: the active Single, the active part (the
                // first one where no part is active) or the active Multi's channel strip.
                auto& m = i.manager();
                const int allowed = t.list == &p.getSingleProgramManager()
                                        ? fuzzInstance::singleEntry (m.getActiveSingleProgramId())
                                        : (t.list == &p.getMultiProgramManager()
                                               ? fuzzInstance::multiEntry (m.getActiveMultiProgramId())
                                               : fuzzInstance::partEntry (m.getActiveMultiProgramId(),
                                                                          juce::jlimit (0, i.numParts() - 1, m.getOneBasedMultipart() - 1)));

                for (int entry : fuzzInstance::changedEntries (before, i.snapshot()))
                    FUZZ_EXPECT (entry == allowed, what + " changed another program: " + describe ({ entry }));

                const auto written = PX_FileWriteFormat::writeBlockFile (file.pairs);
                PX_SmallFileFormat::BlockFile again;
                FUZZ_EXPECT (PX_SmallFileFormat::readBlockFile (written.getData(), written.getSize(), again).isEmpty()
                                 && again.pairs.size() == file.pairs.size(),
                             what + ": the writer's block file does not read back");

                for (size_t k = 0; k < again.pairs.size(); ++k)
                    FUZZ_EXPECT (again.pairs[k].parameter == file.pairs[k].parameter && again.pairs[k].value == file.pairs[k].value,
                                 what + ": pair " + juce::String ((int) k) + " differs after the writer");

                expectRoundTrip (i, t.list, juce::String ("out") + juce::String (fileName).fromLastOccurrenceOf (".", true, false),
                                 written, filter, what);
            }
        }
    }

    int block (const uint8_t* data, size_t size)
    {
        blockFile (data, size, "in.osc", Filter::oscBlock, false);
        return 0;
    }

    int channelstrip (const uint8_t* data, size_t size)
    {
        blockFile (data, size, "in.chs", Filter::channelStrip, true);
        return 0;
    }

    int settings (const uint8_t* data, size_t size)
    {
        auto& i = fuzzInstance::get();
        i.reset();
        const auto before = i.snapshot();
        const auto settingsBefore = settingsText (i);
        const auto error = i.load (nullptr, "in.set", data, size, Filter::settings);

        if (error.isNotEmpty())
        {
            expectUnchanged (before, i, "a refused settings file (" + error + ")");
            FUZZ_EXPECT (settingsText (i) == settingsBefore, "a refused settings file (" + error + ") changed settings");
            return 0;
        }

        expectUnchanged (before, i, "a settings file changed programs");
        expectRowHeightsInRange (i, "a settings file");

        PX_SmallFileFormat::SettingsFile file;
        FUZZ_EXPECT (PX_SmallFileFormat::readSettingsFile (data, size, file).isEmpty(), "a settings file was taken though it does not read");
        const auto written = PX_FileWriteFormat::writeSettingsFile (file);
        PX_SmallFileFormat::SettingsFile again;
        FUZZ_EXPECT (PX_SmallFileFormat::readSettingsFile (written.getData(), written.getSize(), again).isEmpty()
                         && PX_FileWriteFormat::writeSettingsFile (again) == written,
                     "the writer's settings file does not read back as the same settings");

        // Loading the writer's file of what was read sets the same settings again. An old
        // file carries only its name, and a file without the panel fields leaves them as they
        // were; the writer's would carry every field with its default.
        if (! file.hasFields || ! file.panelDestination.has_value() || ! file.keyboardLocal.has_value()
            || ! file.adjustInputMidiChannel.has_value())
            return 0;

        const auto applied = settingsText (i);
        FUZZ_EXPECT (i.load (nullptr, "in.set", written, Filter::settings).isEmpty(), "the writer's settings file was refused");
        FUZZ_EXPECT (settingsText (i) == applied, "the writer's settings file set other settings: " + applied + " / " + settingsText (i));
        return 0;
    }

    int defineables (const uint8_t* data, size_t size)
    {
        auto& i = fuzzInstance::get();
        i.reset();
        const auto before = i.snapshot();
        const auto error = i.load (nullptr, "in.def", data, size, Filter::defineables);

        if (error.isNotEmpty())
        {
            expectUnchanged (before, i, "a refused Defineables file (" + error + ")");
            return 0;
        }

        // Only the active Single's two Defineable values may change.
        for (int entry : fuzzInstance::changedEntries (before, i.snapshot()))
            FUZZ_EXPECT (entry == fuzzInstance::singleEntry (0), "a Defineables file changed another program: " + describe ({ entry }));

        PX_SmallFileFormat::DefineablesFile file, again;
        FUZZ_EXPECT (PX_SmallFileFormat::readDefineablesFile (data, size, file).isEmpty(), "a Defineables file was taken though it does not read");
        const auto written = PX_FileWriteFormat::writeDefineablesFile (file);
        FUZZ_EXPECT (PX_SmallFileFormat::readDefineablesFile (written.getData(), written.getSize(), again).isEmpty()
                         && PX_FileWriteFormat::writeDefineablesFile (again) == written,
                     "the writer's Defineables file does not read back as the same values");

        const auto applied = i.snapshot();
        FUZZ_EXPECT (i.load (nullptr, "in.def", written, Filter::defineables).isEmpty(), "the writer's Defineables file was refused");
        expectUnchanged (applied, i, "the writer's Defineables file");
        return 0;
    }

    int sysex (const uint8_t* data, size_t size)
    {
        dumpFile (data, size, "in.syx", Filter::sysEx, [] (const void* d, size_t n, std::vector<PX_SysExFileFormat::Dump>& out) { return PX_SysExFileFormat::readSysExFile (d, n, out); }, [] (const juce::Array<juce::MidiMessage>& m) { return PX_FileWriteFormat::writeSysExFile (m); }, fuzzDumpCount::inSysExFile (data, size));
        return 0;
    }

    int midi (const uint8_t* data, size_t size)
    {
        dumpFile (data, size, "in.mid", Filter::midi, [] (const void* d, size_t n, std::vector<PX_SysExFileFormat::Dump>& out) { return PX_SysExFileFormat::readMidiFile (d, n, out); }, [] (const juce::Array<juce::MidiMessage>& m) { return PX_FileWriteFormat::writeMidiFile (m); }, fuzzDumpCount::inMidiFile (data, size));
        return 0;
    }

    //==============================================================================
    int hoststate (const uint8_t* data, size_t size)
    {
        // Applied to a fresh instance, as a host does when it reopens a project: the state is
        // all the instance holds, so a finding reproduces from its input alone.
        auto& i = fuzzInstance::get();
        auto& instance = i.freshInstance (0);
        instance.processor().setStateInformation (data, (int) juce::jmin (size, (size_t) 1 << 24));
        Instance::settle (instance.processor());

        // Most inputs are refused, or change nothing the host state is made of: the instance
        // would save a fresh instance's state again, close to a megabyte whose round trip
        // held the first time.
        static bool freshStateHeld = false;

        if (i.savesAsFresh (instance))
        {
            if (freshStateHeld)
                return 0;

            freshStateHeld = true;
        }

        expectSessionSurvivesState (i, instance, "after a host state");
        return 0;
    }

    //==============================================================================
    namespace
    {
        /** Reads the synthesizer-input operations (see synthOps). */
        class OpReader
        {
        public:
            OpReader (const uint8_t* d, size_t n) : data (d), size (n) {}

            bool atEnd() const noexcept { return pos >= size; }
            int next() noexcept { return pos < size ? data[pos++] : 0; }
            int next7() noexcept { return next() & 0x7f; }

        private:
            const uint8_t* data;
            size_t size, pos = 0;
        };

        /** What a message may change: the active programs (a value change lands there, also
            one that was still queued) and, for a whole program dump with a right checksum,
            the program its bank and program bytes name. expected is set when the dump's
            target must then hold its data. */
        struct Allowed
        {
            std::vector<int> entries;
            int expected = -1;
            juce::MemoryBlock expectedData;
        };

        void addActive (Instance& i, Allowed& a)
        {
            const int single = i.manager().getActiveSingleProgramId();
            const int multi = i.manager().getActiveMultiProgramId();

            if (single >= 0)
                a.entries.push_back (fuzzInstance::singleEntry (single));

            if (multi >= 0)
            {
                a.entries.push_back (fuzzInstance::multiEntry (multi));

                for (int p = 0; p < i.numParts(); ++p)
                    a.entries.push_back (fuzzInstance::partEntry (multi, p));
            }
        }

        template <typename List>
        int firstSelected (List& list)
        {
            const auto rows = list.getSelectedItems();
            return rows.isEmpty() ? -1 : rows[0];
        }

        bool isWholeDump (const juce::MidiMessage& m, bool& single, int& bank, int& program)
        {
            const auto* raw = m.getRawData();
            const int n = m.getRawDataSize();

            if (! m.isSysEx() || n < 11 + 256 || raw[1] != 0x00 || raw[2] != 0x20 || raw[3] != 0x33 || raw[4] != 0x01
                || (raw[6] != 0x10 && raw[6] != 0x11))
                return false;

            juce::uint8 sum = 0;

            for (int k = 5; k + 2 < n; ++k)
                sum = (juce::uint8) (sum + raw[k]);

            if ((sum & 0x7f) != raw[n - 2])
                return false;

            single = raw[6] == 0x10;
            bank = raw[7];
            program = raw[8];
            return true;
        }

        void addDumpTarget (Instance& i, const juce::MidiMessage& m, Allowed& a)
        {
            bool single = false;
            int bank = 0, program = 0;

            if (! isWholeDump (m, single, bank, program))
                return;

            const juce::MemoryBlock data (m.getRawData() + 9, 256);
            auto& p = i.processor();

            if (single)
            {
                constexpr int numBanks = 8;
                int entry = -1;

                // Bank 0 addresses the edit buffers: programs 0 to 15 the parts of the active
                // Multi, 17 and above the selected Single; program 16 is no edit buffer.
                if (bank == 0 && program < i.numParts())
                {
                    if (i.manager().getActiveMultiProgramId() >= 0)
                        entry = fuzzInstance::partEntry (i.manager().getActiveMultiProgramId(), program);
                }
                else if (bank == 0 && program > i.numParts())
                {
                    const int row = firstSelected (p.getSingleProgramManager());
                    entry = row >= 0 ? fuzzInstance::singleEntry (row) : -1;
                }
                else if (bank >= 1 && bank <= numBanks)
                {
                    entry = fuzzInstance::singleEntry ((bank - 1) * 128 + program);
                }

                if (entry >= 0)
                {
                    a.entries.push_back (entry);
                    a.expected = entry;
                    a.expectedData = data;
                }

                return;
            }

            const int multi = bank != 0 ? juce::jlimit (0, i.numMultis() - 1, program) : firstSelected (p.getMultiProgramManager());

            if (multi < 0)
                return;

            a.entries.push_back (fuzzInstance::multiEntry (multi));

            for (int k = 0; k < i.numParts(); ++k)
                a.entries.push_back (fuzzInstance::partEntry (multi, k));
        }

        juce::MidiMessage frame (int deviceId, const std::vector<juce::uint8>& body, bool rightChecksum)
        {
            std::vector<juce::uint8> raw { 0xf0, 0x00, 0x20, 0x33, 0x01, (juce::uint8) (deviceId & 0x7f) };
            raw.insert (raw.end(), body.begin(), body.end());
            juce::uint8 sum = 0;

            for (size_t k = 5; k < raw.size(); ++k)
                sum = (juce::uint8) (sum + raw[k]);

            raw.push_back ((juce::uint8) ((sum + (rightChecksum ? 0 : 1)) & 0x7f));
            raw.push_back (0xf7);
            return juce::MidiMessage (raw.data(), (int) raw.size());
        }

        juce::String hexOf (const juce::MidiMessage& m)
        {
            return juce::String::toHexString (m.getRawData(), juce::jmin (12, m.getRawDataSize())) + " ("
                   + juce::String (m.getRawDataSize()) + " bytes)";
        }
    }

    int synthinput (const uint8_t* data, size_t size)
    {
        auto& i = fuzzInstance::get();
        i.reset();
        i.touch();
        OpReader in (data, size);
        juce::MidiMessage last (0xb0, 7, 100);
        int messages = 0;

        // Whole program dumps are the dear messages: each replaces its program (a Multi's
        // its 16 parts too) and files an undo step, some 0.1 ms for a Single and 0.6 ms for a
        // Multi here, so an input delivers at most this many, floods included. The bound of
        // an undo history, which only a longer flood reaches, has its own tests.
        constexpr int maxWholeDumps = 64;
        int wholeDumps = 0;

        const auto receive = [&] (const juce::MidiMessage& m, int times) {
            bool single = false;
            int bank = 0, program = 0;

            if (isWholeDump (m, single, bank, program))
            {
                times = juce::jmin (times, maxWholeDumps - wholeDumps);
                wholeDumps += times;
            }

            last = m;

            if (times <= 0)
                return;

            Allowed allowed;
            addActive (i, allowed);
            addDumpTarget (i, m, allowed);
            const auto before = i.snapshot();

            for (int k = 0; k < times; ++k)
                i.manager().handleMidiInputMessages (nullptr, m);

            i.settle();
            addActive (i, allowed);
            const auto after = i.snapshot();

            for (int entry : fuzzInstance::changedEntries (before, after))
                FUZZ_EXPECT (std::find (allowed.entries.begin(), allowed.entries.end(), entry) != allowed.entries.end(),
                             "the synthesizer's message " + hexOf (m) + " changed a program it does not name: " + describe ({ entry }));

            if (allowed.expected >= 0)
                FUZZ_EXPECT (after[(size_t) allowed.expected].compare (0, 256, static_cast<const char*> (allowed.expectedData.getData()), 256) == 0,
                             "the dump " + hexOf (m) + " did not replace its program with its first 256 data bytes");

            messages += times;
        };

        while (! in.atEnd() && messages < 4096)
        {
            switch (in.next() % synthOps::numOps)
            {
                case synthOps::dump:
                {
                    const int typeByte = in.next();
                    const int type = (typeByte & 0x80) != 0 ? (typeByte & 0x7f) : ((typeByte & 1) != 0 ? 0x11 : 0x10);
                    const int bank = in.next7(), program = in.next7();
                    const int length = (in.next() | (in.next() << 8)) % 700;
                    const int flags = in.next();
                    std::vector<juce::uint8> body { (juce::uint8) type, (juce::uint8) bank, (juce::uint8) program };

                    for (int k = 0; k < length; ++k)
                        body.push_back ((juce::uint8) (in.atEnd() ? (k & 0x7f) : in.next7()));

                    receive (frame (flags >> 2, body, (flags & 1) == 0), 1);
                    break;
                }

                case synthOps::parameter:
                {
                    const int kind = 0x70 + in.next() % 3;
                    const int part = in.next7(), number = in.next7(), value = in.next7();
                    receive (frame (0, { (juce::uint8) kind, (juce::uint8) part, (juce::uint8) number, (juce::uint8) value }, true), 1);
                    break;
                }

                case synthOps::sysex:
                {
                    std::vector<juce::uint8> raw { 0xf0 };

                    for (int k = in.next(); k > 0; --k)
                        raw.push_back ((juce::uint8) in.next7());

                    raw.push_back (0xf7);
                    receive (juce::MidiMessage (raw.data(), (int) raw.size()), 1);
                    break;
                }

                case synthOps::shortMessage:
                {
                    const int status = 0x80 | (in.next() % 0x70);
                    const int d1 = in.next7(), d2 = in.next7();
                    receive (juce::MidiMessage (status, d1, d2), 1);
                    break;
                }

                case synthOps::flood:
                    receive (last, (in.next() + 1) * 8);
                    break;

                case synthOps::state:
                {
                    const int what = in.next() % 4, value = in.next();
                    auto& p = i.processor();

                    if (what == 0)
                        i.select (p.getSingleProgramManager(), value * 4 % i.numSingles());
                    else if (what == 1)
                        i.select (p.getMultiProgramManager(), value % i.numMultis());
                    else if (what == 2)
                        i.manager().activateMultiProgram (value % i.numMultis());
                    else
                        i.manager().setEditMode (value % 3);

                    i.settle();
                    break;
                }

                default:
                    break;
            }
        }

        return 0;
    }

    //==============================================================================
    int editorstate (const uint8_t* data, size_t size)
    {
        auto& i = fuzzInstance::get();
        auto& p = i.processor();
        i.reset();
        const auto before = i.snapshot();

        p.getLocalSettings().replaceAll (data, size);
        juce::StringArray favourites;
        PX_EditorStateBlock::load (p, i.manager(), p.getHotKeyManager(), favourites);
        i.settle();

        expectUnchanged (before, i, "an editor-state block");
        expectRowHeightsInRange (i, "an editor-state block");
        const auto& s = p.getSettings();
        FUZZ_EXPECT (s.getSliderDragStyle() >= 0 && s.getSliderDragStyle() <= 3, "an editor-state block set drag style " + juce::String (s.getSliderDragStyle()));
        FUZZ_EXPECT (juce::isPositiveAndBelow (i.manager().getActiveFavouriteFolderId(), PX_EditorStateBlock::numFavourites),
                     "an editor-state block chose favourite " + juce::String (i.manager().getActiveFavouriteFolderId()));
        FUZZ_EXPECT (favourites.size() <= PX_EditorStateBlock::numFavourites, "an editor-state block gave more favourites than there are");

        // What the window saves of it loads as the same block again.
        PX_EditorStateBlock::save (p, i.manager(), p.getHotKeyManager(), favourites);
        const auto saved = p.getLocalSettings();
        juce::StringArray again;
        PX_EditorStateBlock::load (p, i.manager(), p.getHotKeyManager(), again);
        PX_EditorStateBlock::save (p, i.manager(), p.getHotKeyManager(), again);
        FUZZ_EXPECT (p.getLocalSettings() == saved, "the editor-state block the window saves does not load as itself");
        // An empty favourite stands for the working directory, and is saved as its path.
        const auto resolved = [] (const juce::StringArray& paths) {
            juce::StringArray r;

            for (auto& path : paths)
                r.add (PX_EditorStateBlock::resolveFavourite (path));

            return r;
        };
        FUZZ_EXPECT (resolved (again) == resolved (favourites), "the favourites changed on their way through the saved block");
        return 0;
    }

    int hotkeys (const uint8_t* data, size_t size)
    {
        auto& i = fuzzInstance::get();
        auto& hotKeys = i.processor().getHotKeyManager();
        hotKeys.createHotKeys();
        const auto defaults = hotKeys.getHotKeysRawData();

        hotKeys.restoreHotKeysFromRawData (juce::MemoryBlock (data, size));
        const auto taken = hotKeys.getHotKeysRawData();

        if (size % (size_t) lumoHotKeys::HotKeyManager::recordSize != 0)
            FUZZ_EXPECT (taken == defaults, "a damaged hot-key block changed the hot keys");

        FUZZ_EXPECT (hotKeys.getHotKeysRawDataSize() == (int) taken.getSize(), "the hot keys' stated size differs from their records");

        // Every hot key is usable: its key text is this system's, whatever was stored.
        for (auto& key : hotKeys.getHotKeys())
            juce::ignoreUnused (juce::KeyPress::createFromDescription (key.getKeyPress()));

        // The records the window saves restore the same hot keys.
        const auto saved = hotKeys.getHotKeysRawData();
        hotKeys.restoreHotKeysFromRawData (saved);
        FUZZ_EXPECT (hotKeys.getHotKeysRawData() == saved, "the hot keys' saved records do not restore as themselves");
        return 0;
    }
}
