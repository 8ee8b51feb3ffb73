#pragma once

#include <JuceHeader.h>

#include "services/dialogs/DialogButton.h"

class IfcProcessor;
class HL_LookAndFeel;

/** The overlay that covers the whole window while a dialog is up: the veil, the
    centred dialog panel, and the Prev/Next buttons with the count of waiting info
    texts. It owns the panel.

    While it is modal (the presenter makes it so while it shows it) every key typed in the
    window is the dialog's: a key meant for a component behind the dialog comes to the
    overlay, which hands it to the panel's field. Events for other windows (another
    instance, the host, the window's own frame) go on as ever. */
class PX_DialogParent : public juce::Component,
                        private juce::FocusChangeListener
{
public:
    PX_DialogParent (IfcProcessor& processor, HL_LookAndFeel& windowLook, std::unique_ptr<juce::Component> panel);
    ~PX_DialogParent() override;

    juce::Component* getDialogComponent() const noexcept { return dialogPanel.get(); }

    /** Shows or hides both buttons and the count label ("N more  messages available"). */
    void showMessageButtons (bool show, int count);

    lumoDialog::DialogButton& getPrevButton() noexcept { return prevButton; }
    lumoDialog::DialogButton& getNextButton() noexcept { return nextButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    /** Where the user types in the panel: where the focus last was in it, else the name
        field of a dialog that asks for one; null when the panel takes no text. */
    juce::Component* getFocusTarget() const;

    IfcProcessor& processor;
    HL_LookAndFeel& look;
    std::unique_ptr<juce::Component> dialogPanel;
    lumoDialog::DialogButton prevButton { "Prev Message" };
    lumoDialog::DialogButton nextButton { "Next Message" };
    juce::Label countLabel;
    juce::Component::SafePointer<juce::Component> lastFocusedInPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_DialogParent)
};
