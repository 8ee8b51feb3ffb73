/*
 * Draws an envelope as a curve over a picture and lets the user edit it by dragging its points.
 * computeDrawingPoints() turns the values in points into pixel pairs and preRenderOutput() paints
 * those pairs into the component's image, so a change of values needs both calls in that order.
 * Drags write to points and tell the listeners, while update() redraws when points no longer
 * matches lastPoints and pauses from press to release.
 */
#include "pages/PX_5P_Env.h"

#include <cmath>

namespace
{
    // nearbyint() follows the current rounding mode, by default ties to even: 62.5 gives 62 and
    // 63.5 gives 64.
    int roundHalfEven (float v) { return (int) std::nearbyint (v); }
}

PX_5P_Env::PX_5P_Env (juce::Array<juce::Point<int>>& p, const juce::Range<int> levels,
                      const juce::Range<int> times, int first, float handle)
    : juce::ImageComponent ("Envelope"),
      firstControl (first), levelRange (levels), timeRange (times), points (p), handleSize (handle)
{
    lastPoints = points;
    for (int i = 0; i < points.size(); ++i)
    {
        drawingPoints.add ({});
        drawingPoints.add ({});
    }

    setOpaque (true);
    following = true;
    // lastPoints was just copied from points, so this call finds no difference and draws nothing;
    // the first picture comes with setImage().
    update();
}

PX_5P_Env::~PX_5P_Env() = default;

// Stores two entries per point: index 2k is the foot on the bottom edge, 2k + 1 the point on the
// curve. Each time counts from the previous point, so x adds up. With 5 points on 400 pixels a
// segment is 100 wide, and a time of 64 in a range of length 127 moves x on by about 50.4.
void PX_5P_Env::computeDrawingPoints()
{
    const auto T = (float) juce::jmax (1, timeRange.getLength());
    const auto L = (float) juce::jmax (1, levelRange.getLength());
    float x = 0.0f;

    drawingPoints.clearQuick();

    for (int k = 0; k < points.size(); ++k)
    {
        // Clamped, so a point never leaves the area nor passes its predecessor.
        const auto time = (float) juce::jlimit (0, timeRange.getLength(), points[k].x - timeRange.getStart());
        const auto level = (float) juce::jlimit (0, levelRange.getLength(), points[k].y - levelRange.getStart());
        x += time * segmentWidth / T;
        const auto y = height - level * height / L;
        drawingPoints.add ({ x, height });
        drawingPoints.add ({ x, y });
    }
}

void PX_5P_Env::update()
{
    if (! isEnabled() || ! following)
        return;

    for (int k = 0; k < points.size(); ++k)
    {
        if (k >= lastPoints.size() || points[k] != lastPoints[k])
        {
            computeDrawingPoints();
            preRenderOutput();
            break;
        }
    }

    // Not reached during a drag or while disabled, so changes made then still differ from
    // lastPoints at the next update() that runs.
    lastPoints = points;
}

void PX_5P_Env::preRenderOutput()
{
    // juce::Image shares its pixels between copies, so drawing into this local one changes the
    // picture the component shows.
    auto image = getImage();

    if (! image.isValid())
        return;

    {
        juce::Graphics g (image);
        // Starting from the unpainted copy keeps the previous curve from showing through a
        // translucent backgroundColour.
        g.drawImageAt (background, 0, 0);
        // A slight fall-off from top to bottom gives the display some depth.
        g.setGradientFill (juce::ColourGradient::vertical (backgroundColour, 0.0f,
                                                          backgroundColour.darker (0.12f), (float) getHeight()));
        g.fillRect (getLocalBounds());

        // A light grid in the envelope's colour: one column per segment, level quarters.
        const auto bounds = getLocalBounds().toFloat();
        g.setColour (envelopeColour.withMultipliedAlpha (0.18f));
        for (int k = 1; k + 1 < points.size(); ++k)
            g.drawVerticalLine (juce::roundToInt ((float) k * segmentWidth), 0.0f, bounds.getBottom());
        for (int q = 1; q < 4; ++q)
            g.drawHorizontalLine (juce::roundToInt (bounds.getHeight() * (float) q / 4.0f), 0.0f, bounds.getRight());
        g.setColour (envelopeColour.withMultipliedAlpha (0.45f));
        g.drawRect (bounds, 1.0f);

        if (isEnabled() && drawingPoints.size() >= 2)
        {
            const auto n = drawingPoints.size() / 2;
            juce::Path line, area;

            for (int k = 0; k < n; ++k)
            {
                const auto c = drawingPoints[2 * k + 1];
                if (k == 0)
                {
                    line.startNewSubPath (c);
                    area.startNewSubPath (drawingPoints[0]);
                }
                else
                {
                    line.lineTo (c);
                }
                area.lineTo (c);
            }
            // Ending at the last foot lets the closing line run along the bottom edge back to the
            // first foot.
            area.lineTo (drawingPoints[2 * (n - 1)]);
            area.closeSubPath();

            // The shape is tinted lightly so that the line and the points carry the envelope.
            g.setColour (envelopeColour.withMultipliedAlpha (0.28f));
            g.fillPath (area);
            g.setColour (envelopeColour);
            g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            const auto dot = juce::jlimit (3.0f, 6.0f, 0.45f * handleSize);
            for (int k = 0; k < n; ++k)
            {
                const auto c = drawingPoints[2 * k + 1];
                g.fillEllipse (c.x - dot / 2, c.y - dot / 2, dot, dot);
            }

            if (mouseOver)
            {
                // Rings round the points show where they can be picked up.
                juce::Path rings;
                for (int k = 0; k < n; ++k)
                {
                    const auto c = drawingPoints[2 * k + 1];
                    rings.addEllipse (c.x - handleSize / 2, c.y - handleSize / 2, handleSize, handleSize);
                    const auto inner = 0.8f * handleSize;
                    rings.addEllipse (c.x - inner / 2, c.y - inner / 2, inner, inner);
                }
                // Even-odd filling leaves the inner ellipse empty: a handleSize of 10 gives a ring
                // 1 pixel wide, from diameter 10 to 8.
                rings.setUsingNonZeroWinding (false);
                g.fillPath (rings);
            }
        }
    }

    repaint();
}

void PX_5P_Env::resized()
{
    // A width of 0 stands for no segment and makes mouseDrag() return before it divides by it.
    segmentWidth = points.size() > 1 ? (float) getWidth() / (float) (points.size() - 1) : 0.0f;
    height = (float) getHeight();
    computeDrawingPoints();
}

void PX_5P_Env::setEnabled (bool shouldBeEnabled)
{
    juce::Component::setEnabled (shouldBeEnabled);
    setVisible (shouldBeEnabled);
}

void PX_5P_Env::setImage (const juce::Image& image)
{
    if (image.isValid())
    {
        juce::ImageComponent::setImage (image);
        // createCopy() gives the background its own pixels; it must be taken before
        // preRenderOutput() paints into the shared ones.
        background = image.createCopy();
    }

    preRenderOutput();
}

void PX_5P_Env::addListener (PX_EnvelopeListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

template <typename Fn>
void PX_5P_Env::callListeners (Fn&& fn)
{
    // A callback may delete this component or change the list. The loop runs over a copy, stops
    // once the component is gone and skips listeners removed meanwhile.
    juce::Component::SafePointer<PX_5P_Env> self (this);
    const auto copy = listeners;

    for (int i = copy.size(); --i >= 0;)
    {
        if (self == nullptr)
            return;

        if (listeners.contains (copy[i]))
            fn (*copy[i]);
    }
}

void PX_5P_Env::sendChangeMessage (int controlIndex, int value)
{
    callListeners ([=] (PX_EnvelopeListener& l) { l.envelopePointChanged (controlIndex, value); });
}

//==============================================================================
void PX_5P_Env::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    mouseOver = true;
    preRenderOutput();
}

void PX_5P_Env::mouseExit (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    mouseOver = false;
    preRenderOutput();
}

void PX_5P_Env::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // A press pauses update() even when it misses the points; mouseUp() resumes it.
    following = false;
    draggedPoint = -1;
    const auto pos = e.position;

    for (int k = 0; k < points.size(); ++k)
    {
        const auto c = drawingPoints[2 * k + 1];
        const juce::Rectangle<float> hit (c.x - handleSize / 2, c.y - handleSize / 2, handleSize, handleSize);

        if (hit.contains (pos))
        {
            draggedPoint = k;
            break;
        }
    }

    // Point 0 never moves, so only a press on another point starts an edit.
    if (draggedPoint > 0 && ! dragAnnounced)
    {
        dragAnnounced = true;
        callListeners ([] (PX_EnvelopeListener& l) { l.envelopeDragStarted(); });
    }
}

void PX_5P_Env::mouseDrag (const juce::MouseEvent& e)
{
    const auto k = draggedPoint;

    if (! isEnabled() || k <= 0 || k >= points.size() || segmentWidth <= 0.0f)
        return;

    const auto T = (float) timeRange.getLength();
    const auto L = (float) levelRange.getLength();
    const auto xp = drawingPoints[2 * (k - 1) + 1].x;
    const auto mx = e.position.x;
    // The pointer is held within one segment to the right of the previous point. With xp 100, a
    // segment of 100, T 127 and the pointer at 150, 127 * 50 / 100 is 63.5, which rounds to 64.
    const auto time = roundHalfEven (T * (juce::jmin (xp + segmentWidth, juce::jmax (xp, mx)) - xp) / segmentWidth);
    points.getReference (k).x = time;

    // Point 1 is kept at the top level and point 4 at 0; only point 2 also follows the pointer
    // vertically.
    switch (k)
    {
        case 1:
            points.getReference (k).y = roundHalfEven (L);
            sendChangeMessage (firstControl, time);
            break;

        case 2:
        {
            // With height 80, y 20 and L 127 the level is 127 * 60 / 80 = 95.25, so 95.
            const auto level = roundHalfEven (L * (height - juce::jmin (height, juce::jmax (0.0f, e.position.y))) / height);
            points.getReference (k).y = level;
            sendChangeMessage (firstControl + 1, time);

            if (points.size() > 3)
            {
                // Points 2 and 3 share one level, so the line between them stays flat.
                points.getReference (3).y = level;
                sendChangeMessage (firstControl + 2, level);
            }
            break;
        }

        case 3:
            points.getReference (k).y = points[2].y;
            sendChangeMessage (firstControl + 3, time);
            break;

        case 4:
            points.getReference (k).y = 0;
            sendChangeMessage (firstControl + 4, time);
            break;

        default:
            return;
    }

    computeDrawingPoints();
    preRenderOutput();
}

void PX_5P_Env::mouseUp (const juce::MouseEvent&)
{
    // There is no isEnabled() check here, so a component disabled during a drag still resumes
    // updates and reports the end.
    draggedPoint = -1;
    following = true;

    if (dragAnnounced)
    {
        // Cleared before the callback, so the end is reported once per announced start and no
        // member is touched after the listeners have run.
        dragAnnounced = false;
        callListeners ([] (PX_EnvelopeListener& l) { l.envelopeDragEnded(); });
    }
}
