/*
 * Fills control records and converts between a control's MIDI values and the text shown for them.
 * Applying a style writes the display fields, partly through the smaller setters, and leaves index
 * and range to separate calls. Both text conversions count rows from midiOffset and use the same
 * value names, minimum and interval, so a change to one has to be matched in the other.
 */
#include "catalogue/PX_CtrlPropertySet.h"

#include <cmath>

namespace
{
    // Image table indexes and look-and-feel ids shared by every control style.
    constexpr int styleHelpIndex = 37;
    constexpr float styleTextBoxRatio = 0.7f;

    // The table in fieldsOf fills these by position and all are int, so swapping two fields would
    // still compile but mix up the values.
    struct StyleFields
    {
        int filmStrip;
        int frames;
        int subControlType;
        int fontId;
    };

    StyleFields fieldsOf (PX_CtrlPropertySet::ControlStyle style) noexcept
    {
        using S = PX_CtrlPropertySet::ControlStyle;

        switch (style)
        {
            // clang-format off
            case S::knob:        return { 6, 128, PX_CtrlPropertySet::subControlNone, 2 };
            case S::lcdKnob:     return { 7, 128, PX_CtrlPropertySet::subControlNone, 2 };
            case S::valueMenu:   return { 34, 1, PX_CtrlPropertySet::subControlLabel, 1 };
            case S::checkBox:    return { 10, 2, PX_CtrlPropertySet::subControlButton, 3 };
            case S::greenSwitch: return { 9, 2, PX_CtrlPropertySet::subControlButton, 3 };
            case S::redSwitch:   return { 8, 2, PX_CtrlPropertySet::subControlButton, 3 };
            // clang-format on
        }

        // Reached only by a value that is no enumerator, which then gets the knob's fields.
        return { 6, 128, PX_CtrlPropertySet::subControlNone, 2 };
    }
}

PX_CtrlPropertySet::PX_CtrlPropertySet (int newHelpIndex, const juce::String& newDisplayName)
    : helpIndex (newHelpIndex), displayName (newDisplayName)
{
}

void PX_CtrlPropertySet::setIndex (juce::uint16 ctrlIndex, int newPart, int newPageCode)
{
    // The code keeps the low 8 bits of part and page code while the two fields keep the full int,
    // so they agree only for 0 to 255.
    encodedCtrlIndex = encodeCtrlIndex (ctrlIndex, newPart, newPageCode);
    pageCode = newPageCode;
    part = newPart;
}

void PX_CtrlPropertySet::setRange (double minimum, double maximum, double stepInterval) noexcept
{
    sliderMinimum = minimum;
    sliderMaximum = maximum;
    interval = stepInterval;
}

void PX_CtrlPropertySet::setTextBoxStyle (juce::Slider::TextEntryBoxPosition position, bool readOnly, float ratio) noexcept
{
    textBoxPosition = (int) position;
    textBoxReadOnly = readOnly;
    textBoxRatio = ratio;
}

void PX_CtrlPropertySet::setSubControlType (int type, const PX_MenuItemList* items)
{
    subControlType = type;

    if (type == subControlNone || type == subControlLabel)
    {
        if (items != nullptr && items != &menuItems)
            menuItems = *items;
    }
    else
    {
        menuItems.clear();
    }
}

void PX_CtrlPropertySet::applyControlStyle (ControlStyle style, const PX_MenuItemList* items)
{
    const auto fields = fieldsOf (style);

    helpIndex = styleHelpIndex;
    // Overwrites an earlier assignment, so a builder that wants false has to set it after this
    // call.
    automatable = true;
    sliderStyle = (int) juce::Slider::Rotary;
    setTextBoxStyle (juce::Slider::TextBoxAbove, false, styleTextBoxRatio);
    labelTextColourId = themeColours::toInt (ThemeColourId::valueBoxText);
    labelBackgroundColourId = themeColours::toInt (ThemeColourId::valueBoxBackground);
    buttonOverlayColourId = themeColours::toInt (ThemeColourId::controlOverlay);
    setFilmStripIndex (fields.filmStrip, fields.frames);
    setControlFontId (fields.fontId, true);
    setSubControlType (fields.subControlType, items);
}

namespace
{
    /** A value name as a user may type it: without the blanks that line numbers up. */
    juce::String comparableName (const juce::String& text)
    {
        auto words = juce::StringArray::fromTokens (text, " \t", "");
        // Runs of blanks leave empty tokens that joining would turn back into blanks; without them
        // "Saw   Up" becomes "saw up".
        words.removeEmptyStrings();
        return words.joinIntoString (" ").toLowerCase();
    }
}

juce::String PX_CtrlPropertySet::getValueText (int midiValue) const
{
    // The window's row of a value is its distance from the MIDI offset; a row the list
    // names shows its name, any other value its number.
    const auto row = (juce::int64) midiValue - (juce::int64) midiOffset;

    if (row >= 0 && row < (juce::int64) menuItems.size())
        return menuItems.getReference ((int) row).text;

    // With minimum -12, interval 1 and offset 52, MIDI value 76 is row 24 and shows "12".
    return juce::String (juce::roundToInt (sliderMinimum + (double) row * interval));
}

int PX_CtrlPropertySet::getMidiValueForText (const juce::String& text) const
{
    // Keeps the lower limit from passing the upper one when the offset exceeds the MIDI maximum.
    const auto lowest = juce::jmin (midiOffset, midiMaximum);
    const auto name = comparableName (text);

    // Names come before numbers, so a name made of digits wins over its numeric reading, and the
    // first of two equal names is taken. With offset 120 and maximum 127 only rows 0 to 7 can
    // match.
    for (int row = 0; row < menuItems.size() && row <= midiMaximum - lowest; ++row)
        if (comparableName (menuItems.getReference (row).text) == name)
            return lowest + row;

    auto number = text.trim();

    // The character filter below has no plus sign, so "+12" would otherwise read as 0.
    while (number.startsWithChar ('+'))
        number = number.substring (1).trimStart();

    // Whatever follows the number (a unit, a per cent sign) is left out.
    const auto value = number.initialSectionContainingOnly ("0123456789.-").getDoubleValue();
    const auto steps = interval > 0.0 ? (value - sliderMinimum) / interval : value - sliderMinimum;
    // The inner limit keeps huge numbers within what the rounding can return. With minimum -12,
    // interval 1 and offset 52, "+12" gives 24 steps and the result 76.
    return (int) juce::jlimit ((juce::int64) lowest, (juce::int64) midiMaximum,
                               (juce::int64) midiOffset + (juce::int64) std::llround (juce::jlimit (-1.0e9, 1.0e9, steps)));
}

juce::uint32 PX_CtrlPropertySet::encodeCtrlIndex (juce::uint16 ctrlIndex, int part, int pageCode) noexcept
{
    // The mask keeps an oversized part out of the page code's bits. Index 5, part 2 and page code
    // 200 give 0xC8020005.
    return (juce::uint32) ctrlIndex
           | (((juce::uint32) part & 0xFFu) << 16)
           | ((juce::uint32) pageCode << 24);
}

void PX_CtrlPropertySet::decodeCtrlIndex (juce::uint32 code, juce::uint16& ctrlIndex, int& part, int& pageCode) noexcept
{
    ctrlIndex = (juce::uint16) (code & 0xFFFFu);
    part = (int) ((code >> 16) & 0xFFu);
    pageCode = (int) (code >> 24);
}
