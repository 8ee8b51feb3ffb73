#pragma once

#include <JuceHeader.h>
#include "controls/values/PX_FilmStripControl.h"

/** The program's two-state button: reacts to the left mouse button only, already on the
    press, optionally carries a film strip (frame 0 off, frame 1 on) and can be momentary
    (an on button is switched off again when the mouse is released). */
class PX_Button : public juce::TextButton,
                  public PX_FilmStripControl
{
public:
    PX_Button (const juce::String& text, const juce::Image& image);
    ~PX_Button() override;

    void setIntToggleThreshold (int threshold) noexcept { intToggleThreshold = threshold; }
    /** On for a value above the threshold; set without notification. */
    void setStateFromIntValue (int value);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;

    /** The last choice in a category button's menu; -1 after the menu closed without one.
        Written and read by the owner only. */
    int rememberedCategory = 0;
    /** Momentary mode: switched off again on release. */
    bool momentary = false;

private:
    int intToggleThreshold = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_Button)
};
