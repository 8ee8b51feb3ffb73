// The part meter messages of the host's notes: how many the message thread gets while a
// window is open.

#include <gtest/gtest.h>

#include <functional>

#include "controls/values/PX_HorizontalMeter.h"
#include "core/bus/PX_MessageListener.h"
#include "editor/WindowFixture.h"
#include "editor/lists/PX_ProgramManagerContainer.h"
#include "midi/PX_MidiInput.h"
#include "support/ComponentLookup.h"
#include "support/QueueBarrier.h"
#include "support/TestDeadline.h"

namespace
{
    /** The first part's meter beside the window's Multipart list; null when there is none. */
    PX_HorizontalMeter* firstPartMeter (juce::Component& window)
    {
        for (auto* container : componentLookup::findAll<PX_ProgramManagerContainer> (window))
        {
            const auto meters = componentLookup::findAll<PX_HorizontalMeter> (*container);

            if (meters.size() == 16)
                return meters[0];
        }

        return nullptr;
    }

    /** A listener on the instance's bus beside the window's, as a second window's list is:
        it counts the first part's meter messages and may act inside one. */
    struct CountingMeterListener : PX_MessageListener
    {
        explicit CountingMeterListener (IfcAppManager& m) : manager (m) { manager.addMessageListenerToAppManager (this); }
        ~CountingMeterListener() override { manager.removeMessageListenerFromAppManager (this); }

        void meterMessageCallback (int part, float) override
        {
            if (part != 0)
                return;

            ++received;

            if (onMessage)
                onMessage();
        }

        IfcAppManager& manager;
        int received = 0;
        std::function<void()> onMessage;
    };

    /** One block of the host with a note on the first part's channel, on its way through the
        host input's thread and the value queue until the meter's send is done. Runs no
        message loop. */
    bool playHostNote (WindowFixture& f, int key)
    {
        auto& hostInput = *f.ifc().getMidiDeviceManager().getHostInput();
        juce::String before, now;
        hostInput.getStatusInformation (before);

        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        const int channel = f.manager().getMidiChannelFromOneBasedMultipart (1) + 1;
        midi.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100), 0);
        f.processor().processBlock (audio, midi);

        // The host input's status changes once its thread has offered the note to the queue.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;

        do
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::Thread::yield();
            hostInput.getStatusInformation (now);
        } while (now == before);

        return queueBarrier::waitUntilHandled (*f.manager().getValueQueue());
    }
}

// Each listener of the instance's bus (the window's list, a second window's) gets one meter
// message of a part at a time: a note that comes while the part's messages are still on their
// way (here: between two listeners' deliveries) only changes the level they carry. Were each
// note to post again once the first listener had its message, a flood of host notes would pile
// up messages on the message thread faster than it takes them.
TEST (WindowMeters, ANoteWhileThePartsMeterMessagesAreOnTheirWayPostsNoMore)
{
    WindowFixture f (1);
    f.processor().setRateAndBufferSizeDetails (48000.0, 512);
    ASSERT_NE (firstPartMeter (f.window()), nullptr) << "the window shows the part meters";

    CountingMeterListener first (f.manager()), second (f.manager());
    bool secondNotePlayed = false, secondNoteHandled = false;

    // Whichever listener gets its message second plays the next note: by then one message
    // of the note before is delivered, and at least one (its own) is still on its way.
    const auto playInsideTheSecondDelivery = [&] {
        if (first.received + second.received == 2 && ! secondNotePlayed)
        {
            secondNotePlayed = true;
            secondNoteHandled = playHostNote (f, 61);
        }
    };
    first.onMessage = playInsideTheSecondDelivery;
    second.onMessage = playInsideTheSecondDelivery;

    ASSERT_TRUE (playHostNote (f, 60));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return secondNotePlayed; }));
    EXPECT_TRUE (secondNoteHandled);
    ProcessorHarness::pump (20);

    EXPECT_EQ (first.received, 1);
    EXPECT_EQ (second.received, 1);
}
