#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <vector>

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "pages/ShownEnvelope.h"
#include "pages/envelope/PX_5P_Env.h"
#include "support/ProcessorHarness.h"
#include "support/WindowInput.h"

namespace
{
    struct EnvelopeRecorder : PX_EnvelopeListener
    {
        void envelopePointChanged (int controlIndex, int value) override { pairs.push_back ({ controlIndex, value }); }
        std::vector<std::pair<int, int>> pairs;
    };

    /** An envelope of n points over a 298 x 97 display, with the program values set, in a
        window on the screen: the mouse reaches it through the window's peer. The window
        stands where a hand can drag far past each edge of the envelope (1000 px right of it,
        300 px above, 500 px below) and stay on the 1400 x 1000 screen. */
    struct EnvFixture
    {
        explicit EnvFixture (int n, int first = 59)
        {
            for (int i = 0; i < n; ++i)
                points.add ({});
            env = std::make_unique<PX_5P_Env> (points, juce::Range<int> (0, 127), juce::Range<int> (0, 127), first, 12.0f);
            env->setBounds (50, 50, 298, 97);
            shown = std::make_unique<ShownEnvelope> (*env, juce::Image (juce::Image::RGB, 298, 97, true));
            env->addListener (&recorder);

            window.addAndMakeVisible (*env);
            window.setBounds (100, 350, 400, 200);
            window.addToDesktop (0);
            window.setVisible (true);
            EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return env->isShowing() && window.getPeer() != nullptr; }));
        }

        void set (std::initializer_list<juce::Point<int>> values)
        {
            int i = 0;
            for (auto p : values)
                points.set (i++, p);
            env->update();
        }

        juce::Point<float> at (int k) const { return shown->point (k); }

        /** Where the user takes point k: its top corner, on the part of its handle that lies
            inside the envelope. */
        juce::Point<int> handle (int k) const
        {
            const auto p = at (k).roundToInt();
            return { juce::jlimit (0, env->getWidth() - 1, p.x), juce::jlimit (0, env->getHeight() - 1, p.y) };
        }

        /** Point k pressed, the mouse moved to the place (in the envelope's coordinates) in one
            step and released there: the move reports once. */
        testing::AssertionResult drag (int k, juce::Point<float> to)
        {
            const auto target = to.roundToInt();

            if (! juce::Desktop::getInstance().getDisplays().getTotalBounds (false).contains (env->localPointToGlobal (target)))
                return testing::AssertionFailure() << target.toString() << " lies off the screen, where no hand drags";

            return input.drag (*env, handle (k), *env, target, {}, 1);
        }

        juce::Array<juce::Point<int>> points;
        juce::Component window;
        std::unique_ptr<PX_5P_Env> env;
        std::unique_ptr<ShownEnvelope> shown;
        EnvelopeRecorder recorder;
        WindowInput input;
    };
}

TEST (Envelope, DragsReportTimesAndLevelsAndStayInTheirSegment)
{
    EnvFixture f (5);
    f.set ({ { 0, 0 }, { 20, 127 }, { 30, 80 }, { 40, 80 }, { 50, 0 } });
    const auto segment = 298.0f / 4.0f;

    ASSERT_TRUE (f.drag (1, { 1000.0f, 50.0f })); // far right: one segment right of point 0, top edge
    ASSERT_EQ (f.recorder.pairs.size(), 1u);
    EXPECT_EQ (f.recorder.pairs[0], std::make_pair (59, 127));
    EXPECT_FLOAT_EQ (f.at (1).x, segment);
    EXPECT_FLOAT_EQ (f.at (1).y, 0.0f);

    f.recorder.pairs.clear();
    ASSERT_TRUE (f.drag (2, { f.at (1).x + segment / 2.0f, -300.0f })); // above the top edge
    ASSERT_EQ (f.recorder.pairs.size(), 2u);
    EXPECT_EQ (f.recorder.pairs[0].first, 60);
    EXPECT_EQ (f.recorder.pairs[1], std::make_pair (61, 127));
    EXPECT_EQ (f.points[3].y, 127); // point 3 follows

    f.recorder.pairs.clear();
    ASSERT_TRUE (f.drag (2, { f.at (2).x, 500.0f })); // below the bottom edge
    EXPECT_EQ (f.recorder.pairs.back(), std::make_pair (61, 0));

    f.recorder.pairs.clear();
    ASSERT_TRUE (f.drag (4, { 0.0f, 50.0f })); // left of point 3
    ASSERT_EQ (f.recorder.pairs.size(), 1u);
    EXPECT_EQ (f.recorder.pairs[0], std::make_pair (63, 0));
}

TEST (Envelope, AThreePointEnvelopeReportsTimesOnly)
{
    EnvFixture f (3, 54);
    f.set ({ { 0, 0 }, { 20, 127 }, { 30, 0 } });
    ASSERT_TRUE (f.drag (2, { f.at (1).x + 40.0f, 10.0f }));
    ASSERT_EQ (f.recorder.pairs.size(), 1u);
    EXPECT_EQ (f.recorder.pairs[0].first, 55);
}

TEST (Envelope, PointsStayInsideTheAreaAndInOrderWhateverTheValues)
{
    EnvFixture f (5);
    const std::vector<std::vector<juce::Point<int>>> cases = {
        { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } },
        { { 0, 0 }, { 127, 127 }, { 127, 127 }, { 127, 127 }, { 127, 0 } },
        { { 0, 0 }, { 300, 999 }, { -40, -7 }, { 1000, 255 }, { 255, -128 } },
    };

    for (const auto& c : cases)
    {
        for (int i = 0; i < 5; ++i)
            f.points.set (i, c[(size_t) i]);
        f.env->update();

        float previousX = 0.0f;
        for (int k = 0; k < 5; ++k)
        {
            const auto p = f.at (k);
            EXPECT_GE (p.x, previousX);
            EXPECT_LE (p.x, 298.0f);
            EXPECT_GE (p.y, 0.0f);
            EXPECT_LE (p.y, 97.0f);
            previousX = p.x;
        }
    }

    // every control at 0 still draws point 1 at the top edge
    f.set ({ { 0, 0 }, { 0, 127 }, { 0, 0 }, { 0, 0 }, { 0, 0 } });
    EXPECT_FLOAT_EQ (f.at (1).y, 0.0f);
}

TEST (Envelope, FollowsProgramValuesExceptWhileHeld)
{
    EnvFixture f (5);
    f.set ({ { 0, 0 }, { 20, 127 }, { 30, 80 }, { 40, 80 }, { 50, 0 } });
    const auto before = f.at (1);

    // Pressed on the empty display (no point taken), the mouse rests halfway with the button
    // down while the program changes, then moves on and is released.
    const auto whileHeld = [&f, before] (int step) {
        if (step == 1)
        {
            f.set ({ { 0, 0 }, { 90, 127 }, { 30, 80 }, { 40, 80 }, { 50, 0 } });
            EXPECT_EQ (f.at (1), before); // held: not moved by program values
        }
        else
        {
            EXPECT_TRUE (f.recorder.pairs.empty());
        }
    };
    ASSERT_TRUE (f.input.drag (*f.env, { 290, 90 }, *f.env, { 10, 10 }, {}, 2, whileHeld));
    EXPECT_TRUE (f.recorder.pairs.empty());

    f.set ({ { 0, 0 }, { 100, 127 }, { 30, 80 }, { 40, 80 }, { 50, 0 } });
    EXPECT_GT (f.at (1).x, before.x);
}

TEST (Envelope, HandleRingsShowOnlyWhileTheMouseIsOver)
{
    EnvFixture f (5);
    f.set ({ { 0, 0 }, { 20, 127 }, { 30, 80 }, { 40, 80 }, { 50, 0 } });
    f.env->setEnvelopeColour (juce::Colours::white);
    f.env->setBackgroundColour (juce::Colours::black);
    f.env->preRenderOutput();

    // a point just right of point 2's handle centre, above the filled shape's edge there
    const auto p2 = f.at (2);
    const auto probe = juce::Point<int> ((int) p2.x + 1, (int) (p2.y - 5.5f));
    const auto beside = juce::Point<int> (20, 20);   // on the window, left of and above the envelope
    ASSERT_TRUE (f.input.moveTo (f.window, beside));
    const auto outside = f.env->getImage().getPixelAt (probe.x, probe.y);

    ASSERT_TRUE (f.input.moveTo (*f.env, { 150, 20 }));
    const auto inside = f.env->getImage().getPixelAt (probe.x, probe.y);
    EXPECT_NE (outside, inside);

    ASSERT_TRUE (f.input.moveTo (f.window, beside));
    EXPECT_EQ (f.env->getImage().getPixelAt (probe.x, probe.y), outside) << "the rings go with the mouse";
}

TEST (Envelope, EveryThemeDrawsASolidShapeInTheEnvelopeColourWithRingsCutOut)
{
    HL_LookAndFeel lookAndFeel;
    const auto display = juce::Colour (0xff7a8c6e);   // the display picture under the envelope

    // How far apart two colours are, channel by channel.
    auto distance = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };

    for (int theme = 0; theme < 10; ++theme)
    {
        SCOPED_TRACE ("theme " + juce::String (theme));
        lookAndFeel.setColourTheme (theme);
        const auto background = display.overlaidWith (lookAndFeel.findColour (ThemeColourId::envelopeBackground));
        const auto shape = background.overlaidWith (lookAndFeel.findColour (ThemeColourId::envelopeLine));

        EnvFixture f (5);
        juce::Image picture (juce::Image::RGB, 298, 97, true);
        picture.clear (picture.getBounds(), display);
        f.env->setEnvelopeColour (lookAndFeel.findColour (ThemeColourId::envelopeLine));
        f.env->setBackgroundColour (lookAndFeel.findColour (ThemeColourId::envelopeBackground));
        f.shown = std::make_unique<ShownEnvelope> (*f.env, picture);   // the picture as the canvas, as setImage gives it
        f.set ({ { 0, 0 }, { 20, 127 }, { 60, 64 }, { 100, 64 }, { 50, 0 } });

        // Under the sustain segment the shape is solid, above it the display shows.
        const auto p2 = f.at (2), p3 = f.at (3);
        const int midX = juce::roundToInt ((p2.x + p3.x) / 2.0f);
        const auto& image = f.env->getImage();
        EXPECT_LE (distance (image.getPixelAt (midX, juce::roundToInt ((p2.y + 97.0f) / 2.0f)), shape), 6);
        EXPECT_LE (distance (image.getPixelAt (midX, juce::roundToInt (p2.y / 2.0f)), background), 6);

        // With the mouse over it, the ring round point 3 is cut out of the shape below the
        // point and drawn over the display above it; its centre stays filled.
        ASSERT_TRUE (f.input.moveTo (*f.env, { 150, 20 }));
        const int x3 = juce::roundToInt (p3.x - 2.0f);   // left of the point, over the flat sustain segment
        const auto ringBelow = image.getPixelAt (x3, juce::roundToInt (p3.y + 5.2f));
        const auto ringAbove = image.getPixelAt (x3, juce::roundToInt (p3.y - 5.2f));
        if (distance (shape, background) > 20)
        {
            EXPECT_LT (distance (ringBelow, background), distance (ringBelow, shape)) << "cut out of the shape";
            EXPECT_LT (distance (ringAbove, shape), distance (ringAbove, background)) << "drawn over the display";
        }
        EXPECT_LE (distance (image.getPixelAt (x3, juce::roundToInt (p3.y + 2.0f)), shape), 6) << "the ring's centre";
    }
}
