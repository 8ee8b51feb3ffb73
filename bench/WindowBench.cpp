#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BenchIsolation.h"

#include "editor/panels/PX_FileManagerComponent.h"
#include "editor/window/PX_Editor.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"

namespace
{
    /** An instance away from the machine's MIDI ports and settings file, with Single 0
        active, as a host has it when it opens the plug-in's view. */
    struct WindowEnvironment : BenchIsolation
    {
        WindowEnvironment()
            : BenchIsolation ("holvarin-window-bench")
        {
            processor = createInstance();
            processor->getApplicationManager().activateSingleProgram (0);
        }

        ~WindowEnvironment()
        {
            processor.reset();
        }

        std::unique_ptr<PX_Editor> open()
        {
            return std::unique_ptr<PX_Editor> (dynamic_cast<PX_Editor*> (processor->createEditorIfNeeded()));
        }

        void close (std::unique_ptr<PX_Editor>& window)
        {
            processor->editorBeingDeleted (window.get());
            window.reset();
        }

        std::unique_ptr<PX_AudioProcessor> processor;
    };

    void paintWindow (PX_Editor& window, juce::Image& target)
    {
        juce::Graphics g (target);
        window.paintEntireComponent (g, true);
    }
}

/** Opening the window as a host does, after a first opening: the constructor (pages,
    lists, panels, background) up to its first whole paint; closing is outside the time. */
static void BM_OpenWindowToFirstPaint (benchmark::State& state)
{
    WindowEnvironment env;
    juce::Image target (juce::Image::RGB, PX_Editor::windowWidth, PX_Editor::fullHeight, true);
    {
        auto first = env.open();
        paintWindow (*first, target);
        env.close (first);
    }

    for (auto _ : state)
    {
        auto window = env.open();
        paintWindow (*window, target);

        state.PauseTiming();
        env.close (window);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_OpenWindowToFirstPaint)->Unit (benchmark::kMillisecond);

/** The yardstick of the two above and below: the window painting itself alone (its
    prepared background image), what every repaint of the whole window at least costs. */
static void BM_PaintWindowBackgroundAlone (benchmark::State& state)
{
    WindowEnvironment env;
    auto window = env.open();
    juce::Image target (juce::Image::RGB, PX_Editor::windowWidth, PX_Editor::fullHeight, true);

    for (auto _ : state)
    {
        juce::Graphics g (target);
        window->paint (g);
        benchmark::DoNotOptimize (target.getPixelData());
    }

    env.close (window);
}
BENCHMARK (BM_PaintWindowBackgroundAlone)->Unit (benchmark::kMillisecond);

/** Scrolling the Single list by one page and painting the list as the window shows it. */
static void BM_ScrollSingleListByOnePage (benchmark::State& state)
{
    WindowEnvironment env;
    auto window = env.open();
    auto& list = *window->getProgramManagerListBox();
    auto* container = list.getParentComponent();
    juce::Image target (juce::Image::RGB, container->getWidth(), container->getHeight(), true);
    auto& bar = list.getVerticalScrollBar();
    const double page = bar.getCurrentRangeSize();
    double start = 0.0;

    for (auto _ : state)
    {
        start += page;
        if (start + page > bar.getMaximumRangeLimit())
            start = 0.0;

        bar.setCurrentRangeStart (start, juce::sendNotificationSync);
        juce::Graphics g (target);
        container->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (target.getPixelData());
    }

    env.close (window);
}
BENCHMARK (BM_ScrollSingleListByOnePage)->Unit (benchmark::kMillisecond);

/** Fitting the end of a path of the given length into the path display's width, as every
    paint of the display does: the time grows little more than with the length (the longest
    real path is 4,096 bytes; a damaged stored favourite was 200,000 characters). */
static void BM_FitPathEndIntoThePathDisplay (benchmark::State& state)
{
    const juce::Font font (14.0f, juce::Font::bold);
    juce::String path;
    while (path.length() < state.range (0))
        path << "/Sound Sets " << path.length();
    path = path.substring (0, (int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (PX_FileManagerComponent::PathLabel::fitPathEnd (path, font, 300.0f, 0.7f));

    state.SetComplexityN (state.range (0));
}
BENCHMARK (BM_FitPathEndIntoThePathDisplay)->RangeMultiplier (8)->Range (64, 200000)->Unit (benchmark::kMicrosecond)->Complexity();
