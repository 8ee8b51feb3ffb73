// The program files (Single, Multi, collection, session) and the session binary: what a
// read gives lies inside its bounds (a program's data is whole or absent, a comment no
// longer than a program keeps, a view into the input stays inside it), and the writer's
// file of what was read reads back as the same.

#include <JuceHeader.h>
#include <cstring>
#include <deque>
#include <limits>

#include "core/programs/MidiChannelSplitter.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "FuzzParsers.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SessionBinary.h"

namespace fuzzParsers
{
    namespace
    {
        using Format = PX_ProgramFileFormat;
        using Record = Format::Record;

        // Turns a zero-based index into the one-based number shown in failure messages: index 0 of
        // "part" gives "part 1".
        juce::String recordName (const juce::String& what, size_t index)
        {
            return what + " " + juce::String ((int) index + 1);
        }

        /** A record as read: data whole or absent (where the file may leave it out), a
            comment no longer than a program keeps. */
        void expectRecordInBounds (const Record& r, bool dataRequired, const juce::String& what)
        {
            // Two sizes pass: exactly programSize, or zero where dataRequired is false. A block
            // cut short fails in both cases, so a reader may leave data out but may not hand over
            // part of it.
            PARSE_EXPECT (r.data.getSize() == (size_t) Format::programSize || (! dataRequired && r.data.isEmpty()),
                          what + " holds " + juce::String ((int) r.data.getSize()) + " data bytes");
            // The length is counted in characters, not in bytes, so a comment of multi-byte
            // characters may take more bytes than the limit.
            PARSE_EXPECT (r.comment.length() <= PX_Program::maxCommentLength,
                          what + " has a comment of " + juce::String (r.comment.length()) + " characters");
        }

        /** Equal bytes; the framework's own comparison hands an empty block's null data to
            memcmp, which the undefined-behaviour checks stop at. */
        bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
        {
            // The sizes are compared first, so memcmp never reads past the shorter block. After
            // that, testing a alone for emptiness is enough, since b then has the same size.
            return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
        }

        // Compares the data and the comment and no other field of the record, so a bookmark that
        // differs does not fail here. The comments are compared in full, while the message shows
        // their first 40 characters: two long comments that differ only further on print alike.
        void expectSameRecord (const Record& a, const Record& b, const juce::String& what)
        {
            PARSE_EXPECT (sameBytes (a.data, b.data), what + ": the data changed on its way through the writer");
            PARSE_EXPECT (a.comment == b.comment, what + ": the comment " + a.comment.substring (0, 40).quoted()
                                                      + " came back as " + b.comment.substring (0, 40).quoted());
        }

        /** The reader's result for the writer's file; a refusal fails. */
        template <typename File, typename Read>
        File readWritten (const juce::MemoryBlock& written, Read read, const juce::String& what)
        {
            // The readers return an error text, and an empty one means success. The version has to
            // be the current one whatever version the input had, so an older file that was read is
            // expected to come back in the current form. Callers can use the result without
            // checking for a refusal again.
            File again;
            const auto error = read (written.getData(), written.getSize(), again);
            PARSE_EXPECT (error.isEmpty(), "the writer's " + what + " was refused: " + error);
            PARSE_EXPECT (again.version == Format::currentVersion, "the writer's " + what + " reads as version " + juce::String (again.version));
            return again;
        }
    }

    // Reads the input, checks the record's bounds, then sends it through the writer and the reader
    // once more. A refused input is a valid outcome and returns 0; from the first successful read
    // on, every expectation has to hold.
    int single (const uint8_t* data, size_t size)
    {
        Format::SingleFile file;

        if (Format::readSingleFile (data, size, file).isNotEmpty())
            return 0;

        expectRecordInBounds (file.single, true, "the Single");
        // The writer gets just the record, not the version that was read, so the comparison below
        // also covers input of an older version.
        const auto again = readWritten<Format::SingleFile> (PX_FileWriteFormat::writeSingleFile (file.single),
                                                            Format::readSingleFile, "Single file");
        expectSameRecord (file.single, again.single, "the Single");
        return 0;
    }

    // Follows the same path as single, with the parts and the input splitter added. The bounds are
    // checked before the file goes to the writer, so a failure in the round trip concerns values
    // already known to be in range.
    int multi (const uint8_t* data, size_t size)
    {
        Format::MultiFile file;

        if (Format::readMultiFile (data, size, file).isNotEmpty())
            return 0;

        expectRecordInBounds (file.multi, true, "the Multi");
        PARSE_EXPECT (file.parts.size() == (size_t) Format::numParts, "a Multi file gave " + juce::String ((int) file.parts.size()) + " parts");

        // A part may come without data, unlike the Multi itself, so false is passed here.
        for (size_t p = 0; p < file.parts.size(); ++p)
            expectRecordInBounds (file.parts[p], false, recordName ("part", p));

        // The flag and the list must agree: a splitter without targets counts as no splitter, and
        // targets without the flag are an error.
        PARSE_EXPECT (file.hasSplitter == ! file.splitterTargets.isEmpty(), "a Multi file's splitter and its targets disagree");
        PARSE_EXPECT (file.splitterTargets.size() <= Format::numParts, "a Multi file gave more splitter targets than parts");

        // Targets are zero-based, so the last one allowed is numParts - 1.
        for (auto t : file.splitterTargets)
            PARSE_EXPECT (juce::isPositiveAndBelow (t, Format::numParts), "a Multi file gave the splitter target " + juce::String (t));

        const auto again = readWritten<Format::MultiFile> (PX_FileWriteFormat::writeMultiFile (file), Format::readMultiFile, "Multi file");
        expectSameRecord (file.multi, again.multi, "the Multi");

        for (size_t p = 0; p < file.parts.size(); ++p)
            expectSameRecord (file.parts[p], again.parts[p], recordName ("part", p));

        // The message type is compared only when there is a splitter. Without one the value has no
        // use, and the two reads may differ in it.
        PARSE_EXPECT (again.hasSplitter == file.hasSplitter && again.splitterTargets == file.splitterTargets
                          && (! file.hasSplitter || again.splitterMessageType == file.splitterMessageType),
                      "the Multi's input splitter changed on its way through the writer");
        return 0;
    }

    // Reads the same bytes twice, once without a practical row limit and once into two rows, and
    // holds the two results against each other before the round trip through the writer.
    int collection (const uint8_t* data, size_t size)
    {
        Format::CollectionFile whole, some;
        const bool wholeRead = Format::readCollectionFile (data, size, std::numeric_limits<int>::max(), whole).isEmpty();
        // Fewer rows than the file holds: as many records as there are rows, from the first.
        constexpr int rows = 2;
        const bool someRead = Format::readCollectionFile (data, size, rows, some).isEmpty();

        // The expected number is the smaller of the rows and the stored count: a file that states
        // 5 programs gives 2 records, one that states 1 gives 1. This comes before the return
        // below because the read into fewer rows may succeed on input that is refused as a whole.
        if (someRead)
            PARSE_EXPECT ((int) some.records.size() == juce::jmin (rows, some.storedCount),
                          "a collection of " + juce::String (some.storedCount) + " read into " + juce::String (rows) + " rows gave "
                              + juce::String ((int) some.records.size()) + " records");

        if (! wholeRead)
            return 0;

        // The rule goes one way: whatever reads whole must also read into fewer rows, while a
        // success with fewer rows says nothing about the rest of the file.
        PARSE_EXPECT (someRead, "a collection that reads whole was refused for fewer rows");
        PARSE_EXPECT ((int) whole.records.size() == whole.storedCount, "a collection stating " + juce::String (whole.storedCount)
                                                                           + " programs gave " + juce::String ((int) whole.records.size()));

        for (size_t k = 0; k < whole.records.size(); ++k)
        {
            expectRecordInBounds (whole.records[k], true, recordName ("program", k));

            // The shorter result holds at most two records, so this compares only the first ones.
            // It shows that the row limit changes how many records come back, not what they
            // contain.
            if (k < some.records.size())
                expectSameRecord (whole.records[k], some.records[k], recordName ("program", k) + " read into fewer rows");
        }

        // readWritten calls its reader with three arguments, and readCollectionFile takes a row
        // limit as well. The lambda supplies the largest int, so no written program is dropped on
        // the way back.
        const auto again = readWritten<Format::CollectionFile> (
            PX_FileWriteFormat::writeCollectionFile (whole.records),
            [] (const void* d, size_t n, Format::CollectionFile& f) { return Format::readCollectionFile (d, n, std::numeric_limits<int>::max(), f); },
            "collection");
        // The counts are compared before the loop, which uses the same index for both lists.
        PARSE_EXPECT (again.records.size() == whole.records.size(), "the writer's collection holds another number of programs");

        for (size_t k = 0; k < whole.records.size(); ++k)
            expectSameRecord (whole.records[k], again.records[k], recordName ("program", k));

        return 0;
    }

    // Handles both session layouts. The newer one is checked as a single block of bytes, the older
    // one as separate lists of Singles, Multis and parts whose sizes depend on whether the Multis
    // could be read.
    int session (const uint8_t* data, size_t size)
    {
        Format::SessionFile withMultisRead, singlesRead;
        const bool withMultis = Format::readSessionFile (data, size, true, withMultisRead).isEmpty();

        // A session whose Multis do not read may still give its Singles, which is all a load
        // without the Multis takes.
        if (! withMultis && Format::readSessionFile (data, size, false, singlesRead).isNotEmpty())
            return 0;

        // Refers to the result of the read that succeeded, so nothing a refused read may have left
        // behind is looked at.
        const auto& file = withMultis ? withMultisRead : singlesRead;

        if (file.newLayout)
        {
            // The binary is the rest of the file, where it lies.
            PARSE_EXPECT (withMultis, "a session of the new layout read without its Multis only");
            // The binary is a pointer into the input and not a copy, so it is good only as long as
            // the input is. It starts 5 bytes in: an input of 105 bytes must give a binary of 100.
            PARSE_EXPECT (file.binary == data + 5 && file.binarySize == size - 5, "the session binary is not the rest of the file");

            const juce::MemoryBlock binary (file.binary, file.binarySize);
            const auto written = PX_FileWriteFormat::writeSessionFile (binary);
            Format::SessionFile again;
            // The order of the conditions matters: the binary of the second read is touched only
            // once that read has succeeded and reported the new layout. That binary points into
            // written, which therefore has to stay alive through the comparison.
            PARSE_EXPECT (Format::readSessionFile (written.getData(), written.getSize(), true, again).isEmpty() && again.newLayout
                              && sameBytes (juce::MemoryBlock (again.binary, again.binarySize), binary),
                          "the writer's session file does not hold the same binary");

            // What a load checks first: any bytes, answered from inside them.
            juce::ignoreUnused (PX_SessionBinary::isComplete (file.binary, (int) juce::jmin (file.binarySize, (size_t) std::numeric_limits<int>::max()),
                                                              Format::numSingles, Format::numMultis, Format::numParts));
            // The new layout ends here, as its programs are still packed in the binary and the
            // lists checked below belong to the old layout. Restoring programs from such a binary
            // is exercised by sessionbinary.
            return 0;
        }

        // The old layout: every Single, and with the Multis every Multi and its parts unless
        // the version stored none.
        PARSE_EXPECT (file.singles.size() == (size_t) Format::numSingles, "an old session's Singles read as " + juce::String ((int) file.singles.size()) + " programs");

        for (size_t k = 0; k < file.singles.size(); ++k)
        {
            expectRecordInBounds (file.singles[k], true, "a Single");
            // In an old session each Single has to come with a bookmark value, even though a
            // Record is able to say that it has none.
            PARSE_EXPECT (file.singles[k].hasBookmark, recordName ("Single", k) + " has no bookmark");
        }

        // multisRead has to repeat what was asked for and granted. With the Multis the list is
        // full, without them it is empty; a partly filled list fails.
        PARSE_EXPECT (file.multisRead == withMultis && file.multis.size() == (withMultis ? (size_t) Format::numMultis : (size_t) 0),
                      "an old session's Multis read as " + juce::String ((int) file.multis.size()) + " programs");
        // The || binds tighter than the ?:, so no parts are expected if the Multis were not read
        // or if partsInitialised is set. Otherwise the list holds numParts records for each Multi.
        PARSE_EXPECT (file.parts.size() == (! withMultis || file.partsInitialised ? (size_t) 0 : (size_t) (Format::numMultis * Format::numParts)),
                      "an old session's parts read as " + juce::String ((int) file.parts.size()) + " programs");

        // The Multis and parts of an old session may lack their data, while the Singles above may
        // not.
        for (const auto& multi : file.multis)
            expectRecordInBounds (multi, false, "a Multi");

        for (const auto& part : file.parts)
            expectRecordInBounds (part, false, "a part");

        // There is no round trip for the old layout: writeSessionFile takes a finished session
        // binary, and this path has only separate records.
        return 0;
    }

    //==============================================================================
    namespace
    {
        /** Program memories of a shape, their programs as a fresh instance's: empty comments,
            no bookmark, unlocked, no splitter targets. */
        struct ShapedStore : PX_SessionBinary::Store
        {
            // Builds each program from one zero-filled block of full size, so two stores of the
            // same shape start out equal and later differences come from what was restored into
            // them.
            explicit ShapedStore (const StoreShape& s) : numParts (s.parts)
            {
                const juce::MemoryBlock fresh ((size_t) Format::programSize, true);

                for (int i = 0; i < s.singles; ++i)
                    singles.emplace_back (fresh);

                for (int i = 0; i < s.multis; ++i)
                    multis.emplace_back (fresh, s.parts);

                // The parts of all Multis lie in one flat list: 2 Multis of 3 parts make 6
                // entries.
                for (int i = 0; i < s.multis * s.parts; ++i)
                    parts.emplace_back (fresh);
            }

            int getNumSingles() override { return (int) singles.size(); }
            int getNumMultis() override { return (int) multis.size(); }
            // This is the number of parts in one Multi, not the length of the parts list. It keeps
            // the shape's value even when the store has no Multi at all.
            int getNumParts() override { return numParts; }

            // Uses at() rather than [], so an index outside the shape throws instead of reaching
            // memory beyond the list. A kind that is neither single nor multi is looked up in the
            // flat list of parts.
            PX_Program& getProgram (Kind kind, int index) override
            {
                if (kind == Kind::single)
                    return singles.at ((size_t) index);

                if (kind == Kind::multi)
                    return multis.at ((size_t) index);

                return parts.at ((size_t) index);
            }

            MidiChannelSplitter& getSplitter (int multi) override { return multis.at ((size_t) multi).getMidiChannelSplitter(); }
            // The interface requires these two calls, but this store keeps neither undo steps nor
            // an edit state, so there is nothing for them to do.
            void clearUndo (int, bool) override {}
            void setSessionEditState (bool) override {}

            // Writes the store's present state into a new block. Comparing two such blocks
            // compares everything the writer stores, without going through the programs one by
            // one.
            juce::MemoryBlock binary()
            {
                juce::MemoryBlock b;
                PX_SessionBinary::write (*this, b);
                return b;
            }

            int numParts;
            // A deque builds each program in place and does not move the earlier ones when it
            // grows, so the programs need not be movable and references to them stay valid.
            std::deque<PX_SingleProgram> singles;
            std::deque<PX_MultiProgram> multis;
            std::deque<PX_MultipartProgram> parts;
        };

        // Applies the limits of expectRecordInBounds to live programs. Here the data must always
        // be whole, for parts too, because a store's programs start at full size and a restore may
        // not shrink them.
        void expectProgramsInBounds (ShapedStore& store, const juce::String& what)
        {
            const auto check = [&] (const PX_Program& p, const juce::String& which) {
                PARSE_EXPECT (p.getDataBlockSize() == Format::programSize, what + ": " + which + " holds "
                                                                               + juce::String (p.getDataBlockSize()) + " data bytes");
                PARSE_EXPECT (p.getRawComment().length() <= PX_Program::maxCommentLength, what + ": " + which + "'s comment is too long");
            };

            for (size_t k = 0; k < store.singles.size(); ++k)
                check (store.singles[k], recordName ("Single", k));

            for (size_t k = 0; k < store.multis.size(); ++k)
            {
                check (store.multis[k], recordName ("Multi", k));

                // A target has to be below the store's own number of parts, which depends on the
                // shape and can be smaller than Format::numParts.
                for (int t = 0; t < store.multis[k].getMidiChannelSplitter().getNumTargetParts(); ++t)
                    PARSE_EXPECT ((int) store.multis[k].getMidiChannelSplitter().getTargetPart (t) < store.numParts,
                                  what + ": " + recordName ("Multi", k) + " has a splitter target outside its parts");
            }

            for (size_t k = 0; k < store.parts.size(); ++k)
                check (store.parts[k], recordName ("part", k));
        }
    }

    // Returns a program's data as a block of its own. It stands outside the unnamed namespace
    // because the block check in the other source file uses it as well.
    juce::MemoryBlock programData (const PX_Program& program)
    {
        juce::MemoryBlock d;
        program.getDataBlock (d);
        return d;
    }

    // The position in this list is part of the input format: the first byte of a session binary
    // input, modulo the number of shapes, picks the entry. Adding or reordering shapes changes
    // what existing inputs mean. The list is built once, so references into it stay valid.
    const std::vector<StoreShape>& storeShapes()
    {
        static const std::vector<StoreShape> shapes { { 3, 2, 3 }, { 1, 1, 16 }, { 2, 0, 4 }, { 0, 0, 0 }, { 4, 3, 1 } };
        return shapes;
    }

    // Makes a well-formed starting input for sessionbinary: one byte for the shape, then the
    // binary of a store filled with recognisable values.
    juce::MemoryBlock sessionBinaryInput (int shape)
    {
        // The index wraps: with five shapes, 6 picks entry 1. The number is also stored in one
        // byte below, so shape should stay within 0 to 255; 256 would pick entry 1 here but be
        // stored as 0.
        const auto& s = storeShapes()[(size_t) shape % storeShapes().size()];
        ShapedStore store (s);
        juce::MemoryBlock program ((size_t) Format::programSize, true);

        for (size_t k = 0; k < store.singles.size(); ++k)
        {
            // The Singles are filled with 1, 8, 15 and so on, the Multis below with 50, 61, 72. No
            // fill is zero and none repeats within these shapes, so programs that were swapped or
            // left out can be told apart.
            program.fillWith ((juce::uint8) (k * 7 + 1));
            store.singles[k].replaceDataBlock (program, true);
            // The added text is not plain ASCII, so this comment has more bytes than characters
            // and exercises both ways of counting.
            store.singles[k].setComment ("Single " + juce::String ((int) k) + juce::String::fromUTF8 (" \xc3\xa9t\xc3\xa9"));
            store.singles[k].setBookmark (k % 2 == 0);
        }

        for (size_t k = 0; k < store.multis.size(); ++k)
        {
            program.fillWith ((juce::uint8) (k * 11 + 50));
            store.multis[k].replaceDataBlock (program, true);
            store.multis[k].setComment ("Multi " + juce::String ((int) k));
            store.multis[k].setBookmark (true);

            // Without parts there is no valid target, and 0 - 1 cast to unsigned would become a
            // huge part number. Otherwise the last part is chosen, the highest target still
            // allowed.
            if (s.parts > 0)
            {
                store.multis[k].getMidiChannelSplitter().addTargetPart ((unsigned int) (s.parts - 1));
                store.multis[k].getMidiChannelSplitter().setMessageType (3);
            }
        }

        // Parts 1, 4, 7 and so on get a bookmark; their data stays zero and their comments stay
        // empty.
        for (size_t k = 0; k < store.parts.size(); ++k)
            store.parts[k].setBookmark (k % 3 == 1);

        // back() and front() are undefined on an empty list, and some shapes have no Singles or no
        // Multis.
        if (! store.singles.empty())
            store.singles.back().lock (true);

        if (! store.multis.empty())
            store.multis.front().lock (true);

        const auto b = store.binary();
        juce::MemoryBlock input;
        const auto first = (juce::uint8) shape;
        input.append (&first, 1);
        input.append (b.getData(), b.getSize());
        return input;
    }

    // Restores arbitrary bytes into a store of the chosen shape and checks what comes out. The
    // bytes may be cut short or wrong, so nothing is expected to match the input; the strict
    // comparison starts with the binary the store writes itself.
    int sessionbinary (const uint8_t* data, size_t size)
    {
        if (size == 0)
            return 0;

        // The modulo makes each first byte valid: with five shapes, 7 picks entry 2.
        const auto& shape = storeShapes()[data[0] % storeShapes().size()];
        const auto* binary = data + 1;
        // An input of one byte leaves a binary of length 0, which still goes through the calls
        // below. The length is capped because they take an int.
        const auto binarySize = (int) juce::jmin (size - 1, (size_t) std::numeric_limits<int>::max());
        // Whole or not, the answer comes from inside the bytes.
        juce::ignoreUnused (PX_SessionBinary::isComplete (binary, binarySize, shape.singles, shape.multis, shape.parts));

        // Two fresh stores of one shape take the same bytes, one with the Multis and one without,
        // so any difference in their Singles comes from that last argument.
        ShapedStore read (shape), singlesOnly (shape);
        PX_SessionBinary::restore (read, binary, binarySize, true, true);
        PX_SessionBinary::restore (singlesOnly, binary, binarySize, true, false);
        expectProgramsInBounds (read, "a session binary");
        const auto written = read.binary();

        // Without the Multis the Singles are read as they are with them, and nothing else.
        for (size_t k = 0; k < read.singles.size(); ++k)
            PARSE_EXPECT (sameBytes (programData (read.singles[k]), programData (singlesOnly.singles[k]))
                              && read.singles[k].getRawComment() == singlesOnly.singles[k].getRawComment()
                              && read.singles[k].getBookmark() == singlesOnly.singles[k].getBookmark(),
                          "a session binary read without its Multis gave another " + recordName ("Single", k));

        // The Multis must still be as the constructor made them: zero data, no comment and no
        // splitter targets.
        for (size_t k = 0; k < singlesOnly.multis.size(); ++k)
            PARSE_EXPECT (sameBytes (programData (singlesOnly.multis[k]), juce::MemoryBlock ((size_t) Format::programSize, true))
                              && singlesOnly.multis[k].getRawComment().isEmpty() && singlesOnly.multis[k].getMidiChannelSplitter().getNumTargetParts() == 0,
                          "a session binary read without its Multis changed " + recordName ("Multi", k));

        // What the binary the store then writes holds is whole and reads back as the same.
        PARSE_EXPECT (PX_SessionBinary::isComplete (static_cast<const juce::uint8*> (written.getData()), (int) written.getSize(),
                                                    shape.singles, shape.multis, shape.parts),
                      "the binary written after a read is not whole");
        // A third fresh store is used, so whatever it holds after the restore came from the
        // written bytes and not from the first read.
        ShapedStore again (shape);
        PX_SessionBinary::restore (again, static_cast<const juce::uint8*> (written.getData()), (int) written.getSize(), true, true);
        PARSE_EXPECT (sameBytes (again.binary(), written), "the binary written after a read does not read back as itself");

        return 0;
    }
}
