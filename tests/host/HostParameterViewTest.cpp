#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/HostPlugins.h"

// What a host shows of the ten automation parameters, in both formats: at insert they stand
// where the active Single has them, and after the host restores a project they stand where
// the restored Single has them, without the host having to ask.

namespace
{
    using hostPlugins::Format;

    bool isNear (float value, int midi) { return std::abs (value - (float) midi / 127.0f) < 0.5f / 127.0f; }
}

TEST (HostParameterView, FollowsTheActiveSingleAtInsertAndAfterARestoredProjectInBothFormats)
{
    for (const bool lv2 : { false, true })
    {
        SCOPED_TRACE (lv2 ? "LV2" : "VST3");

        // Inserted: every parameter stands at the fresh Single's value, its declared default.
        auto first = hostPlugins::load (lv2 ? Format::lv2 : Format::vst3);
        ASSERT_NE (first, nullptr);
        first->prepareToPlay (48000.0, 512);
        hostPlugins::runBlocksUntil (*first, [] { return false; }, 4);

        for (auto* name : hostPlugins::parameterNames)
        {
            SCOPED_TRACE (name);
            auto* parameter = hostPlugins::find (*first, name);
            ASSERT_NE (parameter, nullptr);
            EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-4f);
        }

        auto* shape = hostPlugins::find (*first, "Os1Shape");
        EXPECT_TRUE (isNear (shape->getValue(), 64)) << shape->getValue();

        // The host moves Os1Shape to a quarter; the active Single takes it, and so the project.
        juce::MemoryBlock untouched, saved;
        first->getStateInformation (untouched);
        shape->setValue (0.25f);
        ASSERT_TRUE (hostPlugins::runUntilStateDiffersFrom (*first, untouched, saved)) << "the automated value reaches the saved state";

        first->releaseResources();
        first.reset();
        hostPlugins::pump (20);

        // The project reopens in a fresh instance: the host's view follows the restored Single.
        auto second = hostPlugins::load (lv2 ? Format::lv2 : Format::vst3);
        ASSERT_NE (second, nullptr);
        second->prepareToPlay (48000.0, 512);
        hostPlugins::runBlocksUntil (*second, [] { return false; }, 4);
        second->setStateInformation (saved.getData(), (int) saved.getSize());

        auto* restored = hostPlugins::find (*second, "Os1Shape");
        ASSERT_NE (restored, nullptr);
        EXPECT_TRUE (hostPlugins::runBlocksUntil (*second, [&] { return isNear (restored->getValue(), 32); }))
            << "the host shows " << restored->getValue();

        // The others still stand at the fresh Single's values.
        for (auto* name : hostPlugins::parameterNames)
        {
            if (juce::String (name) == "Os1Shape")
                continue;

            SCOPED_TRACE (name);
            auto* parameter = hostPlugins::find (*second, name);
            EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-4f);
        }

        second->releaseResources();
        second.reset();
        hostPlugins::pump (20);
    }
}
