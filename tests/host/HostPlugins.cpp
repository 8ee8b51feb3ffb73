/*
 * Turns a plug-in bundle into a running instance and drives it from a test without an audio
 * device. load() asks the format for a description, creates the instance and checks which library
 * the process mapped. After that the caller alternates audio and messages through
 * runBlocksUntil(), on which runUntilStateDiffersFrom() builds. ToldValues listens beside that
 * loop and gathers the values by name under a lock, since they may arrive on another thread. It
 * must be destroyed before the instance it listens to.
 */
#include "host/HostPlugins.h"

#include <link.h>

#include <algorithm>

namespace hostPlugins
{
    namespace
    {
        const juce::File artefacts (HOLVARIN_ARTEFACTS_DIR);

        // An empty result means that no LV2 candidate matched; load() then skips the scan and
        // reports the missing plug-in. For VST3 the bundle's path itself is the identifier.
        juce::String findIdentifier (juce::AudioPluginFormat& format, Format kind)
        {
            if (kind == Format::vst3)
                return bundle (kind).getFullPathName();

            // LV2 plug-ins are found by searching their folder and named by URI.
            for (auto& candidate : format.searchPathsForPlugins (juce::FileSearchPath (bundle (kind).getParentDirectory().getFullPathName()),
                                                                 false, false))
                if (candidate.containsIgnoreCase ("HolvarinVST"))
                    return candidate;

            return {};
        }
    }

    const char* const parameterNames[10] = { "Os1Shape", "Os1Pulswidth", "Os1WaveSel", "Os1Semitone", "Os1Keyfollow",
                                             "Os2Shape", "Os2Pulswidth", "Os2WaveSel", "Os2Semitone", "Os2Detune" };

    // Matched to parameterNames by index, so both arrays must change together. For Os1Semitone,
    // index 3, a host value of 0.25 gives -48 + 0.25 * 96 = -24.
    const RealRange realRanges[10] = { { 0, 127 }, { 0, 127 }, { 0, 1 }, { -48, 48 }, { -64, 63 }, { 0, 127 }, { 0, 127 }, { 0, 1 }, { -48, 48 }, { 0, 127 } };

    juce::File bundle (Format format)
    {
        return format == Format::vst3 ? artefacts.getChildFile ("VST3").getChildFile ("HolvarinVST.vst3")
                                      : artefacts.getChildFile ("LV2").getChildFile ("HolvarinVST.lv2");
    }

    std::unique_ptr<juce::AudioPluginInstance> load (Format kind, double sampleRate, juce::PluginDescription* description)
    {
        std::unique_ptr<juce::AudioPluginFormat> format;

        if (kind == Format::vst3)
            format = std::make_unique<juce::VST3PluginFormat>();
        else
            format = std::make_unique<juce::LV2PluginFormat>();

        const auto identifier = findIdentifier (*format, kind);
        juce::OwnedArray<juce::PluginDescription> found;

        if (identifier.isNotEmpty())
            format->findAllTypesForFile (found, identifier);

        if (found.isEmpty())
        {
            ADD_FAILURE() << "no plug-in in " << bundle (kind).getFullPathName();
            return {};
        }

        juce::String error;
        // A failed creation is recorded but does not return early: the library check below still
        // runs and the caller gets null.
        auto instance = format->createInstanceFromDescription (*found[0], sampleRate, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;

        if (description != nullptr)
            *description = *found[0];

        // A host that finds a copy installed for the user first would test that copy.
        for (const auto& library : loadedPluginLibraries())
            EXPECT_TRUE (juce::File (library).isAChildOf (artefacts)) << "an installed copy is loaded: " << library;

        return instance;
    }

    juce::StringArray loadedPluginLibraries()
    {
        juce::StringArray libraries;
        // The callback is a plain function pointer and can capture nothing, so the array travels
        // through the data argument.
        dl_iterate_phdr (
            [] (dl_phdr_info* info, size_t, void* data) {
                const juce::String name (info->dlpi_name);
                const auto file = name.fromLastOccurrenceOf ("/", false, false);

                // The VST3's "HolvarinVST.so", the LV2's "libHolvarinVST.so".
                if (file.endsWith (".so") && file.contains ("HolvarinVST"))
                    static_cast<juce::StringArray*> (data)->addIfNotAlreadyThere (name);

                // Zero keeps the walk going; any other value would end it at this library.
                return 0;
            },
            &libraries);
        return libraries;
    }

    juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, const char* name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // The condition is tested after each block, never before the first. One that always returns
    // false therefore runs exactly maxBlocks blocks, which is how a test lets the plug-in settle.
    // The plug-in must already be prepared for blocks of 512 samples.
    bool runBlocksUntil (juce::AudioPluginInstance& plugin, const std::function<bool()>& condition, int maxBlocks)
    {
        juce::AudioBuffer<float> audio (juce::jmax (2, plugin.getTotalNumOutputChannels()), 512);

        for (int i = 0; i < maxBlocks; ++i)
        {
            // The buffer is reused, so without this the last block's output would be fed back as
            // input.
            audio.clear();
            juce::MidiBuffer midi;
            plugin.processBlock (audio, midi);
            pump (5);

            if (condition())
                return true;
        }

        return false;
    }

    bool runUntilStateDiffersFrom (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& other, juce::MemoryBlock& now, int maxBlocks)
    {
        return runBlocksUntil (
            plugin,
            [&] {
                // Refilled after every block, so on success it holds the very state that differed,
                // and on a timeout the last one read.
                now.reset();
                plugin.getStateInformation (now);
                return now != other;
            },
            maxBlocks);
    }

    // Keeps a reference to the caller's pointer, not the instance: that variable must outlive this
    // object and must not be null here.
    ToldValues::ToldValues (std::unique_ptr<juce::AudioPluginInstance>& instance) : owner (instance)
    {
        parameters = owner->getParameters();
        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    ToldValues::~ToldValues()
    {
        // The parameters went with the instance: there is nothing left to stop listening to.
        if (owner == nullptr)
        {
            ADD_FAILURE() << "the plug-in instance was deleted while its told values were still listened to";
            return;
        }

        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    void ToldValues::parameterValueChanged (int index, float value)
    {
        const juce::ScopedLock sl (lock);
        // A later value for the same name replaces the earlier one.
        told[parameters[index]->getName (64)] = value;
    }

    std::map<juce::String, float> ToldValues::get() const
    {
        // The copy is made under the lock, so callers can read it while new values arrive.
        const juce::ScopedLock sl (lock);
        return told;
    }

    void ToldValues::clear()
    {
        const juce::ScopedLock sl (lock);
        told.clear();
    }

    bool ToldValues::allTenTold() const
    {
        // Works on one snapshot, so the lock is not held during the search.
        const auto values = get();
        return std::all_of (std::begin (parameterNames), std::end (parameterNames), [&] (const char* name) { return values.count (name) > 0; });
    }

    juce::String describe (const std::map<juce::String, float>& values)
    {
        juce::StringArray lines;
        // The map is sorted, so the lines come in name order, not in that of parameterNames.
        for (const auto& [name, value] : values)
            lines.add (name + " = " + juce::String (value));
        return lines.isEmpty() ? juce::String ("nothing") : lines.joinIntoString (", ");
    }
}
