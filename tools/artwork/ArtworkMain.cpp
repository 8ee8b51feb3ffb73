// Draws every picture the plug-in carries and writes them as PNG files.
//
//     holvarin_artwork <output folder> <plain face .ttf> <bold face .ttf>
//
// The build runs this whenever the program changes and embeds the files it writes.
// Everything is drawn with juce::Graphics from code, so the output is the same on every run.

#include <JuceHeader.h>
#include "ArtworkFaces.h"
#include "ArtworkPages.h"
#include "catalogue/PX_HLControls.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace
{
    using artworkPages::face;

    // The true flag clears the new image to fully transparent, so whatever a drawing leaves
    // untouched, such as the corners round a button or the space round a knob, lets the window
    // show through.
    juce::Image canvas (int w, int h)
    {
        return juce::Image (juce::Image::ARGB, w, h, true);
    }

    //==============================================================================
    // Knobs: frame n of 128 shows the value n / 127, swept over 270 degrees.
    constexpr float sweepStart = -0.75f * juce::MathConstants<float>::pi;
    // Angles run clockwise from the top, as juce::Path::addCentredArc takes them: -135 degrees at
    // value 0, straight up at 0.5 and +135 degrees at 1, which leaves a 90 degree gap at the
    // bottom.
    constexpr float sweepEnd = 0.75f * juce::MathConstants<float>::pi;

    // Paints from back to front: track, value arc, shadow, body, cap, pointer. Every radius is
    // derived from the smaller side of the area, so the knob stays round in any rectangle. In a
    // strip frame of 40 x 39 that gives r = 39 / 2 - 2 = 17.5, a body radius of 13.5 and a cap
    // radius of 11.5.
    void drawLitKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion)
    {
        const auto c = area.getCentre();
        // The 2 pixels taken off leave room for the 2.6 wide stroke, of which 1.3 lies outside r.
        // Without them the arc would be clipped at the edge of the picture or run into the next
        // frame of a strip.
        const auto r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 2.0f;
        const auto angle = sweepStart + proportion * (sweepEnd - sweepStart);

        // track and value arc
        juce::Path track;
        track.addCentredArc (c.x, c.y, r, r, 0.0f, sweepStart, sweepEnd, true);
        g.setColour (juce::Colour (0xff2a2a2a));
        g.strokePath (track, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // At value 0 the arc would have no length, so it is left out and the dark track alone
        // shows.
        if (proportion > 0.0f)
        {
            juce::Path arc;
            arc.addCentredArc (c.x, c.y, r, r, 0.0f, sweepStart, angle, true);
            g.setColour (juce::Colour (0xffff9a1f));
            g.strokePath (arc, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // body with a drop shadow and a brushed top
        const auto body = r - 4.0f;
        juce::Path bodyPath;
        bodyPath.addEllipse (c.x - body, c.y - body, 2 * body, 2 * body);
        // The shadow goes down before the body is filled, so the body covers its middle and it
        // shows as a soft edge, one pixel lower than the knob.
        juce::DropShadow (juce::Colour (0x90000000), 3, { 0, 1 }).drawForPath (g, bodyPath);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6c6c6c), c.x, c.y - body,
                                                 juce::Colour (0xff1c1c1c), c.x, c.y + body, false));
        g.fillPath (bodyPath);
        const auto cap = body - 2.0f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff505050), c.x - cap, c.y - cap,
                                                 juce::Colour (0xff2c2c2c), c.x + cap, c.y + cap, false));
        g.fillEllipse (c.x - cap, c.y - cap, 2 * cap, 2 * cap);
        g.setColour (juce::Colour (0x30ffffff));
        g.drawEllipse (c.x - cap, c.y - cap, 2 * cap, 2 * cap, 0.8f);

        // pointer
        juce::Path pointer;
        // The pointer is built standing upright around the origin, from 1 pixel inside the cap's
        // edge inwards, then rotated and moved to the centre. The order matters: moved first, it
        // would swing round the picture's corner instead of the knob's centre.
        pointer.addRoundedRectangle (-1.2f, -cap + 1.0f, 2.4f, cap * 0.62f, 1.2f);
        g.setColour (juce::Colours::white);
        g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (c.x, c.y));
    }

    // The flat counterpart of drawLitKnob, with the same sweep, area and radius, so that both
    // strips line up frame for frame. It uses one ink in two strengths and leaves the rest
    // transparent, so the display background shows between the strokes.
    void drawLcdKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion)
    {
        const auto c = area.getCentre();
        const auto r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 2.0f;
        const auto angle = sweepStart + proportion * (sweepEnd - sweepStart);
        const juce::Colour ink (0xff1d3b24), dim (0x401d3b24);

        // segmented ring, lit up to the value
        for (int i = 0; i <= 26; ++i)
        {
            const auto a = sweepStart + (float) i / 26.0f * (sweepEnd - sweepStart);
            // The small tolerance keeps a tick lit when the pointer stands exactly on it but
            // rounding puts the two angles a hair apart, as can happen with the last tick at full
            // value.
            const bool lit = a <= angle + 1.0e-4f;
            juce::Path tick;
            tick.addRectangle (-1.0f, -r, 2.0f, 4.0f);
            g.setColour (lit ? ink : dim);
            // Each tick is drawn at the top of a ring around the origin and then turned into
            // place, in the same order as the pointer of the lit knob.
            g.fillPath (tick, juce::AffineTransform::rotation (a).translated (c.x, c.y));
        }

        const auto inner = r - 6.0f;
        g.setColour (ink);
        g.drawEllipse (c.x - inner, c.y - inner, 2 * inner, 2 * inner, 1.4f);
        // Sine for x and minus cosine for y turn an angle measured clockwise from the top into
        // screen coordinates, where y grows downwards. The line starts 2 pixels from the centre
        // and stops 1 pixel short of the ring.
        g.drawLine (c.x + std::sin (angle) * 2.0f, c.y - std::cos (angle) * 2.0f,
                    c.x + std::sin (angle) * (inner - 1.0f), c.y - std::cos (angle) * (inner - 1.0f), 2.2f);
    }

    // Stacks the 128 frames in one picture of 40 x 7680, so frame n starts at row 60 * n. Frame
    // size and count also determine the strip heights in presizedPictures: change them together.
    // Dividing by 127 rather than 128 lets the last frame reach exactly 1.
    juce::Image knobStrip (bool lcd)
    {
        auto image = canvas (40, 60 * 128);
        juce::Graphics g (image);

        for (int n = 0; n < 128; ++n)
        {
            // The value text takes the top 35 % of a knob; the knob sits below it.
            const juce::Rectangle<float> area (0.0f, 60.0f * n + 21.0f, 40.0f, 39.0f);
            if (lcd)
                drawLcdKnob (g, area, (float) n / 127.0f);
            else
                drawLitKnob (g, area, (float) n / 127.0f);
        }
        return image;
    }

    //==============================================================================
    juce::Image switchStrip (juce::Colour lamp)
    {
        auto image = canvas (30, 40);
        juce::Graphics g (image);

        for (int on = 0; on < 2; ++on)
        {
            const juce::Rectangle<float> r (1.5f, 20.0f * on + 1.5f, 27.0f, 17.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xff3a3a3a : 0xff5a5a5a), 0, r.getY(),
                                                     juce::Colour (on ? 0xff4a4a4a : 0xff2c2c2c), 0, r.getBottom(), false));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (juce::Colour (0xff111111));
            g.drawRoundedRectangle (r, 3.0f, 1.0f);

            const juce::Rectangle<float> led (9.0f, 20.0f * on + 5.0f, 12.0f, 4.0f);
            // The glow is painted before the lamp and reaches 2 pixels beyond it on each side, 16
            // x 8 around 12 x 4, so what remains visible is a halo.
            if (on)
            {
                g.setColour (lamp.withAlpha (0.35f));
                g.fillRoundedRectangle (led.expanded (2.0f), 3.0f);
            }
            g.setColour (on ? lamp : lamp.darker (2.5f));
            g.fillRoundedRectangle (led, 2.0f);
        }
        return image;
    }

    // Two frames of 16 x 16, unchecked above checked, sharing the same box.
    juce::Image checkBox()
    {
        auto image = canvas (16, 32);
        juce::Graphics g (image);

        for (int on = 0; on < 2; ++on)
        {
            const juce::Rectangle<float> r (1.5f, 16.0f * on + 1.5f, 13.0f, 13.0f);
            g.setColour (juce::Colour (0xff2b2b2b));
            g.fillRoundedRectangle (r, 2.5f);
            g.setColour (juce::Colour (0xffa0a0a0));
            g.drawRoundedRectangle (r, 2.5f, 1.0f);

            if (on)
            {
                juce::Path tick;
                // The tick belongs to the second frame alone, so its offset of 16 rows is written
                // out instead of being computed from the loop variable.
                tick.startNewSubPath (4.5f, 16.0f + 8.0f);
                tick.lineTo (7.0f, 16.0f + 11.0f);
                tick.lineTo (12.0f, 16.0f + 4.5f);
                g.setColour (juce::Colour (0xffff9a1f));
                g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        }
        return image;
    }

    // Each state is a picture of its own rather than a frame of a strip.
    juce::Image buttonBackground (bool on)
    {
        auto image = canvas (80, 20);
        juce::Graphics g (image);
        // The half pixel inset puts the 1 pixel outline, which is centred on the rectangle's edge,
        // exactly on the outermost pixels. On whole coordinates half of it would be cut off and
        // the rest blurred.
        const juce::Rectangle<float> r (0.5f, 0.5f, 79.0f, 19.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xffffb347 : 0xff5e5e5e), 0, 0,
                                                 juce::Colour (on ? 0xffd9760a : 0xff333333), 0, 20, false));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (juce::Colour (0xff151515));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
        g.setColour (juce::Colour (0x40ffffff));
        // A faint highlight just below the top edge, kept 3 pixels from either side to stay clear
        // of the rounded corners.
        g.drawHorizontalLine (1, 3.0f, 77.0f);
        return image;
    }

    // One picture per colour and state. The sizes are the natural ones, 19 x 107 for white and 13
    // x 66 for black; presizedPictures lists the smaller ones the window also needs.
    juce::Image key (bool white, bool down)
    {
        const int w = white ? 19 : 13, h = white ? 107 : 66;
        auto image = canvas (w, h);
        juce::Graphics g (image);
        // The rectangle starts 3 pixels above the picture and ends half a pixel before its bottom,
        // for a white key from -3 to 106.5. The rounded top corners and the top outline thus fall
        // outside, which gives a straight upper end and leaves the rounding at the front of the
        // key.
        const juce::Rectangle<float> r (0.5f, -3.0f, (float) w - 1.0f, (float) h + 2.5f);

        if (white)
            g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xffd8d8d8 : 0xfff4f4f4), 0, 0,
                                                     juce::Colour (down ? 0xffc0c0c0 : 0xffffffff), 0, (float) h, false));
        else
            g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xff3c3c3c : 0xff1a1a1a), 0, 0,
                                                     juce::Colour (down ? 0xff2a2a2a : 0xff404040), 0, (float) h, false));
        g.fillRoundedRectangle (r, 2.5f);
        g.setColour (juce::Colour (0xff202020));
        g.drawRoundedRectangle (r, 2.5f, 1.0f);
        if (down)
        {
            g.setColour (juce::Colour (0x40ff9a1f));
            // A pressed key gets a translucent orange band near its front end, inside the outline:
            // rows 99 to 104 of a white key, 58 to 63 of a black one.
            g.fillRect (1, h - 8, w - 2, 6);
        }
        return image;
    }

    //==============================================================================
    // Oscillator and LFO shapes: 71 pictures of 67 x 32, numbered as the value menus number
    // them: 0 "Off", 1 "Slave", 2 sine, 3 triangle, 4 saw, 5 pulse, 6 square, 7 S&H, 8 S&G,
    // then 9 to 70 the waves 3 to 64. "Off" shows no wave.
    enum WaveFrame
    {
        waveOff,
        waveSlave,
        waveSine,
        waveTriangle,
        waveSaw,
        wavePulse,
        waveSquare,
        waveSampleHold,
        waveSampleGlide,
        // No case of shapeValue names this entry: 9 and everything above it reach the harmonic mix
        // through the default branch.
        firstHarmonicWave,
        // Set by hand, because frames 10 to 70 have no names here and counting on would give 10.
        // It fixes the height of the strip and the end of the loop in waveforms.
        numWaveFrames = 71
    };

    /** The levels the two random shapes step (S&H) or glide (S&G) through, fixed so that
        the picture never changes between builds. */
    float randomLevel (int step)
    {
        static constexpr float levels[] = { 0.35f, -0.8f, 0.9f, -0.2f, 0.6f, -0.55f, 0.1f, -0.95f };
        return levels[(size_t) step % std::size (levels)];
    }

    /** The shape's value, -1 to 1, at t from 0 to 1 over one picture. */
    float shapeValue (int n, float t)
    {
        const auto twoPi = juce::MathConstants<float>::twoPi;
        switch (n)
        {
            case waveOff: return 0.0f;
            case waveSlave:
            {
                // Two cycles of the master oscillator, each restarting the faster slave saw
                // part way through its second ramp: the shape of hard sync.
                const auto master = std::fmod (t * 2.0f, 1.0f);
                // Within a master cycle the slave falls from 1 to -1 over 1 / 1.7 = 0.59 of the
                // cycle, starts again, and is cut off when the cycle ends. At t = 0.25 master is
                // 0.5 and the value 1 - 2 * 0.85 = -0.7; at t = 0.4 master is 0.8, 1.36 wraps to
                // 0.36 and the value is 0.28.
                return 1.0f - 2.0f * std::fmod (master * 1.7f, 1.0f);
            }
            // clang-format off
            case waveSine:     return std::sin (twoPi * t);
            // Starts at -1, peaks at 1 in the middle and returns to -1.
            case waveTriangle: return 1.0f - 4.0f * std::abs (t - 0.5f);
            case waveSaw:      return 1.0f - 2.0f * t;
            case wavePulse:    return t < 0.25f ? 1.0f : -1.0f;
            case waveSquare:   return t < 0.5f ? 1.0f : -1.0f;
            // clang-format on
            case waveSampleHold:
                // Each level holds for an eighth of the picture: t = 0.3 gives step 2 and the
                // level 0.9. At t = 1 the product is 8, and the limit keeps the last level there
                // instead of wrapping to the first for a single point.
                return randomLevel (juce::jmin (7, (int) (t * 8.0f)));
            case waveSampleGlide:
            {
                const auto position = t * 8.0f;
                const auto step = juce::jmin (7, (int) position);
                // The cosine turns the position within a step into a blend from 0 to 1 that is
                // flat at both ends, so neighbouring glides join without a corner. Halfway through
                // the first step the blend is 0.5 and the value 0.35 - 1.15 * 0.5 = -0.225. At t =
                // 1 step stays 7 and the blend is 1, so the curve ends on the level it began with.
                const auto blend = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (position - (float) step));
                return randomLevel (step) + (randomLevel (step + 1) - randomLevel (step)) * blend;
            }
            default: break;
        }

        // Harmonic waves: a mix of harmonics that differs for every picture.
        float v = 0.0f, norm = 0.0f;
        for (int h = 1; h <= 6; ++h)
        {
            const auto weight = 0.5f + 0.5f * std::sin ((float) (n * 7 + h * 13));
            // Higher harmonics are weaker by 1 / h. The phase grows with h as well, which shifts
            // the wave as a whole sideways, by one of five amounts, without altering its form.
            v += weight / (float) h * std::sin (twoPi * (float) h * t + (float) (n % 5) * 0.3f * (float) h);
            norm += weight / (float) h;
        }
        // norm is the sum of the amplitudes, so the quotient cannot leave -1 to 1 apart from
        // rounding. The test avoids a division by zero should every weight vanish.
        return norm > 0 ? v / norm : 0.0f;
    }

    // Draws one 32 pixel row per shape into a single strip 2272 pixels high. Each curve swings 11
    // pixels around the middle of its row, from 5 to 27, so even with the width of the stroke it
    // stays clear of its neighbours.
    juce::Image waveforms()
    {
        auto image = canvas (67, 32 * numWaveFrames);
        juce::Graphics g (image);

        for (int n = 0; n < numWaveFrames; ++n)
        {
            const float top = 32.0f * n;
            g.setColour (juce::Colour (0x30ffffff));
            g.drawHorizontalLine ((int) top + 16, 3.0f, 64.0f);

            // The centre line is already drawn at this point, so "Off" shows that line and nothing
            // more.
            if (n == waveOff)
                continue;

            // Sampled finely enough that the jumps of the square, pulse, saw and S&H shapes
            // stand upright.
            juce::Path p;
            // The curve is 59 pixels wide, so this makes ten samples per pixel, and a jump between
            // two samples leans by just a tenth of a pixel.
            constexpr int samples = 590;
            for (int i = 0; i <= samples; ++i)
            {
                const float t = (float) i / (float) samples;
                const float x = 4.0f + t * 59.0f;
                // Screen rows grow downwards, hence the minus: a value of 1 lands at top + 5 and
                // -1 at top + 27.
                const float y = top + 16.0f - 11.0f * juce::jlimit (-1.0f, 1.0f, shapeValue (n, t));
                if (i == 0)
                    p.startNewSubPath (x, y);
                else
                    p.lineTo (x, y);
            }
            g.setColour (juce::Colour (0xffff9a1f));
            g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        return image;
    }

    // Paints one of the four theme pictures: 0 metal, 1 wood, 2 green camouflage, and any other
    // number the light one.
    juce::Image background (int kind)
    {
        auto image = juce::Image (juce::Image::ARGB, 1200, 800, true);
        juce::Graphics g (image);
        // A fixed seed makes each kind come out the same on every run. The picture depends on the
        // sequence of calls to rng, so adding, removing or reordering one changes everything drawn
        // after it.
        juce::Random rng (1234 + kind);

        if (kind == 0) // dark metal
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4a4d), 0, 0, juce::Colour (0xff1f1f22), 0, 800, false));
            g.fillAll();
            for (int y = 0; y < 800; y += 2)
            {
                // Every second row gets a grey of random brightness at 5 % opacity over the
                // gradient, which gives the look of brushed metal.
                g.setColour (juce::Colour::greyLevel (rng.nextFloat()).withAlpha (0.05f));
                g.drawHorizontalLine (y, 0.0f, 1200.0f);
            }
        }
        else if (kind == 1) // red wood
        {
            g.fillAll (juce::Colour (0xff5a1e12));
            for (int i = 0; i < 160; ++i)
            {
                juce::Path grain;
                const float y0 = rng.nextFloat() * 800.0f;
                grain.startNewSubPath (0, y0);
                // A new random number at each point varies the wavelength from point to point, so
                // the grain wavers irregularly instead of following a clean sine. It stays within
                // 6 pixels of y0, and i gives each line its own starting phase.
                for (int x = 0; x <= 1200; x += 40)
                    grain.lineTo ((float) x, y0 + 6.0f * std::sin ((float) x / (90.0f + 40.0f * rng.nextFloat()) + (float) i));
                g.setColour ((rng.nextBool() ? juce::Colour (0xff7a2e1a) : juce::Colour (0xff3c120a)).withAlpha (0.5f));
                g.strokePath (grain, juce::PathStrokeType (1.0f + 3.0f * rng.nextFloat()));
            }
        }
        else // camouflage, green (2) or light (3)
        {
            const juce::Colour dark[] = { juce::Colour (0xff3b4a2a), juce::Colour (0xff24301b), juce::Colour (0xff5b5a3a), juce::Colour (0xff151a10) };
            const juce::Colour light[] = { juce::Colour (0xffe4e4e0), juce::Colour (0xffc4c6c0), juce::Colour (0xffa9aba6), juce::Colour (0xfff4f4f2) };
            const auto* colours = kind == 2 ? dark : light;
            g.fillAll (colours[0]);
            // The first colour fills the ground and the other three follow as layers of 70 blobs,
            // each layer partly covering those before it.
            for (int layer = 1; layer < 4; ++layer)
                for (int i = 0; i < 70; ++i)
                {
                    juce::Path blob;
                    // Two separate initialisers fix which random number becomes cx and which cy.
                    // As two arguments of one call their order would be up to the compiler, and
                    // the picture could differ between builds.
                    const float cx = rng.nextFloat() * 1200.0f, cy = rng.nextFloat() * 800.0f;
                    const float r = 30.0f + 70.0f * rng.nextFloat();
                    for (int k = 0; k < 12; ++k)
                    {
                        const float a = (float) k / 12.0f * juce::MathConstants<float>::twoPi;
                        // Twelve corners 30 degrees apart lie at 0.6 to 1.1 times the blob's
                        // radius, which makes the outline uneven; the factor 1.6 on x below
                        // stretches it sideways.
                        const float rr = r * (0.6f + 0.5f * rng.nextFloat());
                        const juce::Point<float> p (cx + rr * std::cos (a) * 1.6f, cy + rr * std::sin (a));
                        if (k == 0)
                            blob.startNewSubPath (p);
                        else
                            blob.lineTo (p);
                    }
                    blob.closeSubPath();
                    g.setColour (colours[layer]);
                    // Rounding the corners turns the jagged twelve-sided outline into a soft
                    // patch.
                    g.fillPath (blob.createPathWithRoundedCorners (25.0f));
                }
        }

        return image;
    }

    juce::Image lcdBackground()
    {
        auto image = juce::Image (juce::Image::ARGB, 500, 500, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9c8a4), 0, 0, juce::Colour (0xff8ea27a), 500, 500, false));
        g.fillAll();
        // Black at about 6 % opacity on every third row suggests the lines of a display without
        // hiding the gradient.
        g.setColour (juce::Colour (0x0f000000));
        for (int i = 0; i < 500; i += 3)
            g.drawHorizontalLine (i, 0.0f, 500.0f);
        return image;
    }

    // Needs the typefaces that main hands to artworkPages before it runs the jobs. The half
    // transparent black copy, 2 pixels to the right and down, is drawn first and so becomes the
    // shadow of the light text.
    juce::Image logo()
    {
        auto image = canvas (230, 40);
        juce::Graphics g (image);
        g.setFont (face (28.0f, true));
        g.setColour (juce::Colour (0x80000000));
        g.drawText ("Holvarin", 2, 2, 150, 40, juce::Justification::centredLeft);
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawText ("Holvarin", 0, 0, 150, 40, juce::Justification::centredLeft);
        g.setFont (face (16.0f, true));
        g.setColour (juce::Colour (0xffff9a1f));
        g.drawText ("VST", 150, 6, 60, 30, juce::Justification::centredLeft);
        return image;
    }

    // The about box lays a frame over this picture: a dark band 20 pixels high at the top with
    // the title cut out of it (the bright top rows show through the letters), 5-pixel bands
    // at the sides and the bottom, the version line printed in black on the light plate at
    // 40 % of the height, and a Close button in the lower right corner.
    juce::Image about()
    {
        constexpr int w = 274, h = 540;
        auto image = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2b30), 0, 0, juce::Colour (0xff101012), 0, (float) h, false));
        g.fillAll();

        // what the title letters show
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffb347), 0, 0, juce::Colour (0xffff8a00), 0, 20, false));
        g.fillRect (0, 0, w, 20);

        // The 230 pixel wide logo is centred on the 274 pixel wide page: (274 - 230) / 2 = 22.
        g.drawImageAt (logo(), 22, 36);
        // The knob is centred too, at 97 + 40 = 137, and ends at row 172, above the plate. The
        // value 0.7 points it at -135 + 0.7 * 270 = 54 degrees.
        drawLitKnob (g, { 97.0f, 92.0f, 80.0f, 80.0f }, 0.7f);

        // the plate under the version line
        const auto plate = juce::Rectangle<float> (20.0f, 0.4f * h - 12.0f, w - 40.0f, 40.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e4e4), 0, plate.getY(), juce::Colour (0xffc4c4c4), 0, plate.getBottom(), false));
        g.fillRoundedRectangle (plate, 4.0f);
        g.setColour (juce::Colour (0xffff9a1f));
        g.fillRoundedRectangle (plate.getX() + 10.0f, plate.getBottom() - 6.0f, plate.getWidth() - 20.0f, 1.5f, 0.75f);

        g.setFont (face (13.0f));
        g.setColour (juce::Colour (0xffc8c8c8));
        g.drawFittedText ("Editor and librarian\nfor the A, B, C and TI synthesizers",
                          20, 270, w - 40, 40, juce::Justification::centred, 2);
        g.setFont (face (11.0f));
        g.setColour (juce::Colour (0xff8c8c8c));
        g.drawFittedText ("Singles, Multis and Multiparts,\nedit pages, lists, files and sessions,\nMIDI clock and time code",
                          20, 330, w - 40, 60, juce::Justification::centred, 3);
        return image;
    }

    // Encodes the picture into bytes and writes that whole stream to the file. The caller keeps
    // bytes for addPresized, so the stored sizes are made from the very PNG on disk. The stream
    // must be empty on entry, or earlier content would end up in front of the picture.
    bool write (const juce::File& folder, const juce::String& name, const juce::Image& image, juce::MemoryOutputStream& bytes)
    {
        auto file = folder.getChildFile (name + ".png");
        juce::PNGImageFormat png;
        if (! png.writeImageToStream (image, bytes))
            return false;

        return file.replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    //==============================================================================
    // The sizes at which the window draws a picture other than as drawn here. The window has
    // three sizes, but they differ in height and layout, not in scale: these sizes hold for
    // all three. A size missing here is still rescaled by the window, at a cost.
    struct PresizedPicture
    {
        // Must equal the job's name in main, which is also the file name without ".png". A name
        // that matches no job adds nothing and raises no error.
        const char* name;
        // Width and height of the whole picture, so a strip needs its frame height times its
        // number of frames: 52 * 128 = 6656 rows for the taller knob. A height that is no multiple
        // of the frame count would make frames bleed into each other.
        std::vector<std::pair<int, int>> sizes;
    };

    const std::vector<PresizedPicture>& presizedPictures()
    {
        static const std::vector<PresizedPicture> pictures = {
            // the knobs, switches and keys at the sizes of the controls on the pages (the
            // strips hold all their frames, one above the other)
            { "knob_v_40x60_0_127", { { 35, 52 * 128 }, { 30, 45 * 128 } } },
            { "knob_v_40x60_0_127_lcd", { { 30, 45 * 128 } } },
            { "button_30x20_darkgrey_green", { { 33, 27 * 2 } } },
            // the window's keyboard and the Multi page's channel strips
            { "keywhiteup", { { 12, 66 }, { 8, 50 } } },
            { "keywhitedown", { { 12, 66 }, { 8, 50 } } },
            { "keyblackup", { { 8, 46 }, { 6, 35 } } },
            { "keyblackdown", { { 8, 46 }, { 6, 35 } } },
            // the window background: the display panels with and without the keyboard, the
            // title and the themes' pictures
            { "lcd_background", { { 1182, 145 }, { 277, 540 }, { 277, 606 }, { 1182, 23 } } },
            { "hl_logo", { { 200, 35 } } },
            { "background_dm", { { 1200, 820 } } },
            { "background_rw", { { 1200, 820 } } },
            { "background_green_camo", { { 1200, 820 } } },
            { "background_white_camo", { { 1200, 820 } } },
        };
        return pictures;
    }

    // writeInt puts the lowest byte first, so 0x48, the letter H, is the first byte of the file.
    constexpr int presizedTag = 0x50534c48;   // "HLSP", as the plug-in reads it

    /** Appends the picture at each of its window sizes: the PNG decoded as the plug-in
        decodes it, rescaled as the window rescales it, its pixels stored raw, so the window
        gets exactly the pixels it would have made. */
    void addPresized (juce::MemoryOutputStream& out, int& count, const juce::String& name, const juce::MemoryBlock& png)
    {
        for (const auto& picture : presizedPictures())
        {
            if (name != picture.name)
                continue;

            const auto decoded = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
            for (const auto& [w, h] : picture.sizes)
            {
                const auto sized = decoded.rescaled (w, h, juce::Graphics::mediumResamplingQuality);
                const juce::Image::BitmapData rows (sized, juce::Image::BitmapData::readOnly);

                juce::MemoryOutputStream packed;
                {
                    juce::GZIPCompressorOutputStream zip (packed, 9);
                    // Rows are written one at a time and without the padding an image may keep at
                    // the end of a line, so the unpacked data is exactly w * h pixels.
                    for (int y = 0; y < h; ++y)
                        zip.write (rows.getLinePointer (y), (size_t) (w * rows.pixelStride));
                }

                const auto utf8 = name.toUTF8();
                // sizeInBytes counts the terminating zero, which is not stored: "hl_logo" is
                // written as the length 7 and seven bytes.
                out.writeInt ((int) utf8.sizeInBytes() - 1);
                out.write (utf8.getAddress(), utf8.sizeInBytes() - 1);
                out.writeInt (w);
                out.writeInt (h);
                // The pixel format tells a reader how many bytes a pixel takes, which the width
                // and height alone do not.
                out.writeInt ((int) sized.getFormat());
                // The block that follows is written as bare bytes, so its length has to come first
                // for a reader to find the next record.
                out.writeInt ((int) packed.getDataSize());
                out << packed.getMemoryBlock();
                ++count;
            }
        }
    }
}

// Returns 0 when everything is written, 1 when a face or picture fails and 2 for missing
// arguments, so a build can stop on anything but 0. Files written before a failure stay in the
// folder.
int main (int argc, char* argv[])
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: holvarin_artwork <output folder> <plain face .ttf> <bold face .ttf>\n");
        return 2;
    }

    // Starts JUCE before any typeface or image is made and shuts it down when main returns.
    // Declared ahead of the other JUCE objects here, it is destroyed after them.
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    juce::MemoryBlock plain, bold;
    juce::File (argv[2]).loadFileAsData (plain);
    juce::File (argv[3]).loadFileAsData (bold);
    // Has to come before the jobs run, because the drawings that hold text ask artworkPages for
    // their font through face().
    artworkPages::setFaces (juce::Typeface::createSystemTypefaceFor (plain.getData(), plain.getSize()),
                            juce::Typeface::createSystemTypefaceFor (bold.getData(), bold.getSize()));

    // The bold face is not tried if the plain one fails. writeCarriedFace has already printed the
    // reason, so nothing is added here.
    if (! artworkFaces::writeCarriedFace (juce::File (argv[2]), folder.getChildFile ("face_plain.bin"))
        || ! artworkFaces::writeCarriedFace (juce::File (argv[3]), folder.getChildFile ("face_bold.bin")))
        return 1;

    PX_HLControls controls;

    // Pairs a file name with the function that draws it. Nothing is drawn while the list is built;
    // the loop below makes, writes and releases one picture at a time, which matters with strips
    // thousands of rows high.
    std::vector<std::pair<juce::String, std::function<juce::Image()>>> jobs = {
        { "buttonbkg_on", [] { return buttonBackground (true); } },
        { "buttonbkg_off", [] { return buttonBackground (false); } },
        { "keywhiteup", [] { return key (true, false); } },
        { "keyblackup", [] { return key (false, false); } },
        { "keywhitedown", [] { return key (true, true); } },
        { "keyblackdown", [] { return key (false, true); } },
        { "knob_v_40x60_0_127", [] { return knobStrip (false); } },
        { "knob_v_40x60_0_127_lcd", [] { return knobStrip (true); } },
        { "button_30x20_darkgrey_red", [] { return switchStrip (juce::Colour (0xffff3b30)); } },
        { "button_30x20_darkgrey_green", [] { return switchStrip (juce::Colour (0xff4cd964)); } },
        { "button_checkbox", [] { return checkBox(); } },
        { "waveforms", [] { return waveforms(); } },
        { "about", [] { return about(); } },
        { "lcd_background", [] { return lcdBackground(); } },
        { "hl_logo", [] { return logo(); } },
        { "background_dm", [] { return background (0); } },
        { "background_rw", [] { return background (1); } },
        { "background_green_camo", [] { return background (2); } },
        { "background_white_camo", [] { return background (3); } },
    };

    for (auto& page : artworkPages::pagePictures (controls))
        jobs.push_back ({ page.name, [draw = page.draw] { return draw (nullptr); } });

    juce::MemoryOutputStream presized;
    int numPresized = 0;

    for (auto& job : jobs)
    {
        // A fresh stream for every job, as write sends all the stream holds.
        juce::MemoryOutputStream png;
        if (! write (folder, job.first, job.second(), png))
        {
            std::fprintf (stderr, "cannot write %s\n", job.first.toRawUTF8());
            return 1;
        }
        addPresized (presized, numPresized, job.first, png.getMemoryBlock());
    }

    // The number of records precedes them in the file but is known only after the last job, so the
    // records are collected in presized first and the file is put together here: tag, count,
    // records.
    juce::MemoryOutputStream presizedFile;
    presizedFile.writeInt (presizedTag);
    presizedFile.writeInt (numPresized);
    presizedFile << presized.getMemoryBlock();
    if (! folder.getChildFile ("presized_pictures.bin").replaceWithData (presizedFile.getData(), presizedFile.getDataSize()))
    {
        std::fprintf (stderr, "cannot write presized_pictures.bin\n");
        return 1;
    }

    // Takes the faces back out of artworkPages while JUCE is still running, since gui shuts it
    // down at the return.
    artworkPages::setFaces (nullptr, nullptr);
    return 0;
}
