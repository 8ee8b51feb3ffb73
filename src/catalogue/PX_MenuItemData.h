#pragma once

#include <JuceHeader.h>

/**
    One item of a value-name list: the name of one control value, optionally with a
    picture cut from an image of the look and feel's image table.

    A text item has imageId, subImage and frameHeight all 0. A picture item has an
    imageId above 0; its picture is the image's full width from y = subImage * frameHeight,
    frameHeight pixels high. Items whose minSynthType is above the current synthesizer
    generation stay in every menu and are only drawn dimmed.
*/
struct PX_MenuItemData
{
    PX_MenuItemData() = default;

    PX_MenuItemData (const juce::String& itemText, int itemImageId = 0, int itemMinSynthType = 0,
                     int itemSubImage = 0, int itemFrameHeight = 0)
        : text (itemText), imageId (itemImageId), minSynthType (itemMinSynthType), subImage (itemSubImage), frameHeight (itemFrameHeight)
    {
    }

    bool operator== (const PX_MenuItemData& other) const noexcept
    {
        return text == other.text && imageId == other.imageId && minSynthType == other.minSynthType
               && subImage == other.subImage && frameHeight == other.frameHeight;
    }

    bool operator!= (const PX_MenuItemData& other) const noexcept { return ! operator== (other); }

    juce::String text;
    int imageId = 0;
    int minSynthType = 0;
    int subImage = 0;
    int frameHeight = 0;
};

/** An ordered value-name list: position p names control value p (plus the control's menu return value offset). */
using PX_MenuItemList = juce::Array<PX_MenuItemData>;
