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

        /** The face the cell's text is drawn in: the cell's font, smaller where a line of the
            text would not fit the cell's width or its lines, spaced apart, its height. */
        juce::Font getFittedFont() const;

        /** The distance between two lines of the text, in multiples of the face's height. */
        static constexpr float lineSpacing = 1.2f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotKeyLabel)
    };
}
