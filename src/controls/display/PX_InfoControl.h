#pragma once

#include <JuceHeader.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/values/PX_TextEditor.h"
#include "core/bus/PX_HelpIndexBroadcaster.h"
#include "core/bus/PX_MessageListener.h"
#include "resources/HL_CarriedFace.h"

/** A panel of the window's info area: a column of read-only, word-wrapping text rows,
    each with an optional small button at its right end (the session name's "Save
    Session", the compare reference's "Compare"). Rows can report a help index on hover
    and accept drops from registered components. Message thread only. */
class PX_InfoControl : public juce::ImageComponent,
                       public PX_MessageListener,
                       public juce::ChangeListener
{
public:
    /** One row: the program's text field, read-only, transparent over the panel's
        picture. It reports its help index while the mouse moves over it and, as a drop
        target, accepts drags that start in registered components; what a drop means is the
        panel's business. It paints its text and holds an editor only while in use. */
    class RowEditor : public PX_TextEditor
    {
    public:
        explicit RowEditor (const juce::String& name);
    };

    explicit PX_InfoControl (int rows);
    ~PX_InfoControl() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    virtual void setForegroundColour (const juce::Colour& colour);
    virtual void setHighlightedColour (const juce::Colour& highlight, const juce::Colour& highlightedText);
    /** Hears the rows' drops; the plain panel does nothing with them. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void setWantsKeyboardFocus (bool wantsFocus);
    void setScrollbarThickness (int thickness);
    void setBackgroundImage (const juce::Image& image);
    /** Applies the font to every row at once; the next layout returns to the panel's font. */
    void setLabelFont (const juce::Font& font, float heightFactor);
    /** Sets the row's text only when it differs, without a change notice. */
    void setLabelText (int row, const juce::String& text);
    void setButtonText (int row, const juce::String& text);
    /** A visible button narrows the row's text to 80 % of the panel's width. */
    void setRowButtonVisible (int row, bool visible);
    /** Null for a row outside the panel. Clicking toggles it; its owner decides whether
        it is momentary. */
    PX_ShapeButton* getRowButton (int row);
    void setIsDropTarget (int row, bool isTarget);
    void addDropSourceComponent (int row, juce::Component* source);
    void setLabelHelptextIndex (int row, int index);
    void addHelpIndexListener (PX_MessageListener* listener);
    void removeHelpIndexListener (PX_MessageListener* listener);

protected:
    bool isRow (int row) const noexcept { return (unsigned int) row < (unsigned int) rowEditors.size(); }

    juce::Colour foregroundColour { juce::Colours::white };
    juce::Font font;
    juce::OwnedArray<RowEditor> rowEditors;
    juce::OwnedArray<PX_ShapeButton> rowButtons;

private:
    juce::SharedResourcePointer<HL_ProgramFaces> programFaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_InfoControl)
};
