#include "pages/base/HL_PageImage.h"

#include "controls/lookandfeel/HL_ComposedImageCache.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"

juce::Image HL_PageImage::compose (const juce::Image& background, const HL_LookAndFeel& lookAndFeel, int artworkIndex)
{
    // Every page of a window gets the same background piece, and so does the next window
    // in the same theme and layout: each artwork is drawn over it once.
    return lookAndFeel.getComposedImageCache().page (background, artworkIndex, [&] {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.drawImageAt (background, 0, 0);

        const auto& artwork = lookAndFeel.findImage (artworkIndex);
        if (artwork.isValid())
            g.drawImageAt (artwork, 0, 0);

        return image;
    });
}
