#pragma once

#include <JuceHeader.h>

/** A text field that holds a real juce::TextEditor only while the user works with it, as the
    framework's label does: a press on the field, the wheel over it or the keyboard focus
    makes the editor, and it stays while it holds the focus (also while another window, such
    as its own popup menu, has it for a moment), while its popup menu is open and while the
    mouse is over it or pressed on it. The rest of the time the field paints what that editor
    would paint, from the settings it keeps.

    Why: every live juce::TextEditor registers a global mouse listener, and while one exists
    the framework polls the mouse ten times a second, which keeps an idle window awake.

    The settings mirror the editor's own operations and reach the live editor at once. The
    text is the field's: a live editor's typing updates it. Message thread only. */
class PX_LiveTextField : public juce::Component,
                         private juce::TextEditor::Listener,
                         private juce::KeyListener,
                         private juce::AsyncUpdater
{
public:
    /** Hears the text change by typing, or by setText with a notice; called asynchronously,
        as the editor's own listeners are. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void textEditorTextChanged (PX_LiveTextField& field) = 0;
    };

    explicit PX_LiveTextField (const juce::String& name);
    ~PX_LiveTextField() override;

    void addListener (Listener* listener) { textListeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { textListeners.removeFirstMatchingValue (listener); }
    /** Hears keys typed into the field before the editor acts on them, as a key listener of
        the editor itself would; the originating component it is told is the field. */
    void addEditingKeyListener (juce::KeyListener* listener) { editingKeyListeners.addIfNotAlreadyThere (listener); }
    void removeEditingKeyListener (juce::KeyListener* listener) { editingKeyListeners.removeFirstMatchingValue (listener); }

    void setText (const juce::String& newText, bool sendTextChangeMessage = true);
    juce::String getText() const;
    bool isEmpty() const { return getText().isEmpty(); }
    void clear();

    void setFont (const juce::Font& newFont);
    /** Text keeps one font: the one given here or to setFont. */
    void applyFontToAllText (const juce::Font& newFont, bool changeCurrentFont = true);
    juce::Font getFont() const noexcept { return font; }
    void applyColourToAllText (const juce::Colour& colour, bool changeCurrentTextColour = true);

    void setMultiLine (bool shouldBeMultiLine, bool shouldWordWrap = true);
    void setReadOnly (bool shouldBeReadOnly);
    void setCaretVisible (bool shouldBeVisible);
    void setScrollbarsShown (bool shouldBeShown);
    void setScrollBarThickness (int thickness);
    void setPopupMenuEnabled (bool shouldBeEnabled);
    void setReturnKeyStartsNewLine (bool shouldStartNewLine);
    void setTextToShowWhenEmpty (const juce::String& text, juce::Colour colourToUse);
    void setHighlightedRegion (juce::Range<int> newSelection);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void enablementChanged() override;
    void lookAndFeelChanged() override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void focusGained (FocusChangeType cause) override;
    using juce::Component::keyPressed;

protected:
    /** Paints under the text; the field's own background picture goes here. */
    virtual void paintUnderText (juce::Graphics&) {}

private:
    class Editor;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void handleAsyncUpdate() override;
    void handleCommandMessage (int commandId) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Gives the editor every setting the field keeps, its text last. */
    void configure (juce::TextEditor& editor) const;
    void openLiveEditor();
    void closeLiveEditorWhenUnused();
    bool isInUse() const;
    /** The editor's own popup menu has closed, with or without a choice. */
    void editorMenuClosed();
    void tellTextListeners();

    juce::String text;
    juce::Font font { 14.0f };
    juce::String textWhenEmpty;
    juce::Colour colourWhenEmpty;
    juce::Range<int> highlight;
    int scrollBarThickness = -1;
    bool multiLine = false, wordWrap = false, readOnly = false, caretVisible = true;
    bool scrollbarsShown = true, popupMenuEnabled = true, returnKeyStartsNewLine = false;
    bool wantsFocusWhilePainted = true;
    std::unique_ptr<Editor> liveEditor;
    juce::Array<Listener*> textListeners;
    juce::Array<juce::KeyListener*> editingKeyListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_LiveTextField)
};
