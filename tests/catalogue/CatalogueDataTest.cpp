/*
 * Checks the catalogue's plain data rather than its control entries: the two 256-byte default
 * programs, the 18 file patterns and the characters allowed in names. The tests compare fixed
 * offsets, ids and text, so the order of this data counts as much as its content.
 */
#include <gtest/gtest.h>
#include "catalogue/PX_HLControls.h"
#include "catalogue/TestCatalogue.h"

namespace
{
    using testCatalogue::catalogue;

    // Nothing here checks the range, so start + length must stay within the block; the test
    // asserts the block sizes before calling it.
    juce::String bytesAsText (const juce::MemoryBlock& block, size_t start, size_t length)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + start, (int) length);
    }
}

TEST (CatalogueData, DefaultProgramsHoldTheirBytesAndNames)
{
    const auto& single = catalogue().initSingleData;
    const auto& multi = catalogue().initMultiData;

    ASSERT_EQ (single.getSize(), 256u);
    ASSERT_EQ (multi.getSize(), 256u);

    EXPECT_EQ (single[0], 0x07);
    EXPECT_EQ ((juce::uint8) single[3], 0x7E);
    EXPECT_EQ ((juce::uint8) single[255], 0x7F);
    // The name field is compared at its full ten characters, so the trailing spaces are part of
    // the expected value.
    EXPECT_EQ (bytesAsText (single, 240, 10), "- Init -  ");

    EXPECT_EQ (bytesAsText (multi, 4, 10), "Multi     ");
    // Bytes 64 to 79 count up from 0 to 15; byte 70, for example, must hold 6.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ ((int) multi[(size_t) (64 + i)], i);
    EXPECT_EQ ((int) multi[96], 0x7F);
    EXPECT_EQ ((int) multi[255], 0x47);

    // Every byte of a program is a 7-bit MIDI data byte.
    for (size_t i = 0; i < 256; ++i)
    {
        // The cast matters: where char is signed, a byte such as 0xF0 would read as -16 and pass
        // the comparison.
        EXPECT_LT ((juce::uint8) single[i], 0x80) << i;
        EXPECT_LT ((juce::uint8) multi[i], 0x80) << i;
    }
}

TEST (CatalogueData, FilePatternsMatchExtensionsWithoutCase)
{
    const auto& filters = catalogue().fileFilters;
    ASSERT_EQ (filters.size(), 18);

    // The position in this list is the pattern's id, so "*.ssn" has to be found at 9 and "*.set"
    // at 17.
    const char* expected[] = { "*.osc", "*.fil", "*.lfo", "*.ctr", "*.cmn", "*.sfx", "*.gfx", "*.sng", "*.mul",
                               "*.ssn", "*.def", "*.chs", "*.syx", "*.asn", "*.equ", "*.col", "*.mid", "*.set" };
    for (int id = 0; id < 18; ++id)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (filters[id], expected[id]);
        EXPECT_EQ (filters[id].length(), 5);
    }

    // How the file reader recognises a file: its extension against the pattern less its asterisk.
    const juce::File file ("/tmp/Session.SSN");
    // getFileExtension() keeps the dot and the case, giving ".SSN", and substring (1) turns
    // "*.ssn" into ".ssn". The file need not exist, since this reads the path's text.
    EXPECT_TRUE (file.getFileExtension().equalsIgnoreCase (filters[9].substring (1)));
    EXPECT_FALSE (file.getFileExtension().equalsIgnoreCase (filters[17].substring (1)));
}

TEST (CatalogueData, NameCharactersAllowExactlyTheSynthesizerSet)
{
    const auto* raw = catalogue().allowedNameCharacters;
    ASSERT_NE (raw, nullptr);
    // This counts bytes, the length below counts characters. Three characters (0xA5, 0xB4 and
    // 0x2C6) take two bytes each in UTF-8, so 92 + 3 * 2 = 98 bytes make 95 characters.
    EXPECT_EQ (std::strlen (raw), 98u);
    ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (raw, 98));

    const auto allowed = juce::String (juce::CharPointer_UTF8 (raw));
    EXPECT_EQ (allowed.length(), 95);

    for (juce::juce_wchar c : { (juce::juce_wchar) 'A', (juce::juce_wchar) 'z', (juce::juce_wchar) '9',
                                (juce::juce_wchar) ' ', (juce::juce_wchar) 0xA5, (juce::juce_wchar) 0xB4,
                                (juce::juce_wchar) 0x2C6, (juce::juce_wchar) '\\', (juce::juce_wchar) '"' })
        EXPECT_TRUE (allowed.containsChar (c)) << (int) c;

    // 0xC2 is the first UTF-8 byte of both 0xA5 and 0xB4; it would turn up as a character if the
    // text were decoded byte by byte. The 0 makes sure that the terminator does not count as
    // allowed.
    for (juce::juce_wchar c : { (juce::juce_wchar) '\'', (juce::juce_wchar) '^', (juce::juce_wchar) '~',
                                (juce::juce_wchar) 0, (juce::juce_wchar) 0xC2 })
        EXPECT_FALSE (allowed.containsChar (c)) << (int) c;

    // the order matters to the synthesizer's character set: punctuation, digits, small, capitals
    EXPECT_TRUE (allowed.startsWith (juce::String (juce::CharPointer_UTF8 (" !#$%&\xc2\xb4("))));
    EXPECT_TRUE (allowed.endsWith ("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}
