#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "host/HostPlugins.h"
#include "support/TestDeadline.h"

// An LV2 host learns the ten values only from what the plug-in tells it (the framework's LV2
// wrapper answers no question for a value). The framework's own LV2 host shows the values
// the bundle declares as defaults until told otherwise, which hides a plug-in that tells
// nothing; so here the values the plug-in itself tells are listened to.

namespace
{
    /** Runs audio blocks (which carry the plug-in's messages to the host) and the message
        loop until every one of the ten was told; false when that never happens. */
    bool untilAllTenAreTold (juce::AudioPluginInstance& plugin, const hostPlugins::ToldValues& told)
    {
        return hostPlugins::runBlocksUntil (plugin, [&] { return told.allTenTold(); });
    }

    /** What jalv, a real LV2 host, was told: the last value of each parameter the plug-in
        sent it (patch:Set, by the parameter's name), as jalv dumps them. */
    struct JalvRun
    {
        int exitCode = -1;
        juce::String output;
        std::map<juce::String, float> values;
    };

    /** Runs the plug-in in jalv until it has sent ten values (see run-jalv.sh); with a state
        folder, jalv restores its state.ttl right after instantiating the plug-in. */
    JalvRun runInJalv (const juce::File& stateFolder)
    {
        JalvRun run;
        juce::StringArray command { "/bin/bash", HOLVARIN_JALV_SCRIPT, hostPlugins::bundle (hostPlugins::Format::lv2).getParentDirectory().getFullPathName(),
                                    HOLVARIN_LV2_URI, "10" };
        if (stateFolder != juce::File())
            command.add (stateFolder.getFullPathName());

        juce::ChildProcess jalv;
        if (! jalv.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        run.output = jalv.readAllProcessOutput();
        jalv.waitForProcessToFinish (testDeadline::eventMs);
        run.exitCode = (int) jalv.getExitCode();

        // Each patch:Set is dumped as "patch:property <URI:A00_Os1Shape> ;" followed by
        // "patch:value "64.0"^^xsd:float .".
        juce::String property;
        for (const auto& line : juce::StringArray::fromLines (run.output))
        {
            const auto text = line.trim();

            if (text.startsWith ("patch:property"))
                property = text.fromLastOccurrenceOf (":", false, false).fromFirstOccurrenceOf ("_", false, false).upToFirstOccurrenceOf (">", false, false);
            else if (text.startsWith ("patch:value") && property.isNotEmpty())
                run.values[property] = text.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false).getFloatValue();
        }

        return run;
    }
}

TEST (HostLv2Values, ThePluginTellsAllTenOnceInsertedAndAgainInFullAfterARestoredProject)
{
    auto plugin = hostPlugins::load (hostPlugins::Format::lv2);
    ASSERT_NE (plugin, nullptr);
    std::optional<hostPlugins::ToldValues> listening;
    auto& told = listening.emplace (plugin);

    std::map<juce::String, juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : plugin->getParameters())
        parameters[parameter->getName (64)] = parameter;
    for (auto* name : hostPlugins::parameterNames)
        ASSERT_EQ (parameters.count (name), 1u) << name;

    auto* shape = parameters["Os1Shape"];

    // Inserted: told every value, each the fresh Single's, which the bundle declares as
    // the default.
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_TRUE (untilAllTenAreTold (*plugin, told)) << "told " << hostPlugins::describe (told.get());

    for (auto* name : hostPlugins::parameterNames)
        EXPECT_NEAR (told.get()[name], parameters[name]->getDefaultValue(), 1.0e-4f) << name;

    // The host moves Os1Shape to a quarter and saves the project, then moves it on.
    juce::MemoryBlock fresh, saved, moved;
    plugin->getStateInformation (fresh);
    shape->setValue (0.25f);
    ASSERT_TRUE (hostPlugins::runUntilStateDiffersFrom (*plugin, fresh, saved)) << "the automated value reaches the saved state";
    shape->setValue (0.75f);
    ASSERT_TRUE (hostPlugins::runUntilStateDiffersFrom (*plugin, saved, moved));

    // The project is restored: every one of the ten is told again, the nine that did not
    // move too, and Os1Shape stands at a quarter again.
    told.clear();
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (untilAllTenAreTold (*plugin, told)) << "told " << hostPlugins::describe (told.get());
    EXPECT_NEAR (told.get()["Os1Shape"], 0.25f, 0.5f / 127.0f);
    EXPECT_NEAR (shape->getValue(), 0.25f, 0.5f / 127.0f);

    for (auto* name : hostPlugins::parameterNames)
    {
        if (juce::String (name) != "Os1Shape")
        {
            EXPECT_NEAR (told.get()[name], parameters[name]->getDefaultValue(), 1.0e-4f) << name;
        }
    }

    listening.reset();
    plugin->releaseResources();
    plugin.reset();
    hostPlugins::pump (20);
}

TEST (HostLv2Values, JalvARealLv2HostShowsTheTenValuesAtInsertAndAfterARestoredState)
{
    // The values to expect, and a state to restore, from the same bundle in the framework's
    // host: at insert the fresh Single's (the bundle's defaults), after the restore Os1Shape
    // at a quarter and the others as they were.
    auto plugin = hostPlugins::load (hostPlugins::Format::lv2);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    std::map<juce::String, juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : plugin->getParameters())
        parameters[parameter->getName (64)] = parameter;
    for (auto* name : hostPlugins::parameterNames)
        ASSERT_EQ (parameters.count (name), 1u) << name;

    // jalv shows the real values, the window's numbers, in the range the bundle declares.
    std::map<juce::String, float> defaults;
    for (int i = 0; i < 10; ++i)
        defaults[hostPlugins::parameterNames[i]] = hostPlugins::realRanges[i].of (parameters[hostPlugins::parameterNames[i]]->getDefaultValue());

    juce::MemoryBlock fresh, saved;
    plugin->getStateInformation (fresh);
    parameters["Os1Shape"]->setValue (0.25f);
    ASSERT_TRUE (hostPlugins::runUntilStateDiffersFrom (*plugin, fresh, saved)) << "the automated value reaches the saved state";

    const juce::TemporaryFile stateFolderHolder;
    const auto stateFolder = stateFolderHolder.getFile();
    ASSERT_TRUE (stateFolder.createDirectory());
    // The framework's host writes its state without the prefixes it uses and names it
    // "<plug-in URI>/savedState"; jalv reads the state that the file itself names.
    const auto stateText = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
                           + saved.toString().replace ("<" HOLVARIN_LV2_URI "/savedState>", "<>");
    ASSERT_TRUE (stateText.contains ("\n<>"));
    ASSERT_TRUE (stateFolder.getChildFile ("state.ttl").replaceWithText (stateText));

    parameters.clear();
    plugin->releaseResources();
    plugin.reset();
    hostPlugins::pump (20);

    // Inserted: jalv shows every one of the ten at the fresh Single's value.
    const auto inserted = runInJalv ({});
    if (inserted.exitCode == 77)
        GTEST_SKIP() << inserted.output;
    ASSERT_EQ (inserted.exitCode, 0) << inserted.output;

    for (auto* name : hostPlugins::parameterNames)
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (inserted.values.count (name), 1u) << "jalv was told " << hostPlugins::describe (inserted.values) << "\n"
                                                     << inserted.output;
        EXPECT_NEAR (inserted.values.at (name), defaults[name], 1.0e-4f);
    }

    // Restored: every one of the ten again, at the restored Single's value.
    const auto restored = runInJalv (stateFolder);
    ASSERT_EQ (restored.exitCode, 0) << restored.output;

    for (auto* name : hostPlugins::parameterNames)
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (restored.values.count (name), 1u) << "jalv was told " << hostPlugins::describe (restored.values) << "\n"
                                                     << restored.output;
        const auto expected = juce::String (name) == "Os1Shape" ? 32.0f : defaults[name];
        EXPECT_NEAR (restored.values.at (name), expected, 1.0e-4f);
    }
}
