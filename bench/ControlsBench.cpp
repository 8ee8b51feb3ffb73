/*
 * Measures two costs of the user interface: painting an edit page and constructing a
 * look-and-feel. Two benchmarks draw the same artwork into images of equal size, one with forty
 * knobs on top, so the gap between their times is roughly what the knobs add. The other two
 * construct the same object, once after unused cached images are dropped and once while another
 * instance is alive.
 */
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "catalogue/PX_HLControls.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_Slider.h"

namespace
{
    /** A page-sized component: the page artwork with 40 knobs on it, as an edit page
        shows them (each knob's background is its cut of the artwork). */
    struct KnobPage : juce::Component
    {
        explicit KnobPage (HL_LookAndFeel& l) : lf (l)
        {
            setLookAndFeel (&lf);
            setSize (616, 552);
            artwork = lf.findImage (11);

            PX_CtrlPropertySet entry (0, "Knob");
            entry.applyControlStyle (PX_CtrlPropertySet::ControlStyle::knob);

            for (int i = 0; i < 40; ++i)
            {
                auto* k = knobs.add (new PX_Slider (entry, lf, 3));
                k->setLookAndFeel (&lf);
                addAndMakeVisible (k);
                // Ten knobs a row: knob 23 is in column 3 of row 2, at x 194 and y 260.
                k->setBounds (20 + (i % 10) * 58, 20 + (i / 10) * 120, 40, 60);
                // Needs the bounds set above; they serve as artwork coordinates because paint
                // draws the artwork at the page's origin.
                k->backgroundImage = artwork.getClippedImage (k->getBounds());
                // Varies the knob positions within 0 to 127: knob 10 gets 130 % 128 = 2.
                k->setValue ((i * 13) % 128, juce::dontSendNotification);
            }
        }

        ~KnobPage() override
        {
            // Detaches the look-and-feel while the knobs still exist; the array deletes them after
            // this body.
            for (auto* k : knobs)
                k->setLookAndFeel (nullptr);
            setLookAndFeel (nullptr);
        }

        void paint (juce::Graphics& g) override { g.drawImageAt (artwork, 0, 0); }

        HL_LookAndFeel& lf;
        juce::Image artwork;
        juce::OwnedArray<PX_Slider> knobs;
    };
}

static void BM_PaintPageWithFortyKnobs (benchmark::State& state)
{
    HL_LookAndFeel lf;
    KnobPage page (lf);
    juce::Image target (juce::Image::RGB, 616, 552, true);

    for (auto _ : state)
    {
        juce::Graphics g (target);
        page.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (target.getPixelData());
    }
}
BENCHMARK (BM_PaintPageWithFortyKnobs)->Unit (benchmark::kMicrosecond);

static void BM_PaintPageBackgroundOnly (benchmark::State& state)
{
    HL_LookAndFeel lf;
    const auto artwork = lf.findImage (11);
    juce::Image target (juce::Image::RGB, 616, 552, true);

    for (auto _ : state)
    {
        juce::Graphics g (target);
        g.drawImageAt (artwork, 0, 0);
        benchmark::DoNotOptimize (target.getPixelData());
    }
}
BENCHMARK (BM_PaintPageBackgroundOnly)->Unit (benchmark::kMicrosecond);

// The first instance in a process finds the image cache empty; a later one finds the
// pictures an earlier instance still holds.
static void BM_FirstLookAndFeelInProcess (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        // The previous iteration's instance is already destroyed here, so it no longer holds
        // images in the cache. Destroying it counts in the measured time.
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
        HL_LookAndFeel lf;
        benchmark::DoNotOptimize (&lf);
    }
}
BENCHMARK (BM_FirstLookAndFeelInProcess)->Unit (benchmark::kMicrosecond);

static void BM_LaterLookAndFeel (benchmark::State& state)
{
    HL_LookAndFeel earlier;
    // Requests each picture before timing starts; this instance then outlives the loop.
    for (int i = 0; i < HL_LookAndFeel::numImages; ++i)
        earlier.findImage (i);

    for (auto _ : state)
    {
        HL_LookAndFeel lf;
        benchmark::DoNotOptimize (&lf);
    }
}
BENCHMARK (BM_LaterLookAndFeel)->Unit (benchmark::kMicrosecond);
