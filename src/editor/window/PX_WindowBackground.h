#pragma once

#include <JuceHeader.h>

class HL_LookAndFeel;
class IfcProcessor;
class PX_Editor;

/** The window's background picture and the theme colours of its children. The picture is
    composed once per layout or colour theme change and kept here; the window paints it
    and hands the same picture, in pieces, to the children that draw it behind their
    content, together with the colours of the current theme. Nothing is composed at paint
    time.

    The window owns one and forwards its background operations to it; this class reaches
    the window's children through the window's own accessors. Message thread only. */
class PX_WindowBackground
{
public:
    /** window is the owner whose children are dressed; lookAndFeel holds the colour theme and
        the artwork; processor holds the program lists whose text takes the theme's colour. */
    PX_WindowBackground (PX_Editor& window, HL_LookAndFeel& lookAndFeel, IfcProcessor& processor);

    /** Composes the background for the layouts with keyboard (window size ids 0 and 1),
        hands it out and repaints the window. */
    void createBackgroundImage();
    /** The same for the layout without keyboard (window size id 2). */
    void createBackgroundImageNoKeyboard();
    /** Fits the composed picture to the window's height, keeps it and hands its pieces and
        the theme colours to the children; nothing when the picture is invalid. */
    void updateBackgroundGraphics (const juce::Image& composed);
    /** Draws the group frames with their captions into the kept picture. */
    void preRenderBackground();

    const juce::Image& getBackgroundImage() const noexcept { return backgroundImage; }

    /** The kept picture at the window's origin; the theme's window colour until there is one. */
    void paint (juce::Graphics& g) const;

    /** Switches the look and feel to that colour theme; the next composition shows it. */
    void setColourTheme (int themeId);

private:
    PX_Editor& window;
    HL_LookAndFeel& lookAndFeel;
    IfcProcessor& processorRef;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_WindowBackground)
};
