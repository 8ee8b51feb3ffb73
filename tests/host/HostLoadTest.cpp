#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include "host/HostPlugins.h"
#include "support/TestDeadline.h"

// Loads the built plug-in bundles with the framework's hosting classes and checks what a
// host sees of them: the name, MIDI in and out, and the automatable parameters.

namespace
{
    using hostPlugins::Format;

    void checkWhatTheHostSees (juce::AudioPluginInstance& plugin, const juce::PluginDescription& description)
    {
        EXPECT_EQ (description.name, juce::String ("HolvarinVST"));
        EXPECT_TRUE (description.isInstrument);
        EXPECT_TRUE (plugin.acceptsMidi());
        EXPECT_TRUE (plugin.producesMidi());

        const auto& parameters = plugin.getParameters();
        const int ours = juce::numElementsInArray (hostPlugins::parameterNames);

        ASSERT_GE (parameters.size(), ours);

        // Ours come in catalogue order. A wrapper may put its bypass parameter before them
        // (LV2 does); its hidden controller parameters follow them.
        int first = 0;
        while (first < parameters.size() && parameters[first]->getName (64) != hostPlugins::parameterNames[0])
        {
            EXPECT_TRUE (parameters[first]->getName (64).containsIgnoreCase ("bypass")) << parameters[first]->getName (64);
            ++first;
        }

        ASSERT_LE (first + ours, parameters.size());

        for (int i = 0; i < ours; ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (parameters[first + i]->getName (64), juce::String (hostPlugins::parameterNames[i]));
            EXPECT_TRUE (parameters[first + i]->isAutomatable());
        }
    }

    /** Moves the first host parameter (Os1Shape) as host automation does and runs blocks until
        the plug-in's controller for it comes out of its MIDI output; returns its value, -1 when
        none came. */
    int automateFirstParameterAndReadController (juce::AudioPluginInstance& plugin)
    {
        auto* shape = hostPlugins::find (plugin, "Os1Shape");

        if (shape == nullptr)
            return -2;

        plugin.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> audio (juce::jmax (2, plugin.getTotalNumOutputChannels()), 512);
        int found = -1;

        auto runBlock = [&] {
            audio.clear();
            juce::MidiBuffer midi;
            plugin.processBlock (audio, midi);
            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();
                if (message.isController() && message.getControllerNumber() == 17)
                    found = message.getControllerValue();
            }
        };

        for (int i = 0; i < 4; ++i)
        {
            runBlock();
            hostPlugins::pump (5);
        }

        shape->setValue (0.25f);

        for (int i = 0; i < 400 && found < 0; ++i)
        {
            runBlock();
            hostPlugins::pump (5);
        }

        plugin.releaseResources();
        return found;
    }
}

TEST (HostLoad, Vst3BundleLoadsAsAnInstrumentWithMidiAndItsParameters)
{
    ASSERT_TRUE (hostPlugins::bundle (Format::vst3).exists()) << hostPlugins::bundle (Format::vst3).getFullPathName();

    juce::PluginDescription description;
    auto plugin = hostPlugins::load (Format::vst3, 44100.0, &description);
    ASSERT_NE (plugin, nullptr);
    checkWhatTheHostSees (*plugin, description);

    // One block through the plug-in: it makes no audio and must not fail.
    plugin->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    audio.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (audio, midi);
    plugin->releaseResources();

    plugin.reset();
    hostPlugins::pump (20);
}

TEST (HostLoad, Lv2BundleLoadsAsAnInstrumentWithMidiAndItsParameters)
{
    ASSERT_TRUE (hostPlugins::bundle (Format::lv2).exists()) << hostPlugins::bundle (Format::lv2).getFullPathName();

    juce::PluginDescription description;
    auto plugin = hostPlugins::load (Format::lv2, 44100.0, &description);
    ASSERT_NE (plugin, nullptr);
    checkWhatTheHostSees (*plugin, description);

    plugin.reset();
    hostPlugins::pump (20);
}

TEST (HostLoad, ACopyInstalledInTheUsersHomeIsNeverLoadedInsteadOfTheBuilds)
{
    // A home holding an installed copy of each bundle, as "cmake --install" leaves one: the
    // same URI and the same files, linked, so that a loaded copy shows under its own path.
    const juce::TemporaryFile homeHolder;
    const auto home = homeHolder.getFile();
    for (const auto format : { Format::vst3, Format::lv2 })
    {
        const auto built = hostPlugins::bundle (format);
        const auto installed = home.getChildFile (format == Format::vst3 ? ".vst3" : ".lv2").getChildFile (built.getFileName());

        for (const auto& file : built.findChildFiles (juce::File::findFiles, true))
        {
            const auto copy = installed.getChildFile (file.getRelativePathFrom (built));
            ASSERT_TRUE (copy.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.createSymbolicLink (copy, true)) << copy.getFullPathName();
        }
    }

    // The loading tests again, in a test program started in that home.
    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { "/usr/bin/env", "HOME=" + home.getFullPathName(),
                                                juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                "--gtest_filter=HostLoad.*BundleLoads*" }));
    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (testDeadline::eventMs)) << output;
    EXPECT_EQ (run.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 2 tests")) << output;
}

TEST (HostLoad, AutomationReachesTheSynthesizerInBothFormats)
{
    for (const auto format : { Format::vst3, Format::lv2 })
    {
        SCOPED_TRACE (format == Format::vst3 ? "VST3" : "LV2");
        auto plugin = hostPlugins::load (format);
        ASSERT_NE (plugin, nullptr);

        // Os1Shape at a quarter of its range: controller 17, value 32, to the host's output.
        EXPECT_EQ (automateFirstParameterAndReadController (*plugin), 32);

        plugin.reset();
        hostPlugins::pump (20);
    }
}
