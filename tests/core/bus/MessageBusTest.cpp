#include <JuceHeader.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

#include "core/bus/PX_HelpIndexBroadcaster.h"
#include "core/bus/PX_IndexUsageBroadcaster.h"
#include "core/bus/PX_MessageBroadcaster.h"
#include "support/ProcessorHarness.h"

namespace
{
    /** Records every callback as one line of text, in delivery order. */
    struct RecordingListener : PX_MessageListener
    {
        explicit RecordingListener (juce::String n = {}) : name (std::move (n)) {}

        void actionMessageCallback (void* p, int a, int b) override { add ("action " + juce::String (p == nullptr ? "null" : "ptr") + " " + juce::String (a) + " " + juce::String (b)); }
        void controllerMessageCallback (int a, int b, int c) override { add ("controller " + juce::String (a) + " " + juce::String (b) + " " + juce::String (c)); }
        void textMessageCallback (const juce::String& t) override { add ("text " + t); }
        void doubleValueMessageCallback (double v) override { add ("double " + juce::String (v)); }
        void intValueMessageCallback (int v) override { add ("int " + juce::String (v)); }
        void boolMessageCallback (bool v) override { add ("bool " + juce::String ((int) v)); }
        void midiActivityMessageCallback (float i, float o, const juce::String& t) override { add ("midi " + juce::String (i) + " " + juce::String (o) + " " + t); }
        void meterMessageCallback (int p, float l) override { add ("meter " + juce::String (p) + " " + juce::String (l)); }

        void add (const juce::String& line)
        {
            received.add (name + line);
            if (order != nullptr) order->add (name);
        }

        juce::String name;
        juce::StringArray received;
        juce::StringArray* order = nullptr;
    };
}

TEST (MessageBus, DeliversEveryMessageKindOnTheMessageThread)
{
    PX_MessageBroadcaster bus;
    RecordingListener listener;
    bus.addMessageListener (&listener);

    bus.sendActionMessage (nullptr, 1, 2);
    bus.sendControllerMessage (10, 2, 114);
    bus.sendTextMessage ("hello");
    bus.sendDoubleValueMessage (0.5);
    bus.sendIntValueMessage (37);
    bus.sendBoolMessage (true);
    bus.sendMidiActivityMessage (1.0f, 0.0f, "[MIDI IN] x");
    bus.sendSetMeterMessage (3, 1.0f);
    EXPECT_TRUE (listener.received.isEmpty());   // nothing is called directly

    ProcessorHarness::pump (20);
    EXPECT_EQ (listener.received, juce::StringArray ({ "action null 1 2", "controller 10 2 114", "text hello", "double 0.5",
                                                       "int 37", "bool 1", "midi 1 0 [MIDI IN] x", "meter 3 1" }));
    bus.removeMessageListener (&listener);
}

TEST (MessageBus, WithoutListenersPostsNothingAndANullListenerIsNeverCalled)
{
    PX_MessageBroadcaster bus;
    bus.sendTextMessage ("nobody");
    bus.addMessageListener (nullptr);
    bus.sendTextMessage ("still nobody");

    RecordingListener listener;
    bus.addMessageListener (&listener);
    bus.sendIntValueMessage (3);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! listener.received.isEmpty(); }));
    EXPECT_EQ (listener.received, juce::StringArray ({ "int 3" })) << "nothing sent before it was registered";
    bus.removeMessageListener (&listener);
}

TEST (MessageBus, DuplicateRegistrationCountsOnce)
{
    PX_MessageBroadcaster bus;
    RecordingListener listener;
    bus.addMessageListener (&listener);
    bus.addMessageListener (&listener);

    bus.sendIntValueMessage (1);
    ProcessorHarness::pump (10);
    EXPECT_EQ (listener.received.size(), 1);

    // Messages are delivered in the order they were posted: once a witness has its message,
    // the one sent before it would have arrived too.
    bus.removeMessageListener (&listener);
    RecordingListener witness;
    bus.addMessageListener (&witness);
    bus.sendIntValueMessage (2);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! witness.received.isEmpty(); }));
    bus.removeMessageListener (&witness);
    EXPECT_EQ (listener.received.size(), 1) << "one removal ends the registration";
    bus.removeMessageListener (&listener);   // not registered: nothing happens
}

TEST (MessageBus, DropsMessagesOfRemovedListenersAndDestroyedSenders)
{
    RecordingListener removed, orphan;

    PX_MessageBroadcaster bus;
    bus.addMessageListener (&removed);
    bus.sendTextMessage ("late");
    bus.removeMessageListener (&removed);

    {
        PX_MessageBroadcaster shortLived;
        shortLived.addMessageListener (&orphan);
        shortLived.sendTextMessage ("from the dead");
    }

    ProcessorHarness::pump (20);
    EXPECT_TRUE (removed.received.isEmpty());
    EXPECT_TRUE (orphan.received.isEmpty());
}

TEST (MessageBus, AMessageOnItsWayIsDeliveredOnlyWhileTheGateIsOpen)
{
    // The owner of a bus that a host deletes on its own thread closes the gate first: what
    // was sent before, and is still on its way, must not reach a listener after that.
    PX_CallbackGate gate;
    PX_MessageBroadcaster bus;
    RecordingListener listener;
    bus.addMessageListener (&listener);

    // A message on an ungated bus arrives after everything posted before it.
    PX_MessageBroadcaster witnessBus;
    RecordingListener witness;
    witnessBus.addMessageListener (&witness);
    const auto deliverAllPosted = [&] {
        witness.received.clear();
        witnessBus.sendIntValueMessage (0);
        return ProcessorHarness::pumpUntil ([&] { return ! witness.received.isEmpty(); });
    };

    gate.open();
    bus.setDeliveryGate (gate.getToken());
    bus.sendTextMessage ("open");
    ASSERT_TRUE (deliverAllPosted());
    EXPECT_EQ (listener.received, juce::StringArray ({ "text open" }));

    // Closed after the send, before the delivery.
    bus.sendTextMessage ("sent while open");
    bus.sendSetMeterMessage (2, 1.0f);
    gate.close();
    ASSERT_TRUE (deliverAllPosted());
    EXPECT_EQ (listener.received, juce::StringArray ({ "text open" }));

    // A gate given after the send holds back what is still on its way as well.
    PX_CallbackGate closedGate;
    PX_MessageBroadcaster lateGated;
    RecordingListener lateListener;
    lateGated.addMessageListener (&lateListener);
    lateGated.sendTextMessage ("before the gate");
    lateGated.setDeliveryGate (closedGate.getToken());
    ASSERT_TRUE (deliverAllPosted());
    EXPECT_TRUE (lateListener.received.isEmpty());

    lateGated.removeMessageListener (&lateListener);
    witnessBus.removeMessageListener (&witness);
    bus.removeMessageListener (&listener);
}

TEST (MessageBus, ListenersOfOneSendAreServedFromTheEndOfTheSortedSet)
{
    RecordingListener pair[2] { RecordingListener ("a"), RecordingListener ("b") };
    juce::StringArray order;
    for (auto& l : pair)
        l.order = &order;

    PX_MessageBroadcaster bus;
    bus.addMessageListener (&pair[0]);
    bus.addMessageListener (&pair[1]);
    bus.sendIntValueMessage (1);
    bus.sendIntValueMessage (2);
    ProcessorHarness::pump (20);

    // &pair[1] sorts after &pair[0], so it is served first; one listener keeps send order.
    EXPECT_EQ (order, juce::StringArray ({ "b", "a", "b", "a" }));
    EXPECT_EQ (pair[0].received, juce::StringArray ({ "aint 1", "aint 2" }));
    bus.removeMessageListener (&pair[0]);
    bus.removeMessageListener (&pair[1]);
}

TEST (MessageBus, AFloodOfMeterSendsPostsOneMessageAPartWhichCarriesTheLatestLevel)
{
    // A host's automation or a synthesizer's controllers light a part's meter with every
    // event, far faster than the message thread takes one message each.
    RecordingListener pair[2] { RecordingListener ("a"), RecordingListener ("b") };
    PX_MessageBroadcaster bus;
    bus.addMessageListener (&pair[0]);
    bus.addMessageListener (&pair[1]);

    // Posted messages arrive in order: once a marker is in, everything sent before it is.
    auto deliverUpTo = [&] (int marker, std::initializer_list<RecordingListener*> registered) {
        bus.sendIntValueMessage (marker);
        return ProcessorHarness::pumpUntil ([&] {
            return std::all_of (registered.begin(), registered.end(), [&] (auto* l) { return l->received.contains (l->name + "int " + juce::String (marker)); });
        });
    };

    for (int i = 0; i < 10000; ++i)
    {
        bus.sendSetMeterMessage (3, i == 9999 ? 1.0f : 0.5f);
        bus.sendSetMeterMessage (5, 0.25f);
    }

    ASSERT_TRUE (deliverUpTo (1, { &pair[0], &pair[1] }));
    ASSERT_EQ (pair[0].received.size(), 3) << "one message a part and listener";
    EXPECT_EQ (pair[0].received, juce::StringArray ({ "ameter 3 1", "ameter 5 0.25", "aint 1" }));
    EXPECT_EQ (pair[1].received, juce::StringArray ({ "bmeter 3 1", "bmeter 5 0.25", "bint 1" }));

    // Once they are gone, delivered or dropped for a listener that left, a send posts again.
    bus.sendSetMeterMessage (5, 0.75f);
    bus.removeMessageListener (&pair[1]);
    ASSERT_TRUE (deliverUpTo (2, { &pair[0] }));
    bus.addMessageListener (&pair[1]);
    bus.sendSetMeterMessage (5, 0.5f);
    ASSERT_TRUE (deliverUpTo (3, { &pair[0], &pair[1] }));
    EXPECT_EQ (pair[0].received, juce::StringArray ({ "ameter 3 1", "ameter 5 0.25", "aint 1", "ameter 5 0.75", "aint 2", "ameter 5 0.5", "aint 3" }));
    EXPECT_EQ (pair[1].received, juce::StringArray ({ "bmeter 3 1", "bmeter 5 0.25", "bint 1", "bmeter 5 0.5", "bint 3" }));

    bus.removeMessageListener (&pair[0]);
    bus.removeMessageListener (&pair[1]);
}

TEST (MessageBusConcurrency, SendsFromManyThreadsAllArrive)
{
    PX_MessageBroadcaster bus;
    RecordingListener listener;
    bus.addMessageListener (&listener);

    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back ([&bus, t] { for (int i = 0; i < 100; ++i) bus.sendIntValueMessage (t * 1000 + i); });
    for (auto& s : senders)
        s.join();

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return listener.received.size() == 400; }));
    bus.removeMessageListener (&listener);
}

TEST (HelpIndexBroadcaster, SendsAtMostOncePer100Milliseconds)
{
    struct Control : PX_HelpIndexBroadcaster
    {
        juce::uint32 now = 5000;
        juce::uint32 getMillisecondCounter() const override { return now; }
    } control;
    RecordingListener listener;
    control.addHelpIndexListener (&listener);
    control.setHelpIndex (37);

    control.sendHelpTextIndex();
    control.now += 50;
    control.sendHelpTextIndex (12); // within 100 ms of the last send: dropped
    control.now += 50;
    control.sendHelpTextIndex (13); // exactly 100 ms: still dropped
    control.now += 51;
    control.sendHelpTextIndex (14);

    // Posted messages arrive in order, so a dropped one would have come before the last.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return listener.received.size() >= 2; }));
    EXPECT_EQ (listener.received, juce::StringArray ({ "int 37", "int 14" }));
    control.removeHelpIndexListener (&listener);
}

TEST (IndexUsageBroadcaster, AnnouncesAContinuousMoveOnceAndAgainAfterAPause)
{
    struct Checker : PX_IndexUsageBroadcaster
    {
        Checker() : PX_IndexUsageBroadcaster (150) {}
        juce::uint32 now = 7000;
        juce::uint32 getMillisecondCounter() const override { return now; }
    } checker;
    RecordingListener listener;
    checker.addMessageListener (&listener);

    // A move every 20 ms for 300 ms is one burst, however long the whole move lasts.
    for (int i = 0; i < 15; ++i)
    {
        checker.recordIndexUsage (10, 1, 114);
        checker.now += 20;
    }

    checker.now += 200;
    checker.recordIndexUsage (11, 0, 0);

    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return listener.received.size() >= 2; }));
    EXPECT_EQ (listener.received, juce::StringArray ({ "controller 10 1 114", "controller 11 0 0" }));
    checker.removeMessageListener (&listener);
}
