#pragma once

#include <JuceHeader.h>

#include "services/dialogs/DialogComponent.h"
#include "services/dialogs/PX_NoticeLabel.h"

/** A panel that shows one message under its title, with the OK button ("Ok"). The
    presenter swaps the text when the user steps through the waiting info texts. */
class PX_InfoBox : public lumoDialog::DialogComponent
{
public:
    PX_InfoBox (HL_LookAndFeel& windowLook, const juce::String& title, const juce::String& text);

    void setFontColour (juce::Colour colour) override;
    void setFont (const juce::Font& font) override;

    /** The text as given; a carriage return is its line break. */
    void setInfoText (const juce::String& text);

    void resized() override;

protected:
    /** Where the info label lies: the content area less a tenth on every side. */
    juce::Rectangle<int> getDefaultInfoBounds() const;
    /** The info label's font height: the same size in every panel of this size. */
    float getInfoFontHeight() const;

    juce::Colour infoFontColour;
    PX_NoticeLabel infoLabel { "Info" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_InfoBox)
};
