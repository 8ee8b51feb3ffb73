#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "host/HostPlugins.h"
#include "support/FrameworkAssertions.h"
#include "support/TestDeadline.h"

// A host may build or delete an instance on a worker thread of its own while its message
// thread (its window thread) waits for that worker. Once a window of the plug-in is open,
// the framework inside the plug-in runs the plug-in's messages on that very thread of the
// host, so an instance that waits for its message thread while it is built or deleted
// waits for a thread that waits for it: the host hangs for good.
//
// LV2 only: the framework's VST3 wrapper itself takes the message-thread lock on Linux when
// a host creates the component and when it disconnects it (its own smart pointer does), so
// a VST3 built or deleted on a worker while the host's message thread waits hangs in the
// framework, before and after the plug-in's part; VST3 has hosts do both on their message
// thread.

namespace
{
    using hostPlugins::Format;

    /** The test-wide deadline: far longer than building or deleting an instance takes on a
        loaded machine. */
    constexpr int hangBoundSeconds = testDeadline::eventSeconds;

    /** A window of the plug-in on the screen, as a host shows one. */
    struct OpenWindow
    {
        explicit OpenWindow (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
        {
            if (editor != nullptr)
            {
                editor->addToDesktop (0);
                editor->setVisible (true);
            }

            hostPlugins::pump (50);
        }

        ~OpenWindow()
        {
            editor.reset();
            hostPlugins::pump (20);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    /** Ends the test program with a message when the host's threads are still stuck after
        the bound: a hang must fail the run, not hold it. */
    class HangWatch
    {
    public:
        explicit HangWatch (const char* what)
            : watcher ([this, what] {
                  std::unique_lock<std::mutex> lock (mutex);

                  if (! done.wait_for (lock, std::chrono::seconds (hangBoundSeconds), [this] { return finished; }))
                  {
                      std::cerr << "HostThreads: " << what << " did not finish within " << hangBoundSeconds
                                << " s: the plug-in waits for the host's message thread, which waits for it." << std::endl;
                      std::abort();
                  }
              })
        {
        }

        ~HangWatch()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                finished = true;
            }

            done.notify_all();
            watcher.join();
        }

    private:
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::thread watcher;
    };

    /** Runs the work on a host's worker thread while the host's message thread waits for it.
        The worker takes the host's message-thread lock first, as a host does to work on a
        thread of its own; from then on the message thread stands still inside that lock
        until the work is done, like a window thread that waits for its loading thread. */
    template <typename Work>
    void onAWorkerWhileTheMessageThreadWaits (const char* what, Work&& work)
    {
        const HangWatch watch (what);
        std::atomic<bool> finished { false };

        std::thread worker ([&] {
            juce::Thread::setCurrentThreadName ("Host Worker");
            {
                const juce::MessageManagerLock hostLock;
                work();
            }
            finished.store (true);
        });

        while (! finished.load())
            hostPlugins::pump (1);

        worker.join();
    }

    /** The framework's LV2 host with its building step open to any thread, as a host that
        builds instances on a worker calls it. Made on the message thread, as a host makes its
        formats at start-up, and told where the build's bundle is. */
    struct WorkerBuilder final : juce::LV2PluginFormat
    {
        using juce::AudioPluginFormat::createPluginInstance;

        explicit WorkerBuilder (const juce::PluginDescription& d) : description (d)
        {
            searchPathsForPlugins (juce::FileSearchPath (hostPlugins::bundle (Format::lv2).getParentDirectory().getFullPathName()),
                                   false, false);
        }

        std::unique_ptr<juce::AudioPluginInstance> build()
        {
            std::unique_ptr<juce::AudioPluginInstance> built;
            createPluginInstance (description, 48000.0, 512, [&built] (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error) {
                EXPECT_TRUE (error.isEmpty()) << error;
                built = std::move (instance);
            });
            return built;
        }

        const juce::PluginDescription description;
    };
}

TEST (HostThreads, AnLv2IsBuiltAndDeletedOnAWorkerWhileTheHostsMessageThreadWaitsWithAWindowOpen)
{
    juce::PluginDescription description;
    auto shown = hostPlugins::load (Format::lv2, 48000.0, &description);
    ASSERT_NE (shown, nullptr);

    {
        // With its window open, the plug-in's messages run on the host's message thread.
        const OpenWindow window (*shown);
        ASSERT_NE (window.editor, nullptr);

        WorkerBuilder builder (description);
        std::unique_ptr<juce::AudioPluginInstance> second;
        onAWorkerWhileTheMessageThreadWaits ("building an instance", [&] { second = builder.build(); });
        ASSERT_NE (second, nullptr);

        // Whole: it saves its state, and what it posts to its message thread reaches it (an
        // LV2 host is told the ten values once it prepares the instance).
        juce::MemoryBlock state;
        second->getStateInformation (state);
        EXPECT_GT (state.getSize(), 20u);

        {
            const hostPlugins::ToldValues told (second);
            second->prepareToPlay (48000.0, 512);
            EXPECT_TRUE (hostPlugins::runBlocksUntil (*second, [&] { return told.allTenTold(); })) << "told " << hostPlugins::describe (told.get());
            second->releaseResources();
        }

        onAWorkerWhileTheMessageThreadWaits ("deleting an instance", [&] { second.reset(); });
        EXPECT_EQ (second, nullptr);
        hostPlugins::pump (50);
    }

    shown.reset();
    hostPlugins::pump (20);
}
