/*
 * Checks what each kind of program file does to the Singles, Multis, parts, clipboard and undo
 * history. The tests build a file from bytes, write it to the harness folder, choose the target
 * row where the file needs one, and run the load on the calling thread, so results can be compared
 * as soon as load() returns. An empty text from load() means the job ended as done, which doesn't
 * imply that anything was changed. Undo descriptions are read at index 0, the newest entry, and
 * depend on the edit mode.
 */
#include "librarian/files/FileReaderFixture.h"

using namespace fileFixtures;

TEST_F (FileReaderTest, SingleFilesFillRowsFromTheSelectionToTheEndOfTheList)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < 3; ++i)
        files.add (write ("s" + juce::String (i) + ".sng", singleFile (500, program (i * 3), "c" + juce::String (i))));

    struct Case
    {
        int row;
        int loaded;
    };
    // The list ends at row 1023. Starting at 1020 all three files fit; starting at 1022 only two
    // do, and the third is left out without a failure text.
    for (const auto& c : { Case { 1020, 3 }, Case { 1022, 2 } })
    {
        SCOPED_TRACE (c.row);
        select (singles(), c.row);
        ASSERT_EQ (juce::String(), load (&singles(), files, 7));
        for (int i = 0; i < c.loaded; ++i)
        {
            EXPECT_EQ (program (i * 3), dataOf (processor().getSingleProgram (c.row + i)));
            EXPECT_EQ (juce::String ("c" + juce::String (i)), processor().getSingleProgram (c.row + i).getComment());
        }
    }
    // Row 1022 received s2.sng in the first pass and s0.sng in the second, so the newest entry has
    // to name s0.sng.
    EXPECT_EQ (juce::String ("Replaced with File 's0.sng'"), undo().getDescription (1022, 0));
    EXPECT_EQ (juce::String ("Replaced with File 's1.sng'"), undo().getDescription (1023, 0)) << "each file names its own";
}

TEST_F (FileReaderTest, SingleFilesIntoTheMultipartListRecordOneEntry)
{
    // A part belongs to a Multi, so Multi 3 is activated before the part rows are selected. The
    // files then land in parts 13 and 14 of that Multi, and the undo entry is kept under the
    // Multi's number.
    processor().getApplicationManager().activateMultiProgram (3);
    processor().getApplicationManager().setEditMode (1);
    select (parts(), 13);

    const auto a = write ("x.sng", singleFile (500, program (1), ""));
    const auto b = write ("y.sng", singleFile (351, program (2), ""));

    ASSERT_EQ (juce::String(), load (&parts(), { a, b }, 7));
    EXPECT_EQ (program (1), dataOf (processor().getMultipartProgram (13, 3)));
    EXPECT_EQ (program (2), dataOf (processor().getMultipartProgram (14, 3)));
    // Two files in one job give one entry with a count; a job with a single file names that file
    // instead.
    EXPECT_EQ (juce::String ("2 Parts replaced"), undo().getDescription (3, 0));

    ASSERT_EQ (juce::String(), load (&parts(), { a }, 7));
    EXPECT_EQ (juce::String ("Part 13 replaced with 'x.sng'"), undo().getDescription (3, 0));
}

TEST_F (FileReaderTest, CollectionsNeedExactlyOneFile)
{
    const auto col = write ("set.col", collectionFile (500, 4, 30));
    select (singles(), 10);
    const auto before = snapshot();
    // Two files are neither loaded nor reported as a failure: the text is empty, and only the
    // snapshot shows that nothing happened.
    EXPECT_EQ (juce::String(), load (&singles(), { col, col }, 15));
    EXPECT_EQ (before, snapshot());

    ASSERT_EQ (juce::String(), load (&singles(), { col }, 15));
    // The four programs start at number 30 and fill rows 10 to 13 from the selected row, so the
    // last row holds program 33.
    EXPECT_EQ (program (33), dataOf (processor().getSingleProgram (13)));
}

TEST_F (FileReaderTest, MultiFileReplacesMultiPartsAndAddsSplitterTargets)
{
    auto bytes = multiFile (500, 50, "Stack");
    // The optional tail: a count of 2, the target parts 3 and 5, and one more byte. Part 5 is
    // already a target of the splitter and must not appear twice, while 3 goes to the end, which
    // turns 5, 7 into 5, 7, 3.
    bytes.i32 (2).i32 (3).i32 (5).u8 (1);
    const auto f = write ("m.mul", bytes);
    auto& splitter = processor().getMultiProgram (7).getMidiChannelSplitter();
    splitter.addTargetPart (5);
    splitter.addTargetPart (7);
    select (multis(), 7);

    ASSERT_EQ (juce::String(), load (&multis(), { f }, 8));
    EXPECT_EQ (program (50), dataOf (processor().getMultiProgram (7)));
    // The Multi holds program 50 and its parts the numbers after it, so part index 0 holds 51.
    EXPECT_EQ (program (51), dataOf (processor().getMultipartProgram (0, 7)));
    EXPECT_EQ (juce::String ("part 16"), processor().getMultipartProgram (15, 7).getComment());
    EXPECT_EQ (juce::String ("Stack"), processor().getMultiProgram (7).getComment());
    EXPECT_EQ ((juce::Array<unsigned int> { 5u, 7u, 3u }), splitter.getTargetParts());
    // The undo history answers for the current edit mode; in mode 1, number 7 means the Multi
    // rather than a Single.
    processor().getApplicationManager().setEditMode (1);
    EXPECT_EQ (juce::String ("Replaced with File 'm.mul'"), undo().getDescription (7, 0));
}

// A part record without data bytes marks a part the file leaves alone: the part keeps its
// data and takes the comment, the other parts and the Multi load, and undo and redo step
// over the whole file (found by fuzzing: copying the part's empty block was undefined).
TEST_F (FileReaderTest, AMultiFilePartWithoutDataKeepsThePartAndUndoesWithTheRest)
{
    FileBytes bytes;
    bytes.i32 (500).u8 (0).i32 (256).raw (program (50));
    // Part index 2 gets an empty data block but keeps its comment, and the others get 51 + p.
    // Index 3 therefore holds program 54 and serves as the neighbour that must change.
    for (int p = 0; p < 16; ++p)
        record (bytes, p == 2 ? juce::MemoryBlock() : program (51 + p), "part " + juce::String (p + 1), true);
    bytes.i32 (5).text ("Stack");
    const auto f = write ("m.mul", bytes);

    const auto multiBefore = dataOf (processor().getMultiProgram (7));
    const auto part3 = dataOf (processor().getMultipartProgram (2, 7));
    const auto part4 = dataOf (processor().getMultipartProgram (3, 7));
    select (multis(), 7);
    ASSERT_EQ (juce::String(), load (&multis(), { f }, 8));
    EXPECT_EQ (program (50), dataOf (processor().getMultiProgram (7)));
    EXPECT_EQ (part3, dataOf (processor().getMultipartProgram (2, 7)));
    EXPECT_EQ (juce::String ("part 3"), processor().getMultipartProgram (2, 7).getComment());
    EXPECT_EQ (program (54), dataOf (processor().getMultipartProgram (3, 7)));

    processor().getApplicationManager().setEditMode (1);
    // One undo step has to take back the Multi and its parts together. The part without data must
    // read the same before the load, after it, after undo and after redo.
    undo().performUndo (7, 1, true);
    EXPECT_EQ (multiBefore, dataOf (processor().getMultiProgram (7)));
    EXPECT_EQ (part3, dataOf (processor().getMultipartProgram (2, 7)));
    EXPECT_EQ (part4, dataOf (processor().getMultipartProgram (3, 7)));
    undo().performRedo (7, 1, true);
    EXPECT_EQ (program (50), dataOf (processor().getMultiProgram (7)));
    EXPECT_EQ (part3, dataOf (processor().getMultipartProgram (2, 7)));
    EXPECT_EQ (program (54), dataOf (processor().getMultipartProgram (3, 7)));
}

TEST_F (FileReaderTest, OldSessionVersionsLoadTheirMultis)
{
    // Version 2005 stored no parts: every part is initialised.
    FileBytes b;
    b.i32 (2005).u8 (0);
    for (int i = 0; i < 1024; ++i)
        record (b, program (i), "", false).u8 (0);
    // Multi number 5 gets program 5 + 9 = 14, and the last byte of each record sets the bookmark.
    // No part records follow.
    for (int m = 0; m < 128; ++m)
        b.i32 (255).raw (program (m + 9)).i32 (-1).u8 (1);
    const auto f = write ("old.ssn", b);

    // Set beforehand so that the comment "No Comment" after the load proves the part was
    // initialised and not merely left alone.
    processor().getMultipartProgram (2, 5).setComment ("kept?");
    ASSERT_EQ (juce::String(), load (nullptr, { f }, 9));
    EXPECT_EQ (program (700), dataOf (processor().getSingleProgram (700)));
    EXPECT_EQ (program (14), dataOf (processor().getMultiProgram (5)));
    EXPECT_EQ (juce::MemoryBlock (256, true), dataOf (processor().getMultipartProgram (2, 5)));
    EXPECT_EQ (juce::String ("No Comment"), processor().getMultipartProgram (2, 5).getComment());
    EXPECT_TRUE (processor().getMultiProgram (5).getBookmark());
    EXPECT_EQ (juce::String ("old"), processor().getApplicationManager().getActiveSessionName());

    // Answered No: the Singles alone.
    reader().setLoadMultis (false);
    // This file ends after the Singles and still loads, because the Multis are not wanted. Its
    // programs are shifted by one, so row 700 changes from 700 to 701, while Multi 5 keeps program
    // 14 from the first load.
    FileBytes singlesOnly;
    singlesOnly.i32 (2005).u8 (0);
    for (int i = 0; i < 1024; ++i)
        record (singlesOnly, program (i + 1), "", false).u8 (0);
    const auto g = write ("singles.ssn", singlesOnly);
    ASSERT_EQ (juce::String(), load (nullptr, { g }, 9));
    EXPECT_EQ (program (701), dataOf (processor().getSingleProgram (700)));
    EXPECT_EQ (program (14), dataOf (processor().getMultiProgram (5)));
}

TEST_F (FileReaderTest, SessionOfTheNewLayoutRoundTrips)
{
    processor().getSingleProgram (12).setComment ("before save");
    processor().getMultiProgram (3).setName ("Saved");
    juce::MemoryBlock binary;
    // The binary is taken between the two edits: it holds "before save" and "Saved", while the
    // running instance is changed afterwards.
    processor().getApplicationManager().getSessionDataAsBinary (binary);
    FileBytes file;
    file.i32 (500).u8 (0).raw (binary);
    const auto f = write ("new.ssn", file);

    processor().getSingleProgram (12).setComment ("changed");
    processor().getMultiProgram (3).setName ("Changed");
    reader().setLoadMultis (false);
    ASSERT_EQ (juce::String(), load (nullptr, { f }, 9));
    EXPECT_EQ (juce::String ("before save"), processor().getSingleProgram (12).getComment());
    EXPECT_EQ (processor().getMultiProgram (3).getName().trimEnd(), juce::String ("Changed")) << "the Multis stay";

    // The choice holds for that one load: the next one loads the Multis again.
    ASSERT_EQ (juce::String(), load (nullptr, { f }, 9));
    EXPECT_EQ (processor().getMultiProgram (3).getName().trimEnd(), juce::String ("Saved"));
}

TEST_F (FileReaderTest, BlockFilesChangeTheActiveProgramAsOneStep)
{
    auto& m = processor().getApplicationManager();
    m.setEditMode (0);
    m.activateSingleProgram (40);
    FileBytes old;
    // Version 300 blocks list single parameters: a count of 3, then a 16-bit parameter number and
    // a value byte for each, here 10 = 64, 11 = 0 and 250 = 1.
    old.i32 (300).u8 (0).u8 (3).i16 (10).u8 (64).i16 (11).u8 (0).i16 (250).u8 (1);
    const auto f = write ("bright.osc", old);

    ASSERT_EQ (juce::String(), load (&singles(), { f }, 0));
    auto& single = processor().getSingleProgram (40);
    EXPECT_EQ (64, single.getParameter (10));
    EXPECT_EQ (0, single.getParameter (11));
    EXPECT_EQ (1, single.getParameter (250));
    // Three parameters changed, but the newest entry describes the whole file as one step.
    EXPECT_EQ (juce::String ("Part loaded from File 'bright.osc'"), undo().getDescription (40, 0));

    // A channel strip through the Multi list in edit mode 0 has no part: the first stands in.
    m.activateMultiProgram (2);
    FileBytes strip;
    // A declared length of 0 is accepted: the strip loads as done with no data behind it.
    strip.i32 (500).u8 (0).i32 (0);
    EXPECT_EQ (juce::String(), load (&multis(), { write ("s.chs", strip) }, 11));
}

TEST_F (FileReaderTest, DamagedFilesChangeNothing)
{
    processor().getApplicationManager().activateMultiProgram (0);
    select (singles(), 4);
    select (multis(), 4);

    auto badTail = multiFile (500, 1, "");
    // One splitter target, number 99, although a Multi has only 16 parts. The rest of the file is
    // intact, so the Multi and its parts must not be applied before the tail has been checked.
    badTail.i32 (1).i32 (99).u8 (1);
    FileBytes truncatedSingle = singleFile (500, program (9), "long comment");
    truncatedSingle.block.setSize (truncatedSingle.size() - 4);
    auto liar = collectionFile (500, 2, 0);
    static_cast<juce::uint8*> (liar.block.getData())[5] = 200;
    FileBytes oldSession;
    oldSession.i32 (300).u8 (0);
    // Stops after 600 of the 1024 Singles, so a reader that applied records as it went would leave
    // 600 rows changed.
    for (int i = 0; i < 600; ++i)
        record (oldSession, program (i), "", false).u8 (0);
    FileBytes newSession;
    // Gives 1024 as its count but has far too few bytes behind it to hold that many programs.
    newSession.i32 (500).u8 (0).i32 (1024).fill (40, 1);
    FileBytes shortSettings;
    shortSettings.i32 (500).fill (50, 1);
    FileBytes blockLie;
    // Declares 1 << 28, or 268435456, bytes of data with only a handful present; the length has to
    // be checked against what the file holds.
    blockLie.i32 (500).u8 (0).i32 (1 << 28).fill (10, 1);

    struct Case
    {
        const char* name;
        PX_ProgramManager* target;
        int id;
        const FileBytes* bytes;
    };
    const Case cases[] = {
        { "s.sng", &singles(), 7, &truncatedSingle },
        { "m.mul", &multis(), 8, &badTail },
        { "c.col", &singles(), 15, &liar },
        { "o.ssn", nullptr, 9, &oldSession },
        { "n.ssn", nullptr, 9, &newSession },
        { "x.set", nullptr, 17, &shortSettings },
        { "b.osc", &singles(), 0, &blockLie },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Taken again for each row, so a change is pinned to the file that caused it. The snapshot
        // doesn't cover the settings, hence the separate check of their name.
        const auto before = snapshot();
        const auto settingsName = processor().getSettings().getSettingsName();
        const auto text = load (c.target, { write (c.name, *c.bytes) }, c.id);
        EXPECT_TRUE (text.startsWith (c.name)) << text;
        EXPECT_EQ (before, snapshot());
        EXPECT_EQ (settingsName, processor().getSettings().getSettingsName());
    }

    EXPECT_TRUE (load (&singles(), { harness.folder().getChildFile ("missing.sng") }, 7).startsWith ("missing.sng - "));
}

TEST_F (FileReaderTest, SingleFilesAndDumpsGoToTheClipboardAsOneGroup)
{
    auto& clipboard = processor().getClipboardManager();
    // A folder whose name ends like a Single file: it must not become a program or leave a gap, so
    // object 2 of the group is the program from c.sng.
    auto folder = harness.folder().getChildFile ("folder.sng");
    folder.createDirectory();
    const juce::Array<juce::File> files { write ("a.sng", singleFile (500, program (1), "")), folder,
                                          write ("b.sng", singleFile (500, program (2), "")),
                                          write ("c.sng", singleFile (350, program (3), "")) };

    ASSERT_EQ (juce::String(), load (&clipboard, files, 7));
    auto* group = clipboard.getContainer (0);
    ASSERT_NE (nullptr, group);
    EXPECT_EQ (juce::String ("4 Single programs"), group->getName());
    ASSERT_EQ (3, group->getNumObjects());
    EXPECT_EQ (program (3), dataOf (*dynamic_cast<PX_SingleProgram*> (group->getObject (2))));

    juce::MemoryBlock syx;
    // Only the two 0x10 dumps become programs of the group; the 0x11 dump between them is passed
    // over.
    for (const auto& d : { dump (0x10, 1), dump (0x11, 2), dump (0x10, 3) })
        syx.append (d.getData(), d.getSize());
    ASSERT_EQ (juce::String(), load (&clipboard, { write ("two.syx", syx) }, 12));
    // Index 0 is now the group from the SysEx file, so the newest group comes first.
    EXPECT_EQ (juce::String ("2 Single programs"), clipboard.getContainer (0)->getName());
    EXPECT_EQ (2, clipboard.getContainer (0)->getNumObjects());

    // A Multi file and a block file are accepted for the clipboard and load nothing.
    ASSERT_EQ (juce::String(), load (&clipboard, { write ("m.mul", multiFile (500, 0, "")) }, 8));
    FileBytes block;
    block.i32 (500).u8 (0).i32 (0);
    ASSERT_EQ (juce::String(), load (&clipboard, { write ("b.osc", block) }, 0));
    // The two loads before these made two groups, at indices 0 and 1. Nothing at index 2 shows
    // that neither file added one.
    EXPECT_EQ (nullptr, clipboard.getContainer (2));
}
