#pragma once

#include <JuceHeader.h>

#include "services/dialogs/DialogButton.h"

class HL_LookAndFeel;

namespace lumoDialog
{
    /** Base of every dialog panel: a title band, a rounded frame and the OK, No and Cancel
        buttons (all three hidden until a subclass or the caller shows the ones it needs).
        The presenter sets the colours and the font right after construction, background
        first. Built and used on the message thread. */
    class DialogComponent : public juce::Component
    {
    public:
        /** The panel takes the window's look and feel, which the caller hands down. */
        DialogComponent (HL_LookAndFeel& windowLook, const juce::String& title);
        ~DialogComponent() override;

        /** Adds the listener to the OK, No and Cancel buttons. */
        void setButtonListener (juce::Button::Listener* listener);

        /** Fill of the panel, its buttons and the title band. */
        virtual void setBackgroundColour (juce::Colour colour);
        /** Frame line and the buttons' shapes. */
        virtual void setFrameColour (juce::Colour colour);
        /** Title text. */
        virtual void setFontColour (juce::Colour colour);
        /** Font of the buttons and base of the title font. */
        virtual void setFont (const juce::Font& font);

        /** A copy of the font whose height is factor times the component's height. */
        static juce::Font adjustFontHeight (const juce::Component& component, float factor, const juce::Font& font);

        // clang-format off
        DialogButton* getOkButton() noexcept     { return &okButton; }
        DialogButton* getNoButton() noexcept     { return &noButton; }
        DialogButton* getCancelButton() noexcept { return &cancelButton; }
        juce::Rectangle<float> getContentArea() const noexcept { return contentArea; }
        juce::Rectangle<float> getTitleArea() const noexcept   { return titleArea; }
        // clang-format on

        void paint (juce::Graphics& g) override;
        void resized() override;

    protected:
        juce::Colour backgroundColour, frameColour;
        juce::Font font;
        juce::Label titleLabel;
        DialogButton okButton { "Ok" };
        DialogButton noButton { "No" };
        DialogButton cancelButton { "Cancel" };
        juce::Rectangle<float> contentArea, titleArea;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogComponent)
    };
}
