/*
 * Draws a button as one path made of the frame, an inner outline when it is on, and the text,
 * filled in a single colour over a picture or plain background. The setters for the notification
 * square repaint only on a real change.
 */
#include "controls/buttons/PX_ShapeButton.h"

PX_ShapeButton::PX_ShapeButton (const juce::String& buttonText, int newHelpIndex)
    : PX_Button (buttonText, juce::Image())
{
    setHelpIndex (newHelpIndex);
}

PX_ShapeButton::~PX_ShapeButton() = default;

void PX_ShapeButton::showNotification (bool show)
{
    if (show == notification)
        return;

    notification = show;
    repaint();
}

void PX_ShapeButton::setNotificationColor (juce::Colour c)
{
    if (c == notificationColour)
        return;

    notificationColour = c;
    repaint();
}

void PX_ShapeButton::mouseMove (const juce::MouseEvent& e)
{
    sendHelpTextIndex();
    juce::Component::mouseMove (e);
}

void PX_ShapeButton::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (background.isValid())
        g.drawImageAt (background, 0, 0);
    else
    {
        g.setColour (backgroundFill);
        g.fillRect (getLocalBounds());
    }

    // The path is a member and keeps its contents between paints; outlines left in it would turn
    // filled areas into holes.
    shape.clear();

    if (showFocus && hasKeyboardFocus (false))
        shape.addRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    else
        shape.addRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 3.0f);

    if (getToggleState())
        shape.addRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 2.0f);

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (programFaces->withProgramFace (shapeFont.withHeight (h * fontHeightScalingFactor)), getButtonText(),
                          4.0f, 1.0f, w - 8.0f, h - 2.0f, justification, 1);
    glyphs.createPath (shape);

    // Even-odd filling makes the two looks. Off, a letter lies inside two outlines, counting its
    // own, and becomes a hole; on, the inner outline makes it three, so the letter is solid.
    shape.setUsingNonZeroWinding (false);
    g.setColour (isEnabled() ? shapeColour : shapeColour.withAlpha (0.3f));
    g.fillPath (shape);

    if (notification)
    {
        g.setColour (notificationColour);
        g.fillRect (0.01f * w, 0.65f * h, 0.3f * h, 0.3f * h);
    }
}
