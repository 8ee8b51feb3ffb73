#pragma once

#include <JuceHeader.h>

#include "services/dialogs/HeaderComponent.h"

namespace lumoHotKeys
{
    class HotKey;

    /** One row of the hot-key editor, showing a hot key of the manager's vector; a new
        key text in its key cell goes into the hot key at once. */
    class HotKeyComponent : public HeaderComponent,
                            public juce::Label::Listener
    {
    public:
        explicit HotKeyComponent (HotKey& hotKey);
        ~HotKeyComponent() override;

        void labelTextChanged (juce::Label* cell) override;

        HotKey& getHotKey() noexcept { return *hotKey; }

    private:
        HotKey* hotKey;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotKeyComponent)
    };
}
