/*
 * Builds the default hot keys from a table of texts and converts the hot keys to and from one
 * block of equal-sized records laid end to end. Defaults are made lazily: an empty vector means
 * there is nothing to use yet, and getHotKeys then fills it. Reading a block goes through a
 * separate vector, which replaces the current one after the size check has passed, and each key
 * text is brought into this system's wording on the way. Whatever replaces the vector's contents
 * leaves earlier references and pointers to its hot keys dangling, so editor rows have to be built
 * anew afterwards.
 */
#include "services/hotkeys/HotKeyManager.h"

namespace lumoHotKeys
{
#if JUCE_MAC || JUCE_IOS
    const char* const HotKeyManager::optionKeyText = "option";
    static const char* const commandPrefix = "command + ";
#else
    // The framework writes Option as "alt" here, and Command is the ctrl key.
    const char* const HotKeyManager::optionKeyText = "alt";
    static const char* const commandPrefix = "ctrl + ";
#endif

    namespace
    {
        // Name and mode are bare pointers, so they must point to string literals or other texts
        // that outlive the row. The key is a String because many keys are joined at run time from
        // the platform's modifier words.
        struct DefaultHotKey
        {
            const char* name;
            juce::String key;
            const char* mode;
        };

        // Row order matters: createHotKeys uses the position as the id, so a row put in the middle
        // shifts the ids of all the rows after it. Key texts are compared as plain strings, so
        // they have to be spelled as the framework describes a key press, with the modifiers in
        // its order: ctrl, shift, then Option/Alt.
        std::vector<DefaultHotKey> defaultHotKeys()
        {
            const juce::String opt (HotKeyManager::optionKeyText);
            const juce::String cmd (commandPrefix);
            const char* all = "All";

            std::vector<DefaultHotKey> rows {
                { "Switch to Single mode", "F1", all },
                { "Switch to Multi mode", "F2", all },
                { "Switch to MultiSingle mode", "F3", all },
                { "Show Session files", "F4", all },
                { "Show Single files", "F5", all },
                { "Show Multi files", "F6", all },
                { "Show Block files", "F7", all },
                { "Show Collection files", "F8", all },
                { "Show SysEx files", "F9", all },
                { "Show Midi files", "F10", all },
                { "Save current session", "ctrl + S", all },
                { "Undo", "ctrl + Z", all },
                { "Redo", "ctrl + Y", all },
                { "Goto next lower patch", "cursor up", all },
                { "Goto next upper patch", "cursor down", all },
                { "Add next lower patch to selection", "shift + cursor up", all },
                { "Add next upper patch to selection", "shift + cursor down", all },
                { "Select all", cmd + "A", all },
                { "Activate selected patch", "return", all },
                { "Activate next lower patch", "ctrl + cursor up", all },
                { "Activate next upper patch", "ctrl + cursor down", all },
                { "Initialize selected patches", "delete", all },
                { "Download edit memory from hardware", "ctrl + cursor left", all },
                { "Download patch from hardware", "ctrl + shift + cursor left", all },
                { "Upload patch to hardware", "ctrl + shift + cursor right", "Single\nMulti" },
                { "Selection toggle bookmarks", opt + " + B", all },
                { "Jump to next bookmark", "ctrl + " + opt + " + B", all },
                { "Show Oscillator", opt + " + O", all },
                { "Show Filter", opt + " + F", all },
                { "Show LFOs", opt + " + L", all },
                { "Show Control", opt + " + T", all },
                { "Show Common", opt + " + C", all },
                { "Show SingleFX", opt + " + X", all },
                { "Show Assign", opt + " + A", all },
                { "Show Equalizer", opt + " + E", all },
                { "Show Delay/Reverb", opt + " + D", all },
                { "Show Multi", opt + " + M", all },
                { "Show Definables", opt + " + I", all },
                { "Show Preferences", opt + " + P", all },
                { "Goto global file location", "0", all },
            };

            static const char* const favouriteNames[] = {
                "Goto favourite file location 1", "Goto favourite file location 2", "Goto favourite file location 3",
                "Goto favourite file location 4", "Goto favourite file location 5", "Goto favourite file location 6",
                "Goto favourite file location 7", "Goto favourite file location 8", "Goto favourite file location 9"
            };
            // Keys 1 to 9 follow the 40 rows above, so they take positions 40 to 48; i = 0 gives
            // the key "1".
            for (int i = 0; i < 9; ++i)
                rows.push_back ({ favouriteNames[i], juce::String (i + 1), all });

            rows.push_back ({ "Goto active patch", "home", all });

            static const char* const bankNames[] = { "Goto bank A", "Goto bank B", "Goto bank C", "Goto bank D",
                                                     "Goto bank E", "Goto bank F", "Goto bank G", "Goto bank H" };
            // Positions 50 to 57. With i = 2 the key ends in "C", which gives "shift + alt + C",
            // or "shift + option + C" on a Mac.
            for (int i = 0; i < 8; ++i)
                rows.push_back ({ bankNames[i], "shift + " + opt + " + " + juce::String::charToString ((juce::juce_wchar) ('A' + i)), all });

            const char* singleAndMultiSingle = "Single\nMultiSingle";
            const char* multiSingle = "MultiSingle";
            const std::vector<DefaultHotKey> rest {
                { "Search patch", "ctrl + F", all },
                { "Search file", "ctrl + shift + F", all },
                { "Toogle comparison with selected patch", "ctrl + P", singleAndMultiSingle },
                { "Copy selected patch to clipboard", "ctrl + C", singleAndMultiSingle },
                { "Paste patch from clipboard to selected patch", "ctrl + V", singleAndMultiSingle },
                { "Copy block from selected patch into active patch", "ctrl + shift + return", singleAndMultiSingle },
                { "Copy block from next lower patch into active patch", "ctrl + shift + cursor up", singleAndMultiSingle },
                { "Copy block from next upper patch into active patch", "ctrl + shift + cursor down", singleAndMultiSingle },
                { "Goto next lower patch in Single manager", opt + " + cursor up", multiSingle },
                { "Goto next upper patch in Single manager", opt + " + cursor down", multiSingle },
                { "Copy selected Single patch into active Multipart", "ctrl + " + opt + " + return", multiSingle },
                { "Copy next lower Single patch into active Multipart", "ctrl + " + opt + " + cursor up", multiSingle },
                { "Copy next higher Single patch into active Multipart", "ctrl + " + opt + " + cursor down", multiSingle },
                { "Copy block from selected Single patch into active Multipart", "ctrl + shift + " + opt + " + return", multiSingle },
                { "Copy block from next lower Single patch into active Multipart", "ctrl + shift + " + opt + " + cursor up", multiSingle },
                { "Copy block from next higher Single patch into active Multipart", "ctrl + shift + " + opt + " + cursor down", multiSingle },
            };
            rows.insert (rows.end(), rest.begin(), rest.end());

            // 40 + 9 + 1 + 8 + 16 rows make 74. The check runs in debug builds, so the constant
            // has to be changed together with the table.
            jassert ((int) rows.size() == HotKeyManager::numDefaultHotKeys);
            return rows;
        }
    }

    HotKeyManager::HotKeyManager (IfcProcessor& p, IfcAppManager& m)
        : processor (p), manager (m)
    {
        juce::ignoreUnused (processor, manager);
    }

    // The reference stays good while the vector is neither rebuilt nor restored. A vector emptied
    // by restoring an empty block is filled with the defaults here too.
    std::vector<HotKey>& HotKeyManager::getHotKeys()
    {
        if (hotKeys.empty())
            createHotKeys();

        return hotKeys;
    }

    int HotKeyManager::getNumHotKeys() const
    {
        return (int) hotKeys.size();
    }

    void HotKeyManager::createHotKeys()
    {
        hotKeys.clear();

        const auto rows = defaultHotKeys();

        // This has to come before the loop below, which looks the texts up by position. On a later
        // call emplace leaves existing entries alone, so the map keeps the texts of the first
        // call.
        for (int i = 0; i < (int) rows.size(); ++i)
            defaultTexts.emplace (i, hKStrings { rows[(size_t) i].name, rows[(size_t) i].mode });

        hotKeys.reserve (rows.size());

        for (int counter = 0; counter < (int) rows.size(); ++counter)
        {
            HotKey hotKey (nameFieldSize, keyFieldSize, modeFieldSize);
            const auto& texts = defaultTexts.at (counter);
            hotKey.setName (texts.name);
            hotKey.setKeyPress (rows[(size_t) counter].key);
            // The id is a single byte, so positions above 255 would wrap around and no longer be
            // unique.
            hotKey.setId ((std::uint8_t) counter);
            hotKey.setMode (texts.mode);
            hotKeys.push_back (std::move (hotKey));
        }
    }

    // Each record is copied to the sum of the sizes before it: with 151-byte records the third one
    // starts at byte 302, and 74 hot keys fill 11174 bytes.
    juce::MemoryBlock HotKeyManager::getHotKeysRawData() const
    {
        // Sized once: appending record by record copied all the records before each one.
        size_t total = 0;

        for (auto& hotKey : hotKeys)
            total += (size_t) hotKey.getRecordSize();

        juce::MemoryBlock data (total, true);
        size_t offset = 0;

        for (auto& hotKey : hotKeys)
        {
            const auto record = hotKey.getRawData();
            const auto size = (size_t) hotKey.getRecordSize();
            // Taking the smaller size keeps the copy from reading past the record's end; bytes
            // left over stay zero from the block's construction.
            data.copyFrom (record.getData(), (int) offset, juce::jmin (size, record.getSize()));
            offset += size;
        }

        return data;
    }

    // Uses the constant record size, which agrees with getHotKeysRawData as long as the hot keys
    // are made with the default field sizes.
    int HotKeyManager::getHotKeysRawDataSize() const
    {
        return recordSize * getNumHotKeys();
    }

    void HotKeyManager::restoreHotKeysFromRawData (juce::MemoryBlock data)
    {
        std::vector<HotKey> read;

        // An empty block counts as valid and holds no records, so it empties the vector and the
        // next getHotKeys builds the defaults.
        if (readHotKeysFromRawData (data, read))
            hotKeys = std::move (read);
    }

    bool HotKeyManager::readHotKeysFromRawData (const juce::MemoryBlock& data, std::vector<HotKey>& result)
    {
        const auto size = data.getSize();
        const auto record = (size_t) recordSize;

        // 302 bytes hold two records and pass, 300 bytes are refused. Returning here leaves the
        // result as it was.
        if (size % record != 0)
            return false;

        std::vector<HotKey> read;
        read.reserve (size / record);
        auto* bytes = static_cast<const char*> (data.getData());

        for (size_t offset = 0; offset + record <= size; offset += record)
        {
            // The default field sizes add up to recordSize, which restoreFromRawData demands, so
            // each slice cut below has a size it accepts.
            HotKey hotKey (defaultNameFieldSize, defaultKeyFieldSize, defaultModeFieldSize);
            hotKey.restoreFromRawData (juce::MemoryBlock (bytes + offset, record));

            // Records saved by the plug-in on another system name the modifiers in that
            // system's words; turned into ours they still match the keys they name.
            const auto stored = hotKey.getKeyPress();
            const auto platform = toPlatformKeyText (stored);
            if (platform != stored)
                hotKey.setKeyPress (platform);

            read.push_back (std::move (hotKey));
        }

        result = std::move (read);
        return true;
    }

    // Takes the modifier words off the front one at a time, notes each as a flag, and writes them
    // back in a fixed order before the remaining key. Away from a Mac, "shift + command + S" sets
    // shift and command, leaves "S" and becomes "ctrl + shift + S".
    juce::String HotKeyManager::toPlatformKeyText (const juce::String& keyText)
    {
        bool ctrl = false, shift = false, alt = false, command = false;
        // Set once a word turns up that this system does not use; "ctrl" and "shift" are common to
        // both and never set it.
        bool foreign = false;
        auto rest = keyText;

        // Each pass removes one word and then starts again with the whole list, so the words may
        // come in any order. The first pass without a match ends the loop.
        for (bool found = true; found;)
        {
            found = false;

            for (auto* word : { "ctrl", "shift", "option", "alt", "command" })
            {
                const juce::String prefix = juce::String (word) + " + ";

                // The length test leaves at least one character as the key: "ctrl + +" is split
                // into ctrl and "+", while a bare "ctrl + " is not split.
                if (rest.startsWith (prefix) && rest.length() > prefix.length())
                {
                    const juce::String w (word);
                    // clang-format off
                    if (w == "ctrl")    ctrl = true;
                    if (w == "shift")   shift = true;
                    // clang-format on
                    if (w == "option" || w == "alt") alt = true;
                    if (w == "command") command = true;
#if JUCE_MAC || JUCE_IOS
                    foreign = foreign || w == "alt";
#else
                    foreign = foreign || w == "option" || w == "command";
#endif

                    rest = rest.substring (prefix.length());
                    found = true;
                    break;
                }
            }
        }

        // A text without foreign words goes back exactly as it came, even if its modifiers stand
        // in another order than the one written below.
        if (! foreign)
            return keyText;

        juce::String text;
#if JUCE_MAC || JUCE_IOS
        // clang-format off
        if (ctrl)    text << "ctrl + ";
        if (shift)   text << "shift + ";
        if (alt)     text << "option + ";
        // clang-format on
        if (command) text << "command + ";
#else
        // Both flags share one word here, so "ctrl + command + A" becomes "ctrl + A" and may then
        // equal another hot key's text.
        if (ctrl || command) text << "ctrl + ";
        // clang-format off
        if (shift)           text << "shift + ";
        if (alt)             text << "alt + ";
        // clang-format on
#endif
        return text + rest;
    }
}
