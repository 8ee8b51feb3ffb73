#pragma once

#include <JuceHeader.h>

class HL_LookAndFeel;

/** The window's background picture: composed once per layout or colour theme change on a
    1200 x 820 canvas (theme picture or colour, the display artwork under the panels, the
    title), fitted to the window's height, then the group frames with their cut-out
    captions drawn into it. The window and its children paint pieces of the result
    (clipped images share its pixels), so nothing is composed at paint time.

    Message thread only; the functions keep no state. */
struct PX_BackgroundComposer
{
    static constexpr int width = 1200;
    static constexpr int composedHeight = 820;
    static constexpr int smallHeight = 720;
    /** The on-screen keyboard's height: the layout without keyboard gives it to the panels. */
    static constexpr int keyboardHeight = 66;
    /** The colour of the title picture's letters, and the plate laid under them where the
        ground is too light for them. */
    static inline const juce::Colour titleLetterColour { 0xffe8e8e8 };
    static inline const juce::Colour titlePlateColour { 0xf0383838 };
    /** Where the title picture stands in the composed layout with keyboard. */
    static juce::Rectangle<int> titleArea() { return { 40, 765, 200, 35 }; }

    /** The layouts with keyboard (window size ids 0 and 1). */
    static juce::Image composeWithKeyboard (const HL_LookAndFeel& lf);
    /** The layout without keyboard (window size id 2): longer panels, no title picture. */
    static juce::Image composeNoKeyboard (const HL_LookAndFeel& lf);

    /** The composed picture made to fit a window of that height: at 720 pixels rows 520 to
        619 are dropped, so the 820-pixel geometry lands where the small layouts put their
        parts; at any other height the composed picture itself. Invalid in, invalid out. */
    static juce::Image fitToWindowHeight (const juce::Image& composed, int windowHeight);

    /** Draws the group frames (Multipart list, quick tips, info, compare) with their captions
        cut out, in theme colour 0, straight into the picture. multipartList and quickTips are
        the bounds of those two children; nothing when the picture is invalid. */
    static void drawGroupFrames (juce::Image& background, const HL_LookAndFeel& lf,
                                 juce::Rectangle<int> multipartList, juce::Rectangle<int> quickTips);

    /** Where the fixed layout puts the Multipart list, framed in the top bar. */
    static juce::Rectangle<int> defaultMultipartListBounds() { return { 534, 33, 315, 122 }; }
};
