#pragma once

/**
    The written-down texts of the value-name lists, as constant data. The catalogue turns
    them into PX_MenuItemData items when it fills its lists; lists whose texts follow a
    rule (notes, numbers, percentages, copies of other lists) are computed there instead.
*/
namespace lumoMenuTexts
{
    /** A constant array of UTF-8 texts. */
    struct TextTable
    {
        const char* const* texts;
        int size;
    };

    /** The literal texts of a value-name list; an empty table for a list that is computed or copied. */
    TextTable getListTexts (int listNumber) noexcept;

    /** The four analog filter modes that follow the copied filter modes in the filter 1 list. */
    TextTable getAnalogFilterModes() noexcept;

    /** The five whole-bar clock values that follow the copied sync values in the clock list. */
    TextTable getWholeBarClockValues() noexcept;
}
