#pragma once

#include <JuceHeader.h>
#include <cstdint>
#include <map>
#include <vector>

#include "services/hotkeys/HotKey.h"

class IfcProcessor;
class IfcAppManager;

namespace lumoHotKeys
{
    /** The hot keys of one plug-in instance: builds the 74 default hot keys (one per
        keyboard command, the position equal to the command id), and turns them into and
        back from the 151-byte records that the window's editor-state block carries.
        Lives as long as the processor, so edited hot keys survive closing the window.
        Message thread only; takes no lock. */
    class HotKeyManager
    {
    public:
        /** Name and mode text of a default hot key. */
        struct hKStrings
        {
            juce::String name;
            juce::String mode;
        };

        static constexpr std::uint64_t defaultNameFieldSize = 80;
        static constexpr std::uint64_t defaultKeyFieldSize = 40;
        static constexpr std::uint64_t defaultModeFieldSize = 30;
        static constexpr int recordSize = (int) (defaultNameFieldSize + defaultKeyFieldSize + defaultModeFieldSize + 1);
        static constexpr int numDefaultHotKeys = 74;

        HotKeyManager (IfcProcessor& processor, IfcAppManager& manager);

        /** The hot keys in effect; builds the defaults first when there are none. The
            caller may change them in place (the hot-key editor does). */
        std::vector<HotKey>& getHotKeys();
        /** Builds nothing. */
        int getNumHotKeys() const;
        /** Replaces every hot key with the 74 defaults. */
        void createHotKeys();

        /** The records of all hot keys in vector order (empty when there are none). */
        juce::MemoryBlock getHotKeysRawData() const;
        /** 151 times the number of hot keys. */
        int getHotKeysRawDataSize() const;
        /** Replaces the hot keys with the records of the block (taken over). A block whose
            size is not a multiple of the record size is damaged and ignored: the hot keys
            in effect stay, and with none in effect the next getHotKeys gives the
            defaults. Key texts stored in another system's key form are turned into this
            system's form, so that such stored keys keep working. */
        void restoreHotKeysFromRawData (juce::MemoryBlock data);
        /** The hot keys of a block of records as restoreHotKeysFromRawData takes them (key
            texts in this system's form); false, and result untouched, for a damaged block. */
        static bool readHotKeysFromRawData (const juce::MemoryBlock& data, std::vector<HotKey>& result);

        /** The word this system's key descriptions use for the Option/Alt modifier. */
        static const char* const optionKeyText;

        /** A key text in this system's key-description form: modifier words of another
            system ("option", "command") become this system's ("alt", "ctrl" on Linux),
            in the order the framework writes them. A text without modifiers stays. */
        static juce::String toPlatformKeyText (const juce::String& keyText);

    private:
        std::uint64_t nameFieldSize = defaultNameFieldSize;
        std::uint64_t keyFieldSize = defaultKeyFieldSize;
        std::uint64_t modeFieldSize = defaultModeFieldSize;
        IfcProcessor& processor;
        IfcAppManager& manager;
        std::map<int, hKStrings> defaultTexts;
        std::vector<HotKey> hotKeys;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotKeyManager)
    };
}
