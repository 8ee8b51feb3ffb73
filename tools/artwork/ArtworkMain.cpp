// Draws every picture the plug-in carries and writes them as PNG files.
//
//     holvarin_artwork <output folder> <plain face .ttf> <bold face .ttf>
//
// The build runs this whenever the program changes and embeds the files it writes.
// Everything is drawn with juce::Graphics from code, so the output is the same on every run.

#include <JuceHeader.h>
#include "catalogue/PX_HLControls.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace
{
    juce::Typeface::Ptr plainFace, boldFace;

    juce::Font face (float height, bool bold = false)
    {
        auto tf = bold ? boldFace : plainFace;
        return tf != nullptr ? juce::Font (tf).withHeight (height) : juce::Font (height, bold ? juce::Font::bold : 0);
    }

    juce::Image canvas (int w, int h)
    {
        return juce::Image (juce::Image::ARGB, w, h, true);
    }

    //==============================================================================
    // Knobs: frame n of 128 shows the value n / 127, swept over 270 degrees.
    constexpr float sweepStart = -0.75f * juce::MathConstants<float>::pi;
    constexpr float sweepEnd = 0.75f * juce::MathConstants<float>::pi;

    void drawLitKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion)
    {
        const auto c = area.getCentre();
        const auto r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 2.0f;
        const auto angle = sweepStart + proportion * (sweepEnd - sweepStart);

        // track and value arc
        juce::Path track;
        track.addCentredArc (c.x, c.y, r, r, 0.0f, sweepStart, sweepEnd, true);
        g.setColour (juce::Colour (0xff2a2a2a));
        g.strokePath (track, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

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
        pointer.addRoundedRectangle (-1.2f, -cap + 1.0f, 2.4f, cap * 0.62f, 1.2f);
        g.setColour (juce::Colours::white);
        g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (c.x, c.y));
    }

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
            const bool lit = a <= angle + 1.0e-4f;
            juce::Path tick;
            tick.addRectangle (-1.0f, -r, 2.0f, 4.0f);
            g.setColour (lit ? ink : dim);
            g.fillPath (tick, juce::AffineTransform::rotation (a).translated (c.x, c.y));
        }

        const auto inner = r - 6.0f;
        g.setColour (ink);
        g.drawEllipse (c.x - inner, c.y - inner, 2 * inner, 2 * inner, 1.4f);
        g.drawLine (c.x + std::sin (angle) * 2.0f, c.y - std::cos (angle) * 2.0f,
                    c.x + std::sin (angle) * (inner - 1.0f), c.y - std::cos (angle) * (inner - 1.0f), 2.2f);
    }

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
                tick.startNewSubPath (4.5f, 16.0f + 8.0f);
                tick.lineTo (7.0f, 16.0f + 11.0f);
                tick.lineTo (12.0f, 16.0f + 4.5f);
                g.setColour (juce::Colour (0xffff9a1f));
                g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        }
        return image;
    }

    juce::Image buttonBackground (bool on)
    {
        auto image = canvas (80, 20);
        juce::Graphics g (image);
        const juce::Rectangle<float> r (0.5f, 0.5f, 79.0f, 19.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xffffb347 : 0xff5e5e5e), 0, 0,
                                                 juce::Colour (on ? 0xffd9760a : 0xff333333), 0, 20, false));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (juce::Colour (0xff151515));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
        g.setColour (juce::Colour (0x40ffffff));
        g.drawHorizontalLine (1, 3.0f, 77.0f);
        return image;
    }

    juce::Image key (bool white, bool down)
    {
        const int w = white ? 19 : 13, h = white ? 107 : 66;
        auto image = canvas (w, h);
        juce::Graphics g (image);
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
        firstHarmonicWave,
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
                return 1.0f - 2.0f * std::fmod (master * 1.7f, 1.0f);
            }
            // clang-format off
            case waveSine:     return std::sin (twoPi * t);
            case waveTriangle: return 1.0f - 4.0f * std::abs (t - 0.5f);
            case waveSaw:      return 1.0f - 2.0f * t;
            case wavePulse:    return t < 0.25f ? 1.0f : -1.0f;
            case waveSquare:   return t < 0.5f ? 1.0f : -1.0f;
            // clang-format on
            case waveSampleHold:
                return randomLevel (juce::jmin (7, (int) (t * 8.0f)));
            case waveSampleGlide:
            {
                const auto position = t * 8.0f;
                const auto step = juce::jmin (7, (int) position);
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
            v += weight / (float) h * std::sin (twoPi * (float) h * t + (float) (n % 5) * 0.3f * (float) h);
            norm += weight / (float) h;
        }
        return norm > 0 ? v / norm : 0.0f;
    }

    juce::Image waveforms()
    {
        auto image = canvas (67, 32 * numWaveFrames);
        juce::Graphics g (image);

        for (int n = 0; n < numWaveFrames; ++n)
        {
            const float top = 32.0f * n;
            g.setColour (juce::Colour (0x30ffffff));
            g.drawHorizontalLine ((int) top + 16, 3.0f, 64.0f);

            if (n == waveOff)
                continue;

            // Sampled finely enough that the jumps of the square, pulse, saw and S&H shapes
            // stand upright.
            juce::Path p;
            constexpr int samples = 590;
            for (int i = 0; i <= samples; ++i)
            {
                const float t = (float) i / (float) samples;
                const float x = 4.0f + t * 59.0f;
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

    juce::Image background (int kind)
    {
        auto image = juce::Image (juce::Image::ARGB, 1200, 800, true);
        juce::Graphics g (image);
        juce::Random rng (1234 + kind);

        if (kind == 0) // dark metal
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4a4d), 0, 0, juce::Colour (0xff1f1f22), 0, 800, false));
            g.fillAll();
            for (int y = 0; y < 800; y += 2)
            {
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
            for (int layer = 1; layer < 4; ++layer)
                for (int i = 0; i < 70; ++i)
                {
                    juce::Path blob;
                    const float cx = rng.nextFloat() * 1200.0f, cy = rng.nextFloat() * 800.0f;
                    const float r = 30.0f + 70.0f * rng.nextFloat();
                    for (int k = 0; k < 12; ++k)
                    {
                        const float a = (float) k / 12.0f * juce::MathConstants<float>::twoPi;
                        const float rr = r * (0.6f + 0.5f * rng.nextFloat());
                        const juce::Point<float> p (cx + rr * std::cos (a) * 1.6f, cy + rr * std::sin (a));
                        if (k == 0)
                            blob.startNewSubPath (p);
                        else
                            blob.lineTo (p);
                    }
                    blob.closeSubPath();
                    g.setColour (colours[layer]);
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
        g.setColour (juce::Colour (0x0f000000));
        for (int i = 0; i < 500; i += 3)
            g.drawHorizontalLine (i, 0.0f, 500.0f);
        return image;
    }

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

        g.drawImageAt (logo(), 22, 36);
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

    //==============================================================================
    // Page artwork: a panel per group of controls with its title, and the caption of every
    // control placed under it from the catalogue's own position.
    juce::Image editPage (const PX_HLControls& controls, int editPageId, int part, int subSet, const juce::String& title, juce::Colour accent,
                          const std::vector<int>& hiddenControls = {})
    {
        auto image = juce::Image (juce::Image::ARGB, 616, 552, true);
        juce::Graphics g (image);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e2e33), 0, 0, juce::Colour (0xff1b1b1e), 0, 552, false));
        g.fillAll();
        g.setColour (juce::Colour (0x22ffffff));
        g.drawRect (0, 0, 616, 552);

        juce::Array<PX_CtrlPropertySet> entries;
        if (editPageId >= 0)
            controls.getCtrlProperties (entries, editPageId, part);

        // The vocoder and effect faces take their entries' other property sets.
        if (subSet > 0)
            for (int i = 0; i < controls.getNumEntries(); ++i)
            {
                const auto& e = controls.get (i);
                if (e.editPageId == editPageId && e.getPart() == part && controls.getNumPropertySubSets (i) > subSet)
                {
                    const_cast<PX_HLControls&> (controls).activatePropertySubSet (i, subSet);
                    for (auto& copy : entries)
                        if (copy.getEncodedCtrlIndex() == e.getEncodedCtrlIndex())
                            copy = controls.get (i);
                    const_cast<PX_HLControls&> (controls).activatePropertySubSet (i, 0);
                }
            }

        // A face shows only the controls its mode shows: a caption never stands without its control.
        for (int i = entries.size(); --i >= 0;)
            if (std::find (hiddenControls.begin(), hiddenControls.end(), (int) entries.getReference (i).getIndex()) != hiddenControls.end())
                entries.remove (i);

        // Controls standing close together form a group: one panel, titled with the words
        // their names share; each caption is its control's name without those words.
        const int n = entries.size();
        std::vector<int> parent ((size_t) n);
        for (int i = 0; i < n; ++i) parent[(size_t) i] = i;
        std::function<int (int)> root = [&] (int i) { return parent[(size_t) i] == i ? i : parent[(size_t) i] = root (parent[(size_t) i]); };

        auto reach = [&] (int i) { return entries[i].getBoundsOnParent().withHeight (entries[i].getHeight() + 12).expanded (14, 8); };
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (reach (i).intersects (reach (j)))
                    parent[(size_t) root (i)] = root (j);

        // Two panels of one kind (the same most common first word) that would overlap become
        // one, so crowded rows of a kind stand in one frame instead of stacked frames. A control
        // standing alone keeps its whole name and no panel.
        for (bool merged = true; merged;)
        {
            merged = false;
            std::map<int, juce::Rectangle<int>> area;
            std::map<int, std::map<juce::String, int>> words;
            std::map<int, int> size;
            for (int i = 0; i < n; ++i)
            {
                const auto r = root (i);
                ++size[r];
                const auto box = entries[i].getBoundsOnParent().withHeight (entries[i].getHeight() + 12).expanded (5, 2).withTrimmedTop (-15);
                area[r] = area.count (r) == 0 ? box : area[r].getUnion (box);
                ++words[r][entries[i].getDisplayName().upToFirstOccurrenceOf (" ", false, false)];
            }
            auto kind = [&words] (int r) {
                juce::String best;
                int count = 0;
                for (auto& [word, c] : words[r])
                    if (c > count)
                    {
                        best = word;
                        count = c;
                    }
                return best;
            };
            for (auto a = area.begin(); a != area.end() && ! merged; ++a)
                for (auto b = std::next (a); b != area.end() && ! merged; ++b)
                    if (a->second.intersects (b->second) && kind (a->first) == kind (b->first)
                        && size[a->first] > 1 && size[b->first] > 1)
                    {
                        parent[(size_t) a->first] = b->first;
                        merged = true;
                    }
        }

        std::map<int, int> members;
        for (int i = 0; i < n; ++i)
            ++members[root (i)];

        std::map<int, juce::Rectangle<int>> boxes;
        std::map<int, std::map<juce::String, int>> firstWords;
        for (int i = 0; i < n; ++i)
        {
            const auto r = root (i);
            const auto box = entries[i].getBoundsOnParent().withHeight (entries[i].getHeight() + 12).expanded (5, 2);
            boxes[r] = boxes.count (r) == 0 ? box : boxes[r].getUnion (box);
            ++firstWords[r][entries[i].getDisplayName().upToFirstOccurrenceOf (" ", false, false)];
        }

        // The title: the words shared by the members that carry the group's most common
        // first word; a member named otherwise keeps its whole name as caption.
        std::map<int, juce::StringArray> prefix;
        for (int i = 0; i < n; ++i)
        {
            const auto r = root (i);
            juce::String best;
            int bestCount = 0;
            for (auto& [word, count] : firstWords[r])
                if (count > bestCount)
                {
                    best = word;
                    bestCount = count;
                }

            auto words = juce::StringArray::fromTokens (entries[i].getDisplayName(), " ", "");
            if (words.isEmpty() || words[0] != best)
                continue;

            if (prefix.count (r) == 0)
                prefix[r] = words;
            else
            {
                auto& common = prefix[r];
                int k = 0;
                while (k < common.size() && k < words.size() && common[k] == words[k]) ++k;
                common.removeRange (k, common.size());
            }
        }

        // a title never takes a member's whole name
        for (auto& [r, words] : prefix)
            for (int i = 0; i < n; ++i)
                if (root (i) == r && juce::StringArray::fromTokens (entries[i].getDisplayName(), " ", "").size() <= words.size())
                    words.removeRange (juce::jmax (1, words.size() - 1), words.size());

        for (auto& [r, box] : boxes)
        {
            // A control standing alone gets no panel; its caption is its whole name.
            if (members[r] < 2)
            {
                prefix[r].clear();
                continue;
            }

            auto groupTitle = prefix[r].joinIntoString (" ");
            if (groupTitle.isEmpty())
                groupTitle = entries[r].getDisplayName().upToFirstOccurrenceOf (" ", false, false);

            const auto area = box.withTrimmedTop (-15).toFloat().reduced (0.5f);
            g.setColour (juce::Colour (0x40000000));
            g.fillRoundedRectangle (area.translated (1.5f, 2.0f), 5.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d3d43), 0, area.getY(), juce::Colour (0xff2a2a2f), 0, area.getBottom(), false));
            g.fillRoundedRectangle (area, 5.0f);
            g.setColour (juce::Colour (0x30ffffff));
            g.drawRoundedRectangle (area, 5.0f, 1.0f);
            g.setColour (accent);
            g.fillRoundedRectangle (area.getX() + 6.0f, area.getY() + 13.0f, juce::jmin (24.0f, area.getWidth() - 12.0f), 1.5f, 0.75f);
            g.setFont (face (10.0f, true));
            g.setColour (juce::Colour (0xffdedede));
            g.drawFittedText (groupTitle.toUpperCase(), area.withHeight (13.0f).reduced (6.0f, 0.0f).toNearestInt(), juce::Justification::centredLeft, 1, 0.8f);
        }

        // captions, by construction under their controls
        g.setFont (face (9.0f));
        for (int i = 0; i < n; ++i)
        {
            const auto& e = entries.getReference (i);
            const auto b = e.getBoundsOnParent();
            auto words = juce::StringArray::fromTokens (e.getDisplayName(), " ", "");
            const auto& groupWords = prefix[root (i)];
            bool startsWithTitle = groupWords.size() > 0 && words.size() > groupWords.size();
            for (int k = 0; startsWithTitle && k < groupWords.size(); ++k)
                startsWithTitle = words[k] == groupWords[k];
            if (startsWithTitle)
                words.removeRange (0, groupWords.size());
            auto caption = words.joinIntoString (" ");
            if (caption.isEmpty())
                caption = e.getDisplayName();
            g.setColour (juce::Colour (0xffb8b8b8));
            // A caption that another control would cover goes to the left of its own control.
            const juce::Rectangle<int> under (b.getX() - 6, b.getBottom() + 1, b.getWidth() + 12, 11);
            bool covered = false;
            for (int j = 0; j < n; ++j)
                covered = covered || (j != i && entries.getReference (j).getBoundsOnParent().intersects (under.reduced (6, 4)));
            if (covered)
            {
                g.drawFittedText (caption, b.getX() - 84, b.getY(), 80, b.getHeight(), juce::Justification::centredRight, 1, 0.7f);
                continue;
            }

            // A long caption may spread into the free room beside it: up to half way to the
            // next caption of its row, clear of other controls, and inside its own panel.
            const int cx = b.getCentreX(), top = under.getY(), bottom = under.getBottom();
            const int narrow = under.getWidth() / 2;
            int left = 60, right = 60;
            for (int j = 0; j < n; ++j)
            {
                if (j == i)
                    continue;
                const auto o = entries.getReference (j).getBoundsOnParent();
                if (o.getY() < bottom && o.getBottom() > top)   // the control itself stands in the row
                {
                    if (o.getRight() <= cx)
                        left = juce::jmin (left, cx - o.getRight() - 2);
                    else if (o.getX() >= cx)
                        right = juce::jmin (right, o.getX() - cx - 2);
                    else
                        left = right = narrow;
                }
                if (o.getBottom() + 1 < bottom && o.getBottom() + 12 > top)   // its caption shares the row
                {
                    const int way = std::abs (o.getCentreX() - cx) / 2 - 2;
                    // clang-format off
                    if (o.getCentreX() <= cx)   left = juce::jmin (left, way);
                    if (o.getCentreX() >= cx)   right = juce::jmin (right, way);
                    // clang-format on
                }
            }
            if (members[root (i)] >= 2)
            {
                const auto& box = boxes[root (i)];
                left = juce::jmin (left, cx - box.getX() - 3);
                right = juce::jmin (right, box.getRight() - 3 - cx);
            }
            left = juce::jmax (left, narrow);
            right = juce::jmax (right, narrow);
            g.drawFittedText (caption, cx - left, top, left + right, under.getHeight(), juce::Justification::centredTop, 1, 0.7f);
        }

        g.setFont (face (12.0f, true));
        g.setColour (juce::Colour (0x50ffffff));
        g.drawText (title, 0, 520, 604, 16, juce::Justification::centredRight);
        return image;
    }

    //==============================================================================
    // The Multi page: sixteen strips side by side, one row per mixer parameter. The rows
    // carry their captions on the left and a band across every strip, so a row can be
    // followed from its caption to part 16; the part numbers stand under the strips.
    juce::String stripCaption (const juce::String& displayName)
    {
        static const std::map<juce::String, juce::String> shortForms = {
            { "Channel Volume Init", "Init Volume" },
            { "Receive Program Change", "Program Change" },
            { "Receive Channel Volume", "Channel Volume" },
            { "Note Steal Priority", "Note Priority" },
            { "Keyboard to Midi", "Keys to MIDI" },
            { "Midi Channel", "MIDI Channel" },
        };

        const auto name = displayName.startsWith ("Part ") ? displayName.substring (5) : displayName;
        const auto it = shortForms.find (name);
        return it != shortForms.end() ? it->second : name;
    }

    juce::Image multiPage (const PX_HLControls& controls, juce::Colour accent)
    {
        constexpr int stripX = 86, stripY = 29, stripW = 30, stripStep = 32, numStrips = 16;
        constexpr int right = stripX + (numStrips - 1) * stripStep + stripW;

        auto image = juce::Image (juce::Image::ARGB, 616, 552, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e2e33), 0, 0, juce::Colour (0xff1b1b1e), 0, 552, false));
        g.fillAll();
        g.setColour (juce::Colour (0x22ffffff));
        g.drawRect (0, 0, 616, 552);

        // the strip columns
        for (int i = 0; i < numStrips; ++i)
        {
            const auto column = juce::Rectangle<float> ((float) (stripX + i * stripStep), (float) stripY, (float) stripW, 540.0f - stripY - 2.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff393940), 0, column.getY(), juce::Colour (0xff27272c), 0, column.getBottom(), false));
            g.fillRoundedRectangle (column, 3.0f);
            g.setColour (juce::Colour (0x26ffffff));
            g.drawRoundedRectangle (column.reduced (0.5f), 3.0f, 1.0f);
        }

        juce::Array<PX_CtrlPropertySet> strip;
        controls.getCtrlProperties (strip, 11, 1);
        std::sort (strip.begin(), strip.end(), [] (const auto& a, const auto& b) { return a.getBoundsOnParent().getY() < b.getBoundsOnParent().getY(); });

        int row = 0;
        for (const auto& e : strip)
        {
            const auto b = e.getBoundsOnParent().translated (0, stripY);
            const bool knob = b.getHeight() > 30;

            // a band across the strips, every other row, ties the row to its caption
            const auto band = juce::Rectangle<float> (4.0f, (float) b.getY(), (float) (right - 4), (float) b.getHeight());
            if (row++ % 2 == 0)
            {
                g.setColour (juce::Colour (0x12ffffff));
                g.fillRoundedRectangle (band, 3.0f);
            }

            g.setColour (accent);
            g.fillRoundedRectangle (6.0f, b.getCentreY() - 4.0f, 2.0f, 8.0f, 1.0f);
            g.setFont (face (knob ? 10.5f : 9.5f));
            g.setColour (juce::Colour (0xffd0d0d0));
            g.drawFittedText (stripCaption (e.getDisplayName()), 11, b.getY(), stripX - 15, b.getHeight(),
                              juce::Justification::centredLeft, 1, 0.8f);
        }

        // part numbers under the strips
        g.setFont (face (10.0f, true));
        for (int i = 0; i < numStrips; ++i)
        {
            g.setColour (juce::Colour (0xffdedede));
            g.drawText (juce::String (i + 1), stripX + i * stripStep, 520, stripW, 14, juce::Justification::centred);
        }
        g.setFont (face (9.5f));
        g.setColour (juce::Colour (0xffb8b8b8));
        g.drawText ("Part", 11, 520, stripX - 15, 14, juce::Justification::centredLeft);

        // the Multi's own control, captioned on its left
        juce::Array<PX_CtrlPropertySet> own;
        controls.getCtrlProperties (own, 10, 1);
        for (const auto& e : own)
        {
            const auto b = e.getBoundsOnParent();
            g.setFont (face (10.0f, true));
            g.setColour (juce::Colour (0xffd0d0d0));
            g.drawFittedText (e.getDisplayName(), 4, b.getY(), b.getX() - 10, b.getHeight(), juce::Justification::centredRight, 1, 0.8f);
        }

        g.setFont (face (12.0f, true));
        g.setColour (juce::Colour (0x50ffffff));
        g.drawText ("Multi", right - 100, 6, 100, 16, juce::Justification::centredRight);
        return image;
    }

    //==============================================================================
    // The Settings and Defineables pages: their controls are few and of many kinds (device
    // names, a grid of filter check boxes, value menus, knobs), so they get panels and
    // captions of their own, placed against the controls' catalogue positions.
    juce::Rectangle<int> boundsOf (const PX_HLControls& controls, int editPageId, int number)
    {
        juce::Array<PX_CtrlPropertySet> entries;
        controls.getCtrlProperties (entries, editPageId, 0);
        for (auto& e : entries)
            if (e.getIndex() == number)
                return e.getBoundsOnParent();
        return {};
    }

    void pageBackground (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e2e33), 0, 0, juce::Colour (0xff1b1b1e), 0, 552, false));
        g.fillAll();
        g.setColour (juce::Colour (0x22ffffff));
        g.drawRect (0, 0, 616, 552);
    }

    void panel (juce::Graphics& g, juce::Rectangle<int> box, const juce::String& title, juce::Colour accent)
    {
        const auto area = box.toFloat().reduced (0.5f);
        g.setColour (juce::Colour (0x40000000));
        g.fillRoundedRectangle (area.translated (1.5f, 2.0f), 5.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d3d43), 0, area.getY(), juce::Colour (0xff2a2a2f), 0, area.getBottom(), false));
        g.fillRoundedRectangle (area, 5.0f);
        g.setColour (juce::Colour (0x30ffffff));
        g.drawRoundedRectangle (area, 5.0f, 1.0f);

        if (title.isEmpty())
            return;

        g.setColour (accent);
        g.fillRoundedRectangle (area.getX() + 8.0f, area.getY() + 16.0f, 24.0f, 1.5f, 0.75f);
        g.setFont (face (10.5f, true));
        g.setColour (juce::Colour (0xffdedede));
        g.drawText (title.toUpperCase(), box.getX() + 8, box.getY() + 2, box.getWidth() - 16, 14, juce::Justification::centredLeft);
    }

    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification j,
                  float height = 10.0f, juce::Colour colour = juce::Colour (0xffc4c4c4))
    {
        g.setFont (face (height));
        g.setColour (colour);
        g.drawFittedText (text, area, j, 2, 0.85f);
    }

    /** A sunken field behind a text the page draws over it (a device name). */
    void field (juce::Graphics& g, juce::Rectangle<int> r)
    {
        const auto area = r.expanded (2, 1).toFloat();
        g.setColour (juce::Colour (0xff17171a));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (juce::Colour (0x40ffffff));
        g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);

        // a small arrow: the field opens a menu
        juce::Path arrow;
        const float x = area.getRight() - 11.0f, y = area.getCentreY();
        arrow.addTriangle (x, y - 2.5f, x + 7.0f, y - 2.5f, x + 3.5f, y + 2.5f);
        g.setColour (juce::Colour (0xffa8a8a8));
        g.fillPath (arrow);
    }

    juce::Image settingsPage (const PX_HLControls& controls, juce::Colour accent)
    {
        constexpr int page = 12;
        auto image = juce::Image (juce::Image::ARGB, 616, 552, true);
        juce::Graphics g (image);
        pageBackground (g);
        const auto at = [&controls] (int number) { return boundsOf (controls, page, number); };
        const auto dim = juce::Colour (0xff8e8e8e);
        const auto left = juce::Justification::centredLeft, right = juce::Justification::centredRight,
                   centred = juce::Justification::centredTop;

        g.setFont (face (18.0f, true));
        g.setColour (juce::Colour (0x90ffffff));
        g.drawText ("Settings", 336, 30, 264, 24, right);
        caption (g, "Click a port's name to choose its device.\nClock and time code follow the host's transport.",
                 { 336, 58, 264, 34 }, juce::Justification::topRight, 9.5f, dim);

        // MIDI ports: the page draws the device names into these fields
        panel (g, { 12, 28, 316, 98 }, "MIDI ports", accent);
        const char* const ports[] = { "Keyboard input", "Data input", "Data output" };
        for (int i = 0; i < 3; ++i)
        {
            const juce::Rectangle<int> name (138, 53 + 24 * i, 169, 17);
            field (g, name);
            caption (g, ports[i], { 20, name.getY(), 110, 17 }, right);
        }

        // message filters: a grid of check boxes, one column a port
        const auto grid = at (7).getUnion (at (26));
        panel (g, { 236, 130, 366, 152 }, "Message filters", accent);
        const auto adjust = at (192);
        caption (g, "Adjust MIDI channel", { 330, adjust.getY(), adjust.getX() - 336, adjust.getHeight() }, right);
        const char* const columns[] = { "Host\nout", "Host\nin", "Data\nout", "Data\nin", "Keyb.\nin" };
        for (int c = 0; c < 5; ++c)
        {
            const auto box = at (7 + 4 * c);
            caption (g, columns[c], { box.getCentreX() - 13, 157, 26, 20 }, juce::Justification::centredBottom, 8.5f);
        }
        const char* const rows[] = { "Notes", "Controllers", "SysEx", "Realtime" };
        for (int r = 0; r < 4; ++r)
        {
            const auto box = at (7 + r);
            caption (g, rows[r], { 244, box.getY(), grid.getX() - 250, box.getHeight() }, right);
            g.setColour (juce::Colour (0x14ffffff));
            g.fillRect (grid.getX() - 4, box.getY() - 3, grid.getWidth() + 8, box.getHeight() + 6);
        }
        caption (g, "checked: these messages are dropped", { 244, grid.getBottom() + 2, 354, 12 }, juce::Justification::centredRight, 8.5f, dim);

        // list row heights
        const char* const lists[] = { "Singles", "Multis", "Parts", "Clipboard", "Undo", "Files" };
        panel (g, { 40, 290, 282, 100 }, "List row heights", accent);
        for (int i = 0; i < 6; ++i)
        {
            const auto knob = at (1 + i);
            caption (g, lists[i], { knob.getCentreX() - 22, knob.getBottom() + 1, 44, 12 }, centred, 9.0f);
        }

        // the synthesizer
        panel (g, { 332, 283, 270, 106 }, "Synthesizer", accent);
        const std::pair<int, const char*> menus[] = { { 39, "Panel destination" }, { 34, "Generation" }, { 33, "Device ID" }, { 37, "Drag style" } };
        for (auto& [number, text] : menus)
        {
            const auto menu = at (number);
            caption (g, text, { 380, menu.getY(), menu.getX() - 384, menu.getHeight() }, right, 9.0f);
        }
        const auto channel = at (32);
        caption (g, "Global channel", { channel.getCentreX() - 30, channel.getBottom() + 1, 60, 12 }, centred, 9.0f);

        // editor options and keyboard local
        panel (g, { 410, 393, 192, 96 }, {}, accent);
        const std::pair<int, const char*> options[] = { { 27, "Link file browser" }, { 38, "Link pages to MIDI input" }, { 36, "Reverse mouse wheel" }, { 40, "Keyboard local" } };
        for (auto& [number, text] : options)
        {
            const auto box = at (number);
            caption (g, text, { box.getRight() + 6, box.getY(), 596 - box.getRight() - 6, box.getHeight() }, left, 9.5f);
        }

        // clock and time code, one panel each
        const auto clockOffset = at (28), timecodeOffset = at (29), frameRate = at (35);
        for (int k = 0; k < 2; ++k)
        {
            const int x = k == 0 ? 42 : 226;
            panel (g, { x, 414, 182, 120 }, k == 0 ? "MIDI clock output" : "MIDI time code output", accent);
            field (g, { x + 8, 434, 169, 17 });
            const auto follows = at (k == 0 ? 30 : 31);
            caption (g, "follows song position", { follows.getRight() + 5, follows.getY(), 110, follows.getHeight() }, left, 9.0f);
            const auto offset = k == 0 ? clockOffset : timecodeOffset;
            caption (g, "Offset\n(samples)", { offset.getCentreX() - 26, offset.getBottom() + 1, 52, 22 }, centred, 8.5f);
        }
        caption (g, "Frame rate", { 236, frameRate.getY(), frameRate.getX() - 240, frameRate.getHeight() }, right, 9.5f);

        return image;
    }

    juce::Image defineablesPage (const PX_HLControls& controls, juce::Colour accent)
    {
        constexpr int page = 13;
        auto image = juce::Image (juce::Image::ARGB, 616, 552, true);
        juce::Graphics g (image);
        pageBackground (g);
        const auto dim = juce::Colour (0xff8e8e8e);

        g.setFont (face (18.0f, true));
        g.setColour (juce::Colour (0x90ffffff));
        g.drawText ("Defineables", 336, 30, 264, 24, juce::Justification::centredRight);
        caption (g, "Each Definable controller of the synthesizer works in one of three modes:\n"
                    "Single: its destination is stored in every program.   Global: one destination for every program.\n"
                    "MidiControl: it sends the MIDI controller chosen here.",
                 { 24, 62, 568, 46 }, juce::Justification::centredLeft, 9.5f, dim);

        struct Row
        {
            int offset;
            const char* text;
            const char* hint;
        };
        const Row rows[] = { { 0, "Mode", "" }, { 80, "Program destination", "used in Single mode" }, { 2, "Global destination", "used in Single and Global modes" }, { 4, "MIDI controller", "used in MidiControl mode" } };

        for (int d = 0; d < 2; ++d)
        {
            const auto mode = boundsOf (controls, page, 110 + d);
            panel (g, { mode.getX() - 46, 122, mode.getWidth() + 92, 262 }, d == 0 ? "Definable 1" : "Definable 2", accent);

            for (auto& row : rows)
            {
                const int number = row.offset == 80 ? 190 + d : 110 + row.offset + d;
                const auto r = boundsOf (controls, page, number);
                const juce::Rectangle<int> under (r.getCentreX() - 80, r.getBottom() + 1, 160, 11);
                caption (g, row.text, under, juce::Justification::centredTop, 9.5f);
                if (*row.hint != 0)
                    caption (g, row.hint, under.translated (0, 11), juce::Justification::centredTop, 8.0f, dim);

                // where a control hides in other modes, a faint outline keeps its place
                if (row.offset != 0)
                {
                    g.setColour (juce::Colour (0x18ffffff));
                    g.drawRoundedRectangle (r.toFloat().expanded (2.0f), 3.0f, 1.0f);
                }
            }
        }

        return image;
    }

    bool write (const juce::File& folder, const juce::String& name, const juce::Image& image)
    {
        auto file = folder.getChildFile (name + ".png");
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat png;
        if (! png.writeImageToStream (image, bytes))
            return false;

        return file.replaceWithData (bytes.getData(), bytes.getDataSize());
    }
}

int main (int argc, char* argv[])
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: holvarin_artwork <output folder> <plain face .ttf> <bold face .ttf>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    juce::MemoryBlock plain, bold;
    juce::File (argv[2]).loadFileAsData (plain);
    juce::File (argv[3]).loadFileAsData (bold);
    plainFace = juce::Typeface::createSystemTypefaceFor (plain.getData(), plain.getSize());
    boldFace = juce::Typeface::createSystemTypefaceFor (bold.getData(), bold.getSize());

    PX_HLControls controls;
    const auto orange = juce::Colour (0xffff9a1f), cyan = juce::Colour (0xff4fc3f7), green = juce::Colour (0xff8bc34a);

    struct Page
    {
        const char* name;
        int editPageId;
        int part;
        int subSet;
        const char* title;
        juce::Colour accent;
        std::vector<int> hidden = {};
    };
    const Page pages[] = {
        { "editpage_osc", 0, 0, 0, "Oscillators", orange },
        { "editpage_filter", 3, 0, 0, "Filters", orange },
        { "editpage_filter_linked", 3, 0, 0, "Filters linked", cyan },
        { "editpage_vocoder", 3, 0, 1, "Vocoder", green },
        { "editpage_vocoder_linked", 3, 0, 1, "Vocoder linked", cyan },
        { "editpage_lfos", 6, 0, 0, "Lfo", orange },
        { "editpage_ctrl", 1, 0, 0, "Control", orange },
        { "editpage_common", 4, 0, 0, "Common", orange },
        { "editpage_singlefx", 7, 0, 0, "Single FX", orange },
        { "editpage_assign", 2, 0, 0, "Assign", orange },
        { "editpage_eq", 5, 0, 0, "Equalizer", orange },
        // Each Delay/Reverb face carries the controls its effect mode shows, with the
        // meanings the page gives them in that mode (the reverb modes use the second set).
        { "editpage_fx_off", 8, 0, 0, "Delay/Reverb", orange, { 114, 115, 116, 117, 118, 119, 148 } },
        { "editpage_fx_del", 8, 0, 0, "Delay", orange },
        { "editpage_fx_rev", 8, 0, 1, "Reverb", cyan, { 115 } },
        { "editpage_fx_rev_feedback", 8, 0, 1, "Reverb feedback", cyan },
        { "editpage_fx_rev_pattern", 8, 0, 0, "Pattern delay", green, { 114, 148 } },
    };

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

    jobs.push_back ({ "editpage_multi", [&controls, orange] { return multiPage (controls, orange); } });
    jobs.push_back ({ "editpage_globals", [&controls, orange] { return defineablesPage (controls, orange); } });
    jobs.push_back ({ "editpage_settings_standalone", [&controls, orange] { return settingsPage (controls, orange); } });
    jobs.push_back ({ "editpage_settings_vst", [&controls, orange] { return settingsPage (controls, orange); } });

    for (auto& p : pages)
        jobs.push_back ({ p.name, [&controls, p] { return editPage (controls, p.editPageId, p.part, p.subSet, p.title, p.accent, p.hidden); } });

    for (auto& job : jobs)
        if (! write (folder, job.first, job.second()))
        {
            std::fprintf (stderr, "cannot write %s\n", job.first.toRawUTF8());
            return 1;
        }

    plainFace = nullptr;
    boldFace = nullptr;
    return 0;
}
