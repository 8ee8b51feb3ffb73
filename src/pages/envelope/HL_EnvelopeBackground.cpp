/*
 * Builds the picture behind an envelope editor from the page section it covers and the display
 * panel, then hands it over with the colours.
 */
#include "pages/envelope/HL_EnvelopeBackground.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "pages/envelope/PX_5P_Env.h"

void HL_EnvelopeBackground::apply (PX_5P_Env& envelope, const juce::Image& pageImage, const HL_LookAndFeel& lookAndFeel,
                                   juce::Colour envelopeColour, juce::Colour backgroundColour)
{
    const auto bounds = envelope.getBounds();

    // Without an area or a page picture the editor keeps its present picture and colours.
    if (bounds.isEmpty() || ! pageImage.isValid())
        return;

    juce::Image image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), true);
    {
        juce::Graphics g (image);
        g.drawImageAt (pageImage.getClippedImage (bounds), 0, 0);
        const auto& lcd = lookAndFeel.findImage (lcdBackgroundIndex);

        if (lcd.isValid())
        {
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImage (lcd, 0, 0, bounds.getWidth(), bounds.getHeight(), 0, 0, lcd.getWidth(), lcd.getHeight());
        }
    }

    // Colours go first, because setImage() renders the envelope at once with whatever colours are
    // set.
    envelope.setEnvelopeColour (envelopeColour);
    envelope.setBackgroundColour (backgroundColour);
    envelope.setImage (image);
}
