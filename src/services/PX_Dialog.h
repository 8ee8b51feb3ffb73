#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

#include "core/bus/PX_MessageListener.h"

class IfcAppManager;

namespace lumoDialog
{
    /** Base of every dialog panel: its colours, font and the OK, No and Cancel buttons. */
    class DialogComponent : public juce::Component
    {
    public:
        DialogComponent();
        ~DialogComponent() override;

        void setBackgroundColour (juce::Colour c)  { backgroundColour = c; repaint(); }
        void setFrameColour (juce::Colour c)       { frameColour = c; repaint(); }
        void setFontColour (juce::Colour c)        { fontColour = c; repaint(); }
        void setDialogFont (const juce::Font& f)   { font = f; repaint(); }

        /** Makes the listener the listener of the OK, No and Cancel buttons. */
        void setButtonListener (juce::Button::Listener* listener);

        juce::Button* getOkButton()     { return &okButton; }
        juce::Button* getNoButton()     { return &noButton; }
        juce::Button* getCancelButton() { return &cancelButton; }

        void paint (juce::Graphics& g) override;

    protected:
        juce::Colour backgroundColour, frameColour, fontColour;
        juce::Font font;
        juce::TextButton okButton { "Ok" }, noButton { "No" }, cancelButton { "Cancel" };
    };
}

/** A panel that shows a title and a message text. */
class PX_InfoBox : public lumoDialog::DialogComponent
{
public:
    PX_InfoBox (const juce::String& title, const juce::String& text);

    void setInfoText (const juce::String& text);
    const juce::String& getInfoText() const noexcept { return infoText; }
    const juce::String& getTitle() const noexcept { return title; }

    void paint (juce::Graphics& g) override;

protected:
    juce::String title, infoText;
};

/** A user dialog in one of the ten dialog styles, with a name and a comment editor, an
    action label and a progress bar. */
class PX_Dialog : public PX_InfoBox,
                  public PX_MessageListener
{
public:
    PX_Dialog (IfcAppManager& manager, const juce::String& title, const juce::String& text, int style);

    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }
    void updateProgressbar (double progress, const juce::String& text);
    double getProgress() const noexcept { return progress; }
    void setNameText (const juce::String& text);
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextEditor& getCommentEditor() noexcept { return commentEditor; }
    juce::Label& getActionLabel() noexcept { return actionLabel; }

    /** Id 100 with a value other than the current style switches the style. */
    void actionMessageCallback (void* sender, int id, int value) override;

private:
    int style;
    double progress = 0.0;
    juce::TextEditor nameEditor, commentEditor;
    juce::Label actionLabel;
};
