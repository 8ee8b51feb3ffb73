/*
 * Checks the readers of PX_ProgramFileFormat against bytes put together by hand, with no file on
 * disk. FileBytes and the fixtures build a Single, Multi, collection or session field by field; a
 * reader takes the bytes and their size, fills a result struct and returns an error text, so an
 * empty string means success and any other text a refusal. The version at the start decides the
 * layout: the old one stores each length one less than it is, the new one as it is. The later
 * tests follow comments from stored bytes to text, through the writer and back in.
 */
#include <gtest/gtest.h>

#include "core/utils/PX_NameText.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/FileFixtures.h"

using namespace fileFixtures;
using Format = PX_ProgramFileFormat;

// A version below 1000 counts tenfold, and the layout is new when that value is above 3500: 350
// gives 3500 and is old, 351 gives 3510 and is new, while 3501 and 1000 stand as they are.
TEST (ProgramFileFormat, VersionRuleChoosesTheLayout)
{
    struct Case
    {
        int version;
        // Needs 64 bits: -1596500642 times ten is -15965006420. Wrapped to 32 bits it would be
        // 1214862764 and pass for the new layout.
        juce::int64 value;
        bool newLayout;
    };
    const Case cases[] = { { 350, 3500, false }, { 351, 3510, true }, { 3501, 3501, true }, { 1000, 1000, false }, { 500, 5000, true }, { -5, -50, false }, { 999, 9990, true }, { -1596500642, -15965006420LL, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        EXPECT_EQ (c.value, Format::versionValue (c.version));
        EXPECT_EQ (c.newLayout, Format::isNewLayout (c.version));
    }
}

TEST (ProgramFileFormat, SingleFilesOfBothLayoutsRead)
{
    // Versions from both sides of the layout limit and of the scale. The same program and comment
    // must come out, whichever way the fixture had to store the lengths.
    for (int version : { 350, 351, 3501, 1000, 500 })
    {
        SCOPED_TRACE (version);
        const auto file = singleFile (version, program (3), "Warm pad");
        Format::SingleFile result;
        ASSERT_EQ (juce::String(), Format::readSingleFile (file.data(), file.size(), result));
        EXPECT_EQ (program (3), result.single.data);
        EXPECT_EQ (juce::String ("Warm pad"), result.single.comment);
    }
}

// A block of another length is no error: it is cut, or filled up with zeros, to 256 bytes.
TEST (ProgramFileFormat, OtherBlockSizesAreFittedToAProgram)
{
    FileBytes longer;
    juce::MemoryBlock big (300, true);
    big[0] = 7;
    // Beyond the 256 bytes that are kept, so it falls away with the rest of the tail.
    big[299] = 9;
    record (longer.i32 (500).u8 (0), big, "", true);

    FileBytes shorter;
    juce::MemoryBlock small (10, true);
    // The last byte stored. It must stay at index 9, with the 246 missing bytes filled in behind
    // it.
    small[9] = 4;
    record (shorter.i32 (500).u8 (0), small, "", true);

    Format::SingleFile a, b;
    ASSERT_EQ (juce::String(), Format::readSingleFile (longer.data(), longer.size(), a));
    ASSERT_EQ (juce::String(), Format::readSingleFile (shorter.data(), shorter.size(), b));
    EXPECT_EQ (256u, a.single.data.getSize());
    EXPECT_EQ (7, a.single.data[0]);
    EXPECT_EQ (256u, b.single.data.getSize());
    EXPECT_EQ (4, b.single.data[9]);
    EXPECT_EQ (0, b.single.data[255]);
}

TEST (ProgramFileFormat, DamagedFilesAreRefused)
{
    const auto good = singleFile (500, program (0), "comment");
    FileBytes truncated;
    // Three bytes short, while the stored lengths still speak of the whole file.
    truncated.block = juce::MemoryBlock (good.data(), good.size() - 3);
    FileBytes negative;
    negative.i32 (500).u8 (0).i32 (-4);
    FileBytes huge;
    // The block would begin at offset 9, and 9 + 0x7fffffff does not fit a 32-bit int: a check
    // that adds the two as ints would overflow.
    huge.i32 (500).u8 (0).i32 (0x7fffffff).fill (10, 1);
    FileBytes oldMinusTwo;
    // In the old layout a stored length stands for one byte more, so -2 means -1 bytes and is
    // still negative.
    oldMinusTwo.i32 (300).u8 (0).i32 (-2);
    FileBytes empty;
    FileBytes noData;
    // Both lengths are zero and within the file, yet a Single with no program data at all is
    // refused, unlike the 10-byte block that gets filled up.
    noData.i32 (500).u8 (0).i32 (0).i32 (0);

    const FileBytes* cases[] = { &truncated, &negative, &huge, &oldMinusTwo, &empty, &noData };

    for (auto* c : cases)
    {
        Format::SingleFile result;
        EXPECT_NE (juce::String(), Format::readSingleFile (c->data(), c->size(), result));
    }
}

// The splitter tail is optional: a Multi file that ends after its comment is whole and reads
// without one.
TEST (ProgramFileFormat, MultiFileWithAndWithoutSplitterTail)
{
    auto file = multiFile (500, 20, "Split");
    Format::MultiFile plain;
    ASSERT_EQ (juce::String(), Format::readMultiFile (file.data(), file.size(), plain));
    EXPECT_FALSE (plain.hasSplitter);
    EXPECT_EQ (program (20), plain.multi.data);
    ASSERT_EQ (16u, plain.parts.size());
    // The parts are programs 21 to 36, following the Multi's own 20. Their comments count from
    // one, so index 15 is "part 16".
    EXPECT_EQ (program (36), plain.parts[15].data);
    EXPECT_EQ (juce::String ("part 16"), plain.parts[15].comment);
    EXPECT_EQ (juce::String ("Split"), plain.multi.comment);

    // The tail: the number of targets, parts 3 and 5, then one byte for the message type. It goes
    // onto the bytes just read, so nothing else differs between the two reads.
    file.i32 (2).i32 (3).i32 (5).u8 (3);
    Format::MultiFile tail;
    ASSERT_EQ (juce::String(), Format::readMultiFile (file.data(), file.size(), tail));
    EXPECT_TRUE (tail.hasSplitter);
    EXPECT_EQ (juce::Array<int> ({ 3, 5 }), tail.splitterTargets);
    EXPECT_EQ (3, tail.splitterMessageType);

    const auto old = multiFile (300, 1, "old");
    Format::MultiFile oldResult;
    ASSERT_EQ (juce::String(), Format::readMultiFile (old.data(), old.size(), oldResult));
    EXPECT_EQ (program (2), oldResult.parts[0].data);
}

// Once a tail begins it has to hold: with 16 parts a target lies between 0 and 15, and 17 targets
// are too many. A bad tail refuses the whole file; it is not merely dropped.
TEST (ProgramFileFormat, HostileSplitterTailsAreRefused)
{
    struct Case
    {
        const char* name;
        int count;
        int target;
        // When false, the file ends right after the target, where the message type is due.
        bool typeByte;
    };
    const Case cases[] = { { "count past the parts", 17, 1, true }, { "target past the parts", 1, 16, true }, { "negative target", 1, -1, true }, { "no type byte", 1, 2, false }, { "count past the end", 1000000, 1, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = multiFile (500, 0, "");
        file.i32 (c.count).i32 (c.target);
        if (c.typeByte)
            file.u8 (1);
        Format::MultiFile result;
        EXPECT_NE (juce::String(), Format::readMultiFile (file.data(), file.size(), result));
    }
}

// The limit passed in cuts what is kept without an error, while a stored count that the bytes
// cannot back refuses the file.
TEST (ProgramFileFormat, CollectionCountsAreCheckedAndCut)
{
    const auto file = collectionFile (500, 5, 10);
    Format::CollectionFile all, cut;
    ASSERT_EQ (juce::String(), Format::readCollectionFile (file.data(), file.size(), 1000, all));
    EXPECT_EQ (5, all.storedCount);
    ASSERT_EQ (5u, all.records.size());
    EXPECT_EQ (program (14), all.records[4].data);
    ASSERT_EQ (juce::String(), Format::readCollectionFile (file.data(), file.size(), 2, cut));
    EXPECT_EQ (2u, cut.records.size());

    // Five records are there: 6 is one too many though far below the limit of 1000, 1 << 30 would
    // ask for a huge amount of memory if it were believed, and -1 is negative.
    for (int lie : { 6, 1 << 30, -1 })
    {
        SCOPED_TRACE (lie);
        auto liar = collectionFile (500, 5, 10);
        // The count comes after the four version bytes and one more byte, so it begins at offset
        // 5. It is overwritten lowest byte first.
        juce::uint8* count = static_cast<juce::uint8*> (liar.block.getData()) + 5;
        count[0] = (juce::uint8) lie;
        count[1] = (juce::uint8) (lie >> 8);
        count[2] = (juce::uint8) (lie >> 16);
        count[3] = (juce::uint8) (lie >> 24);
        Format::CollectionFile result;
        EXPECT_NE (juce::String(), Format::readCollectionFile (liar.data(), liar.size(), 1000, result));
    }
}

namespace
{
    /** An old-layout session: 1024 Singles, then 128 Multis as version v stores them.
        Each record is built on its own and gathered in a stream that grows by halves:
        appending nearly a megabyte a field at a time would copy it over and over. */
    FileBytes oldSession (int version)
    {
        juce::MemoryOutputStream out;
        FileBytes piece;
        const auto gather = [&] {
            out.write (piece.data(), piece.size());
            // The same piece serves for the next record, so it has to be emptied here; otherwise
            // earlier records would be written again.
            piece.block.reset();
        };

        piece.i32 (version).u8 (0);
        gather();
        for (int i = 0; i < 1024; ++i)
        {
            record (piece, program (i), "s" + juce::String (i), false).u8 (i % 2);
            gather();
        }
        for (int m = 0; m < 128; ++m)
        {
            // 255 stands for 256 bytes, as the old layout stores one less. Program m + 7 keeps the
            // Multi's data apart from that of its first part, which is program m.
            piece.i32 (255).raw (program (m + 7));
            // Versions 2000 to 2009 store no parts. 2010 stores them without a bookmark, and from
            // 2011 on each part ends with a bookmark byte.
            if (version < 2000 || version > 2009)
                for (int p = 0; p < 16; ++p)
                {
                    record (piece, program (m + p), "", false);
                    if (version >= 2011)
                        piece.u8 (1);
                }
            piece.i32 (1).text ("mc");
            // The Multi's own bookmark goes by the scaled version: 150 counts as 1500 and has no
            // such byte, 2005 has one. One byte too many or too few here would shift every Multi
            // that follows.
            if ((version < 1000 ? version * 10 : version) > 2000)
                piece.u8 (1);
            gather();
        }

        FileBytes b;
        b.block = out.getMemoryBlock();
        return b;
    }
}

// The record length differs between versions, so the last Single and the last Multi are looked at:
// a reader that chose the wrong layout would be out of step long before Multi 127.
TEST (ProgramFileFormat, OldSessionVersionsReadTheirOwnRecords)
{
    struct Case
    {
        int version;
        // True for the version whose file holds no parts, so they cannot have come from it.
        bool partsInitialised;
        bool partBookmarks;
    };
    const Case cases[] = { { 2005, true, false }, { 2010, false, false }, { 2011, false, true }, { 3000, false, true }, { 150, false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        const auto file = oldSession (c.version);
        Format::SessionFile result;
        ASSERT_EQ (juce::String(), Format::readSessionFile (file.data(), file.size(), true, result));
        EXPECT_FALSE (result.newLayout);
        EXPECT_EQ (program (1023), result.singles[1023].data);
        EXPECT_TRUE (result.singles[1].bookmark);
        EXPECT_EQ (c.partsInitialised, result.partsInitialised);
        EXPECT_EQ (program (127 + 7), result.multis[127].data);
        EXPECT_EQ (juce::String ("mc"), result.multis[127].comment);
        // Without stored parts there is no stored part bookmark to ask about.
        if (! c.partsInitialised)
        {
            EXPECT_EQ (c.partBookmarks, result.parts[5].hasBookmark);
        }
    }
}

TEST (ProgramFileFormat, SessionWithoutMultisStopsAfterTheSingles)
{
    auto file = oldSession (2011);
    file.block.setSize (file.size() - 100);   // damage the Multi section only
    Format::SessionFile singlesOnly, all;
    // With no Multis wanted, the reader must not look beyond the last Single: the same bytes read
    // well here and are refused when the Multis are asked for.
    EXPECT_EQ (juce::String(), Format::readSessionFile (file.data(), file.size(), false, singlesOnly));
    EXPECT_TRUE (singlesOnly.multis.empty());
    EXPECT_NE (juce::String(), Format::readSessionFile (file.data(), file.size(), true, all));
}

TEST (ProgramFileFormat, SessionFailuresNameTheirPlace)
{
    FileBytes minusOne;
    minusOne.i32 (300).u8 (0);
    record (minusOne, program (0), "", false).u8 (0);
    // Stands for a block of no bytes in the old layout. Program 0 before it is whole, so the
    // message has to name program 1, counted from zero.
    minusOne.i32 (-1);
    Format::SessionFile result;
    EXPECT_EQ (juce::String ("Unexpected block length for Singleprogram 1"), Format::readSessionFile (minusOne.data(), minusOne.size(), true, result));

    FileBytes shortHeader;
    // The version is there, but the byte that follows it is missing.
    shortHeader.i32 (500);
    EXPECT_NE (juce::String(), Format::readSessionFile (shortHeader.data(), shortHeader.size(), true, result));

    FileBytes newLayout;
    // For the new layout only the header is taken apart. What follows is measured, not checked: 17
    // bytes less the 5 of the header leave 12, and twelve bytes of 3 read without an error.
    newLayout.i32 (500).u8 (0).fill (12, 3);
    ASSERT_EQ (juce::String(), Format::readSessionFile (newLayout.data(), newLayout.size(), true, result));
    EXPECT_TRUE (result.newLayout);
    EXPECT_EQ (12u, result.binarySize);
}

namespace
{
    /** Stored comment bytes and the text they read as. */
    struct CommentCase
    {
        const char* bytes;
        // Kept beside the bytes because they may hold zeros, which would end a C string early.
        size_t size;
        const wchar_t* text;
    };
}

TEST (ProgramFileFormat, CommentsDecodeSafely)
{
    // A zero byte ends the comment and a byte-order mark in front is left out. Bytes that are not
    // whole UTF-8 sequences are taken one by one: e9 with no continuation bytes becomes U+00E9.
    const CommentCase cases[] = {
        { "Warm", 4, L"Warm" },
        { "ab\0cd", 5, L"ab" },
        { "\xef\xbb\xbfpad", 6, L"pad" },
        { "\xc3\xa9t\xc3\xa9", 5, L"\u00e9t\u00e9" },
        { "caf\xe9", 4, L"caf\u00e9" },       // 8-bit text of an older tool
        { "\xc3", 1, L"\u00c3" },              // a sequence cut short
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        EXPECT_EQ (juce::String (c.text), Format::decodeComment (c.bytes, c.size));
    }
}

// Every comment reads as text the writer can store as it is. Bytes the framework's own check
// takes for UTF-8 but the standard does not (an overlong form, a surrogate) are 8-bit text:
// kept as they were, the comment would count fewer bytes than it holds, and the writer would
// store it cut. UTF-16 joins its surrogate pairs, and one without its partner is U+FFFD. A
// byte-order mark is no part of the text, however often it stands before it.
TEST (ProgramFileFormat, EveryCommentReadsAsTextThatSurvivesTheWriter)
{
    // Some literals come in two pieces because a hex escape takes in every hex digit after it:
    // \xfe followed by A would be read as one number. In the first UTF-16 row, d83c and dfb9 join
    // to 0x10000 + (0x3c << 10) + 0x3b9 = 0x1f3b9.
    const CommentCase cases[] = {
        { "\xc1\xa0`", 3, L"\u00c1\u00a0`" },               // "`" in an overlong form, or Latin-1 "A" with an accent
        { "\xe0\x80\xaf!", 4, L"\u00e0\u0080\u00af!" },      // an overlong three-byte form
        { "a\xed\xa0\x80", 4, L"a\u00ed\u00a0\u0080" },      // a surrogate
        { "\xf0\x8f\xbf\xbf", 4, L"\u00f0\u008f\u00bf\u00bf" },  // an overlong four-byte form
        { "\xf4\x90\x80\x80", 4, L"\u00f4\u0090\u0080\u0080" },  // beyond U+10FFFF
        { "\xff\xfe\x3c\xd8\xb9\xdf", 6, L"\U0001f3b9" },   // UTF-16 of a character beyond 16 bits
        { "\xfe\xff\xdd\xad\0A", 6, L"\ufffdA" },            // UTF-16 with a lone surrogate
        { "\xff\xfe\x3c\xd8"
          "A\0",
          6, L"\ufffdA" },                // a lone high surrogate before a character
        { "\xff\xfe"
          "A\0\x3c\xd8",
          6, L"A\ufffd" },                // a lone high surrogate at the end
        { "\xef\xbb\xbf\xef\xbb\xbfpad", 9, L"pad" },           // a byte-order mark twice
        { "\xff\xfe\xff\xfe"
          "A\0",
          6, L"A" },                      // the same in UTF-16
    };

    for (const auto& c : cases)
    {
        // Shown as hex, since the zero bytes within UTF-16 would cut the trace short.
        SCOPED_TRACE (juce::String::toHexString (c.bytes, (int) c.size));
        const juce::String text (c.text);
        EXPECT_EQ (text, Format::decodeComment (c.bytes, c.size));
        EXPECT_EQ (text, Format::textFromData (c.bytes, c.size));

        // Whatever the reading, no code point that is no character gets into a comment.
        for (const auto& read : { Format::decodeComment (c.bytes, c.size), Format::textFromData (c.bytes, c.size) })
            for (auto p = read.getCharPointer(); ! p.isEmpty(); ++p)
                EXPECT_TRUE (PX_NameText::isCharacter (*p)) << (int) *p;

        FileBytes file;
        file.i32 (500).u8 (0).i32 (256).raw (program (1)).i32 ((int) c.size).raw (juce::MemoryBlock (c.bytes, c.size));
        Format::SingleFile read, again;
        ASSERT_EQ (juce::String(), Format::readSingleFile (file.data(), file.size(), read));
        // Writes what was read and reads it once more: a comment stored with a length that did not
        // fit its bytes would come back different.
        const auto written = PX_FileWriteFormat::writeSingleFile (read.single);
        ASSERT_EQ (juce::String(), Format::readSingleFile (written.getData(), written.getSize(), again));
        EXPECT_EQ (text, again.single.comment);
    }
}

// A UTF-16 comment is read as 16-bit units, and in a Single file it begins at offset 269: the
// units lie at odd addresses, where they cannot be read as 16-bit numbers in place.
TEST (ProgramFileFormat, UTF16CommentsReadWhereverTheyLie)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock comment;
    };
    const Case cases[] = {
        { "little-endian", juce::MemoryBlock ("\xff\xfeP\0a\0d\0\xe9\0", 10) },
        { "big-endian", juce::MemoryBlock ("\xfe\xff\0P\0a\0d\0\xe9", 10) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FileBytes file;
        file.i32 (500).u8 (0).i32 (256).raw (program (1)).i32 ((int) c.comment.getSize()).raw (c.comment);
        // 4 for the version, 1, 4 for the data length, 256 of data and 4 for the comment length
        // make 269.
        ASSERT_EQ (file.size(), 269 + c.comment.getSize()) << "the comment at offset 269";

        Format::SingleFile result;
        ASSERT_EQ (juce::String(), Format::readSingleFile (file.data(), file.size(), result));
        EXPECT_EQ (juce::String (L"Pad\u00e9"), result.single.comment);

        // And at every offset from an aligned start.
        for (size_t offset = 0; offset < 4; ++offset)
        {
            // The zeros in front push the text along and decoding starts behind them, so the units
            // lie at each distance from 0 to 3 from an aligned address.
            juce::MemoryBlock shifted (offset, true);
            shifted.append (c.comment.getData(), c.comment.getSize());
            EXPECT_EQ (juce::String (L"Pad\u00e9"), Format::decodeComment (static_cast<const char*> (shifted.getData()) + offset, c.comment.getSize())) << offset;
        }
    }
}

TEST (ProgramFileFormat, LongCommentsKeepTheirFirst512CharactersInEveryEncoding)
{
    const size_t size = 256 * 1024;
    juce::MemoryBlock eightBit (size);
    // 0x80 cannot begin a UTF-8 character, so the block is 8-bit text and each of its 262144 bytes
    // is a character.
    eightBit.fillWith (0x80);
    // Written through a stream, which grows its buffer geometrically: appending to a block a
    // character at a time reallocates it each time.
    juce::MemoryOutputStream utf8Out, utf16Out;
    utf16Out.write ("\xff\xfe", 2);
    // Two bytes a turn give 131072 characters in each stream; the UTF-16 one has its byte-order
    // mark before them.
    for (size_t i = 0; i < size / 2; ++i)
    {
        utf8Out.write ("\xc3\xa9", 2);
        utf16Out.write ("\x41\x00", 2);
    }
    const auto utf8 = utf8Out.getMemoryBlock(), utf16 = utf16Out.getMemoryBlock();

    struct Case
    {
        const char* name;
        // A reference, so the large blocks are not copied and have to outlive the table.
        const juce::MemoryBlock& bytes;
        juce::juce_wchar character;
    };
    const Case cases[] = { { "8-bit", eightBit, 0x80 }, { "UTF-8", utf8, 0xe9 }, { "UTF-16", utf16, 'A' } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The limit counts characters, not bytes: 512 of them are 512 bytes of the 8-bit block but
        // 1024 of the UTF-8 one.
        const auto text = Format::decodeComment (c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ (text, juce::String::repeatedString (juce::String::charToString (c.character), 512));
    }
}

// Keeping 512 characters must not change how far the reader moves on: it has to step over all
// 262144 stored bytes. In the collection and the session the record after the huge comment shows
// that it did.
TEST (ProgramFileFormat, EveryReaderDecodesOnlyTheKeptPartOfAHuge8BitComment)
{
    // A 256 KiB comment of bytes that are no UTF-8; the whole file must still read.
    const size_t commentSize = 256 * 1024;
    const auto expected = juce::String::repeatedString (juce::String::charToString (0x80), 512);
    const auto hugeComment = [&] (FileBytes& b, bool newLayout) -> FileBytes& {
        // The length has to be written as the layout wants it, or the reader would be one byte off
        // after the comment.
        return b.i32 (lengthField ((int) commentSize, newLayout)).fill (commentSize, 0x80);
    };

    {
        SCOPED_TRACE ("Single");
        FileBytes b;
        b.i32 (500).u8 (0).i32 (256).raw (program (1));
        hugeComment (b, true);
        Format::SingleFile result;
        ASSERT_EQ (juce::String(), Format::readSingleFile (b.data(), b.size(), result));
        EXPECT_EQ (result.single.comment, expected);
    }
    {
        SCOPED_TRACE ("Multi");
        FileBytes b;
        b.i32 (500).u8 (0).i32 (256).raw (program (1));
        for (int p = 0; p < 16; ++p)
            record (b, program (p), "part", true);
        // A Multi's comment stands after its 16 parts, although its data stands before them.
        hugeComment (b, true);
        Format::MultiFile result;
        ASSERT_EQ (juce::String(), Format::readMultiFile (b.data(), b.size(), result));
        EXPECT_EQ (result.multi.comment, expected);
    }
    {
        SCOPED_TRACE ("collection");
        FileBytes b;
        b.i32 (500).u8 (0).i32 (2).i32 (256).raw (program (1));
        hugeComment (b, true);
        record (b, program (2), "second", true);
        Format::CollectionFile result;
        ASSERT_EQ (juce::String(), Format::readCollectionFile (b.data(), b.size(), 1024, result));
        ASSERT_EQ (result.records.size(), 2u);
        EXPECT_EQ (result.records[0].comment, expected);
        EXPECT_EQ (result.records[1].comment, juce::String ("second"));
    }
    {
        SCOPED_TRACE ("old session");
        FileBytes b;
        b.i32 (350).u8 (0);
        for (int i = 0; i < 1024; ++i)
        {
            b.i32 (255).raw (program (i));
            if (i == 0)
                hugeComment (b, false);
            else
                b.i32 (0).text ("c");
            b.u8 (0);
        }
        Format::SessionFile result;
        // The bytes end with the Singles, so the Multis are not asked for.
        ASSERT_EQ (juce::String(), Format::readSessionFile (b.data(), b.size(), false, result));
        EXPECT_EQ (result.singles[0].comment, expected);
        EXPECT_EQ (result.singles[1].comment, juce::String ("c"));
    }
}
