#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "services/dialogs/DialogButton.h"
#include "services/hotkeys/HotKeyComponent.h"

class IfcAppManager;

namespace lumoHotKeys
{
    /** The column of hot-key rows inside the editor's viewport. Rows that share a key
        share a tint, and OK stays disabled while any key is used twice. */
    class HotKeyTableComponent : public juce::Component
    {
    public:
        HotKeyTableComponent (IfcAppManager& manager, lumoDialog::DialogButton& okButton,
                              std::vector<std::unique_ptr<HotKeyComponent>>& rows);

        /** Writes every row's texts from its hot key (without notification), then checks
            for doubles. */
        void update();
        /** Tints the rows that share a key and enables OK only when no key is shared. */
        void checkForDoubles();
        /** The first other row whose hot key has the same non-empty key text, or -1. */
        int isHotKeyInUse (int row) const;

        /** Every key that reaches the table ends here, after the check for doubles. */
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        IfcAppManager& manager;
        lumoDialog::DialogButton& okButton;
        std::vector<std::unique_ptr<HotKeyComponent>>& rows;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotKeyTableComponent)
    };
}
