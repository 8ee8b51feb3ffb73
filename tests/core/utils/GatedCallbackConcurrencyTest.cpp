#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/utils/PX_CallbackGate.h"
#include "core/utils/PX_GatedAsyncUpdater.h"
#include "core/utils/PX_GatedChangeListener.h"
#include "core/utils/PX_GatedMessageListener.h"
#include "core/utils/PX_GatedTimer.h"
#include "support/ProcessorHarness.h"

// The gated timer, async updater, change listener and message listener are how an object
// that a host may build or delete on its own thread is reached on the message thread: each
// of their callbacks, as the framework delivers it, passes the object's gate. A closed gate
// keeps it out, and a close on the host's thread waits for one already inside.

namespace
{
    /** What the owner's callback does: counted, then whatever the test asks. */
    struct Reached
    {
        std::atomic<int> calls { 0 };
        std::function<void()> then;

        void operator()()
        {
            ++calls;

            if (then)
                then();
        }
    };

    /** An owner reached through one kind of gated callback, which arm() sets on its way as
        the framework does. */
    class GatedOwner
    {
    public:
        virtual ~GatedOwner() = default;
        virtual void arm() = 0;
    };

    class TimedOwner final : public GatedOwner,
                             private PX_GatedTimer
    {
    public:
        TimedOwner (const PX_CallbackGate& gate, Reached& r) : PX_GatedTimer (gate), reached (r) {}
        ~TimedOwner() override { stopTimer(); }
        void arm() override { startTimer (1); }
        bool isTicking() const { return isTimerRunning(); }

    private:
        void gatedTimerCallback() override
        {
            stopTimer();
            reached();
        }

        Reached& reached;
    };

    class UpdatedOwner final : public GatedOwner,
                               private PX_GatedAsyncUpdater
    {
    public:
        UpdatedOwner (const PX_CallbackGate& gate, Reached& r) : PX_GatedAsyncUpdater (gate), reached (r) {}
        ~UpdatedOwner() override { cancelPendingUpdate(); }
        void arm() override { triggerAsyncUpdate(); }

    private:
        void handleGatedAsyncUpdate() override { reached(); }

        Reached& reached;
    };

    class NotifiedOwner final : public GatedOwner,
                                private PX_GatedChangeListener
    {
    public:
        NotifiedOwner (const PX_CallbackGate& gate, Reached& r) : PX_GatedChangeListener (gate), reached (r)
        {
            broadcaster.addChangeListener (this);
        }

        ~NotifiedOwner() override { broadcaster.removeChangeListener (this); }
        void arm() override { broadcaster.sendChangeMessage(); }

    private:
        void gatedChangeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            EXPECT_EQ (source, &broadcaster);
            reached();
        }

        juce::ChangeBroadcaster broadcaster;
        Reached& reached;
    };

    /** Posts to itself through its gate, or (framework) with the framework's own posting,
        whose delivery passes the gate as well. */
    class PostedToOwner final : public GatedOwner,
                                private PX_GatedMessageListener
    {
    public:
        PostedToOwner (const PX_CallbackGate& gate, Reached& r, bool framework)
            : PX_GatedMessageListener (gate), reached (r), byFramework (framework) {}

        void arm() override
        {
            if (byFramework)
                postMessage (new juce::Message());
            else
                postThroughGate (new juce::Message());
        }

    private:
        void handleGatedMessage (const juce::Message&) override { reached(); }

        Reached& reached;
        const bool byFramework;
    };

    struct GatedKind
    {
        const char* name;
        std::function<std::unique_ptr<GatedOwner> (const PX_CallbackGate&, Reached&)> make;
    };

    const GatedKind gatedKinds[] = {
        { "timer", [] (const PX_CallbackGate& g, Reached& r) { return std::make_unique<TimedOwner> (g, r); } },
        { "async update", [] (const PX_CallbackGate& g, Reached& r) { return std::make_unique<UpdatedOwner> (g, r); } },
        { "change notice", [] (const PX_CallbackGate& g, Reached& r) { return std::make_unique<NotifiedOwner> (g, r); } },
        { "message posted through the gate", [] (const PX_CallbackGate& g, Reached& r) { return std::make_unique<PostedToOwner> (g, r, false); } },
        { "message posted by the framework", [] (const PX_CallbackGate& g, Reached& r) { return std::make_unique<PostedToOwner> (g, r, true); } },
    };

    /** How long a callback inside waits for a close that should not end meanwhile. A close
        that waits never ends then, whatever the machine's load; one that does not wait ends
        at once, so only a close that does not wait can pass on a very slow machine. */
    constexpr auto closeEndsTooSoonWithin = std::chrono::milliseconds (300);
}

TEST (GatedCallbackConcurrency, EachKindReachesItsOwnerOnlyWhileTheGateIsOpen)
{
    for (const auto& kind : gatedKinds)
    {
        SCOPED_TRACE (kind.name);
        PX_CallbackGate gate;
        Reached reached;
        auto owner = kind.make (gate, reached);

        // Closed, as an owner is until the end of its start: delivered, and turned away.
        owner->arm();

        if (auto* timed = dynamic_cast<TimedOwner*> (owner.get()))
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([timed] { return ! timed->isTicking(); })) << "a tick turned away stops the timer";
        else
            ProcessorHarness::pump (0);

        EXPECT_EQ (reached.calls.load(), 0);

        gate.open();
        owner->arm();
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return reached.calls.load() == 1; }));

        gate.close();
        owner->arm();

        // The timer's tick comes when it comes: waited for (it stops the timer, turned away),
        // so the check below does not pass for a tick that has not come yet.
        if (auto* timed = dynamic_cast<TimedOwner*> (owner.get()))
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([timed] { return ! timed->isTicking(); })) << "a tick turned away stops the timer";
        else
            ProcessorHarness::pump (0);

        EXPECT_EQ (reached.calls.load(), 1) << "reached after the gate closed";
    }
}

TEST (GatedCallbackConcurrency, AMessageDeliveredAfterItsOwnerWentTouchesNothing)
{
    Reached reached;

    {
        PX_CallbackGate gate;
        gate.open();
        PostedToOwner owner (gate, reached, false);
        owner.arm();
    }

    ProcessorHarness::pump (0);
    EXPECT_EQ (reached.calls.load(), 0);
}

TEST (GatedCallbackConcurrency, ACloseOnTheHostsThreadReturnsOnlyOnceEachKindOfCallbackInsideLeft)
{
    for (const auto& kind : gatedKinds)
    {
        SCOPED_TRACE (kind.name);
        PX_CallbackGate gate;
        gate.open();

        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false, closeReturned = false, left = false, closeReturnedWhileInside = false;

        Reached reached;
        reached.then = [&] {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                inside = true;
            }
            changed.notify_all();

            // The close has begun once the gate lets no one in any more.
            while (PX_CallbackGate::Entry (gate))
                std::this_thread::yield();

            std::unique_lock<std::mutex> lock (mutex);
            closeReturnedWhileInside = changed.wait_for (lock, closeEndsTooSoonWithin, [&] { return closeReturned; });
            left = true;
        };

        auto owner = kind.make (gate, reached);

        std::thread host ([&] {
            {
                std::unique_lock<std::mutex> lock (mutex);
                changed.wait (lock, [&] { return inside; });
            }

            gate.close();

            {
                const std::lock_guard<std::mutex> lock (mutex);
                closeReturned = true;
            }
            changed.notify_all();
        });

        owner->arm();
        const bool ran = ProcessorHarness::pumpUntil ([&] {
            const std::lock_guard<std::mutex> lock (mutex);
            return left;
        });

        if (! ran)
        {
            // Nothing came in: let the host's thread go, so the test ends.
            const std::lock_guard<std::mutex> lock (mutex);
            inside = true;
            changed.notify_all();
        }

        host.join();
        EXPECT_TRUE (ran) << "the callback never came in";
        EXPECT_FALSE (closeReturnedWhileInside) << "the close returned while a callback was inside";
    }
}
