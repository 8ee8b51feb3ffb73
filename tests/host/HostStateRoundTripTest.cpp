#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include "host/HostPlugins.h"
#include "support/TestDeadline.h"

// A project's life as a host lives it: the built VST3 is loaded, one of its parameters is
// automated, the state is saved, and a fresh instance given that state must come back with
// the same settings and the same programs. The LV2 bundle must read with the system's own
// LV2 tools.

TEST (HostStateRoundTrip, AutomatedProjectComesBackInAFreshInstance)
{
    auto first = hostPlugins::load (hostPlugins::Format::vst3);
    ASSERT_NE (first, nullptr);

    // The host restores the project it saved before; that activates the first program,
    // and from then on automation reaches the programs.
    juce::MemoryBlock untouched;
    first->getStateInformation (untouched);
    first->setStateInformation (untouched.getData(), (int) untouched.getSize());
    hostPlugins::pump (50);

    auto* parameter = first->getParameters()[0];
    ASSERT_NE (parameter, nullptr);
    const auto before = parameter->getValue();
    parameter->setValue (before < 0.5f ? 0.75f : 0.25f);
    const auto expected = parameter->getValue();
    EXPECT_NE (expected, before);

    // The automation reaches the program on the plug-in's queue thread, and so the state.
    juce::MemoryBlock chunk;
    for (int attempt = 0; attempt < 100 && (chunk.isEmpty() || chunk == untouched); ++attempt)
    {
        hostPlugins::pump (20);
        chunk.reset();
        first->getStateInformation (chunk);
    }
    EXPECT_NE (chunk, untouched) << "the automated program is part of the saved state";

    first.reset();
    hostPlugins::pump (20);

    auto second = hostPlugins::load (hostPlugins::Format::vst3);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (chunk.getData(), (int) chunk.getSize());
    hostPlugins::pump (50);

    // Within half a step of the control's MIDI range: the plug-in holds MIDI values.
    EXPECT_NEAR (second->getParameters()[0]->getValue(), expected, 0.5f / 127.0f) << "the automated program came back";

    // Saved again, the fresh instance gives the very same state: every setting and every
    // program memory came back.
    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (again, chunk);

    second.reset();
    hostPlugins::pump (20);
}

TEST (HostStateRoundTrip, Lv2ToolsReadTheBundle)
{
    const auto bundleFolder = hostPlugins::bundle (hostPlugins::Format::lv2).getParentDirectory();
    ASSERT_TRUE (bundleFolder.getChildFile ("HolvarinVST.lv2").isDirectory());

    ASSERT_TRUE (juce::File ("/usr/bin/lv2info").existsAsFile()) << "lv2info is missing (setup.sh installs lilv-utils)";

    // lv2info finds bundles through LV2_PATH, which a child process inherits.
    setenv ("LV2_PATH", bundleFolder.getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess lv2info;
    ASSERT_TRUE (lv2info.start (juce::StringArray { "/usr/bin/lv2info", "https://holvarin.invalid/plugins/HolvarinVST" }));
    // Read with a deadline: a tool that hangs must fail this test, not block it on the pipe.
    juce::MemoryOutputStream collected;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
    char buffer[4096];

    for (;;)
    {
        const int n = lv2info.readProcessOutput (buffer, (int) sizeof (buffer));

        if (n > 0)
            collected.write (buffer, (size_t) n);
        else if (! lv2info.isRunning())
            break;
        else
            juce::Thread::sleep (5);

        if (juce::Time::getMillisecondCounter() > deadline)
        {
            lv2info.kill();
            FAIL() << "lv2info did not finish within " << testDeadline::eventSeconds << " s";
        }
    }

    const auto output = collected.toString();
    ASSERT_TRUE (lv2info.waitForProcessToFinish (testDeadline::eventMs));
    EXPECT_EQ (lv2info.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("HolvarinVST")) << output;

    // The host parameters are LV2 parameters named in the bundle's description, in the
    // catalogue's order.
    const auto description = bundleFolder.getChildFile ("HolvarinVST.lv2").getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (description.contains ("plug:A00_Os1Shape"));
    EXPECT_TRUE (description.contains ("rdfs:label \"Os2Detune\""));
    EXPECT_LT (description.indexOf ("A00_Os1Shape"), description.indexOf ("A09_Os2Detune"));
}
