#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "services/dialogs/DialogComponent.h"
#include "services/dialogs/HeaderComponent.h"
#include "services/hotkeys/HotKey.h"
#include "services/hotkeys/HotKeyComponent.h"
#include "services/hotkeys/HotKeyTableComponent.h"

class IfcAppManager;
class HL_LookAndFeel;

namespace lumoHotKeys
{
    /** The hot-key editor: one row per hot key (key, mode, description). A new key takes
        effect at once in the manager's hot keys; rows sharing a key share a tint and OK
        stays disabled until no key is shared; Cancel puts every hot key back as it was
        when the panel opened. */
    class HotKeysManagerComponent : public lumoDialog::DialogComponent
    {
    public:
        HotKeysManagerComponent (const juce::String& title, IfcAppManager& manager, HL_LookAndFeel& windowLook,
                                 std::vector<HotKey>& hotKeys);
        ~HotKeysManagerComponent() override;

        void resized() override;

        /** Assigns the copy taken at construction back to the live hot keys. */
        void restoreFromBackup();

        HotKeyTableComponent& getTable() noexcept { return *table; }

        static constexpr int scrollBarThickness = 10;

    private:
        int rowHeight = 40;
        std::unique_ptr<juce::Viewport> viewport;
        std::vector<HotKey>& hotKeys;
        std::vector<std::unique_ptr<HotKeyComponent>> rows;
        IfcAppManager& appManager;
        std::vector<HotKey> backup;
        HeaderComponent header;
        HotKeyTableComponent* table = nullptr;   // owned by the viewport

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotKeysManagerComponent)
    };
}
