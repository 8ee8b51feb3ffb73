/*
 * Keeps a name, a key text and a mode text as zero-padded UTF-8 in byte fields whose sizes are
 * fixed at construction, plus an id. The text getters and setters go through readField() and
 * writeField(), which handle padding and cut characters. getRawData() joins the fields into one
 * flat record, and restoreFromRawData() splits such a record again, so both must keep the same
 * order and sizes.
 */
#include "services/hotkeys/HotKey.h"

#include <cstring>

namespace lumoHotKeys
{
    HotKey::HotKey (std::uint64_t nameSize, std::uint64_t keySize, std::uint64_t modeSize)
        : nameFieldSize (nameSize), keyFieldSize (keySize), modeFieldSize (modeSize), name ((size_t) nameSize, true), key ((size_t) keySize, true), mode ((size_t) modeSize, true)
    {
    }

    HotKey::HotKey (const HotKey& other) = default;
    HotKey& HotKey::operator= (const HotKey& other) = default;

    // The source's sizes are zeroed together with its blocks so that they still agree. A
    // moved-from object then reads as empty texts and drops whatever is written to it.
    HotKey::HotKey (HotKey&& other) noexcept
        : nameFieldSize (other.nameFieldSize), keyFieldSize (other.keyFieldSize), modeFieldSize (other.modeFieldSize), id (other.id), name (std::move (other.name)), key (std::move (other.key)), mode (std::move (other.mode))
    {
        other.nameFieldSize = other.keyFieldSize = other.modeFieldSize = 0;
        other.id = 0;
        other.name.reset();
        other.key.reset();
        other.mode.reset();
    }

    HotKey& HotKey::operator= (HotKey&& other) noexcept
    {
        // Without this test a self-move would reach the resets below and wipe the object's own
        // fields.
        if (this != &other)
        {
            nameFieldSize = other.nameFieldSize;
            keyFieldSize = other.keyFieldSize;
            modeFieldSize = other.modeFieldSize;
            id = other.id;
            name = std::move (other.name);
            key = std::move (other.key);
            mode = std::move (other.mode);
            other.nameFieldSize = other.keyFieldSize = other.modeFieldSize = 0;
            other.id = 0;
            other.name.reset();
            other.key.reset();
            other.mode.reset();
        }
        return *this;
    }

    // clang-format off
    juce::String HotKey::getName() const    { return readField (name); }
    juce::String HotKey::getKeyPress() const { return readField (key); }
    juce::String HotKey::getMode() const    { return readField (mode); }
    // clang-format on

    void HotKey::setKeyPress (const juce::String& keyText) { writeField (key, keyText); }
    // clang-format off
    void HotKey::setName (const juce::String& text)         { writeField (name, text); }
    void HotKey::setMode (const juce::String& text)         { writeField (mode, text); }
    // clang-format on

    juce::MemoryBlock HotKey::getRawData() const
    {
        // The fields follow each other without separators, at full size including padding. With
        // sizes 32, 16 and 8 the key starts at 32, the mode at 48 and the id is byte 56 of a
        // 57-byte record.
        juce::MemoryBlock record;
        record.append (name.getData(), name.getSize());
        record.append (key.getData(), key.getSize());
        record.append (mode.getData(), mode.getSize());
        record.append (&id, 1);
        return record;
    }

    // A record of the wrong length is refused before anything is copied, so the object keeps its
    // old contents. The bytes are taken over unchecked; readField() deals with malformed text
    // later.
    bool HotKey::restoreFromRawData (const juce::MemoryBlock& record)
    {
        if ((std::uint64_t) record.getSize() != getRecordSize())
            return false;

        auto* bytes = static_cast<const std::uint8_t*> (record.getData());
        name.copyFrom (bytes, 0, (size_t) nameFieldSize);
        key.copyFrom (bytes + nameFieldSize, 0, (size_t) keyFieldSize);
        mode.copyFrom (bytes + nameFieldSize + keyFieldSize, 0, (size_t) modeFieldSize);
        id = bytes[nameFieldSize + keyFieldSize + modeFieldSize];
        return true;
    }

    // A text that fills its field has no terminating zero, so the scan is bounded by the field
    // size. Outer whitespace is lost on reading: a stored " A " comes back as "A".
    juce::String HotKey::readField (const juce::MemoryBlock& field)
    {
        auto* bytes = static_cast<const char*> (field.getData());
        const auto size = field.getSize();
        size_t length = 0;

        while (length < size && bytes[length] != 0)
            ++length;

        // A stored field may end inside a character (cut by another writer) or hold
        // bytes that are not UTF-8 at all: keep the longest well-formed beginning.
        while (length > 0 && ! juce::CharPointer_UTF8::isValidString (bytes, (int) length))
            --length;

        return juce::String::fromUTF8 (bytes, (int) length).trim();
    }

    void HotKey::writeField (juce::MemoryBlock& field, const juce::String& text)
    {
        // Clears the whole field first, so a shorter text leaves no tail of the longer one before
        // it.
        field.fillWith (0);
        const auto size = field.getSize();
        auto utf8 = text.toRawUTF8();
        size_t length = std::strlen (utf8);

        // The byte tested is the first one dropped. "abcé" is five bytes; in a field of four, byte
        // 4 continues the "é", so the length steps back to 3 and "abc" is stored.
        if (length > size)
        {
            length = size;
            // Step back over continuation bytes so no character is split.
            while (length > 0 && (static_cast<std::uint8_t> (utf8[length]) & 0xC0) == 0x80)
                --length;
        }

        if (length > 0)
            field.copyFrom (utf8, 0, length);
    }
}
