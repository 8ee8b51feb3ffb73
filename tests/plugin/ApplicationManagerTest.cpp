/*
 * Checks the manager's editing state, its lookup tables, the conversion between host, MIDI and
 * shown values, and what edit mode, tempo and session name changes cause. The edit mode alters
 * what several getters return, so its place in a test matters. Program and tempo changes reach the
 * stored values with a delay, so the tests wait for a value before reading it back. One last test
 * runs a second thread against the session name.
 */
#include "ApplicationManagerFixture.h"

#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"

#include <atomic>
#include <thread>

TEST (ApplicationManager, FreshManagerHoldsTheInitialEditingState)
{
    AppManagerFixture f;
    auto& m = f.manager();

    EXPECT_EQ (m.getEditMode(), 0);
    EXPECT_EQ (m.getOneBasedMultipart(), 0) << "edit mode 0 hides the stored part";
    EXPECT_EQ (m.getActiveSingleProgramId(), 0);
    EXPECT_EQ (m.getActiveMultiProgramId(), 0);
    // The argument is the edit mode. Modes 1 and 2 start on page 10, modes 0 and 3 on page 0.
    EXPECT_EQ (m.getActiveEditPage (0), 0);
    EXPECT_EQ (m.getActiveEditPage (1), 10);
    EXPECT_EQ (m.getActiveEditPage (2), 10);
    EXPECT_EQ (m.getActiveEditPage (3), 0);
    EXPECT_EQ (m.getMasterVolume(), 127);
    EXPECT_EQ (m.getActiveSessionName(), "newSession");
    EXPECT_FALSE (m.isSessionEdited());
    EXPECT_FALSE (m.getShowAllKeyZones());
}

// The file name mask is stored with a leading asterisk, so an empty mask still reads as "*". A
// page set for mode 7 must not land in mode 0. The part number is readable in mode 1, but mode 0
// reports 0 whatever was stored.
TEST (ApplicationManager, EditingStateSettersStoreWhatTheyAreGiven)
{
    AppManagerFixture f;
    auto& m = f.manager();

    m.setFileNameMask ("bass");
    EXPECT_EQ (m.getFileNameMask(), "*bass");
    m.setFileNameMask ({});
    EXPECT_EQ (m.getFileNameMask(), "*");

    m.setActiveEditPage (1, 12);
    EXPECT_EQ (m.getActiveEditPage (2), 12) << "both Multi modes share one page";
    m.setActiveEditPage (7, 3);
    EXPECT_EQ (m.getActiveEditPage (0), 0);

    m.setSessionEditState (true);
    EXPECT_TRUE (m.isSessionEdited());
    m.setSessionEditState (false);
    EXPECT_FALSE (m.isSessionEdited());

    m.setEditMode (1);
    m.setOneBasedMultipart (7);
    EXPECT_EQ (m.getOneBasedMultipart(), 7);
    m.setEditMode (0);
    EXPECT_EQ (m.getOneBasedMultipart(), 0);
}

// Ids outside the table give an empty name and page -1, and ids without an edit page give -1 too.
// The way back from page to type has no such marker: an unknown page such as 14 or -3 gives 0,
// which is also the valid type "Osc".
TEST (ApplicationManager, FileFilterTablesNameTheirTypesAndPages)
{
    AppManagerFixture f;
    auto& m = f.manager();

    struct Row
    {
        int id;
        const char* name;
        int pageInSingleMode;
    };
    const Row rows[] = {
        { 0, "Osc", 0 },
        { 1, "Filter", 3 },
        { 2, "Lfo", 6 },
        { 3, "Control", 1 },
        { 4, "Common", 4 },
        { 5, "Single FX", 7 },
        { 6, "Delay/Reverb", 8 },
        { 7, "Single", -1 },
        { 8, "Multi", -1 },
        { 9, "Session", -1 },
        { 10, "Defineables", 13 },
        { 11, "Channelstrip", 11 },
        { 12, "SysEx", -1 },
        { 13, "Assign", 2 },
        { 14, "Equalizer", 5 },
        { 15, "Collection", -1 },
        { 16, "Midi", -1 },
        { 17, "Settings", 12 },
        { 18, "", -1 },
        { -1, "", -1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (m.getFileFilterName (row.id), row.name);
        EXPECT_EQ (m.getEditPageIdForFileFilter (row.id), row.pageInSingleMode);
    }

    // From here on the test runs in mode 1. Type 6 now leads to page 9 instead of 8, while in the
    // other direction both pages lead to type 6.
    m.setEditMode (1);
    EXPECT_EQ (m.getEditPageIdForFileFilter (6), 9) << "the Multi's Delay/Reverb page";

    struct PageRow
    {
        int page;
        int fileFilter;
    };
    const PageRow pages[] = {
        { 0, 0 },
        { 1, 3 },
        { 2, 13 },
        { 3, 1 },
        { 4, 4 },
        { 5, 14 },
        { 6, 2 },
        { 7, 5 },
        { 8, 6 },
        { 9, 6 },
        { 10, 11 },
        { 11, 0 },
        { 12, 17 },
        { 13, 10 },
        { 14, 0 },
        { -3, 0 },
    };

    for (const auto& p : pages)
    {
        SCOPED_TRACE (p.page);
        EXPECT_EQ (m.getFileFilterForEditPageId (p.page), p.fileFilter);
    }
}

// The answer depends on the active file filter and on which list asks, so the filter is set before
// each group of checks. Type 9 can be saved from all three lists, the unknown type 42 from none,
// and a null list always gives false.
TEST (ApplicationManager, FileFilterSavableFromTheListsThatHoldThatType)
{
    AppManagerFixture f;
    auto& m = f.manager();
    auto* singles = &f.ifc().getSingleProgramManager();
    auto* multis = &f.ifc().getMultiProgramManager();
    auto* parts = &f.ifc().getMultipartManager();

    struct Row
    {
        int id;
        bool single, part, multi;
    };
    const Row rows[] = {
        { 0, true, true, false },
        { 6, true, false, true },
        { 8, false, false, true },
        { 9, true, true, true },
        { 10, false, false, false },
        { 11, false, true, false },
        { 17, false, false, false },
        { 42, false, false, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        m.setActiveFileFilterId (row.id);
        EXPECT_EQ (m.isFileFilterValidForSaving (singles), row.single);
        EXPECT_EQ (m.isFileFilterValidForSaving (parts), row.part);
        EXPECT_EQ (m.isFileFilterValidForSaving (multis), row.multi);
        EXPECT_FALSE (m.isFileFilterValidForSaving (nullptr));
    }
}

// Host values 0 to 1 are spread over the control's own MIDI range and rounded. For the shape 0.5 *
// 127 = 63.5 becomes 64; for the transpose 16 + 0.5 * 96 = 64, and back (40 - 16) / 96 = 0.25.
// Shown values are the MIDI value plus an offset: tempo 57 + 63 = 120, transpose 112 - 64 = 48. An
// index past the queued controls gives 0 in each conversion.
TEST (ApplicationManager, HostValueConversionsFollowTheControlsMidiRange)
{
    AppManagerFixture f;
    auto& m = f.manager();
    const int shape = 0;                              // "Os1Shape": MIDI 0..127
    const int transpose = f.vstIndex (37, 3, 114);    // "Part Transpose" of part 3: MIDI 16..112 shown as -48..48
    const int tempo = f.vstIndex (144, 0, 0);         // "Single Tempo": MIDI 0..127 shown as 63..190
    const int beyond = f.ifc().getControls().numQueuedControls;

    ASSERT_GE (transpose, 0);
    ASSERT_GE (tempo, 0);

    struct Row
    {
        int vst;
        float host;
        int midi;
    };
    const Row toMidi[] = {
        { shape, 0.0f, 0 },
        { shape, 1.0f, 127 },
        { shape, 0.5f, 64 },
        { transpose, 0.0f, 16 },
        { transpose, 0.5f, 64 },
        { transpose, 1.0f, 112 },
        { beyond, 1.0f, 0 },
    };

    for (const auto& row : toMidi)
    {
        SCOPED_TRACE (juce::String (row.vst) + " " + juce::String (row.host));
        EXPECT_EQ (m.vstToMidiValue (row.vst, row.host), row.midi);
    }

    EXPECT_FLOAT_EQ (m.midiToVstValue (shape, 127), 1.0f);
    EXPECT_FLOAT_EQ (m.midiToVstValue (transpose, 16), 0.0f);
    EXPECT_FLOAT_EQ (m.midiToVstValue (transpose, 40), 0.25f);
    EXPECT_FLOAT_EQ (m.midiToVstValue (beyond, 10), 0.0f);

    EXPECT_DOUBLE_EQ (m.midiValueToDoubleValue (tempo, 57), 120.0);
    EXPECT_DOUBLE_EQ (m.midiValueToDoubleValue (transpose, 64), 0.0);
    EXPECT_DOUBLE_EQ (m.midiValueToDoubleValue (transpose, 112), 48.0);
    EXPECT_DOUBLE_EQ (m.midiValueToDoubleValue (beyond, 5), 0.0);
}

TEST (ApplicationManager, PartsMapToChannelsAndTheLowestPartAnswersASharedChannel)
{
    AppManagerFixture f;
    auto& m = f.manager();
    auto& multi = f.ifc().getMultiProgram (0);

    for (int p = 0; p < 16; ++p)
        multi.setParameter (34, (juce::uint8) p, p);

    // Parameter 34 holds the part's zero-based channel, and setParameter counts parts from 0. Part
    // 4 already has channel 3 from the loop, so parts 2, 4 and 5 now share it and the lowest, 2,
    // must answer.
    multi.setParameter (34, 3, 1); // part 2
    multi.setParameter (34, 3, 4); // part 5
    m.activateMultiProgram (0);
    m.setEditMode (1);

    // The lookups below are made only once the activated Multi's values have arrived. vstIndex
    // counts parts from 1, so this 5 is the part written above with index 4.
    ASSERT_TRUE (f.waitForValue (f.vstIndex (34, 5, 114), 3));

    EXPECT_EQ (m.getOneBasedMultipartOfMidiChannel (3), 2);
    EXPECT_EQ (m.getMidiChannelFromOneBasedMultipart (5), 3);
    EXPECT_EQ (m.getOneBasedMultipartOfMidiChannel (9), 10);

    f.ifc().getSettings().setGlobalMidiChannel (6);
    EXPECT_EQ (m.getMidiChannelFromOneBasedMultipart (0), 6);

    // In mode 0 a channel no longer leads to a part, and the active part's channel is the global
    // one, here 6.
    m.setEditMode (0);
    EXPECT_EQ (m.getOneBasedMultipartOfMidiChannel (3), 0);
    EXPECT_EQ (m.getMidiChannelOfActiveMultipart(), 6);
}

// The mode number and the byte sent differ: mode 1 sends 0x02, mode 2 sends 0x01 and mode 0 sends
// 0x00. The rows start with mode 1 because the manager begins in mode 0, so each row is a real
// change. Mode 3 is stored but sends nothing to either side.
TEST (ApplicationManager, EditModeSendsThePlayModeToTheSynthesizerAndTheHost)
{
    AppManagerFixture f;
    auto& m = f.manager();
    ASSERT_TRUE (f.openSynthOutput());
    ASSERT_TRUE (f.waitForSynth (6)) << "the global setup that opening the port sends";
    ASSERT_TRUE (f.waitForSetupSent());
    f.takeHostMessages();

    // The size is tested first, so shorter messages are never indexed out of range.
    auto countPlayModeMessages = [&f] {
        int n = 0;

        for (const auto& b : f.sentToSynth())
            if (b.size() == 11 && b[6] == 0x72 && b[7] == 0x00 && b[8] == 0x7A)
                ++n;

        return n;
    };

    struct Row
    {
        int mode;
        int body;
    };
    const Row rows[] = { { 1, 0x02 }, { 2, 0x01 }, { 0, 0x00 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.mode);
        f.clearSentToSynth();
        m.setEditMode (row.mode);
        EXPECT_EQ (m.getEditMode(), row.mode);
        ASSERT_TRUE (f.waitForSynth (1));
        const auto expected = AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x00, 0x7A, row.body, 0xF7 });
        EXPECT_EQ (f.sentToSynth().back(), expected);
        EXPECT_EQ (countPlayModeMessages(), 1);
        const auto host = f.takeHostMessages();
        ASSERT_EQ (host.size(), 1u);
        EXPECT_EQ (host[0], expected);
    }

    f.clearSentToSynth();
    m.setEditMode (3);
    EXPECT_EQ (m.getEditMode(), 3);
    ProcessorHarness::pump (50);
    EXPECT_EQ (countPlayModeMessages(), 0);
    EXPECT_TRUE (f.takeHostMessages().empty());
    EXPECT_EQ (m.getActiveEditPage (3), 0);
}

// The control stores whole steps from 63 bpm up. 500 is clamped to 190 and stored as 127, -5 to 63
// and stored as 0, and 120.4 becomes step 57, which reads back as 120.0 without the fraction.
TEST (ApplicationManager, TempoIsClampedToTheTempoControlsRange)
{
    AppManagerFixture f;
    auto& m = f.manager();
    const int tempo = f.vstIndex (144, 0, 0);
    m.activateSingleProgram (0);

    struct Row
    {
        double bpm;
        int value;
        double reads;
    };
    const Row rows[] = { { 500.0, 127, 190.0 }, { -5.0, 0, 63.0 }, { 120.4, 57, 120.0 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.bpm);
        m.setTempo (row.bpm, EventType::viewEdit);
        ASSERT_TRUE (f.waitForValue (tempo, row.value));
        EXPECT_DOUBLE_EQ (m.getTempo(), row.reads);
    }
}

TEST (ApplicationManager, HostTempoBeyondTheRangeIsQueuedOnceNotOnEveryBlock)
{
    AppManagerFixture f;
    auto& m = f.manager();
    const int tempo = f.vstIndex (144, 0, 0);
    m.activateSingleProgram (0);
    f.ifc().getSingleProgram (0).setEditState (0);

    m.setTempo (300.0, EventType::hostMidiInput);
    ASSERT_TRUE (f.waitForValue (tempo, 127));
    // The first call may mark the program as edited, so the state is reset here and only the
    // repeats can change it. They must be compared after clamping: 300 becomes 127, equal to the
    // stored value, whereas the raw 300 would look like a change each time.
    f.ifc().getSingleProgram (0).setEditState (0);

    // the processor asks again on every block, as 300 still differs from the stored 190
    for (int block = 0; block < 20; ++block)
        m.setTempo (300.0, EventType::hostMidiInput);

    f.settle();
    EXPECT_EQ (f.ifc().getSingleProgram (0).getParameter (144), 127);
    EXPECT_EQ (f.ifc().getSingleProgram (0).getEditState(), 0) << "repeats of a clamped tempo do not touch the program";
}

TEST (ApplicationManager, KeyboardTransposeIsStoredInTheSettings)
{
    AppManagerFixture f;
    f.manager().setKeyboardTranspose (70);
    EXPECT_EQ (f.manager().getKeyboardTranspose(), 70);

    // It goes out as a SysEx data byte: a value from outside its range is clamped first.
    f.manager().setKeyboardTranspose (-2);
    // The limit must be applied to the int. Cast to a byte first, -2 would turn into 254 and end
    // at 127 instead of 0.
    EXPECT_EQ (f.manager().getKeyboardTranspose(), 0);
    f.manager().setKeyboardTranspose (2147483647);
    EXPECT_EQ (f.manager().getKeyboardTranspose(), 127);
}

// A session file read or written on a file job's thread names the session there, while the
// window's info area, the host's saved state and the next save read the name on theirs. A
// reader that copied the name as the job replaced it read freed text. Each name set is a new
// text, so the old one is freed at once.
TEST (SessionNameConcurrency, ANameAFileJobSetsIsReadWholeOnEveryOtherThread)
{
    AppManagerFixture f;
    auto& m = f.manager();
    // The list is filled before the thread starts and only read afterwards, so both threads can
    // use it without a lock. Its two entries differ, so alternating between them replaces the name
    // on each pass.
    const juce::StringArray names { "Gig night at the old harbour hall, second set", "Rehearsal set of the band, the new songs first" };

    std::atomic<bool> stop { false };
    std::atomic<int> named { 0 };
    std::thread fileJob ([&] {
        for (int i = 0; ! stop.load(); ++i)
        {
            m.setActiveSessionName (names[i % 2]);
            named.fetch_add (1);
        }
    });

    // Reads as the window does, using the name where it is given, until the job has named
    // the session many times, however seldom it runs.
    int strange = 0;
    // Both conditions must be met to stop: at least 100000 reads and 20000 finished sets. A job
    // thread that starts late therefore can't let the loop end before the two have overlapped.
    for (int i = 0; i < 100000 || named.load() < 20000; ++i)
    {
        const auto& name = m.getActiveSessionName();
        // The initial "newSession" is legal until the first set. Odd names are counted instead of
        // asserted, since leaving the test early would destroy a thread that is still joinable and
        // end the program.
        if (name != "newSession" && ! names.contains (name))
            ++strange;
    }

    // The flag has to be set before join(), because the job loops until it sees it and join()
    // would otherwise never return.
    stop.store (true);
    fileJob.join();
    EXPECT_EQ (strange, 0) << "a name read while a file job set another was neither";
}
