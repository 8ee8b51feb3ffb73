#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/bus/PX_Message.h"
#include "core/types/PX_WakeCounter.h"
#include "platform/PX_MillisecondClock.h"
#include "librarian/operations/HL_Linker.h"
#include "platform/PX_FolderSource.h"
#include "platform/PX_HostIdentity.h"
#include "platform/PX_MidiBackend.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"
#include "support/TestDeadline.h"

// A host may build and delete the plug-in on a thread of its own while the framework's
// message thread runs. Nothing that runs there may reach the instance before it is built
// or once its destruction has begun: the link checker's timer did, on half-built program
// stores, and crashed hosts. Nor may the building or the deletion wait for the message
// thread: a host's message thread may wait meanwhile for the thread that builds or deletes
// (once a plug-in window is open the plug-in's messages run on the host's own thread), and
// an instance that held the message thread out while it was built or deleted hung them both.

namespace
{
    // The building and the destruction wait this long at a late point: longer than the link
    // check's interval, so that anything started too early has the time to fire meanwhile.
    // Correct code does not depend on it.
    constexpr int lifetimeHoldMs = 2 * HL_Linker::checkIntervalMs + 100;

    std::uint64_t linkChecksSoFar() { return PX_WakeCounter::get (PX_WakeCounter::Source::linkCheck); }

    /** Holds the thread that armed it, once, where the instance reaches it next, and keeps
        the link checks counted so far at that moment. */
    class LifetimeHold
    {
    public:
        void armForThisThread()
        {
            holder.store (std::this_thread::get_id());
            armed.store (true);
        }

        void holdIfArmed() noexcept
        {
            if (holder.load() != std::this_thread::get_id() || ! armed.exchange (false))
                return;

            linkChecksWhenHeld.store (linkChecksSoFar());
            juce::Thread::sleep (lifetimeHoldMs);
            ++holdsDone;
        }

        int getHoldsDone() const noexcept { return holdsDone.load(); }
        std::uint64_t getLinkChecksWhenHeld() const noexcept { return linkChecksWhenHeld.load(); }

    private:
        std::atomic<std::thread::id> holder {};
        std::atomic<bool> armed { false };
        std::atomic<int> holdsDone { 0 };
        std::atomic<std::uint64_t> linkChecksWhenHeld { 0 };
    };

    /** The clock the instance's undo history runs on. The history reads it as it is built,
        once the link checker and the program lists exist and before the program stores do:
        there it holds the building. */
    class BuildHoldingClock final : public PX_MillisecondClock
    {
    public:
        juce::uint32 getMillisecondCounter() const noexcept override
        {
            hold.holdIfArmed();
            return juce::Time::getMillisecondCounter();
        }

        mutable LifetimeHold hold;
    };

    /** A MIDI system of one input device. The instance closes its open inputs as it is
        destroyed, once its work on the message thread has stopped and its value queue is
        gone, and before its SysEx thread stops and its program stores go: there the input's
        stop holds the destruction. */
    class DestructionHoldingMidi final : public PX_MidiBackend
    {
    public:
        static constexpr int inputIndex = 0;

        juce::Array<PX_MidiDeviceInfo> getInputDevices() override
        {
            juce::Array<PX_MidiDeviceInfo> devices;
            devices.add ({ "Held Input", "held-input" });
            return devices;
        }

        juce::Array<PX_MidiDeviceInfo> getOutputDevices() override { return {}; }

        std::unique_ptr<Input> openInput (const juce::String&, juce::MidiInputCallback&) override
        {
            return std::make_unique<HeldInput> (hold);
        }

        std::unique_ptr<Output> openOutput (const juce::String&) override { return nullptr; }

        LifetimeHold hold;

    private:
        class HeldInput final : public Input
        {
        public:
            explicit HeldInput (LifetimeHold& h) : hold (h) {}
            void start() override {}
            void stop() override { hold.holdIfArmed(); }

        private:
            LifetimeHold& hold;
        };
    };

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

    /** The test-wide deadline: far longer than building or deleting an instance takes on a
        loaded machine. */
    constexpr auto hangBound = testDeadline::event;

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
}

TEST (LifetimeConcurrency, AnInstanceBuiltAndDeletedOnAHostThreadIsReachedOnlyWhileWhole)
{
    ProcessorHarness::Options options;
    options.createProcessor = false;
    ProcessorHarness harness (options);   // the folders the instances use
    BuildHoldingClock clock;
    DestructionHoldingMidi midi;

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        std::unique_ptr<PX_AudioProcessor> instance;
        const auto buildHoldsBefore = clock.hold.getHoldsDone();
        const auto destructionHoldsBefore = midi.hold.getHoldsDone();

        // Built on the host's thread, held once the link checker exists and before the
        // program stores do.
        const auto checksBeforeBuilding = linkChecksSoFar();
        std::uint64_t checksWhenBuilt = 0;
        onAHostThread ([&] {
            clock.hold.armForThisThread();
            instance = std::make_unique<PX_AudioProcessor> (juce::String(), clock, PX_FolderSource::system(), midi,
                                                            harness.platformFolders(), PX_HostIdentity (false));
            checksWhenBuilt = linkChecksSoFar();
        });
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (clock.hold.getHoldsDone(), buildHoldsBefore + 1) << "the building read no clock on its own thread";
        EXPECT_EQ (checksWhenBuilt, checksBeforeBuilding) << "the link check ran on an instance being built";

        // Built, it works: its first link check follows.
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return linkChecksSoFar() > checksWhenBuilt; }));

        // The user chose the data input, which the destruction closes.
        ASSERT_TRUE (instance->getApplicationManager().openDataMidiInput (DestructionHoldingMidi::inputIndex, 0));

        // A rename just before the host deletes the instance asks for a link check, which must
        // not run once the destruction has begun, however long it takes.
        instance->getSingleProgram (5).setName ("Elsewhere");
        onAHostThread ([&] {
            midi.hold.armForThisThread();
            instance.reset();
        });
        EXPECT_EQ (midi.hold.getHoldsDone(), destructionHoldsBefore + 1) << "the destruction closed no input on its own thread";

        // Nothing of it is left to run either. The destruction stops the link check before it
        // closes the input (one under way is let end), so what the count said at the hold
        // holds for the whole destruction; a check the message thread ran before the host's
        // thread got there ran on a whole instance.
        ProcessorHarness::pump (2 * HL_Linker::checkIntervalMs);
        EXPECT_EQ (linkChecksSoFar(), midi.hold.getLinkChecksWhenHeld()) << "the link check ran on an instance being deleted";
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
