#pragma once

#include <JuceHeader.h>

/** What the clipboard can hold: anything with a name. */
class PX_ClipboardObject
{
public:
    virtual ~PX_ClipboardObject() = default;
    virtual juce::String getName() const = 0;
};
