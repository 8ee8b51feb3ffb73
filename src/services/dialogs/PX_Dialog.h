#pragma once

#include <JuceHeader.h>

#include "core/interfaces/IfcUserDialog.h"
#include "services/dialogs/DialogComponent.h"
#include "services/dialogs/DialogProgressBar.h"
#include "services/dialogs/PX_InfoBox.h"

/** The user dialog. Its dialog style (1 to 10) decides which buttons, editors, labels
    and progress bar it shows:
      1 OK; 2 Cancel; 3 OK and Cancel; 4 Yes, No and Cancel;
      5 name and comment; 6 long name and comment; 7 folder name; 8 file name;
      9 file name with the action label; 10 file name shown read-only.
    The accepting button is always the rightmost. Callers reach the editors and buttons
    directly: list views fill and read the editors, job owners compare a clicked button
    with OK, No and Cancel and report their jobs' progress. Message thread only. */
class PX_Dialog : public PX_InfoBox,
                  public IfcUserDialog
{
public:
    PX_Dialog (HL_LookAndFeel& windowLook, const juce::String& title, const juce::String& text, int style);
    ~PX_Dialog() override;

    /** Shows and hides the members the style names; other values only repaint. The
        progress bar shows only once a job has reported progress. */
    void setStyle (int newStyle);

    /** Also the editors' highlighted-text colour: set it before the font colour. */
    void setBackgroundColour (juce::Colour colour) override;
    void setFrameColour (juce::Colour colour) override;
    void setFontColour (juce::Colour colour) override;
    void setFont (const juce::Font& font) override;

    /** Adds the key listener to the name and the comment editor. */
    void addKeyListener (juce::KeyListener* listener);
    void updateProgressbar (double progress, const juce::String& text) override;
    void setInputRestrictions (int maximumLength, const juce::String& allowedCharacters);
    /** Sets the name editor's text with change notification. */
    void setNameText (const juce::String& text) override;
    void setInfoText (const juce::String& text) override { PX_InfoBox::setInfoText (text); }
    /** Gives the name editor the keyboard focus now, or as soon as the window can give it
        (once it is visible and has the focus itself), so typing goes to the name. */
    void focusNameWhenShown();
    /** Makes the texts set into the editors so far final: an editor repeats a text set
        into it once more when its delayed notice of the text arrives, which would replace
        what the user typed meanwhile. The presenter calls it as it puts the dialog up. */
    void settleEditorTexts();

    // clang-format off
    juce::TextEditor& getNameEditor() noexcept    { return nameEditor; }
    juce::TextEditor& getCommentEditor() noexcept { return commentEditor; }
    juce::Label& getActionLabel() noexcept override { return actionLabel; }

    lumoDialog::DialogButton* getOkButton() noexcept override     { return PX_InfoBox::getOkButton(); }
    lumoDialog::DialogButton* getNoButton() noexcept override     { return PX_InfoBox::getNoButton(); }
    lumoDialog::DialogButton* getCancelButton() noexcept override { return PX_InfoBox::getCancelButton(); }
    // clang-format on

    /** Id 100 with a value other than the current style switches the style. */
    void actionMessageCallback (void* sender, int id, int value) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    static constexpr int styleChangeMessageId = dialogStyles::styleChangeMessageId;

private:
    void applyFonts();
    void showProgressWhenGiven();

    int style;
    bool progressGiven = false;
    juce::Colour backgroundCopy;
    juce::Colour fieldOutline { 0xff808080 };
    lumoDialog::DialogProgressBar progressBar;
    juce::TextEditor nameEditor { "textName" };
    juce::TextEditor commentEditor { "textComment" };
    juce::Label nameLabel { "lblName", "Name:" };
    juce::Label commentLabel { "lblComment", "Comment:" };
    juce::Label actionLabel { "lblAction", "Choose action" };

    class NameFocus;
    std::unique_ptr<NameFocus> nameFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_Dialog)
};
