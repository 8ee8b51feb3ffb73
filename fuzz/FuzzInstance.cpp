#include "FuzzInstance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "../tests/support/MessagePump.h"
#include "../tests/support/QueueBarrier.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "librarian/files/PX_FileReadJob.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"

namespace fuzzInstance
{
    void fail (const char* condition, const juce::String& what)
    {
        std::fprintf (stderr, "\n==== fuzz check failed: %s\n     %s\n", condition, what.toRawUTF8());
        std::fflush (stderr);
        std::abort();
    }

    // clang-format off
    int singleEntry (int index)           { return index; }
    int multiEntry (int index)            { return get().numSingles() + index; }
    int partEntry (int multi, int part)   { return get().numSingles() + get().numMultis() + multi * get().numParts() + part; }
    // clang-format on

    namespace
    {
        /** Calls visit (index) for every entry that differs between the two snapshots: an
            entry they share costs one comparison of two pointers. */
        template <typename Visit>
        void forEachDifference (const Snapshot& before, const Snapshot& after, Visit&& visit)
        {
            if (before.entries == after.entries)
                return;

            const auto* a = before.entries->data();
            const auto* b = after.entries->data();
            const auto n = std::min (before.entries->size(), after.entries->size());

            for (size_t i = 0; i < n; ++i)
                if (a[i] != b[i] && *a[i] != *b[i])
                    visit (i);
        }
    }

    std::vector<int> changedEntries (const Snapshot& before, const Snapshot& after, bool dataAsSevenBit)
    {
        std::vector<int> changed;

        forEachDifference (before, after, [&] (size_t i) {
            if (dataAsSevenBit)
            {
                // Dumps carry 7-bit data bytes: a program's data bytes differ only in those.
                const auto& a = before[i];
                const auto& b = after[i];
                const auto dataBytes = juce::jmin ((size_t) PX_ProgramFileFormat::programSize, a.size(), b.size());
                bool same = a.size() == b.size() && a.compare (dataBytes, std::string::npos, b, dataBytes, std::string::npos) == 0;

                for (size_t k = 0; same && k < dataBytes; ++k)
                    same = ((a[k] ^ b[k]) & 0x7f) == 0;

                if (same)
                    return;
            }

            changed.push_back ((int) i);
        });

        return changed;
    }

    namespace
    {
        /** The settings element the instance's host state ends with, as one text. */
        juce::String settingsElementText (PX_AudioProcessor& processor)
        {
            return processor.createSettingsElement().toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        }

        /** Appends a program's entry: data, comment as the user sees it (an empty one and
            the default text are alike), bookmark and lock. Made in place with no block in
            between, so comparing a program with its last entry allocates nothing. */
        void appendEntry (std::string& entry, const PX_Program& program)
        {
            program.readDataBlock ([&entry] (const void* bytes, size_t size) { entry.append (static_cast<const char*> (bytes), size); });
            entry += '\0';
            const auto comment = program.getRawComment();

            if (comment.isEmpty())
                entry += "No Comment";   // as getComment shows it, without making that text each time
            else
                entry.append (comment.toRawUTF8(), comment.getNumBytesAsUTF8());
            entry += '\0';
            entry += program.getBookmark() ? 'b' : '-';
            entry += program.isLocked() ? 'l' : '-';
        }

        /** The splitter's mask and targets, each target as its number and a comma; made in
            place, with no text in between, as a snapshot makes it for every Multi. */
        void appendSplitter (std::string& entry, const MidiChannelSplitter& splitter)
        {
            entry += (char) splitter.getMessageType();

            for (auto part : splitter.getTargetParts())
            {
                char digits[16];
                int n = 0;

                do
                {
                    digits[n++] = (char) ('0' + part % 10);
                    part /= 10;
                } while (part != 0);

                while (n > 0)
                    entry += digits[--n];

                entry += ',';
            }
        }

        /** The program of a snapshot entry, and the Multi whose undo history holds it (-1 for
            a Single). */
        PX_Program& programAt (PX_AudioProcessor& p, size_t entry, int& multi)
        {
            const auto singles = p.getSingleProgs().size();
            const auto multis = p.getMultiProgs().size();

            if (entry < singles)
            {
                multi = -1;
                return p.getSingleProgs()[entry];
            }

            if (entry < singles + multis)
            {
                multi = (int) (entry - singles);
                return p.getMultiProgs()[(size_t) multi];
            }

            const auto part = entry - singles - multis;
            multi = (int) part / juce::jmax (1, p.getNumMultiparts());
            return p.getMultiparts()[part];
        }
    }

    Headless::Headless (std::unique_ptr<PX_AudioProcessor> processor)
        : instance (std::move (processor))
    {
    }

    void Headless::compareWith (const FreshState& freshState)
    {
        fresh = &freshState;
        entries = std::make_shared<Snapshot::Entries>();   // made again, and shared with the fresh ones where equal
    }

    void Headless::replaceEntry (size_t slot, const std::string* shared)
    {
        if (owned[slot] != nullptr)
            retired.push_back (std::move (owned[slot]));

        if (shared == nullptr)
        {
            owned[slot] = std::make_unique<std::string> (scratch);
            shared = owned[slot].get();
        }

        if (entries.use_count() > 1)
            entries = std::make_shared<Snapshot::Entries> (*entries);

        (*entries)[slot] = shared;
    }

    void Headless::refresh (size_t slot, const PX_Program& program, int multi)
    {
        const auto count = program.getChangeCount();
        bool splitterMoved = false;

        if (multi >= 0)
        {
            splitterScratch.clear();
            appendSplitter (splitterScratch, instance->getMultiProgs()[(size_t) multi].getMidiChannelSplitter());
            splitterMoved = splitterScratch != splitters[(size_t) multi];

            if (splitterMoved)
                splitters[(size_t) multi] = splitterScratch;
        }

        if (entryAt (slot) != nullptr && counts[slot] == count && ! splitterMoved)
            return;

        counts[slot] = count;
        scratch.clear();
        appendEntry (scratch, program);

        if (multi >= 0)
            scratch += splitters[(size_t) multi];

        if (entryAt (slot) != nullptr && *entryAt (slot) == scratch)
            return;

        const bool asFresh = fresh != nullptr && slot < fresh->snapshot.size() && fresh->snapshot[slot] == scratch;
        replaceEntry (slot, asFresh ? (*fresh->snapshot.entries)[slot] : nullptr);
    }

    Snapshot Headless::snapshot()
    {
        auto& p = *instance;
        auto& singles = p.getSingleProgs();
        auto& multis = p.getMultiProgs();
        auto& parts = p.getMultiparts();
        const auto total = singles.size() + multis.size() + parts.size();

        if (entries->size() != total)
        {
            entries = std::make_shared<Snapshot::Entries> (total, nullptr);
            counts.assign (total, 0);
            owned.resize (total);
            splitters.assign (multis.size(), {});
        }

        size_t slot = 0;

        for (auto& single : singles)
            refresh (slot++, single, -1);

        for (size_t m = 0; m < multis.size(); ++m)
            refresh (slot++, multis[m], (int) m);

        for (auto& part : parts)
            refresh (slot++, part, -1);

        return { entries };
    }

    bool Headless::restoreChangedPrograms()
    {
        retired.clear();
        const auto now = snapshot();
        auto& p = *instance;
        auto& undo = p.getUndoCore();
        const auto singles = p.getSingleProgs().size();
        std::vector<int> multisToClear;
        bool any = false;

        forEachDifference (now, fresh->snapshot, [&] (size_t i) {
            int multi = -1;
            auto& program = programAt (p, i, multi);
            const auto& stored = fresh->programs[i];
            // Unlocked first: a locked program's backup is the one thing a restore must not keep.
            program.lock (false);
            program.replaceDataBlock (stored.data, true);
            program.setComment (stored.comment);
            program.setBookmark (stored.bookmark);
            program.lock (stored.locked);

            if (i >= singles && i < singles + p.getMultiProgs().size())
                p.getMultiProgs()[(size_t) multi].getMidiChannelSplitter() = fresh->splitters[(size_t) multi];

            if (multi < 0)
                undo.clearUndo ((int) i, false);
            else if (std::find (multisToClear.begin(), multisToClear.end(), multi) == multisToClear.end())
                multisToClear.push_back (multi);

            any = true;
        });

        for (int m : multisToClear)
            undo.clearUndo (m, true);

        if (any)
            manager().setSessionEditState (false);

        return any;
    }

    Instance::Instance()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("holvarin-fuzz-" + juce::String ((int) ::getpid()), "", false)),
          libraryFolders (folder.getChildFile ("common"), folder.getChildFile ("user"))
    {
        folder.createDirectory();
        backend.addInputDevice ("Virtual Synth");
        backend.addOutputDevice ("Virtual Synth");
        main = std::make_unique<Headless> (createFreshInstance());

        auto& p = processor();
        const auto first = snapshot();

        for (size_t k = 0; k < first.size(); ++k)
            fresh.texts.push_back (first[k]);

        auto freshEntries = std::make_shared<Snapshot::Entries>();

        for (const auto& text : fresh.texts)
            freshEntries->push_back (&text);

        fresh.snapshot.entries = std::move (freshEntries);

        main->compareWith (fresh);

        const auto keep = [this] (const PX_Program& program) {
            FreshProgram stored;
            program.getDataBlock (stored.data);
            stored.comment = program.getRawComment();
            stored.bookmark = program.getBookmark();
            stored.locked = program.isLocked();
            fresh.anyLocked = fresh.anyLocked || stored.locked;
            fresh.programs.push_back (std::move (stored));
        };

        for (auto& single : p.getSingleProgs())
            keep (single);

        for (auto& multi : p.getMultiProgs())
        {
            keep (multi);
            fresh.splitters.push_back (multi.getMidiChannelSplitter());
        }

        for (auto& part : p.getMultiparts())
            keep (part);

        // The host state: five copies of the session binary's length, the binary, then the
        // settings element, which alone is a state of the older layout.
        juce::MemoryBlock hostState;
        p.getStateInformation (hostState);
        const auto sessionSize = (size_t) juce::ByteOrder::littleEndianInt (hostState.getData());
        const auto elementStart = 20 + sessionSize;
        FUZZ_EXPECT (elementStart < hostState.getSize(), "a fresh instance's host state holds no settings");
        fresh.settingsState.replaceAll (static_cast<const char*> (hostState.getData()) + elementStart, hostState.getSize() - elementStart);
        fresh.settingsText = settingsElementText (p);
        fresh.singleRows = p.getSingleProgramManager().getNumRows();
        fresh.multiRows = p.getMultiProgramManager().getNumRows();
        settle();
        reset();
    }

    std::unique_ptr<PX_AudioProcessor> Instance::createFreshInstance()
    {
        auto created = std::make_unique<PX_AudioProcessor> (juce::String(), PX_MillisecondClock::system(), PX_FolderSource::system(), backend,
                                                            libraryFolders, PX_HostIdentity (false));
        // The link checker compares every part with its Single 200 ms after a change: no load
        // waits for it and no check reads what it marks, yet it cost the instance targets a
        // seventh of their time, at moments set by the clock rather than by the input. Its
        // lookups of the Singles are clamped, so a loaded Multi's link bytes reach nothing
        // through it; its own tests cover it.
        created->getLinker().stop();
        settle (*created);
        return created;
    }

    bool Instance::savesAsFresh (Headless& instance)
    {
        auto& p = instance.processor();
        return ! fresh.anyLocked && p.getSingleProgramManager().getNumRows() == fresh.singleRows
               && p.getMultiProgramManager().getNumRows() == fresh.multiRows && changedEntries (fresh.snapshot, instance.snapshot()).empty()
               && settingsElementText (p) == fresh.settingsText;
    }

    Headless& Instance::freshInstance (int which)
    {
        auto& spare = spares[which];

        if (spare == nullptr)
        {
            spare = std::make_unique<Headless> (createFreshInstance());
            spare->compareWith (fresh);
        }
        else
        {
            auto& p = spare->processor();
            settle (p);
            spare->restoreChangedPrograms();
            p.setStateInformation (fresh.settingsState.getData(), (int) fresh.settingsState.getSize());
            settle (p);
            const auto left = changedEntries (fresh.snapshot, spare->snapshot());
            FUZZ_EXPECT (left.empty(), "the programs a spare instance's last use changed did not come back to a fresh instance's: entry "
                                           + juce::String (left.empty() ? -1 : left[0]));
        }

        juce::StringArray notices;
        spare->processor().getSettings().getErrorMessages (notices);
        return *spare;
    }

    void Instance::reset()
    {
        settle();
        auto& m = manager();

        if (dirty)
        {
            // Every active program put back makes the manager refill the value queue from it,
            // one whole upload each: where several of the active Multi and its parts are among
            // them (a Multi load, a load of several parts), another Multi is active meanwhile,
            // for two activations instead (away and back).
            const int active = m.getActiveMultiProgramId();

            if (active >= 0)
            {
                const auto now = snapshot();
                int changed = now.sameEntry ((size_t) multiEntry (active), fresh.snapshot) ? 0 : 1;

                for (int part = 0; part < numParts(); ++part)
                    changed += now.sameEntry ((size_t) partEntry (active, part), fresh.snapshot) ? 0 : 1;

                if (changed > 3)
                {
                    m.activateMultiProgram (active == 0 ? 1 : 0);
                    settle();
                }
            }
        }

        if (dirty && main->restoreChangedPrograms())
        {
            settle();
            const auto left = changedEntries (fresh.snapshot, snapshot());
            FUZZ_EXPECT (left.empty(), "the programs an input changed did not come back to a fresh instance's: entry "
                                           + juce::String (left.empty() ? -1 : left[0]));
        }

        dirty = false;

        if (m.getEditMode() != 0)
            m.setEditMode (0);

        if (m.getActiveSingleProgramId() != 0)
            m.activateSingleProgram (0);

        if (m.getActiveMultiProgramId() != 0)
            m.activateMultiProgram (0);

        processor().getSingleProgramManager().setSelectedItems ({});
        processor().getMultiProgramManager().setSelectedItems ({});
        processor().getMultipartManager().setSelectedItems ({});
        processor().getFileReader().setLoadMultis (true);
        settle();
    }

    void Instance::select (PX_ProgramManager& list, int row)
    {
        juce::SparseSet<int> rows;
        rows.addRange ({ row, row + 1 });
        list.setSelectedItems (rows);
    }

    juce::String Instance::load (PX_ProgramManager* target, const juce::String& fileName, const void* data, size_t size, int fileFilterId)
    {
        // Written in place, without a flush to the disk: replacing the file through a
        // temporary one, as the framework does, or truncating it through the framework's
        // stream, which syncs it, cost more than the read job.
        const auto file = folder.getChildFile (fileName);
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        size_t written = 0;

        while (fd >= 0 && written < size)
        {
            const auto n = ::write (fd, static_cast<const char*> (data) + written, size - written);

            if (n <= 0)
                break;

            written += (size_t) n;
        }

        if (fd < 0 || ::close (fd) != 0 || written != size)
            fail ("load()", "the input could not be written to " + file.getFullPathName());

        PX_FileReadJob job (target, fileFilterId, false, 0);
        job.addFile (file);
        dirty = true;
        const auto result = processor().getFileReader().executeJob (&job) == JobResult::done ? juce::String() : job.secondText;
        settle();
        return result;
    }

    namespace
    {
        /** Delivers every message posted so far, bounded: a message that posts itself again
            must not hold up the run. The number delivered. */
        int deliverPosted()
        {
            int i = 0;

            while (i < 10000 && juce::dispatchNextMessageOnSystemQueue (true))
                ++i;

            return i;
        }

        /** Counts the value queue's change notices as they are delivered. */
        struct NoticeCount : juce::ChangeListener
        {
            void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
            int heard = 0;
        };
    }

    bool Instance::drainMessages()
    {
        return deliverPosted() > 0;
    }

    void Instance::settle (PX_AudioProcessor& processor)
    {
        auto* queue = processor.getApplicationManager().getValueQueue();

        if (queue == nullptr)
        {
            deliverPosted();
            return;
        }

        NoticeCount notices;
        queue->addChangeListener (&notices);
        const auto start = juce::Time::getMillisecondCounter();

        for (;;)
        {
            // Handled first, then nothing left to deliver: a delivered message may offer values.
            // The queue's own notice of coming to rest follows every wait, and offers nothing.
            if (! queueBarrier::waitUntilHandled (*queue))
                fail ("settle()", "the value queue did not handle its events within a minute");

            notices.heard = 0;

            if (deliverPosted() <= notices.heard)
                break;

            if (juce::Time::getMillisecondCounter() - start > 60000)
                fail ("settle()", "the instance did not come to rest within a minute");
        }

        queue->removeChangeListener (&notices);
    }

    Instance& get()
    {
        static auto* i = new Instance();
        return *i;
    }
}
