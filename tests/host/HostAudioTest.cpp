#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/HostPlugins.h"

// The plug-in makes no sound, so whatever a host's buffers held before a block, it hears
// silence after it: a host hands the plug-in buffers that still hold the last block's audio
// or its own scratch, and a plug-in that leaves them alone plays that back, loud.

namespace
{
    using hostPlugins::Format;

    /** The largest magnitude in the buffer, and whether every sample is exactly zero. */
    struct Peak
    {
        float largest = 0.0f;
        int nonZero = 0;
    };

    Peak peakOf (const juce::AudioBuffer<float>& audio)
    {
        Peak peak;

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        {
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const auto sample = audio.getSample (channel, i);

                if (sample != 0.0f)
                {
                    ++peak.nonZero;
                    peak.largest = std::isfinite (sample) ? juce::jmax (peak.largest, std::abs (sample)) : INFINITY;
                }
            }
        }

        return peak;
    }

    /** A host buffer for the plug-in's channels, full of what a host leaves in it. */
    juce::AudioBuffer<float> prefilledBuffer (juce::AudioPluginInstance& plugin, int numSamples)
    {
        juce::AudioBuffer<float> audio (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), numSamples);

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < numSamples; ++i)
                audio.setSample (channel, i, 0.5f);

        return audio;
    }
}

TEST (HostAudio, EveryBlockComesBackSilentAtEveryRateAndBlockSizeBypassedOrNotInBothFormats)
{
    constexpr int maxBlock = 1024;

    for (const auto format : { Format::vst3, Format::lv2 })
    {
        SCOPED_TRACE (format == Format::vst3 ? "VST3" : "LV2");
        auto plugin = hostPlugins::load (format, 44100.0);
        ASSERT_NE (plugin, nullptr);
        EXPECT_GE (plugin->getTotalNumOutputChannels(), 1) << "a host gives an instrument an output to play";

        for (const double rate : { 44100.0, 48000.0, 96000.0 })
        {
            plugin->prepareToPlay (rate, maxBlock);

            for (const int numSamples : { 1, 32, 100, 512, maxBlock })
            {
                for (const bool bypassed : { false, true })
                {
                    SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (numSamples) + " samples"
                                  + (bypassed ? ", bypassed" : ""));

                    // Twice: a second block finds whatever the first one left in the wrapper.
                    for (int block = 0; block < 2; ++block)
                    {
                        auto audio = prefilledBuffer (*plugin, numSamples);
                        juce::MidiBuffer midi;
                        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

                        if (bypassed)
                            plugin->processBlockBypassed (audio, midi);
                        else
                            plugin->processBlock (audio, midi);

                        const auto peak = peakOf (audio);
                        EXPECT_EQ (peak.nonZero, 0) << "peak " << peak.largest << " in block " << block;
                    }
                }
            }

            plugin->releaseResources();
        }

        plugin.reset();
        hostPlugins::pump (20);
    }
}
