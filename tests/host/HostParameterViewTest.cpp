#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// What a host shows of the ten automation parameters, in both formats: at insert they stand
// where the active Single has them, and after the host restores a project they stand where
// the restored Single has them, without the host having to ask.

namespace
{
    const juce::File viewArtefacts (HOLVARIN_ARTEFACTS_DIR);

    const char* const viewParameterNames[] = { "Os1Shape", "Os1Pulswidth", "Os1WaveSel", "Os1Semitone", "Os1Keyfollow",
                                               "Os2Shape", "Os2Pulswidth", "Os2WaveSel", "Os2Semitone", "Os2Detune" };

    void viewPump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    std::unique_ptr<juce::AudioPluginInstance> viewLoad (bool lv2)
    {
        std::unique_ptr<juce::AudioPluginFormat> format;
        juce::String fileOrIdentifier;

        if (lv2)
        {
            format = std::make_unique<juce::LV2PluginFormat>();
            const auto folder = viewArtefacts.getChildFile ("LV2");
            for (auto& candidate : format->searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false))
                if (candidate.containsIgnoreCase ("HolvarinVST"))
                    fileOrIdentifier = candidate;
        }
        else
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            fileOrIdentifier = viewArtefacts.getChildFile ("VST3").getChildFile ("HolvarinVST.vst3").getFullPathName();
        }

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, fileOrIdentifier);

        if (found.isEmpty())
            return {};

        juce::String error;
        auto instance = format->createInstanceFromDescription (*found[0], 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    juce::AudioProcessorParameter* viewFind (juce::AudioPluginInstance& plugin, const char* name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    /** Runs audio blocks (which carry the host's and the plug-in's parameter messages in LV2)
        and the message loop until the condition holds; false when it never does. */
    bool viewRunUntil (juce::AudioPluginInstance& plugin, const std::function<bool()>& condition, int maxBlocks = 400)
    {
        juce::AudioBuffer<float> audio (juce::jmax (2, plugin.getTotalNumOutputChannels()), 512);

        for (int i = 0; i < maxBlocks; ++i)
        {
            audio.clear();
            juce::MidiBuffer midi;
            plugin.processBlock (audio, midi);
            viewPump (5);

            if (condition())
                return true;
        }

        return false;
    }

    bool isNear (float value, int midi) { return std::abs (value - (float) midi / 127.0f) < 0.5f / 127.0f; }
}

TEST (HostParameterView, FollowsTheActiveSingleAtInsertAndAfterARestoredProjectInBothFormats)
{
    for (const bool lv2 : { false, true })
    {
        SCOPED_TRACE (lv2 ? "LV2" : "VST3");

        // Inserted: every parameter stands at the fresh Single's value, its declared default.
        auto first = viewLoad (lv2);
        ASSERT_NE (first, nullptr);
        first->prepareToPlay (48000.0, 512);
        viewRunUntil (*first, [] { return false; }, 4);

        for (auto* name : viewParameterNames)
        {
            SCOPED_TRACE (name);
            auto* parameter = viewFind (*first, name);
            ASSERT_NE (parameter, nullptr);
            EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-4f);
        }

        auto* shape = viewFind (*first, "Os1Shape");
        EXPECT_TRUE (isNear (shape->getValue(), 64)) << shape->getValue();

        // The host moves Os1Shape to a quarter; the active Single takes it, and so the project.
        juce::MemoryBlock untouched, saved;
        first->getStateInformation (untouched);
        shape->setValue (0.25f);
        ASSERT_TRUE (viewRunUntil (*first, [&] {
            saved.reset();
            first->getStateInformation (saved);
            return saved != untouched;
        })) << "the automated value reaches the saved state";

        first->releaseResources();
        first.reset();
        viewPump (20);

        // The project reopens in a fresh instance: the host's view follows the restored Single.
        auto second = viewLoad (lv2);
        ASSERT_NE (second, nullptr);
        second->prepareToPlay (48000.0, 512);
        viewRunUntil (*second, [] { return false; }, 4);
        second->setStateInformation (saved.getData(), (int) saved.getSize());

        auto* restored = viewFind (*second, "Os1Shape");
        ASSERT_NE (restored, nullptr);
        EXPECT_TRUE (viewRunUntil (*second, [&] { return isNear (restored->getValue(), 32); }))
            << "the host shows " << restored->getValue();

        // The others still stand at the fresh Single's values.
        for (auto* name : viewParameterNames)
        {
            if (juce::String (name) == "Os1Shape")
                continue;

            SCOPED_TRACE (name);
            auto* parameter = viewFind (*second, name);
            EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-4f);
        }

        second->releaseResources();
        second.reset();
        viewPump (20);
    }
}
