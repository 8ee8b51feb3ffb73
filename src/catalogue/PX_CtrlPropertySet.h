#pragma once

#include <JuceHeader.h>
#include "catalogue/PX_MenuItemData.h"
#include "core/types/PX_SharedIds.h"

/**
    Describes one control of the plug-in: which value it edits (its encoded control index),
    where it stands on which edit page, how it is drawn, the range of its value and how
    that range maps onto MIDI values, its value names and its names.

    A plain value class: copying a record copies both texts and its own list of menu items,
    so a copy never shares anything with the record it was made from. The catalogue's
    records are written only while the catalogue is built and are read from every thread
    afterwards without a lock.

    Encoded control index: control index in bits 0 to 15, part in bits 16 to 23, page code
    in bits 24 to 31. It is always handled as an unsigned 32-bit value, so page code 200
    (which sets the top bit) decodes to 200 and never to a negative number.
*/
class PX_CtrlPropertySet
{
public:
    /** The named combinations of display fields the catalogue describes its controls by. */
    enum class ControlStyle
    {
        knob,
        lcdKnob,
        valueMenu,
        checkBox,
        greenSwitch,
        redSwitch
    };

    /** Sub-control kinds: what the control carries beside its film strip. */
    enum SubControlTypes
    {
        // clang-format off
        subControlNone   = 0,   // a plain knob
        subControlButton = 1,   // a switch
        subControlLabel  = 2    // a value menu
        // clang-format on
    };

    /** Every field takes its default; the help index and display name come from the arguments. */
    PX_CtrlPropertySet (int helpIndex, const juce::String& displayName);

    /** A record like the catalogue's default set (help index 0, no name), so that juce::Array
        can hand one out for an index it does not hold. */
    PX_CtrlPropertySet() : PX_CtrlPropertySet (0, juce::String()) {}

    PX_CtrlPropertySet (const PX_CtrlPropertySet&) = default;
    PX_CtrlPropertySet& operator= (const PX_CtrlPropertySet&) = default;
    PX_CtrlPropertySet (PX_CtrlPropertySet&&) = default;
    PX_CtrlPropertySet& operator= (PX_CtrlPropertySet&&) = default;

    //==============================================================================
    /** Sets the encoded control index from its three parts and stores the part and page code. */
    void setIndex (juce::uint16 ctrlIndex, int part, int pageCode);

    void setWidthOnParent (int newWidth) noexcept { width = newWidth; }
    void setHeightOnParent (int newHeight) noexcept { height = newHeight; }
    void setFilmStripIndex (int imageIndex, int frames) noexcept
    {
        filmStripIndex = imageIndex;
        numFrames = frames;
    }
    void setRange (double minimum, double maximum, double stepInterval) noexcept;
    void setControlFontId (int newFontId, bool makeBold) noexcept
    {
        fontId = newFontId;
        bold = makeBold;
    }
    void setTextBoxStyle (juce::Slider::TextEntryBoxPosition position, bool readOnly, float ratio) noexcept;

    /** Type 0 or 2 with a list: the record takes its own copy of every item of the list;
        with a null list the items stay as they are. Any other type empties the items. */
    void setSubControlType (int type, const PX_MenuItemList* items);

    void setMenuReturnValueOffset (int offset) noexcept { menuReturnValueOffset = offset; }

    /** Gives the record every display field of a control style (help index 37, automatable,
        rotary slider, text box above with ratio 0.7, bold font, colour ids 27/25/39, and the
        style's film strip, frames, sub-control type and font id). A value menu takes its own
        copy of the given list; a knob takes one when a list is given. Identity, page, bounds,
        ranges, MIDI range, minimum generation and names are left alone. */
    void applyControlStyle (ControlStyle style, const PX_MenuItemList* items = nullptr);

    //==============================================================================
    juce::uint32 getEncodedCtrlIndex() const noexcept { return encodedCtrlIndex; }

    /** The control index: bits 0 to 15 of the encoded control index. */
    juce::uint16 getIndex() const noexcept { return (juce::uint16) (encodedCtrlIndex & 0xFFFFu); }

    int getPart() const noexcept { return part; }
    int getPageCode() const noexcept { return pageCode; }

    int getHeight() const noexcept { return height; }
    juce::Rectangle<int> getBoundsOnParent() const noexcept { return { x, y, width, height }; }

    int getFilmStripIndex() const noexcept { return filmStripIndex; }
    // clang-format off
    int getNumFrames() const noexcept      { return numFrames; }

    double getMinimum() const noexcept  { return sliderMinimum; }
    double getMaximum() const noexcept  { return sliderMaximum; }
    // clang-format on
    double getInterval() const noexcept { return interval; }

    // clang-format off
    int getTextBoxPosition() const noexcept  { return textBoxPosition; }
    bool isTextBoxReadOnly() const noexcept  { return textBoxReadOnly; }
    float getTextBoxRatio() const noexcept   { return textBoxRatio; }
    // clang-format on

    int getSubControlType() const noexcept { return subControlType; }
    // clang-format off
    int getFontId() const noexcept         { return fontId; }
    bool isBold() const noexcept           { return bold; }
    // clang-format on

    int getMenuReturnValueOffset() const noexcept { return menuReturnValueOffset; }
    int getHelpIndex() const noexcept { return helpIndex; }
    const juce::String& getDisplayName() const noexcept { return displayName; }

    /** The record's own copy of its value-name list; empty for plain knobs and switches. */
    const PX_MenuItemList& getMenuItems() const noexcept { return menuItems; }

    /** The text the window's value field shows for a MIDI value of the control: the value's
        name where the control's list names it, else the value counted from the control's
        minimum as a whole number ("-12", "64"). A host shows the same text. */
    juce::String getValueText (int midiValue) const;

    /** The MIDI value a text stands for, as a user reads or types it: a value name (case and
        repeated blanks ignored) or a number, which may carry a sign or a unit after it ("+12",
        "-3 semitones"). A text that is neither reads as 0. The result always lies in the
        control's MIDI range. */
    int getMidiValueForText (const juce::String& text) const;

    /** True when the control exists on the given synthesizer generation. */
    bool getIsValidForSynthType (int synthType) const noexcept { return minSynthType <= synthType; }

    //==============================================================================
    static juce::uint32 encodeCtrlIndex (juce::uint16 ctrlIndex, int part, int pageCode) noexcept;
    static void decodeCtrlIndex (juce::uint32 code, juce::uint16& ctrlIndex, int& part, int& pageCode) noexcept;

    //==============================================================================
    // Fields without a setter: the builders assign them directly.
    int x = 0;
    int y = 0;
    int editPageId = -1;
    bool automatable = true;
    int labelTextColourId = 0;
    int labelBackgroundColourId = 0;
    int buttonOverlayColourId = 0;
    int minSynthType = 0;
    int midiOffset = 0;
    int midiMaximum = 127;
    juce::String automationName;
    /** Framework slider style (juce::Slider::SliderStyle); rotary unless a builder says otherwise. */
    int sliderStyle = (int) juce::Slider::Rotary;

private:
    juce::uint32 encodedCtrlIndex = 0;
    int width = 100;
    int height = 100;
    int filmStripIndex = -1;
    int numFrames = 128;
    int pageCode = 0;
    int part = 0;
    double sliderMinimum = 0.0;
    double sliderMaximum = 127.0;
    double interval = 1.0;
    bool textBoxReadOnly = false;
    int subControlType = subControlNone;
    int fontId = 0;
    bool bold = false;
    float textBoxRatio = 0.8f;
    int menuReturnValueOffset = 0;
    int helpIndex = 0;
    juce::String displayName;
    PX_MenuItemList menuItems;
    /** Framework text-box position; above the control unless a builder says otherwise. */
    int textBoxPosition = (int) juce::Slider::TextBoxAbove;

    JUCE_LEAK_DETECTOR (PX_CtrlPropertySet)
};
