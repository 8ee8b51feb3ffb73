#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_Parameter.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/QueueBarrier.h"

// The framework's LV2 wrapper passes on to an LV2 host only the values the plug-in reports,
// and answers none of the host's questions for a value: the host shows every parameter at
// 0 unless the plug-in tells it each one.

namespace
{
    /** Instances built meanwhile on this thread are of the LV2 wrapper's type, set as the
        wrapper sets it. */
    struct BuiltAsByTheLv2Wrapper
    {
        BuiltAsByTheLv2Wrapper()
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_LV2;
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
        }

        ~BuiltAsByTheLv2Wrapper()
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = before;
        }

        const juce::AudioProcessor::WrapperType before = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    };

    /** What the wrapper's listener hears: each value told, in order. */
    struct Lv2HostView : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { told.push_back ({ index, value }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, float>> told;
    };

    /** Runs the message loop until the value queue has handled everything offered and the
        notices it posted meanwhile have arrived. */
    bool queueIsQuiet (ProcessorHarness& harness)
    {
        auto* queue = harness.manager().getValueQueue();

        if (queue == nullptr || ! queueBarrier::waitUntilHandled (*queue))
            return false;

        ProcessorHarness::pump (5);
        return true;
    }

    /** Runs the message loop until every one of the processor's parameters was told, the
        last time with the value it holds; false when that never happens. */
    bool everyValueIsTold (PX_AudioProcessor& processor, const Lv2HostView& host)
    {
        return ProcessorHarness::pumpUntil ([&] {
            const auto& parameters = processor.getParameters();

            for (int i = 0; i < parameters.size(); ++i)
            {
                auto last = std::find_if (host.told.rbegin(), host.told.rend(), [i] (auto& t) { return t.first == i; });

                if (last == host.told.rend() || last->second != parameters[i]->getValue())
                    return false;
            }

            return true;
        });
    }
}

TEST (Lv2HostValues, AreAllToldOnceTheWrapperListensAndAgainInFullAfterEveryRestoredState)
{
    const BuiltAsByTheLv2Wrapper lv2;
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& manager = harness.manager();
    ASSERT_EQ (processor.wrapperType, juce::AudioProcessor::wrapperType_LV2);
    ASSERT_EQ (processor.getParameters().size(), PX_AudioProcessor::numHostParameters);

    // Single 5 holds another Os1Shape than a fresh Single; the other nine stay as they are.
    const auto shapeParameter = (int) processor.getControls().get (0).getIndex();
    processor.getSingleProgram (5).setParameter (shapeParameter, (juce::uint8) 32);

    // The wrapper attaches its listener once the instance is built, then prepares it.
    Lv2HostView host;
    processor.addListener (&host);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (everyValueIsTold (processor, host)) << host.told.size() << " values told";

    // A state whose active Single is 5, restored while Single 0 is active: every value is
    // told again, those that did not change too.
    processor.getSingleProgramManager().activateRow (5);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) manager.getParameterValue (0) == 32; }));
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.getSingleProgramManager().activateRow (0);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) manager.getParameterValue (0) == 64; }));
    ASSERT_TRUE (everyValueIsTold (processor, host));

    host.told.clear();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (everyValueIsTold (processor, host)) << host.told.size() << " values told";
    EXPECT_FLOAT_EQ (processor.getParameters()[0]->getValue(), manager.midiToVstValue (0, 32));

    // The host's own automation still goes in without coming back to it.
    host.told.clear();
    processor.getParameters()[0]->setValue (0.75f);
    const auto automated = manager.vstToMidiValue (0, 0.75f);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return (int) manager.getParameterValue (0) == automated; }));
    ProcessorHarness::pump (50);
    EXPECT_TRUE (host.told.empty()) << host.told.size() << " values told";

    processor.removeListener (&host);
}

TEST (Lv2HostValues, OtherHostsReadTheValuesThemselvesAndAreToldOnlyWhatMoved)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    ASSERT_NE (processor.wrapperType, juce::AudioProcessor::wrapperType_LV2);

    Lv2HostView host;
    processor.addListener (&host);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (queueIsQuiet (harness));
    ASSERT_TRUE (host.told.empty());

    // A value moved in the window afterwards is the only thing told. The value's own notice
    // and the queue's rest (which reads what was offered) may both tell it, on a busy machine
    // in either order, so it may be told twice, but always as the value it moved to.
    harness.manager().setParameterValue (PX_Parameter (3, 20, EventType::viewEdit));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! host.told.empty(); }));
    ASSERT_TRUE (queueIsQuiet (harness));

    const auto moved = processor.getParameters()[3]->getValue();
    for (const auto& [index, value] : host.told)
    {
        EXPECT_EQ (index, 3);
        EXPECT_FLOAT_EQ (value, moved);
    }

    processor.removeListener (&host);
}
