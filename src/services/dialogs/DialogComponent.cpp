/*
 * Lays out and paints the frame that dialog panels share: title on top, content in the middle, a
 * band of buttons at the bottom. The colour and font setters pass their values on to the title and
 * all three buttons, hidden or not, so a button shown later already looks right. resized() derives
 * every area from the panel's size and also refits the title font, which depends on the label's
 * height. A subclass places its own controls inside contentArea once resized() here has run.
 */
#include "services/dialogs/DialogComponent.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"

namespace lumoDialog
{
    namespace
    {
        constexpr int buttonHeight = 22;
        constexpr int buttonBandHeight = 42;
        constexpr int buttonTopFromBottom = 32;
        constexpr float dialogRimWidth = 4.0f; // the see-through edge of the panel
    }

    DialogComponent::DialogComponent (HL_LookAndFeel& lf, const juce::String& title)
    {
        setLookAndFeel (&lf);

        titleLabel.setText (title, juce::dontSendNotification);
        titleLabel.setMinimumHorizontalScale (0.5f);
        titleLabel.setEditable (false);
        titleLabel.setJustificationType (juce::Justification::centred);
        titleLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        titleLabel.setColour (juce::Label::textColourId, lf.findColour (ThemeColourId::dialogText));
        addAndMakeVisible (titleLabel);

        // OK comes first in the Tab order. No and Cancel share 2, so their position decides
        // between them, and No lies further left.
        int focusOrder[] = { 1, 2, 2 };
        int i = 0;
        for (auto* b : { &okButton, &noButton, &cancelButton })
        {
            b->setShapeColour (lf.findColour (ThemeColourId::dialogText));
            b->setExplicitFocusOrder (focusOrder[i++]);
            addChildComponent (b);
        }
    }

    DialogComponent::~DialogComponent()
    {
        // The look and feel belongs to the caller, so the panel lets go of it before its own
        // members are destroyed.
        setLookAndFeel (nullptr);
    }

    // Null is ignored. The listener is not removed again here, so it must outlive the buttons or
    // be taken off them through the getters.
    void DialogComponent::setButtonListener (juce::Button::Listener* listener)
    {
        if (listener == nullptr)
            return;

        for (auto* b : { &okButton, &noButton, &cancelButton })
            b->addListener (listener);
    }

    void DialogComponent::setBackgroundColour (juce::Colour colour)
    {
        backgroundColour = colour;
        for (auto* b : { &okButton, &noButton, &cancelButton })
            b->setBackgroundColour (colour);
        // Alpha 0 keeps the label from painting over the panel's own fill and rim.
        titleLabel.setColour (juce::Label::backgroundColourId, colour.withAlpha (0.0f));
        repaint();
    }

    void DialogComponent::setFrameColour (juce::Colour colour)
    {
        frameColour = colour;
        for (auto* b : { &okButton, &noButton, &cancelButton })
            b->setShapeColour (colour);
        repaint();
    }

    void DialogComponent::setFontColour (juce::Colour colour)
    {
        titleLabel.setColour (juce::Label::textColourId, colour);
        repaint();
    }

    void DialogComponent::setFont (const juce::Font& f)
    {
        font = f;
        for (auto* b : { &okButton, &noButton, &cancelButton })
            b->setTextFont (f);
        // The height comes from the label, so before the first layout this yields the minimum of
        // 1; resized() repeats the step with the real height.
        titleLabel.setFont (adjustFontHeight (titleLabel, 0.7f, font));
        repaint();
    }

    juce::Font DialogComponent::adjustFontHeight (const juce::Component& component, float factor, const juce::Font& f)
    {
        return f.withHeight (juce::jmax (1.0f, (float) component.getHeight() * factor));
    }

    void DialogComponent::paint (juce::Graphics& g)
    {
        // The inset of 1 leaves room for the outer half of the frame line, which is 2 wide and
        // centred on this edge.
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (backgroundColour.withAlpha (0.8f));
        g.fillRoundedRectangle (area, 8.0f);

        // Inside its rim the panel is solid, so no knob or list of the window behind shows
        // through the text; the rim keeps the see-through edge of the panel's look.
        g.setColour (backgroundColour.withAlpha (1.0f));
        // Taking the rim width off the radius as well (8 - 4 = 4) keeps the inner corners parallel
        // to the outer ones.
        g.fillRoundedRectangle (area.reduced (dialogRimWidth), 8.0f - dialogRimWidth);
        g.setColour (frameColour);
        g.drawRoundedRectangle (area, 8.0f, 2.0f);
    }

    void DialogComponent::resized()
    {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();

        titleArea = { 0.0f, 0.0f, w, 0.1f * h };

        // At a height of 300 the content starts at 30 and is 228 high, ending where the button
        // band begins at 258. Below about 47 the band takes precedence: the content start moves up
        // and its height becomes 0, never negative.
        const auto contentY = juce::jmin (h - (float) buttonBandHeight, 0.1f * h);
        contentArea = { 0.01f * w, contentY, 0.98f * w, juce::jmax (0.0f, (h - (float) buttonBandHeight) - contentY) };

        // The bounds must be set before the font, whose height is read from the label: a title
        // band 30 high gives a font of 21.
        titleLabel.setBounds (titleArea.toNearestInt());
        titleLabel.setFont (adjustFontHeight (titleLabel, 0.7f, font));

        // The places are fixed, so a hidden button leaves its gap. At a width of 400 each button
        // is 60 wide, at 208, 272 and 336, which leaves 4 between them and at the right edge.
        const auto buttonWidth = juce::roundToInt (0.15f * w);
        const auto buttonTop = getHeight() - buttonTopFromBottom;
        noButton.setBounds (juce::roundToInt (0.52f * w), buttonTop, buttonWidth, buttonHeight);
        cancelButton.setBounds (juce::roundToInt (0.68f * w), buttonTop, buttonWidth, buttonHeight);
        okButton.setBounds (juce::roundToInt (0.84f * w), buttonTop, buttonWidth, buttonHeight);

        for (auto* b : { &okButton, &noButton, &cancelButton })
            b->setFontHeightScalingFactor (0.65f);
    }
}
