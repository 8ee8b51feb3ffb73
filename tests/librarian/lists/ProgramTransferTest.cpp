/*
 * Checks how programs move between the Single list, the sixteen parts of a Multi and the
 * clipboard: which targets are written, which links change and what the undo histories record. A
 * fixture gives the parts recognisable data; the tests then choose source rows and a target, run
 * transfers and compare program bytes, names and history counts. The edit mode is shared state
 * that decides whether a program number addresses a Single's or a Multi's history, so the helpers
 * set it for a lookup and put it back to 0. An untouched program already counts one history entry,
 * so one recorded transfer makes two.
 */
#include "librarian/clipboard/ClipboardGroups.h"
#include "librarian/undo/RecordingAppManager.h"
#include "plugin/ApplicationManagerFixture.h"

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/clipboard/PX_ClipboardObjectContainer.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_ProgramTransfer.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/undo/PX_UndoCore.h"

namespace
{
    constexpr int transferMulti = 4;

    /** A name as programs hold it: padded to the ten characters of the name field. */
    juce::String padded (const char* name) { return juce::String (name).paddedRight (' ', 10); }

    struct TransferFixture : AppManagerFixture
    {
        TransferFixture()
        {
            manager().activateSingleProgram (0);
            manager().activateMultiProgram (transferMulti);

            // Part p is filled with 0x10 + p and named after its number, so part 4 holds 0x14
            // bytes and the name "Part 4". The distinct contents let a byte comparison tell which
            // part a Single was written from.
            for (int p = 0; p < 16; ++p)
                part (p).replaceDataBlock (namedBlock ("Part " + juce::String (p), (juce::uint8) (0x10 + p)), false);
        }

        // Builds a 256-byte program image: all bytes get the fill value, then bytes 240 to 249 are
        // overwritten with the name. A name shorter than ten characters is filled up with spaces
        // and a longer one is cut.
        static juce::MemoryBlock namedBlock (const juce::String& name, juce::uint8 fill)
        {
            juce::MemoryBlock b;
            b.setSize (256);
            b.fillWith (fill);
            for (int i = 0; i < 10; ++i)
                static_cast<char*> (b.getData())[240 + i] = i < name.length() ? (char) name[i] : ' ';
            return b;
        }

        // Each value becomes the half-open range from v to v + 1, which holds just that row.
        static juce::SparseSet<int> rows (std::initializer_list<int> values)
        {
            juce::SparseSet<int> set;
            for (auto v : values)
                set.addRange ({ v, v + 1 });
            return set;
        }

        // Copies the bytes out, so a snapshot taken before a transfer keeps the old contents when
        // the program changes.
        static Bytes data (const PX_Program& p)
        {
            juce::MemoryBlock b;
            p.getDataBlock (b);
            auto* d = static_cast<const juce::uint8*> (b.getData());
            return Bytes (d, d + b.getSize());
        }

        // Builds a new transfer object for each call, so whatever carries over from one transfer
        // to the next lives in the managers.
        PX_ProgramTransfer transfer() { return PX_ProgramTransfer (ifc(), manager()); }
        // clang-format off
        PX_SingleProgramManager& singles()  { return ifc().getSingleProgramManager(); }
        PX_MultipartManager& parts()        { return ifc().getMultipartManager(); }
        PX_ClipboardManager& clipboard()    { return ifc().getClipboardManager(); }
        PX_MultipartProgram& part (int p)   { return ifc().getMultipartProgram (p, transferMulti); }
        PX_SingleProgram& single (int s)    { return ifc().getSingleProgram (s); }
        PX_UndoCore& undo()                 { return ifc().getUndoCore(); }
        // clang-format on

        /** Newest undo text of a Single (mode 0) or of the Multi (mode 1). */
        juce::String newestText (int program, bool isMulti)
        {
            // Number 4 means Single 4 in mode 0 and Multi 4 in mode 1, so the mode must be set
            // before the lookup. Mode 0 is put back because the tests go on in it.
            manager().setEditMode (isMulti ? 1 : 0);
            auto text = undo().getDescription (program, 0);
            manager().setEditMode (0);
            return text;
        }

        int entries (int program, bool isMulti)
        {
            manager().setEditMode (isMulti ? 1 : 0);
            const int n = undo().getNumUndoActions (program);
            manager().setEditMode (0);
            return n;
        }

        /** A clipboard group of count Singles named "Clip 0".., selected as a whole. */
        void fillClipboard (int count)
        {
            auto* group = new PX_ClipboardObjectContainer ("Group");

            for (int i = 0; i < count; ++i)
                group->addAndTakeOwnership (new PX_SingleProgram (namedBlock ("Clip " + juce::String (i), (juce::uint8) (0x60 + i))));

            // A failed assertion leaves just this helper, not the calling test. Row 0 is the group
            // itself, so selecting it offers all its programs to a transfer.
            ASSERT_TRUE (clipboard().addToClipboard (group));
            clipboard().updateSearch();
            clipboard().setSelectedItems (rows ({ 0 }));
        }
    };
}

// Rows 1, 4 and 5 are not all adjacent, yet they fill the adjacent Singles 127, 128 and 129 in row
// order, and each part is then linked to the Single it was written to.
TEST (ProgramTransfer, MultipartRowsDroppedOnASingleRowWriteAndLinkAcrossTheBankBorder)
{
    TransferFixture f;
    f.parts().setSelectedItems (TransferFixture::rows ({ 1, 4, 5 }));
    f.singles().setDropTargetRow (127);

    f.transfer().copyToSingleManager (&f.parts());

    EXPECT_EQ (TransferFixture::data (f.single (127)), TransferFixture::data (f.part (1)));
    EXPECT_EQ (TransferFixture::data (f.single (128)), TransferFixture::data (f.part (4)));
    EXPECT_EQ (TransferFixture::data (f.single (129)), TransferFixture::data (f.part (5)));
    auto& m = f.ifc().getMultiProgram (transferMulti);
    // A link is stored as bank and number, with 128 Singles to a bank: Single 127 is bank 0,
    // number 127, and Single 128 is bank 1, number 0.
    EXPECT_EQ (m.getLinkedProgramBank (1), 0);
    EXPECT_EQ (m.getLinkedProgramId (1), 127);
    EXPECT_EQ (m.getLinkedProgramBank (4), 1);
    EXPECT_EQ (m.getLinkedProgramId (4), 0);
    EXPECT_EQ (m.getLinkedProgramBank (5), 1);
    EXPECT_EQ (m.getLinkedProgramId (5), 1);
    // The three link changes share one entry in the Multi's history, on top of the one it started
    // with.
    EXPECT_EQ (f.entries (transferMulti, true), 2);
    EXPECT_EQ (f.newestText (128, false), "Replaced with '" + f.part (4).getName() + "'");

    // Undo gives Single 128 its old data back.
    f.undo().performUndo (128, 1, false);
    EXPECT_NE (TransferFixture::data (f.single (128)), TransferFixture::data (f.part (4)));
}

// Single 1023 is the last one, bank 7, number 127 (7 * 128 + 127). Three parts dropped there leave
// room for part 1 alone.
TEST (ProgramTransfer, TargetsPastTheEndOfTheSingleListAreNotWritten)
{
    TransferFixture f;
    auto& m = f.ifc().getMultiProgram (transferMulti);
    // Part 4 gets a link that the drop would not produce, so an unwanted change to it shows up
    // below.
    m.setPartLinkedProgramBank (4, 2);
    m.setPartLinkedProgramId (4, 9);
    f.parts().setSelectedItems (TransferFixture::rows ({ 1, 4, 5 }));
    f.singles().setDropTargetRow (1023);

    f.transfer().copyToSingleManager (&f.parts());
    EXPECT_EQ (TransferFixture::data (f.single (1023)), TransferFixture::data (f.part (1)));
    EXPECT_EQ (m.getLinkedProgramBank (1), 7);
    EXPECT_EQ (m.getLinkedProgramId (1), 127);
    EXPECT_EQ (m.getLinkedProgramBank (4), 2) << "the part with no Single left keeps its link";
    EXPECT_EQ (m.getLinkedProgramId (4), 9);

    // Single 0 is watched because a row wrapped round at 1024 would land there. Parts and
    // clipboard are both tried as the source one row past the end.
    const auto before = TransferFixture::data (f.single (0));
    const int multiEntries = f.entries (transferMulti, true);
    f.singles().setDropTargetRow (1024);
    f.transfer().copyToSingleManager (&f.parts());
    f.fillClipboard (2);
    f.transfer().copyToSingleManager (&f.clipboard());
    EXPECT_EQ (f.entries (transferMulti, true), multiEntries) << "a row past the end writes nothing";
    EXPECT_EQ (f.entries (1023, false), 2);
    EXPECT_EQ (TransferFixture::data (f.single (0)), before);
}

// Which undo text each kind of transfer leaves, and on which history.
TEST (ProgramTransfer, EachTransferKindRecordsItsUndoText)
{
    // One transfer and the text it must leave. The expected text is a function because the block
    // copy texts contain a filter name that is read from the manager after the run; program and
    // isMulti choose the history to look in.
    struct Case
    {
        const char* what;
        std::function<void (TransferFixture&)> run;
        int program;
        bool isMulti;
        std::function<juce::String (TransferFixture&)> expected;
    };

    // Five programs pasted from row 13 reach rows 13, 14 and 15, hence "3 Parts". A text about one
    // part shows the row number as it is, so row 0 reads "Part 0", while the block copy case
    // switches to one-based numbers and reads "Part 1". Names from a clipboard block keep their
    // padding spaces; names given with setName appear without any.
    const std::vector<Case> cases {
        { "five clipboard programs into parts from part 14 (row 13)",
          [] (TransferFixture& f) { f.fillClipboard (5); f.parts().setSelectedItems (TransferFixture::rows ({ 13 })); f.transfer().copyToMultipartManager (&f.clipboard()); },
          transferMulti, true, [] (TransferFixture&) { return juce::String ("3 Parts replaced"); } },
        { "one clipboard program into part 1 names it zero-based",
          [] (TransferFixture& f) { f.fillClipboard (1); f.parts().setSelectedItems (TransferFixture::rows ({ 0 })); f.transfer().copyToMultipartManager (&f.clipboard()); },
          transferMulti, true, [] (TransferFixture&) { return "Part 0 replaced with '" + padded ("Clip 0") + "'"; } },
        { "one Single into part 3",
          [] (TransferFixture& f) { f.single (7).setName ("Seven"); f.singles().setSelectedItems (TransferFixture::rows ({ 7 })); f.parts().setSelectedItems (TransferFixture::rows ({ 2 })); f.transfer().copyToMultipartManager (&f.singles()); },
          transferMulti, true, [] (TransferFixture&) { return juce::String ("Part 2 replaced with 'Seven'"); } },
        { "one part linked to a Single",
          [] (TransferFixture& f) { f.parts().setSelectedItems (TransferFixture::rows ({ 6 })); f.singles().setDropTargetRow (40); f.transfer().copyToSingleManager (&f.parts()); },
          transferMulti, true, [] (TransferFixture&) { return juce::String ("Part6 - Link changed"); } },
        { "three parts linked to Singles",
          [] (TransferFixture& f) { f.parts().setSelectedItems (TransferFixture::rows ({ 1, 4, 5 })); f.singles().setDropTargetRow (40); f.transfer().copyToSingleManager (&f.parts()); },
          transferMulti, true, [] (TransferFixture&) { return juce::String ("3 Parts - Link changed"); } },
        { "a clipboard program pasted onto Single 12",
          [] (TransferFixture& f) { f.fillClipboard (1); f.singles().setDropTargetRow (12); f.transfer().copyToSingleManager (&f.clipboard()); },
          12, false, [] (TransferFixture&) { return "Replaced with '" + padded ("Clip 0") + "'"; } },
        { "a block copy into part 1 names it one-based",
          [] (TransferFixture& f) { f.manager().setEditMode (2); f.manager().setOneBasedMultipart (1); f.single (9).setName ("Nine"); f.singles().setBlockCopyRow (9); f.transfer().copyBlockToMultipart (&f.singles()); f.manager().setEditMode (0); },
          transferMulti, true, [] (TransferFixture& f) { return f.manager().getFileFilterName (f.manager().getActiveFileFilterId()) + " copied from 'Nine' to Part 1"; } },
        { "a block copy into the active Single",
          [] (TransferFixture& f) { f.single (9).setName ("Nine"); f.singles().setBlockCopyRow (9); f.transfer().copyBlockToSingleProgram (&f.singles()); },
          0, false, [] (TransferFixture& f) { const int page = f.manager().getActiveEditPage (0); return f.manager().getFileFilterName (f.manager().getFileFilterForEditPageId (page)) + " copied from 'Nine'"; } },
    };

    for (const auto& c : cases)
    {
        // A new fixture per case keeps earlier histories and selections out of the count. Exactly
        // one more entry is demanded, so a transfer over several parts must be recorded as one
        // step.
        TransferFixture f;
        const int before = f.entries (c.program, c.isMulti);
        c.run (f);
        EXPECT_EQ (f.entries (c.program, c.isMulti), before + 1) << c.what;
        EXPECT_EQ (f.newestText (c.program, c.isMulti), c.expected (f)) << c.what;
    }
}

// Clip 0, 1 and 2 go to parts 13, 14 and 15, and the last two programs find no part. Part 12 is
// read to see that nothing was written ahead of the selected row.
TEST (ProgramTransfer, PastingIntoPartsStopsAtThePartCountAndUndoRestoresThem)
{
    TransferFixture f;
    const auto part13 = TransferFixture::data (f.part (13));
    f.fillClipboard (5);
    f.parts().setSelectedItems (TransferFixture::rows ({ 13 }));

    f.transfer().copyToMultipartManager (&f.clipboard());
    EXPECT_EQ (f.part (13).getName(), padded ("Clip 0"));
    EXPECT_EQ (f.part (15).getName(), padded ("Clip 2"));
    EXPECT_EQ (f.part (12).getName(), padded ("Part 12"));

    // The paste was recorded on the Multi, so the undo has to run in mode 1; in mode 0 the number
    // 4 would mean Single 4.
    f.manager().setEditMode (1);
    f.undo().performUndo (transferMulti, 1, false);
    f.manager().setEditMode (0);
    EXPECT_EQ (TransferFixture::data (f.part (13)), part13);
}

// The selection has a gap between 3 and 8, but the group keeps row order without holes, so index 2
// is Single 8.
TEST (ProgramTransfer, SinglesCopiedToTheClipboardMakeOneOpenGroupFirst)
{
    TransferFixture f;
    f.singles().setSelectedItems (TransferFixture::rows ({ 2, 3, 8, 9 }));
    f.transfer().copySingleProgramToClipboard (&f.singles());

    ASSERT_EQ (clipboardGroups::count (f.clipboard()), 1);
    auto* group = f.clipboard().getContainer (0);
    EXPECT_EQ (group->getName(), PX_ClipboardObjectContainer::singleProgram.replace ("NO", "4"));
    EXPECT_EQ (group->getNumObjects(), 4);
    EXPECT_TRUE (group->isOpen());
    EXPECT_EQ (group->getObject (2)->getName(), f.single (8).getName());
    EXPECT_EQ (f.entries (2, false), 1) << "copying records nothing";
}

TEST (ProgramTransfer, ABlockCopyChangesOnlyTheBytesOfTheActivePage)
{
    TransferFixture f;
    const auto& controls = f.ifc().getControls();
    const int page = controls.getSingleParamCtrlProperties (f.vstIndex (40, 0, 0)).editPageId;
    f.manager().setActiveEditPage (0, page);
    // The source is 0x77 throughout except for its name bytes, so a copied byte is recognisable,
    // and the name "Source" would appear in Single 0 if name bytes were copied too.
    f.single (9).replaceDataBlock (TransferFixture::namedBlock ("Source", 0x77), false);
    const auto before = TransferFixture::data (f.single (0));
    const auto name = f.single (0).getName();

    f.singles().setBlockCopyRow (9);
    f.transfer().copyBlockToSingleProgram (&f.singles());
    const auto after = TransferFixture::data (f.single (0));

    // Marks the data bytes whose control belongs to the page. Bytes that no control maps to stay
    // false and must be unchanged.
    std::vector<bool> onPage (after.size(), false);
    for (int i = 0; i < controls.numSingleControls; ++i)
        if (controls.getSingleParamCtrlProperties (i).editPageId == page)
            onPage[controls.getSingleParamCtrlProperties (i).getIndex()] = true;

    int changed = 0;
    for (size_t b = 0; b < after.size(); ++b)
    {
        EXPECT_EQ (after[b], onPage[b] ? 0x77 : before[b]) << "byte " << b;
        changed += onPage[b] ? 1 : 0;
    }

    // changed counts the bytes of the page, whether or not their value differed before. With an
    // empty page the loop above would pass without having tested a copy.
    EXPECT_GT (changed, 0);
    EXPECT_EQ (f.single (0).getName(), name);
}

// The transfers get a list of the wrong kind, or null, and must return without writing a program,
// recording an entry or filling the clipboard.
TEST (ProgramTransfer, WrongSourcesAndTheMultiModeDoNothing)
{
    TransferFixture f;
    const auto single0 = TransferFixture::data (f.single (0));
    const auto part0 = TransferFixture::data (f.part (0));
    auto& multis = f.ifc().getMultiProgramManager();

    f.transfer().copySingleProgramToClipboard (&multis);
    f.transfer().copyToSingleManager (&f.singles());
    f.transfer().copyToMultipartManager (&f.parts());
    f.transfer().copyBlockToSingleProgram (&f.parts());
    f.transfer().copyBlockToMultipart (&f.clipboard());
    f.transfer().copyToSingleManager (nullptr);

    f.manager().setEditMode (1);
    f.singles().performBlockCopyOperation (9);
    f.manager().setEditMode (0);

    EXPECT_EQ (clipboardGroups::count (f.clipboard()), 0);
    EXPECT_EQ (TransferFixture::data (f.single (0)), single0);
    EXPECT_EQ (TransferFixture::data (f.part (0)), part0);
    EXPECT_EQ (f.entries (0, false), 1);
    EXPECT_EQ (f.entries (transferMulti, true), 1);
}

// With no active Multi a paste would land in a Multi the user never chose.
TEST (ProgramTransfer, PastingIntoPartsWithoutAnActiveMultiWritesNothingAndSaysWhy)
{
    TransferFixture f;
    // The wrapper reports -1 as the active Multi while the fixture's own manager still has Multi
    // 4. The transfer below is therefore built with the wrapper instead of through transfer().
    RecordingAppManager app (f.manager());
    app.activeMulti = -1;
    f.fillClipboard (2);
    // Multi 0 is the one compared, since -1 mistaken for the first Multi would write there.
    const auto part0 = TransferFixture::data (f.ifc().getMultipartProgram (0, 0));
    juce::StringArray drained;
    // Messages already waiting are read first, so the text found later comes from the paste.
    f.ifc().getSettings().getErrorMessages (drained);

    PX_ProgramTransfer (f.ifc(), app).copyToMultipartManager (&f.clipboard());

    EXPECT_EQ (TransferFixture::data (f.ifc().getMultipartProgram (0, 0)), part0);
    juce::StringArray errors;
    ASSERT_TRUE (f.ifc().getSettings().getErrorMessages (errors));
    EXPECT_TRUE (errors.joinIntoString (" ").contains ("No Multi is active"));
}
