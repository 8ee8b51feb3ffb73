#pragma once

#include <JuceHeader.h>
#include "core/bus/PX_HelpIndexBroadcaster.h"

#include <functional>

class HL_LookAndFeel;

/** What every film-strip control shares: a strip of equal frames and the geometry,
    colours, font and text ratio the look and feel draws the control with.

    Strips are shared, never copied: the strip handed in is kept by reference, and a strip
    rescaled for a control size is shared by every control asking for the same source at
    the same size, so a page of 40 equal knobs holds one strip. */
class PX_FilmStripControl : public PX_HelpIndexBroadcaster
{
public:
    explicit PX_FilmStripControl (const juce::Image& filmStrip);
    ~PX_FilmStripControl() override;

    /** Rescales the strip for frames of width x height, one above the other (vertical)
        or side by side. Nothing for an empty size, a null strip or no frames. */
    void resizeFilmStripImage (bool vertical, int width, int height);

    /** As resizeFilmStripImage for the control's own size; while the control sits inside a
        hidden component (a page not shown yet) the strip is rescaled when first drawn. */
    void resizeFilmStripImageFor (const juce::Component& control, bool vertical);

    /** The strip with its frames at the control's size (or as handed in, before any resize). */
    const juce::Image& getFilmStrip() const;

    /** Gives the strip handed in as drawn ahead for a whole strip of width x height (the same
        pixels as rescaling it), or the null image where none was, which is rescaled then. */
    using PresizedStrip = std::function<juce::Image (int width, int height)>;
    PresizedStrip presizedStrip;

    /** Takes a picture of the look and feel's table without decoding it: fetch gives it the
        first time it is needed, which a strip drawn ahead (presizedStrip) for the control's
        size spares. identity tells the table's pictures apart, so every control of one
        picture shares what was drawn ahead for a size. */
    void deferFilmStrip (const void* identity, std::function<juce::Image()> fetch);

    /** Whether the strip still waits to be rescaled until it is first drawn. */
    bool isFilmStripScalingPending() const noexcept { return pendingWidth > 0; }

    /** Takes the theme's value colours (text, background, overlay); a control with parts
        of its own (a value box, a sub-control) colours those as well. */
    virtual void applyThemeColours (const HL_LookAndFeel& lookAndFeel);

    int frameCount = 128;
    int xOnParent = 0, yOnParent = 0, widthOnParent = 40, heightOnParent = 60;
    juce::Colour textColour { 0xff000000 };
    juce::Colour backgroundColour { 0xffffffff };
    juce::Colour overlayColour { 0x00000000 };
    juce::Image backgroundImage;
    juce::Font controlFont;
    float textRatio = 0.8f;
    juce::String automationName;

private:
    const juce::Image& source() const;
    bool hasSource() const { return fetchSource != nullptr || ! sourceStrip.isNull(); }
    juce::Image stripAt (int w, int h) const;

    // Fetched on first use when deferred; message thread only, like every drawing.
    mutable juce::Image sourceStrip;
    mutable std::function<juce::Image()> fetchSource;
    const void* tablePicture = nullptr;
    // Rescaled on first use when deferred; message thread only, like every drawing.
    mutable juce::Image filmStrip;
    mutable int pendingWidth = 0, pendingHeight = 0;
};
