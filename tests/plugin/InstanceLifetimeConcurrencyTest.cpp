#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/bus/PX_Message.h"
#include "core/types/PX_WakeCounter.h"
#include "librarian/operations/HL_Linker.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

// A host may build and delete the plug-in on a thread of its own while the framework's
// message thread runs. Nothing that runs there may reach the instance before it is built
// or once its destruction has begun: the link checker's timer did, on half-built program
// stores, and crashed hosts. Nor may the building or the deletion wait for the message
// thread: a host's message thread may wait meanwhile for the thread that builds or deletes
// (once a plug-in window is open the plug-in's messages run on the host's own thread), and
// an instance that held the message thread out while it was built or deleted hung them both.

namespace
{
    // The building and the destruction wait this long at a late point, where the program
    // stores are half there: longer than the link check's interval, so that anything
    // started too early has the time to fire meanwhile. Correct code does not depend on it.
    constexpr int lifetimeHoldMs = 2 * HL_Linker::checkIntervalMs + 100;

    std::atomic<int> lifetimeHoldsDone { 0 };
    std::atomic<std::uint64_t> linkChecksWhenDestructionHeld { 0 };

    std::uint64_t linkChecksSoFar() { return PX_WakeCounter::get (PX_WakeCounter::Source::linkCheck); }

    void holdAtTheLateStage (PX_AudioProcessor::LifeStage stage)
    {
        // The destruction stops the link check as its first step (one under way is let end),
        // so what the count says here holds for the whole destruction. A check the message
        // thread ran before the host's thread got there ran on a whole instance.
        if (stage == PX_AudioProcessor::LifeStage::destroying)
            linkChecksWhenDestructionHeld.store (linkChecksSoFar());

        juce::Thread::sleep (lifetimeHoldMs);
        ++lifetimeHoldsDone;
    }

    /** Runs the work on a thread of its own, as a host's loading thread, while this thread
        (the message thread) keeps running its message loop. */
    template <typename Work>
    void onAHostThread (Work&& work)
    {
        std::atomic<bool> done { false };
        std::thread host ([&] {
            juce::Thread::setCurrentThreadName ("Test Host");
            work();
            done.store (true);
        });

        while (! done.load())
            runMessageLoopFor (1);

        host.join();
    }

    /** Far longer than building or deleting an instance takes on a loaded machine. */
    constexpr auto hangBound = std::chrono::seconds (120);

    /** Runs the work on a thread of its own, as a host's loading thread, while this thread
        (the message thread) waits for it and runs no message meanwhile, as a host's window
        thread that waits for its loading thread. False when the work did not finish within
        the bound; the messages it waits for then run until it does, so the run goes on. */
    template <typename Work>
    bool whileTheMessageThreadWaits (Work&& work)
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;

        std::thread host ([&] {
            juce::Thread::setCurrentThreadName ("Test Host");
            work();
            {
                const std::lock_guard<std::mutex> lock (mutex);
                done = true;
            }
            finished.notify_all();
        });

        bool inTime = false;
        {
            std::unique_lock<std::mutex> lock (mutex);
            inTime = finished.wait_for (lock, hangBound, [&] { return done; });
        }

        const auto isDone = [&] {
            const std::lock_guard<std::mutex> lock (mutex);
            return done;
        };

        while (! isDone())
            runMessageLoopFor (1);

        host.join();
        return inTime;
    }

    struct LifeStageHookScope
    {
        LifeStageHookScope() { PX_AudioProcessor::setLifeStageHookForTests (holdAtTheLateStage); }
        ~LifeStageHookScope() { PX_AudioProcessor::setLifeStageHookForTests (nullptr); }
    };
}

TEST (LifetimeConcurrency, AnInstanceBuiltAndDeletedOnAHostThreadIsReachedOnlyWhileWhole)
{
    ProcessorHarness::Options options;
    options.createProcessor = false;
    ProcessorHarness harness (options);   // the folders and the MIDI system the instances use
    const LifeStageHookScope hook;

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        std::unique_ptr<PX_AudioProcessor> instance;
        const auto holdsBefore = lifetimeHoldsDone.load();

        // Built on the host's thread, held once the Multis exist and before their parts do.
        const auto checksBeforeBuilding = linkChecksSoFar();
        std::uint64_t checksWhenBuilt = 0;
        onAHostThread ([&] {
            instance = harness.createInstance();
            checksWhenBuilt = linkChecksSoFar();
        });
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (lifetimeHoldsDone.load(), holdsBefore + 1);
        EXPECT_EQ (checksWhenBuilt, checksBeforeBuilding) << "the link check ran on an instance being built";

        // Built, it works: its first link check follows.
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return linkChecksSoFar() > checksWhenBuilt; }));

        // A rename just before the host deletes the instance asks for a link check, which must
        // not run once the destruction has begun, however long it takes.
        instance->getSingleProgram (5).setName ("Elsewhere");
        onAHostThread ([&] { instance.reset(); });
        EXPECT_EQ (lifetimeHoldsDone.load(), holdsBefore + 2);

        // Nothing of it is left to run either.
        ProcessorHarness::pump (2 * HL_Linker::checkIntervalMs);
        EXPECT_EQ (linkChecksSoFar(), linkChecksWhenDestructionHeld.load()) << "the link check ran on an instance being deleted";
    }
}

TEST (LifetimeConcurrency, AHostThreadBuildsAndDeletesWhileTheMessageThreadWaitsForIt)
{
    ProcessorHarness::Options options;
    options.createProcessor = false;
    ProcessorHarness harness (options);
    std::unique_ptr<PX_AudioProcessor> instance;
    const auto checksBefore = linkChecksSoFar();

    EXPECT_TRUE (whileTheMessageThreadWaits ([&] { instance = harness.createInstance(); }))
        << "the building waited for the message thread, which waited for it";
    ASSERT_NE (instance, nullptr);

    // Its work on the message thread starts once that thread comes round: the first link check.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return linkChecksSoFar() > checksBefore; }));

    instance->getSingleProgram (5).setName ("Elsewhere");
    EXPECT_TRUE (whileTheMessageThreadWaits ([&] { instance.reset(); }))
        << "the deletion waited for the message thread, which waited for it";
}

TEST (LifetimeConcurrency, WhatWasPostedToAnInstanceDeletedBeforeTheMessageThreadCameRoundReachesNothing)
{
    ProcessorHarness::Options options;
    options.createProcessor = false;
    ProcessorHarness harness (options);
    const auto checksBefore = linkChecksSoFar();

    // Built, told things on other threads, and deleted, all while the message thread waits:
    // the start of its message-thread work, a host notice and a port request are still
    // queued for it when it is gone.
    EXPECT_TRUE (whileTheMessageThreadWaits ([&] {
        auto instance = harness.createInstance();
        instance->postMessageToProcessor (new PX_Message (PX_Message::hostParameterChange, 0, 0.25f));
        instance->getApplicationManager().postMessageToAppManager (new PX_Message (PX_Message::openDataOutput, 0, 0.0f));
        instance->prepareToPlay (48000.0, 512);
        instance.reset();
    }));

    ProcessorHarness::pump (2 * HL_Linker::checkIntervalMs);
    EXPECT_EQ (linkChecksSoFar(), checksBefore) << "the start posted by the constructor ran on a deleted instance";
    EXPECT_TRUE (harness.midi().getSentMessages (ProcessorHarness::synthPortName).empty())
        << "a port request reached a deleted instance";
}
