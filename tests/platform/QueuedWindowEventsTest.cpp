#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "platform/PX_QueuedWindowEvents.h"
#include "support/ProcessorHarness.h"
#include "support/WindowSystemSync.h"

namespace
{
    /** A window of the framework's own on the screen that counts the close requests it gets. */
    struct ClosableWindow : juce::Component
    {
        ClosableWindow()
        {
            setBounds (40, 40, 240, 160);
            addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
            setVisible (true);
        }

        ~ClosableWindow() override { removeFromDesktop(); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::darkgrey);
            ++paints;
        }

        void userTriedToCloseWindow() override { ++closeRequests; }

        bool keyPressed (const juce::KeyPress&) override
        {
            ++keyPresses;
            return true;
        }

        int closeRequests = 0;
        int keyPresses = 0;
        int paints = 0;
    };

    /** The window shown, with a watch that counts its checks, every event of the showing
        handled and every check it asked for run. */
    struct QueuedWindowEvents : ::testing::Test
    {
        void SetUp() override
        {
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                GTEST_SKIP() << "no display";

            window = std::make_unique<ClosableWindow>();
            watch = std::make_unique<PX_QueuedWindowEvents> ([this] { ++checks; });
            // The window's first picture sets its size hints again, which the window system
            // answers with events of its own.
            ASSERT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->paints > 0; }));
            ASSERT_TRUE (windowSystemSync::waitForEverythingSent());

            // A check that ran may have been followed by events read in meanwhile, and so by
            // another check: settled once a round of the queue passes without one.
            for (int seen = -1; seen != checks;)
            {
                seen = checks;
                ASSERT_TRUE (allPostedMessagesRun());
            }
        }

        void TearDown() override
        {
            watch.reset();
            window.reset();
        }

        /** The desktop's close request waits in the program's connection; then a call of the
            framework's that asks the window system something (the pointer's position) reads
            it in with its answer, before the loop has looked: nothing is left to read on the
            connection, so the loop alone would not see it until more traffic came. */
        void readCloseRequestInBehindTheLoop()
        {
            ASSERT_TRUE (windowSystemSync::sendCloseRequestAsTheDesktop (*window));
            juce::ignoreUnused (juce::Desktop::getMousePosition());
            ASSERT_EQ (window->closeRequests, 0);
        }

        /** A message posted now runs after every one posted before it. */
        static bool allPostedMessagesRun()
        {
            auto run = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([run] { *run = true; });
            return ProcessorHarness::pumpUntil ([run] { return *run; });
        }

        std::unique_ptr<ClosableWindow> window;
        std::unique_ptr<PX_QueuedWindowEvents> watch;
        int checks = 0;
    };

    /** Ticks on the framework's timer: the test's clock, in the ticks it waits for. */
    struct TickCounter : juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    };
}

TEST_F (QueuedWindowEvents, ACloseRequestReadInByACallOutsideTheLoopReachesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE (readCloseRequestInBehindTheLoop());
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->closeRequests == 1; }))
        << "the close request was not handed to the window";
    EXPECT_GE (checks, 1);
}

// A key typed while a call of the framework's reads the window system's answer: the key
// press read in with it reaches the window at once, not with the next mouse move.
TEST_F (QueuedWindowEvents, AKeyPressReadInByACallOutsideTheLoopReachesTheWindow)
{
    ASSERT_TRUE (windowSystemSync::sendKeyPressToTheWindow (*window));
    juce::ignoreUnused (juce::Desktop::getMousePosition());
    ASSERT_EQ (window->keyPresses, 0) << "handled before the call read it in";
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->keyPresses == 1; }))
        << "the key press was not handed to the window";
}

TEST_F (QueuedWindowEvents, LooksAtNothingWhileNoEventArrives)
{
    // Twenty ticks of a 20 ms timer, with the window shown and left alone: the message
    // thread may sleep through all of it as a plain window's does.
    const auto before = checks;
    TickCounter clock;
    clock.startTimer (20);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&clock] { return clock.ticks >= 20; }));
    clock.stopTimer();

    EXPECT_EQ (checks, before) << "the queue was looked at while no event arrived";

    // Still watching: an event read in behind the loop's back is handled at once.
    ASSERT_NO_FATAL_FAILURE (readCloseRequestInBehindTheLoop());
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window->closeRequests == 1; }));
}
