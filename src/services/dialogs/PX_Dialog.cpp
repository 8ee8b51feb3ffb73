#include "services/dialogs/PX_Dialog.h"

namespace
{
    constexpr int longNameLength = 256;
    constexpr float memberFontFactor = 0.8f;

    void prepareEditor (juce::TextEditor& editor, int focusOrder, bool multiLine)
    {
        editor.setExplicitFocusOrder (focusOrder);
        editor.setMultiLine (multiLine, multiLine);
        editor.setReturnKeyStartsNewLine (multiLine);
        editor.setReadOnly (false);
        editor.setScrollbarsShown (multiLine);
        editor.setCaretVisible (true);
        editor.setPopupMenuEnabled (true);
        editor.setSelectAllWhenFocused (true);
        editor.setText ({}, false);
        // The rows are only about 16 pixels high: the framework's default indents would cut the text.
        editor.setBorder (juce::BorderSize<int> (0));
        editor.setIndents (4, multiLine ? 2 : 0);
        // The comment's first line sits level with its label, not in the middle of the box.
        editor.setJustification (multiLine ? juce::Justification::topLeft : juce::Justification::centredLeft);
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::transparentBlack);
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    }

    void prepareLabel (juce::Label& label, juce::Justification justification)
    {
        label.setJustificationType (justification);
        label.setEditable (false);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    }
}

/** Keeps the keyboard focus in the name editor while the dialog is up. A window that is
    hidden, or not the focused window of the desktop, cannot give focus away, and when it
    gets the focus back it returns it to whatever had it before, behind the dialog: so does
    the window when a popup menu that opened the dialog finishes closing, after the editor
    has had the focus. So the editor asks again whenever it or its window changes visibility
    or the focus moves behind the dialog, until the user puts the focus somewhere else
    inside the dialog. While another window has the focus it waits: the focus comes back
    to where it was. Message thread only. */
class PX_Dialog::NameFocus : private juce::ComponentMovementWatcher,
                             private juce::FocusChangeListener
{
public:
    NameFocus (juce::TextEditor& field, juce::Component& owner)
        : juce::ComponentMovementWatcher (&field), editor (field), dialog (owner)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
        tryToFocus();
    }

    ~NameFocus() override
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
    }

private:
    void tryToFocus()
    {
        if (! finished && ! editor.hasKeyboardFocus (false) && editor.isShowing() && editor.getWantsKeyboardFocus())
            editor.grabKeyboardFocus();
    }

    void globalFocusChanged (juce::Component* focused) override
    {
        // Nothing focused: another window has the focus.
        if (focused == nullptr || focused == &editor || editor.isParentOf (focused))
            return;

        if (dialog.isParentOf (focused))
            finished = true;

        tryToFocus();
    }

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { tryToFocus(); }
    void componentVisibilityChanged() override { tryToFocus(); }

    juce::TextEditor& editor;
    juce::Component& dialog;
    bool finished = false;
};

PX_Dialog::PX_Dialog (HL_LookAndFeel& windowLook, const juce::String& title, const juce::String& text, int s)
    : PX_InfoBox (windowLook, title, text), style (s)
{
    prepareLabel (actionLabel, juce::Justification::centredLeft);
    actionLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    addChildComponent (actionLabel);

    // Shown by the style that asks for it: a dialog with nothing to enter shows no empty
    // field, and one that reports no progress no empty bar.
    addChildComponent (progressBar);

    prepareEditor (nameEditor, 4, false);
    addChildComponent (nameEditor);
    prepareEditor (commentEditor, 5, true);
    addChildComponent (commentEditor);

    prepareLabel (nameLabel, juce::Justification::centredLeft);
    addChildComponent (nameLabel);
    prepareLabel (commentLabel, juce::Justification::centredLeft);
    addChildComponent (commentLabel);

    okButton.setVisible (true);
    setStyle (s);
    setSize (600, 400);
    resized();
}

PX_Dialog::~PX_Dialog() = default;

void PX_Dialog::setStyle (int newStyle)
{
    style = newStyle;

    const auto showButtons = [this] (const char* okText, bool ok, bool no, bool cancel) {
        okButton.setButtonText (okText);
        okButton.setVisible (ok);
        noButton.setVisible (no);
        cancelButton.setVisible (cancel);
    };

    const auto showName = [this] (bool visible, const char* labelText) {
        nameEditor.setVisible (visible);
        nameLabel.setVisible (visible);
        if (visible)
            nameLabel.setText (labelText, juce::dontSendNotification);
    };

    const auto showComment = [this] (bool visible) {
        commentEditor.setVisible (visible);
        commentLabel.setVisible (visible);
    };

    const auto editableName = [this] (bool takesFocus) {
        nameEditor.setReadOnly (false);
        nameEditor.setWantsKeyboardFocus (true);
        nameEditor.setCaretVisible (true);
        juce::ignoreUnused (takesFocus);
    };

    switch (style)
    {
        case 1:
            showButtons ("OK", true, false, false);
            showName (false, "");
            showComment (false);
            actionLabel.setVisible (false);
            break;
        case 2:
            okButton.setVisible (false);
            noButton.setVisible (false);
            cancelButton.setVisible (true);
            showName (false, "");
            showComment (false);
            actionLabel.setVisible (false);
            break;
        case 3:
            showButtons ("OK", true, false, true);
            showName (false, "");
            showComment (false);
            actionLabel.setVisible (false);
            break;
        case 4:
            showButtons ("Yes", true, true, true);
            showName (false, "");
            showComment (false);
            actionLabel.setVisible (false);
            break;
        case 5:
        case 6:
            showButtons ("OK", true, false, true);
            editableName (false);
            showName (true, "Name:");
            showComment (true);
            actionLabel.setVisible (false);
            if (style == 6)
                nameEditor.setInputRestrictions (longNameLength);
            break;
        case 7:
        case 8:
        case 9:
            showButtons ("OK", true, false, true);
            editableName (true);
            showName (true, style == 7 ? "Folder name:" : "File name:");
            showComment (false);
            actionLabel.setVisible (style == 9);
            break;
        case 10:
            showButtons ("OK", true, false, true);
            nameEditor.setReadOnly (true);
            nameEditor.setWantsKeyboardFocus (false);
            nameEditor.setCaretVisible (false);
            showName (true, "File name:");
            showComment (false);
            actionLabel.setVisible (false);
            break;
        default:
            break;
    }

    showProgressWhenGiven();

    if (getWidth() > 0)
        resized();
    repaint();
}

void PX_Dialog::setBackgroundColour (juce::Colour colour)
{
    backgroundCopy = colour;

    // The fields are a shade off the panel so that they read as places to type in.
    const auto field = colour.getPerceivedBrightness() > 0.5f ? colour.darker (0.12f) : colour.brighter (0.35f);
    for (auto* editor : { &nameEditor, &commentEditor })
        editor->setColour (juce::TextEditor::backgroundColourId, field.withAlpha (1.0f));

    PX_InfoBox::setBackgroundColour (colour);
}

void PX_Dialog::setFrameColour (juce::Colour colour)
{
    commentEditor.setColour (juce::ScrollBar::thumbColourId, colour);
    fieldOutline = colour;
    PX_InfoBox::setFrameColour (colour);
}

void PX_Dialog::setFontColour (juce::Colour colour)
{
    actionLabel.setColour (juce::Label::textColourId, colour);
    progressBar.setForegroundColour (colour);

    for (auto* editor : { &nameEditor, &commentEditor })
    {
        editor->setColour (juce::TextEditor::textColourId, colour);
        editor->setColour (juce::TextEditor::highlightColourId, colour);
        editor->setColour (juce::CaretComponent::caretColourId, colour);
        editor->setColour (juce::TextEditor::highlightedTextColourId, backgroundCopy);
        // Existing text keeps the colour it was typed in; setting it again recolours it.
        editor->applyColourToAllText (colour, true);
    }

    nameLabel.setColour (juce::Label::textColourId, colour);
    commentLabel.setColour (juce::Label::textColourId, colour);
    PX_InfoBox::setFontColour (colour);
}

void PX_Dialog::setFont (const juce::Font& f)
{
    PX_InfoBox::setFont (f);
    font = f;
    applyFonts();
}

void PX_Dialog::applyFonts()
{
    // The editors' text must keep its descenders inside the field: the font's full height
    // (ascent and descent) stays a few pixels below the row height.
    const auto rowFont = adjustFontHeight (nameLabel, memberFontFactor, font);
    const auto editorFont = rowFont.withHeight (juce::jmax (1.0f, juce::jmin (rowFont.getHeight(), (float) nameEditor.getHeight() - 3.0f)));
    nameLabel.setFont (rowFont);
    nameEditor.applyFontToAllText (editorFont, true);
    commentLabel.setFont (adjustFontHeight (commentLabel, memberFontFactor, font));
    commentEditor.applyFontToAllText (editorFont, true);
    progressBar.setFont (adjustFontHeight (progressBar, memberFontFactor, font));
    actionLabel.setFont (adjustFontHeight (actionLabel, memberFontFactor, font));
}

void PX_Dialog::paint (juce::Graphics& g)
{
    PX_InfoBox::paint (g);

    // A thin outline around each visible field, just outside it so the text keeps its room.
    g.setColour (fieldOutline.withAlpha (0.9f));
    for (auto* editor : { &nameEditor, &commentEditor })
        if (editor->isVisible())
            g.drawRect (editor->getBounds().expanded (1), 1);
}

void PX_Dialog::addKeyListener (juce::KeyListener* listener)
{
    nameEditor.addKeyListener (listener);
    commentEditor.addKeyListener (listener);
}

void PX_Dialog::updateProgressbar (double progress, const juce::String& text)
{
    progressBar.setProgress (progress);
    progressBar.setText (text);

    // A question whose job fails at once to ask it reports no progress (0, no text).
    if (progress > 0.0 || text.isNotEmpty())
    {
        progressGiven = true;
        showProgressWhenGiven();
    }
}

void PX_Dialog::showProgressWhenGiven()
{
    // The styles that run jobs show the bar once a job has reported progress; the name and
    // comment dialogs never.
    const bool runsJobs = (style >= 1 && style <= 4) || (style >= 7 && style <= 10);
    progressBar.setVisible (runsJobs && progressGiven);
}

void PX_Dialog::setInputRestrictions (int maximumLength, const juce::String& allowedCharacters)
{
    nameEditor.setInputRestrictions (maximumLength, allowedCharacters);
}

void PX_Dialog::focusNameWhenShown()
{
    nameFocus = std::make_unique<NameFocus> (nameEditor, *this);
}

void PX_Dialog::settleEditorTexts()
{
    // The notice is delivered now instead of later; it finds the text it carries in the
    // editor and changes nothing.
    for (auto* editor : { &nameEditor, &commentEditor })
        editor->getTextValue().getValueSource().sendChangeMessage (true);
}

void PX_Dialog::setNameText (const juce::String& text)
{
    nameEditor.setText (text, true);
}

void PX_Dialog::actionMessageCallback (void*, int id, int value)
{
    if (id == styleChangeMessageId && value != style)
        setStyle (value);
}

void PX_Dialog::resized()
{
    PX_InfoBox::resized();

    const auto c = getContentArea();
    const auto place = [&c] (float x, float y, float w, float h) {
        return juce::Rectangle<float> (c.getX() + x * c.getWidth(), c.getY() + y * c.getHeight(),
                                       w * c.getWidth(), h * c.getHeight())
            .toNearestInt();
    };

    // Each label sits on its editor's row, its text centred on the editor's first line.
    nameLabel.setBounds (place (0.1f, 0.1f, 0.3f, 0.05f));
    nameEditor.setBounds (place (0.4f, 0.1f, 0.5f, 0.05f));
    const auto commentTop = place (0.1f, 0.2f, 0.3f, 0.05f).getY();
    commentLabel.setBounds (nameLabel.getBounds().withY (commentTop));
    commentEditor.setBounds (nameEditor.getBounds().withY (commentTop).withBottom (place (0.4f, 0.2f, 0.5f, 0.6f).getBottom()));
    progressBar.setBounds (place (0.1f, 0.7f, 0.8f, 0.06f));
    actionLabel.setBounds (place (0.1f, 0.9f, 0.9f, 0.05f));

    // The message must stay readable beside the editors: with a name row it moves into
    // the free band that the style leaves, instead of lying under the editors.
    if (style == 5 || style == 6)
        infoLabel.setBounds (place (0.1f, 0.0f, 0.8f, 0.1f));
    else if (style >= 7 && style <= 10)
        infoLabel.setBounds (place (0.1f, 0.17f, 0.8f, 0.5f));

    applyFonts();
}
