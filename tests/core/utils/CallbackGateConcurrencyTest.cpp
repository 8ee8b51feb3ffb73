#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "core/utils/PX_CallbackGate.h"

// The gate that keeps the message thread out of an instance a host builds or deletes on its
// own thread: callbacks pass only while it is open, closing lets one already inside finish
// first (but never waits for the closing thread's own), and a posted message's token still
// answers once the gate's owner is gone.

TEST (CallbackGateConcurrency, LetsCallbacksInOnlyWhileOpenAndATokenOutlivesTheGate)
{
    PX_CallbackGate::Token token;

    {
        PX_CallbackGate gate;
        token = gate.getToken();
        EXPECT_FALSE (PX_CallbackGate::Entry (gate)) << "built closed";

        gate.open();
        EXPECT_TRUE (PX_CallbackGate::Entry (gate));
        EXPECT_TRUE (PX_CallbackGate::Entry (token));

        gate.close();
        EXPECT_FALSE (PX_CallbackGate::Entry (gate));
        gate.open();
    }

    EXPECT_FALSE (PX_CallbackGate::Entry (token)) << "a message delivered after its object is gone";
    EXPECT_FALSE (PX_CallbackGate::Entry (PX_CallbackGate::Token()));
}

TEST (CallbackGateConcurrency, ClosingWaitsForACallbackInsideOnAnotherThreadButNotForItsOwn)
{
    // Closed by a thread outside, and by one that is inside itself (a callback that stops its
    // own object while the host's thread is in another of its callbacks): either close must
    // wait for the other thread's callback.
    for (const bool closerInside : { false, true })
    {
        SCOPED_TRACE (closerInside ? "closed from inside" : "closed from outside");
        PX_CallbackGate gate;
        gate.open();

        std::atomic<bool> inside { false }, closed { false }, closedWhileInside { false };

        std::thread messageThread ([&] {
            const PX_CallbackGate::Entry entry (gate);
            EXPECT_TRUE (entry);
            inside = true;

            // The close has begun once the gate no longer lets anyone in; it must not end
            // while this callback is still inside. Given a while to end wrongly: a close that
            // waits never ends meanwhile, whatever the machine's load.
            while (PX_CallbackGate::Entry (gate))
                std::this_thread::yield();

            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (200);

            while (! closed && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();

            closedWhileInside = closed.load();
        });

        while (! inside)
            std::this_thread::yield();

        {
            std::optional<PX_CallbackGate::Entry> own;

            if (closerInside)
            {
                own.emplace (gate);
                EXPECT_TRUE (*own) << "the other callback is inside: the gate is still open";
            }

            gate.close();
            closed = true;
        }

        messageThread.join();
        EXPECT_FALSE (closedWhileInside.load());
    }

    // A callback that closes its own object's gate does not wait for itself.
    PX_CallbackGate gate;
    gate.open();
    {
        const PX_CallbackGate::Entry entry (gate);
        ASSERT_TRUE (entry);
        gate.close();
    }
    EXPECT_FALSE (PX_CallbackGate::Entry (gate));
}
