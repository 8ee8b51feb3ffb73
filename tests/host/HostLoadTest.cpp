#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <vector>

#include "support/FrameworkAssertions.h"

// Loads the built plug-in bundles with the framework's hosting classes and checks what a
// host sees of them: the name, MIDI in and out, and the automatable parameters.

namespace
{
    const juce::File artefacts (HOLVARIN_ARTEFACTS_DIR);

    const char* const hostParameterNames[] = { "Os1Shape", "Os1Pulswidth", "Os1WaveSel", "Os1Semitone", "Os1Keyfollow",
                                               "Os2Shape", "Os2Pulswidth", "Os2WaveSel", "Os2Semitone", "Os2Detune" };

    std::unique_ptr<juce::AudioPluginInstance> loadFirst (juce::AudioPluginFormat& format, const juce::String& fileOrIdentifier,
                                                          juce::PluginDescription& description)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, fileOrIdentifier);

        if (found.isEmpty())
            return {};

        description = *found[0];
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 44100.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    void checkWhatTheHostSees (juce::AudioPluginInstance& plugin, const juce::PluginDescription& description)
    {
        EXPECT_EQ (description.name, juce::String ("HolvarinVST"));
        EXPECT_TRUE (description.isInstrument);
        EXPECT_TRUE (plugin.acceptsMidi());
        EXPECT_TRUE (plugin.producesMidi());

        const auto& parameters = plugin.getParameters();
        const int ours = juce::numElementsInArray (hostParameterNames);

        ASSERT_GE (parameters.size(), ours);

        // Ours come in catalogue order. A wrapper may put its bypass parameter before them
        // (LV2 does); its hidden controller parameters follow them.
        int first = 0;
        while (first < parameters.size() && parameters[first]->getName (64) != hostParameterNames[0])
        {
            EXPECT_TRUE (parameters[first]->getName (64).containsIgnoreCase ("bypass")) << parameters[first]->getName (64);
            ++first;
        }

        ASSERT_LE (first + ours, parameters.size());

        for (int i = 0; i < ours; ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (parameters[first + i]->getName (64), juce::String (hostParameterNames[i]));
            EXPECT_TRUE (parameters[first + i]->isAutomatable());
        }
    }

    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (juce::PluginDescription& description)
    {
        const auto bundle = artefacts.getChildFile ("LV2").getChildFile ("HolvarinVST.lv2");
        juce::LV2PluginFormat format;
        const auto uris = format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        for (auto& candidate : uris)
            if (candidate.containsIgnoreCase ("HolvarinVST"))
                return loadFirst (format, candidate, description);
        return {};
    }

    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (juce::PluginDescription& description)
    {
        juce::VST3PluginFormat format;
        return loadFirst (format, artefacts.getChildFile ("VST3").getChildFile ("HolvarinVST.vst3").getFullPathName(), description);
    }

    /** Moves the first host parameter (Os1Shape) as host automation does and runs blocks until
        the plug-in's controller for it comes out of its MIDI output; returns its value, -1 when
        none came. */
    int automateFirstParameterAndReadController (juce::AudioPluginInstance& plugin)
    {
        juce::AudioProcessorParameter* shape = nullptr;
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == "Os1Shape")
                shape = parameter;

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
            pump (5);
        }

        shape->setValue (0.25f);

        for (int i = 0; i < 400 && found < 0; ++i)
        {
            runBlock();
            pump (5);
        }

        plugin.releaseResources();
        return found;
    }
}

TEST (HostLoad, Vst3BundleLoadsAsAnInstrumentWithMidiAndItsParameters)
{
    const auto bundle = artefacts.getChildFile ("VST3").getChildFile ("HolvarinVST.vst3");
    ASSERT_TRUE (bundle.exists()) << bundle.getFullPathName();

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    auto plugin = loadFirst (format, bundle.getFullPathName(), description);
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
    pump (20);
}

TEST (HostLoad, Lv2BundleLoadsAsAnInstrumentWithMidiAndItsParameters)
{
    const auto bundle = artefacts.getChildFile ("LV2").getChildFile ("HolvarinVST.lv2");
    ASSERT_TRUE (bundle.exists()) << bundle.getFullPathName();

    // LV2 plug-ins are found by searching their folder and named by URI.
    juce::LV2PluginFormat format;
    const auto uris = format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
    juce::String uri;
    for (auto& candidate : uris)
        if (candidate.containsIgnoreCase ("HolvarinVST"))
            uri = candidate;
    ASSERT_TRUE (uri.isNotEmpty()) << uris.joinIntoString (", ");

    juce::PluginDescription description;
    auto plugin = loadFirst (format, uri, description);
    ASSERT_NE (plugin, nullptr);
    checkWhatTheHostSees (*plugin, description);

    plugin.reset();
    pump (20);
}

TEST (HostLoad, AutomationReachesTheSynthesizerInBothFormats)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<juce::AudioPluginInstance> (juce::PluginDescription&)>>> formats {
        { "VST3", loadVst3 },
        { "LV2", loadLv2 },
    };

    for (const auto& [name, load] : formats)
    {
        SCOPED_TRACE (name);
        juce::PluginDescription description;
        auto plugin = load (description);
        ASSERT_NE (plugin, nullptr);

        // Os1Shape at a quarter of its range: controller 17, value 32, to the host's output.
        EXPECT_EQ (automateFirstParameterAndReadController (*plugin), 32);

        plugin.reset();
        pump (20);
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    FrameworkAssertionsFailTests assertions;
    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    if (assertions.getNumOutsideTests() > 0)
    {
        std::cerr << assertions.getNumOutsideTests() << " framework assertion(s) outside any test" << std::endl;
        return 1;
    }

    return result;
}
