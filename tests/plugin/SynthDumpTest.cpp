// Received program dumps of every kind against the simulated synthesizer: which program each
// replaces, what is refused, and that a dump never reaches outside its program block.

#include "ApplicationManagerFixture.h"

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "midi/PX_MidiInput.h"
#include "support/JobReports.h"
#include "support/SimulatedSynth.h"
#include "support/TestControls.h"

namespace
{
    using Bytes = std::vector<juce::uint8>;
    using testControls::cutoff;

    /** Single 0 and Multi 0 active; the simulated synthesizer sits on the data ports. */
    struct DumpFixture : AppManagerFixture
    {
        // Runs after the synth member has been built, because members are constructed before the
        // constructor's body. The simulated synthesizer is therefore already there when the data
        // output and input are opened under its port name. Waiting for the setup at the end keeps
        // that traffic out of what a test does next.
        DumpFixture()
        {
            manager().activateSingleProgram (0);
            manager().activateMultiProgram (0);
            auto& devices = ifc().getMidiDeviceManager();
            manager().openDataMidiOutput (devices.getOutputId (ProcessorHarness::synthPortName), false, 0);
            manager().openDataMidiInput (devices.getInputId (ProcessorHarness::synthPortName), 0);
            dataInput = devices.getInput (devices.getInputId (ProcessorHarness::synthPortName));
            EXPECT_TRUE (waitForSetupSent());
        }

        /** A program block named at the kind's name position, filled with fill, followed by
            extra bytes of a different value (a later generation's longer dump). */
        static Bytes block (bool multi, const char* name, juce::uint8 fill, int extra = 0)
        {
            // The 256 bytes all hold fill except the ten name characters, so a test can compare
            // the whole block or read one parameter and expect fill. The name sits at bytes 4 to
            // 13 in a Multi and 240 to 249 in a Single.
            Bytes b (256, fill);
            const int namePos = multi ? 4 : 240;
            const auto nameLength = (int) std::strlen (name);
            // Exactly ten characters are written: a shorter name is padded with spaces, a longer
            // one is cut.
            for (int i = 0; i < 10; ++i)
                b[(size_t) (namePos + i)] = i < nameLength ? (juce::uint8) name[i] : (juce::uint8) ' ';
            // 0x7E differs from every fill used here, so a tail byte that got into a program would
            // show up in a comparison.
            b.insert (b.end(), (size_t) extra, (juce::uint8) 0x7E);
            return b;
        }

        // Hands the message straight to the manager as if it had come in on the data input,
        // without passing through a port. Most tests can therefore check the result on the next
        // line without pumping.
        void receive (const juce::MidiMessage& m)
        {
            manager().handleMidiInputMessages (dataInput, m);
        }

        static Bytes dataOf (const PX_Program& program)
        {
            juce::MemoryBlock mb;
            program.getDataBlock (mb);
            auto* p = static_cast<const juce::uint8*> (mb.getData());
            return Bytes (p, p + mb.getSize());
        }

        /** A checksummed dump frame holding exactly the given data bytes. */
        static juce::MidiMessage dump (int type, int bank, int program, const Bytes& data)
        {
            // The three header bytes come before the data. makeFrame adds eight more bytes around
            // them: 256 data bytes give 3 + 256 + 8 = 267, and 513 give 524.
            Bytes body { (juce::uint8) type, (juce::uint8) bank, (juce::uint8) program };
            body.insert (body.end(), data.begin(), data.end());
            return SimulatedSynth::makeFrame (0, body, true);
        }

        // An empty string means that no error message was recorded.
        juce::String errors()
        {
            juce::StringArray list;
            ifc().getSettings().getErrorMessages (list);
            return list.joinIntoString ("\n");
        }

        PX_MidiInput* dataInput = nullptr;
        SimulatedSynth synth { harness.midi(), ProcessorHarness::synthPortName, ProcessorHarness::synthPortName, 0 };
    };
}

TEST (SynthDump, EachKindOfDumpReplacesItsTargetWithTheFirst256DataBytes)
{
    struct Case
    {
        const char* name;
        int type, bank, program, extra;
        // Expected target: exactly one of the three is an index, the other two are -1. In the
        // dump, stored banks count from 1, so bank 3, program 12 is Single (3 - 1) * 128 + 12 =
        // 268, and bank 8, program 127 is Single 1023. Bank 0 addresses edit buffers instead: 0x40
        // lands in Single 0 and program 3 in part index 3 of Multi 0, the programs the fixture
        // activated.
        int single, multi, part;
    };
    const Case cases[] = {
        // clang-format off
        { "Single bank C, 267 bytes",          0x10, 3, 12, 0,   2 * 128 + 12, -1, -1 },
        { "Single bank H, 524 bytes",          0x10, 8, 127, 257, 1023, -1, -1 },
        { "Single edit buffer, 524 bytes",     0x10, 0, 0x40, 257, 0, -1, -1 },
        { "Single into part 4 of the Multi",   0x10, 0, 3, 257, -1, -1, 3 },
        { "Multi bank 1, 524 bytes",           0x11, 1, 6, 257, -1, 6, -1 },
        { "Multi edit buffer",                 0x11, 0, 0, 0,   -1, 0, -1 },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new fixture for each row, so that an edit state or error from one dump can't make the
        // next row pass or fail.
        DumpFixture f;
        const bool multi = c.type == 0x11;
        const auto data = DumpFixture::block (multi, "Dumped  Ok", 0x21, c.extra);
        const auto message = DumpFixture::dump (c.type, c.bank, c.program, data);
        // Guards the row itself: the frame must have the length its name promises before the
        // result means anything.
        ASSERT_EQ (message.getRawDataSize(), c.extra > 0 ? 524 : 267);

        f.receive (message);

        // The casts to the common base give all branches of the conditional one type.
        const PX_Program& target = c.single >= 0  ? static_cast<const PX_Program&> (f.ifc().getSingleProgram (c.single))
                                   : c.multi >= 0 ? static_cast<const PX_Program&> (f.ifc().getMultiProgram (c.multi))
                                                  : static_cast<const PX_Program&> (f.ifc().getMultipartProgram (c.part, 0));
        // The comparison covers size as well as content, so a program that grew to take the 257
        // extra bytes would fail here too.
        EXPECT_EQ (DumpFixture::dataOf (target), Bytes (data.begin(), data.begin() + 256));
        // The two spaces inside the name must survive; only a name read without collapsing blanks
        // matches.
        EXPECT_EQ (target.getName(), "Dumped  Ok");
        EXPECT_EQ (target.getEditState(), 2);
        EXPECT_EQ (f.errors(), juce::String());
    }
}

TEST (SynthDump, RefusedDumpsChangeNothingAndSayWhy)
{
    struct Case
    {
        const char* name;
        Bytes raw;
        const char* error;
    };

    auto wrongSum = VirtualMidiRecorder::bytesOf (DumpFixture::dump (0x10, 8, 127, DumpFixture::block (false, "Bad  Sum", 1, 257)));
    // Flips one bit of the byte before the frame's end marker, which is the checksum. The value
    // stays below 0x80, so the message is still well-formed SysEx and only the sum is wrong.
    wrongSum[wrongSum.size() - 2] ^= 0x01;

    const Case cases[] = {
        { "bank past H", VirtualMidiRecorder::bytesOf (DumpFixture::dump (0x10, 9, 127, DumpFixture::block (false, "Beyond H", 3))), "no such bank" },
        { "bank 127", VirtualMidiRecorder::bytesOf (DumpFixture::dump (0x10, 127, 127, DumpFixture::block (false, "Beyond H", 3))), "no such bank" },
        { "wrong checksum on a 524-byte dump", wrongSum, "checksum" },
        { "255 data bytes", VirtualMidiRecorder::bytesOf (DumpFixture::dump (0x10, 8, 127, Bytes (255, 4))), "incomplete" },
        { "Multi of 100 data bytes", VirtualMidiRecorder::bytesOf (DumpFixture::dump (0x11, 1, 5, Bytes (100, 4))), "incomplete" },
        // Between the 16 part buffers and the Single edit buffer: no buffer, and not stored Single A016.
        { "bank 0, program 16", VirtualMidiRecorder::bytesOf (DumpFixture::dump (0x10, 0, 16, DumpFixture::block (false, "Nowhere!!!", 5))), "no such edit buffer" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DumpFixture f;
        const auto& singles = f.ifc().getSingleProgs();
        // Every Single is recorded, not just the addressed one, because a wrongly computed index
        // could write anywhere. Bank 9, program 127 would work out as 8 * 128 + 127 = 1151, beyond
        // the last Single of bank H, 1023.
        std::vector<Bytes> singlesBefore;
        for (size_t i = 0; i < singles.size(); ++i)
            singlesBefore.push_back (DumpFixture::dataOf (f.ifc().getSingleProgram ((int) i)));
        // Multi 5 is the one that the short Multi dump (bank 1, program 5) addresses.
        const auto multi5 = DumpFixture::dataOf (f.ifc().getMultiProgram (5));
        const auto undoSteps = f.ifc().getUndoCore().getNumUndoActions (16);

        f.receive (juce::MidiMessage (c.raw.data(), (int) c.raw.size()));

        for (size_t i = 0; i < singles.size(); ++i)
        {
            EXPECT_EQ (DumpFixture::dataOf (f.ifc().getSingleProgram ((int) i)), singlesBefore[i]) << "Single " << i;
            EXPECT_EQ (f.ifc().getSingleProgram ((int) i).getEditState(), 0) << "Single " << i;
        }
        // A refused dump must not leave an undo step behind either, or the user's next undo would
        // appear to do nothing.
        EXPECT_EQ (f.ifc().getUndoCore().getNumUndoActions (16), undoSteps);
        EXPECT_EQ (DumpFixture::dataOf (f.ifc().getMultiProgram (5)), multi5);
        // The row holds only a fragment of the message, so the wording around it may change.
        EXPECT_TRUE (f.errors().contains (c.error));
    }
}

TEST (SynthDump, EditBufferDumpsGoToTheFirstSelectedRow)
{
    DumpFixture f;
    // The ranges exclude their end, so rows 40, 41 and 12 are selected. Row 12 is added last on
    // purpose: the set keeps its ranges sorted, and "first" means the lowest row, not the one
    // added first.
    juce::SparseSet<int> selection;
    selection.addRange ({ 40, 42 });
    selection.addRange ({ 12, 13 });
    f.ifc().getSingleProgramManager().setSelectedItems (selection);
    f.ifc().getMultiProgramManager().setSelectedItems (selection);

    f.receive (DumpFixture::dump (0x10, 0, 0x40, DumpFixture::block (false, "To Row 12!", 9)));
    f.receive (DumpFixture::dump (0x11, 0, 0, DumpFixture::block (true, "Multi 12!!", 9)));

    EXPECT_EQ (f.ifc().getSingleProgram (12).getName(), "To Row 12!");
    EXPECT_EQ (f.ifc().getMultiProgram (12).getName(), "Multi 12!!");
    // Single 0 was activated by the fixture, so this tells the selected row apart from the active
    // program.
    EXPECT_NE (f.ifc().getSingleProgram (0).getName(), "To Row 12!");

    int index = -1;
    juce::String name, confirmation;
    // The memory block copies the 256 bytes, so the temporary vector may go away at the end of
    // this statement.
    juce::MemoryBlock data (DumpFixture::block (false, "To Row 12!", 9).data(), 256);
    // Asks directly for the target that the dumps above were given: index and confirmation are
    // filled in by the call. Index 12 is reported as bank letter A and the three-digit number 012.
    f.manager().getTargetSingleProgramFromSysExDump (0, 0x40, index, name, confirmation, data);
    EXPECT_EQ (index, 12);
    EXPECT_EQ (confirmation, "Singleprogram A012: 'To Row 12!' downloaded...");
}

TEST (SynthDump, ADownloadedEditBufferIsConfirmedAndStoredInTheSelectedSingle)
{
    DumpFixture f;
    f.ifc().getSysexDumpManager().setConfimationTimeout (SimulatedSynth::answerArrivesWithinMs);
    // The synthesizer's edit buffer holds 513 bytes, so the download also goes through the longer
    // form of the dump.
    f.synth.setSingle (0, 0x40, DumpFixture::block (false, "Edit Buf!!", 0x33, 257));

    juce::SparseSet<int> selection;
    selection.addRange ({ 77, 78 });
    auto& singles = f.ifc().getSingleProgramManager();
    singles.setSelectedItems (selection);
    // Set up before the jobs are added and started, so that no report can come before there is
    // something to collect it.
    JobReports reports (f.ifc().getSysexDumpManager().getJobThread());
    f.ifc().getSysexDumpManager().addProgramDownloadJobs (&singles, singles.getSelectedItems(), true);
    f.ifc().getSysexDumpManager().startProgramDownloadJobs (false);

    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (77).getName() == "Edit Buf!!"; }));
    EXPECT_EQ (f.ifc().getSingleProgram (77).getParameter (cutoff), 0x33);
    // The program's new name shows up before the job has necessarily ended. Counting requests and
    // reports has to wait for the end of all jobs and for the synthesizer to be drained, or a late
    // retry would be missed.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reports.allDone > 0; }));
    ASSERT_TRUE (f.drainSynth());

    // The confirmation ends the job without retries: one request, one report, and that the
    // confirmation's.
    EXPECT_EQ (f.synth.getRequests().size(), 1u);
    ASSERT_EQ (reports.done.size(), 1u);
    EXPECT_EQ (reports.done[0].getText(), "Singleprogram A077: 'Edit Buf!!' downloaded...");
    EXPECT_TRUE (reports.failed.empty());
}

TEST (SynthDump, ReceivedDumpsAreUndoneAsOneStep)
{
    DumpFixture f;
    auto& undo = f.ifc().getUndoCore();

    // A Single (edit mode 0: the Single's own history).
    const auto singleBefore = DumpFixture::dataOf (f.ifc().getSingleProgram (300));
    // Single 300 lies in bank C, which starts at index 256, so the dump addresses bank 3, program
    // 44.
    f.receive (DumpFixture::dump (0x10, 3, 300 - 256, DumpFixture::block (false, "Undo Me!!!", 0x11)));
    ASSERT_EQ (f.ifc().getSingleProgram (300).getName(), "Undo Me!!!");
    EXPECT_TRUE (undo.getDescription (300, 0).contains ("Undo Me!!!"));
    // A single step has to bring back all 256 bytes, not just the name or one parameter.
    undo.performUndo (300, 1, true);
    EXPECT_EQ (DumpFixture::dataOf (f.ifc().getSingleProgram (300)), singleBefore);

    // A Multi with its refilled parts (Multi histories in edit modes 1 and 2).
    f.manager().setEditMode (1);
    const auto multiBefore = DumpFixture::dataOf (f.ifc().getMultiProgram (4));
    const auto partBefore = DumpFixture::dataOf (f.ifc().getMultipartProgram (0, 4));
    auto multiData = DumpFixture::block (true, "Undo Multi", 0x00);
    // Inside the Multi's data the bank counts from 0, so 2 is bank C, whereas the header of a
    // Single dump calls the same bank 3.
    multiData[32] = 2; // part 1 names bank C ...
    multiData[48] = 9; // ... program 9
    // Must come before the dump: receiving the Multi refills part 1 from Single 2 * 128 + 9 = 265,
    // and the value 0x44 proves where the part's data came from.
    f.ifc().getSingleProgram (2 * 128 + 9).fillProgramDataBlock (0x44);
    f.receive (DumpFixture::dump (0x11, 1, 4, multiData));
    ASSERT_EQ (f.ifc().getMultiProgram (4).getName(), "Undo Multi");
    ASSERT_EQ (f.ifc().getMultipartProgram (0, 4).getParameter (cutoff), 0x44);

    // The same one step must take back both the Multi and the part that was refilled along with
    // it.
    undo.performUndo (4, 1, true);
    EXPECT_EQ (DumpFixture::dataOf (f.ifc().getMultiProgram (4)), multiBefore);
    EXPECT_EQ (DumpFixture::dataOf (f.ifc().getMultipartProgram (0, 4)), partBefore);
}

TEST (SynthDump, BankSelectAndProgramChangeFromTheSynthesizerActivateTheModesList)
{
    struct Case
    {
        // The last two are the programs expected to be active afterwards. Banks count from 0 here:
        // bank 2, number 5 is Single 2 * 128 + 5 = 261, and bank 9 is held at 7, giving 7 * 128 +
        // 127 = 1023. In modes 1 and 2 the number picks the Multi, and Single 0 stays active.
        int editMode, bank, number, single, multi;
    };
    const Case cases[] = {
        // clang-format off
        { 0, 2, 5,   261, 0 },
        { 0, 9, 127, 1023, 0 }, // the bank is clamped by the store's index rule
        { 1, 0, 5,   0, 5 },
        { 2, 0, 77,  0, 77 },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.editMode) + " " + juce::String (c.bank) + "/" + juce::String (c.number));
        DumpFixture f;
        f.manager().setEditMode (c.editMode);
        // Controller 0 is the MIDI bank select. It has to precede the program change, which
        // carries only a number from 0 to 127 and takes effect in the bank chosen before it.
        f.receive (juce::MidiMessage::controllerEvent (1, 0, c.bank));
        f.receive (juce::MidiMessage::programChange (1, c.number));

        // Both ids are checked together, so a message that also moved the other mode's list would
        // fail the row. The activation is given time to arrive through the message loop.
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
            return f.manager().getActiveSingleProgramId() == c.single && f.manager().getActiveMultiProgramId() == c.multi;
        }));
    }
}
