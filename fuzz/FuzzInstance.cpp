#include "FuzzInstance.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "../tests/support/MessagePump.h"
#include "../tests/support/QueueBarrier.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "librarian/files/PX_FileReadJob.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"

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

    std::vector<int> changedEntries (const Snapshot& before, const Snapshot& after)
    {
        std::vector<int> changed;

        for (size_t i = 0; i < juce::jmin (before.size(), after.size()); ++i)
            if (before[i] != after[i])
                changed.push_back ((int) i);

        return changed;
    }

    namespace
    {
        std::string entryOf (const PX_Program& program)
        {
            juce::MemoryBlock data;
            program.getDataBlock (data);
            std::string entry (static_cast<const char*> (data.getData()), data.getSize());
            entry += '\0';
            // The comment as the user sees it: an empty one and the default text are alike.
            entry += program.getComment().toStdString();
            entry += '\0';
            entry += program.getBookmark() ? 'b' : '-';
            entry += program.isLocked() ? 'l' : '-';
            return entry;
        }
    }

    Instance::Instance()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("holvarin-fuzz-" + juce::String ((int) ::getpid()), "", false)),
          libraryFolders (folder.getChildFile ("common"), folder.getChildFile ("user"))
    {
        folder.createDirectory();
        backend.addInputDevice ("Virtual Synth");
        backend.addOutputDevice ("Virtual Synth");
        instance = createFreshInstance();
        manager().getSessionDataAsBinary (freshBinary);
        freshPrograms = snapshot();
        reset();
    }

    std::unique_ptr<PX_AudioProcessor> Instance::createFreshInstance()
    {
        auto fresh = std::make_unique<PX_AudioProcessor> (juce::String(), PX_MillisecondClock::system(), PX_FolderSource::system(), backend,
                                                          libraryFolders, PX_HostIdentity (false));
        settle (*fresh);
        return fresh;
    }

    Snapshot snapshotOf (PX_AudioProcessor& p)
    {
        Snapshot s;
        s.reserve (p.getSingleProgs().size() + p.getMultiProgs().size() + p.getMultiparts().size());

        for (auto& single : p.getSingleProgs())
            s.push_back (entryOf (single));

        for (auto& multi : p.getMultiProgs())
        {
            auto entry = entryOf (multi);
            const auto& splitter = multi.getMidiChannelSplitter();
            entry += (char) splitter.getMessageType();

            for (int t = 0; t < splitter.getNumTargetParts(); ++t)
                entry += juce::String ((int) splitter.getTargetPart (t)).toStdString() + ",";

            s.push_back (std::move (entry));
        }

        for (auto& part : p.getMultiparts())
            s.push_back (entryOf (part));

        return s;
    }

    void Instance::reset()
    {
        settle();
        auto& m = manager();

        if (dirty && snapshot() != freshPrograms)
        {
            m.restoreSessionFromBinary (static_cast<const juce::uint8*> (freshBinary.getData()), (int) freshBinary.getSize(), true, true);
        }

        dirty = false;

        if (m.getEditMode() != 0)
            m.setEditMode (0);

        if (m.getActiveSingleProgramId() != 0)
            m.activateSingleProgram (0);

        if (m.getActiveMultiProgramId() != 0)
            m.activateMultiProgram (0);

        instance->getSingleProgramManager().setSelectedItems ({});
        instance->getMultiProgramManager().setSelectedItems ({});
        instance->getMultipartManager().setSelectedItems ({});
        instance->getFileReader().setLoadMultis (true);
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
        const auto file = folder.getChildFile (fileName);
        file.replaceWithData (data, size);
        PX_FileReadJob job (target, fileFilterId, false, 0);
        job.addFile (file);
        dirty = true;
        const auto result = instance->getFileReader().executeJob (&job) == JobResult::done ? juce::String() : job.secondText;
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
            if (! queueBarrier::waitUntilHandled (*queue, 60000))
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
