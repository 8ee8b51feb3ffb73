/*
 * Checks that what getStateInformation writes comes back through setStateInformation, and that
 * damaged, oversized or out-of-range input is refused or brought into range. A typical test saves
 * a state, swaps the harness's processor for a fresh one with createProcessor, restores and
 * compares. States are also put together by hand from five length words, a session binary and a
 * settings element, with appendInt32 and binaryXml building the pieces and elementPartOf cutting
 * them out. Refusals show up as error texts in the settings record, so tests empty it with
 * takeErrorTexts before a restore and read it afterwards. The SettingsFile tests apply the same
 * idea to the settings file on disk.
 */
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SettingsRanges.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/utils/PX_NameText.h"
#include "core/utils/PX_XmlReader.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "librarian/files/PX_FileReadJob.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_SessionBinary.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "support/HeldSettingsRanges.h"
#include "support/ProcessorHarness.h"
#include "support/SysexJobBarrier.h"
#include "support/SyncProbe.h"
#include "support/TestHelpers.h"
#include "support/VirtualMidi.h"
#include <gtest/gtest.h>

namespace
{
    /** The error texts the instance's settings record holds for the window; takes them. */
    juce::StringArray takeErrorTexts (PX_AudioProcessor& processor)
    {
        juce::StringArray texts;
        processor.getSettings().getErrorMessages (texts);
        return texts;
    }

    using testHelpers::int32At;

    // Writes the lowest byte first whatever the machine's byte order. The value goes through an
    // unsigned type, so negative lengths can be written too: -4 becomes FC FF FF FF.
    void appendInt32 (juce::MemoryBlock& block, int value)
    {
        const auto v = (juce::uint32) value;
        const juce::uint8 bytes[4] { (juce::uint8) v, (juce::uint8) (v >> 8), (juce::uint8) (v >> 16), (juce::uint8) (v >> 24) };
        block.append (bytes, 4);
    }

    juce::MemoryBlock stateOf (PX_AudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // The call returns nothing, so a caller learns of a refusal from takeErrorTexts or from values
    // that did not change.
    void restore (PX_AudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    /** The settings element of a state chunk in the current layout, as its binary XML. */
    juce::MemoryBlock elementPartOf (const juce::MemoryBlock& state)
    {
        // The first length word gives the session's size, and the element starts after five words
        // of four bytes and that session. With n = 1000 and a state of 1500 bytes it is the 480
        // bytes from offset 1020. The state must be at least 20 + n bytes long, as the subtraction
        // is unsigned.
        const auto n = (size_t) int32At (state, 0);
        return { static_cast<const char*> (state.getData()) + 20 + n, state.getSize() - 20 - n };
    }

    // Builds by hand the block that JUCE's copyXmlToBinary makes: a marker word, the text's length
    // in bytes, the text and one closing byte, nine bytes more than the text. Taking plain text
    // instead of an element lets the tests pass XML that is broken.
    juce::MemoryBlock binaryXml (const juce::String& text)
    {
        juce::MemoryBlock block;
        appendInt32 (block, 0x21324356);
        appendInt32 (block, (int) text.getNumBytesAsUTF8());
        block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        block.append ("", 1);
        return block;
    }

    using testHelpers::dataOf;

    // Compared by position with the saved element, so a new setting belongs here at the place
    // where it is written, and the count of 46 in the layout test has to grow with it.
    const char* const attributeOrder[] = {
        "pluginVersion", "synthType", "keyboardMidiInput", "midiInput", "midiOutput", "clockMidiOutput",
        "mtcMidiOutput", "keyboardInputFilter", "dataInputFilter", "dataOutputFilter", "hostInputFilter",
        "hostOutputFilter", "lastMode", "activeSingleEditPage", "activeMultiEditPage", "masterVolume",
        "keyboardTranspose", "lastActiveSingleProgram", "lastActiveMultiProgram", "lastActiveFileFilter",
        "lastActiveMultipart", "generateMTC", "generateMidiclock", "midiclockFollowsSong",
        "midiTimecodeFollowsSong", "midiclockOffset", "midiTimecodeOffset", "mFrameRate", "deviceId",
        "globalMidiChannel", "colorThemeId", "appSizeId", "def1Mode", "def2Mode", "def1Global", "def2Global",
        "def1Midi", "def2Midi", "panelDestination", "keybLocal", "adjustInputMidiChannel", "sessionName",
        "sessionEdited", "editedSingles", "editedMultis", "editedParts"
    };
}

TEST (HostState, LayoutIsTheSessionCountFiveTimesTheBinaryThenTheSettingsElement)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();

    juce::MemoryBlock state ("host", 4);            // the state is appended to the host's block
    processor.getStateInformation (state);
    // Drops the host's four bytes so that the offsets below count from the plug-in's own part. Had
    // the call replaced the block instead of appending to it, this would cut off the first length
    // word and the checks would fail.
    state.removeSection (0, 4);

    juce::MemoryBlock session;
    harness.manager().getSessionDataAsBinary (session);
    const auto n = int32At (state, 0);
    ASSERT_EQ ((size_t) n, session.getSize());
    // The words at offsets 4, 8, 12 and 16 repeat the one at 0.
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ (int32At (state, 4 * i), n);
    EXPECT_EQ (memcmp (static_cast<const char*> (state.getData()) + 20, session.getData(), session.getSize()), 0);

    const auto element = elementPartOf (state);
    // Nine bytes are the frame around the text: marker word, length word and closing byte.
    // Anything above that is text.
    ASSERT_GT (element.getSize(), 9u);
    EXPECT_EQ ((juce::uint32) int32At (element, 0), 0x21324356u);
    EXPECT_EQ ((size_t) int32At (element, 4), element.getSize() - 9);
    EXPECT_EQ (element[element.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (element.getData()) + 8, int32At (element, 4));
    EXPECT_TRUE (text.startsWith ("<HL_PLUGIN_SETTINGS ")) << text;
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // Stops the test on another count, since the loop below reads both lists up to index 45.
    ASSERT_EQ (xml->getNumAttributes(), 46);
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ (xml->getAttributeName (i), juce::String (attributeOrder[i])) << i;
    // No port was opened in this instance, and a closed port is stored as this word instead of an
    // empty name or a number.
    EXPECT_EQ (xml->getStringAttribute ("midiOutput"), juce::String ("Disabled"));
    EXPECT_EQ (xml->getIntAttribute ("mFrameRate"), 99);
}

// The edit marks a project was saved with come back on the same rows of the same lists: an
// edited ("E") or replaced ("R", a dump loaded into the row) mark of a Single, of a Multi and
// of a part, each beside unmarked neighbours, in the list it was saved from and no other.
TEST (HostState, EveryEditMarkComesBackOnItsOwnRowOfItsOwnList)
{
    struct Mark
    {
        const char* list;
        int row, state;
    };
    // The rows stand in the order in which marksOf visits the lists, Single, Multi, part, and rise
    // within each list, because the two string lists are compared in order. Part rows count
    // straight through in sixteens: 7 * 16 + 2 is row 114, 40 * 16 + 9 is row 649 and 127 * 16 +
    // 15 is row 2047.
    const Mark marks[] = { { "Single", 3, 1 }, { "Single", 700, 2 }, { "Multi", 5, 1 }, { "Multi", 90, 2 }, { "part", 7 * 16 + 2, 1 }, { "part", 40 * 16 + 9, 2 }, { "part", 127 * 16 + 15, 1 } };

    // Walks the three stores from end to end instead of looking at the marked rows, so a mark that
    // lands on a neighbour or in another list makes the result differ. An entry reads like "part
    // 114: 1".
    const auto marksOf = [] (PX_AudioProcessor& processor) {
        juce::StringArray seen;
        // A generic lambda, as the three stores hold different program types and share just size
        // and getEditState here.
        const auto note = [&] (const char* list, const auto& store) {
            for (size_t i = 0; i < store.size(); ++i)
                if (store[i].getEditState() != 0)
                    seen.add (juce::String (list) + " " + juce::String ((int) i) + ": " + juce::String (store[i].getEditState()));
        };
        note ("Single", processor.getSingleProgs());
        note ("Multi", processor.getMultiProgs());
        note ("part", processor.getMultiparts());
        return seen;
    };

    ProcessorHarness harness;
    juce::StringArray expected;

    for (const auto& m : marks)
    {
        const juce::String list (m.list);
        // The casts give the three branches of the conditional one common type; the row's list
        // name picks the store.
        auto& program = list == "Single"  ? static_cast<PX_Program&> (harness.processor().getSingleProgram (m.row))
                        : list == "Multi" ? static_cast<PX_Program&> (harness.processor().getMultiProgram (m.row))
                                          : static_cast<PX_Program&> (harness.processor().getMultipartProgram (m.row));
        program.setEditState (m.state);
        expected.add (list + " " + juce::String (m.row) + ": " + juce::String (m.state));
    }

    // Makes sure the marks are in place before saving, so that a failure after the restore points
    // at the state and not at setEditState.
    ASSERT_EQ (marksOf (harness.processor()), expected) << "the marks as saved";
    const auto state = stateOf (harness.processor());

    harness.createProcessor();   // a fresh instance, as when the project reopens
    restore (harness.processor(), state);
    EXPECT_EQ (marksOf (harness.processor()), expected) << "the marks as restored";
}

TEST (HostState, ProjectReopensWithItsSettingsPortsAndPrograms)
{
    ProcessorHarness harness;
    // Pointers instead of references, because createProcessor below replaces the instance and both
    // have to be pointed at the new one.
    auto* processor = &harness.processor();
    auto* manager = &harness.manager();

    manager->openDataMidiOutput (0, false, 4);
    manager->openMidiClockOutput (0);
    manager->setActiveEditPage (0, 3);
    manager->setMasterVolume (90, false);
    manager->setActiveSessionName ("Live set");
    // The frame-rate id of 25 frames a second.
    processor->getSettings().setFrameRate (1);
    // The rate is set both in the settings record and on the processor; the check after the
    // restore reads the processor's.
    processor->setFrameRate (1);
    processor->getSettings().setMidiClockOffset (-120);
    processor->getSettings().setColorThemeId (5);

    // Changes one byte in a copy of Single 5's block. The copy is kept, and the restored block is
    // compared with it as a whole, so a change to any other byte would show as well.
    auto edited = dataOf (processor->getSingleProgram (5));
    edited[17] = 99;
    processor->getSingleProgram (5).replaceDataBlock (edited, true);
    processor->getSingleProgram (5).setComment ("my pad");
    processor->getMultipartProgram (2, 3).setBookmark (true);

    const auto state = stateOf (*processor);

    harness.createProcessor();                      // a fresh instance, as when the project reopens
    processor = &harness.processor();
    manager = &harness.manager();
    restore (*processor, state);

    auto& settings = processor->getSettings();
    EXPECT_EQ (settings.getDataMidiOutputId(), 0);
    EXPECT_TRUE (harness.midi().isOutputOpen (ProcessorHarness::synthPortName));
    EXPECT_EQ (settings.getClockMidiOutputId(), 0);
    EXPECT_EQ (manager->getActiveEditPage (0), 3);
    EXPECT_EQ (manager->getMasterVolume(), 90);
    EXPECT_EQ (manager->getActiveSessionName(), juce::String ("Live set"));
    EXPECT_EQ (processor->getmFrameRate(), 1);
    EXPECT_EQ (settings.getColorThemeId(), 5);
    // The restore itself writes programs and settings, and those writes must not leave the session
    // marked as edited.
    EXPECT_FALSE (manager->isSessionEdited());

    EXPECT_EQ (dataOf (processor->getSingleProgram (5)), edited);
    EXPECT_EQ (processor->getSingleProgram (5).getComment(), juce::String ("my pad"));
    EXPECT_TRUE (processor->getMultipartProgram (2, 3).getBookmark());

    // Asks the running clock for its song position and compares it with the one worked out for
    // -120, so an offset that was stored but not applied would fail.
    EXPECT_EQ (syncProbe::observe (harness).clockSongPosition, syncProbe::expectedSongPosition (-120))
        << "the clock runs with the restored offset";
}

// The order matters because activation takes its parameter values from the stored program. If
// Single 9 were activated before its block was restored, parameter 0 would show the fresh value
// and the 77 would not appear.
TEST (HostState, ProgramsAreRestoredBeforeTheLastProgramIsActivated)
{
    ProcessorHarness harness;
    auto* processor = &harness.processor();

    // Host parameter 0 is a Single parameter; its byte in the Single's block changes.
    const auto byteIndex = (int) processor->getControls().get (0).getIndex();
    auto edited = dataOf (processor->getSingleProgram (9));
    // The block is addressed by the parameter's own index, so this byte is the one that host
    // parameter 0 shows while Single 9 is active.
    edited[byteIndex] = 77;
    processor->getSingleProgram (9).replaceDataBlock (edited, true);
    harness.manager().activateSingleProgram (9);
    const auto state = stateOf (*processor);

    harness.createProcessor();
    processor = &harness.processor();
    restore (*processor, state);

    // The active Single's values, as the pages and the host see them, are the restored ones.
    EXPECT_EQ (harness.manager().getActiveSingleProgramId(), 9);
    // The program's values arrive after the activation through the queue, so the check waits for
    // them instead of reading once.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return harness.manager().getParameterValue (0) == 77; }));
}

TEST (HostState, AStateThatCannotBeUsedWholeChangesNothingAndNamesTheDamagedPart)
{
    // A project saved with programs and settings that differ from a fresh instance's.
    ProcessorHarness harness;
    harness.processor().getSingleProgram (5).setName ("Saved 05");
    harness.manager().setMasterVolume (64, false);
    harness.manager().setActiveSessionName ("Gig night");
    const auto saved = stateOf (harness.processor());
    const auto n = int32At (saved, 0);
    const auto* bytes = static_cast<const char*> (saved.getData());
    // Cuts the good state into its two parts, so that the cases can put it together again with one
    // thing wrong at a time.
    const juce::MemoryBlock session (bytes + 20, (size_t) n), element (bytes + 20 + n, saved.getSize() - 20 - (size_t) n);
    const juce::MemoryBlock sessionOneByteShort (bytes + 20, (size_t) n - 1);
    auto sessionAndStrayByte = session;
    sessionAndStrayByte.append ("\0", 1);

    // Joins the pieces without checking them, so the length words can claim something other than
    // what follows.
    auto chunkOf = [] (std::vector<int> words, const juce::MemoryBlock& sessionPart, const juce::MemoryBlock& elementPart) {
        juce::MemoryBlock chunk;
        for (auto word : words)
            appendInt32 (chunk, word);
        chunk.append (sessionPart.getData(), sessionPart.getSize());
        chunk.append (elementPart.getData(), elementPart.getSize());
        return chunk;
    };
    // The parentheses matter: they make five copies of word, while braces would make a list of the
    // two numbers 5 and word.
    const auto five = [] (int word) { return std::vector<int> (5, word); };

    // The three endings tell which part is at fault. One part is named alone when the length words
    // still show where the other lies; when they do not, both are named.
    const char* const programs = ": its programs cannot be read";
    const char* const settings = ": its settings cannot be read";
    const char* const both = ": neither its programs nor its settings can be read";
    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
        const char* named;
    };
    // With n + 1 and a stray byte the element is still found where the words put it, so the
    // programs alone are named. Without that byte the border falls one byte inside the element and
    // both parts are lost. In the fourth case the words add up to 5n + 1, and a whole-number
    // division by five still gives n, so an average alone would not notice the odd word.
    const Case cases[] = {
        { "session part one byte short, its header consistent", chunkOf (five (n - 1), sessionOneByteShort, element), programs },
        { "length words counting the session and one stray byte after it", chunkOf (five (n + 1), sessionAndStrayByte, element), programs },
        { "length words claiming one byte more than the session that follows", chunkOf (five (n + 1), session, element), both },
        { "a length word one more than the others (average still the first)", chunkOf ({ n, n, n + 1, n, n }, session, element), both },
        { "the first length word one more (in neither layout)", chunkOf ({ n + 1, n, n, n, n }, session, element), both },
        { "huge length words", chunkOf (five (0x7fffffff), session, element), both },
        { "length words past the end", chunkOf (five (1 << 24), session, element), both },
        { "a whole session, a damaged settings part",
          chunkOf (five (n), session, binaryXml ("<HL_PLUGIN_SETTINGS masterVolume=\"64\" sessionName=\"Gig night\"")), settings },
        { "a whole session, a settings element of another name",
          chunkOf (five (n), session, binaryXml ("<HL_PLUGIN_SETTINGS_X masterVolume=\"64\" sessionName=\"Gig night\"/>")), settings },
        { "a whole session, the settings element's name in small letters",
          chunkOf (five (n), session, binaryXml ("<hl_plugin_settings masterVolume=\"64\" sessionName=\"Gig night\"/>")), settings },
        { "a whole session, an empty settings element", chunkOf (five (n), session, binaryXml ({})), settings },
        { "a whole session and nothing after it", chunkOf (five (n), session, {}), settings },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The host reopens the project in a fresh instance.
        harness.createProcessor();
        auto& fresh = harness.processor();
        // Clears whatever the new instance reported while starting, so the count of one below
        // belongs to the restore.
        takeErrorTexts (fresh);
        // Set before the snapshot, so that it is part of the comparison: a refused state must
        // leave the mark standing, whereas a state that is taken clears it.
        harness.manager().setSessionEditState (true);
        const auto before = stateOf (fresh);

        restore (fresh, c.chunk);

        // Compares two whole saved states, which covers the programs and settings a state holds
        // without listing them.
        EXPECT_TRUE (stateOf (fresh) == before) << "a program or a setting changed";
        EXPECT_NE (fresh.getSingleProgram (5).getName(), juce::String ("Saved 05"));
        EXPECT_TRUE (harness.manager().isSessionEdited());
        const auto texts = takeErrorTexts (fresh);
        EXPECT_EQ (texts.size(), 1) << texts.joinIntoString ("\n");
        EXPECT_TRUE (texts[0].contains ("damaged and was not loaded") && texts[0].contains (c.named)) << texts[0];
    }

    // The state whole is taken, without a word.
    harness.createProcessor();
    // The same state undamaged is the counter-check: it shows that the refusals above come from
    // the damage and not from something common to the chunks.
    takeErrorTexts (harness.processor());
    restore (harness.processor(), saved);
    EXPECT_EQ (takeErrorTexts (harness.processor()), juce::StringArray());
    EXPECT_EQ (harness.processor().getSingleProgram (5).getName(), juce::String ("Saved 05"));
    EXPECT_EQ (harness.manager().getMasterVolume(), 64);
    EXPECT_EQ (harness.manager().getActiveSessionName(), juce::String ("Gig night"));
}

// In the older layout the chunk is the settings element by itself, with neither length words nor
// session. Its settings are taken, and the programs stay as the instance has them.
TEST (HostState, OlderLayoutRestoresTheSettingsAndLeavesTheProgramsAlone)
{
    ProcessorHarness harness;
    auto* processor = &harness.processor();
    harness.manager().setMasterVolume (64, false);
    harness.manager().setEditMode (1);
    auto edited = dataOf (processor->getSingleProgram (0));
    // Makes the saving instance's Single 0 differ from a fresh one, so that equality with the
    // defaults below shows that no program data came over.
    edited[20] = 1;
    processor->getSingleProgram (0).replaceDataBlock (edited, true);
    const auto element = elementPartOf (stateOf (*processor));

    harness.createProcessor();
    processor = &harness.processor();
    // Read from the new instance before the restore, as the picture of what must not change.
    const auto defaults = dataOf (processor->getSingleProgram (0));
    restore (*processor, element);

    EXPECT_EQ (harness.manager().getMasterVolume(), 64);
    EXPECT_EQ (harness.manager().getEditMode(), 1);
    EXPECT_EQ (dataOf (processor->getSingleProgram (0)), defaults);
}

TEST (HostState, MalformedChunksChangeNothingOrKeepTheSettingsWithoutHarm)
{
    // A chunk that holds no settings element (nothing given, or another program's element)
    // keeps the settings and activates the first program; one that is damaged changes
    // nothing and is named.
    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
        // Whether the restore must be turned down. A refused chunk leaves the volume, the active
        // Single and the edited mark alone and gives one message; an accepted one activates Single
        // 0, clears the mark and gives none.
        bool refused = true;
        // 100 is what the loop sets before each restore, so the default stands for a volume that
        // did not change.
        int masterVolume = 100;
    };
    std::vector<Case> cases;
    cases.push_back ({ "empty", {}, false });
    cases.push_back ({ "short", juce::MemoryBlock ("\x01\x02\x03", 3) });
    // Twenty zero bytes are five length words of 0 with nothing after them.
    cases.push_back ({ "zeros", juce::MemoryBlock (20, true) });
    cases.push_back ({ "garbage XML", binaryXml ("<<HL_PLUGIN_SETTINGS masterVolume=5 &&") });
    cases.push_back ({ "other tag", binaryXml ("<SOMETHING masterVolume=\"5\"/>"), false });
    // Byte 7 is the highest byte of the length word at offsets 4 to 7, so the length now claims
    // about two thousand million bytes. The text itself is whole, so it is still read and the
    // volume becomes 5.
    cases.push_back ({ "XML length past the end", [] { auto b = binaryXml ("<HL_PLUGIN_SETTINGS masterVolume=\"5\"/>");
                                                        static_cast<juce::uint8*> (b.getData())[7] = 0x7f; return b; }(), false, 5 });
    {
        juce::MemoryBlock negative;
        // A negative length must be turned down before it is used as a size; cast to an unsigned
        // type it would become huge.
        for (int i = 0; i < 5; ++i) appendInt32 (negative, -4);
        negative.append ("abcdefgh", 8);
        cases.push_back ({ "negative N", negative });
    }
    {
        juce::MemoryBlock pastTheEnd;
        // The words claim 1000 bytes of session while eight follow.
        for (int i = 0; i < 5; ++i) appendInt32 (pastTheEnd, 1000);
        pastTheEnd.append ("abcdefgh", 8);
        cases.push_back ({ "N past the end", pastTheEnd });
    }
    {
        juce::MemoryBlock damagedSession;
        // The eight bytes announced here are the two words that follow, so the length words are
        // consistent and the fault lies inside the session.
        for (int i = 0; i < 5; ++i) appendInt32 (damagedSession, 8);
        appendInt32 (damagedSession, 1024);
        appendInt32 (damagedSession, 0x7fffffff);            // a Single record longer than the chunk
        // The whole block would be 4 + 4 + 38 + 1 = 47 bytes. The first 40 go in, so the text ends
        // right after the attribute's name.
        damagedSession.append (binaryXml ("<HL_PLUGIN_SETTINGS masterVolume=\"5\"/>").getData(), 40);
        cases.push_back ({ "damaged session binary", damagedSession });
    }

    ProcessorHarness harness;
    auto& processor = harness.processor();
    const auto defaults = dataOf (processor.getSingleProgram (0));

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One processor serves the whole list, so volume, active Single and edited mark are put
        // back before each chunk. Single 3 is chosen because an accepted chunk moves to Single 0,
        // which makes the two outcomes easy to tell apart.
        harness.manager().setMasterVolume (100, false);
        harness.manager().activateSingleProgram (3);
        harness.manager().setSessionEditState (true);
        takeErrorTexts (processor);
        restore (processor, c.chunk);

        EXPECT_EQ (harness.manager().getMasterVolume(), c.masterVolume);
        EXPECT_EQ (harness.manager().isSessionEdited(), c.refused);
        EXPECT_EQ (harness.manager().getActiveSingleProgramId(), c.refused ? 3 : 0);
        // Holds for accepted chunks as well, since none of them carries a session.
        EXPECT_EQ (dataOf (processor.getSingleProgram (0)), defaults);
        const auto texts = takeErrorTexts (processor);
        EXPECT_EQ (texts.size(), c.refused ? 1 : 0) << texts.joinIntoString ("\n");
        EXPECT_EQ (texts.joinIntoString ("").contains ("damaged and was not loaded"), c.refused);
    }

    // A null pointer with a length above zero: there is nothing to compare, the call just has to
    // return.
    processor.setStateInformation (nullptr, 100);
}

TEST (HostState, FiveLengthWordsWhoseAverageIsTheFirstMarkTheCurrentLayout)
{
    // 10 five times: the current layout with a 10-byte session binary, which holds no whole
    // session. Only the programs are named: the element was found where that layout puts it.
    // 10, 10, 10, 10, 14 (average 10) is the current layout too, but length words that
    // disagree say nowhere where a part lies: neither part is used.
    struct Case
    {
        std::vector<int> words;
        const char* named;
    };
    // The second row adds up to 54, and 54 / 5 is 10 in whole numbers, the same as its first word.
    // That is how it passes for the current layout while its words disagree.
    const Case cases[] = { { { 10, 10, 10, 10, 10 }, ": its programs cannot be read" },
                           { { 10, 10, 10, 10, 14 }, "neither its programs nor its settings" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.named);
        ProcessorHarness harness;
        juce::MemoryBlock chunk;
        for (int v : c.words)
            appendInt32 (chunk, v);
        // Ten bytes stand where the session would be, so for the first row the element starts at
        // 20 + 10 = 30, where the words put it.
        chunk.append ("0123456789", 10);
        const auto element = binaryXml ("<HL_PLUGIN_SETTINGS masterVolume=\"33\"/>");
        chunk.append (element.getData(), element.getSize());

        restore (harness.processor(), chunk);
        // The volume of a fresh instance. The 33 in the element must not get through, even in the
        // row where the element itself is readable.
        EXPECT_EQ (harness.manager().getMasterVolume(), 127);
        const auto texts = takeErrorTexts (harness.processor());
        ASSERT_EQ (texts.size(), 1);
        EXPECT_TRUE (texts[0].contains (c.named)) << texts[0];
    }
}

TEST (HostState, PortsReopenByNameAndAVanishedDeviceOpensNothing)
{
    struct Case
    {
        const char* stored;
        int expectedId;
    };
    // A stored name is looked up among the devices, and "0" shows that a stored number is accepted
    // as well and opens device 0. A name that matches no device opens nothing instead of falling
    // back to another port.
    const Case cases[] = { { "Virtual Synth", 0 }, { "Gone Synth", -1 }, { "0", 0 }, { "Disabled", -1 }, { "", -1 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.stored);
        ProcessorHarness harness;
        auto& processor = harness.processor();
        // Counts from here, so that opens made while the instance started do not matter; a match
        // must open the port exactly once.
        const auto opensBefore = harness.midi().getNumOutputOpens (ProcessorHarness::synthPortName);
        restore (processor, binaryXml ("<HL_PLUGIN_SETTINGS midiOutput=\"" + juce::String (c.stored) + "\"/>"));

        const auto id = processor.getSettings().getDataMidiOutputId();
        // Any negative id means that no port is open, so they are folded into -1 before the
        // comparison.
        EXPECT_EQ (id < 0 ? -1 : id, c.expectedId);
        EXPECT_EQ (harness.midi().getNumOutputOpens (ProcessorHarness::synthPortName) - opensBefore, c.expectedId == 0 ? 1 : 0);
    }
}

TEST (HostState, StateIsWrittenWhenTheProcessLockCannotBeHad)
{
    ProcessorHarness harness;
    const auto complete = stateOf (harness.processor());

    // The lock file (beside the settings file) cannot be opened once a folder stands there.
    const auto lockFile = harness.platformFolders().getSettingsFile ({}).getSiblingFile ("SettingsFileProcessLock.lock");
    // A lock file may already be there from the instance's start, and a folder cannot be created
    // over it.
    lockFile.deleteFile();
    ASSERT_TRUE (lockFile.createDirectory());

    const auto state = stateOf (harness.processor());
    // Saving must go on without the lock and give a state as long as before; the restore below
    // shows that it can also be read.
    EXPECT_EQ (state.getSize(), complete.getSize());

    // Moves the volume off the saved value, so that the 127 can come from nowhere but the state.
    harness.manager().setMasterVolume (10, false);
    restore (harness.processor(), state);
    EXPECT_EQ (harness.manager().getMasterVolume(), 127);

    // Removes the folder while the harness is still alive, so that the lock file can be opened
    // again when the processor goes.
    lockFile.deleteRecursively();
}

TEST (HostState, EditorStateTravelsThroughTheSettingsFile)
{
    ProcessorHarness::Options options;
    // The folder name is given in quotation marks, and the folder checked on disk below has none.
    options.settingsFolderName = "\"My Host\"";
    ProcessorHarness harness (options);

    // Ten bytes: three that are not plain text and seven characters. The space also ends the \xff
    // escape, which would otherwise swallow the letters "ed" as further hex digits.
    const juce::MemoryBlock editorState ("\x01\x02\xff editor", 10);
    harness.processor().getLocalSettings() = editorState;
    // The editor state reaches the file when the processor is destroyed, so this has to come
    // before the file is opened.
    harness.destroyProcessor();

    const auto file = harness.platformFolders().getSettingsFile ("My Host");
    EXPECT_EQ (file.getFileName(), juce::String ("HolvarinVST.settings"));
    EXPECT_EQ (file.getParentDirectory().getFileName(), juce::String ("My Host"));
    ASSERT_TRUE (file.existsAsFile());
    juce::PropertiesFile properties (file, {});
    EXPECT_EQ (properties.getValue ("editorState"), editorState.toBase64Encoding());

    harness.createProcessor();
    EXPECT_EQ (harness.processor().getLocalSettings(), editorState);

    // An empty block leaves the stored one; a damaged text reads as empty.
    harness.processor().getLocalSettings().reset();
    harness.destroyProcessor();
    EXPECT_EQ (juce::PropertiesFile (file, {}).getValue ("editorState"), editorState.toBase64Encoding());

    // JUCE writes such a block as its size, a dot and the encoded bytes. The texts stand for a
    // negative size, a size far beyond the data, and two forms without a dot.
    for (const char* damaged : { "-5.abc", "2000000000.abc", "nonsense", "12" })
    {
        SCOPED_TRACE (damaged);
        {
            // The braces close this object before the new processor opens the same file, so two
            // writers do not overlap.
            juce::PropertiesFile edit (file, {});
            edit.setValue ("editorState", damaged);
            edit.saveIfNeeded();
        }
        harness.createProcessor();
        EXPECT_EQ (harness.processor().getLocalSettings().getSize(), 0u);
        harness.destroyProcessor();
    }
}

TEST (HostState, DefineablesReachTheSynthesizerThroughThePortsJustRestored)
{
    ProcessorHarness harness;
    // Removes what was sent while the instance started, so that a match below must come from the
    // restore.
    harness.midi().clearSentMessages (ProcessorHarness::synthPortName);

    // The restored data output carries the restored Defineables values to the synthesizer.
    restore (harness.processor(), binaryXml ("<HL_PLUGIN_SETTINGS midiOutput=\"Virtual Synth\" def1Mode=\"5\" def2Midi=\"9\"/>"));

    // Reads the message from its end, so the length of the header does not matter: the last byte
    // closes the SysEx, before it come the value and the number, and 0x72 stands five from the
    // end. Number 110 carries def1Mode and 115 def2Midi in the check below.
    const auto sentDefineable = [&] (int number, int value) {
        for (auto& sent : harness.midi().getSentMessages (ProcessorHarness::synthPortName))
        {
            const auto* bytes = sent.message.getRawData();
            const auto size = sent.message.getRawDataSize();

            if (sent.message.isSysEx() && size >= 5 && bytes[size - 5] == 0x72
                && bytes[size - 3] == number && bytes[size - 2] == value)
                return true;
        }

        return false;
    };

    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return sentDefineable (110, 5) && sentDefineable (115, 9); }));
}

TEST (HostState, AHostileSettingsElementIsRefusedAndTheProgramsStay)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.getSingleProgram (5).setName ("Saved");
    // The saved state holds the name "Saved" while the instance goes on as "Current". If a session
    // were taken despite its bad settings element, the name would change back and show it.
    const auto saved = stateOf (processor);
    processor.getSingleProgram (5).setName ("Current");

    // 30,000 opening tags with none closed, a test of depth: a reader that calls itself for each
    // level could run out of stack.
    juce::String nested;
    for (int i = 0; i < 30000; ++i)
        nested << "<a>";

    // An attribute of bytes that are no UTF-8, never closed, its length field claiming more.
    juce::MemoryBlock unclosed;
    appendInt32 (unclosed, 0x21324356);
    appendInt32 (unclosed, 0x7fffffff);
    // The 29 bytes are 23 characters up to the opening quotation mark, five bytes that are no
    // UTF-8, and a zero. The length word above claims far more than that.
    unclosed.append ("<HL_PLUGIN_SETTINGS a=\"\xff\x9d\xff\xff\xff\0", 29);

    // A processing instruction before text inside the element, then a zero byte that ends
    // the text: the framework's reader went round the instruction for good.
    const char piText[] = "<HL_PLUGIN_SETTINGS><?xm?>x\0</HL_PLUGIN_SETTINGS>";
    juce::MemoryBlock piThenZero;
    appendInt32 (piThenZero, 0x21324356);
    // sizeof counts past the zero inside the text and includes the closing one; a length found by
    // searching for the first zero would end after the x.
    appendInt32 (piThenZero, (int) sizeof (piText));
    piThenZero.append (piText, sizeof (piText));

    const auto sessionSize = (size_t) int32At (saved, 0);
    struct Case
    {
        const char* name;
        juce::MemoryBlock element;
    };
    const Case cases[] = {
        { "nested 30,000 levels", binaryXml (nested) },
        { "far larger than the real element", binaryXml ("<HL_PLUGIN_SETTINGS sessionName=\"" + juce::String::repeatedString ("x", 100000) + "\"/>") },
        { "entities expanding themselves", binaryXml ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&xa;\">]><HL_PLUGIN_SETTINGS sessionName=\"&a;\"/>") },
        { "unclosed attribute of invalid UTF-8", unclosed },
        { "processing instruction before text, then a zero byte", piThenZero },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each element is tried in both layouts: behind a valid session with its length words, and
        // on its own as in the older layout.
        for (bool withSession : { true, false })
        {
            juce::MemoryBlock state;
            // 20 + sessionSize bytes are the length words and the session, which leaves the good
            // element out.
            if (withSession)
                state.append (saved.getData(), 20 + sessionSize);
            state.append (c.element.getData(), c.element.getSize());

            restore (processor, state);
            EXPECT_EQ (processor.getSingleProgram (5).getName(), "Current");
            EXPECT_EQ (processor.getApplicationManager().getActiveSessionName(), "newSession");

            const auto texts = takeErrorTexts (processor);
            ASSERT_EQ (texts.size(), 1) << "the user is told";
            // Even with a good session in front, the settings alone are named, and yet the
            // programs are not taken: a state goes in whole or not at all.
            EXPECT_TRUE (texts[0].contains ("damaged and was not loaded") && texts[0].contains ("its settings cannot be read")) << texts[0];
        }
    }

    // The real element is still taken.
    restore (processor, saved);
    EXPECT_EQ (processor.getSingleProgram (5).getName(), "Saved");
}

TEST (HostState, ValuesOutsideTheirRangesAreClampedAndNoSysExByteExceeds7F)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    // The two inner calls each save a state of their own. Both temporaries live until the end of
    // the full expression, so the pointer is still valid while the element is read.
    const auto element = juce::AudioProcessor::getXmlFromBinary (elementPartOf (stateOf (processor)).getData(),
                                                                 (int) elementPartOf (stateOf (processor)).getSize());
    ASSERT_NE (element, nullptr);

    struct Case
    {
        const char* attribute;
        int value;
    };
    const Case cases[] = { { "keyboardTranspose", -1 }, { "keyboardTranspose", 128 }, { "keyboardTranspose", 2147483647 }, { "deviceId", 200 }, { "globalMidiChannel", -5 }, { "masterVolume", 300 }, { "def1Midi", 1000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.attribute) + " " + juce::String (c.value));
        harness.midi().clearSentMessages (ProcessorHarness::synthPortName);

        // A copy for each case, so that a value made hostile in one does not stay in the next.
        auto hostile = *element;
        // Without an open output the restore would have nowhere to send to, and the check of the
        // bytes would find nothing.
        hostile.setAttribute ("midiOutput", ProcessorHarness::synthPortName);
        hostile.setAttribute (c.attribute, c.value);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (hostile, state);
        restore (processor, state);

        auto& settings = processor.getSettings();
        // The JUCE helper accepts both 0 and the given limit, so device ids run from 0 to 16 and
        // the channel from 0 to 15.
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (settings.getDeviceId(), 16));
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (settings.getGlobalMidiChannel(), 15));
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (settings.getkeyboardTranspose(), 127));
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (processor.getApplicationManager().getMasterVolume(), 127));

        // What the restore sent (the setup messages leave through the job thread).
        ASSERT_TRUE (sysexJobBarrier::waitForQueuedJobs (processor.getSysexDumpManager(), VirtualMidiRecorder::drainMarkerMessage()));
        // Draining comes after the wait for the jobs, since a job still running could hand more
        // messages to the output. Read too early, the list would miss them.
        ASSERT_TRUE (VirtualMidiRecorder::drainOutput (processor.getMidiDeviceManager(), harness.midi(), ProcessorHarness::synthPortName));

        const auto sent = VirtualMidiRecorder::sentBytes (harness.midi(), ProcessorHarness::synthPortName);
        // Without this an empty list would pass the loop below without a single byte being
        // checked.
        EXPECT_FALSE (sent.empty());
        for (const auto& message : sent)
            if (! message.empty() && message.front() == 0xF0)
            {
                // Leaves out the first and the last byte, the F0 and F7 that frame the message and
                // lie above 0x7F by design.
                for (size_t i = 1; i + 1 < message.size(); ++i)
                    ASSERT_LE (message[i], 0x7F) << "byte " << i << " of a SysEx message";
            }
    }

    // The last line of defence: a data byte above 0x7F never enters a SysEx message.
    const juce::uint8 body[] = { 0x72, 0x00, 0xFF };
    // Both the device id of 200 and the last body byte, 0xFF, are too large for a SysEx data byte,
    // so the message has to bring them down itself.
    const auto message = processor.getApplicationManager().createSysExMessage (juce::MemoryBlock (body, 3), 200, true);
    for (int i = 1; i + 1 < message.getRawDataSize(); ++i)
        EXPECT_LE (message.getRawData()[i], 0x7F);
}

TEST (HostState, TwoInstancesKeepTheirOwnStatePortsAndShareTheSettingsFile)
{
    // Starts without a processor so that the second port is already among the devices when the
    // instances are created.
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    const juce::String secondPort ("Second Synth");
    harness.midi().addOutputDevice (secondPort);
    harness.createProcessor();

    // The second instance belongs to the test and not to the harness, yet it uses the same virtual
    // devices and settings folder and is given the same play head.
    auto second = harness.createInstance();
    second->setPlayHead (&harness.playHead());
    auto& first = harness.processor();

    // Looks the index up by name instead of assuming an order of the devices; -1 means that none
    // has the name.
    const auto outputIndexOf = [&] (const juce::String& name) {
        const auto devices = harness.midi().getOutputDevices();
        for (int i = 0; i < devices.size(); ++i)
            if (devices[i].name == name)
                return i;
        return -1;
    };

    struct Values
    {
        juce::String port;
        int volume;
        juce::String session;
        int theme;
        int frameRate;
        juce::uint8 byte;
        juce::String comment;
        int mode;
    };
    // Row i belongs to instances[i] below. The rows differ in each field, so a value that leaked
    // from one instance to the other would show.
    const Values values[] = { { ProcessorHarness::synthPortName, 90, "Verse", 5, 1, 99, "first pad", 3 },
                              { secondPort, 40, "Chorus", 2, 3, 12, "second pad", 6 } };
    PX_AudioProcessor* const instances[] = { &first, second.get() };

    // Each instance's messages reach only its own device: restoring the ports with the
    // Defineables sends those values through the port just opened.
    for (const auto& v : values)
        harness.midi().clearSentMessages (v.port);
    for (int i = 0; i < 2; ++i)
        restore (*instances[i], binaryXml ("<HL_PLUGIN_SETTINGS midiOutput=\"" + values[i].port
                                           + "\" def1Mode=\"" + juce::String (values[i].mode) + "\"/>"));

    // Collects each mode sent under number 110, repeats included. Comparing with a list of one
    // value therefore also requires that it was sent once, and that the other instance's value did
    // not arrive here.
    const auto defineableModesSentTo = [&] (const juce::String& port) {
        std::vector<int> modes;
        for (auto& sent : harness.midi().getSentMessages (port))
        {
            const auto* bytes = sent.message.getRawData();
            const auto size = sent.message.getRawDataSize();
            if (sent.message.isSysEx() && size >= 5 && bytes[size - 5] == 0x72 && bytes[size - 3] == 110)
                modes.push_back (bytes[size - 2]);
        }
        return modes;
    };
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! defineableModesSentTo (values[0].port).empty()
                                                           && ! defineableModesSentTo (values[1].port).empty(); }));
    ProcessorHarness::pump (50);                    // anything astray would have arrived by now
    for (const auto& v : values)
        EXPECT_EQ (defineableModesSentTo (v.port), std::vector<int> { v.mode }) << v.port;

    for (int i = 0; i < 2; ++i)
    {
        auto& p = *instances[i];
        const auto& v = values[i];
        p.getApplicationManager().setMasterVolume (v.volume, false);
        p.getApplicationManager().setActiveSessionName (v.session);
        p.getSettings().setColorThemeId (v.theme);
        p.getSettings().setFrameRate (v.frameRate);
        p.setFrameRate (v.frameRate);
        auto data = dataOf (p.getSingleProgram (5));
        data[17] = (char) v.byte;
        p.getSingleProgram (5).replaceDataBlock (data, true);
        p.getSingleProgram (5).setComment (v.comment);
        // The comment doubles as the editor state, which lets the check of the shared file tell
        // which instance wrote it.
        p.getLocalSettings() = juce::MemoryBlock (v.comment.toRawUTF8(), v.comment.getNumBytesAsUTF8());
    }

    const juce::MemoryBlock states[] = { stateOf (first), stateOf (*second) };
    // Guards the comparisons at the end: with equal states, a mix-up of the two instances would go
    // unnoticed.
    EXPECT_NE (states[0], states[1]);

    // Both write the settings file as they go; it still loads and holds an editor state of one of them.
    ProcessorHarness::pump (5);
    // Both instances are destroyed before the file is read, since a processor writes its editor
    // state as it goes.
    second.reset();
    harness.destroyProcessor();
    const auto file = harness.platformFolders().getSettingsFile ({});
    ASSERT_TRUE (file.existsAsFile());
    {
        juce::PropertiesFile properties (file, {});
        const auto stored = properties.getValue ("editorState");
        juce::MemoryBlock decoded;
        ASSERT_TRUE (decoded.fromBase64Encoding (stored)) << stored;
        // Either comment is accepted: the two share one entry in one file. What counts is that it
        // is whole and not a mixture.
        EXPECT_TRUE (decoded.toString() == values[0].comment || decoded.toString() == values[1].comment) << decoded.toString();
    }

    // Each state restored into a fresh instance brings back its own values, not the other's.
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        const auto& v = values[i];
        harness.createProcessor();
        auto& p = harness.processor();
        restore (p, states[i]);

        EXPECT_EQ (p.getSettings().getDataMidiOutputId(), outputIndexOf (v.port));
        EXPECT_TRUE (harness.midi().isOutputOpen (v.port));
        // 1 - i picks the other row, so this asks that the second saved state did not open the
        // first one's port, and the other way round.
        EXPECT_FALSE (harness.midi().isOutputOpen (values[1 - i].port));
        EXPECT_EQ (harness.manager().getMasterVolume(), v.volume);
        EXPECT_EQ (harness.manager().getActiveSessionName(), v.session);
        EXPECT_EQ (p.getSettings().getColorThemeId(), v.theme);
        EXPECT_EQ (p.getmFrameRate(), v.frameRate);
        EXPECT_EQ ((juce::uint8) dataOf (p.getSingleProgram (5))[17], v.byte);
        EXPECT_EQ (p.getSingleProgram (5).getComment(), v.comment);
        // Ends the instance within the turn, so that its port is not still open when the next turn
        // checks that it is closed.
        harness.destroyProcessor();
    }
}

//==============================================================================
// Every state the plug-in saves, a new instance restores whole: the names in it (the
// session's and the ports') are cleaned and cut where they enter, so what the framework
// writes of them, escaped, stays within what the next instance reads.

namespace
{
    juce::String repeated (juce::juce_wchar c, int times)
    {
        // Goes through a string instead of a char, so that code points such as U+10FFFF, which fit
        // in no single char, can be repeated too.
        return juce::String::repeatedString (juce::String::charToString (c), times);
    }

    /** The instance's session name, ports and Single 5 went through its saved state into a
        fresh instance of the same machine, and that one saves the same state again. */
    void expectAFreshInstanceRestoresWhole (ProcessorHarness& harness)
    {
        auto& before = harness.processor();
        const auto state = stateOf (before);
        const auto session = harness.manager().getActiveSessionName();
        const auto single = dataOf (before.getSingleProgram (5));
        const auto& s = before.getSettings();
        // Copied as plain numbers, because createProcessor below destroys the instance that before
        // and s refer to.
        const int ports[] = { s.getKeyboardMidiInputId(), s.getDataMidiInputId(), s.getDataMidiOutputId(),
                              s.getClockMidiOutputId(), s.getMTCMidiOutputId() };

        harness.createProcessor();
        auto& after = harness.processor();
        restore (after, state);

        EXPECT_EQ (takeErrorTexts (after), juce::StringArray()) << "the state was taken";
        EXPECT_EQ (harness.manager().getActiveSessionName(), session);
        EXPECT_EQ (dataOf (after.getSingleProgram (5)), single);
        const auto& t = after.getSettings();
        const int reopened[] = { t.getKeyboardMidiInputId(), t.getDataMidiInputId(), t.getDataMidiOutputId(),
                                 t.getClockMidiOutputId(), t.getMTCMidiOutputId() };
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ (reopened[i], ports[i]) << "port " << i;
        // Saving again must give the same bytes. A name that was cut or escaped differently on the
        // second pass would show here, even if the getters above agreed.
        EXPECT_TRUE (stateOf (after) == state) << "the restored instance saves the same state";
    }

    // Makes Single 5 differ from a fresh one at two places, so that its comparison after a restore
    // cannot pass on defaults alone.
    void editSingle5 (PX_AudioProcessor& processor)
    {
        auto data = dataOf (processor.getSingleProgram (5));
        data[17] = 99;
        data[200] = 3;
        processor.getSingleProgram (5).replaceDataBlock (data, true);
    }
}

TEST (HostState, AStateItAcceptedMakesASaveThatAFreshInstanceRestoresWhole)
{
    // Session names a host's state may bring as plain UTF-8, each far longer once the
    // framework escapes it ("&gt;", "&#233;", "&#1114111;").
    const auto topOfRange = repeated (0x10ffff, 300);
    const juce::String around[] = { "<HL_PLUGIN_SETTINGS sessionName=\"", "\"/>" };
    // Fills the text up to exactly 16,384 bytes: the opening piece is 33 characters and the
    // closing one 3, which leaves 16,348 for the name.
    const auto padding = 16384 - (int) (around[0].length() + around[1].length());
    struct Case
    {
        const char* name;
        juce::String sessionName;
        // The name that must be left: the first PX_NameText::maxLength characters of the one
        // given, counted in characters and not in bytes.
        juce::String kept;
    };
    const Case cases[] = {
        { "4,000 times >", juce::String::repeatedString (">", 4000), juce::String::repeatedString (">", PX_NameText::maxLength) },
        { "7,000 times e acute", repeated (0xe9, 7000), repeated (0xe9, PX_NameText::maxLength) },
        { "a text of exactly 16,384 bytes", juce::String::repeatedString ("x", padding), juce::String::repeatedString ("x", PX_NameText::maxLength) },
        { "300 code points at the top of the range", topOfRange, topOfRange.substring (0, PX_NameText::maxLength) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness;
        restore (harness.processor(), binaryXml (around[0] + c.sessionName + around[1]));
        // Cutting a name that is too long is no damage, so the restore has to stay silent.
        ASSERT_EQ (takeErrorTexts (harness.processor()), juce::StringArray());
        EXPECT_EQ (harness.manager().getActiveSessionName(), c.kept);

        editSingle5 (harness.processor());
        expectAFreshInstanceRestoresWhole (harness);
    }
}

TEST (HostState, PortNamesAndASessionNameAtTheirLongestAndWidestRestoreWhole)
{
    // Ports whose names the framework writes at ten bytes a character, and one whose name
    // holds a code point beyond the range, U+FFFF, a control and a private character; the
    // session name at ten bytes a character.
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    // 400 characters that take four bytes each in UTF-8 and ten as "&#1114111;", so the escaped
    // name is 4,000 bytes long.
    const auto wide = repeated (0x10ffff, 400);
    // 0x110000 is one past the last valid code point, U+10FFFF.
    const auto beyond = "Port " + juce::String::charToString (0x110000) + juce::String::charToString (0xffff)
                        + juce::String::charToString (1) + juce::String::charToString (0xf0001);
    harness.midi().addInputDevice (wide);
    harness.midi().addOutputDevice (wide);
    harness.midi().addOutputDevice (beyond);
    harness.createProcessor();

    auto& m = harness.manager();
    m.openKeyboardMidiInput (1, 0);
    // Index 1 is the wide device added above, which follows the harness's own at 0; among the
    // outputs, 2 is the one named by beyond.
    m.openDataMidiInput (1, 0);
    m.openDataMidiOutput (1, false, 0);
    m.openMidiClockOutput (2);
    m.openMTCOutput (1);
    m.setActiveSessionName (wide);
    // Checks that the port really opened; otherwise the comparison of ids after the restore could
    // pass with closed ports on both sides.
    ASSERT_EQ (harness.processor().getSettings().getDataMidiOutputId(), 1);
    EXPECT_EQ (m.getActiveSessionName().length(), PX_NameText::maxLength);

    editSingle5 (harness.processor());
    expectAFreshInstanceRestoresWhole (harness);
}

// A session file's name gives the session name, saved with the host's state and restored
// with it: a name whose bytes decode to a code point beyond U+10FFFF (F4 90 80 80) with
// U+FFFD in its place, any other as it is, U+FFFF and control characters included.
TEST (HostState, ASessionNamedAfterAnyFileIsSavedAndRestored)
{
    struct Case
    {
        const char* name;
        const char* fileName;   // UTF-8
        const char* sessionName;
    };
    // The names are spelled as UTF-8 bytes, since a compiler need not accept such characters in a
    // literal. F4 90 80 80 would decode to 0x110000, EF BF BD is U+FFFD, EF BF BF is U+FFFF and F3
    // B0 80 81 is U+F0001.
    const Case cases[] = {
        { "a code point beyond the range", "Gig \xf4\x90\x80\x80 set", "Gig \xef\xbf\xbd set" },
        { "U+FFFF", "Gig \xef\xbf\xbf set", "Gig \xef\xbf\xbf set" },
        { "a control character beside a private character", "Gig \x01\xf3\xb0\x80\x81 set", "Gig \x01\xf3\xb0\x80\x81 set" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness;
        auto& processor = harness.processor();
        editSingle5 (processor);
        juce::MemoryBlock binary;
        harness.manager().getSessionDataAsBinary (binary);

        const auto file = harness.folder().getChildFile (juce::String::fromUTF8 (c.fileName) + ".ssn");
        const auto bytes = PX_FileWriteFormat::writeSessionFile (binary);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        // Makes sure the file system kept the name as given, so that a different session name
        // below is down to the reading.
        ASSERT_TRUE (harness.folder().findChildFiles (juce::File::findFiles, false, "*.ssn").contains (file));

        PX_FileReadJob job (nullptr, fileFilters::toInt (FileFilterId::session), false, 0);
        job.addFile (file);
        // Run directly by the test, so the result is at hand and the session name can be checked
        // straight away without waiting.
        ASSERT_EQ (processor.getFileReader().executeJob (&job), JobResult::done) << job.secondText;
        EXPECT_EQ (harness.manager().getActiveSessionName(), juce::String::fromUTF8 (c.sessionName));

        expectAFreshInstanceRestoresWhole (harness);
    }
}

//==============================================================================
// A settings file that cannot be read being set aside while the instance starts from the
// defaults.

namespace
{
    // The text's bytes without a closing zero, so that a file written from them holds exactly the
    // text.
    juce::MemoryBlock guardBytes (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }


    // Entities that expand themselves without end.
    const juce::String entityBomb ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&xa;\">]><HL_PLUGIN_SETTINGS sessionName=\"&a;\"/>");
}

// A state from elsewhere whose session binary holds blocks longer or shorter than a
// program's: each program keeps a program's bytes, so the state saved after it is no
// larger than any state the plug-in writes (the Standalone keeps it whole).
TEST (HostState, ProgramBlocksOfAnotherLengthRestoreAsAProgramsBytes)
{
    ProcessorHarness harness;
    juce::MemoryBlock longBlock (600, false), shortBlock (10, false);
    // The pattern 1, 6, 11 and so on differs between neighbouring bytes, so a shifted copy would
    // show; the mask keeps it within 0 to 127. At 600 bytes the block is longer than a program's
    // 256, and the other, at 10, is shorter.
    for (size_t i = 0; i < longBlock.getSize(); ++i)
        longBlock[i] = (char) (juce::uint8) ((i * 5 + 1) & 0x7f);
    for (size_t i = 0; i < shortBlock.getSize(); ++i)
        shortBlock[i] = (char) (juce::uint8) (i + 20);

    harness.processor().getSingleProgram (5).replaceDataBlock (longBlock, true);
    harness.processor().getSingleProgram (6).replaceDataBlock (shortBlock, true);
    harness.processor().getMultiProgram (3).replaceDataBlock (longBlock, true);
    const auto state = stateOf (harness.processor());

    harness.createProcessor();
    auto& after = harness.processor();
    restore (after, state);

    // What the short block must become: its ten bytes, 20 to 29, followed by 246 zeros. The long
    // one keeps its first 256 bytes.
    juce::MemoryBlock padded (256, true);
    padded.copyFrom (shortBlock.getData(), 0, shortBlock.getSize());
    const juce::MemoryBlock firstBytes (longBlock.getData(), 256);
    EXPECT_EQ (dataOf (after.getSingleProgram (5)), firstBytes);
    EXPECT_EQ (dataOf (after.getSingleProgram (6)), padded);
    EXPECT_EQ (dataOf (after.getMultiProgram (3)), firstBytes);
    ProcessorHarness untouched;
    // The contents differ from those of an untouched instance, but the saved size must not, as
    // each program takes up the same room whatever was loaded into it.
    EXPECT_EQ (stateOf (after).getSize(), stateOf (untouched.processor()).getSize()) << "a state of programs' bytes";
}

//==============================================================================
TEST (SettingsFile, AFileThatCannotBeReadIsSetAsideAndTheDefaultsAreUsed)
{
    // Goes encoded into a settings file that is itself well formed, so that the file can be read
    // and the trouble lies one level deeper, in the editor state.
    const auto hostileBlock = testHelpers::binaryXmlBlock (guardBytes (entityBomb));

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    const Case cases[] = {
        { "entities expanding themselves",
          guardBytes ("<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY a \"&xa;\">]>\n"
                      "<PROPERTIES><VALUE name=\"editorState\" val=\"&a;\"/></PROPERTIES>\n") },
        { "unclosed attribute of invalid UTF-8",
          [] { auto b = guardBytes ("<PROPERTIES><VALUE name=\"editorState\" val=\"");
               b.append ("\xff\x9d\xff\xff\xff", 5);
               return b; }() },
        { "cut short", guardBytes ("<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"editorState\" val=\"12.abc\"/>") },
        { "blank", guardBytes ("\n") },
        { "a hostile editor-state block inside",
          guardBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"editorState\" val=\""
                      + hostileBlock.toBase64Encoding() + "\"/></PROPERTIES>\n") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The damaged file has to be in place before the first instance looks for it, hence no
        // processor yet.
        ProcessorHarness harness (ProcessorHarness::withoutProcessor());
        const auto file = harness.settingsFile();
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        harness.createProcessor();
        EXPECT_EQ (harness.processor().getLocalSettings().getSize(), 0u);

        juce::StringArray errors;
        harness.processor().getSettings().getErrorMessages (errors);
        ASSERT_EQ (errors.size(), 1);
        EXPECT_TRUE (errors[0].contains ("could not be read")) << errors[0];

        // Beside itself under a new name, nothing of it lost.
        const auto setAside = file.getSiblingFile (file.getFileName() + ".unreadable");
        ASSERT_TRUE (setAside.existsAsFile());
        // By now the file may be gone or may have been written anew. Both are fine, as long as no
        // part of the old editor state is in it.
        if (file.exists())
        {
            EXPECT_EQ (juce::PropertiesFile (file, {}).getValue ("editorState"), juce::String());
        }
        // That file can be opened as a properties file, so its stored value is compared; the
        // others cannot, and are compared byte for byte.
        if (juce::String (c.name) == "a hostile editor-state block inside")
            EXPECT_EQ (juce::PropertiesFile (setAside, {}).getValue ("editorState"), hostileBlock.toBase64Encoding());
        else
        {
            juce::MemoryBlock kept;
            setAside.loadFileAsData (kept);
            EXPECT_TRUE (kept == c.bytes);
        }

        // The window opens on its defaults, and closing writes a fresh file.
        std::unique_ptr<juce::AudioProcessorEditor> window (harness.processor().createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (harness.processor().getSettings().getSliderDragStyle(), 0);
        // JUCE needs the processor to be told before its editor is destroyed, or it would keep a
        // pointer to a window that is gone.
        harness.processor().editorBeingDeleted (window.get());
        window.reset();
        harness.destroyProcessor();
        ASSERT_TRUE (file.existsAsFile());
        const auto written = file.loadFileAsString();
        EXPECT_NE (PX_XmlReader::parse (written), nullptr);

        // The user was told once: the next instance reads the fresh file without a word.
        harness.createProcessor();
        EXPECT_EQ (takeErrorTexts (harness.processor()), juce::StringArray());
        // Closing the window left an editor state in the fresh file, so the block is no longer
        // empty as it was at the first start.
        EXPECT_GT (harness.processor().getLocalSettings().getSize(), 0u);
        EXPECT_TRUE (setAside.existsAsFile());
    }
}

TEST (SettingsFile, ASecondUnreadableFileDoesNotReplaceTheFirstSetAside)
{
    ProcessorHarness harness (ProcessorHarness::withoutProcessor());
    const auto file = harness.settingsFile();

    // Neither text is XML that can be read, so each turn has a file to set aside. The second turn
    // finds the first one's copy already there and has to choose another name for its own.
    for (const char* text : { "<first", "<second" })
    {
        ASSERT_TRUE (file.replaceWithText (text));
        harness.createProcessor();
        harness.destroyProcessor();
    }

    const auto folder = file.getParentDirectory();
    juce::StringArray kept;
    // Stars on both sides, because the second copy cannot have the same name as the first; both
    // should contain the word.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*unreadable*"))
        kept.add (f.loadFileAsString());
    // A folder's files come in no fixed order, so the texts are sorted before they are compared.
    kept.sort (false);
    EXPECT_EQ (kept, juce::StringArray ("<first", "<second"));
}

namespace
{
    /** The attributes of the settings element whose numbers a range of the table keeps. */
    std::vector<const char*> hostStateAttributesOf (PX_SettingsRanges::Field field)
    {
        using Field = PX_SettingsRanges::Field;

        // Without a default label a compiler can warn when a field is added and has no entry here;
        // the return after the switch covers such a value.
        switch (field)
        {
            case Field::synthType: return { "synthType" };
            case Field::frameRate: return { "mFrameRate" };
            case Field::globalMidiChannel: return { "globalMidiChannel" };
            case Field::deviceId: return { "deviceId" };
            case Field::midiClockOffset: return { "midiclockOffset" };
            case Field::midiTimecodeOffset: return { "midiTimecodeOffset" };
            case Field::rowHeight: return {};   // the row heights are no part of a host state
            case Field::panelDestination: return { "panelDestination" };
            case Field::keyboardLocal: return { "keybLocal" };
            // One range covers two attributes, which is why the function returns a list.
            case Field::hostFilter: return { "hostInputFilter", "hostOutputFilter" };
            case Field::editMode: return { "lastMode" };
            case Field::singleEditPage: return { "activeSingleEditPage" };
            case Field::multiEditPage: return { "activeMultiEditPage" };
            case Field::fileFilter: return { "lastActiveFileFilter" };
            case Field::colorThemeId: return { "colorThemeId" };
            case Field::appSizeId: return { "appSizeId" };
        }

        return {};
    }
}

// A settings element whose numbers lie outside their ranges (an edited project, another
// version's state) restores each kept as a settings file's is kept: brought to the nearest
// end of its range or set to its default, and the next save writes it so. The lowest and the
// highest number the instance holds of each field of the range table come back as saved.
TEST (HostState, SettingsOutsideTheirRangesRestoreAsASettingsFileKeepsThemAndSaveBackInRange)
{
    struct Case
    {
        const char* attribute;
        int given;
        int savedBack;
    };
    // Some values go to the nearest end: synthType 7 becomes 3, the Multi page 14 becomes 10 and
    // the offsets stop at 5000 either way. Others fall back to a default: mode 3 becomes 0, theme
    // 10 becomes 2 and frame rate 6 becomes 99. The host filters keep their low four bits: -1 has
    // them set and gives 0x0f, 0x30 has none of them and gives 0.
    std::vector<Case> cases = {
        { "synthType", 7, 3 },
        { "synthType", -2, 0 },
        { "lastMode", -1, 0 },
        { "lastMode", 3, 0 },
        { "activeSingleEditPage", 99, 0 },
        { "activeSingleEditPage", -5, 0 },
        { "activeMultiEditPage", 14, 10 },
        { "appSizeId", 3, 0 },
        { "appSizeId", -1, 0 },
        { "colorThemeId", 10, 2 },
        { "colorThemeId", -1, 2 },
        { "mFrameRate", 6, 99 },
        { "mFrameRate", -1, 99 },
        { "lastActiveFileFilter", 18, 0 },
        { "lastActiveFileFilter", -2, 0 },
        { "hostInputFilter", 0x7fffffff, 0x0f },
        { "hostOutputFilter", -1, 0x0f },
        { "hostOutputFilter", 0x30, 0 },
        { "midiclockOffset", std::numeric_limits<int>::min(), -5000 },
        { "midiTimecodeOffset", std::numeric_limits<int>::min(), -5000 },
        { "midiTimecodeOffset", std::numeric_limits<int>::max(), 5000 },
        { "panelDestination", 5, 2 },
        { "panelDestination", -1, 0 },
        { "keybLocal", 3, 1 },
        { "keybLocal", -1, 0 },
    };

    // Adds the two ends of each range, which must come back unchanged. Together with the rows
    // above this catches a range that is too narrow as well as one that is too wide. A field
    // without attributes adds no row.
    for (const auto& range : PX_SettingsRanges::table)
    {
        const auto held = heldSettingsRanges::of (range.field);
        for (const auto* attribute : hostStateAttributesOf (range.field))
            for (int end : { held.lowest, held.highest })
                cases.push_back ({ attribute, end, end });
    }

    ProcessorHarness harness;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.attribute) + " " + juce::String (c.given));
        harness.createProcessor();
        auto& processor = harness.processor();
        const auto savedElement = elementPartOf (stateOf (processor));
        auto element = juce::AudioProcessor::getXmlFromBinary (savedElement.getData(), (int) savedElement.getSize());
        ASSERT_NE (element, nullptr);
        // Changes one attribute in an element the instance saved itself, so the rest of it is
        // valid and the result depends on this value alone.
        element->setAttribute (c.attribute, c.given);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*element, state);

        takeErrorTexts (processor);
        restore (processor, state);
        // A number outside its range is corrected without a message, unlike a damaged part, which
        // is refused and named.
        EXPECT_EQ (takeErrorTexts (processor), juce::StringArray());

        const auto savedAgain = elementPartOf (stateOf (processor));
        const auto again = juce::AudioProcessor::getXmlFromBinary (savedAgain.getData(), (int) savedAgain.getSize());
        ASSERT_NE (again, nullptr);
        EXPECT_EQ (again->getIntAttribute (c.attribute), c.savedBack);
    }

    // A mode that is none: the instance is in Single mode, with its last Single active, as
    // the program list and the edit page a user sees follow the mode.
    harness.createProcessor();
    const auto savedElement = elementPartOf (stateOf (harness.processor()));
    auto element = juce::AudioProcessor::getXmlFromBinary (savedElement.getData(), (int) savedElement.getSize());
    ASSERT_NE (element, nullptr);
    element->setAttribute ("lastMode", -1);
    // Two changes together: with the mode unusable, the last Single must still be found and
    // activated, and not be replaced by Single 0.
    element->setAttribute ("lastActiveSingleProgram", 7);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*element, state);
    restore (harness.processor(), state);
    EXPECT_EQ (harness.manager().getEditMode(), editModes::single);
    EXPECT_EQ (harness.manager().getActiveSingleProgramId(), 7);
    EXPECT_EQ (harness.manager().getActiveEditPage (editModes::single), editPages::toInt (EditPageId::osc));
}

// Saved in Single mode, a state keeps the Multi and the part the user last had active:
// restored, they are the instance's again and the next state keeps them.
TEST (HostState, TheMultiAndPartLeftForSingleModeComeBackWithTheState)
{
    ProcessorHarness harness;
    const auto savedElement = elementPartOf (stateOf (harness.processor()));
    auto element = juce::AudioProcessor::getXmlFromBinary (savedElement.getData(), (int) savedElement.getSize());
    ASSERT_NE (element, nullptr);
    // Single mode is the point here: the Multi and the part are not in use, so a restore that
    // looked after the active mode alone would lose them.
    element->setAttribute ("lastMode", editModes::single);
    element->setAttribute ("lastActiveMultiProgram", 5);
    element->setAttribute ("lastActiveMultipart", 3);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*element, state);

    harness.createProcessor();
    restore (harness.processor(), state);
    EXPECT_EQ (harness.manager().getEditMode(), editModes::single);
    EXPECT_EQ (harness.manager().getActiveMultiProgramId(), 5);

    const auto savedAgain = elementPartOf (stateOf (harness.processor()));
    const auto again = juce::AudioProcessor::getXmlFromBinary (savedAgain.getData(), (int) savedAgain.getSize());
    ASSERT_NE (again, nullptr);
    // Read from a second saved element, which shows that the numbers were not just accepted but
    // are also written again, the part included.
    EXPECT_EQ (again->getIntAttribute ("lastActiveMultiProgram"), 5);
    EXPECT_EQ (again->getIntAttribute ("lastActiveMultipart"), 3);
}
