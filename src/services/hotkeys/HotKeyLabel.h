#pragma once

#include <JuceHeader.h>

namespace lumoHotKeys
{
    /** A text cell of the hot-key editor. A row's key cell takes the keyboard focus and
        turns the next key pressed into its text; backspace empties it, Tab moves on. */
    class HotKeyLabel : public juce::Label
    {
    public:
        HotKeyLabel() = default;

        /** With the focus a rounded fill in the outline colour, else the background;
            then the text. */
        void paint (juce::Graphics& g) override;
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
        /** Takes the key as the cell's text (with notification) and lets it go on to the
            table, which checks for doubles. */
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotKeyLabel)
    };
}
