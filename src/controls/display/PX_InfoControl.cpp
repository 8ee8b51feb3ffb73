/*
 * Runs a panel of text rows, each paired with a button by its index in two arrays that the
 * constructor fills together. resized() shares the height among the rows and derives fonts and
 * button places from it, while setRowButtonVisible() changes a single row between layouts. Colour,
 * focus and help-listener calls go out to the rows present, and calls that name a row ignore an
 * index outside the panel. Button backgrounds are cut from the panel's picture at the buttons'
 * current bounds, so layout has to come before the picture.
 */
#include "controls/display/PX_InfoControl.h"

namespace
{
    // Fractions of the row height (the first) and of the panel width (the others). The button runs
    // from 0.77 to 0.99 of the width, which leaves a hundredth free at the right.
    constexpr float rowFontFactor = 0.9f;
    constexpr float textWidthWithButton = 0.8f;
    constexpr float buttonX = 0.77f;
    constexpr float buttonWidth = 0.22f;
}

//==============================================================================
PX_InfoControl::RowEditor::RowEditor (const juce::String& name)
    : PX_TextEditor (name)
{
    // The panel's picture shows through between the letters.
    setOpaque (false);
}

//==============================================================================
PX_InfoControl::PX_InfoControl (int rows)
{
    // Promises the framework that the panel covers its whole area, which paint() keeps by filling
    // with black when there is no picture.
    setOpaque (true);

    for (int i = 0; i < juce::jmax (0, rows); ++i)
    {
        auto* editor = rowEditors.add (new RowEditor ("TextEditor"));
        editor->setCaretVisible (false);
        editor->setMultiLine (true, true);
        editor->setReadOnly (true);
        editor->setColour (juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        editor->addChangeListener (this);
        addAndMakeVisible (editor);

        // Added in the same pass as the editor, so one index serves both arrays; isRow() checks
        // only the editors and relies on this.
        auto* button = rowButtons.add (new PX_ShapeButton ({}, 0));
        button->setClickingTogglesState (true);
        button->setBackgroundColor (juce::Colours::transparentBlack);
        // Added hidden: the row keeps the full width until setRowButtonVisible() shows its button.
        addChildComponent (button);
    }
}

PX_InfoControl::~PX_InfoControl()
{
    // The rows are members and outlive this body, so they are detached while the panel can still
    // be named as their listener.
    for (auto* editor : rowEditors)
        editor->removeChangeListener (this);
}

void PX_InfoControl::paint (juce::Graphics& g)
{
    // Opaque: without a picture the panel must still cover what lies behind it.
    if (! getImage().isValid())
        g.fillAll (juce::Colours::black);
    juce::ImageComponent::paint (g);
}

void PX_InfoControl::resized()
{
    // Also keeps the division below from dividing by zero.
    if (rowEditors.isEmpty())
        return;

    // Whole pixels only: three rows in a height of 100 get 33 each, and the last pixel line stays
    // with the panel.
    const int rowHeight = getHeight() / rowEditors.size();

    for (int i = 0; i < rowEditors.size(); ++i)
    {
        auto* editor = rowEditors[i];
        const bool narrowed = rowButtons[i]->isVisible();
        const int textWidth = narrowed ? juce::roundToInt (textWidthWithButton * (float) getWidth()) : getWidth();
        editor->setBounds (0, i * rowHeight, textWidth, rowHeight);
        // A row 20 high gets a font 18 high. The lower limit of 1 keeps the font height positive
        // while the panel has no size yet.
        editor->applyFontToAllText (programFaces->withProgramFace (font.withHeight (juce::jmax (1.0f, rowFontFactor * (float) rowHeight))), true);

        // Hidden buttons are placed too, so showing one later needs no new layout. In a panel 200
        // wide the button starts at 154 and is 44 wide.
        rowButtons[i]->setBounds (juce::roundToInt (buttonX * (float) getWidth()), editor->getY(),
                                  juce::roundToInt (buttonWidth * (float) getWidth()), editor->getHeight());
    }
}

void PX_InfoControl::setForegroundColour (const juce::Colour& colour)
{
    foregroundColour = colour;

    for (auto* button : rowButtons)
    {
        button->setShapeColor (colour);
        button->repaint();
    }

    for (auto* editor : rowEditors)
    {
        editor->setColour (juce::TextEditor::textColourId, colour);
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        editor->setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
        editor->setColour (juce::ScrollBar::trackColourId, colour);
        editor->setColour (juce::ScrollBar::thumbColourId, colour);

        // Text already shown keeps its old colour until it is set again.
        const auto text = editor->getText();
        editor->setText ({}, true);
        editor->setText (text, true);
    }
    repaint();
}

void PX_InfoControl::setHighlightedColour (const juce::Colour& highlight, const juce::Colour& highlightedText)
{
    for (auto* editor : rowEditors)
    {
        editor->setColour (juce::TextEditor::highlightColourId, highlight);
        editor->setColour (juce::TextEditor::highlightedTextColourId, highlightedText);
    }
    repaint();
}

// The listener interface demands a body, and the constructor registers the panel with each row.
void PX_InfoControl::changeListenerCallback (juce::ChangeBroadcaster*)
{
}

// Hides the framework's function of the same name, which is not virtual: a call through a plain
// Component pointer reaches the panel but not its rows.
void PX_InfoControl::setWantsKeyboardFocus (bool wantsFocus)
{
    for (auto* editor : rowEditors)
        editor->setWantsKeyboardFocus (wantsFocus);
    juce::Component::setWantsKeyboardFocus (wantsFocus);
}

void PX_InfoControl::setScrollbarThickness (int thickness)
{
    for (auto* editor : rowEditors)
        editor->setScrollBarThickness (thickness);
}

void PX_InfoControl::setBackgroundImage (const juce::Image& newImage)
{
    setImage (newImage);

    if (newImage.isValid())
        for (auto* button : rowButtons)
        {
            // The button draws this piece at its own origin, so it continues the panel's picture
            // when that picture has the panel's size. The piece is cut at the current bounds;
            // after a new layout the picture must be set again.
            button->setBackgroundImage (newImage.getClippedImage (button->getBounds()));
            button->repaint();
        }
    repaint();
}

void PX_InfoControl::setLabelFont (const juce::Font& newFont, float heightFactor)
{
    // The height follows each row's present bounds, so call this after layout: a row 20 high with
    // a factor of 0.8 gets a font 16 high.
    for (auto* editor : rowEditors)
        editor->applyFontToAllText (newFont.withHeight (juce::jmax (1.0f, (float) editor->getHeight() * heightFactor)), true);
}

void PX_InfoControl::setLabelText (int row, const juce::String& text)
{
    // The row test must come first, because the array returns null for an index outside it.
    if (! isRow (row) || rowEditors[row]->getText() == text)
        return;

    // A row no layout has reached yet measures its text in the field's default font, for
    // which the framework would look up the system's fonts: the program's face is that face.
    auto* editor = rowEditors[row];
    if (editor->getFont().getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        editor->setFont (programFaces->withProgramFace (editor->getFont()));
    editor->setText (text, false);
}

void PX_InfoControl::setButtonText (int row, const juce::String& text)
{
    if (isRow (row) && rowButtons[row]->getButtonText() != text)
        rowButtons[row]->setButtonText (text);
}

void PX_InfoControl::setRowButtonVisible (int row, bool visible)
{
    if (! isRow (row))
        return;

    auto* editor = rowEditors[row];
    // Same width rule as resized(), so the next layout changes nothing here: 160 of 200 pixels
    // with the button, 200 without. The font is left alone, which keeps one set by setLabelFont().
    const int width = visible ? juce::roundToInt (textWidthWithButton * (float) getWidth()) : getWidth();
    editor->setBounds (editor->getX(), editor->getY(), width, editor->getHeight());
    rowButtons[row]->setVisible (visible);
    // Covers the full strip, since the area given up by the narrowed text or the hidden button has
    // to be drawn again.
    repaint (0, editor->getY(), getWidth(), editor->getHeight());
}

// The panel keeps ownership; the pointer must not be deleted or used after the panel is gone.
PX_ShapeButton* PX_InfoControl::getRowButton (int row)
{
    return isRow (row) ? rowButtons[row] : nullptr;
}

void PX_InfoControl::setIsDropTarget (int row, bool isTarget)
{
    if (isRow (row))
        rowEditors[row]->isDropTarget (isTarget);
}

void PX_InfoControl::addDropSourceComponent (int row, juce::Component* source)
{
    if (isRow (row))
        rowEditors[row]->addDragSourceComponent (source);
}

void PX_InfoControl::setLabelHelptextIndex (int row, int index)
{
    if (isRow (row))
        rowEditors[row]->setHelpIndex (index);
}

// Registers with the rows themselves, not the panel, so removal has to go through
// removeHelpIndexListener() to reach the same rows.
void PX_InfoControl::addHelpIndexListener (PX_MessageListener* listener)
{
    for (auto* editor : rowEditors)
        editor->addHelpIndexListener (listener);
}

void PX_InfoControl::removeHelpIndexListener (PX_MessageListener* listener)
{
    for (auto* editor : rowEditors)
        editor->removeHelpIndexListener (listener);
}
