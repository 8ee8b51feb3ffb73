/*
 * Checks a plug-in instance from the outside: its program stores and settings after construction,
 * index clamping, notices to the host, stored XML, and the lifetime of its editor and threads.
 * Tests of the instance build their own harness, so no state passes between them. Notices to the
 * host go through the message loop, so those tests post, pump until a recorder has seen enough,
 * and then compare the recorded order. Lookups are compared by address, which shows that the
 * store's own element is returned and not a copy.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <thread>

#include "controls/values/PX_Slider.h"
#include "core/bus/PX_Message.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_Parameter.h"
#include "core/queue/PX_ValueQueueManager.h"
#include "core/utils/lumoUtils.h"
#include "editor/window/PX_Editor.h"
#include "platform/PX_PlatformFolders.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/SyncProbe.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::dataOf;

    /** Records the host-side notifications of the processor's parameters. */
    struct HostRecorder : juce::AudioProcessorListener
    {
        // Notifications become short texts in one list, so a single comparison checks their kind,
        // parameter index and order. The value is kept apart, and only the latest one survives.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            events.add ("change " + juce::String (index));
            lastValue = value;
        }
        // General change notices are left out of the list, as they would upset the event counts
        // the tests wait for.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }

        juce::StringArray events;
        // Lies outside the 0 to 1 range of parameter values, so it cannot be mistaken for a
        // delivered one.
        float lastValue = -1.0f;
    };
}

TEST (AudioProcessor, IsAnInstrumentWithMidiInAndOut)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    EXPECT_EQ (processor.getName(), juce::String ("HolvarinVST"));
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
}

TEST (AudioProcessor, ConstructionFillsTheStoresWithTheDefaultPrograms)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    const auto& controls = processor.getControls();

    // The sizes follow from the index arithmetic: 8 banks of 128 Singles make 1024, and 128 Multis
    // with 16 parts each make 2048.
    ASSERT_EQ (processor.getSingleProgs().size(), 1024u);
    ASSERT_EQ (processor.getMultiProgs().size(), 128u);
    ASSERT_EQ (processor.getMultiparts().size(), 2048u);
    EXPECT_EQ (processor.getNumMultiparts(), 16);

    // The casts bring Singles and parts to their common base type so that one loop can check both.
    // The first and last element of each store stand for the rest.
    for (auto* p : { (const PX_Program*) &processor.getSingleProgs().front(), (const PX_Program*) &processor.getSingleProgs().back(),
                     (const PX_Program*) &processor.getMultiparts().front(), (const PX_Program*) &processor.getMultiparts().back() })
    {
        EXPECT_EQ (dataOf (*p), controls.initSingleData);
        // Names are padded with blanks to ten characters, and the comparison includes the blanks.
        EXPECT_EQ (p->getName(), juce::String ("- Init -  "));
        EXPECT_EQ (p->getEditState(), 0);
    }

    for (auto& m : processor.getMultiProgs())
    {
        // These assertions end the test at the first Multi that differs, instead of reporting up
        // to 128 failures.
        ASSERT_EQ (dataOf (m), controls.initMultiData);
        ASSERT_EQ (m.getNumLinks(), 16);
    }
    EXPECT_EQ (processor.getMultiProgs()[5].getName(), juce::String ("Multi     "));
}

TEST (AudioProcessor, ConstructionAppliesTheDefaultSettings)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& settings = processor.getSettings();

    // 99 means that the host's frame rate is used, not a rate of its own.
    EXPECT_EQ (processor.getmFrameRate(), 99);
    EXPECT_FALSE (processor.getSendMTC());
    EXPECT_FALSE (processor.getSendMidiclock());
    EXPECT_FALSE (processor.isProcessorPlayingOrRecording());

    EXPECT_EQ (settings.getDeviceId(), 0);
    EXPECT_EQ (settings.getSynthType(), 0);
    EXPECT_EQ (settings.getPanelDestination(), 1);
    EXPECT_EQ (settings.getKeybLocal(), 1);
    EXPECT_FALSE (settings.getMidiClockFollowsSong());
    juce::StringArray errors;
    // A false result means there is nothing to report: an instance without a settings file starts
    // without an error.
    EXPECT_FALSE (settings.getErrorMessages (errors));

    auto& manager = harness.manager();
    EXPECT_EQ (manager.getEditMode(), 0);
    EXPECT_EQ (manager.getActiveEditPage (0), 0);
    EXPECT_EQ (manager.getActiveEditPage (1), 10);
    EXPECT_EQ (manager.getMasterVolume(), 127);

    // -1 stands for no port chosen, so a new instance opens none of the five by itself.
    for (int id : { settings.getDataMidiInputId(), settings.getDataMidiOutputId(), settings.getKeyboardMidiInputId(),
                    settings.getClockMidiOutputId(), settings.getMTCMidiOutputId() })
        EXPECT_EQ (id, -1);

    EXPECT_EQ (processor.getActivePluginEditor(), nullptr);

    // Clock and time code neither follow the song nor run off the host's timeline.
    const auto sync = syncProbe::observe (harness);
    EXPECT_EQ (sync.clockSongPosition, syncProbe::expectedSongPosition (0));
    EXPECT_EQ (sync.timecodeFrames, syncProbe::expectedTimecodeFrames (0));
    EXPECT_EQ (sync.clockStopsAtLoopEnd, 0);
    EXPECT_GT (sync.quarterFramesAtLoopEnd, 0);
}

TEST (AudioProcessor, IndexArithmeticClampsIntoTheStores)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();

    struct SingleCase
    {
        int bank, program, expected;
    } singles[] = { { -3, 200, 127 }, { 9, 5, 901 }, { 0, 0, 0 }, { 7, 127, 1023 }, { 2, -1, 256 } };
    // Bank and program are clamped separately before index = bank * 128 + program. Bank 9 becomes
    // 7, so 9/5 gives 7 * 128 + 5 = 901; -3/200 becomes 0/127; 2/-1 becomes 2/0, which is 256.
    for (auto& c : singles)
    {
        SCOPED_TRACE (juce::String (c.bank) + "/" + juce::String (c.program));
        EXPECT_EQ (processor.getSingleProgramIndex (c.bank, c.program), c.expected);
        EXPECT_EQ (&processor.getSingleProgram (c.bank, c.program), &processor.getSingleProgs()[(size_t) c.expected]);
    }

    // The active Multi's number may be negative when none is active; index 0 is then expected to
    // be used.
    const auto active = juce::jmax (0, harness.manager().getActiveMultiProgramId());
    struct PartCase
    {
        int part, multi, expected;
    } parts[] = { { 20, -1, active * 16 + 15 }, { -2, 500, 2032 }, { 3, 2, 35 }, { 15, 127, 2047 } };
    // The index is multi * 16 + part. A Multi of -1 selects the active one, while one that is too
    // large is clamped: -2/500 becomes part 0 of Multi 127, or 2032. Part 20 becomes 15, and 3/2
    // gives 2 * 16 + 3 = 35.
    for (auto& c : parts)
    {
        SCOPED_TRACE (juce::String (c.part) + "/" + juce::String (c.multi));
        EXPECT_EQ (processor.getProgramIndexOfMultipart (c.part, c.multi), c.expected);
        EXPECT_EQ (&processor.getMultipartProgram (c.part, c.multi), &processor.getMultiparts()[(size_t) c.expected]);
    }

    // The overloads with a single index clamp to the ends of their store too, so a stray index
    // still yields a valid reference.
    EXPECT_EQ (&processor.getSingleProgram (5000), &processor.getSingleProgs()[1023]);
    EXPECT_EQ (&processor.getSingleProgram (-1), &processor.getSingleProgs()[0]);
    EXPECT_EQ (&processor.getMultiProgram (-1), &processor.getMultiProgs()[0]);
    EXPECT_EQ (&processor.getMultiProgram (128), &processor.getMultiProgs()[127]);
    EXPECT_EQ (&processor.getMultipartProgram (99999), &processor.getMultiparts()[2047]);

    // The const overloads are separate functions, so they need a check of their own. Part 1 of
    // Multi 1 is 1 * 16 + 1 = 17.
    const auto& constProcessor = static_cast<const PX_AudioProcessor&> (processor);
    EXPECT_EQ (&constProcessor.getSingleProgram (5000), &processor.getSingleProgs()[1023]);
    EXPECT_EQ (&constProcessor.getMultipartProgram (1, 1), &processor.getMultiparts()[17]);
}

TEST (AudioProcessor, OnlyKindZeroBelowTheControlCountReachesTheHost)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    // Parameter 5 is read below, so the test must stop here if there are too few.
    ASSERT_GT (processor.getParameters().size(), 5);
    HostRecorder host;
    processor.addListener (&host);

    // Notices arrive in the order they were posted: once the last one has reached the host,
    // the three before it have been refused. Each carries the value its control holds, as
    // the plug-in's own notices do: the queue's change notice, which may come at any moment
    // on a busy machine (the first once its thread starts), rightly tells the host the
    // value a control holds whenever a notice told it another.
    const auto held = processor.getParameters()[5]->getValue();
    // The control count itself is the first index past the end; with -1 in the next notice, both
    // sides of the valid range are tried.
    processor.postMessageToProcessor (new PX_Message (0, processor.getControls().numSingleAndMultiControls, held));
    processor.postMessageToProcessor (new PX_Message (0, -1, held));
    // Index 5 is valid here, so only the kind, 1 instead of 0, can be the reason for refusing it.
    processor.postMessageToProcessor (new PX_Message (1, 5, held));
    processor.postMessageToProcessor (new PX_Message (0, 5, held));
    // One accepted notice produces three events: gesture begin, change, gesture end. If a refused
    // one had come through, the list compared next would be longer.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return host.events.size() >= 3; }));
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 5", "change 5", "end 5" }));
    EXPECT_FLOAT_EQ (host.lastValue, held);

    // The recorder is declared after the harness and so destroyed before it. Left registered, the
    // processor would keep a pointer to a dead listener.
    processor.removeListener (&host);
}

TEST (AudioProcessor, HostNoticesFloodingFromAnotherThreadAreCoalescedPerControl)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    ASSERT_GT (processor.getParameters().size(), 7);
    HostRecorder host;
    processor.addListener (&host);

    // Each burst ends with the value its control holds (see above), so the host is owed
    // nothing else afterwards. A notice for control 7 posted after a burst arrives after
    // everything the burst posted: once it is there, the burst's notices are all in.
    float held[8] {};
    for (int i = 5; i <= 7; ++i)
        held[i] = processor.getParameters()[i]->getValue();

    // Looks at the third event from the end, since a delivered notice for control 7 finishes with
    // begin, change, end. The size test comes first because the index would be negative on a
    // shorter list.
    const auto endOfBurst = [&] {
        processor.postMessageToProcessor (new PX_Message (0, 7, held[7]));
        return ProcessorHarness::pumpUntil ([&] { return host.events.size() >= 3 && host.events[host.events.size() - 3] == "begin 7"; });
    };

    // Thousands of changes while the message thread is busy: one notice per control waits.
    std::thread poster ([&] {
        // Posts 10000 notices for two controls. Control 5 runs through changing values and takes
        // its held value only in the last round, so the newest value is also the correct one.
        for (int i = 1; i <= 5000; ++i)
        {
            processor.postMessageToProcessor (new PX_Message (0, 5, i < 5000 ? (float) i / 5000.0f : held[5]));
            processor.postMessageToProcessor (new PX_Message (0, 6, held[6]));
        }
    });
    // Joining before any pumping keeps the message thread from delivering in between. All the
    // notices must therefore merge into the two that wait.
    poster.join();
    ASSERT_TRUE (endOfBurst());
    // The order is that of the first posting per control: 5 came before 6, and later updates do
    // not move a waiting notice.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 5", "change 5", "end 5", "begin 6", "change 6", "end 6", "begin 7", "change 7", "end 7" }));
    EXPECT_FLOAT_EQ (host.lastValue, held[7]);

    // The newest value reaches the host.
    host.events.clear();
    std::thread ([&] {
        for (int i = 1; i <= 100; ++i)
            processor.postMessageToProcessor (new PX_Message (0, 5, i < 100 ? (float) i / 100.0f : held[5]));
    }).join();
    // The value is checked before the closing notice for control 7 is posted, because that one
    // would overwrite lastValue.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return host.events.size() >= 3; }));
    EXPECT_FLOAT_EQ (host.lastValue, held[5]);
    ASSERT_TRUE (endOfBurst());
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 5", "change 5", "end 5", "begin 7", "change 7", "end 7" }));

    // Once delivered, the next change is posted anew.
    host.events.clear();
    // Delivery must clear the waiting mark of control 5. If it stayed set, this change would be
    // merged into a notice that has already gone, and the host would never hear of it.
    processor.postMessageToProcessor (new PX_Message (0, 5, held[5]));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return host.events.size() >= 3; }));
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 5", "change 5", "end 5" }));
    processor.removeListener (&host);
}

// The instance reads its settings file in the folder its token names: one that cannot be
// read is told of (and set aside) only when it stands there.
TEST (AudioProcessor, SettingsFolderNameLosesItsQuotes)
{
    struct Case
    {
        const char* token;
        const char* expected;
    } cases[] = { { "\"My Studio\"", "My Studio" }, { "", "" }, { "plain", "plain" } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.token);
        // The processor is created later because the unreadable file must be in place before it
        // starts.
        auto options = ProcessorHarness::withoutProcessor();
        options.settingsFolderName = c.token;
        ProcessorHarness harness (options);
        // The path is built from the expected name, not from the token. The instance finds the
        // file only if it turns its token into that same name.
        const auto file = harness.platformFolders().getSettingsFile (c.expected);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("not a settings file"));

        harness.createProcessor();
        juce::StringArray errors;
        harness.processor().getSettings().getErrorMessages (errors);
        // The error proves that the file was found: an instance looking in another folder would
        // have had nothing to complain about.
        EXPECT_TRUE (errors.joinIntoString ("\n").contains ("could not be read")) << file.getFullPathName();
    }
}

TEST (AudioProcessor, SendFlagsAreIndependentBits)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setSendMidiclock (true);
    EXPECT_TRUE (processor.getSendMidiclock());
    EXPECT_FALSE (processor.getSendMTC());
    // Both flags are now on, and clearing one must leave the other. A setter that overwrote the
    // whole state instead of its own bit would fail here.
    processor.setSendMTC (true);
    processor.setSendMidiclock (false);
    EXPECT_TRUE (processor.getSendMTC());
    EXPECT_FALSE (processor.getSendMidiclock());
}

TEST (AudioProcessor, ControlValidityFollowsTheConfiguredGeneration)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    const auto& controls = processor.getControls();

    // Searches the table for the first control that synth type 0 lacks, so the test does not
    // depend on a fixed index. The loop ends as soon as one is found.
    int newer = -1;
    for (int i = 0; i < controls.getNumEntries() && newer < 0; ++i)
        if (! controls.get (i).getIsValidForSynthType (0))
            newer = i;

    ASSERT_GE (newer, 0);
    const auto& entry = controls.get (newer);
    juce::uint16 parameter = 0;
    int pageCode = 0, part = 0;
    // Splits the flat index into parameter number, page code and part, the three values by which
    // the processor is asked about validity.
    controls.decodeVstIndex (newer, parameter, pageCode, part);
    auto& lookAndFeel = harness.manager().getHLLookAndFeel();
    PX_Slider slider (entry, lookAndFeel, 0);
    // The slider has to derive the same numbers from the table entry, or the checks below would be
    // about another control.
    ASSERT_EQ (slider.getParameterNumber(), parameter);
    ASSERT_EQ (slider.getPageCode(), pageCode);

    EXPECT_FALSE (processor.isControlValidForCurrentSynthType (slider.getParameterNumber(), part, slider.getPageCode()));
    processor.getSettings().setSynthType (3, false);
    // The expected answer is read from the table for type 3, since a control missing in type 0
    // need not exist in type 3.
    EXPECT_EQ (processor.isControlValidForCurrentSynthType (slider.getParameterNumber(), part, slider.getPageCode()), entry.getIsValidForSynthType (3));

    // No table entry has this address, so the answer has to come from the default property set.
    PX_CtrlPropertySet unknownEntry;
    unknownEntry.setIndex (9999, 0, 199);
    PX_Slider unknown (unknownEntry, lookAndFeel, 0);
    EXPECT_EQ (processor.isControlValidForCurrentSynthType (unknown.getParameterNumber(), 0, unknown.getPageCode()),
               controls.ctrlProperties.defaultPropertySet.getIsValidForSynthType (3));
}

TEST (AudioProcessor, XmlBinaryRoundTripAndRefusal)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();

    juce::XmlElement element ("HL_PLUGIN_SETTINGS");
    element.setAttribute ("colorThemeId", 4);
    juce::MemoryBlock block;
    processor.copyXmlDataToBinary (element, block);
    // The block is a four-byte mark, a four-byte little-endian text length, the text and a closing
    // zero. The text is therefore 9 bytes shorter than the block, and its length is read at offset
    // 4.
    EXPECT_EQ (block.getSize() - 9, (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4));

    // The smart pointer owns the parsed element, so it is freed even when the assertion below
    // leaves the test early.
    std::unique_ptr<juce::XmlElement> back (processor.getXMLDataFromBinary (block.getData(), (int) block.getSize()));
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getIntAttribute ("colorThemeId"), 4);

    const char garbage[] = "not binary xml at all";
    EXPECT_EQ (processor.getXMLDataFromBinary (garbage, (int) sizeof (garbage)), nullptr);
    // Eight bytes are the intact header with no text behind it, which must be refused although the
    // mark is right.
    EXPECT_EQ (processor.getXMLDataFromBinary (block.getData(), 8), nullptr);
    // The null pointer comes with a positive size, so the size alone must not lead to a read.
    EXPECT_EQ (processor.getXMLDataFromBinary (nullptr, 100), nullptr);
}

TEST (AudioProcessor, EditorIsTheActiveWindowWhileItExists)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (processor.getActivePluginEditor(), editor.get());
    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_EQ (editor->getHeight(), 820);

    // The processor keeps a pointer to its active editor, and this call makes it forget the
    // editor. It has to come before the deletion, while the pointer is still valid.
    processor.editorBeingDeleted (editor.get());   // as a host does before deleting it
    editor.reset();
    EXPECT_EQ (processor.getActivePluginEditor(), nullptr);
}

TEST (HexString, LowerCaseDigitsWithOptionalGroups)
{
    const juce::uint8 bytes[] = { 0x00, 0x20, 0x33, 0x01, 0xAB };
    struct Case
    {
        int size, group;
        const char* expected;
    } cases[] = {
        { 4, 0, "00203301" },
        { 5, 0, "00203301ab" },
        { 5, 2, "0020 3301 ab" },
        { 2, 1, "000 20" },       // odd length: one leading "0"
        { 0, 0, "" },
    };

    // A group of 0 means no blanks; otherwise one follows every group of that many bytes, but not
    // the last. Two bytes in groups of one give "00 20", five characters, so a "0" in front makes
    // the length even; "0020 3301 ab" already has twelve.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (lumoUtils::Helper::toHexString (bytes, c.size, c.group), juce::String (c.expected));
    }
}

TEST (AudioProcessor, DestructionStopsTheThreadsThatActivationStarted)
{
    ProcessorHarness harness;
    auto& manager = harness.manager();

    // The threads of an instance that the system knows by name: it keeps no name longer
    // than 15 characters, and the others go by the program's.
    const juce::StringArray instanceThreads { "Queue Thread", "Undo Core", "Linker Worker" };
    const auto runningThreads = [&] {
        // Only the instance's own thread names are kept, once each, so threads of the test program
        // or the library do not disturb the check.
        juce::StringArray running;

        for (const auto& name : testHelpers::systemNamesOfThisProcessThreads())
            if (instanceThreads.contains (name))
                running.addIfNotAlreadyThere (name);

        return running;
    };

    // The activation and the edit give the threads work. Without them there might be nothing
    // running, and the check after destruction would pass without proving anything.
    manager.activateSingleProgram (3);
    manager.setParameterValue (PX_Parameter (0, 64, EventType::viewEdit));
    // A thread may take a moment to appear under its name, so the test waits for the queue's
    // thread before it looks for the undo thread.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return runningThreads().contains ("Queue Thread"); }));
    EXPECT_TRUE (runningThreads().contains ("Undo Core"));

    // Every member stops its thread on the way: destruction returns, and the threads end
    // (the system may take a moment to let a thread go once it has finished).
    harness.destroyProcessor();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return runningThreads().isEmpty(); })) << runningThreads().joinIntoString (", ");
}

TEST (FirstStart, AnInstanceNeverPreparedMirrorsItsActiveSingleAndMultiAndTellsTheHost)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& manager = harness.manager();
    auto* queue = manager.getValueQueue();
    ASSERT_NE (queue, nullptr);

    // Every queued control holds the value of Single 0 or of Multi 0 with its parts: the
    // block the activations would build, not a block of zeros.
    const auto n = processor.getControls().numQueuedControls;
    ASSERT_EQ (queue->getNumValues(), n);
    // Filled with zeros, so a position that neither program writes is expected to be zero in the
    // queue as well.
    juce::MemoryBlock expected ((size_t) n, true);
    // A second manager over the same processor and queue positions builds the expected block in
    // local memory, leaving the instance's own queue untouched.
    PX_ValueQueueManager mirror (processor, manager, processor.getControls().getQueuedPositions());
    mirror.fillQueueFromSingleProgram (expected, 0);
    // The end of a Range is exclusive: with 16 multiparts this covers parts 1 to 16.
    mirror.fillQueueFromMultiProgram (expected, 0, juce::Range<int> (1, processor.getNumMultiparts() + 1));
    juce::MemoryBlock held;
    ASSERT_EQ (queue->downloadData (held), n);
    EXPECT_TRUE (held == expected);
    // Guards the comparison above, which two blocks of zeros would pass as well.
    EXPECT_FALSE (expected.matches (juce::MemoryBlock ((size_t) n, true).getData(), (size_t) n)) << "the programs are not all zero";

    // The host reads the active Single: at insert each parameter stands at its declared
    // default, which is the value a fresh Single holds (Os1Shape 64 of 127).
    auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), PX_AudioProcessor::numHostParameters);
    for (auto* parameter : parameters)
    {
        SCOPED_TRACE (parameter->getName (32));
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
    }
    // 64 / 127 is about 0.504. Naming one non-zero value shows that the loop did not merely
    // compare zeros with zeros.
    EXPECT_NEAR (parameters[0]->getValue(), 64.0f / 127.0f, 1.0e-6f);

    // Nothing was edited by starting.
    EXPECT_EQ (processor.getSingleProgram (0).getEditState(), 0);
}
