/*
 * Paints the about picture under a frame with cut-out title letters, then the version line on top,
 * and keeps a Close button near the lower right corner. Title and version are turned into paths
 * instead of being drawn as text, which lets the title take part in the frame's shape. The setters
 * store what paint() needs and hand the button its share of the colours and font. The title is the
 * component's name, so renaming the component changes it.
 */
#include "services/dialogs/HL_About.h"

#include "controls/buttons/PX_ShapeButton.h"

namespace
{
    constexpr float cornerSize = 3.0f;
    constexpr float titleHeight = 15.0f;
    constexpr float versionHeight = 10.0f;

    /** The text's glyphs, fitted on one line into the area, as a path. */
    juce::Path textPath (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area)
    {
        // The font is a starting point: text too long for the area is squeezed to fit the single
        // line. Empty text gives an empty path, which fills nothing.
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              juce::Justification::centred, 1);
        juce::Path path;
        glyphs.createPath (path);
        return path;
    }
}

HL_About::HL_About (const juce::String& title)
    : juce::ImageComponent (title),
      closeButton (std::make_unique<PX_ShapeButton> ("Close", 0))
{
    closeButton->setName ("btnClose");
    closeButton->setClickingTogglesState (true);
    closeButton->momentary = true;
    closeButton->showFocusState (true);
    closeButton->setFontHeightScalingFactor (0.55f);
    closeButton->setWantsKeyboardFocus (true);
    closeButton->setExplicitFocusOrder (1);
    addAndMakeVisible (*closeButton);
}

// Defaulted here because unique_ptr needs the complete button type to delete it, and the header
// only declares that type.
HL_About::~HL_About() = default;

//==============================================================================
void HL_About::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    closeButton->setBackgroundColor (juce::Colours::white);
    repaint();
}

void HL_About::setFrameColour (juce::Colour colour)
{
    frameColour = colour;
    closeButton->setShapeColor (colour);
    repaint();
}

void HL_About::setFont (const juce::Font& newFont)
{
    font = newFont;
    closeButton->setFont (newFont.boldened());
    repaint();
}

void HL_About::setButtonListener (juce::Button::Listener* listener)
{
    closeButton->addListener (listener);
}

void HL_About::setVersionText (const juce::String& text)
{
    versionText = text;
    repaint();
}

//==============================================================================
void HL_About::resized()
{
    // The button keeps its place to the lower right corner, whatever the picture's size.
    closeButton->setBounds (getWidth() - 100, getHeight() - 30, 80, 20);
}

void HL_About::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);

    // The picture goes over the fill and under the frame, so the frame covers the picture's edges
    // where they overlap.
    juce::ImageComponent::paint (g);

    // The frame: the outer outline minus the inner opening minus the title's letters, so
    // the letters are cut out of the top band and show what lies beneath.
    const auto side = (float) (int) sideBand;
    const auto top = (float) (int) topBand;
    juce::Path frame;
    frame.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
    // In a box of 400 by 300 the opening is 390 by 275 at (5, 20), leaving a band of 5 at the
    // sides and bottom and 20 at the top.
    frame.addRoundedRectangle (sideBand, topBand, w - 2.0f * sideBand, h - (side + top), cornerSize);
    frame.addPath (textPath (getName(), font.withHeight (titleHeight), { 0.0f, 0.0f, w, 20.0f }));
    // With the even-odd rule a point is filled when an odd number of outlines enclose it. The band
    // lies in one and is filled, the opening and the letter strokes lie in two and stay empty, and
    // the inside of an "o" lies in three and is filled again.
    frame.setUsingNonZeroWinding (false);
    g.setColour (frameColour);
    g.fillPath (frame);

    // At 400 by 300 the line is centred in an area 280 wide and 15 high at (60, 120). It is black
    // whatever the frame colour.
    auto version = textPath (versionText, font.withHeight (versionHeight),
                             { (float) (int) (0.15f * w), 0.4f * h, (float) (int) (0.7f * w), 15.0f });
    version.setUsingNonZeroWinding (false);
    g.setColour (juce::Colours::black);
    g.fillPath (version);
}
