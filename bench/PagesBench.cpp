#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BenchIsolation.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "pages/edit/HL_EditPage_Filter.h"
#include "pages/edit/HL_EditPage_OSC.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"

namespace
{
    /** Keeps the instance away from the machine's MIDI ports and settings file. */
    struct PagesEnvironment : BenchIsolation
    {
        PagesEnvironment()
            : BenchIsolation ("holvarin-pages-bench")
        {
            processor = createInstance();
            processor->getApplicationManager().activateSingleProgram (0);
            background = lookAndFeel.findImage (lookAndFeel.windowBackgroundIndex).getClippedImage ({ 0, 0, 616, 540 }).createCopy();
        }

        ~PagesEnvironment()
        {
            processor.reset();
        }

        HL_LookAndFeel lookAndFeel;
        std::unique_ptr<PX_AudioProcessor> processor;
        juce::Image background;
    };
}

/** Switching between the Osc and the Filter page as the window does it: the pages exist
    with their pictures (the window hands those over when it opens and on a theme change),
    the one shown is laid out, updated and painted for the first time. */
static void BM_SwitchBetweenTwoEditPages (benchmark::State& state)
{
    PagesEnvironment env;
    auto& manager = env.processor->getApplicationManager();
    HL_EditPage_OSC osc (*env.processor, manager, env.lookAndFeel);
    HL_EditPage_Filter filter (*env.processor, manager, env.lookAndFeel);
    HL_EditPage* pages[] = { &osc, &filter };
    juce::Image target (juce::Image::RGB, 616, 540, true);
    int next = 0;

    for (auto* page : pages)
        page->setImage (env.background);

    for (auto _ : state)
    {
        auto& page = *pages[next];
        pages[1 - next]->setVisible (false);
        page.setVisible (true);
        page.setBounds (0, 0, 616, 540);
        page.resized();
        page.update();
        juce::Graphics g (target);
        page.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (target.getPixelData());
        next = 1 - next;
    }
}
BENCHMARK (BM_SwitchBetweenTwoEditPages)->Unit (benchmark::kMicrosecond);

/** The yardstick: painting one page's artwork alone over its background cut. */
static void BM_PaintOnePageArtworkAlone (benchmark::State& state)
{
    PagesEnvironment env;
    juce::Image target (juce::Image::RGB, 616, 540, true);
    const auto artwork = env.lookAndFeel.findImage (11);

    for (auto _ : state)
    {
        juce::Graphics g (target);
        g.drawImageAt (artwork, 0, 0);
        benchmark::DoNotOptimize (target.getPixelData());
    }
}
BENCHMARK (BM_PaintOnePageArtworkAlone)->Unit (benchmark::kMicrosecond);
