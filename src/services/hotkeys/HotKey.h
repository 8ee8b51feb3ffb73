#pragma once

#include <JuceHeader.h>
#include <cstdint>

namespace lumoHotKeys
{
    /** One hot key: a command id joined with a key text, the command's description and
        the text of the edit modes it is meant for. The three texts live in zero-padded
        UTF-8 fields of fixed size, so a hot key turns into a fixed-size record (name,
        key, mode, id) for the settings file and back. */
    class HotKey
    {
    public:
        /** Three zero-filled fields of the given byte sizes; the id is set by whoever
            fills the hot key. */
        HotKey (std::uint64_t nameFieldSize, std::uint64_t keyFieldSize, std::uint64_t modeFieldSize);

        HotKey (const HotKey&);
        HotKey& operator= (const HotKey&);
        /** Leaves the source with sizes and id 0 and empty fields. */
        HotKey (HotKey&&) noexcept;
        HotKey& operator= (HotKey&&) noexcept;
        ~HotKey() = default;

        /** The field texts, read up to the first zero byte or the field's end, trimmed. */
        juce::String getName() const;
        juce::String getKeyPress() const;
        juce::String getMode() const;

        /** Writes the key field; longer texts are cut at the field size (never inside a
            character). Name, mode and id stay. */
        void setKeyPress (const juce::String& keyText);

        std::uint8_t getId() const noexcept { return id; }

        /** A new block: name field, key field, mode field and id, in that order. */
        juce::MemoryBlock getRawData() const;

        /** Takes over name, key, mode and id from a record of exactly this hot key's
            record size; a block of any other size changes nothing. Returns whether it
            took the record. */
        bool restoreFromRawData (const juce::MemoryBlock& record);

        /** Fill operations of the hot-key manager, which builds the defaults. */
        void setName (const juce::String& text);
        void setMode (const juce::String& text);
        void setId (std::uint8_t newId) noexcept { id = newId; }

        std::uint64_t getRecordSize() const noexcept { return nameFieldSize + keyFieldSize + modeFieldSize + 1; }

        /** Reads a text from a zero-padded field (see getName); a cut or broken UTF-8
            sequence at the end is dropped rather than misread. */
        static juce::String readField (const juce::MemoryBlock& field);
        /** Fills the field with zeros, then copies the text's UTF-8 bytes, cut at the
            last whole character that fits. */
        static void writeField (juce::MemoryBlock& field, const juce::String& text);

    private:
        std::uint64_t nameFieldSize = 0;
        std::uint64_t keyFieldSize = 0;
        std::uint64_t modeFieldSize = 0;
        std::uint8_t id = 0;
        juce::MemoryBlock name;
        juce::MemoryBlock key;
        juce::MemoryBlock mode;

        JUCE_LEAK_DETECTOR (HotKey)
    };
}
