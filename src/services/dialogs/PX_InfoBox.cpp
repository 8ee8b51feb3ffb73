/*
 * Lays a title, one message and an OK button out in a panel of fixed starting size. The message
 * label takes its place and font height from the content area, so resized() recomputes both, and
 * setFont() supplies the typeface but not the height. The text can be replaced at any time without
 * a new layout.
 */
#include "services/dialogs/PX_InfoBox.h"

namespace
{
    constexpr int panelWidth = 600;
    constexpr int panelHeight = 400;
    constexpr float infoFontFactor = 0.06f;
}

PX_InfoBox::PX_InfoBox (HL_LookAndFeel& windowLook, const juce::String& title, const juce::String& text)
    : lumoDialog::DialogComponent (windowLook, title)
{
    infoLabel.setJustificationType (juce::Justification::centred);
    infoLabel.setEditable (false);
    infoLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    infoLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (infoLabel);
    setInfoText (text);

    okButton.setVisible (true);
    // Comes last because the change of size runs resized(), which places the label and sets its
    // font height.
    setSize (panelWidth, panelHeight);
}

void PX_InfoBox::setFontColour (juce::Colour colour)
{
    lumoDialog::DialogComponent::setFontColour (colour);
    infoFontColour = colour;
    infoLabel.setColour (juce::Label::textColourId, colour);
}

void PX_InfoBox::setFont (const juce::Font& f)
{
    lumoDialog::DialogComponent::setFont (f);
    infoLabel.setFont (f.withHeight (getInfoFontHeight()));
}

// The pair is replaced first: otherwise "a\r\nb" would become "a\n\nb" and show an empty line
// between the two.
void PX_InfoBox::setInfoText (const juce::String& text)
{
    // The texts break lines with a lone carriage return, which the label's layout does not.
    infoLabel.setText (text.replace ("\r\n", "\n").replace ("\r", "\n"), juce::dontSendNotification);
}

juce::Rectangle<int> PX_InfoBox::getDefaultInfoBounds() const
{
    const auto c = getContentArea();
    return juce::Rectangle<float> (c.getX() + 0.1f * c.getWidth(), c.getY() + 0.1f * c.getHeight(),
                                   juce::jmax (0.0f, 0.8f * c.getWidth()), juce::jmax (0.0f, 0.8f * c.getHeight()))
        .toNearestInt();
}

// The 0.8 is the label's share of the content height: a content area 250 high gives 0.06 * 0.8 *
// 250 = 12.
float PX_InfoBox::getInfoFontHeight() const
{
    return juce::jmax (1.0f, infoFontFactor * 0.8f * getContentArea().getHeight());
}

void PX_InfoBox::resized()
{
    lumoDialog::DialogComponent::resized();
    infoLabel.setBounds (getDefaultInfoBounds());
    infoLabel.setFont (infoLabel.getFont().withHeight (getInfoFontHeight()));
}
