#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/bus/PX_Message.h"
#include "core/bus/PX_MessageListener.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/types/PX_WakeCounter.h"
#include "platform/PX_FolderSource.h"
#include "platform/PX_HostIdentity.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"
#include "support/TestDeadline.h"

// A host may delete an instance on a thread of its own while the message thread runs. The
// deletion closes the instance's gates first: from then on no timer, async update, change
// notice or posted message of the instance reaches it, and the deletion goes on only once a
// callback already inside has left. Here the deletion is held just after its first steps
// (the gates closed, the message-thread work stopped, nothing of the instance gone yet)
// while the message thread delivers what was on its way to the instance.

namespace
{
    /** The test-wide deadline: far longer than any step here takes on a loaded machine; it
        only ends a hung run. */
    constexpr int hangBoundMs = testDeadline::eventMs;

    /** The folders the instance's file browser lists. Once held, the next listing waits on
        its read thread until released, and notes when that thread is asked to end: the
        instance's deletion does that as it stops its file browser, after it closed the
        instance's gates and before anything of the instance goes. Until released, the
        deletion waits there for the read thread. */
    class HeldListing final : public PX_FolderSource
    {
    public:
        bool read (const juce::File& folder, const std::function<bool (PX_FolderReader::Entry&&)>& take) const override
        {
            {
                std::unique_lock<std::mutex> lock (mutex);

                if (armed)
                {
                    armed = false;
                    held = true;
                    changed.notify_all();

                    while (! released)
                    {
                        if (! endAsked && juce::Thread::currentThreadShouldExit())
                        {
                            endAsked = true;
                            changed.notify_all();
                        }

                        changed.wait_for (lock, std::chrono::milliseconds (1));
                    }
                }
            }

            return PX_FolderSource::system().read (folder, take);
        }

        void holdNext()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            armed = true;
        }

        bool waitUntilHeld()
        {
            return waitFor ([this] { return held; });
        }

        bool waitUntilEndAsked()
        {
            return waitFor ([this] { return endAsked; });
        }

        /** True when the end was asked within the time; waits no longer. */
        bool endAskedWithin (std::chrono::milliseconds time)
        {
            std::unique_lock<std::mutex> lock (mutex);
            return changed.wait_for (lock, time, [this] { return endAsked; });
        }

        void release()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                released = true;
            }
            changed.notify_all();
        }

    private:
        template <typename Condition>
        bool waitFor (Condition&& condition)
        {
            std::unique_lock<std::mutex> lock (mutex);
            return changed.wait_for (lock, std::chrono::milliseconds (hangBoundMs), condition);
        }

        mutable std::mutex mutex;
        mutable std::condition_variable changed;
        mutable bool armed = false, held = false, endAsked = false;
        bool released = false;
    };

    /** Lets the held listing go as it goes out of scope: built after the instance, it goes
        first, so an instance that a failed assertion leaves behind can end its read thread. */
    struct ListingRelease
    {
        HeldListing& listing;
        ~ListingRelease() { listing.release(); }
    };

    /** What a host sees of the instance's parameters; then runs whatever the test asks, on
        the first notice. */
    struct InstanceHostView final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++told; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
        {
            if (auto then = std::exchange (onFirstNotice, nullptr))
                then();
        }

        std::atomic<int> told { 0 };
        std::function<void()> onFirstNotice;
    };

    /** A window's listener of a broadcaster of the instance, which no gate of the instance
        keeps out; runs whatever the test asks, on the first notice. */
    struct WindowListener final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            if (auto then = std::exchange (onFirstNotice, nullptr))
                then();
        }

        std::function<void()> onFirstNotice;
    };

    /** What the status line hears of the MIDI ports. */
    struct ActivityView final : PX_MessageListener
    {
        void midiActivityMessageCallback (float, float, const juce::String&) override { ++heard; }

        std::atomic<int> heard { 0 };
    };

    /** The harness's MIDI system, clock and settings folders, with a file browser that lists
        through the held listing. */
    std::unique_ptr<PX_AudioProcessor> makeInstance (ProcessorHarness& harness, const PX_FolderSource& folders)
    {
        return std::make_unique<PX_AudioProcessor> (juce::String(), harness.clock(), folders, harness.midi(), harness.platformFolders(),
                                                    PX_HostIdentity (false));
    }

    /** Deletes the instance on a thread of its own, as a host may, once the test lets it
        begin; the message thread goes on meanwhile. Going out of scope, it lets the held
        listing go and waits for the deletion's end. */
    class HostDeletion
    {
    public:
        HostDeletion (std::unique_ptr<PX_AudioProcessor>& instance, HeldListing& heldListing)
            : listing (heldListing),
              thread ([this, &instance] {
                  juce::Thread::setCurrentThreadName ("Test Host");
                  {
                      std::unique_lock<std::mutex> lock (mutex);
                      changed.wait (lock, [this] { return mayBegin; });
                  }

                  instance.reset();
                  {
                      const std::lock_guard<std::mutex> lock (mutex);
                      ended.store (true);
                  }
                  changed.notify_all();
              })
        {
        }

        ~HostDeletion()
        {
            begin();
            listing.release();

            while (! ended.load())
                runMessageLoopFor (1);

            thread.join();
        }

        void begin()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                mayBegin = true;
            }
            changed.notify_all();
        }

        /** True when the deletion ended within the time; waits no longer. */
        bool endsWithin (std::chrono::milliseconds time)
        {
            std::unique_lock<std::mutex> lock (mutex);
            return changed.wait_for (lock, time, [this] { return ended.load(); });
        }

    private:
        HeldListing& listing;
        std::mutex mutex;
        std::condition_variable changed;
        bool mayBegin = false;
        std::atomic<bool> ended { false };
        std::thread thread;
    };

    /** How long a callback inside the instance waits for its deletion to go on. A deletion
        that waits for the callback never goes on meanwhile, whatever the machine's load; one
        that does not wait goes on at once, so only it can pass on a very slow machine. */
    constexpr auto deletionGoesOnTooSoonWithin = std::chrono::milliseconds (500);

    std::vector<int> firstQueuedValues (PX_ApplicationManager& manager)
    {
        std::vector<int> values;

        for (int i = 0; i < 100; ++i)
            values.push_back (manager.getParameterValue (i));

        return values;
    }

    /** The folder shown last in the file browser, ready for the test. */
    juce::File makeFolder (ProcessorHarness& harness, const char* name)
    {
        auto folder = harness.folder().getChildFile (name);
        folder.createDirectory();
        return folder;
    }
}

TEST (InstanceGateConcurrency, NothingOnItsWayReachesAnInstanceWhoseDeletionBegan)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    const juce::String synth (ProcessorHarness::synthPortName);
    const auto shownLast = makeFolder (harness, "shown last");
    HeldListing folders;
    InstanceHostView host;
    ActivityView activity;

    auto instance = makeInstance (harness, folders);
    auto& manager = instance->getApplicationManager();
    auto& devices = instance->getMidiDeviceManager();
    auto& files = instance->getFileManager();
    const ListingRelease letGo { folders };
    instance->addListener (&host);
    devices.addMessageListener (&activity);
    ASSERT_TRUE (manager.openDataMidiInput (devices.getInputId (synth), 0));

    // A Single whose values differ from the active one's.
    instance->getSingleProgram (5).fillProgramDataBlock (0x11);
    ProcessorHarness::pump (20);

    // The file browser's next listing waits on its thread; so will the deletion, for it.
    folders.holdNext();
    files.setRoot (shownLast);
    ASSERT_TRUE (folders.waitUntilHeld());

    // On their way to the instance, and not delivered yet: the file browser's change notice
    // (the folder shown), a host notice posted to the processor, the queue's change notice
    // (the Single activated), the active Single's change notice (its bytes changed as a
    // received dump changes them), a port request posted to the application manager and a
    // port's status notice (the synthesizer sent a note).
    instance->postMessageToProcessor (new PX_Message (PX_Message::hostParameterChange, 0, 0.25f));
    manager.activateSingleProgram (5);
    ASSERT_EQ (manager.getActiveSingleProgramId(), 5);
    const auto queued = firstQueuedValues (manager);
    instance->getSingleProgram (5).fillProgramDataBlock (0x22);
    manager.postMessageToAppManager (new PX_Message (PX_Message::openDataOutput, devices.getOutputId (synth), 0.0f));
    harness.midi().deliverInput (synth, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    ASSERT_TRUE (harness.midi().waitUntilInputDelivered());

    // Nothing has reached the message thread since: whatever is heard from now on came
    // through one of those.
    host.told = 0;
    activity.heard = 0;

    {
        HostDeletion deletion (instance, folders);
        deletion.begin();
        ASSERT_TRUE (folders.waitUntilEndAsked());

        // Delivered now, and then what they posted in turn.
        ProcessorHarness::pump (0);
        ProcessorHarness::pump (0);

        EXPECT_EQ (host.told.load(), 0) << "the host heard of a value: a posted notice or the queue's change notice reached the processor";
        EXPECT_EQ (firstQueuedValues (manager), queued) << "the Single's change notice reached the application manager, which refilled the queue";
        EXPECT_FALSE (harness.midi().isOutputOpen (synth)) << "a port request reached the application manager";
        EXPECT_EQ (activity.heard.load(), 0) << "a port's status notice reached the device manager";

        juce::StringArray paths;
        files.getCachedPaths (paths);
        EXPECT_FALSE (paths.contains (shownLast.getFullPathName())) << "the listing's change notice reached the file browser's model";
    }
}

TEST (InstanceGateConcurrency, TheDeletionGoesOnOnlyOnceACallbackInsideTheInstanceLeft)
{
    struct Case
    {
        const char* name;
        std::function<void (PX_AudioProcessor&)> send;
    };

    const Case cases[] = {
        { "a host notice posted to the processor",
          [] (PX_AudioProcessor& p) { p.postMessageToProcessor (new PX_Message (PX_Message::hostParameterChange, 0, 0.25f)); } },
        { "the queue's change notice", [] (PX_AudioProcessor& p) { p.getApplicationManager().activateSingleProgram (5); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto shownLast = makeFolder (harness, "shown last");
        HeldListing folders;
        InstanceHostView host;

        auto instance = makeInstance (harness, folders);
        auto* processor = instance.get();
        const ListingRelease letGo { folders };
        instance->addListener (&host);
        instance->getSingleProgram (5).fillProgramDataBlock (0x11);
        ProcessorHarness::pump (20);

        folders.holdNext();
        instance->getFileManager().setRoot (shownLast);
        ASSERT_TRUE (folders.waitUntilHeld());

        HostDeletion deletion (instance, folders);
        std::atomic<bool> left { false }, wentOnWhileInside { false };

        // The host hears of the value inside the instance's callback, on the message thread;
        // meanwhile the host's thread begins the deletion.
        host.onFirstNotice = [&] {
            deletion.begin();

            // Bounded, so a deletion that never closes the gate fails the test instead of
            // hanging it.
            const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + hangBoundMs;
            while (PX_CallbackGate::Entry (processor->getMessageThreadGate()))
            {
                if (juce::Time::getMillisecondCounterHiRes() > giveUpAt)
                {
                    ADD_FAILURE() << "the deletion never closed the gate";
                    break;
                }

                std::this_thread::yield();
            }

            wentOnWhileInside = folders.endAskedWithin (deletionGoesOnTooSoonWithin);
            left = true;
        };

        c.send (*processor);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return left.load(); })) << "the host heard nothing";
        EXPECT_FALSE (wentOnWhileInside.load()) << "the deletion went on while a callback was inside the instance";
    }
}

TEST (InstanceGateConcurrency, TheMembersGoOnlyOnceTheMessageThreadLeftAChangeNoticeOfThem)
{
    // The framework delivers a change notice by walking the broadcaster's listeners; the
    // instance's own listeners are gated, but the walk itself goes on around them. A window's
    // listener of a member keeps the message thread inside that walk while the host's thread
    // deletes the instance. The deletion waits for the message thread a bounded time, longer
    // than the listener stays.
    struct Case
    {
        const char* name;
        std::function<juce::ChangeBroadcaster&(PX_AudioProcessor&)> member;
        std::function<void (PX_AudioProcessor&)> change;
    };

    const Case cases[] = {
        { "the value queue", [] (PX_AudioProcessor& p) -> juce::ChangeBroadcaster& { return *p.getApplicationManager().getValueQueue(); },
          [] (PX_AudioProcessor& p) { p.getApplicationManager().activateSingleProgram (5); } },
        { "a Single", [] (PX_AudioProcessor& p) -> juce::ChangeBroadcaster& { return p.getSingleProgram (5).getChangeBroadcaster(); },
          [] (PX_AudioProcessor& p) { p.getSingleProgram (5).fillProgramDataBlock (0x22); } },
    };

    static_assert (deletionGoesOnTooSoonWithin < std::chrono::milliseconds (PX_AudioProcessor::messageThreadHoldBoundMs));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        HeldListing folders;
        WindowListener window;

        auto instance = makeInstance (harness, folders);
        auto* processor = instance.get();
        const ListingRelease letGo { folders };
        processor->getSingleProgram (5).fillProgramDataBlock (0x11);
        ProcessorHarness::pump (20);
        c.member (*processor).addChangeListener (&window);

        HostDeletion deletion (instance, folders);
        std::atomic<bool> heard { false }, endedWhileInside { false };

        window.onFirstNotice = [&] {
            deletion.begin();
            endedWhileInside = deletion.endsWithin (deletionGoesOnTooSoonWithin);
            heard = true;
        };

        c.change (*processor);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return heard.load(); })) << "the window heard nothing";
        EXPECT_FALSE (endedWhileInside.load()) << "the member went while the message thread still walked its listeners";
    }
}

TEST (InstanceGateConcurrency, ALinkCheckDueWhenTheCheckerStopsDoesNotRun)
{
    ProcessorHarness harness;
    auto& linker = harness.processor().getLinker();
    ProcessorHarness::pump (2 * HL_Linker::checkIntervalMs);

    // Stopped as the deletion stops it, on the host's thread; a tick the timer had already
    // handed to the message thread then comes.
    std::thread host ([&linker] { linker.stop(); });
    host.join();

    const auto checks = PX_WakeCounter::get (PX_WakeCounter::Source::linkCheck);
    linker.timerCallback();
    EXPECT_EQ (PX_WakeCounter::get (PX_WakeCounter::Source::linkCheck), checks);
}
