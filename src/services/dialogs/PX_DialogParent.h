#pragma once

#include <JuceHeader.h>

#include "services/dialogs/DialogButton.h"

class IfcProcessor;
class HL_LookAndFeel;

/** The overlay that covers the whole window while a dialog is up: the veil, the
    centred dialog panel, and the Prev/Next buttons with the count of waiting info
    texts. It owns the panel. */
class PX_DialogParent : public juce::Component
{
public:
    PX_DialogParent (IfcProcessor& processor, HL_LookAndFeel& windowLook, std::unique_ptr<juce::Component> panel);
    ~PX_DialogParent() override;

    juce::Component* getDialogComponent() const noexcept { return dialogPanel.get(); }

    /** Shows or hides both buttons and the count label ("N more  messages available"). */
    void showMessageButtons (bool show, int count);

    lumoDialog::DialogButton& getPrevButton() noexcept { return prevButton; }
    lumoDialog::DialogButton& getNextButton() noexcept { return nextButton; }
    juce::Label& getCountLabel() noexcept { return countLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    IfcProcessor& processor;
    HL_LookAndFeel& look;
    std::unique_ptr<juce::Component> dialogPanel;
    lumoDialog::DialogButton prevButton { "Prev Message" };
    lumoDialog::DialogButton nextButton { "Next Message" };
    juce::Label countLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_DialogParent)
};
