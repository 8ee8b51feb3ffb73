/*
 * Builds files in memory with PX_FileWriteFormat and hands the bytes straight to the matching
 * readers, so a change to one side alone shows up as a failed round trip. A reader reports success
 * with an empty text, and the checks on its result follow an ASSERT because the filled structure
 * means nothing after a failure. The fixture's program and dump bytes are made from an offset and
 * must come out the same on a second call. The MIDI file is also given to JUCE's own reader, which
 * knows nothing of this program's formats.
 */
#include <gtest/gtest.h>

#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "librarian/files/PX_SysExFileFormat.h"

namespace
{
    using ProgramFormat = PX_ProgramFileFormat;

    ProgramFormat::Record record (int offset, const juce::String& comment)
    {
        // The offset chooses the data and the comment travels beside it, so a test can check the
        // two separately after reading.
        ProgramFormat::Record r;
        r.data = fileFixtures::program (offset);
        r.comment = comment;
        return r;
    }

    juce::MemoryBlock dumpMessage (int type, int offset)
    {
        return fileFixtures::dump (type, offset);
    }
}

TEST (FileWriteFormat, SingleFileReadsBackWithItsComment)
{
    // The two bytes C3 A4 are one character in UTF-8, so a length counted in characters would cut
    // the comment short. The slash and dots belong to the text and must come back as they are,
    // since a comment is not a file name.
    const auto written = PX_FileWriteFormat::writeSingleFile (record (3, juce::String::fromUTF8 ("Pad \xc3\xa4 / ..")));
    ProgramFormat::SingleFile back;
    ASSERT_EQ (ProgramFormat::readSingleFile (written.getData(), written.getSize(), back), "");
    EXPECT_TRUE (ProgramFormat::isNewLayout (back.version));
    EXPECT_EQ (back.single.data, fileFixtures::program (3));
    EXPECT_EQ (back.single.comment, juce::String::fromUTF8 ("Pad \xc3\xa4 / .."));
}

TEST (FileWriteFormat, MultiFileReadsBackWithPartsAndSplitter)
{
    ProgramFormat::MultiFile multi;
    multi.multi = record (40, "the multi");
    // Part p gets offset p and the comment "part p", so parts stored in the wrong order would show
    // up in the comparison below.
    for (int p = 0; p < 16; ++p)
        multi.parts.push_back (record (p, "part " + juce::String (p)));
    multi.hasSplitter = true;
    // Targets 0 and 15 are the ends of the sixteen part indexes, with one from between.
    multi.splitterTargets = { 0, 3, 15 };
    multi.splitterMessageType = 2;

    const auto written = PX_FileWriteFormat::writeMultiFile (multi);
    ProgramFormat::MultiFile back;
    ASSERT_EQ (ProgramFormat::readMultiFile (written.getData(), written.getSize(), back), "");
    EXPECT_EQ (back.multi.data, multi.multi.data);
    EXPECT_EQ (back.multi.comment, "the multi");
    // The loop below indexes sixteen parts, so the count has to hold before it starts.
    ASSERT_EQ (back.parts.size(), 16u);
    for (int p = 0; p < 16; ++p)
    {
        EXPECT_EQ (back.parts[(size_t) p].data, multi.parts[(size_t) p].data);
        EXPECT_EQ (back.parts[(size_t) p].comment, multi.parts[(size_t) p].comment);
    }
    EXPECT_TRUE (back.hasSplitter);
    EXPECT_EQ (back.splitterTargets, multi.splitterTargets);
    EXPECT_EQ (back.splitterMessageType, 2);

    // Without targets there is no tail, and the file still reads.
    multi.hasSplitter = false;
    // The three targets are still in the structure here; clearing hasSplitter alone has to be
    // enough to leave the tail out.
    const auto plain = PX_FileWriteFormat::writeMultiFile (multi);
    ProgramFormat::MultiFile backPlain;
    ASSERT_EQ (ProgramFormat::readMultiFile (plain.getData(), plain.getSize(), backPlain), "");
    EXPECT_FALSE (backPlain.hasSplitter);
}

TEST (FileWriteFormat, CollectionAndSessionReadBack)
{
    std::vector<ProgramFormat::Record> records;
    // The offsets run 0, 7, 14, 21, 28, and the comments "c0" to "c4" tell the records apart.
    for (int i = 0; i < 5; ++i)
        records.push_back (record (i * 7, "c" + juce::String (i)));

    const auto collection = PX_FileWriteFormat::writeCollectionFile (records);
    ProgramFormat::CollectionFile back;
    ASSERT_EQ (ProgramFormat::readCollectionFile (collection.getData(), collection.getSize(), 100, back), "");
    ASSERT_EQ (back.storedCount, 5);
    ASSERT_EQ (back.records.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (back.records[i].data, records[i].data);
        EXPECT_EQ (back.records[i].comment, records[i].comment);
    }

    // The session writer takes its content as one block of bytes, so a program's data serves as
    // content here; nothing in this test interprets it.
    const auto binary = fileFixtures::program (9);
    const auto session = PX_FileWriteFormat::writeSessionFile (binary);
    ProgramFormat::SessionFile sessionBack;
    ASSERT_EQ (ProgramFormat::readSessionFile (session.getData(), session.getSize(), true, sessionBack), "");
    ASSERT_TRUE (sessionBack.newLayout);
    ASSERT_EQ (sessionBack.binarySize, binary.getSize());
    // The reader gives a pointer and a size, so the bytes are copied into a block that can be
    // compared.
    EXPECT_EQ (juce::MemoryBlock (sessionBack.binary, sessionBack.binarySize), binary);
}

TEST (FileWriteFormat, BlockAndDefineablesReadBack)
{
    // Parameter 300 needs more than one byte and 0x10000 more than two, so a number stored too
    // narrowly would come back changed. The values include 0 and 127, the ends of the seven-bit
    // range.
    const std::vector<PX_SmallFileFormat::Pair> pairs { { 17, 0 }, { 300, 127 }, { 0x10000, 64 } };
    const auto block = PX_FileWriteFormat::writeBlockFile (pairs);
    PX_SmallFileFormat::BlockFile blockBack;
    ASSERT_EQ (PX_SmallFileFormat::readBlockFile (block.getData(), block.getSize(), blockBack), "");
    ASSERT_EQ (blockBack.pairs.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        EXPECT_EQ (blockBack.pairs[i].parameter, pairs[i].parameter);
        EXPECT_EQ (blockBack.pairs[i].value, pairs[i].value);
    }

    // The eight values all differ, so two fields swapped between writing and reading cannot go
    // unnoticed.
    PX_SmallFileFormat::DefineablesFile d;
    d.def1Mode = 2;
    d.def1Value = 111;
    d.def1Global = 5;
    d.def1Midi = 127;
    d.def2Mode = 1;
    d.def2Value = 3;
    d.def2Global = 0;
    d.def2Midi = 64;
    const auto defs = PX_FileWriteFormat::writeDefineablesFile (d);
    EXPECT_EQ (defs.getSize(), PX_SmallFileFormat::defineablesSize);
    PX_SmallFileFormat::DefineablesFile defsBack;
    ASSERT_EQ (PX_SmallFileFormat::readDefineablesFile (defs.getData(), defs.getSize(), defsBack), "");
    // The test sets no version itself; the file has to carry the current one.
    EXPECT_EQ (defsBack.version, ProgramFormat::currentVersion);
    EXPECT_EQ (std::make_tuple (defsBack.def1Mode, defsBack.def1Value, defsBack.def1Global, defsBack.def1Midi),
               std::make_tuple (2, 111, 5, 127));
    EXPECT_EQ (std::make_tuple (defsBack.def2Mode, defsBack.def2Value, defsBack.def2Global, defsBack.def2Midi),
               std::make_tuple (1, 3, 0, 64));
}

TEST (FileWriteFormat, SysExAndMidiFilesCarryTheDumpsInOrder)
{
    juce::Array<juce::MidiMessage> messages;
    for (int i = 0; i < 3; ++i)
    {
        // The first dump has type 0x11 and the other two 0x10, with offsets 0, 5 and 10, so the
        // type shows whether the first message stayed first.
        const auto m = dumpMessage (i == 0 ? 0x11 : 0x10, i * 5);
        messages.add (juce::MidiMessage (m.getData(), (int) m.getSize()));
    }

    const auto syx = PX_FileWriteFormat::writeSysExFile (messages);
    // Exactly three dump lengths means the dumps stand back to back, with no header or filler
    // between them.
    EXPECT_EQ (syx.getSize(), 3 * PX_SysExFileFormat::shortDumpLength);
    std::vector<PX_SysExFileFormat::Dump> dumps;
    ASSERT_EQ (PX_SysExFileFormat::readSysExFile (syx.getData(), syx.getSize(), dumps), "");
    ASSERT_EQ (dumps.size(), 3u);

    const auto mid = PX_FileWriteFormat::writeMidiFile (messages);
    std::vector<PX_SysExFileFormat::Dump> midiDumps;
    ASSERT_EQ (PX_SysExFileFormat::readMidiFile (mid.getData(), mid.getSize(), midiDumps), "");
    ASSERT_EQ (midiDumps.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (dumps[i].type, i == 0 ? 0x11 : 0x10);
        EXPECT_EQ (midiDumps[i].type, dumps[i].type);
        // Both files came from the same messages, so their dumps must agree byte for byte
        // whichever container held them.
        EXPECT_EQ (midiDumps[i].data.toMemoryBlock(), dumps[i].data.toMemoryBlock());
    }

    // A valid standard MIDI file for other tools: the framework's reader takes it, every
    // SysEx event whole.
    juce::MemoryInputStream in (mid, false);
    juce::MidiFile file;
    // The stream reads mid in place without a copy, so mid has to outlive it. The false tells JUCE
    // not to add note-offs of its own.
    ASSERT_TRUE (file.readFrom (in, false));
    ASSERT_EQ (file.getNumTracks(), 1);
    int sysex = 0;
    for (auto* e : *file.getTrack (0))
    {
        if (e->message.isSysEx())
        {
            // A MIDI file stores a length after the F0 byte; that length must not count as part of
            // the message, which is the dump from F0 to F7.
            EXPECT_EQ (e->message.getRawDataSize(), (int) PX_SysExFileFormat::shortDumpLength);
            ++sysex;
        }
    }
    EXPECT_EQ (sysex, 3);
}
