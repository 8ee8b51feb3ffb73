// The Defineables page: its three modes and what they show, the settings messages to the
// simulated synthesizer, the program destinations in the Multi modes, compare mode and the
// exported Defineables file.

#include "pages/PageFixture.h"

#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "pages/edit/HL_EditPage_Globals.h"
#include "support/JobReports.h"
#include "support/SimulatedSynth.h"

namespace
{
    // An id the page does not have counts as hidden, so the helper needs no check by its callers.
    // It takes an int so that computed ids such as 190 + d need no cast at the call.
    bool shown (HL_EditPage& page, int control)
    {
        auto* c = page.findControl ((unsigned short) control);
        return c != nullptr && c->isSliderOrSubControlVisible();
    }

    // Turns a control as a user does: the MIDI value is converted to the control's own scale and
    // the notification is synchronous, so listeners have run on return. A failed ASSERT_NE leaves
    // only this helper; the calling test goes on.
    void choose (HL_EditPage& page, int control, int midiValue)
    {
        auto* c = page.findControl ((unsigned short) control);
        ASSERT_NE (c, nullptr);
        c->setValue (c->convertToDoubleValue (midiValue), juce::sendNotificationSync);
    }

    /** (single, global, midi) shown for Definable 1 or 2. */
    std::tuple<bool, bool, bool> faces (HL_EditPage& page, int definable)
    {
        // The ids of the two Definables lie next to each other: Definable 1 reads 190, 112 and
        // 114, Definable 2 reads 191, 113 and 115.
        const int d = definable - 1;
        return { shown (page, 190 + d), shown (page, 112 + d), shown (page, 114 + d) };
    }
}

TEST (DefineablesPage, ModesShowWhatTheyUseAndReachTheSynthesizer)
{
    PageFixture f;
    SimulatedSynth synth { f.harness.midi(), ProcessorHarness::synthPortName, ProcessorHarness::synthPortName, 0 };
    auto page = f.makePage<HL_EditPage_Globals>();
    // The change message is delivered by the message loop, not by this call, so the page has seen
    // it only after the pumping.
    f.ifc().getSettings().sendChangeMessage();
    ProcessorHarness::pump (5);
    EXPECT_EQ (faces (*page, 1), std::make_tuple (true, true, false));

    struct Case
    {
        int definable, mode;
        std::tuple<bool, bool, bool> expected;
    };
    // Definable 1 starts with the faces of mode 0. Going through 2, 1 and 0 therefore changes its
    // faces at every step and ends where it began, which the check after the loop relies on.
    const Case cases[] = {
        { 1, 2, { false, false, true } },
        { 1, 1, { false, true, false } },
        { 1, 0, { true, true, false } },
        { 2, 2, { false, false, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.definable) + " mode " + juce::String (c.mode));
        // The log already holds earlier messages. Its size is taken before the choice, so the wait
        // below can end only with a new one.
        const auto before = synth.getParameterLog().size();
        choose (*page, 109 + c.definable, c.mode);
        EXPECT_EQ (faces (*page, c.definable), c.expected);
        EXPECT_EQ (c.definable == 1 ? f.ifc().getSettings().getDef1Mode() : f.ifc().getSettings().getDef2Mode(), c.mode);

        ASSERT_TRUE (synth.waitForParameterLog (before + 1));
        const auto last = VirtualMidiRecorder::bytesOf (synth.getParameterLog().back());
        // The last byte of the message is left out and the four before it are compared. The case {
        // 1, 2 } must give 0x72, 0x40, 110, 2: the id of the mode control, then the mode.
        EXPECT_EQ (std::vector<int> (last.end() - 5, last.end() - 1), (std::vector<int> { 0x72, 0x40, 109 + c.definable, c.mode }));
    }
    EXPECT_EQ (faces (*page, 1), std::make_tuple (true, true, false));   // Definable 2 left Definable 1 alone

    // global destination and MIDI controller go to the record and out as settings messages
    const auto before = synth.getParameterLog().size();
    // One control of each Definable is used, 112 for the first and 115 for the second. The order
    // counts, since the log's last message is expected to be that of 115.
    choose (*page, 112, 40);
    choose (*page, 115, 99);
    EXPECT_EQ (f.ifc().getSettings().getDef1Global(), 40);
    EXPECT_EQ (f.ifc().getSettings().getDef2Midi(), 99);
    // Waiting for two more messages keeps back() from being the one for 112.
    ASSERT_TRUE (synth.waitForParameterLog (before + 2));
    const auto last = VirtualMidiRecorder::bytesOf (synth.getParameterLog().back());
    EXPECT_EQ (std::vector<int> (last.end() - 5, last.end() - 1), (std::vector<int> { 0x72, 0x40, 115, 99 }));
}

TEST (DefineablesPage, ASettingsChangeFromOutsideUpdatesModesAndFaces)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_Globals>();
    auto& settings = f.ifc().getSettings();

    // The values go straight into the settings, past the page's controls, and the two modes differ
    // so that a mix-up of the Definables would show in the faces.
    settings.setDef1Mode (2);
    settings.setDef2Mode (1);
    settings.setDef2Global (17);
    settings.sendChangeMessage();
    ProcessorHarness::pump (5);

    EXPECT_EQ (page->findControl (110)->getMidiValue(), 2);
    EXPECT_EQ (page->findControl (113)->getMidiValue(), 17);
    EXPECT_EQ (faces (*page, 1), std::make_tuple (false, false, true));
    EXPECT_EQ (faces (*page, 2), std::make_tuple (false, true, false));
}

TEST (DefineablesPage, MultiModeShowsAndSetsTheActivePartsDestinations)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_Globals>();
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);
    // The part is chosen after the switch to the Multi. The assertion below guards the rest of the
    // test, whose parameter indices are all built for part 5.
    f.manager().setOneBasedMultipart (5);
    ASSERT_EQ (f.manager().getOneBasedMultipart(), 5);

    const auto part5 = f.vstIndex (190, 5, 0);
    f.set (part5, 33, 0);
    ASSERT_TRUE (f.waitForValue (part5, 33));
    page->update();
    EXPECT_EQ (page->findControl (190)->getMidiValue(), 33);

    // The other direction: 190 was read from the part into the page, 191 goes from the page to the
    // part's parameter.
    choose (*page, 191, 12);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (191, 5, 0), 12));
    f.settle();

    // The file takes its program values from the active part here, so it holds 33 and 12 as set
    // for part 5.
    const auto d = page->collectDefineablesFile();
    EXPECT_EQ (d.def1Value, 33);
    EXPECT_EQ (d.def2Value, 12);
}

TEST (DefineablesPage, OnlyAProgramDestinationInUseTakesPartInComparing)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_Globals>();
    auto& settings = f.ifc().getSettings();
    page->boolMessageCallback (true);

    auto* single = page->findControl (190);
    // Of these three controls only the program destination compares. The mode (110) and the global
    // destination (112) are kept in the settings, not in the program.
    EXPECT_TRUE (single->isComparing());
    EXPECT_FALSE (page->findControl (110)->isComparing());
    EXPECT_FALSE (page->findControl (112)->isComparing());

    // The reference is placed relative to the current value, so the two differ whatever the
    // program starts with.
    single->setReferenceValue (single->getValue() + 3);
    EXPECT_TRUE (page->getProgramCompareResult());

    settings.setDef1Mode (1);   // "Global": the program destination is not used
    // The reference still differs by 3, so only the mode can make the result false. It is expected
    // at once, without pumping the message loop.
    EXPECT_FALSE (page->getProgramCompareResult());

    settings.setDef1Mode (0);
    // NaN is unequal to every number, yet a test such as "distance greater than a limit" is false
    // for it. It has to count as a difference all the same.
    single->setReferenceValue (std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE (page->getProgramCompareResult());

    page->boolMessageCallback (false);
    EXPECT_FALSE (single->isComparing());
    // The reference is still NaN and the mode still 0, so the result is false because compare mode
    // has ended, not because the values agree.
    EXPECT_FALSE (page->getProgramCompareResult());
}

TEST (DefineablesPage, ExportedFileIsLittleEndianAndLoadsBackEqual)
{
    PageFixture f;
    auto page = f.makePage<HL_EditPage_Globals>();
    auto& settings = f.ifc().getSettings();

    // The nonzero values all differ except for small mode numbers, so a field written to the wrong
    // place shows up in the list below.
    choose (*page, 110, 2);
    choose (*page, 114, 101);
    choose (*page, 111, 1);
    choose (*page, 113, 77);
    choose (*page, 190, 55);
    choose (*page, 191, 6);
    ASSERT_TRUE (f.waitForValue (f.vstIndex (191, 0, 0), 6));

    const auto d = page->collectDefineablesFile();
    const auto bytes = PX_FileWriteFormat::writeDefineablesFile (d);
    ASSERT_EQ (bytes.getSize(), PX_SmallFileFormat::defineablesSize);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    // After the leading 500 come mode, program value, global destination and MIDI controller,
    // first for Definable 1 (2, 55, 0, 101), then for Definable 2 (1, 6, 77, 0). The zeros are the
    // two controls not chosen above, 112 and 115.
    const juce::uint32 expected[] = { 500, 2, 55, 0, 101, 1, 6, 77, 0 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (b + 4 * i), expected[i]) << i;
    // 500 is 0x01F4, so the low byte 0xF4 comes first. This checks the byte order without the
    // conversion helper.
    EXPECT_EQ (b[0], 0xF4);

    // change everything, then load the file back through the reader
    choose (*page, 110, 0);
    choose (*page, 111, 0);
    choose (*page, 114, 0);
    choose (*page, 113, 0);
    choose (*page, 190, 1);
    choose (*page, 191, 1);
    // The changes must be through before the job starts, or a late 1 for control 190 or 191 could
    // replace a loaded value.
    f.settle();

    const auto file = f.harness.folder().getChildFile ("mine.def");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    auto& reader = f.ifc().getFileReader();
    // The listener is in place before the job is started, so its end cannot be missed.
    JobReports reads (reader);
    reader.createAndAddFileReadJob (nullptr, { file }, 10);
    reader.startDefineablesReadJob();
    // The job sets the settings one after the other on its own thread: its end, not the
    // first of them, says that all are there.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return reads.allDone > 0; }));
    ASSERT_TRUE (reads.failed.empty());
    EXPECT_EQ (settings.getDef1Mode(), 2);
    // The program destinations arrive as parameter values, so they are waited for separately from
    // the settings.
    ASSERT_TRUE (f.waitForValue (f.vstIndex (191, 0, 0), 6));
    ProcessorHarness::pump (5);
    page->update();

    EXPECT_EQ (page->collectDefineablesFile().def1Value, 55);
    const auto again = PX_FileWriteFormat::writeDefineablesFile (page->collectDefineablesFile());
    // Comparing all bytes also covers the fields not checked singly, such as the controller 101 of
    // Definable 1.
    EXPECT_EQ (again, bytes);
    EXPECT_EQ (faces (*page, 1), std::make_tuple (false, false, true));
    EXPECT_EQ (page->findControl (113)->getMidiValue(), 77);
}
