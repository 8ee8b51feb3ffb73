/*
 * Drives the application manager through activations of Singles and Multis and checks the traffic
 * both ways between the stored programs and the value queue that mirrors the active ones.
 * Activating a program loads its values into the queue; leaving one that is marked edited writes
 * the queue's values back. Knob turns enter through the fixture and are waited for, since the
 * queue and the undo engine finish their work later. The last tests change the active program by
 * other roads, such as dumps, files and undo, and leave it while the queue still holds the values
 * from before.
 */
#include "ApplicationManagerFixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "core/bus/PX_MessageListener.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_FileReadJob.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "support/SimulatedSynth.h"
#include "support/TestControls.h"
#include "support/TestDeadline.h"
#include "support/TestHelpers.h"

namespace
{
    // Counts part solo resets, which arrive as an action with a null pointer and two zeros.
    // Actions with other contents are ignored.
    struct ActionCounter : public PX_MessageListener
    {
        void actionMessageCallback (void* pointer, int value1, int value2) override
        {
            if (pointer == nullptr && value1 == 0 && value2 == 0)
                ++resets;
        }

        int resets = 0;
    };

    using testControls::cutoff;

    // Byte 4 of a Single or part also holds "Filter Select" in its bits 0 and 1; the
    // synthesizer's own programs often have bits 2 and 3 clear, or bits 0 and 1.
    constexpr int ownFilterSelect = 250, ownFilterSelectByte = 4;
    constexpr juce::uint8 ownFilterSelectBytes[] = { 0, 2, 3, 1, 0x10, 0x08, 0x04, 0x0e };

    /** A program of the synthesizer's own, as fileFixtures makes them, with byte 4 from above. */
    juce::MemoryBlock ownProgram (int offset)
    {
        auto block = fileFixtures::program (offset);
        // The eight patterns repeat along a bank: offset 10 takes entry 2, as offset 2 does. The
        // tests compare with the same modulo later.
        block[ownFilterSelectByte] = (char) ownFilterSelectBytes[offset % 8];
        return block;
    }

    /** Loads the file into the list from its selected row on, as a confirmed load does. */
    bool loadOwnFile (PX_AudioProcessor& processor, PX_ProgramManager& list, int row, const juce::File& file, int fileFilterId)
    {
        // The selected row says where the load begins, so it has to be set before the job runs.
        list.setSelectedItems (testHelpers::rows ({ row }));
        PX_FileReadJob job (&list, fileFilterId, false, 0);
        job.addFile (file);
        // Calling the reader's executeJob directly, instead of queuing the job, runs the load on
        // the calling thread. It is over when this returns, and a failed load shows as false.
        return processor.getFileReader().executeJob (&job) == JobResult::done;
    }

    /** Every byte and edit mark of every Single, Multi and part. */
    juce::MemoryBlock everyProgram (PX_AudioProcessor& processor)
    {
        // Everything goes into one flat block, so two snapshots can be compared in one step. The
        // edit mark follows the bytes of its program, which makes the blocks differ even when a
        // mark alone has changed.
        juce::MemoryOutputStream out;
        const auto add = [&] (const PX_Program& p) {
            juce::MemoryBlock data;
            p.getDataBlock (data);
            out << data << p.getEditState();
        };
        for (auto& p : processor.getSingleProgs())
            add (p);
        for (auto& p : processor.getMultiProgs())
            add (p);
        for (auto& p : processor.getMultiparts())
            add (p);
        return out.getMemoryBlock();
    }

    // The middle argument 0 addresses the active Single. Values from 1 up address parts of the
    // active Multi and lie one above the part's index: 4 here goes with getMultipartProgram (3,
    // ...).
    int cutoffVst (AppManagerFixture& f) { return f.vstIndex (cutoff, 0, 0); }
}

TEST (ProgramActivation, AnInstanceMirrorsSingleZeroFromTheStartAndAnActivationLoadsAnother)
{
    AppManagerFixture f;
    auto& m = f.manager();

    // Nothing activated by hand: the queue already holds Single 0 and takes a knob turn.
    EXPECT_EQ (m.getValueQueue()->getNumValues(), f.ifc().getControls().numQueuedControls);
    EXPECT_EQ (m.getActiveSingleProgramId(), 0);
    EXPECT_EQ (m.getParameterValue (cutoffVst (f)), f.ifc().getSingleProgram (0).getParameter (cutoff));
    f.set (cutoffVst (f), 12, 1);
    ASSERT_TRUE (f.waitForValue (cutoffVst (f), 12));
    EXPECT_EQ (f.ifc().getSingleProgram (0).getParameter (cutoff), 12);

    // Single 3 is not active yet, so this changes the stored program alone. The queue learns of
    // the 77 when the activation below loads it.
    f.ifc().getSingleProgram (3).setParameter (cutoff, 77);
    // An activation returns the index of the program that was active before, here 0 from the start
    // of the instance.
    EXPECT_EQ (m.activateSingleProgram (3), 0);
    EXPECT_EQ (m.getParameterValue (cutoffVst (f)), 77);

    f.set (cutoffVst (f), 13, 1);
    ASSERT_TRUE (f.waitForValue (cutoffVst (f), 13));
    EXPECT_EQ (f.ifc().getSingleProgram (3).getParameter (cutoff), 13);
}

TEST (ProgramActivation, SwitchingSinglesWritesTheEditedOneBackAndLoadsTheNew)
{
    AppManagerFixture f;
    auto& m = f.manager();
    f.ifc().getSingleProgram (5).setParameter (cutoff, 99);

    m.activateSingleProgram (3);
    f.set (cutoffVst (f), 33, 1);
    ASSERT_TRUE (f.waitForValue (cutoffVst (f), 33));
    // The mark can come later than the value, so it gets a wait of its own. Without the mark,
    // leaving the Single would not write the queue's values back, and the check for 33 below would
    // have nothing to rest on.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (3).getEditState() == 1; }))
        << "the undo engine marks the edited Single";
    f.ifc().getSingleProgram (3).setParameter (cutoff, 0); // only the queue's copy still says 33

    EXPECT_EQ (m.activateSingleProgram (5), 3);
    EXPECT_EQ (m.getActiveSingleProgramId(), 5);
    // The stored byte was set to 0 just before the switch, so a 33 here can have come from the
    // queue alone.
    EXPECT_EQ (f.ifc().getSingleProgram (3).getParameter (cutoff), 33);
    EXPECT_EQ (f.ifc().getSingleProgram (3).getEditState(), 1);
    EXPECT_EQ (m.getParameterValue (cutoffVst (f)), 99);
}

TEST (ProgramActivation, ALockedSingleIsRevertedWhenActivated)
{
    AppManagerFixture f;
    auto& m = f.manager();
    auto& single = f.ifc().getSingleProgram (9);
    single.setParameter (cutoff, 50);
    single.lock (true);
    // A lock does not stop setParameter from changing the byte; the activation is what brings back
    // the state at the time of locking. That has to happen before the queue is loaded, or the
    // queue would show 51 while the program holds 50.
    single.setParameter (cutoff, 51);

    m.activateSingleProgram (9);
    EXPECT_EQ (single.getParameter (cutoff), 50);
    EXPECT_EQ (m.getParameterValue (cutoffVst (f)), 50);
}

TEST (ProgramActivation, OnlyAMultiActivationResetsThePartSolos)
{
    AppManagerFixture f;
    auto& m = f.manager();
    ActionCounter counter;
    m.getPartSoloResetter().addMessageListener (&counter);

    m.activateSingleProgram (1);
    // A reset is delivered through the message loop, so the loop must run before the count is
    // read. Otherwise a reset sent by mistake would still be waiting and the zero would prove
    // nothing.
    ProcessorHarness::pump (30);
    EXPECT_EQ (counter.resets, 0);

    // The 2 counts parts from 1, while the last argument of setParameter below counts them from 0,
    // so both mean the second part.
    const int partVolume = f.vstIndex (39, 2, 114);
    f.ifc().getMultiProgram (4).setParameter (39, 101, 1);
    f.ifc().getMultipartProgram (3, 4).setParameter (cutoff, 66);

    EXPECT_EQ (m.activateMultiProgram (4), 0);
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return counter.resets == 1; }));
    EXPECT_EQ (m.getParameterValue (partVolume), 101);
    EXPECT_EQ (m.getParameterValue (f.vstIndex (cutoff, 4, 0)), 66);
    EXPECT_EQ (m.getActiveSingleProgramId(), 1) << "activating a Multi leaves the Single's share alone";

    // The counter is declared after the fixture and so is destroyed before it. Left registered,
    // the resetter would keep a pointer to a dead object while the fixture shuts down.
    m.getPartSoloResetter().removeMessageListener (&counter);
}

TEST (ProgramActivation, AChangeByAnotherRoadRefillsTheQueue)
{
    AppManagerFixture f;
    auto& m = f.manager();
    m.activateSingleProgram (2);
    m.activateMultiProgram (3);

    juce::MemoryBlock data;
    f.ifc().getSingleProgram (2).getDataBlock (data);
    // The parameter number of the cutoff is also its offset in the program's data, so a single
    // byte of the copy can be changed and the whole block handed back as another road would do it.
    static_cast<juce::uint8*> (data.getData())[cutoff] = 88;
    f.ifc().getSingleProgram (2).replaceDataBlock (data, false);
    EXPECT_TRUE (f.waitForValue (cutoffVst (f), 88));

    // The stored byte is made 5 first, so that filling the program with 7 is a real change of it.
    // Part index 6 then shows up under 7 in the queue.
    f.ifc().getMultipartProgram (6, 3).setParameter (cutoff, 5);
    f.ifc().getMultipartProgram (6, 3).fillProgramDataBlock (7);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 7, 0), 7));

    // a part of a Multi that is not active reaches nothing
    const int before = m.getParameterValue (f.vstIndex (cutoff, 1, 0));
    f.ifc().getMultipartProgram (0, 9).fillProgramDataBlock (3);
    // Nothing signals that a refill did not happen, so the loop runs for a while to let a mistaken
    // one arrive before the value is compared.
    ProcessorHarness::pump (50);
    EXPECT_EQ (m.getParameterValue (f.vstIndex (cutoff, 1, 0)), before);
}

TEST (ProgramActivation, NoEventQueuedForTheOldSingleLandsInTheNewOne)
{
    AppManagerFixture f;
    auto& m = f.manager();
    f.ifc().getSingleProgram (7).setParameter (cutoff, 3);

    // How many events are still waiting when the switch comes depends on timing, so the race is
    // run twenty times, with the values of Single 7 checked after each round.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        m.activateSingleProgram (6);

        // The values run from 100 to 119, so none of them can be mistaken for the 3 that Single 7
        // holds.
        for (int i = 0; i < 300; ++i)
            f.set (cutoffVst (f), 100 + (i % 20), 1);

        m.activateSingleProgram (7);
        // Settling before the checks gives a late event the time to land. Looking straight after
        // the activation could miss a stray that was still on its way.
        f.settle();
        ASSERT_EQ (f.ifc().getSingleProgram (7).getParameter (cutoff), 3);
        ASSERT_EQ (m.getParameterValue (cutoffVst (f)), 3);
    }
}

TEST (ProgramActivation, AProgramChangedByAnotherRoadKeepsItsValuesWhenAnotherIsActivated)
{
    AppManagerFixture f;
    auto& m = f.manager();

    // Multi 0, mirrored from the start, and its first part are changed as a file load
    // changes them: the bytes, the change notice, the edit mark.
    auto& multi = f.ifc().getMultiProgram (0);
    auto& part = f.ifc().getMultipartProgram (0, 0);
    multi.setParameter (39, 120, 0);
    multi.getChangeBroadcaster().sendChangeMessage();
    part.setParameter (cutoff, 44);
    part.getChangeBroadcaster().sendChangeMessage();
    // The mark makes leaving Multi 0 write the queue's values back. If the two notices had not
    // refilled the queue by then, its old values would overwrite the 120 and the 44.
    multi.setEditState (1);
    ProcessorHarness::pump (30);

    m.activateMultiProgram (1);
    EXPECT_EQ (multi.getParameter (39, 0), 120);
    EXPECT_EQ (part.getParameter (cutoff), 44);

    // Now Multi 1 is the active, marked program that the shutdown writes back. Multi 0 is marked
    // too but was left before, so its 120 must survive.
    f.ifc().getMultiProgram (1).setEditState (1);
    m.prepareShutdown();
    // The queue is gone after the shutdown, so code that runs later must expect a null pointer
    // here.
    EXPECT_EQ (m.getValueQueue(), nullptr);
    EXPECT_EQ (multi.getParameter (39, 0), 120);
}

TEST (ProgramActivation, ShutdownWritesTheEditedActiveProgramsBack)
{
    AppManagerFixture f;
    auto& m = f.manager();
    m.activateSingleProgram (4);
    m.activateMultiProgram (2);
    m.setEditMode (1);

    f.set (cutoffVst (f), 21, 1);
    f.set (f.vstIndex (39, 3, 114), 22, 1);
    ASSERT_TRUE (f.waitForValue (f.vstIndex (39, 3, 114), 22));
    // the undo engine marks both programs edited
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (4).getEditState() == 1
                                                           && f.ifc().getMultiProgram (2).getEditState() == 1; }));
    // With zeros in the stored programs, 21 and 22 exist in the queue alone. Finding them in the
    // programs after the shutdown shows that it wrote both back. The Multi's value belongs to part
    // index 2, addressed as 3 above.
    f.ifc().getSingleProgram (4).setParameter (cutoff, 0);
    f.ifc().getMultiProgram (2).setParameter (39, 0, 2);

    m.prepareShutdown();
    EXPECT_EQ (f.ifc().getSingleProgram (4).getParameter (cutoff), 21);
    EXPECT_EQ (f.ifc().getMultiProgram (2).getParameter (39, 2), 22);
}

TEST (ProgramActivation, NegativeIndexDeactivatesButTheQueueRunsOn)
{
    AppManagerFixture f;
    auto& m = f.manager();
    m.activateSingleProgram (0);
    m.activateMultiProgram (0);

    // An index of -1 leaves no Single active, yet the call still returns the one that was, here 0.
    EXPECT_EQ (m.activateSingleProgram (-1), 0);
    f.set (cutoffVst (f), 9, 1);
    ProcessorHarness::pump (30);
    EXPECT_NE (f.ifc().getSingleProgram (0).getParameter (cutoff), 9) << "no active Single takes the change";

    // The Multi was not deactivated, so a value of its first part must still pass. This tells a
    // queue without a Single from a queue that has stopped.
    f.set (f.vstIndex (39, 1, 114), 17, 0);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (39, 1, 114), 17)) << "the queue still runs";
}

//==============================================================================
TEST (ProgramActivationConcurrency, ProducersNeverStallActivationsAndNothingDeadlocks)
{
    AppManagerFixture f;
    auto& m = f.manager();
    m.activateSingleProgram (0);
    m.activateMultiProgram (0);
    m.setEditMode (1); // part changes make the handler read part channels on the "Queue Thread"

    std::atomic<bool> stop { false };
    const int partCutoff = f.vstIndex (cutoff, 2, 0);

    auto producer = [&] (int type, int vst) {
        int v = 0;

        while (! stop.load())
        {
            // The mask keeps the values within 0 to 127: after 127 the next one sent is 0. Reading
            // the value back at once adds a reader that competes with the rebuilds.
            m.setParameterValue (PX_Parameter ((juce::uint32) vst, v++ & 0x7F, static_cast<EventType> (type)));
            juce::ignoreUnused (m.getParameterValue (vst));
            // Still a flood, but one that leaves a 2-core machine to the activating thread too.
            std::this_thread::yield();
        }
    };

    // Both indices are worked out before the threads start, so the producers use the manager alone
    // and do not call into the fixture.
    const int singleCutoff = cutoffVst (f);
    std::thread knob ([&] { juce::Thread::setCurrentThreadName ("Test Knob"); producer (1, singleCutoff); });
    std::thread host ([&] { juce::Thread::setCurrentThreadName ("Test Automation"); producer (2, partCutoff); });
    std::thread audio ([&] {
        juce::Thread::setCurrentThreadName ("Test Audio");
        double bpm = 60.0;

        while (! stop.load())
        {
            m.setTempo (bpm, EventType::hostMidiInput);
            juce::ignoreUnused (m.getTempo());
            // The tempo climbs in steps of 1 from 60 to 201 and starts again: 200 is not above the
            // limit and still becomes 201, which then falls back to 60.
            bpm = bpm > 200.0 ? 60.0 : bpm + 1.0;
            std::this_thread::yield();
        }
    });

    const auto start = juce::Time::getMillisecondCounter();

    // Singles repeat after four rounds and Multis after three, so the twelve pairs of 0 to 3 with
    // 0 to 2 all come up within the 40 rounds. The short pump lets notices through between
    // switches.
    for (int i = 0; i < 40; ++i)
    {
        m.activateSingleProgram (i % 4);
        m.activateMultiProgram (i % 3);
        ProcessorHarness::pump (1);
    }

    // The counter is an unsigned 32-bit number, so the difference is right even if it wrapped
    // around to 0 during the run.
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    // The threads hold references to locals of this test, and destroying a std::thread that can
    // still be joined ends the program. So they are stopped and joined before the first check.
    stop.store (true);
    knob.join();
    host.join();
    audio.join();

    // Alone this takes a second or two; the bound only tells a stall (each activation
    // waiting out a thread's 5 s stop limit) from a slow, loaded or instrumented machine.
    EXPECT_LT (elapsed, 60000u) << "activations must not wait for the queue's producers";
    EXPECT_TRUE (m.getValueQueue()->isAcceptingEvents());
}

TEST (ProgramActivation, AnEventOfferedWhileTheQueueIsRebuiltReachesTheNewProgram)
{
    AppManagerFixture f;
    auto& m = f.manager();
    m.activateSingleProgram (6);
    f.settle();

    f.ifc().getSingleProgram (7).setParameter (cutoff, 3);
    // The reference is taken while the queue is at rest, so the knob thread asks the queue itself
    // and need not go through the manager during the rebuild.
    auto& queue = *m.getValueQueue();

    // The activation runs on the message thread, as the lists run it. Another thread holds
    // the new Single's mutex, so the activation stops inside its rebuild, queue stopped, and
    // moves a knob at that very moment before letting it go on.
    const int vst = cutoffVst (f);
    std::promise<void> locked;
    std::atomic<bool> queueWasStopped { false };
    std::thread knob ([&] {
        // The mutex is taken before the promise is kept, and the message thread waits for that
        // promise. The activation therefore cannot slip past the lock before the knob thread holds
        // it.
        std::unique_lock<std::recursive_mutex> programLock (f.ifc().getSingleProgram (7).getMutex());
        locked.set_value();

        // Without a deadline, a queue that stayed open would keep this thread, and the join below,
        // waiting for ever. On a timeout the flag stays false and the test ends at its ASSERT.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
        while (queue.isAcceptingEvents() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        queueWasStopped = ! queue.isAcceptingEvents();
        // The program's mutex is still held here and is released when the lambda ends, so the
        // event is offered before the rebuild can go on.
        f.set (vst, 99, 1);
    });

    locked.get_future().wait();
    m.activateSingleProgram (7);
    knob.join();
    // Read after the join, so the flag has its final value. Without this check the 99 below could
    // come from an event sent before or after the rebuild, which would not test the gap.
    ASSERT_TRUE (queueWasStopped.load());

    f.settle();
    // The event must win over the stored 3 in both places: lost, it would leave 3 in the queue,
    // and applied to the old program it would leave 3 in Single 7.
    EXPECT_EQ (m.getParameterValue (cutoffVst (f)), 99);
    EXPECT_EQ (f.ifc().getSingleProgram (7).getParameter (cutoff), 99);
}

// Programs loaded from files (a bank of Singles into bank B, a Multi with its parts into
// Multis 3 and 4), auditioned in every edit mode as the lists activate them: no byte and no
// mark changes, though leaving a loaded program writes the queue's values back. A value the
// user did change is kept as it was written.
TEST (ProgramActivation, AuditioningProgramsInEveryEditModeChangesNoByteOfThem)
{
    constexpr int bankB = 128, bankSize = 16, sysExBankFilter = 12, multiFileFilter = 8;

    for (int editMode : { 0, 1, 2 })
    {
        SCOPED_TRACE (editMode);
        AppManagerFixture f;
        auto& singles = f.ifc().getSingleProgramManager();
        auto& multis = f.ifc().getMultiProgramManager();

        juce::MemoryBlock bank;
        for (int i = 0; i < bankSize; ++i)
        {
            auto dump = fileFixtures::dump (0x10, 0, 267, 1, i);
            const auto data = ownProgram (i);
            // The program's 256 bytes replace those of the dump from offset 9 up to 264; what
            // stands before and after them stays as the dump was made.
            std::memcpy (static_cast<char*> (dump.getData()) + 9, data.getData(), 256);
            bank.append (dump.getData(), dump.getSize());
        }
        const auto bankFile = f.harness.folder().getChildFile ("own bank.syx");
        ASSERT_TRUE (bankFile.replaceWithData (bank.getData(), bank.getSize()));

        fileFixtures::FileBytes multiFile;
        // The length 256 comes ahead of the Multi's own bytes. Sixteen part records follow, which
        // carry the same byte 4 patterns as the bank.
        multiFile.i32 (500).u8 (0).i32 (256).raw (fileFixtures::program (90));
        for (int p = 0; p < 16; ++p)
            fileFixtures::record (multiFile, ownProgram (p), "part " + juce::String (p + 1), true);
        multiFile.i32 (0);
        const auto multiFileOnDisk = f.harness.folder().getChildFile ("own multi.mul");
        ASSERT_TRUE (multiFileOnDisk.replaceWithData (multiFile.data(), multiFile.size()));

        // The sixteen Singles land on rows 128 to 143. The Multi file is loaded twice, so that the
        // audition below can switch between two loaded Multis.
        ASSERT_TRUE (loadOwnFile (f.ifc(), singles, bankB, bankFile, sysExBankFilter));
        ASSERT_TRUE (loadOwnFile (f.ifc(), multis, 3, multiFileOnDisk, multiFileFilter));
        ASSERT_TRUE (loadOwnFile (f.ifc(), multis, 4, multiFileOnDisk, multiFileFilter));
        ASSERT_EQ (f.ifc().getSingleProgram (bankB).getParameter (ownFilterSelect), 255) << "bits 0 and 1 clear";
        // A guard for the test itself: an unmarked Multi would not be written back when left, and
        // the comparison would pass without having tried anything.
        ASSERT_NE (f.ifc().getMultiProgram (3).getEditState(), 0) << "a loaded Multi's values go back when it is left";
        f.manager().setEditMode (editMode);
        ProcessorHarness::pump (20);
        // Taken after the loads' notices and the new edit mode have been handled, so marks set by
        // loading belong to the snapshot and a later difference comes from the auditioning.
        const auto loaded = everyProgram (f.ifc());

        // The second round activates programs that have already been left once, so a change made
        // by the first write-back would be loaded and carried on. Going to row 0 at the end makes
        // sure that the last loaded Single and Multi are left too.
        for (int round = 0; round < 2; ++round)
        {
            for (int i = 0; i < bankSize; ++i)
                singles.activateRow (bankB + i);
            for (int m : { 3, 4, 3, 4 })
                multis.activateRow (m);
            singles.activateRow (0);
            multis.activateRow (0);
        }

        EXPECT_TRUE (everyProgram (f.ifc()) == loaded) << "a program auditioned changed";
        // The snapshot was taken after loading, so it cannot show a byte that the load itself
        // altered. Comparing byte 4 with the table covers that.
        for (int i = 0; i < bankSize; ++i)
            EXPECT_EQ ((int) f.ifc().getSingleProgram (bankB + i).getParameter (ownFilterSelectByte), (int) ownFilterSelectBytes[i % 8]) << i;
        for (int p = 0; p < 16; ++p)
            EXPECT_EQ ((int) f.ifc().getMultipartProgram (p, 3).getParameter (ownFilterSelectByte), (int) ownFilterSelectBytes[p % 8]) << "part " << p;

        // "Filter 2" chosen on B002 (byte 4 was 3) and on part 2 of Multi 4: written as before.
        singles.activateRow (bankB + 2);
        multis.activateRow (4);
        f.set (f.vstIndex (ownFilterSelect, 0, 0), 1, 1);
        f.set (f.vstIndex (ownFilterSelect, 2, 0), 1, 1);
        ASSERT_TRUE (f.settle());
        // Moving to a neighbour is what writes the chosen value back; until then the stored
        // programs need not hold it.
        singles.activateRow (bankB + 3);
        multis.activateRow (3);
        // Single B002 started from 3 and part 2, with index 1, from 2. Both must end as 0x0e, so
        // the old contents of the two low bits do not matter once the user has chosen a value.
        EXPECT_EQ ((int) f.ifc().getSingleProgram (bankB + 2).getParameter (ownFilterSelectByte), 0x0e);
        // The part's stored byte is checked in edit modes 1 and 2; for mode 0 this test lays down
        // no result.
        if (editMode != 0)
        {
            EXPECT_EQ ((int) f.ifc().getMultipartProgram (1, 4).getParameter (ownFilterSelectByte), 0x0e);
        }
    }
}

//==============================================================================
namespace
{
    using Bytes = std::vector<juce::uint8>;

    Bytes heldBytesOf (const juce::MemoryBlock& block)
    {
        // The vector is a copy, so the result stays valid after the block is gone, and stays as it
        // was when the program changes later.
        auto* b = static_cast<const juce::uint8*> (block.getData());
        return Bytes (b, b + block.getSize());
    }

    Bytes heldBytesOf (const PX_Program& program) { return heldBytesOf (testHelpers::dataOf (program)); }

    /** "" when equal, else where they differ, kept short. */
    juce::String byteDifferences (const Bytes& actual, const Bytes& expected)
    {
        // The sizes are settled first because the loop below reads both vectors with one index,
        // which would run past the end of a shorter one.
        if (actual.size() != expected.size())
            return juce::String ((int) actual.size()) + " bytes, not " + juce::String ((int) expected.size());

        juce::StringArray found;
        for (size_t i = 0; i < actual.size(); ++i)
            if (actual[i] != expected[i])
                found.add ("byte " + juce::String ((int) i) + " is " + juce::String (actual[i]) + ", not " + juce::String (expected[i]));

        // Four differences are listed at most. With ten found, six are removed from index 4 on and
        // "..." takes their place, so a wholly different program does not flood the message.
        if (found.size() > 4)
        {
            found.removeRange (4, found.size() - 4);
            found.add ("...");
        }

        return found.joinIntoString ("; ");
    }

    /** An instance whose data ports talk to the simulated synthesizer. Programs are left the
        way the user leaves them: by the lists' activation, which a double-click, a hot key
        and a host's program change all make. */
    struct LeavingFixture : AppManagerFixture
    {
        // Members are built before this body runs, so the simulated synthesizer is already
        // listening when the ports open. Waiting for the setup to be sent keeps that traffic apart
        // from the dumps of the test.
        LeavingFixture()
        {
            auto& devices = ifc().getMidiDeviceManager();
            EXPECT_TRUE (manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0));
            EXPECT_TRUE (manager().openDataMidiInput (devices.getInputId (ProcessorHarness::synthPortName), 0));
            EXPECT_TRUE (waitForSetupSent());
        }

        PX_SingleProgramManager& singles() { return ifc().getSingleProgramManager(); }
        PX_MultiProgramManager& multis() { return ifc().getMultiProgramManager(); }

        /** Waits for a change made on another thread without running the message loop, so
            the change notice it posted is still on its way afterwards. */
        static bool waitWithoutMessages (const std::function<bool()>& done)
        {
            // A change that does not come makes this return false, so the caller's expectation
            // fails instead of the test hanging.
            const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;

            while (! done())
            {
                if (juce::Time::getMillisecondCounter() > giveUpAt)
                    return false;

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            return true;
        }

        /** The user turns a knob of the active program, and the undo engine marks it edited. */
        bool edit (int vst, int value, const PX_Program& program)
        {
            set (vst, value, 1);
            // The value is awaited first, then the mark. The program passed must be the one the
            // index addresses; if it carries a mark already, as on a second edit of the same
            // Multi, the second wait is over at once.
            return waitForValue (vst, value)
                   && ProcessorHarness::pumpUntil ([&] { return program.getEditState() != 0; });
        }

        // Uses the MIDI of the base's harness. As a member it is built after the base and
        // destroyed before it, so that harness outlives it.
        SimulatedSynth synth { harness.midi(), ProcessorHarness::synthPortName, ProcessorHarness::synthPortName, 0 };
    };
}

// The active Single is changed by another road than its controls, on the thread that road
// runs on, and the user moves to the next Single before the change notice reached the message
// thread (a double-click already waiting, a host's program change, a hot key). The Single
// left keeps exactly what the road gave it: the values the queue held before are stale.
TEST (ProgramActivation, ASingleChangedByAnotherRoadKeepsItsBytesWhenLeftBeforeItsNoticeArrives)
{
    constexpr int active = 5, next = 6;

    struct Case
    {
        // Names the road in a failure's trace.
        const char* road;
        // Changes Single 5 (whose cutoff the user set to 33) and waits without running the
        // message loop until the change is made; the bytes it should hold then.
        std::function<Bytes (LeavingFixture&)> change;
    };

    const auto dumpFromSynth = [] (LeavingFixture& f, int bank, int program, int offset) {
        auto data = SimulatedSynth::makeInitialSingle (1, 77);
        // Writes a ramp that wraps at 128: with offset 9, byte 0 is 9, byte 118 is 127 and byte
        // 119 is 0 again. The bytes from 240 on keep their initial values.
        for (size_t i = 0; i < 240; ++i)
            data[i] = (juce::uint8) ((i + (size_t) offset) & 0x7f);
        // The synthesizer must hold the program before it is told to send it. The same bytes are
        // returned as what the plug-in should end up with.
        f.synth.setSingle (bank, program, data);
        f.synth.sendUnsolicitedSingleDump (bank, program);
        return data;
    };

    const Case cases[] = {
        { "the synthesizer sends its edit buffer (MIDI input thread)",
          [&] (LeavingFixture& f) {
              auto data = dumpFromSynth (f, 0, 0x40, 9);
              EXPECT_TRUE (f.waitWithoutMessages ([&] { return heldBytesOf (f.ifc().getSingleProgram (active)) == data; }));
              return data;
          } },
        { "the synthesizer sends the program of its row (MIDI input thread)",
          [&] (LeavingFixture& f) {
              auto data = dumpFromSynth (f, 1, active, 21);
              EXPECT_TRUE (f.waitWithoutMessages ([&] { return heldBytesOf (f.ifc().getSingleProgram (active)) == data; }));
              return data;
          } },
        { "a Single file loaded into its row (file reader thread)",
          [&] (LeavingFixture& f) {
              const auto file = f.harness.folder().getChildFile ("loaded.sng");
              const auto fileBytes = fileFixtures::singleFile (500, fileFixtures::program (77), "");
              EXPECT_TRUE (file.replaceWithData (fileBytes.data(), fileBytes.size()));
              f.singles().setSelectedItems (testHelpers::rows ({ active }));
              f.ifc().getFileReader().createAndAddFileReadJob (&f.singles(), { file }, (int) FileFilterId::single);
              // Unlike loadOwnFile, this starts the reader's own thread, so the result has to be
              // waited for, and without running the message loop.
              f.ifc().getFileReader().startFileReadJobs (false);
              const auto data = heldBytesOf (fileFixtures::program (77));
              EXPECT_TRUE (f.waitWithoutMessages ([&] { return heldBytesOf (f.ifc().getSingleProgram (active)) == data; }));
              return data;
          } },
        { "an undo takes back a dump (message thread)",
          [&] (LeavingFixture& f) {
              const auto before = heldBytesOf (f.ifc().getSingleProgram (active));
              const auto data = dumpFromSynth (f, 1, active, 21);
              // The dump's notice is let through on purpose. The queue then holds the dump's
              // values, which become the stale ones as soon as the undo puts the earlier bytes
              // back.
              EXPECT_TRUE (f.waitForValue (cutoffVst (f), data[(size_t) cutoff])) << "the dump's notice refills the queue";
              f.manager().performUndo();
              // The undo runs on this thread, so its result can be checked at once. Its notice
              // waits until the loop runs again.
              EXPECT_EQ (byteDifferences (heldBytesOf (f.ifc().getSingleProgram (active)), before), "");
              return before;
          } },
        { "a redo brings a dump back (message thread)",
          [&] (LeavingFixture& f) {
              const auto data = dumpFromSynth (f, 1, active, 21);
              EXPECT_TRUE (f.waitForValue (cutoffVst (f), data[(size_t) cutoff]));
              f.manager().performUndo();
              // The notices of the dump and of the undo are both let in before the redo, so the
              // queue is back at 33 when the dump's bytes return. That leaves the redo's notice as
              // the one still pending.
              EXPECT_TRUE (f.waitForValue (cutoffVst (f), 33)) << "the undo's notice refills the queue";
              f.manager().performRedo();
              EXPECT_EQ (byteDifferences (heldBytesOf (f.ifc().getSingleProgram (active)), data), "");
              return data;
          } },
        { "a Single pasted from the clipboard onto its row (message thread)",
          [&] (LeavingFixture& f) {
              auto& clipboard = f.ifc().getClipboardManager();
              const auto data = heldBytesOf (f.ifc().getSingleProgram (900));
              f.singles().setSelectedItems (testHelpers::rows ({ 900 }));
              f.singles().copySelectedProgramsToClipboard();
              clipboard.setSelectedItems (testHelpers::rows ({ 0 }));
              f.singles().setSelectedItems (testHelpers::rows ({ active }));
              // The target row is set as well as the selection, so both point at the active Single
              // when the paste runs.
              f.singles().setDropTargetRow (active);
              f.singles().pasteFromClipboard();
              EXPECT_EQ (byteDifferences (heldBytesOf (f.ifc().getSingleProgram (active)), data), "");
              return data;
          } },
        { "its row initialised (SysEx job thread)",
          [&] (LeavingFixture& f) {
              f.singles().setSelectedItems (testHelpers::rows ({ active }));
              f.singles().initializeSelectedPrograms();
              // The call above prepares the initialisation; the work begins here, on the job
              // thread, hence the wait below.
              f.ifc().getSysexDumpManager().startProgramInitJobs (false); // the user's OK
              const auto data = heldBytesOf (f.ifc().getControls().initSingleData);
              EXPECT_TRUE (f.waitWithoutMessages ([&] { return heldBytesOf (f.ifc().getSingleProgram (active)) == data; }));
              return data;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.road);
        // A new instance for each road keeps undo steps, marks and waiting notices of one case out
        // of the next.
        LeavingFixture f;
        // Single 900 is the source of the paste case. Its bytes are 0x15, which is 21, so the
        // pasted cutoff differs from the 33 in the queue, as the check for a stale value below
        // needs.
        f.ifc().getSingleProgram (900).fillProgramDataBlock (0x15);
        f.singles().activateRow (active);
        ASSERT_TRUE (f.edit (cutoffVst (f), 33, f.ifc().getSingleProgram (active)));

        const auto expected = c.change (f);
        // The queue must still be stale here. If its cutoff already matched the new bytes, writing
        // it back would do no visible harm and the test would pass without testing the race.
        ASSERT_NE ((int) f.manager().getParameterValue (cutoffVst (f)), (int) expected[(size_t) cutoff]) << "the notice is still on its way";
        ASSERT_NE (f.ifc().getSingleProgram (active).getEditState(), 0) << "so leaving it writes the queue's values back";

        // The critical moment: the Single is marked, so leaving it writes values back, but the
        // queue's are older than the bytes the road has just stored and must not replace them.
        f.singles().activateRow (next);
        EXPECT_EQ (byteDifferences (heldBytesOf (f.ifc().getSingleProgram (active)), expected), "");

        // The late notice is handled now, with another Single active. It must not bring the old
        // queue values into the Single that was left.
        ProcessorHarness::pump (20);
        EXPECT_EQ (byteDifferences (heldBytesOf (f.ifc().getSingleProgram (active)), expected), "") << "after the notice arrived";
    }
}

// The same for the active Multi and its parts, which dumps from the synthesizer replace on
// the MIDI input thread: a whole Multi (its parts then take their linked Singles), or one
// part.
TEST (ProgramActivation, AMultiChangedByAnotherRoadKeepsItsBytesWhenLeftBeforeItsNoticeArrives)
{
    constexpr int active = 2, next = 7, numParts = 16;

    struct Programs
    {
        Bytes multi;
        std::vector<Bytes> parts;

        // Reads the Multi and its parts one after another, so a snapshot taken while a dump is
        // being stored can be a mix of old and new. Callers repeat it until it matches what they
        // expect.
        static Programs of (PX_AudioProcessor& processor, int multi)
        {
            Programs p { heldBytesOf (processor.getMultiProgram (multi)), {} };
            for (int part = 0; part < numParts; ++part)
                p.parts.push_back (heldBytesOf (processor.getMultipartProgram (part, multi)));
            return p;
        }

        bool operator== (const Programs& other) const { return multi == other.multi && parts == other.parts; }

        juce::String differencesFrom (const Programs& expected) const
        {
            juce::StringArray found;
            if (auto d = byteDifferences (multi, expected.multi); d.isNotEmpty())
                found.add ("Multi: " + d);
            // Stops at the shorter list, so that it stays within both. Parts are numbered from 1
            // in the message: index 3 reads as part 4.
            for (size_t p = 0; p < parts.size() && p < expected.parts.size(); ++p)
                if (auto d = byteDifferences (parts[p], expected.parts[p]); d.isNotEmpty())
                    found.add ("part " + juce::String ((int) p + 1) + ": " + d);
            return found.joinIntoString ("\n");
        }
    };

    struct Case
    {
        const char* road;
        std::function<Programs (LeavingFixture&)> change;
    };

    const Case cases[] = {
        { "the synthesizer sends the Multi",
          [&] (LeavingFixture& f) {
              auto data = SimulatedSynth::makeInitialMulti (1, active);
              f.synth.setMulti (1, active, data);
              f.synth.sendUnsolicitedMultiDump (1, active);

              Programs expected;
              // The expectation is rebuilt on each try, because which Singles the parts link to is
              // read from the Multi and is known once the dump has been stored. The try that
              // matches leaves its version in the variable returned.
              EXPECT_TRUE (f.waitWithoutMessages ([&] {
                  auto& multi = f.ifc().getMultiProgram (active);
                  expected = { data, {} };
                  for (int p = 0; p < numParts; ++p)
                      expected.parts.push_back (heldBytesOf (f.ifc().getSingleProgram (multi.getLinkedProgramBank (p), multi.getLinkedProgramId (p))));
                  return Programs::of (f.ifc(), active) == expected;
              }));
              return expected;
          } },
        { "the synthesizer sends a Single into part 4",
          [&] (LeavingFixture& f) {
              // Taken before the dump, then changed in one place: index 3, which is part 4. The
              // Multi and the other fifteen parts must therefore stay as they were.
              auto expected = Programs::of (f.ifc(), active);
              auto data = SimulatedSynth::makeInitialSingle (3, 33);
              f.synth.setSingle (0, 3, data);
              f.synth.sendUnsolicitedSingleDump (0, 3);
              expected.parts[3] = data;
              EXPECT_TRUE (f.waitWithoutMessages ([&] { return Programs::of (f.ifc(), active) == expected; }));
              return expected;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.road);
        LeavingFixture f;
        f.manager().setEditMode (1);
        f.multis().activateRow (active);
        const auto& multi = f.ifc().getMultiProgram (active);
        // Addressed as 4, this is the part at index 3, the same one that the second case replaces.
        const int partCutoff = f.vstIndex (cutoff, 4, 0);
        // One edit goes to the Multi's own data and one to a part, so the queue holds older values
        // for both kinds of program when the Multi is left.
        ASSERT_TRUE (f.edit (f.vstIndex (39, 3, 114), 22, multi));
        ASSERT_TRUE (f.edit (partCutoff, 33, multi));

        const auto expected = c.change (f);
        // The part's cutoff stands for the whole: as long as the queue does not show the new one,
        // it has not been refilled.
        ASSERT_NE ((int) f.manager().getParameterValue (partCutoff), (int) expected.parts[3][(size_t) cutoff]) << "the notice is still on its way";

        f.multis().activateRow (next);
        EXPECT_EQ (Programs::of (f.ifc(), active).differencesFrom (expected), "");

        // Handling the notice after the switch must change neither the Multi that was left nor its
        // parts.
        ProcessorHarness::pump (20);
        EXPECT_EQ (Programs::of (f.ifc(), active).differencesFrom (expected), "") << "after the notice arrived";
    }
}
