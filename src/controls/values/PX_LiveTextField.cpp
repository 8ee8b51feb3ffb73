#include "controls/values/PX_LiveTextField.h"

namespace
{
    /** The colours a field passes to its editor: those of the editor, its caret and its
        scroll bar. */
    constexpr int liveFieldColourIds[] = {
        juce::TextEditor::backgroundColourId,
        juce::TextEditor::textColourId,
        juce::TextEditor::highlightColourId,
        juce::TextEditor::highlightedTextColourId,
        juce::TextEditor::outlineColourId,
        juce::TextEditor::focusedOutlineColourId,
        juce::TextEditor::shadowColourId,
        juce::CaretComponent::caretColourId,
        juce::ScrollBar::backgroundColourId,
        juce::ScrollBar::thumbColourId,
        juce::ScrollBar::trackColourId,
    };

    constexpr int liveFieldTextChangedMessage = 0x7e57f1e1;
}

/** The live editor. It shows its own popup menu, so that the field hears when the menu has
    closed: a click on the menu's window takes the window system's focus away from the
    field's window, and where no window manager hands it back nobody would. */
class PX_LiveTextField::Editor : public juce::TextEditor
{
public:
    explicit Editor (PX_LiveTextField& owner) : juce::TextEditor (owner.getName()), field (owner) {}

    bool isMenuOpen() const noexcept { return menuOpen; }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! (isPopupMenuEnabled() && e.mods.isPopupMenu()))
        {
            juce::TextEditor::mouseDown (e);
            return;
        }

        newTransaction();
        juce::PopupMenu menu;
        menu.setLookAndFeel (&getLookAndFeel());
        addPopupMenuItems (menu, &e);
        menuOpen = true;

        menu.showMenuAsync (juce::PopupMenu::Options(), [safe = juce::Component::SafePointer<Editor> (this)] (int chosen) {
            if (safe == nullptr)
                return;

            safe->menuOpen = false;

            if (chosen != 0)
            {
                safe->performPopupMenuAction (chosen);

                // The focus the menu took made the editor copy its text, as it was then, into
                // its text value, which sets that text again when its notice arrives: the
                // value must hold the text as the menu's action left it.
                safe->getTextValue();
            }

            if (safe != nullptr)
                safe->field.editorMenuClosed();
        });
    }

private:
    PX_LiveTextField& field;
    bool menuOpen = false;
};

PX_LiveTextField::PX_LiveTextField (const juce::String& name)
    : juce::Component (name)
{
    // As the editor itself: the I-beam over the field, and the focus on a click.
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    juce::Component::setWantsKeyboardFocus (true);
}

PX_LiveTextField::~PX_LiveTextField()
{
    if (liveEditor != nullptr)
    {
        liveEditor->removeMouseListener (this);
        liveEditor->setLookAndFeel (nullptr);
    }
}

//==============================================================================
void PX_LiveTextField::configure (juce::TextEditor& editor) const
{
    editor.setLookAndFeel (&getLookAndFeel());
    editor.setEnabled (isEnabled());
    editor.setBounds (getLocalBounds());
    // Off the screen the editor lays itself out only when first painted, after its text
    // and with other results; on the screen it does so at once, as here.
    editor.resized();

    for (auto id : liveFieldColourIds)
        if (isColourSpecified (id))
            editor.setColour (id, findColour (id));

    editor.setMultiLine (multiLine, wordWrap);
    editor.setReadOnly (readOnly);
    editor.setCaretVisible (caretVisible);
    editor.setScrollbarsShown (scrollbarsShown);
    if (scrollBarThickness >= 0)
        editor.setScrollBarThickness (scrollBarThickness);
    editor.setPopupMenuEnabled (popupMenuEnabled);
    editor.setReturnKeyStartsNewLine (returnKeyStartsNewLine);
    editor.setTextToShowWhenEmpty (textWhenEmpty, colourWhenEmpty);
    editor.setFont (font);
    editor.setText (text, false);
    editor.setHighlightedRegion (highlight);
}

void PX_LiveTextField::paint (juce::Graphics& g)
{
    paintUnderText (g);

    if (liveEditor != nullptr)
        return;

    // A passing editor draws what the live one would: the same settings give the same
    // pixels. It lives only for this paint, so nothing stays registered with the desktop.
    juce::TextEditor picture (getName());
    configure (picture);
    picture.paintEntireComponent (g, false);
    picture.setLookAndFeel (nullptr);
}

void PX_LiveTextField::resized()
{
    if (liveEditor != nullptr)
        liveEditor->setBounds (getLocalBounds());
}

void PX_LiveTextField::colourChanged()
{
    // The editor makes itself opaque exactly when its background is.
    setOpaque (findColour (juce::TextEditor::backgroundColourId).isOpaque());

    if (liveEditor != nullptr)
        for (auto id : liveFieldColourIds)
            if (isColourSpecified (id))
                liveEditor->setColour (id, findColour (id));

    repaint();
}

void PX_LiveTextField::enablementChanged()
{
    if (liveEditor != nullptr)
    {
        liveEditor->setEnabled (isEnabled());
        triggerAsyncUpdate();
    }
    repaint();
}

void PX_LiveTextField::lookAndFeelChanged()
{
    if (liveEditor != nullptr)
        liveEditor->setLookAndFeel (&getLookAndFeel());
    repaint();
}

//==============================================================================
void PX_LiveTextField::setText (const juce::String& newText, bool sendTextChangeMessage)
{
    if (liveEditor != nullptr)
    {
        liveEditor->setText (newText, sendTextChangeMessage);
        text = liveEditor->getText();
        return;
    }

    if (newText == text)
        return;

    text = newText;
    highlight = {};
    repaint();

    if (sendTextChangeMessage)
        postCommandMessage (liveFieldTextChangedMessage);
}

juce::String PX_LiveTextField::getText() const
{
    return liveEditor != nullptr ? liveEditor->getText() : text;
}

void PX_LiveTextField::clear()
{
    setText ({}, true);
}

void PX_LiveTextField::setFont (const juce::Font& newFont)
{
    applyFontToAllText (newFont, true);
}

void PX_LiveTextField::applyFontToAllText (const juce::Font& newFont, bool changeCurrentFont)
{
    juce::ignoreUnused (changeCurrentFont);
    font = newFont;

    if (liveEditor != nullptr)
        liveEditor->applyFontToAllText (newFont, true);
    repaint();
}

void PX_LiveTextField::applyColourToAllText (const juce::Colour& colour, bool changeCurrentTextColour)
{
    if (changeCurrentTextColour)
        setColour (juce::TextEditor::textColourId, colour);

    if (liveEditor != nullptr)
        liveEditor->applyColourToAllText (colour, changeCurrentTextColour);
    repaint();
}

void PX_LiveTextField::setMultiLine (bool shouldBeMultiLine, bool shouldWordWrap)
{
    multiLine = shouldBeMultiLine;
    wordWrap = shouldBeMultiLine && shouldWordWrap;

    if (liveEditor != nullptr)
        liveEditor->setMultiLine (shouldBeMultiLine, shouldWordWrap);
    repaint();
}

void PX_LiveTextField::setReadOnly (bool shouldBeReadOnly)
{
    readOnly = shouldBeReadOnly;

    if (liveEditor != nullptr)
        liveEditor->setReadOnly (shouldBeReadOnly);
    repaint();
}

void PX_LiveTextField::setCaretVisible (bool shouldBeVisible)
{
    caretVisible = shouldBeVisible;

    if (liveEditor != nullptr)
        liveEditor->setCaretVisible (shouldBeVisible);
}

void PX_LiveTextField::setScrollbarsShown (bool shouldBeShown)
{
    scrollbarsShown = shouldBeShown;

    if (liveEditor != nullptr)
        liveEditor->setScrollbarsShown (shouldBeShown);
    repaint();
}

void PX_LiveTextField::setScrollBarThickness (int thickness)
{
    scrollBarThickness = juce::jmax (0, thickness);

    if (liveEditor != nullptr)
        liveEditor->setScrollBarThickness (scrollBarThickness);
    repaint();
}

void PX_LiveTextField::setPopupMenuEnabled (bool shouldBeEnabled)
{
    popupMenuEnabled = shouldBeEnabled;

    if (liveEditor != nullptr)
        liveEditor->setPopupMenuEnabled (shouldBeEnabled);
}

void PX_LiveTextField::setReturnKeyStartsNewLine (bool shouldStartNewLine)
{
    returnKeyStartsNewLine = shouldStartNewLine;

    if (liveEditor != nullptr)
        liveEditor->setReturnKeyStartsNewLine (shouldStartNewLine);
}

void PX_LiveTextField::setTextToShowWhenEmpty (const juce::String& newText, juce::Colour colourToUse)
{
    textWhenEmpty = newText;
    colourWhenEmpty = colourToUse;

    if (liveEditor != nullptr)
        liveEditor->setTextToShowWhenEmpty (newText, colourToUse);
    repaint();
}

void PX_LiveTextField::setHighlightedRegion (juce::Range<int> newSelection)
{
    highlight = newSelection.getIntersectionWith ({ 0, getText().length() });

    if (liveEditor != nullptr)
        liveEditor->setHighlightedRegion (newSelection);
    repaint();
}

//==============================================================================
void PX_LiveTextField::openLiveEditor()
{
    if (liveEditor != nullptr)
        return;

    liveEditor = std::make_unique<Editor> (*this);
    configure (*liveEditor);
    liveEditor->setWantsKeyboardFocus (getWantsKeyboardFocus());
    liveEditor->setExplicitFocusOrder (getExplicitFocusOrder());
    liveEditor->addListener (this);
    liveEditor->addKeyListener (this);
    liveEditor->addMouseListener (this, true);

    // The live editor takes the focus itself, so that tabbing passes it and the field alone.
    wantsFocusWhilePainted = getWantsKeyboardFocus();
    juce::Component::setWantsKeyboardFocus (false);
    addAndMakeVisible (*liveEditor);
}

bool PX_LiveTextField::isInUse() const
{
    if (liveEditor->isMenuOpen() || liveEditor->hasKeyboardFocus (true))
        return true;

    if (isMouseOver (true) || isMouseButtonDown (true))
        return true;

    // Another window (a popup menu, another program) has the focus for now; the field's
    // window gives it back here when it is active again.
    if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
        if (auto* peer = getPeer())
            if (auto* last = peer->getLastFocusedSubcomponent(); last == liveEditor.get() || liveEditor->isParentOf (last))
                return true;

    return false;
}

void PX_LiveTextField::closeLiveEditorWhenUnused()
{
    if (liveEditor == nullptr || (isShowing() && isEnabled() && isInUse()))
        return;

    const auto edited = liveEditor->getText();
    highlight = liveEditor->getHighlightedRegion().getIntersectionWith ({ 0, edited.length() });
    liveEditor->removeMouseListener (this);
    liveEditor->removeKeyListener (this);
    liveEditor->removeListener (this);
    liveEditor->setLookAndFeel (nullptr);
    liveEditor.reset();
    juce::Component::setWantsKeyboardFocus (wantsFocusWhilePainted);
    repaint();

    // An edit whose notice the editor had not delivered yet still reaches the listeners.
    if (edited != text)
    {
        text = edited;
        postCommandMessage (liveFieldTextChangedMessage);
    }
}

void PX_LiveTextField::editorMenuClosed()
{
    // A click on the menu took the window system's focus into the menu's window, which is
    // gone now; without a window manager the focus stays nowhere and every key typed next
    // would be lost. The field takes it back, unless the user has gone to another program
    // or to another place in this one meanwhile.
    if (liveEditor != nullptr && liveEditor->isShowing() && juce::Process::isForegroundProcess()
        && juce::Component::getCurrentlyFocusedComponent() == nullptr)
        liveEditor->grabKeyboardFocus();

    triggerAsyncUpdate();
}

void PX_LiveTextField::handleAsyncUpdate()
{
    closeLiveEditorWhenUnused();
}

void PX_LiveTextField::mouseExit (const juce::MouseEvent&)
{
    // Never deleted inside its own event: the decision waits for the next message.
    triggerAsyncUpdate();
}

void PX_LiveTextField::mouseDown (const juce::MouseEvent& e)
{
    // The press reached the field itself, which only paints: the editor opens now and takes
    // the press and what follows it.
    if (e.eventComponent != this || ! isEnabled())
        return;

    openLiveEditor();
    liveEditor->mouseDown (e.getEventRelativeTo (liveEditor.get()));
}

void PX_LiveTextField::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && liveEditor != nullptr)
        liveEditor->mouseDrag (e.getEventRelativeTo (liveEditor.get()));
}

void PX_LiveTextField::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && liveEditor != nullptr)
        liveEditor->mouseUp (e.getEventRelativeTo (liveEditor.get()));

    triggerAsyncUpdate();
}

void PX_LiveTextField::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The editor's own wheel, heard as its mouse listener.
    if (e.eventComponent != this)
        return;

    // The wheel scrolls a text longer than the field: that takes the editor, which stays
    // while the mouse is over it.
    if (liveEditor == nullptr && isEnabled())
    {
        openLiveEditor();
        liveEditor->mouseWheelMove (e.getEventRelativeTo (liveEditor.get()), wheel);
        return;
    }

    // A wheel the editor had no use for goes on to the parent, as with any component.
    juce::Component::mouseWheelMove (e, wheel);
}

void PX_LiveTextField::focusGained (FocusChangeType)
{
    openLiveEditor();

    if (liveEditor->isShowing())
        liveEditor->grabKeyboardFocus();
}

//==============================================================================
void PX_LiveTextField::textEditorTextChanged (juce::TextEditor& editor)
{
    text = editor.getText();
    tellTextListeners();
}

void PX_LiveTextField::textEditorFocusLost (juce::TextEditor&)
{
    triggerAsyncUpdate();
}

bool PX_LiveTextField::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The last one added hears first, as the framework's own key listeners.
    for (int i = editingKeyListeners.size(); --i >= 0;)
    {
        const juce::Component::SafePointer<juce::Component> self (this);

        if (editingKeyListeners.getUnchecked (i)->keyPressed (key, this))
            return true;
        if (self == nullptr)
            return true;
        i = juce::jmin (i, editingKeyListeners.size());
    }
    return false;
}

void PX_LiveTextField::tellTextListeners()
{
    // The last one added hears first, as with the framework's listeners. One may remove
    // itself, or close the panel that holds this field, while it is told.
    const juce::Component::SafePointer<juce::Component> self (this);

    for (int i = textListeners.size(); --i >= 0;)
    {
        textListeners.getUnchecked (i)->textEditorTextChanged (*this);

        if (self == nullptr)
            return;

        i = juce::jmin (i, textListeners.size());
    }
}

void PX_LiveTextField::handleCommandMessage (int commandId)
{
    if (commandId == liveFieldTextChangedMessage)
        tellTextListeners();
}
