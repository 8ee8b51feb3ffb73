/*
 * Draws a status line as one outline, made of text, progress bar and percentage, filled in a
 * single colour over a picture or a plain ground. The message callbacks only store what arrives
 * and start a 50 ms timer. Each tick then ages the text, lets the meters fall, rebuilds the
 * outline and asks for a repaint if something changed. The outline depends on the areas that
 * resized() works out, so the component needs a size before anything shows.
 */
#include "controls/display/PX_Progressbar.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/types/PX_WakeCounter.h"

#include <cmath>

PX_Progressbar::PX_Progressbar (float fraction, bool withMeters)
    : juce::ImageComponent ("Progressbar"), meters (withMeters), meterFraction (fraction)
{
    setOpaque (true);

    // Without this flag both meter pointers stay null, so every use of them elsewhere is guarded
    // by it.
    if (meters)
    {
        meterIn = std::make_unique<PX_HorizontalMeter>();
        meterOut = std::make_unique<PX_HorizontalMeter>();
        addAndMakeVisible (*meterIn);
        addAndMakeVisible (*meterOut);
    }
}

PX_Progressbar::~PX_Progressbar()
{
    stopTimer();
}

void PX_Progressbar::setMeterColour (juce::Colour c)
{
    meterColour = c;
    if (meters)
    {
        meterIn->colour = c;
        meterOut->colour = c;
    }
}

void PX_Progressbar::setImage (const juce::Image& newImage)
{
    juce::ImageComponent::setImage (newImage);

    if (meters && newImage.isValid())
    {
        for (auto* meter : { meterIn.get(), meterOut.get() })
        {
            // The pieces are cut with the meters' present bounds, so the layout has to be done
            // before the picture is set. A meter without bounds gets a null image.
            const auto cut = meter->getBounds().getIntersection (newImage.getBounds());
            meter->setImage (cut.isEmpty() ? juce::Image() : newImage.getClippedImage (cut));
            meter->colour = meterColour;
        }
    }
}

void PX_Progressbar::resized()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto f = meterFraction;

    if (meters)
    {
        // Example: 400 wide with a fraction of 0.5 gives meters 100 wide, a percentage area from
        // 100 to 200 and text from 200 on. Without meters the percentage area takes the full
        // fraction, 0 to 200.
        const int l = (int) (f * W * 0.5f);
        const int m = (int) (H * 0.5f);
        meterIn->setBounds (0, 0, l, m);
        meterOut->setBounds (0, m, l, m);

        const auto labelFont = programFaces->withProgramFace (font.withHeight ((float) m));
        const char* labels[] = { "MIDI IN", "MIDI OUT" };
        PX_HorizontalMeter* targets[] = { meterIn.get(), meterOut.get() };

        for (int i = 0; i < 2; ++i)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addFittedText (labelFont, labels[i], 0.1f * (float) l, 0.0f, (float) l, (float) m,
                                  juce::Justification::centredLeft, 1, 0.5f);
            juce::Path path;
            glyphs.createPath (path);
            path.addRectangle (0.0f, 0.0f, (float) l, (float) m);
            targets[i]->labelPath = path;
        }

        percentageArea = { (float) l, 0.1f * H, f * W * 0.5f, 0.8f * H };
    }
    else
    {
        percentageArea = { 0.0f, 0.1f * H, f * W, 0.8f * H };
    }

    const auto x = percentageArea.getRight();
    textArea = { x, 0.1f * H, W - x, 0.8f * H };
    preRenderOutput();
}

void PX_Progressbar::preRenderOutput()
{
    auto* lf = dynamic_cast<HL_LookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    // Glyphs and rectangles are appended to the path, so the last outline must go first.
    outputPath.clear();
    const auto outputFont = lf->getFont (1).withHeight (0.6f * (float) getHeight());

    if (text.isNotEmpty())
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (outputFont, text.replaceCharacter ('\n', ' ').replaceCharacter ('\r', ' '),
                              textArea.getX() + 2.0f, textArea.getY(), textArea.getWidth(), textArea.getHeight(),
                              juce::Justification::centredLeft, 1, 0.7f);
        glyphs.createPath (outputPath);
    }

    // NaN counts as no progress and other values are held to 0..1. The percentage is cut off, not
    // rounded: 0.999 shows "99%". At zero neither bar nor percentage is added.
    const auto p = std::isnan (progress) ? 0.0 : juce::jlimit (0.0, 1.0, progress);
    if (p > 0.0)
    {
        outputPath.addRectangle (textArea.getX(), textArea.getY(), (float) p * textArea.getWidth(), textArea.getHeight());

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (outputFont, juce::String ((int) (p * 100.0)) + "%",
                              percentageArea.getX(), percentageArea.getY(), percentageArea.getWidth(),
                              percentageArea.getHeight(), juce::Justification::centred, 1, 0.7f);
        glyphs.createPath (outputPath);
    }
}

void PX_Progressbar::paint (juce::Graphics& g)
{
    if (getImage().isValid())
        g.drawImageAt (getImage(), 0, 0);
    else
    {
        g.setColour (backgroundColour);
        g.fillRect (getLocalBounds());
    }

    if (auto* lf = dynamic_cast<HL_LookAndFeel*> (&getLookAndFeel()))
        lf->drawProgressBar (g, outputPath, readableTextColour (*lf), 0, 0);
}

juce::Colour PX_Progressbar::getTextBackground() const
{
    const auto& shown = getImage();
    const auto area = textArea.toNearestInt().getIntersection (getLocalBounds());

    if (! shown.isValid() || area.isEmpty())
        return backgroundColour.withAlpha (1.0f);

    float r = 0.0f, gr = 0.0f, b = 0.0f;
    int n = 0;
    // A sparse sample is enough for an average: an area of 200 by 16 reads 50 by 8 pixels. The
    // picture may be smaller than the component, hence the second limit; if no pixel is hit, the
    // plain background colour is used.
    for (int y = area.getY(); y < area.getBottom() && y < shown.getHeight(); y += 2)
        for (int x = area.getX(); x < area.getRight() && x < shown.getWidth(); x += 4)
        {
            const auto c = shown.getPixelAt (x, y);
            r += c.getFloatRed();
            gr += c.getFloatGreen();
            b += c.getFloatBlue();
            ++n;
        }

    if (n == 0)
        return backgroundColour.withAlpha (1.0f);
    return juce::Colour::fromFloatRGBA (r / (float) n, gr / (float) n, b / (float) n, 1.0f);
}

juce::Colour PX_Progressbar::readableTextColour (const HL_LookAndFeel& lf) const
{
    // The line lies on the window's picture, which differs from theme to theme: a text colour
    // that merges with it is swapped for the theme's text colour that stands out most.
    const auto background = getTextBackground();
    // The colour is laid over the ground first, so a translucent one counts only as strongly as it
    // would appear; a fully transparent one scores 0.
    const auto contrast = [&background] (juce::Colour c) {
        return std::abs (background.getPerceivedBrightness() - background.overlaidWith (c).getPerceivedBrightness());
    };

    if (contrast (foregroundColour) >= 0.45f)
        return foregroundColour;

    auto best = foregroundColour;
    for (const auto id : { ThemeColourId::textFieldHighlightedText, ThemeColourId::textFieldText,
                           ThemeColourId::textFieldBackground, ThemeColourId::panelFill })
    {
        const auto candidate = lf.findColour (id).withAlpha (1.0f);
        if (contrast (candidate) > contrast (best))
            best = candidate;
    }

    // If even the best theme colour stays under the threshold, black or white is derived from the
    // ground itself.
    return contrast (best) >= 0.45f ? best : background.contrasting (1.0f);
}

void PX_Progressbar::startTicking()
{
    // Starting a running timer resets its countdown, so messages arriving faster than every 50 ms
    // would hold off the tick.
    if (! isTimerRunning())
        startTimer (50);
}

void PX_Progressbar::textMessageCallback (const juce::String& newText)
{
    // An empty text keeps the shown one and its age, but the timer still starts, since the meter
    // levels need ticks to fall.
    if (newText.isNotEmpty())
    {
        text = newText;
        elapsed = 0;
        repaintFlag = true;
    }

    startTicking();
}

void PX_Progressbar::doubleValueMessageCallback (double value)
{
    if (! (value == progress))   // a NaN counts as different
    {
        progress = value;
        // Repainting waits for the tick, because paint() would still draw the old outline now.
        repaintFlag = true;
    }

    startTicking();
}

void PX_Progressbar::midiActivityMessageCallback (float inLevel, float outLevel, const juce::String& monitorText)
{
    if (meters)
    {
        // A zero level is ignored, so the meter sinks by its own decay instead of dropping at
        // once.
        if (inLevel > 0.0f)
            meterIn->level = inLevel;
        if (outLevel > 0.0f)
            meterOut->level = outLevel;
    }

    textMessageCallback (monitorText);
}

void PX_Progressbar::timerCallback()
{
    PX_WakeCounter::note (PX_WakeCounter::Source::statusBar);

    bool textPeriodOver = false;

    // Counting from 0 in steps of 50, the 101st tick reaches 5050 and the next one clears text and
    // progress. The count then rests there until a new text resets it.
    if (elapsed < 5001)
    {
        elapsed += 50;
    }
    else
    {
        textPeriodOver = true;
        if (text.isNotEmpty())
        {
            text.clear();
            progress = 0.0;
            repaintFlag = true;
        }
    }

    bool meterMoved = false;
    if (meters)
    {
        for (auto* meter : { meterIn.get(), meterOut.get() })
        {
            if (meter->level > 0.0f)
            {
                meter->level = juce::jmax (0.0f, meter->level - meter->decay);
                meter->repaint();
                meterMoved = true;
            }
        }
    }

    preRenderOutput();

    if (repaintFlag)
    {
        repaint();
        repaintFlag = false;
    }

    // The timer runs on while a meter is falling, even after the text has expired. A meter
    // reaching zero still counts as moved, so the stop comes one tick later. A progress value
    // arriving after expiry gets a single tick, enough to rebuild and repaint.
    if (textPeriodOver && ! meterMoved)
        stopTimer();
}
