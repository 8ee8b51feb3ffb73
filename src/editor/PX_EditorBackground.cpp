// The window's background: composed once per layout or theme, handed to the children.

#include "editor/PX_Editor.h"

#include "controls/HL_LookAndFeel.h"

void PX_Editor::createBackgroundImage()
{
    // Minimal form until the background is built: the theme's window colour.
    juce::Image composed (juce::Image::RGB, windowWidth, fullHeight, true);
    composed.clear (composed.getBounds(), lookAndFeel->findColour (36));
    updateBackgroundGraphics (composed);
    preRenderBackground();
    repaint();
}

void PX_Editor::createBackgroundImageNoKeyboard()
{
    createBackgroundImage();
}

void PX_Editor::updateBackgroundGraphics (const juce::Image& composed)
{
    if (! composed.isValid())
        return;

    backgroundImage = composed.getClippedImage ({ 0, 0, windowWidth, juce::jmin (getHeight(), composed.getHeight()) });
}

void PX_Editor::preRenderBackground()
{
}
