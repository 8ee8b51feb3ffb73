// The waveform strip the value menus cut their pictures from: each frame must show the shape
// its number names in the menus (0 "Off", 1 "Slave", 2 sine, 3 triangle, 4 saw, 5 pulse,
// 6 square, 7 S&H, 8 S&G, 9 to 70 the waves 3 to 64), read from the pixels themselves.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "controls/lookandfeel/HL_LookAndFeel.h"

namespace
{
    constexpr int waveStripIndex = 31, waveFrameHeight = 32, waveFrameCount = 71;
    constexpr int waveFrameOff = 0, waveFrameSine = 2, waveFrameSaw = 4;

    // Where the artwork puts a shape: x from 4 (t = 0) to 63 (t = 1), level 0 at y 16 and
    // full level 11 pixels above or below.
    constexpr float waveLeft = 4.0f, waveWidth = 59.0f, waveMiddle = 16.0f, waveAmplitude = 11.0f;

    /** The drawn shape of one frame, column by column: the level (-1 to 1) at the centre of
        the column's trace pixels, or nothing where the column has none. The trace is the
        opaque, orange stroke; the faint middle line every frame has is white. */
    std::vector<std::optional<float>> waveTrace (const juce::Image& strip, int frame)
    {
        std::vector<std::optional<float>> levels;

        for (int x = 0; x < strip.getWidth(); ++x)
        {
            float weightedRows = 0.0f, weight = 0.0f;

            for (int y = 0; y < waveFrameHeight; ++y)
            {
                const auto c = strip.getPixelAt (x, frame * waveFrameHeight + y);

                if (c.getAlpha() > 80 && c.getRed() > 150 && c.getBlue() < 110)
                {
                    weightedRows += c.getFloatAlpha() * ((float) y + 0.5f);
                    weight += c.getFloatAlpha();
                }
            }

            if (weight > 0.0f)
                levels.push_back ((waveMiddle - weightedRows / weight) / waveAmplitude);
            else
                levels.push_back (std::nullopt);
        }

        return levels;
    }

    std::optional<float> waveLevelAt (const std::vector<std::optional<float>>& trace, float t)
    {
        return trace[(size_t) juce::roundToInt (waveLeft + t * waveWidth)];
    }

    /** How often the trace turns from rising to falling or back, turns smaller than a fifth
        of full level ignored. */
    int waveTurns (const std::vector<std::optional<float>>& trace)
    {
        constexpr float threshold = 0.2f;
        int turns = 0, direction = 0;
        std::optional<float> extreme;

        for (const auto& level : trace)
        {
            if (! level.has_value())
                continue;

            if (! extreme.has_value())
            {
                extreme = level;
            }
            else if (direction == 0)
            {
                if (std::abs (*level - *extreme) > threshold)
                {
                    direction = *level > *extreme ? 1 : -1;
                    extreme = level;
                }
            }
            else if ((*level - *extreme) * (float) direction > 0.0f)
            {
                extreme = level;   // further the same way
            }
            else if ((*extreme - *level) * (float) direction > threshold)
            {
                ++turns;
                direction = -direction;
                extreme = level;
            }
        }

        return turns;
    }
}

TEST (WaveformStrip, EachBasicFrameShowsTheShapeItsNumberNames)
{
    HL_LookAndFeel lf;
    const auto& strip = lf.findImage (waveStripIndex);
    ASSERT_EQ (strip.getHeight(), waveFrameHeight * waveFrameCount);

    // Levels at an eighth, three eighths, five eighths and seven eighths of the picture,
    // clear of the jumps of the square, pulse and saw.
    struct Case
    {
        int frame;
        const char* name;
        float levels[4];
    } cases[] = {
        { 2, "sine", { 0.71f, 0.71f, -0.71f, -0.71f } },
        { 3, "triangle", { -0.5f, 0.5f, 0.5f, -0.5f } },
        { 4, "saw", { 0.75f, 0.25f, -0.25f, -0.75f } },
        { 5, "pulse", { 1.0f, -1.0f, -1.0f, -1.0f } },
        { 6, "square", { 1.0f, 1.0f, -1.0f, -1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto trace = waveTrace (strip, c.frame);

        for (int i = 0; i < 4; ++i)
        {
            const auto t = 0.125f + 0.25f * (float) i;
            const auto level = waveLevelAt (trace, t);
            ASSERT_TRUE (level.has_value()) << "t " << t;
            EXPECT_NEAR (*level, c.levels[i], 0.15f) << "t " << t;
        }
    }
}

TEST (WaveformStrip, SineHasOneCrestAndTroughSawOneRampAndOffNoWave)
{
    HL_LookAndFeel lf;
    const auto& strip = lf.findImage (waveStripIndex);

    const auto sine = waveTrace (strip, waveFrameSine);
    EXPECT_EQ (waveTurns (sine), 2);
    EXPECT_GT (*waveLevelAt (sine, 0.25f), 0.85f);
    EXPECT_LT (*waveLevelAt (sine, 0.75f), -0.85f);

    // One ramp from the top to the bottom, never rising on the way.
    const auto saw = waveTrace (strip, waveFrameSaw);
    EXPECT_GT (*waveLevelAt (saw, 0.02f), 0.85f);
    EXPECT_LT (*waveLevelAt (saw, 0.98f), -0.85f);
    EXPECT_EQ (waveTurns (saw), 0);
    std::optional<float> previous;
    for (int x = 5; x <= 62; ++x)
    {
        const auto level = saw[(size_t) x];
        ASSERT_TRUE (level.has_value()) << "x " << x;
        if (previous.has_value())
        {
            EXPECT_LE (*level, *previous + 0.05f) << "x " << x;
        }
        previous = level;
    }

    // "Off" shows no wave at all; every other frame shows one.
    for (const auto& level : waveTrace (strip, waveFrameOff))
        EXPECT_FALSE (level.has_value());

    for (int frame = 1; frame < waveFrameCount; ++frame)
    {
        const auto trace = waveTrace (strip, frame);
        EXPECT_TRUE (waveLevelAt (trace, 0.5f).has_value()) << "frame " << frame;
    }
}
