#pragma once

#include <JuceHeader.h>

#include "services/hotkeys/HotKeyLabel.h"

namespace lumoHotKeys
{
    /** A row of the hot-key editor: key, mode and description cells over a tint that
        marks rows sharing one key. Also the editor's column titles. */
    class HeaderComponent : public juce::Component
    {
    public:
        HeaderComponent();

        void paint (juce::Graphics& g) override;
        void resized() override;

        /** Sets the colour id on all three cells. */
        void setColour (int colourId, juce::Colour colour);
        void setCellFont (const juce::Font& font);
        void setCellJustification (juce::Justification justification);

        juce::Colour getTint() const noexcept { return tint; }
        void setTint (juce::Colour newTint) { tint = newTint; }

        HotKeyLabel& getNameCell() noexcept { return nameCell; }
        HotKeyLabel& getKeyCell() noexcept { return keyCell; }
        HotKeyLabel& getModeCell() noexcept { return modeCell; }

    protected:
        float keyColumnShare = 0.3f;
        float modeColumnShare = 0.15f;
        HotKeyLabel nameCell;
        HotKeyLabel keyCell;
        HotKeyLabel modeCell;
        juce::Colour tint { juce::Colours::transparentBlack };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderComponent)
    };
}
