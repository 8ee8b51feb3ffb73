#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "services/dialogs/PX_DialogParent.h"

namespace
{
    constexpr int countFontId = 1;
}

PX_DialogParent::PX_DialogParent (IfcProcessor& p, HL_LookAndFeel& windowLook, std::unique_ptr<juce::Component> panel)
    : processor (p), look (windowLook), dialogPanel (std::move (panel))
{
    juce::ignoreUnused (processor);
    auto& lf = look;

    // Keys that the panel's children do not use reach the overlay's key listeners.
    setWantsKeyboardFocus (true);

    if (dialogPanel != nullptr)
        addAndMakeVisible (*dialogPanel);

    prevButton.setName ("btnPrevMsg");
    nextButton.setName ("btnNextMsg");
    countLabel.setName ("lblNumMessages");
    countLabel.setJustificationType (juce::Justification::centred);
    countLabel.setEditable (false);
    countLabel.setFont (lf.getFont (countFontId).withHeight (14.0f));
    countLabel.setColour (juce::Label::textColourId, lf.findColour (ThemeColourId::dialogText));

    int order = 1;
    for (auto* b : { &prevButton, &nextButton })
    {
        b->setBackgroundColour (lf.findColour (ThemeColourId::dialogBackground));
        b->setShapeColour (lf.findColour (ThemeColourId::dialogFrame));
        b->setTextFont (lf.getFont (countFontId));
        b->setExplicitFocusOrder (order++);
        addChildComponent (b);
    }
    addChildComponent (countLabel);
}

PX_DialogParent::~PX_DialogParent()
{
    dialogPanel.reset();
}

void PX_DialogParent::showMessageButtons (bool show, int count)
{
    prevButton.setVisible (show);
    nextButton.setVisible (show);
    countLabel.setVisible (show);
    countLabel.setText (juce::String (count) + " more  messages available", juce::dontSendNotification);
}

void PX_DialogParent::paint (juce::Graphics& g)
{
    g.fillAll (look.findColour (ThemeColourId::dialogVeil));
}

void PX_DialogParent::resized()
{
    const auto h = getHeight();

    if (dialogPanel != nullptr)
        dialogPanel->setCentrePosition (getLocalBounds().getCentre());

    prevButton.setBounds (50, h - 50, 100, 20);
    nextButton.setBounds (160, h - 50, 100, 20);
    countLabel.setBounds (50, h - 75, 210, 20);
}
