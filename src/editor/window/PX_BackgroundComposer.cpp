#include "editor/window/PX_BackgroundComposer.h"

#include "controls/lookandfeel/HL_Contrast.h"
#include "controls/lookandfeel/HL_ComposedImageCache.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"

namespace
{
    constexpr int lcdImageIndex = 33;
    constexpr int titleImageIndex = 35;

    juce::Image composeFresh (const HL_LookAndFeel& lf, bool withKeyboard)
    {
        using BG = PX_BackgroundComposer;

        juce::Image image (juce::Image::ARGB, BG::width, BG::composedHeight, true);

        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        // Opaque in the plain themes, which hides the picture; transparent in the picture themes.
        const auto fill = lf.findColour (ThemeColourId::windowBackground);

        // The theme's picture scaled to the canvas, in a fresh image of our own: the
        // rescaled copy never shares pixels with the look and feel's table. Under an opaque
        // fill it would not show, so it is then neither decoded nor scaled.
        if (! fill.isOpaque())
        {
            const auto picture = lf.findImageAtSize (lf.windowBackgroundIndex, BG::width, BG::composedHeight);
            if (picture.isValid())
                g.drawImageAt (picture, 0, 0);
        }

        g.setColour (fill);
        g.fillAll();
        // Images are drawn at the current colour's opacity: back to opaque for the artwork.
        g.setOpacity (1.0f);

        const int extra = withKeyboard ? 0 : BG::keyboardHeight;
        const juce::Rectangle<int> areas[] = {
            { 8, 16, 1182, 145 },               // top bar
            { 8, 175, 277, 540 + extra },       // left panel
            { 912, 175, 277, 540 + extra },     // right panel
            { 8, 723 + extra, 1182, 23 }        // bottom bar
        };

        for (const auto& r : areas)
        {
            const auto lcd = lf.findImageAtSize (lcdImageIndex, r.getWidth(), r.getHeight());
            if (lcd.isValid())
                g.drawImageAt (lcd, r.getX(), r.getY());
        }

        if (withKeyboard)
        {
            const auto title = lf.findImageAtSize (titleImageIndex, 200, 35);
            if (title.isValid())
            {
                // The title's letters are light: on a light ground (the light themes) they
                // get a plate of the frames' dark grey, so the name still reads.
                const auto titleArea = BG::titleArea();
                const auto ground = hlContrast::meanColour (image, titleArea);
                if (hlContrast::ratio (BG::titleLetterColour, ground) < hlContrast::largeTextMinimum)
                {
                    g.setColour (BG::titlePlateColour);
                    g.fillRoundedRectangle (titleArea.toFloat().expanded (4.0f, 0.0f), 5.0f);
                }

                g.drawImageAt (title, 40, 765);
            }
        }

        g.setColour (lf.findColour (ThemeColourId::panelFill));
        for (const auto& r : areas)
            g.fillRoundedRectangle (r.toFloat(), 3.0f);

        return image;
    }

    /** The composition is made only of the theme's background picture, colours 36 and 1
        and the layout, so the look and feel keeps it by those between windows. */
    juce::Image compose (const HL_LookAndFeel& lf, bool withKeyboard)
    {
        const HL_ComposedImageCache::BackgroundKey key { lf.windowBackgroundIndex, lf.findColour (ThemeColourId::windowBackground).getARGB(),
                                                         lf.findColour (ThemeColourId::panelFill).getARGB(), withKeyboard };
        return lf.getComposedImageCache().background (key, [&] { return composeFresh (lf, withKeyboard); });
    }

    /** The two rounded rectangles of a captioned group: the outer one from the title band's
        top to below the child, the inner one from the band's bottom around the child. */
    void addCaptionedGroup (juce::Path& path, juce::Rectangle<int> child)
    {
        const int x = child.getX(), y = child.getY(), w = child.getWidth(), h = child.getHeight();
        path.addRoundedRectangle ((float) (x - 2), 18.0f, (float) juce::jmax (w + 4, 0),
                                  (float) juce::jmax (y - 3 + juce::jmax (h + 6, 0) - 18, 0), 5.0f);
        path.addRoundedRectangle ((float) x, 31.0f, (float) juce::jmax (w + 4 - 4, 0), 124.0f, 3.0f);
    }

    void addCaption (juce::Path& path, const juce::Font& font, const juce::String& text, juce::Rectangle<int> box)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, text, (float) box.getX(), (float) box.getY(), (float) box.getWidth(),
                              (float) box.getHeight(), juce::Justification::centred, 1, 0.7f);
        glyphs.createPath (path);
    }
}

juce::Image PX_BackgroundComposer::composeWithKeyboard (const HL_LookAndFeel& lf)
{
    return compose (lf, true);
}

juce::Image PX_BackgroundComposer::composeNoKeyboard (const HL_LookAndFeel& lf)
{
    return compose (lf, false);
}

juce::Image PX_BackgroundComposer::fitToWindowHeight (const juce::Image& composed, int windowHeight)
{
    if (! composed.isValid())
        return {};

    if (windowHeight != smallHeight)
        return composed;

    constexpr int keptTop = 520, droppedRows = composedHeight - smallHeight;

    juce::Image fitted (juce::Image::RGB, composed.getWidth(), smallHeight, true);
    juce::Graphics g (fitted);
    g.drawImage (composed, 0, 0, composed.getWidth(), keptTop, 0, 0, composed.getWidth(), keptTop);
    g.drawImage (composed, 0, keptTop, composed.getWidth(), smallHeight - keptTop,
                 0, keptTop + droppedRows, composed.getWidth(), smallHeight - keptTop);
    return fitted;
}

void PX_BackgroundComposer::drawGroupFrames (juce::Image& background, const HL_LookAndFeel& lf,
                                             juce::Rectangle<int> multipartList, juce::Rectangle<int> quickTips)
{
    if (! background.isValid())
        return;

    juce::Path path;
    addCaptionedGroup (path, multipartList);
    addCaptionedGroup (path, quickTips);
    path.addRoundedRectangle (10.0f, 18.0f, 278.0f, 110.0f, 5.0f);   // info group
    path.addRoundedRectangle (12.0f, 31.0f, 274.0f, 95.0f, 3.0f);
    path.addRoundedRectangle (10.0f, 128.0f, 278.0f, 30.0f, 5.0f);   // compare group
    path.addRoundedRectangle (12.0f, 129.0f, 274.0f, 26.0f, 3.0f);

    const auto font = lf.getFont (1).withHeight (9.9f);
    addCaption (path, font, "Global Volume", { 223, 110, 52, 10 });
    addCaption (path, font, "Multipart Manager", { multipartList.getX() - 2, 18, juce::jmax (multipartList.getWidth() + 4, 0), 10 });
    addCaption (path, font, "Quick Tips", { quickTips.getX() - 2, 18, juce::jmax (quickTips.getWidth() + 4, 0), 10 });
    addCaption (path, font, "Info", { 12, 18, 274, 10 });

    // Even-odd: every inner rectangle and every glyph is cut out of what surrounds it.
    path.setUsingNonZeroWinding (false);

    juce::Graphics g (background);
    g.setColour (lf.findColour (ThemeColourId::foreground));
    g.fillPath (path);
}
