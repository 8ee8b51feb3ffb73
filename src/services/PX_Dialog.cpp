/*
 * Draws the framed panels that tell or ask the user something, each class building on its base.
 * The base adds three hidden buttons, the info panel shows and places OK, and the user dialog
 * picks by style number what is visible. Because a message can switch the style later, setStyle
 * sets each visibility it governs afresh.
 */
#include "services/PX_Dialog.h"

namespace lumoDialog
{
    DialogComponent::DialogComponent()
    {
        setSize (400, 200);
        for (auto* b : { &okButton, &noButton, &cancelButton })
            addChildComponent (b);
    }

    DialogComponent::~DialogComponent() = default;

    void DialogComponent::setButtonListener (juce::Button::Listener* listener)
    {
        for (auto* b : { &okButton, &noButton, &cancelButton })
            b->addListener (listener);
    }

    void DialogComponent::paint (juce::Graphics& g)
    {
        g.fillAll (backgroundColour);
        g.setColour (frameColour);
        g.drawRect (getLocalBounds());
    }
}

PX_InfoBox::PX_InfoBox (const juce::String& t, const juce::String& text)
    : title (t), infoText (text)
{
    okButton.setVisible (true);
    okButton.setBounds (160, 160, 80, 20);
}

void PX_InfoBox::setInfoText (const juce::String& text)
{
    infoText = text;
    repaint();
}

void PX_InfoBox::paint (juce::Graphics& g)
{
    DialogComponent::paint (g);
    g.setColour (fontColour);
    g.setFont (font);
    g.drawText (title, 10, 5, getWidth() - 20, 20, juce::Justification::centredLeft);
    // The text area ends at y 150, so at most eight fitted lines stay clear of the OK button at y
    // 160.
    g.drawFittedText (infoText.replace ("\r", "\n"), 10, 30, getWidth() - 20, 120, juce::Justification::topLeft, 8);
}

PX_Dialog::PX_Dialog (IfcAppManager&, const juce::String& t, const juce::String& text, int s)
    : PX_InfoBox (t, text), style (s)
{
    addChildComponent (nameEditor);
    addChildComponent (commentEditor);
    addChildComponent (actionLabel);
    setStyle (s);
}

void PX_Dialog::setStyle (int newStyle)
{
    style = newStyle;
    // Style 4 shows all three buttons, style 1 only OK, style 2 only Cancel.
    noButton.setVisible (style == 4);
    cancelButton.setVisible (style != 1);
    okButton.setVisible (style != 2);
    nameEditor.setVisible (style >= 5);
    nameEditor.setReadOnly (style == 10);
    commentEditor.setVisible (style == 5 || style == 6);
    actionLabel.setVisible (style == 9);
}

void PX_Dialog::updateProgressbar (double p, const juce::String&)
{
    progress = p;
    repaint();
}

void PX_Dialog::setNameText (const juce::String& text)
{
    // The false keeps the editor's listeners from being told, so they hear only of the user's own
    // edits.
    nameEditor.setText (text, false);
}

void PX_Dialog::actionMessageCallback (void*, int id, int value)
{
    if (id == 100 && value != style)
        setStyle (value);
}
