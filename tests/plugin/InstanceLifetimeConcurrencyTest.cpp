#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

#include "core/types/PX_WakeCounter.h"
#include "librarian/operations/HL_Linker.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

// A host may build and delete the plug-in on a thread of its own while the framework's
// message thread runs. Nothing that runs there may reach the instance before it is built
// or once its destruction has begun: the link checker's timer did, on half-built program
// stores, and crashed hosts.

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
        // The destruction holds the message thread out from its first step, so what the count
        // says here holds for the whole destruction. A check the message thread ran before the
        // host's thread got there ran on a whole instance.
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
            instance = std::make_unique<PX_AudioProcessor>();
            checksWhenBuilt = linkChecksSoFar();
        });
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (lifetimeHoldsDone.load(), holdsBefore + 1);
        EXPECT_EQ (checksWhenBuilt, checksBeforeBuilding) << "the link check ran on an instance being built";

        // Built, it works: its first link check follows.
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! instance->getLinker().isCheckPending(); }));

        // A rename just before the host deletes the instance asks for a link check, which must
        // not run once the destruction has begun, however long it takes.
        instance->getSingleProgram (5).setName ("Elsewhere");
        ASSERT_TRUE (instance->getLinker().isCheckPending());
        onAHostThread ([&] { instance.reset(); });
        EXPECT_EQ (lifetimeHoldsDone.load(), holdsBefore + 2);

        // Nothing of it is left to run either.
        ProcessorHarness::pump (2 * HL_Linker::checkIntervalMs);
        EXPECT_EQ (linkChecksSoFar(), linkChecksWhenDestructionHeld.load()) << "the link check ran on an instance being deleted";
    }
}
