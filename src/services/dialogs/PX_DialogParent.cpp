#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "services/dialogs/PX_Dialog.h"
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
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

PX_DialogParent::~PX_DialogParent()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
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

bool PX_DialogParent::keyPressed (const juce::KeyPress& key)
{
    // A key that finds the focus outside the panel: the window system handed the focus back
    // to what had it before the dialog, late, with this very key. It goes where the user
    // types in the dialog. Escape stays here: the presenter, listening to the overlay,
    // answers it.
    if (dialogPanel == nullptr || key.isKeyCode (juce::KeyPress::escapeKey) || dialogPanel->hasKeyboardFocus (true))
        return false;

    auto* target = getFocusTarget();
    auto* peer = getPeer();

    if (target == nullptr || peer == nullptr)
        return false;

    target->grabKeyboardFocus();
    return dialogPanel->hasKeyboardFocus (true) && peer->handleKeyPress (key);
}

bool PX_DialogParent::canModalEventBeSentToComponent (const juce::Component* target)
{
    // Only the window the dialog covers is held; whatever lies outside it is not this
    // dialog's business.
    auto* coveredWindow = getParentComponent();
    return coveredWindow == nullptr || (target != coveredWindow && ! coveredWindow->isParentOf (target));
}

void PX_DialogParent::globalFocusChanged (juce::Component* focusedComponent)
{
    if (dialogPanel != nullptr && dialogPanel->isParentOf (focusedComponent))
        lastFocusedInPanel = focusedComponent;
}

juce::Component* PX_DialogParent::getFocusTarget() const
{
    if (auto* last = lastFocusedInPanel.getComponent())
        if (last->isShowing() && last->getWantsKeyboardFocus() && dialogPanel->isParentOf (last))
            return last;

    if (auto* dialog = dynamic_cast<PX_Dialog*> (dialogPanel.get()))
    {
        auto& name = dialog->getNameEditor();

        if (name.isShowing() && ! name.isReadOnly() && name.getWantsKeyboardFocus())
            return &name;
    }

    return nullptr;
}
