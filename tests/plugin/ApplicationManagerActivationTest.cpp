#include "ApplicationManagerFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/bus/PX_MessageListener.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "support/TestControls.h"

namespace
{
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

    f.ifc().getSingleProgram (3).setParameter (cutoff, 77);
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
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (3).getEditState() == 1; }, 5000))
        << "the undo engine marks the edited Single";
    f.ifc().getSingleProgram (3).setParameter (cutoff, 0); // only the queue's copy still says 33

    EXPECT_EQ (m.activateSingleProgram (5), 3);
    EXPECT_EQ (m.getActiveSingleProgramId(), 5);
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
    ProcessorHarness::pump (30);
    EXPECT_EQ (counter.resets, 0);

    const int partVolume = f.vstIndex (39, 2, 114);
    f.ifc().getMultiProgram (4).setParameter (39, 101, 1);
    f.ifc().getMultipartProgram (3, 4).setParameter (cutoff, 66);

    EXPECT_EQ (m.activateMultiProgram (4), 0);
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return counter.resets == 1; }));
    EXPECT_EQ (m.getParameterValue (partVolume), 101);
    EXPECT_EQ (m.getParameterValue (f.vstIndex (cutoff, 4, 0)), 66);
    EXPECT_EQ (m.getActiveSingleProgramId(), 1) << "activating a Multi leaves the Single's share alone";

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
    static_cast<juce::uint8*> (data.getData())[cutoff] = 88;
    f.ifc().getSingleProgram (2).replaceDataBlock (data, false);
    EXPECT_TRUE (f.waitForValue (cutoffVst (f), 88));

    f.ifc().getMultipartProgram (6, 3).setParameter (cutoff, 5);
    f.ifc().getMultipartProgram (6, 3).fillProgramDataBlock (7);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 7, 0), 7));

    // a part of a Multi that is not active reaches nothing
    const int before = m.getParameterValue (f.vstIndex (cutoff, 1, 0));
    f.ifc().getMultipartProgram (0, 9).fillProgramDataBlock (3);
    ProcessorHarness::pump (50);
    EXPECT_EQ (m.getParameterValue (f.vstIndex (cutoff, 1, 0)), before);
}

TEST (ProgramActivation, NoEventQueuedForTheOldSingleLandsInTheNewOne)
{
    AppManagerFixture f;
    auto& m = f.manager();
    f.ifc().getSingleProgram (7).setParameter (cutoff, 3);

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        m.activateSingleProgram (6);

        for (int i = 0; i < 300; ++i)
            f.set (cutoffVst (f), 100 + (i % 20), 1);

        m.activateSingleProgram (7);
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
    multi.setEditState (1);
    ProcessorHarness::pump (30);

    m.activateMultiProgram (1);
    EXPECT_EQ (multi.getParameter (39, 0), 120);
    EXPECT_EQ (part.getParameter (cutoff), 44);

    f.ifc().getMultiProgram (1).setEditState (1);
    m.prepareShutdown();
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
                                                           && f.ifc().getMultiProgram (2).getEditState() == 1; }, 5000));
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

    EXPECT_EQ (m.activateSingleProgram (-1), 0);
    f.set (cutoffVst (f), 9, 1);
    ProcessorHarness::pump (30);
    EXPECT_NE (f.ifc().getSingleProgram (0).getParameter (cutoff), 9) << "no active Single takes the change";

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
            m.setParameterValue (PX_Parameter ((juce::uint32) vst, v++ & 0x7F, static_cast<EventType> (type)));
            juce::ignoreUnused (m.getParameterValue (vst));
            // Still a flood, but one that leaves a 2-core machine to the activating thread too.
            std::this_thread::yield();
        }
    };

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
            bpm = bpm > 200.0 ? 60.0 : bpm + 1.0;
            std::this_thread::yield();
        }
    });

    const auto start = juce::Time::getMillisecondCounter();

    for (int i = 0; i < 40; ++i)
    {
        m.activateSingleProgram (i % 4);
        m.activateMultiProgram (i % 3);
        ProcessorHarness::pump (1);
    }

    const auto elapsed = juce::Time::getMillisecondCounter() - start;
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
    auto& queue = *m.getValueQueue();

    // The activation runs on the message thread, as the lists run it. Another thread holds
    // the new Single's mutex, so the activation stops inside its rebuild, queue stopped, and
    // moves a knob at that very moment before letting it go on.
    const int vst = cutoffVst (f);
    std::promise<void> locked;
    std::atomic<bool> queueWasStopped { false };
    std::thread knob ([&] {
        std::unique_lock<std::recursive_mutex> programLock (f.ifc().getSingleProgram (7).getMutex());
        locked.set_value();

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (queue.isAcceptingEvents() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        queueWasStopped = ! queue.isAcceptingEvents();
        f.set (vst, 99, 1);
    });

    locked.get_future().wait();
    m.activateSingleProgram (7);
    knob.join();
    ASSERT_TRUE (queueWasStopped.load());

    f.settle();
    EXPECT_EQ (m.getParameterValue (cutoffVst (f)), 99);
    EXPECT_EQ (f.ifc().getSingleProgram (7).getParameter (cutoff), 99);
}
