#pragma once

#include <JuceHeader.h>

#include "controls/display/PX_InfoControl.h"

class IfcProcessor;

/** The compare-reference field: a Single or a Multipart row dropped on it from a
    program list view, or a Single copy dropped from the clipboard panel, becomes the
    compare reference. The window gives it the row button
    "Compare" and shows the current reference's caption in its row. */
class HL_SingleReferenceControl : public PX_InfoControl
{
public:
    HL_SingleReferenceControl (IfcProcessor& processor, int rows);

    /** Runs when a row announces a drop: reads the dragged list's selection. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    IfcProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_SingleReferenceControl)
};
