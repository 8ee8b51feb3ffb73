/*
 * Checks how the hot key list comes into being, how it is written to raw bytes and how it is read
 * back. The list starts empty and getHotKeys fills it with 74 defaults on first use, while
 * getNumHotKeys only reports, so the order of those two calls matters in these tests. Stored data
 * is a run of 151-byte records: 80 bytes of name, 40 of key, 30 of mode and one id byte. A block
 * is taken by its length, whole records or nothing, and an empty block clears the list so that the
 * defaults return on the next use.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <set>

#include "services/hotkeys/HotKeyManager.h"
#include "support/ProcessorHarness.h"

using lumoHotKeys::HotKey;
using lumoHotKeys::HotKeyManager;

namespace
{
    // Builds one stored record through HotKey's own setters, so the tests need not lay out the
    // bytes by hand. The id is narrowed to one byte: 70 stays 70, but -3 would become 253.
    juce::MemoryBlock record (const juce::String& name, const juce::String& key, const juce::String& mode, int id)
    {
        HotKey hotKey (80, 40, 30);
        hotKey.setName (name);
        hotKey.setKeyPress (key);
        hotKey.setMode (mode);
        hotKey.setId ((std::uint8_t) id);
        return hotKey.getRawData();
    }

    // Reads one text field out of a block. strnlen stops at the field's width because a text that
    // fills its field has no zero byte behind it. The caller must keep offset + size within the
    // block.
    juce::String fieldText (const juce::MemoryBlock& data, size_t offset, size_t size)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()) + offset,
                                       (int) strnlen (static_cast<const char*> (data.getData()) + offset, size));
    }
}

TEST (HotKeys, ANewInstanceBuildsThe74DefaultsOnFirstUse)
{
    ProcessorHarness harness;
    auto& keys = harness.processor().getHotKeyManager();

    // This must come before getHotKeys, which builds the list; asking for the count alone leaves
    // it at 0.
    EXPECT_EQ (keys.getNumHotKeys(), 0);
    auto& hotKeys = keys.getHotKeys();
    // An assertion rather than an expectation, since the loop below indexes up to 73.
    ASSERT_EQ ((int) hotKeys.size(), 74);
    EXPECT_EQ (keys.getNumHotKeys(), 74);

    // insert() returns false in its second value when the text is already in the set, which
    // reveals a key given to two defaults.
    std::set<juce::String> texts;
    for (int i = 0; i < 74; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (hotKeys[(size_t) i].getId(), i);
        EXPECT_TRUE (texts.insert (hotKeys[(size_t) i].getKeyPress()).second) << "two defaults share a key";

        // Every default names a key this system's keyboard can produce.
        const auto text = hotKeys[(size_t) i].getKeyPress();
        // Parses the text into a key press and writes it out again. A key or modifier name that
        // JUCE does not know here would not come back as the same text.
        EXPECT_EQ (juce::KeyPress::createFromDescription (text).getTextDescription(), text);
    }
}

TEST (HotKeys, DefaultsUseThisSystemsKeys)
{
    ProcessorHarness harness;
    auto& hotKeys = harness.processor().getHotKeyManager().getHotKeys();

    struct Case
    {
        int id;
        const char* name;
        const char* key;
        const char* mode;
    };
    // A mode that covers several managers is one string with its names parted by a line feed, as
    // in "Single\nMulti".
    const Case cases[] = {
        { 0, "Switch to Single mode", "F1", "All" },
        { 10, "Save current session", "ctrl + S", "All" },
        { 17, "Select all", "ctrl + A", "All" },
        { 21, "Initialize selected patches", "delete", "All" },
        { 24, "Upload patch to hardware", "ctrl + shift + cursor right", "Single\nMulti" },
        { 25, "Selection toggle bookmarks", "alt + B", "All" },
        { 26, "Jump to next bookmark", "ctrl + alt + B", "All" },
        { 39, "Goto global file location", "0", "All" },
        { 48, "Goto favourite file location 9", "9", "All" },
        { 49, "Goto active patch", "home", "All" },
        { 50, "Goto bank A", "shift + alt + A", "All" },
        { 57, "Goto bank H", "shift + alt + H", "All" },
        { 60, "Toogle comparison with selected patch", "ctrl + P", "Single\nMultiSingle" },
        { 66, "Goto next lower patch in Single manager", "alt + cursor up", "MultiSingle" },
        { 73, "Copy block from next higher Single patch into active Multipart", "ctrl + shift + alt + cursor down", "MultiSingle" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The id serves as the index because the defaults stand in id order from 0 to 73.
        auto& hotKey = hotKeys[(size_t) c.id];
        EXPECT_EQ (hotKey.getName(), c.name);
        EXPECT_EQ (hotKey.getKeyPress(), c.key);
        EXPECT_EQ (hotKey.getMode(), c.mode);
    }

    // The keys a user presses give exactly these texts.
    EXPECT_EQ (juce::KeyPress (juce::KeyPress::deleteKey).getTextDescription(), hotKeys[21].getKeyPress());
    EXPECT_EQ (juce::KeyPress ('b', juce::ModifierKeys::altModifier, 0).getTextDescription(), hotKeys[25].getKeyPress());
    // commandModifier is JUCE's portable name: it means ctrl on Windows and Linux, hence the
    // expected "ctrl + A".
    EXPECT_EQ (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0).getTextDescription(), hotKeys[17].getKeyPress());
}

TEST (HotKeys, RecordsOfTheDefaults)
{
    ProcessorHarness harness;
    auto& keys = harness.processor().getHotKeyManager();
    // Called for its effect alone: it builds the defaults, so there are 74 records to dump.
    keys.getHotKeys();

    const auto data = keys.getHotKeysRawData();
    ASSERT_EQ ((int) data.getSize(), 74 * 151);
    EXPECT_EQ (keys.getHotKeysRawDataSize(), 74 * 151);

    // Record 60 starts at byte 9060, so its key field starts at 9140, its mode at 9180 and its id
    // is byte 9210. "ctrl + P" takes 8 of the key field's 40 bytes, leaving 32 zeros.
    const size_t r = 60 * 151;
    EXPECT_EQ (fieldText (data, r, 80), "Toogle comparison with selected patch");
    EXPECT_EQ (fieldText (data, r + 80, 40), "ctrl + P");
    EXPECT_EQ (fieldText (data, r + 120, 30), "Single\nMultiSingle");
    EXPECT_EQ ((int) static_cast<const std::uint8_t*> (data.getData())[r + 150], 60);

    // Zero-padded to the end of each field.
    for (size_t i = r + (size_t) juce::String ("ctrl + P").length() + 80; i < r + 120; ++i)
        EXPECT_EQ (static_cast<const char*> (data.getData())[i], 0);
}

// Only the block's length differs in kind between the cases: a multiple of 151 replaces the list,
// zero empties it, and any other length leaves the current keys alone.
TEST (HotKeys, RestoreTakesRecordsOrLeavesTheKeysWhenTheBlockIsDamaged)
{
    struct Case
    {
        const char* what;
        int bytes;
        int countAfter;
        // True where the restore leaves the list empty, so that the next getHotKeys builds the
        // defaults.
        bool defaultsNext;
    };
    const Case cases[] = {
        { "three records", 3 * 151, 3, false },
        { "nothing stored", 0, 0, true },
        { "one byte short", 150, 74, false },
        { "one byte over", 152, 74, false },
        { "short of the last record", 74 * 151 - 7, 74, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness harness;
        auto& keys = harness.processor().getHotKeyManager();
        // getHotKeys builds the defaults first, then key 11 changes from "ctrl + Z". The edit
        // exists only in the live list, so finding it later proves the list was not rebuilt.
        keys.getHotKeys()[11].setKeyPress ("ctrl + U");   // an edit the user made

        juce::MemoryBlock block;
        // Appends whole records until the wanted length is covered; setSize then cuts the surplus.
        // For 152 bytes two records go in and one byte of the second remains; for 150 one record
        // loses its id byte.
        for (int i = 0; i * 151 < c.bytes; ++i)
            block.append (record ("Stored " + juce::String (i), "F" + juce::String (i + 1), "All", 70 - i).getData(), 151);
        block.setSize ((size_t) c.bytes);

        keys.restoreHotKeysFromRawData (block);
        // Read before any further getHotKeys, which would turn a count of 0 into 74.
        EXPECT_EQ (keys.getNumHotKeys(), c.countAfter);

        if (c.countAfter == 3)
            for (int i = 0; i < 3; ++i)
            {
                auto& hotKey = keys.getHotKeys()[(size_t) i];
                EXPECT_EQ (hotKey.getName(), "Stored " + juce::String (i));
                EXPECT_EQ (hotKey.getKeyPress(), "F" + juce::String (i + 1));
                // The ids 70, 69 and 68 come from the records, not from the positions 0 to 2.
                EXPECT_EQ ((int) hotKey.getId(), 70 - i);
            }
        else if (c.countAfter == 74)
        {
            EXPECT_EQ (keys.getHotKeys()[11].getKeyPress(), "ctrl + U");
        }

        if (c.defaultsNext)
        {
            EXPECT_EQ ((int) keys.getHotKeys().size(), 74);
            // An empty block discards the user's edit too.
            EXPECT_EQ (keys.getHotKeys()[11].getKeyPress(), "ctrl + Z");
        }
    }
}

TEST (HotKeys, ADamagedBlockOnAFreshInstanceGivesTheDefaults)
{
    ProcessorHarness harness;
    auto& keys = harness.processor().getHotKeyManager();

    // 342 bytes make two records and 40 bytes over, so the whole block is refused, including the
    // two full records.
    juce::MemoryBlock damaged (151 * 2 + 40);
    damaged.fillWith (0xff);
    keys.restoreHotKeysFromRawData (damaged);

    EXPECT_EQ (keys.getNumHotKeys(), 0);
    EXPECT_EQ ((int) keys.getHotKeys().size(), 74);
    EXPECT_EQ (keys.getHotKeys()[0].getKeyPress(), "F1");
}

TEST (HotKeys, RecordsWithGarbageTextsReadBackSafely)
{
    ProcessorHarness harness;
    auto& keys = harness.processor().getHotKeyManager();

    // The length is right, so the block is accepted whatever its bytes hold. A name with no valid
    // character reads as empty, "X" ends at the first invalid byte, and the id byte 0xff reads as
    // 255.
    juce::MemoryBlock block (151 * 2);
    block.fillWith (0xff);                                   // no zero byte, no valid UTF-8
    static_cast<char*> (block.getData())[151] = 'X';         // second record: "X" then 0xff bytes
    keys.restoreHotKeysFromRawData (block);

    ASSERT_EQ (keys.getNumHotKeys(), 2);
    EXPECT_EQ (keys.getHotKeys()[0].getName(), "");
    EXPECT_EQ (keys.getHotKeys()[0].getId(), 255);
    EXPECT_EQ (keys.getHotKeys()[1].getName(), "X");
}

TEST (HotKeys, StoredKeysOfAnotherSystemStillWork)
{
    struct Case
    {
        const char* stored;
        const char* loaded;
    };
    // "option" becomes "alt" and "command" becomes "ctrl", with the modifiers put in the order
    // ctrl, shift, alt. Where ctrl and command meet, ctrl appears once. A lone "option" has no key
    // after it and stays as it is.
    const Case cases[] = {
        { "option + B", "alt + B" },
        { "ctrl + option + B", "ctrl + alt + B" },
        { "command + A", "ctrl + A" },
        { "shift + command + Z", "ctrl + shift + Z" },
        { "ctrl + shift + option + cursor down", "ctrl + shift + alt + cursor down" },
        { "ctrl + command + S", "ctrl + S" },
        { "F1", "F1" },
        { "alt + B", "alt + B" },
        { "option", "option" },
        { "", "" },
    };

    ProcessorHarness harness;
    auto& keys = harness.processor().getHotKeyManager();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // Each restore replaces the one-record list, so a single instance serves all cases and the
        // key is at index 0 despite its id of 25.
        keys.restoreHotKeysFromRawData (record ("Name", c.stored, "All", 25));
        EXPECT_EQ (keys.getHotKeys()[0].getKeyPress(), c.loaded);
    }
}

TEST (HotKeys, FieldsKeepTheirTexts)
{
    HotKey hotKey (80, 40, 30);

    // Exactly the field's width, which leaves no room for a closing zero; all 80 characters must
    // still come back.
    const juce::String eighty = juce::String::repeatedString ("n", 80);
    hotKey.setName (eighty);
    EXPECT_EQ (hotKey.getName(), eighty);

    hotKey.setKeyPress ("  ctrl + S \t");
    EXPECT_EQ (hotKey.getKeyPress(), "ctrl + S");

    const auto umlauts = juce::String::fromUTF8 ("ctrl + \xc3\x84\xc3\x96");
    hotKey.setKeyPress (umlauts);
    EXPECT_EQ (hotKey.getKeyPress(), umlauts);

    // 39 ASCII bytes and a two-byte character: the character does not fit whole.
    const auto tooLong = juce::String::repeatedString ("a", 39) + juce::String::fromUTF8 ("\xc3\x84");
    // 39 + 2 bytes exceed the 40 of the field. Cutting at byte 40 would leave half a character, so
    // the text ends at 39.
    hotKey.setKeyPress (tooLong);
    EXPECT_EQ (hotKey.getKeyPress(), juce::String::repeatedString ("a", 39));

    hotKey.setKeyPress (juce::String::repeatedString ("k", 50));
    EXPECT_EQ (hotKey.getKeyPress(), juce::String::repeatedString ("k", 40));
}

TEST (HotKeys, CopyAndMove)
{
    HotKey a (80, 40, 30);
    a.setName ("Undo");
    a.setKeyPress ("ctrl + Z");
    a.setMode ("All");
    a.setId (11);

    HotKey copy (a);
    EXPECT_EQ (copy.getRawData(), a.getRawData());

    HotKey moved (std::move (copy));
    EXPECT_EQ (moved.getRawData(), a.getRawData());
    // A moved-from key can still be read: its record is down to one byte, its id is 0 and its name
    // is empty.
    EXPECT_EQ (copy.getRecordSize(), 1u);
    EXPECT_EQ (copy.getId(), 0);
    EXPECT_EQ (copy.getName(), "");

    HotKey other (80, 40, 30);
    // One byte short of a record, so it is refused by length; the block's contents play no part.
    EXPECT_FALSE (other.restoreFromRawData (juce::MemoryBlock (150)));
    EXPECT_TRUE (other.restoreFromRawData (a.getRawData()));
    EXPECT_EQ (other.getKeyPress(), "ctrl + Z");
    EXPECT_EQ (other.getId(), 11);
}

TEST (HotKeys, CreateHotKeysBringsBackTheDefaultNames)
{
    ProcessorHarness harness;
    auto& keys = harness.processor().getHotKeyManager();
    // Leaves a list of one key under a user's name, which createHotKeys must replace rather than
    // extend.
    keys.restoreHotKeysFromRawData (record ("My own name", "F12", "All", 0));
    EXPECT_EQ (keys.getHotKeys()[0].getName(), "My own name");

    keys.createHotKeys();
    EXPECT_EQ (keys.getNumHotKeys(), 74);
    EXPECT_EQ (keys.getHotKeys()[0].getName(), "Switch to Single mode");
    EXPECT_EQ (keys.getHotKeys()[73].getMode(), "MultiSingle");
}
