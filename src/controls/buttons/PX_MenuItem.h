#pragma once

#include <JuceHeader.h>

/** One row of a slider's value-name menu: the value's name and, for picture rows, the
    part of an image-table image that shows it, with its layout in a row. */
struct PX_MenuItem
{
    float margin = 0.02f;
    float opacity = 1.0f;
    int imageId = -1;
    juce::String text;
    juce::Rectangle<int> pictureClip;
    juce::Rectangle<int> textArea;
    juce::Rectangle<int> pictureArea;
    int idealWidth = 0;
    int idealHeight = 0;
};
