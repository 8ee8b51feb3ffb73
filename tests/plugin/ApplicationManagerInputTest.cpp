/*
 * Sends MIDI into a plugin instance and checks what it changes in programs, queued values,
 * listeners, the on-screen keyboard and the error list. Input enters three ways: through the
 * synthesizer's virtual port, by a direct call of the manager's input handler, or as events in a
 * processBlock call. Much of the handling ends after the sending call has returned, so tests poll
 * for the expected result with pumpUntil or waitForValue. A check that something did not change
 * needs settle first, or it could pass merely because nothing had been handled yet. Tests of the
 * host's block run it on a second thread while the test thread holds locks or works on the same
 * programs.
 */
#include "ApplicationManagerFixture.h"

#include "core/bus/PX_MessageListener.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_MidiHandOff.h"
#include "midi/PX_MidiInput.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include "support/TestControls.h"
#include "support/TestDeadline.h"

namespace
{
    using Bytes = AppManagerFixture::Bytes;
    using testControls::cutoff;

    // Keeps each action as a (kind, value) pair in order of arrival, so a test can check the order
    // as well as the content.
    struct ActionRecorder : public PX_MessageListener
    {
        void actionMessageCallback (void*, int kind, int value) override { actions.push_back ({ kind, value }); }
        std::vector<std::pair<int, int>> actions;
    };

    /** Single 0 and Multi 0 active; the synthesizer's port is the data input. */
    struct InputFixture : AppManagerFixture
    {
        // The programs are activated before the port is opened, so input from the port finds an
        // active Single and Multi. The input pointer is looked up by the same port id that was
        // opened.
        InputFixture()
        {
            manager().activateSingleProgram (0);
            manager().activateMultiProgram (0);
            const int port = ifc().getMidiDeviceManager().getInputId (ProcessorHarness::synthPortName);
            manager().openDataMidiInput (port, 0);
            dataInput = ifc().getMidiDeviceManager().getInput (port);
        }

        /** What the synthesizer sends arrives on the data input's MIDI thread. */
        void fromSynth (const juce::MidiMessage& message)
        {
            // Returning from here means the message was delivered, not that its effect is visible;
            // callers still wait for the program or value they expect.
            harness.midi().deliverInput (ProcessorHarness::synthPortName, message);
            harness.midi().waitUntilInputDelivered();
        }

        static juce::MidiMessage sysEx (std::initializer_list<int> values)
        {
            const auto b = AppManagerFixture::bytes (values);
            return juce::MidiMessage (b.data(), (int) b.size());
        }

        // Builds a complete Single dump as SysEx. Banks count from 1 here: bank 3, program 12
        // lands in Single 2 * 128 + 12 = 268. Bank 0 with program 0x40 addresses the edit buffer
        // instead. The block is copied first because the dump is built in place, and callers go on
        // using their data.
        juce::MidiMessage singleDump (int bank, int program, const juce::MemoryBlock& data)
        {
            auto body = data;
            manager().createProgramDump (body, 0x10, bank, program);
            return manager().createSysExMessage (body, 0, true);
        }

        // Makes a Single's 256 data bytes with one value everywhere except the name, so any
        // parameter outside the name, such as the cutoff, reads back as the fill value.
        static juce::MemoryBlock namedBlock (const char* name, juce::uint8 fill)
        {
            juce::MemoryBlock b;
            b.setSize (256);
            b.fillWith (fill);
            auto* bytes = static_cast<char*> (b.getData());
            // The name field is bytes 240 to 249. Names must have at least nine characters, since
            // the loop reads name[0] to name[9]: for "Wrong Sum" index 9 is the terminator, which
            // is stored as a space.
            for (int i = 0; i < 10; ++i)
                bytes[240 + i] = name[i] != 0 ? name[i] : ' ';
            return b;
        }

        /** Hands the host input a dump to the last Single after all it was handed before, and
            waits for it: the input hands messages on in the order they came, so what came
            earlier has been handled (or was lost). */
        bool handledAllFromHost()
        {
            // The counter is shared by all fixtures of the run, so each call waits for a new name
            // and can't be satisfied by an earlier mark in the same slot. Padding to five digits
            // makes "Mark 00001" fill the ten name characters exactly.
            static int marks = 0;
            const auto mark = "Mark " + juce::String (++marks).paddedLeft ('0', 5);
            juce::AudioBuffer<float> audio (2, 512);
            juce::MidiBuffer midi;
            // Bank 8, program 127 is Single 7 * 128 + 127 = 1023, the one the wait below reads.
            // Tests that use this function must not rely on that Single's content.
            midi.addEvent (singleDump (8, 127, namedBlock (mark.toRawUTF8(), 0)), 0);
            processor().processBlock (audio, midi);
            return ProcessorHarness::pumpUntil ([&] { return ifc().getSingleProgram (1023).getName() == mark; });
        }

        PX_MidiInput* dataInput = nullptr;
    };

    /** One processBlock on a thread of its own, as a host's audio thread runs it. */
    struct AudioThreadBlock
    {
        // Holds references only: the processor and the MIDI buffer must outlive the thread. Call
        // start once per object, because the promise can be fulfilled only once.
        AudioThreadBlock (PX_AudioProcessor& p, juce::MidiBuffer& m) : processor (p), midi (m) {}
        // Joining here matters when an assertion leaves the test early: destroying a std::thread
        // that is still joinable ends the whole process.
        ~AudioThreadBlock() { join(); }

        void start()
        {
            thread = std::thread ([this] {
                processor.processBlock (audio, midi);
                returned.set_value();
            });
        }

        /** Whether the block has returned; the test-wide deadline only ends a failing test. */
        bool returns() { return done.wait_for (testDeadline::event) == std::future_status::ready; }

        /** After the caller let go of what it held, so a blocked block ends too. */
        void join()
        {
            if (thread.joinable())
                thread.join();
        }

        PX_AudioProcessor& processor;
        juce::MidiBuffer& midi;
        juce::AudioBuffer<float> audio { 2, 512 };
        std::promise<void> returned;
        // Must stay declared after the promise, since members are initialised in declaration order
        // and this one takes its future from it.
        std::future<void> done = returned.get_future();
        std::thread thread;
    };
}

TEST (SynthInput, ControllersBecomeChangesOfTheirPartsControls)
{
    InputFixture f;
    ASSERT_NE (f.dataInput, nullptr);
    auto& multi = f.ifc().getMultiProgram (0);

    // Gives every part its own channel. The stored byte counts from 0 while juce::MidiMessage
    // counts channels from 1, so the part with index 2 holds 2 and answers channel 3.
    for (int p = 0; p < 16; ++p)
        multi.setParameter (34, (juce::uint8) p, p);

    multi.sendUiUpdateMessage();
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);

    struct Row
    {
        const char* what;
        bool fromHost;
        int channel;
        int value;
        int partIndex;
    };
    // Each row uses a different value, so a result left over from the other row can't pass for its
    // own.
    const Row rows[] = {
        { "data input, channel of part 3", false, 3, 21, 2 },
        { "host input, channel of part 5", true, 5, 22, 4 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto message = juce::MidiMessage::controllerEvent (row.channel, cutoff, row.value);

        if (row.fromHost)
            f.manager().handleMidiInputMessages (f.ifc().getMidiDeviceManager().getHostInput(), message);
        else
            f.fromSynth (message);

        // In vstIndex part 0 is the Single and the Multi's parts count from 1, hence the + 1;
        // getMultipartProgram takes the zero-based index.
        EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, row.partIndex + 1, 0), row.value));
        EXPECT_EQ (f.ifc().getMultipartProgram (row.partIndex, 0).getParameter (cutoff), row.value);
    }

    // in Single mode every controller is the Single's, whatever its channel
    f.manager().setEditMode (0);
    // Channel 9 would belong to the part with index 8 in Multi mode, so reaching the Single shows
    // that the channel is disregarded.
    f.fromSynth (juce::MidiMessage::controllerEvent (9, cutoff, 23));
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 0, 0), 23));
    EXPECT_EQ (f.ifc().getSingleProgram (0).getParameter (cutoff), 23);
}

TEST (SynthInput, PolyPressureOnNote16SetsTheTempo)
{
    InputFixture f;
    f.fromSynth (juce::MidiMessage::aftertouchChange (1, 16, 57));
    // Note 16 stands for parameter 128 + 16 = 144, and the tempo is the value plus 63: 57 + 63 =
    // 120.
    EXPECT_TRUE (f.waitForValue (f.vstIndex (144, 0, 0), 57));
    EXPECT_DOUBLE_EQ (f.manager().getTempo(), 120.0);
}

TEST (SynthInput, BankSelectAndProgramChangeGoToTheListsNotTheQueue)
{
    InputFixture f;
    ActionRecorder recorder;
    f.manager().addMessageListenerToAppManager (&recorder);

    // Controller 0 is MIDI's bank select. The listener gets it as kind 0 with the bank value, and
    // the program change as kind 1 with the program number.
    f.fromSynth (juce::MidiMessage::controllerEvent (1, 0, 2));
    f.fromSynth (juce::MidiMessage::programChange (1, 17));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return recorder.actions.size() >= 2; }));

    EXPECT_EQ (recorder.actions[0], std::make_pair (0, 2));
    EXPECT_EQ (recorder.actions[1], std::make_pair (1, 17));
    // The recorder is destroyed before the fixture, so it has to be taken off the manager's
    // listeners while it still exists.
    f.manager().removeMessageListenerFromAppManager (&recorder);
}

TEST (SynthInput, SysExParameterMessagesOfTheMultiPage)
{
    InputFixture f;
    const int delayOutput = f.vstIndex (22, 1, 114);
    ASSERT_GE (delayOutput, 0);
    f.manager().setEditMode (1); // Multi values are not edited in Single mode

    // After the page byte 0x72 (114, the page code given to vstIndex above) come part, parameter
    // and value: part byte 5, parameter 0x16 = 22, value 4. The change is expected at part 1
    // although the message names another.
    f.fromSynth (InputFixture::sysEx ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x05, 0x16, 0x04, 0xF7 }));
    EXPECT_TRUE (f.waitForValue (delayOutput, 4)) << "whatever the part byte";

    f.fromSynth (InputFixture::sysEx ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x00, 0x42, 0x01, 0xF7 }));
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSettings().getkeyboardTranspose() == 1; }));

    // the lower and upper pages travel as controllers; as SysEx they find no control
    f.fromSynth (InputFixture::sysEx ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x70, 0x00, cutoff, 0x11, 0xF7 }));
    // There is no effect to wait for, so the queue is drained before looking; otherwise the check
    // could run ahead of the message.
    f.settle();
    EXPECT_NE (f.ifc().getSingleProgram (0).getParameter (cutoff), 0x11);
}

TEST (SynthInput, ASingleDumpForTheEditBufferReplacesTheActiveSingle)
{
    InputFixture f;
    auto& single = f.ifc().getSingleProgram (0);
    const auto data = InputFixture::namedBlock ("Dumped Pad", 0x21);

    f.fromSynth (f.singleDump (0, 0x40, data));
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return single.getName() == "Dumped Pad"; }));
    EXPECT_EQ (single.getParameter (cutoff), 0x21);
    EXPECT_EQ (single.getEditState(), 2);
    EXPECT_TRUE (f.waitForValue (f.vstIndex (cutoff, 0, 0), 0x21)) << "the active Single's values are reloaded";

    juce::String name, confirmation;
    int index = -1;
    // Asks only where a dump would go: bank 1, program 5 gives index 5, and the text names that
    // bank A.
    f.manager().getTargetSingleProgramFromSysExDump (1, 5, index, name, confirmation, data);
    EXPECT_EQ (index, 5);
    EXPECT_EQ (confirmation, "Singleprogram A005: 'Dumped Pad' downloaded...");
}

TEST (SynthInput, ASingleDumpToAStoredBankReplacesThatSingle)
{
    InputFixture f;
    // Bank 3 is the third bank, thus the offset of 2 * 128 below, and the letter C in the name.
    f.fromSynth (f.singleDump (3, 12, InputFixture::namedBlock ("Bank C 012", 0x05)));
    auto& target = f.ifc().getSingleProgram (2 * 128 + 12);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return target.getName() == "Bank C 012"; }));
    EXPECT_EQ (target.getParameter (cutoff), 0x05);
}

TEST (SynthInput, BrokenOrHostileSysExChangesNothingAndNeverReadsBeyondTheMessage)
{
    InputFixture f;
    auto& single = f.ifc().getSingleProgram (0);
    juce::MemoryBlock before;
    single.getDataBlock (before);

    // The checksum is the last byte before the closing 0xF7. Flipping one bit of it leaves a frame
    // that is otherwise complete and well formed.
    auto wrongChecksum = VirtualMidiRecorder::bytesOf (f.singleDump (0, 0x40, InputFixture::namedBlock ("Wrong Sum", 1)));
    wrongChecksum[wrongChecksum.size() - 2] ^= 0x01;

    // a frame with a correct checksum but only 20 data bytes
    juce::MemoryBlock shortData;
    shortData.setSize (20, true);
    const auto truncated = VirtualMidiRecorder::bytesOf (f.singleDump (0, 0x40, shortData));

    // After the two altered dumps come handmade frames: dumps that stop after the type byte or
    // carry an address and checksum but no data, one that ends after the first three id bytes, one
    // with 0x7F for part, parameter and value, and one with 0x55 where the others have a type or
    // page byte.
    const std::vector<Bytes> inputs = {
        wrongChecksum,
        truncated,
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x10, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x10, 0x00, 0x40, 0x50, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x11, 0x00, 0x00, 0x11, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x7F, 0x7F, 0x7F, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x55, 0x01, 0x02, 0x03, 0xF7 }),
    };

    for (const auto& raw : inputs)
    {
        // The trace shows twelve bytes at most, and fewer for shorter frames, so that building the
        // text stays inside the frame.
        SCOPED_TRACE (juce::String::toHexString (raw.data(), (int) juce::jmin ((size_t) 12, raw.size())));
        f.manager().handleMidiInputMessages (f.dataInput, juce::MidiMessage (raw.data(), (int) raw.size()));
    }

    f.settle();
    juce::MemoryBlock after;
    single.getDataBlock (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (single.getEditState(), 0);

    // Unchanged bytes alone would also result from ignoring the input silently; the error list
    // shows that the refusals were reported.
    juce::StringArray errors;
    f.ifc().getSettings().getErrorMessages (errors);
    EXPECT_TRUE (errors.joinIntoString ("\n").contains ("checksum"));
    EXPECT_TRUE (errors.joinIntoString ("\n").contains ("incomplete"));
}

TEST (SynthInput, AMultiDumpReplacesTheMultiAndRefillsItsPartsFromTheLinkedSingles)
{
    InputFixture f;
    // Single 1 * 128 + 3 = 131 is outside the active programs, and its fill value 0x3C is what the
    // Multi's first part must show after the dump.
    auto& source = f.ifc().getSingleProgram (1 * 128 + 3); // B003
    source.fillProgramDataBlock (0x3C);
    source.setName ("Linked One");

    // Sets a comment that differs from the expected "No Comment", so the last check proves that
    // the part was really refilled.
    f.ifc().getMultipartProgram (0, 6).setComment ("old part comment");

    // Starts from the Multi's own data, so only the link of part 1 and the name differ from a
    // valid Multi. Bytes 32 to 47 hold the parts' banks counted from 0, and bytes 48 to 63 their
    // programs.
    juce::MemoryBlock multiData;
    f.ifc().getMultiProgram (6).getDataBlock (multiData);
    auto* bytes = static_cast<juce::uint8*> (multiData.getData());
    bytes[32 + 0] = 1; // part 1 names bank B ...
    bytes[48 + 0] = 3; // ... program 3
    const char name[] = "Dump Multi";
    for (int i = 0; i < 10; ++i)
        bytes[4 + i] = (juce::uint8) name[i];

    auto body = multiData;
    f.manager().createProgramDump (body, 0x11, 1, 6);
    f.fromSynth (f.manager().createSysExMessage (body, 0, true));

    auto& multi = f.ifc().getMultiProgram (6);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return multi.getName() == "Dump Multi"; }));
    EXPECT_EQ (multi.getEditState(), 2);
    EXPECT_EQ (f.ifc().getMultipartProgram (0, 6).getParameter (cutoff), 0x3C);
    EXPECT_EQ (f.ifc().getMultipartProgram (0, 6).getName(), "Linked One");
    EXPECT_EQ (f.ifc().getMultipartProgram (0, 6).getComment(), "No Comment");
}

TEST (SynthInput, OnlyNotesFromOutsideTheWindowReachTheOnScreenKeyboard)
{
    InputFixture f;
    auto& keyboard = f.manager().getMidiKeyboardState();
    auto& devices = f.ifc().getMidiDeviceManager();

    // A note from the window's own keyboard must not be written back into the keyboard state it
    // came from, so note 61 stays off.
    f.manager().handleMidiInputMessages (devices.getKeyboardStateInput(), juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90));
    EXPECT_FALSE (keyboard.isNoteOn (1, 61));

    f.manager().handleMidiInputMessages (f.dataInput, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90));
    EXPECT_TRUE (keyboard.isNoteOn (1, 62));
    // By MIDI convention a note-on with velocity 0 is a note-off, so the key must be released.
    f.manager().handleMidiInputMessages (f.dataInput, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 0));
    EXPECT_FALSE (keyboard.isNoteOn (1, 62));
}

// A host calls processBlock on its audio thread, which must never wait: here the locks a
// dump's handling takes are held by another thread (as the window holds them while it saves
// the settings or draws a program), and the block still returns at once, the dumps handed on.
TEST (SynthInput, DumpsInTheHostsBlockAreHandedOffAndLandAfterTheBlockReturns)
{
    InputFixture f;
    f.processor().setRateAndBufferSizeDetails (48000.0, 512);
    auto& first = f.ifc().getSingleProgram (1 * 128 + 9);
    auto& second = f.ifc().getSingleProgram (1 * 128 + 10);

    juce::MidiBuffer midi;
    midi.addEvent (f.singleDump (2, 9, InputFixture::namedBlock ("From Host!", 0x12)), 0);
    midi.addEvent (f.singleDump (2, 10, InputFixture::namedBlock ("From Host2", 0x13)), 100);
    // Declared outside the scope of the locks: if an assertion leaves the test early, the locks
    // are released first and the joining destructor can't wait for a block that waits for them.
    AudioThreadBlock block (f.processor(), midi);

    {
        // The thread that checks the block is the one holding both locks, so a block that needed
        // either of them could not return before the wait runs out.
        const juce::ScopedLock settingsHeld (f.ifc().getSettings().getLock());
        const std::lock_guard<std::recursive_mutex> programHeld (first.getMutex());
        block.start();
        EXPECT_TRUE (block.returns()) << "processBlock waited for a lock the dump's handling takes";
        EXPECT_NE (first.getName(), "From Host!") << "nothing is replaced before the locks are free";
    }

    block.join();
    // Dumps are handled in the order they were sent, so once the second Single has its new name
    // the first one is finished too.
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return second.getName() == "From Host2"; }));
    EXPECT_EQ (first.getName(), "From Host!");
    EXPECT_EQ (first.getParameter (cutoff), 0x12);
    EXPECT_EQ (f.ifc().getUndoCore().getNumUndoActions (1 * 128 + 9), 2) << "recorded for undo where it landed";
}

// More in one block than the hand-off holds: what does not fit is lost with an error text,
// and the rest is handled.
TEST (SynthInput, HostMidiBeyondWhatTheHandOffHoldsIsReportedAsLost)
{
    InputFixture f;
    f.processor().setRateAndBufferSizeDetails (48000.0, 512);
    juce::MidiBuffer midi;
    // 200 more than the hand-off has records for, so the overflow occurs even if a few records are
    // taken out while the block is still adding.
    constexpr int events = PX_MidiHandOff::numRecords + 200;

    // The position wraps at 512 to stay inside the audio block; a MidiBuffer orders its events by
    // position, not by the order in which they were added.
    for (int i = 0; i < events; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cutoff, i == events - 1 ? 0x33 : 0x20), i % 512);

    AudioThreadBlock block (f.processor(), midi);

    {
        // The hand-off thread waits for the settings with the first message in hand.
        const juce::ScopedLock settingsHeld (f.ifc().getSettings().getLock());
        block.start();
        EXPECT_TRUE (block.returns());
    }

    block.join();
    juce::StringArray errors;
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] {
        f.ifc().getSettings().getErrorMessages (errors);
        return errors.joinIntoString ("\n").contains ("of its MIDI input were lost");
    }));
    // Sent only after the lock is free and the loss was reported, so the mark finds room in the
    // hand-off. The values then still have to pass the queue, which settle waits for.
    ASSERT_TRUE (f.handledAllFromHost());
    ASSERT_TRUE (f.settle());
    EXPECT_EQ (f.manager().getParameterValue (f.vstIndex (cutoff, 0, 0)), 0x20) << "what fitted was handled; the last did not fit";
}

TEST (SynthInput, ANameByteOutsideTheNameCharactersNeverReadsPastTheName)
{
    // The reproducers: one byte 0xF0 in the name field of a Single and of a Multi dump.
    struct Case
    {
        const char* kind;
        juce::uint8 type;
        int nameOffset;
        juce::uint8 checksum;
    };
    // The checksum is the low seven bits of the sum of type, bank, program and data. Single: 0x10
    // + 0x01 + 0xF0 = 0x101, which leaves 0x01. Multi: 0x11 + 0x01 + 0xF0 = 0x102, which leaves
    // 0x02.
    const Case cases[] = { { "Single", 0x10, 240, 0x01 }, { "Multi", 0x11, 4, 0x02 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        InputFixture f;
        std::vector<juce::uint8> bytes { 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, c.type, 0x01, 0x00 };
        std::vector<juce::uint8> data (256, 0);
        data[(size_t) c.nameOffset] = 0xF0;
        bytes.insert (bytes.end(), data.begin(), data.end());
        bytes.push_back (c.checksum);
        bytes.push_back (0xF7);
        // Nine header bytes, 256 data bytes, the checksum and the closing 0xF7 make 267. A frame
        // of another size would be refused for its length and never reach the name.
        ASSERT_EQ (bytes.size(), 267u);

        PX_Program& target = c.type == 0x10 ? static_cast<PX_Program&> (f.ifc().getSingleProgram (0))
                                            : static_cast<PX_Program&> (f.ifc().getMultiProgram (0));
        const auto expected = juce::String::charToString (PX_Program::nameStandIn);

        f.manager().handleMidiInputMessages (f.ifc().getMidiDeviceManager().getHostInput(),
                                             juce::MidiMessage (bytes.data(), (int) bytes.size()));
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return target.getName() == expected; }))
            << target.getName();
    }
}

// The audio thread hands blocks of dumps and controllers to the host input's thread while the
// message thread undoes, redoes and clears the histories of the same Singles (run under
// ThreadSanitizer, which also reports a lock-order inversion).
TEST (HostInputConcurrency, BlocksFromTheAudioThreadWhileUndoRunsOnTheSamePrograms)
{
    InputFixture f;
    f.processor().setRateAndBufferSizeDetails (48000.0, 512);
    auto& undo = f.ifc().getUndoCore();
    constexpr int rounds = 40, singles = 4;
    const auto name = [] (int round) { return "Round " + juce::String (round).paddedLeft ('0', 4); };

    // One block more than the audio thread sends: rounds 0 to 39 go out during the undo work, and
    // round 40 is kept for the quiet end, where the outcome is predictable.
    std::vector<juce::MidiBuffer> blocks ((size_t) rounds + 1);
    for (int round = 0; round <= rounds; ++round)
        for (int s = 0; s < singles; ++s)
        {
            blocks[(size_t) round].addEvent (f.singleDump (2, s, InputFixture::namedBlock (name (round).toRawUTF8(), (juce::uint8) round)), s);
            blocks[(size_t) round].addEvent (juce::MidiMessage::controllerEvent (1, cutoff, round), s);
        }

    std::atomic<bool> sent { false };
    std::thread audioThread ([&] {
        juce::AudioBuffer<float> audio (2, 512);
        for (int round = 0; round < rounds; ++round)
            f.processor().processBlock (audio, blocks[(size_t) round]);
        sent = true;
    });

    // Undo and redo may find an empty history here, so their results aren't checked. Every seventh
    // turn clears a history, and because 7 and 4 share no factor the clearing visits all four
    // Singles: turns 0, 7, 14 and 21 hit 0, 3, 2 and 1.
    for (int i = 0; ! sent.load(); ++i)
    {
        const int single = 128 + i % singles;
        undo.performUndo (single, 1, true);
        undo.performRedo (single, 1, true);
        if (i % 7 == 0)
            undo.clearUndo (single, false);
        juce::ignoreUnused (undo.getDescription (single, 0));
        ProcessorHarness::pump (1);
    }

    audioThread.join();
    // Empties the hand-off first, so the final block can't lose events to a backlog and no older
    // round can land after it.
    ASSERT_TRUE (f.handledAllFromHost());

    // the last block after the others, with nothing else going on
    juce::AudioBuffer<float> audio (2, 512);
    f.processor().processBlock (audio, blocks[(size_t) rounds]);
    // Waits for Single 131, the last dump in the block; the three before it are then done as well.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return f.ifc().getSingleProgram (128 + singles - 1).getName() == name (rounds); }));

    for (int s = 0; s < singles; ++s)
    {
        SCOPED_TRACE (s);
        EXPECT_EQ (f.ifc().getSingleProgram (128 + s).getName(), name (rounds));
        // With no more undo running, entry 0 of each history must describe the final round's
        // replacement, "Round 0040".
        EXPECT_EQ (undo.getDescription (128 + s, 0), "Replaced with '" + name (rounds) + "'");
    }
}
