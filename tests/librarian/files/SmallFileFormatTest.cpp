/*
 * Builds small binary files byte by byte and checks what the PX_SmallFileFormat readers make of
 * them: block files in two layouts, settings files and definable files. Each reader returns a text
 * that is empty on success and fills a result struct, so the tests check the text first and the
 * fields after it. The settings tests share one builder whose complete image is 106 bytes; they
 * cut it to a chosen size or overwrite single numbers in place, using a table that ties each
 * number to its offset, its range and its result field. Shared fixtures supply the byte writer and
 * the limits the instance holds.
 */
#include <gtest/gtest.h>

#include "core/programs/PX_SettingsRanges.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "librarian/files/FileFixtures.h"
#include "support/HeldSettingsRanges.h"

using namespace fileFixtures;
using SmallFormat = PX_SmallFileFormat;

TEST (SmallFileFormat, BlockFilesOfBothLayouts)
{
    // In the version 300 layout the count is one byte and each pair takes three, a 16-bit
    // parameter and an 8-bit value. Here three pairs follow the count, the last being 250 with
    // value 1.
    FileBytes old;
    old.i32 (300).u8 (0).u8 (3).i16 (10).u8 (64).i16 (11).u8 (0).i16 (250).u8 (1);
    SmallFormat::BlockFile a;
    ASSERT_EQ (juce::String(), SmallFormat::readBlockFile (old.data(), old.size(), a));
    ASSERT_EQ (3u, a.pairs.size());
    EXPECT_EQ (250, a.pairs[2].parameter);
    EXPECT_EQ (1, a.pairs[2].value);

    // The version 500 layout widens the count and the parameter to 32 bits, so a pair takes five
    // bytes. The parameter is signed: -7 has to come back as -7.
    FileBytes current;
    current.i32 (500).u8 (0).i32 (2).i32 (300).u8 (5).i32 (-7).u8 (6);
    SmallFormat::BlockFile b;
    ASSERT_EQ (juce::String(), SmallFormat::readBlockFile (current.data(), current.size(), b));
    ASSERT_EQ (2u, b.pairs.size());
    EXPECT_EQ (-7, b.pairs[1].parameter);

    // A negative count is read as an empty list and not as an error, so the call succeeds with no
    // pairs.
    FileBytes none;
    none.i32 (500).u8 (0).i32 (-3);
    SmallFormat::BlockFile c;
    EXPECT_EQ (juce::String(), SmallFormat::readBlockFile (none.data(), none.size(), c));
    EXPECT_TRUE (c.pairs.empty());
}

// A count is checked against the bytes that are really there, in both layouts, and the file is
// refused instead of giving the pairs that fit.
TEST (SmallFileFormat, BlockCountsPastTheEndAreRefused)
{
    FileBytes oldShort;
    oldShort.i32 (300).u8 (0).u8 (4).i16 (1).u8 (1);
    FileBytes newShort;
    // At five bytes a pair this count asks for over ten billion bytes, more than 32 bits can hold,
    // so a size check done in 32-bit arithmetic could wrap and let it through.
    newShort.i32 (500).u8 (0).i32 (0x7fffffff).i32 (1).u8 (1);
    // The file ends where the count should begin, which is refused, unlike a count that is present
    // and negative.
    FileBytes noCount;
    noCount.i32 (500).u8 (0);

    for (auto* b : { &oldShort, &newShort, &noCount })
    {
        SmallFormat::BlockFile result;
        EXPECT_NE (juce::String(), SmallFormat::readBlockFile (b->data(), b->size(), result));
    }
}

namespace
{
    FileBytes settingsFile (int version, size_t totalSize, int synthType = 2, int channel = 4)
    {
        // The version and 22 numbers take 4 + 88 = 92 bytes, and the five flag bytes below bring
        // that to 97. The order of the numbers matters, since the offsets in settingsFileNumbers
        // are counted from it.
        FileBytes b;
        b.i32 (version);
        const int ints[] = { 1, 2, 3, -1, -1, 20, 21, 22, 23, 24, 25, synthType, 1, 7, 8, 9, 10, 11, channel, 16, 100, -100 };
        for (int v : ints)
            b.i32 (v);
        b.u8 (1).u8 (0).u8 (1).u8 (0).u8 (1);
        // The optional tail: two 32-bit numbers end at byte 105 and a last single byte at 106.
        b.i32 (2).i32 (0).u8 (1);
        // Resizing keeps the bytes from the front, so a smaller size cuts the finished image off
        // at that point. No caller asks for more than the 106 bytes written.
        b.block.setSize (totalSize);
        return b;
    }
}

TEST (SmallFileFormat, SettingsFileSizesDecideTheOptionalFields)
{
    struct Case
    {
        size_t size;
        bool panel;
        bool adjust;
        bool ok;
    };
    // Only the three sizes at which a group of fields ends are accepted: 97, 105 and 106. A size
    // of 100 lies inside the optional numbers and 96 is one byte short of the base, so both are
    // refused.
    const Case cases[] = { { 97, false, false, true }, { 105, true, false, true }, { 106, true, true, true }, { 100, false, false, false }, { 96, false, false, false }, { 40, false, false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.size);
        const auto file = settingsFile (500, c.size);
        SmallFormat::SettingsFile result;
        const auto text = SmallFormat::readSettingsFile (file.data(), file.size(), result);
        EXPECT_EQ (c.ok, text.isEmpty());
        if (! c.ok)
            continue;
        // The optional fields stay without a value when the file is too short to hold them, so a
        // caller can tell an absent number from a stored zero.
        EXPECT_EQ (c.panel, result.panelDestination.has_value());
        EXPECT_EQ (c.adjust, result.adjustInputMidiChannel.has_value());
        EXPECT_EQ (3, result.dataOutput);
        EXPECT_EQ (16, result.deviceId);
        EXPECT_TRUE (result.editPagesLinked);
    }

    // The size rule does not apply to version 350: eight bytes are accepted, and hasFields stays
    // false to say that no settings were read.
    const auto old = settingsFile (350, 8);
    SmallFormat::SettingsFile oldResult;
    EXPECT_EQ (juce::String(), SmallFormat::readSettingsFile (old.data(), old.size(), oldResult));
    EXPECT_FALSE (oldResult.hasFields);
}

namespace
{
    using SettingsRangeField = PX_SettingsRanges::Field;

    /** A number of the settings file: the range that keeps it, where it lies, and what the
        reader makes of it. */
    struct SettingsFileNumber
    {
        // Several numbers can share one range, as the six row heights do, so name and not field
        // identifies an entry.
        SettingsRangeField field;
        const char* name;
        size_t offset;
        // The optional numbers are read with a fallback of -99, which no case expects, so a
        // missing field fails the comparison.
        int (*read) (const SmallFormat::SettingsFile&);
    };

    /** The byte offset of the settings file's 32-bit number of that index (after the version). */
    constexpr size_t settingsFileIntAt (int index) noexcept
    {
        // Index 0 is the number right after the four version bytes; index 11, for example, lies at
        // byte 48.
        return (size_t) (4 + 4 * index);
    }

    using SmallSettingsFile = SmallFormat::SettingsFile;

    // clang-format off
    const SettingsFileNumber settingsFileNumbers[] = {
        { SettingsRangeField::rowHeight,          "singleRowHeight",    settingsFileIntAt (5),  [] (const SmallSettingsFile& s) { return s.singleRowHeight; } },
        { SettingsRangeField::rowHeight,          "multiRowHeight",     settingsFileIntAt (6),  [] (const SmallSettingsFile& s) { return s.multiRowHeight; } },
        { SettingsRangeField::rowHeight,          "multipartRowHeight", settingsFileIntAt (7),  [] (const SmallSettingsFile& s) { return s.multipartRowHeight; } },
        { SettingsRangeField::rowHeight,          "clipboardRowHeight", settingsFileIntAt (8),  [] (const SmallSettingsFile& s) { return s.clipboardRowHeight; } },
        { SettingsRangeField::rowHeight,          "undoRowHeight",      settingsFileIntAt (9),  [] (const SmallSettingsFile& s) { return s.undoRowHeight; } },
        { SettingsRangeField::rowHeight,          "fileRowHeight",      settingsFileIntAt (10), [] (const SmallSettingsFile& s) { return s.fileRowHeight; } },
        { SettingsRangeField::synthType,          "synthType",          settingsFileIntAt (11), [] (const SmallSettingsFile& s) { return s.synthType; } },
        { SettingsRangeField::frameRate,          "frameRate",          settingsFileIntAt (12), [] (const SmallSettingsFile& s) { return s.frameRate; } },
        { SettingsRangeField::hostFilter,         "hostInputFilter",    settingsFileIntAt (13), [] (const SmallSettingsFile& s) { return s.hostInputFilter; } },
        { SettingsRangeField::hostFilter,         "hostOutputFilter",   settingsFileIntAt (14), [] (const SmallSettingsFile& s) { return s.hostOutputFilter; } },
        { SettingsRangeField::globalMidiChannel,  "globalMidiChannel",  settingsFileIntAt (18), [] (const SmallSettingsFile& s) { return s.globalMidiChannel; } },
        { SettingsRangeField::deviceId,           "deviceId",           settingsFileIntAt (19), [] (const SmallSettingsFile& s) { return s.deviceId; } },
        { SettingsRangeField::midiClockOffset,    "midiClockOffset",    settingsFileIntAt (20), [] (const SmallSettingsFile& s) { return s.midiClockOffset; } },
        { SettingsRangeField::midiTimecodeOffset, "midiTimecodeOffset", settingsFileIntAt (21), [] (const SmallSettingsFile& s) { return s.midiTimecodeOffset; } },
        { SettingsRangeField::panelDestination,   "panelDestination",   SmallFormat::settingsBaseSize,     [] (const SmallSettingsFile& s) { return s.panelDestination.value_or (-99); } },
        { SettingsRangeField::keyboardLocal,      "keyboardLocal",      SmallFormat::settingsBaseSize + 4, [] (const SmallSettingsFile& s) { return s.keyboardLocal.value_or (-99); } },
    };
    // clang-format on

    void putInt32 (FileBytes& file, size_t offset, int value)
    {
        // The unsigned copy makes the shifts well defined for negative values. The lowest byte
        // goes first: -5000 is 0xffffec78 and is stored as 78 ec ff ff. The four bytes must
        // already exist in the block, as this overwrites and does not grow it.
        const auto v = (juce::uint32) value;
        for (size_t b = 0; b < 4; ++b)
            file.block[offset + b] = (char) (juce::uint8) (v >> (8 * b));
    }
}

// Every number the file holds is kept in the range a host state's is kept in: the lowest and
// the highest the instance holds as they are, one outside brought to the nearest end, to its
// default or to the known bits.
TEST (SmallFileFormat, SettingsChoicesAreBroughtIntoRange)
{
    struct Case
    {
        const char* name;
        int stored, read;
    };
    // Three rules show here. Most numbers go to the nearest end, such as 77 to 3; a frame rate
    // outside its range becomes 99 on either side; a host filter is masked, so 0x30 shares no bit
    // with 0x0f and gives 0, while -1 has every bit set and gives 0x0f.
    std::vector<Case> cases = {
        { "synthType", 77, 3 },
        { "synthType", -1, 0 },
        { "frameRate", 6, 99 },
        { "frameRate", -1, 99 },
        { "globalMidiChannel", -3, 0 },
        { "globalMidiChannel", 16, 15 },
        { "deviceId", 17, 16 },
        { "midiClockOffset", 100000, 5000 },
        { "midiClockOffset", -100000, -5000 },
        { "midiTimecodeOffset", 100000, 5000 },
        { "midiTimecodeOffset", -100000, -5000 },
        { "hostInputFilter", 0x30, 0 },
        { "hostOutputFilter", 0x30, 0 },
        { "hostOutputFilter", -1, 0x0f },
        { "panelDestination", 5, 2 },
        { "panelDestination", -1, 0 },
        { "keyboardLocal", 3, 1 },
        { "keyboardLocal", -1, 0 },
    };

    // Adds both ends of each range for every number that uses it, expecting them back unchanged.
    // The limits come from the instance's side, so a reader with a narrower range of its own would
    // fail here.
    for (const auto& range : PX_SettingsRanges::table)
    {
        const auto held = heldSettingsRanges::of (range.field);
        for (const auto& number : settingsFileNumbers)
            if (number.field == range.field)
                for (int end : { held.lowest, held.highest })
                    cases.push_back ({ number.name, end, end });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.stored));
        const auto* number = std::find_if (std::begin (settingsFileNumbers), std::end (settingsFileNumbers),
                                           [&c] (const SettingsFileNumber& n) { return juce::String (n.name) == c.name; });
        // A case name missing from the table stops the test before the end iterator is
        // dereferenced below.
        ASSERT_NE (number, std::end (settingsFileNumbers));

        // The full size is needed because panelDestination and keyboardLocal lie past the base
        // size; in a shorter file, writing them would go outside the block.
        auto file = settingsFile (500, SmallFormat::settingsFullSize);
        putInt32 (file, number->offset, c.stored);
        SmallFormat::SettingsFile result;
        ASSERT_EQ (juce::String(), SmallFormat::readSettingsFile (file.data(), file.size(), result));
        EXPECT_EQ (number->read (result), c.read);
    }
}

TEST (SmallFileFormat, RowHeightsAreKeptWithinTheSettingsRange)
{
    // The six row heights follow the five port ids; each takes the same stored number.
    struct Case
    {
        int stored, read;
    };
    // The extremes of int are included because negating or offsetting them would overflow. The
    // lowest is written as a subtraction since 2147483648 does not fit an int literal.
    const Case cases[] = { { 2147483647, 7 }, { -2147483647 - 1, -7 }, { 8, 7 }, { -8, -7 }, { 7, 7 }, { -7, -7 }, { 0, 0 }, { 3, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto file = settingsFile (500, 106);
        for (int i = 0; i < 6; ++i)
            putInt32 (file, settingsFileIntAt (5 + i), c.stored);

        SmallFormat::SettingsFile result;
        ASSERT_EQ (juce::String(), SmallFormat::readSettingsFile (file.data(), file.size(), result));
        for (int height : { result.singleRowHeight, result.multiRowHeight, result.multipartRowHeight,
                            result.clipboardRowHeight, result.undoRowHeight, result.fileRowHeight })
            EXPECT_EQ (c.read, height);
    }
}

TEST (SmallFileFormat, DefineablesFile)
{
    FileBytes file;
    // After the version come two groups of four numbers. The second group is out of range in its
    // first three: 9 is read as 2, 500 as 111 and -2 as 0, while 60 is kept.
    file.i32 (500).i32 (1).i32 (40).i32 (41).i32 (100).i32 (9).i32 (500).i32 (-2).i32 (60);
    SmallFormat::DefineablesFile result;
    ASSERT_EQ (juce::String(), SmallFormat::readDefineablesFile (file.data(), file.size(), result));
    EXPECT_EQ (40, result.def1Value);
    EXPECT_EQ (2, result.def2Mode);
    EXPECT_EQ (111, result.def2Value);
    EXPECT_EQ (0, result.def2Global);
    EXPECT_EQ (60, result.def2Midi);

    // The whole file is nine 32-bit numbers, 36 bytes, so a length of 35 cuts the last one short
    // and is refused.
    EXPECT_NE (juce::String(), SmallFormat::readDefineablesFile (file.data(), 35, result));
}
