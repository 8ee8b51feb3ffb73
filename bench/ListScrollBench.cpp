/*
 * Times painting the Single list after its scroll bar has been moved by a page, next to a plain
 * repaint of the same list as the yardstick. Both benchmarks build a ListEnvironment before their
 * timed loop, so creating the instance and the list is not measured. Each iteration then draws
 * into the one off-screen image the environment keeps, with no window on the screen.
 */
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "BenchIsolation.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"

namespace
{
    /** A Single list view as the window shows it at size 1 (274 x 360, 15-pixel rows),
        over an instance kept away from the machine's MIDI ports and settings file. */
    struct ListEnvironment : BenchIsolation
    {
        ListEnvironment()
            : BenchIsolation ("holvarin-list-bench")
        {
            processor = createInstance();
            auto& manager = processor->getApplicationManager();
            manager.activateSingleProgram (0);

            auto& lf = manager.getHLLookAndFeel();
            auto& singles = processor->getSingleProgramManager();
            singles.setFont (lf.getFont (0));
            singles.setFontColour (lf.findColour (0));

            list = std::make_unique<PX_ProgramManagerListBox> (*processor, manager, processor->getDialogHandler(), "ProgramManagerListBox", lf);
            list->setLookAndFeel (&lf);
            list->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
            list->getViewport()->setScrollBarsShown (true, false);
            list->setMultipleSelectionEnabled (true);
            list->setBounds (0, 0, 274, 360);
            list->setModel (&singles);
            list->setRowHeight (15);
            // A clipped image shares the pixels of the whole picture; the copy gives the cut its
            // own, in the size of the target.
            background = lf.findImage (lf.windowBackgroundIndex).getClippedImage ({ 10, 253, 274, 360 }).createCopy();
        }

        ~ListEnvironment()
        {
            // The list uses the model and the look-and-feel reached through the processor, so it
            // lets go of the model and is destroyed before the processor.
            list->setModel (nullptr);
            list.reset();
            processor.reset();
        }

        void paint()
        {
            juce::Graphics g (target);
            // The list's own background is transparent and the target is reused, so this covers
            // the rows of the previous frame.
            g.drawImageAt (background, 0, 0);
            list->paintEntireComponent (g, true);
            benchmark::DoNotOptimize (target.getPixelData());
        }

        std::unique_ptr<PX_AudioProcessor> processor;
        std::unique_ptr<PX_ProgramManagerListBox> list;
        juce::Image background;
        juce::Image target { juce::Image::RGB, 274, 360, true };
    };
}

/** Scrolling the Single list by one page and painting what comes into view. */
static void BM_ScrollSingleListOnePage (benchmark::State& state)
{
    ListEnvironment env;
    auto& list = *env.list;
    const int page = list.getNumRowsOnScreen();
    int firstRow = 0, step = page;

    for (auto _ : state)
    {
        // Turns round at either end. With 24 rows to a page (360 / 15), the first row climbs to
        // 984, since 984 + 24 + 24 passes 1024, then falls back to 0.
        if (firstRow + step < 0 || firstRow + step + page > 1024)
            step = -step;

        firstRow += step;
        list.getVerticalScrollBar().setCurrentRangeStart (firstRow * list.getRowHeight());
        env.paint();
    }
}
BENCHMARK (BM_ScrollSingleListOnePage)->Unit (benchmark::kMicrosecond);

/** The yardstick: painting the Single list once where it stands. */
static void BM_PaintSingleListOnce (benchmark::State& state)
{
    ListEnvironment env;

    for (auto _ : state)
        env.paint();
}
BENCHMARK (BM_PaintSingleListOnce)->Unit (benchmark::kMicrosecond);
