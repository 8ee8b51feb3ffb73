#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

/** What every host test shares: the build's plug-in bundles loaded as a host loads them,
    the ten automation parameters by name, and the loop that carries the messages between
    host and plug-in. Message thread only. */
namespace hostPlugins
{
    enum class Format
    {
        vst3,
        lv2
    };

    /** The ten automation parameters, in the order the host sees them. */
    extern const char* const parameterNames[10];

    /** Each one's real range, the numbers of the window's value field, which an LV2 host is
        given; a wave selector, whose every value has a name, keeps 0 to 1. In the order of
        parameterNames. */
    struct RealRange
    {
        float minimum, maximum;

        /** The real value of a host value (0 to 1). */
        float of (float hostValue) const noexcept { return minimum + hostValue * (maximum - minimum); }
    };
    extern const RealRange realRanges[10];

    /** The build's bundle of that format. */
    juce::File bundle (Format format);

    /** Loads the build's bundle of that format as a host does, and checks that the plug-in
        library now in the process is the build's and no installed copy. Null (with the
        failure added to the test) when it cannot be loaded. */
    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate = 48000.0,
                                                     juce::PluginDescription* description = nullptr);

    /** The files of the plug-in libraries loaded in this process. */
    juce::StringArray loadedPluginLibraries();

    juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, const char* name);

    /** Runs the message loop for that long. */
    void pump (int ms);

    /** Runs audio blocks (which carry the host's and the plug-in's parameter messages in LV2)
        and the message loop until the condition holds; false when it never does. */
    bool runBlocksUntil (juce::AudioPluginInstance& plugin, const std::function<bool()>& condition, int maxBlocks = 2000);

    /** "name = value, ..." of those values, or "nothing". */
    juce::String describe (const std::map<juce::String, float>& values);

    /** The values the plug-in told its host, by parameter name: the framework's host hands
        each one it receives to the parameter's listeners, on whatever thread it arrives.
        Listens through the instance's owner, so that an instance deleted while this still
        listens fails the test by name instead of leaving it to reach freed parameters. */
    class ToldValues final : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit ToldValues (std::unique_ptr<juce::AudioPluginInstance>& instance);
        ~ToldValues() override;

        std::map<juce::String, float> get() const;
        void clear();

        /** True once every one of the ten was told since the start or the last clear(). */
        bool allTenTold() const;

    private:
        void parameterValueChanged (int index, float value) override;
        void parameterGestureChanged (int, bool) override {}

        std::unique_ptr<juce::AudioPluginInstance>& owner;
        juce::Array<juce::AudioProcessorParameter*> parameters;
        juce::CriticalSection lock;
        std::map<juce::String, float> told;
    };

    /** Until the plug-in's saved state differs from that one (an automated value reached it). */
    bool runUntilStateDiffersFrom (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& other, juce::MemoryBlock& now,
                                   int maxBlocks = 2000);
}
