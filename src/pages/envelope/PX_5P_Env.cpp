/*
 * Draws an envelope from the owner's points and lets the mouse edit them. Values become pixel
 * positions in computeDrawingPoints(), and preRenderOutput() paints those into the component's
 * image over a kept copy of the background. update() redraws when the owner's points differ from
 * the last ones seen, but is held off during a drag. A drag writes straight into the shared
 * points, reports the new values to the listeners and redraws by itself. Nothing is painted until
 * setImage() has supplied a valid picture.
 */
#include "pages/envelope/PX_5P_Env.h"

#include <cmath>

namespace
{
    // Ties go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    int roundHalfEven (float v) { return (int) std::nearbyint (v); }
}

PX_5P_Env::PX_5P_Env (juce::Array<juce::Point<int>>& p, const juce::Range<int> levels,
                      const juce::Range<int> times, int first, float handle)
    : juce::ImageComponent ("Envelope"),
      firstControl (first),
      levelRange (levels),
      timeRange (times),
      points (p),
      handleSize (handle)
{
    lastPoints = points;
    for (int i = 0; i < points.size(); ++i)
    {
        // Two drawing points for each envelope point: index 2k is its foot on the base line, 2k +
        // 1 the point itself.
        drawingPoints.add ({});
        drawingPoints.add ({});
    }

    setOpaque (true);
    following = true;
    update();
}

PX_5P_Env::~PX_5P_Env() = default;

void PX_5P_Env::computeDrawingPoints()
{
    // At least 1, so an empty range does not divide by zero.
    const auto T = (float) juce::jmax (1, timeRange.getLength());
    const auto L = (float) juce::jmax (1, levelRange.getLength());
    float x = 0.0f;

    drawingPoints.clearQuick();

    for (int k = 0; k < points.size(); ++k)
    {
        // Clamped, so a point never leaves the area nor passes its predecessor.
        const auto time = (float) juce::jlimit (0, timeRange.getLength(), points[k].x - timeRange.getStart());
        const auto level = (float) juce::jlimit (0, levelRange.getLength(), points[k].y - levelRange.getStart());
        // Times add up, as each point is placed relative to the one before. With segments of 74.5
        // pixels and a range of 127, times 127 and 64 put two successive points at x 74.5 and
        // about 112.
        x += time * segmentWidth / T;
        const auto y = height - level * height / L;
        drawingPoints.add ({ x, height });
        drawingPoints.add ({ x, y });
    }
}

void PX_5P_Env::update()
{
    // A call during a drag leaves lastPoints alone too, so the first update after the release
    // still sees the difference and redraws.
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

    lastPoints = points;
}

void PX_5P_Env::preRenderOutput()
{
    // A juce::Image shares its pixels when copied, so drawing into this one changes the picture
    // the component shows. The background is painted first to wipe the previous shape.
    auto canvas = getImage();

    if (! canvas.isValid())
        return;

    {
        juce::Graphics g (canvas);
        g.drawImageAt (background, 0, 0);
        g.setColour (backgroundColour);
        g.fillRect (getLocalBounds());

        if (isEnabled() && drawingPoints.size() >= 2)
        {
            // One solid shape in the envelope colour, read at a glance. Filled even-odd, two
            // circles make a ring, and a ring over the shape shows cut out of it.
            const auto n = drawingPoints.size() / 2;
            juce::Path path;

            if (mouseOver)
            {
                // For a handle of 12 pixels the inner circle is 9.6 wide, which leaves a ring 1.2
                // pixels thick.
                const auto inner = 0.8f * handleSize;

                for (int k = 0; k < n; ++k)
                {
                    const auto c = drawingPoints[2 * k + 1];
                    path.addEllipse (c.x - handleSize / 2, c.y - handleSize / 2, handleSize, handleSize);
                    path.addEllipse (c.x - inner / 2, c.y - inner / 2, inner, inner);
                }
            }

            // One four-sided piece between each two neighbouring points, down to the base line:
            // five points make four pieces.
            for (int k = 0; k + 1 < n; ++k)
                path.addQuadrilateral (drawingPoints[2 * k + 1].x, drawingPoints[2 * k + 1].y,
                                       drawingPoints[2 * k].x, drawingPoints[2 * k].y,
                                       drawingPoints[2 * k + 2].x, drawingPoints[2 * k + 2].y,
                                       drawingPoints[2 * k + 3].x, drawingPoints[2 * k + 3].y);

            path.setUsingNonZeroWinding (false);
            g.setColour (envelopeColour);
            g.fillPath (path);
        }
    }

    repaint();
}

void PX_5P_Env::resized()
{
    // Five points have four gaps, so a width of 298 gives 74.5 pixels a segment. A single point
    // has no gap and gets 0, which also keeps mouseDrag() from dividing by it.
    segmentWidth = points.size() > 1 ? (float) getWidth() / (float) (points.size() - 1) : 0.0f;
    height = (float) getHeight();
    computeDrawingPoints();
}

void PX_5P_Env::setEnabled (bool shouldBeEnabled)
{
    juce::Component::setEnabled (shouldBeEnabled);
    setVisible (shouldBeEnabled);
}

void PX_5P_Env::setImage (const juce::Image& newImage)
{
    if (newImage.isValid())
    {
        juce::ImageComponent::setImage (newImage);
        // A real copy is needed, because rendering draws into the pixels of newImage itself.
        background = newImage.createCopy();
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

    // Keeps update() from redrawing from outside values while the pointer holds a point.
    following = false;
    draggedPoint = -1;
    const auto pos = e.position;

    for (int k = 0; k < points.size(); ++k)
    {
        const auto c = drawingPoints[2 * k + 1];
        const juce::Rectangle<float> hit (c.x - handleSize / 2, c.y - handleSize / 2, handleSize, handleSize);

        // The grab area is the square around the handle. Where handles overlap, the point with the
        // lowest index wins.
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
    // The pointer is held between the preceding point and one segment to its right. With that
    // point at 74.5, a segment of 74.5 and the pointer at 100, the time is 127 * 25.5 / 74.5,
    // rounded to 43.
    const auto time = roundHalfEven (T * (juce::jmin (xp + segmentWidth, juce::jmax (xp, mx)) - xp) / segmentWidth);
    points.getReference (k).x = time;

    switch (k)
    {
        case 1:
            points.getReference (k).y = roundHalfEven (L);
            sendChangeMessage (firstControl, time);
            break;

        case 2:
        {
            // Measured from the bottom: in a height of 97, a pointer at y 24 gives 127 * 73 / 97,
            // rounded to 96. Above the area it stays at the maximum, below it at 0.
            const auto level = roundHalfEven (L * (height - juce::jmin (height, juce::jmax (0.0f, e.position.y))) / height);
            points.getReference (k).y = level;
            sendChangeMessage (firstControl + 1, time);

            if (points.size() > 3)
            {
                // Points 2 and 3 share one level, so the stretch between them stays flat and one
                // level value is reported for both.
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
    draggedPoint = -1;
    // Restored before the listeners are called, so an update they trigger is drawn again.
    following = true;

    if (dragAnnounced)
    {
        // Cleared before the call, since a listener may delete this component during it.
        dragAnnounced = false;
        callListeners ([] (PX_EnvelopeListener& l) { l.envelopeDragEnded(); });
    }
}
